#include "MainWindow.h"

#include "BenchCpuLog.h"
#include "DesignUnits.h"
#include "ScreenReader.h"
#include "TaskListView.h"
#include "TaskToolTip.h"
#include "TypeIcons.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTreeView>


namespace ui {

namespace {

// The order must follow core::ViewType: Prepare turns a style into a box index and ApplyViewType
// casts the index back, with no table between them.
const char* const kViewTypeTexts[core::kViewTypeCount] = {"View Large Icons", "View Small Icons",
                                                          "View List", "View Details"};

// The list's top and the bottom buttons' gap below it.
constexpr int kListLeft = Pixels(120);
constexpr int kListTop = Pixels(720);
// Already in pixels, unlike the twips given to Pixels above.
constexpr int kButtonGap = 15;

// The window takes the design font before its first control is made, so that no control
// measures itself in the default font first (each font costs its own lookup).
QWidget* WithDesignFont(QWidget* window) {
    window->setFont(DesignFont(8.25));
    return window;
}

} // namespace

// The check box itself holds the state, so a value set through this interface shows at once and
// the user's tick is what the next isChecked reads.
bool MainWindow::AskOption::isChecked() const {
    return box_.isChecked();
}
void MainWindow::AskOption::setChecked(bool checked) {
    box_.setChecked(checked);
}

MainWindow::MainWindow(core::TaskList& list, const core::Clock& clock, core::Notifier& notifier,
                       FailureReason failureReason)
    : taskLabel(new QLabel(QStringLiteral("Task List"), WithDesignFont(this))),
      askBeforeRunBox(new QCheckBox(QStringLiteral("A&sk before running expired task(s)"), this)),
      viewTypeBox(new QComboBox(this)), helpButton(new QPushButton(QStringLiteral("&Help"), this)),
      taskView(new TaskListView(list, this)),
      addButton(new QPushButton(QStringLiteral("&Add"), this)),
      changeButton(new QPushButton(QStringLiteral("&Change"), this)),
      deleteButton(new QPushButton(QStringLiteral("&Delete"), this)),
      runNowButton(new QPushButton(QStringLiteral("&Run Now"), this)),
      exitButton(new QPushButton(QStringLiteral("E&xit"), this)),
      aboutButton(new QPushButton(QStringLiteral("A&bout"), this)), list_(list),
      notifier_(notifier), askOption_(*askBeforeRunBox) {
    setWindowTitle(QString::fromLatin1(kCaption));
    taskLabel->setFont(DesignFont(9.75, FontWeight::Bold));

    taskLabel->setGeometry(PixelRect(120, 120, 1215, 255));
    askBeforeRunBox->setGeometry(PixelRect(120, 360, 2892, 252));
    viewTypeBox->setGeometry(PixelRect(3360, 240, 2175, 315));
    helpButton->setGeometry(PixelRect(5880, 240, 852, 372));
    taskView->setGeometry(PixelRect(120, 720, 6615, 3255));
    addButton->setGeometry(PixelRect(120, 4200, 852, 372));
    changeButton->setGeometry(PixelRect(1200, 4200, 852, 372));
    deleteButton->setGeometry(PixelRect(2280, 4200, 852, 372));
    runNowButton->setGeometry(PixelRect(3360, 4200, 855, 375));
    exitButton->setGeometry(PixelRect(4440, 4200, 852, 372));
    aboutButton->setGeometry(PixelRect(5880, 4200, 852, 372));
    new DesignFrame(*this, kDesignFrameSize, DesignFrame::Sizing::Resizable,
                    [this] { taskView->showCurrent(); });

    setObjectName(QStringLiteral("frmMain"));
    const std::pair<QWidget*, const char*> named[] = {
        {taskLabel, "lblTask"},      {askBeforeRunBox, "chkAskYesNo"}, {viewTypeBox, "cboViewType"},
        {helpButton, "cmdHelp"},     {taskView, "lstvwTask"},          {addButton, "cmdAdd"},
        {changeButton, "cmdChange"}, {deleteButton, "cmdDelete"},      {runNowButton, "cmdRunNow"},
        {exitButton, "cmdExit"},     {aboutButton, "cmdAbout"}};
    for (const auto& [control, name] : named)
        control->setObjectName(QString::fromLatin1(name));
    taskLabel->setBuddy(taskView);
    for (QWidget* view :
         {static_cast<QWidget*>(taskView), static_cast<QWidget*>(taskView->iconView()),
          static_cast<QWidget*>(taskView->detailView())})
        view->setAccessibleName(taskLabel->text());
    CaptionForReaders(*viewTypeBox, QStringLiteral("View type"));
    askBeforeRunBox->setChecked(true);
    aboutButton->setDefault(true);
    for (QPushButton* button :
         {helpButton, addButton, changeButton, deleteButton, runNowButton, exitButton, aboutButton})
        button->setAutoDefault(false);

    setTabOrder(askBeforeRunBox, viewTypeBox);
    setTabOrder(viewTypeBox, helpButton);
    setTabOrder(helpButton, taskView);
    setTabOrder(taskView, addButton);
    setTabOrder(addButton, changeButton);
    setTabOrder(changeButton, deleteButton);
    setTabOrder(deleteButton, runNowButton);
    setTabOrder(runNowButton, exitButton);
    setTabOrder(exitButton, aboutButton);
    taskView->currentView()->setFocus();

    model().setToolTip([this, &clock, failureReason = std::move(failureReason)](std::size_t row) {
        return TaskToolTip(list_.at(row).ToEntry(), clock.Now(),
                           failureReason ? failureReason(list_.idAt(row)) : nullptr);
    });
    connect(viewTypeBox, &QComboBox::currentIndexChanged, this, &MainWindow::ApplyViewType);
    connect(addButton, &QPushButton::clicked, this, [this] { Forward(openNewTaskEditor); });
    connect(changeButton, &QPushButton::clicked, this, [this] { Forward([this] { Change(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { Forward(deleteTask); });
    // In the list, a double-click on an entry is Change and the Delete key is Delete; Qt reports
    // no double-click on an empty spot.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(taskView->iconView()),
                                    static_cast<QAbstractItemView*>(taskView->detailView())}) {
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this] { Forward([this] { Change(); }); });
        auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), view);
        deleteKey->setContext(Qt::WidgetShortcut);
        connect(deleteKey, &QShortcut::activated, this, [this] { Forward(deleteTask); });
    }
    connect(runNowButton, &QPushButton::clicked, this, [this] { Forward(runNow); });
    const auto help = [this] { Forward(showHelp); };
    connect(helpButton, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            [this] { Forward(undoDelete); });
    connect(aboutButton, &QPushButton::clicked, this, [this] { Forward(showAbout); });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    NoteFirstPaint(*this);
}

