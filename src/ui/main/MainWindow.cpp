#include "MainWindow.h"

#include "DesignUnits.h"
#include "TaskListView.h"
#include "TaskToolTip.h"
#include "TypeIcons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace ui {

namespace {

// The hourglass over every window of the program.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The views hear of the task file's entries as one reset, also when loading stops early.
class BulkInsert {
public:
    explicit BulkInsert(TaskListModel& model) : model_(model) { model_.beginBulkInsert(); }
    ~BulkInsert() { model_.endBulkInsert(); }
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

private:
    TaskListModel& model_;
};

constexpr int kSaveDelay_ms = 1000;

const char* const kViewTypeTexts[core::kViewTypeCount] = {"View Large Icons", "View Small Icons",
                                                          "View List", "View Details"};

// The list's top and the bottom buttons' gap below it.
constexpr int kListLeft = Pixels(120);
constexpr int kListTop = Pixels(720);
constexpr int kButtonGap = 15;

// The wall clock, for a moment that a script outside compares with its own reading.
qint64 WallClockNow_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

qint64 MonotonicNow_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

bool MainWindow::AskOption::isChecked() const {
    return box_.isChecked();
}
void MainWindow::AskOption::setChecked(bool checked) {
    box_.setChecked(checked);
}

MainWindow::MainWindow(Parts parts)
    : taskLabel(new QLabel(QStringLiteral("Task List"), this)),
      askBeforeRunBox(new QCheckBox(QStringLiteral("A&sk before running expired task(s)"), this)),
      viewTypeBox(new QComboBox(this)), helpButton(new QPushButton(QStringLiteral("&Help"), this)),
      taskView(new TaskListView(parts.list, this)),
      addButton(new QPushButton(QStringLiteral("&Add"), this)),
      changeButton(new QPushButton(QStringLiteral("&Change"), this)),
      deleteButton(new QPushButton(QStringLiteral("&Delete"), this)),
      runNowButton(new QPushButton(QStringLiteral("&Run Now"), this)),
      exitButton(new QPushButton(QStringLiteral("E&xit"), this)),
      aboutButton(new QPushButton(QStringLiteral("A&bout"), this)), parts_(parts),
      askOption_(*askBeforeRunBox), scheduler_(parts.list, parts.clock, parts.timer, parts.notifier,
                                               parts.actions, parts.messages, askOption_) {
    scheduler_.setListChanged([this] { SaveSoon(); });
    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(DesignFont(8.25));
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
    viewTypeBox->setAccessibleName(QStringLiteral("View type"));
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

    model().setToolTip([this](std::size_t row) {
        return TaskToolTip(parts_.list.at(row).ToEntry(), parts_.clock.Now(),
                           scheduler_.failureReasons().Find(parts_.list.idAt(row)));
    });
    connect(viewTypeBox, &QComboBox::currentIndexChanged, this, &MainWindow::ApplyViewType);
    connect(addButton, &QPushButton::clicked, this, [this] { Guarded([this] { Add(); }); });
    connect(changeButton, &QPushButton::clicked, this, [this] { Guarded([this] { Change(); }); });
    connect(deleteButton, &QPushButton::clicked, this, &MainWindow::OnDeleteTask);
    connect(runNowButton, &QPushButton::clicked, this, [this] { Guarded([this] { RunNow(); }); });
    const auto help = [this] {
        Guarded([this] {
            if (showHelp)
                showHelp();
        });
    };
    connect(helpButton, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            &MainWindow::UndoDelete);
    connect(aboutButton, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            if (showAbout)
                showAbout();
        });
    });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    trace_ = std::getenv("QUIBEX_TRACE") != nullptr;
    if (trace_) {
        installEventFilter(this);
        taskView->iconView()->viewport()->installEventFilter(this);
        taskView->detailView()->viewport()->installEventFilter(this);
    }
}

MainWindow::~MainWindow() = default;

TaskListModel& MainWindow::model() {
    return taskView->model();
}

void MainWindow::Load() {
    std::optional<BusyPointer> busy;
    loading_ = true;
    try {
        scheduler_.SetRefTimeNow();
        busy.emplace();
        if (!core::AskBeforeRunFromText(
                parts_.settings.GetSetting(core::kAskBeforeRunKey, core::kAskBeforeRunDefault)))
            askBeforeRunBox->setChecked(false);

        const QScreen* screen = this->screen();
        const QRect area = screen ? screen->geometry() : QRect();
        move(CentredFrame(area, kDesignFrameSize));

        {
            // Qt selects the first item as it is added; only the selection below counts.
            const QSignalBlocker quiet(viewTypeBox);
            for (const char* text : kViewTypeTexts)
                viewTypeBox->addItem(QString::fromLatin1(text));
        }
        viewTypeBox->setCurrentIndex(int(core::ViewType::Details));
        const core::ViewType stored = core::ViewTypeFromText(
            parts_.settings.GetSetting(core::kViewTypeKey, core::kViewTypeDefault));
        viewTypeBox->setCurrentIndex(int(stored));

        model().setIcons(TypeIcons());

        scheduler_.Reset();

        core::LoadOutcome loaded;
        {
            BulkInsert bulk(model());
            loaded = parts_.taskFile.Load(parts_.list);
        }
        core::ShowLoadReport(loaded, parts_.notifier);
        taskFileLoaded_ = true;
        busy.reset();
    } catch (const core::Error& error) {
        busy.reset();
        parts_.notifier.ReportError(error);
    }
    loading_ = false;
    if (closeRequested_)
        close();
}