MainWindow::~MainWindow() = default;

TaskListModel& MainWindow::model() {
    return taskView->model();
}

// Call it once: addItem appends, so a second call would list every style twice.
void MainWindow::Prepare(core::ViewType viewType) {
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->geometry() : QRect();
    move(CentredFrame(area, kDesignFrameSize));

    {
        // Qt selects the first item as it is added; only the selection below counts.
        const QSignalBlocker quiet(viewTypeBox);
        for (const char* text : kViewTypeTexts)
            viewTypeBox->addItem(QString::fromLatin1(text));
    }
    // Two steps, because the box signals only a real change. Filling it has quietly left it at
    // index 0, while the list starts in Details. If viewType is 0, setting 0 directly would signal
    // nothing and the list would stay in Details; going through Details first makes the second
    // call a change. If viewType is Details, the second call does nothing.
    viewTypeBox->setCurrentIndex(int(core::ViewType::Details));
    viewTypeBox->setCurrentIndex(int(viewType));

    model().setIcons(TypeIcons());
}

core::ViewType MainWindow::viewType() const {
    return taskView->viewType();
}

// Does nothing when the list is empty or no entry is selected; the current entry alone is not
// enough.
void MainWindow::Change() {
    if (list_.empty())
        return;
    const auto selected = list_.FirstSelectedEntry();
    if (!selected)
        return;
    // Copies: a tick may rewrite the entry while the editor is open.
    const core::TaskEntry entry = list_.at(*selected).ToEntry();
    if (openChangeTaskEditor)
        openChangeTaskEditor(entry);
}

// An unset hook makes the command do nothing. Exceptions must not travel through Qt's event
// handling, so the call runs inside RunReportingErrors.
void MainWindow::Forward(const std::function<void()>& command) {
    if (command)
        core::RunReportingErrors(notifier_, command);
}

// The box reports -1 when it has no current item; that and anything past the last style is dropped
// before the cast.
void MainWindow::ApplyViewType(int index) {
    if (index < 0 || index >= core::kViewTypeCount)
        return;
    // Has to come before setViewType: PaintTrace reads the old style from the list in this signal
    // and starts its timing here.
    emit viewTypeChanging(index);
    taskView->setViewType(static_cast<core::ViewType>(index));
}

// Lets the list take the room that the margins leave and keeps the bottom buttons a fixed distance
// from the lower edge. At 15 twips a pixel the list's top is 48, so a client of 458 x 320 gives a
// list of 442 x 220 and buttons at 48 + 220 + 15 = 283, which is 37 above the edge. A client no
// wider than 16 or no higher than 100 leaves everything where it was.
void MainWindow::ApplyResizeRule(QSize client) {
    const int w = client.width() - 16;
    const int h = client.height() - 100;
    if (w <= 0 || h <= 0)
        return;
    taskView->setGeometry(kListLeft, kListTop, w, h);
    const int top = kListTop + h + kButtonGap;
    for (QPushButton* button :
         {addButton, changeButton, deleteButton, runNowButton, exitButton, aboutButton})
        button->move(button->x(), top);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size now, not the event's: fitting the frame may have resized the window meanwhile.
    ApplyResizeRule(size());
}

// The constructor places the controls by the design's figures; applying the rule here as well puts
// them where later resizes will.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ApplyResizeRule(size());
}

// The hook is asked on each attempt; without a hook the close goes ahead. closed_ limits the
// signal to the first accepted close, even if the window is shown and closed again.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing && !closing()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!closed_) {
        closed_ = true;
        emit closed();
    }
}

// Keys arrive here only when the focused child leaves them unhandled. The keypad's Enter carries
// KeypadModifier, so that flag is masked out; Enter with Ctrl, Shift or Alt goes to the base
// class.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    // The default button: Enter presses aboutButton unless another button has the focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        else
            aboutButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ui