void MainWindow::SaveSoon() {
    if (taskFileLoaded_ && !closeSequenceDone_ && !savePending_) {
        savePending_ = true;
        parts_.saveTimer.restart(kSaveDelay_ms);
    }
}

void MainWindow::SaveBetween() {
    // Once: the timer repeats until stopped.
    parts_.saveTimer.stop();
    const bool pending = savePending_;
    savePending_ = false;
    if (!pending || !taskFileLoaded_ || closeSequenceDone_)
        return;
    const core::SaveOutcome saved = parts_.taskFile.Save(parts_.list);
    if (!saveFailureReported_)
        core::ShowSaveReport(saved, parts_.notifier);
    saveFailureReported_ = saved.failure.has_value();
}

void MainWindow::Tick() {
    Guarded([this] { scheduler_.Tick(); });
}

void MainWindow::OnDeleteTask() {
    Guarded([this] { scheduler_.OnDeleteTask(); });
}

void MainWindow::UndoDelete() {
    Guarded([this] { scheduler_.UndoDelete(); });
}

void MainWindow::Add() {
    if (openNewTaskEditor)
        openNewTaskEditor();
}

void MainWindow::Change() {
    const core::TaskList& list = parts_.list;
    if (list.empty())
        return;
    const auto selected = list.FirstSelectedEntry();
    if (!selected)
        return;
    // Copies: a tick may rewrite the entry while the editor is open.
    const core::TaskEntry entry = list.at(*selected).ToEntry();
    if (openChangeTaskEditor)
        openChangeTaskEditor(entry);
}

void MainWindow::RunNow() {
    scheduler_.RunNow();
}

void MainWindow::Guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const core::Error& error) {
        parts_.notifier.ReportError(error);
    } catch (const std::exception& error) {
        parts_.notifier.ReportError(
            core::Error(core::kInvalidCall, core::kErrorSource, error.what()));
    }
}

void MainWindow::ApplyViewType(int index) {
    if (index < 0 || index >= core::kViewTypeCount)
        return;
    if (trace_ && isVisible()) {
        switchFrom_ = int(taskView->viewType());
        switchTo_ = index;
        switchStarted_ns_ = MonotonicNow_ns();
    }
    taskView->setViewType(static_cast<core::ViewType>(index));
}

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

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ApplyResizeRule(size());
}

void MainWindow::CloseSequence() {
    if (closeSequenceDone_)
        return;
    closeSequenceDone_ = true;
    savePending_ = false;
    parts_.saveTimer.stop();
    // No further runs: a catch-up loop or a question in progress ends without writing more.
    scheduler_.Stop();
    // Keys still being typed end first, so that the status saved is their outcome.
    parts_.actions.FinishKeyboardJobs();
    // A list that was never read from the file must not replace it.
    if (taskFileLoaded_) {
        BusyPointer busy;
        core::ShowSaveReport(parts_.taskFile.Save(parts_.list), parts_.notifier);
    }
    Guarded([this] {
        parts_.settings.SaveSettings(
            {{core::kAskBeforeRunKey, core::AskBeforeRunText(scheduler_.askBeforeRunChoice())},
             {core::kViewTypeKey, core::ViewTypeText(taskView->viewType())}});
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (loading_) {
        // The load's own boxes end (every event loop is told to), then the load runs the close.
        closeRequested_ = true;
        event->ignore();
        QCoreApplication::exit(0);
        return;
    }
    const bool first = !closeSequenceDone_;
    CloseSequence();
    event->accept();
    if (first)
        emit closed();
}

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

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (trace_ && event->type() == QEvent::Paint) {
        // Reported once the paint in progress has ended.
        if (watched == this && !shownTraced_) {
            shownTraced_ = true;
            QTimer::singleShot(0, this, [] {
                std::fprintf(stderr, "quibex-trace shown %lld\n", (long long)WallClockNow_ns());
            });
        } else if (switchTo_ >= 0 && watched == taskView->currentView()->viewport()) {
            const int from = switchFrom_;
            const int to = switchTo_;
            const qint64 started = switchStarted_ns_;
            switchTo_ = -1;
            QTimer::singleShot(0, this, [from, to, started] {
                std::fprintf(stderr, "quibex-trace view %d %d %lld\n", from, to,
                             (long long)(MonotonicNow_ns() - started));
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
