#include "TaskEditorDialog.h"

#include "CommandLine.h"
#include "DesignUnits.h"
#include "TwipsTabWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

namespace ui {

namespace {

constexpr int kTaskDetailsPage = static_cast<int>(core::EditorPage::TaskDetails);
constexpr int kTaskSchedulePage = static_cast<int>(core::EditorPage::TaskSchedule);
constexpr int kTimeLength = 2;

QFont EditorFont(bool bold) {
    return DesignFont(8.25, bold);
}

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

template <typename Widget> Widget* Make(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = Make<QPushButton>(parent, name);
    button->setText(caption);
    // No button answers Enter.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

template <typename Button>
Button* MakeCaptioned(QWidget* parent, const char* name, const QString& caption) {
    auto* button = Make<Button>(parent, name);
    button->setText(caption);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = Make<QLabel>(parent, name);
    label->setText(caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QComboBox* MakeList(QWidget* parent, const char* name) {
    auto* list = Make<QComboBox>(parent, name);
    list->setEditable(false);
    return list;
}

// As in any option group, Tab stops only at the selected option, however it was selected.
void KeepTabStopOnSelected(QButtonGroup* group) {
    QObject::connect(group, &QButtonGroup::buttonToggled, group, [group](QAbstractButton*, bool) {
        for (QAbstractButton* button : group->buttons())
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    });
}

void SetTextIfChanged(QLineEdit* edit, const std::string& text) {
    const QString value = ToQString(text);
    if (edit->text() != value)
        edit->setText(value);
}

// The hour and minute boxes limit typing to two characters, but a longer text loaded from an
// entry must reach the range check whole rather than be cut to a valid-looking value.
void SetTimeText(QLineEdit* edit, const std::string& text) {
    const QString value = ToQString(text);
    if (edit->text() == value)
        return;
    edit->setMaxLength(std::max<int>(kTimeLength, static_cast<int>(value.size())));
    edit->setText(value);
}

} // namespace

TaskEditorDialog::TaskEditorDialog(core::TaskList& list, core::Scheduler& scheduler,
                                   const core::Clock& clock, core::Notifier& notifier,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), list_(list),
      scheduler_(scheduler), clock_(clock), notifier_(notifier) {
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(QStringLiteral("Task Schedule"));
    setFont(EditorFont(false));
    new DesignFrame(*this, PixelSize(5175, 5385), DesignFrame::Sizing::Fixed);
    move(Pixels(1950), Pixels(1770));

    tabTask_ = Make<TwipsTabWidget>(this, "tabTask");
    tabTask_->setGeometry(PixelRect(120, 120, 4935, 4455));
    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdOK_->setGeometry(PixelRect(1320, 4800, 852, 372));
    cmdCancel_ = MakeButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdCancel_->setGeometry(PixelRect(3000, 4800, 852, 372));

    CreateTaskDetailsPage();
    CreateTaskSchedulePage();
    FillValueLists();
    SetTabOrder();
    ConnectCouplings();

    browse_ = [this](QWidget* owner) -> std::optional<QString> {
        QFileDialog dialog(owner, QStringLiteral("Browse for a Program"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QStringList filters = {QStringLiteral("Program Files (*.com *.exe)"),
                                     QStringLiteral("Batch Files (*.bat)"),
                                     QStringLiteral("All Files (*)")};
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
        if (!browsedFile_.isEmpty())
            dialog.selectFile(browsedFile_);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };

    connect(cmdOK_, &QPushButton::clicked, this, &TaskEditorDialog::OnOK);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBrowse_, &QPushButton::clicked, this, &TaskEditorDialog::OnBrowse);
    connect(cmdRecord_, &QPushButton::clicked, this, &TaskEditorDialog::OnRecord);

    tabTask_->setCurrentIndex(kTaskDetailsPage);
    sstab2_->setCurrentIndex(0);
}

void TaskEditorDialog::CreateTaskDetailsPage() {
    auto* page = new QWidget;
    tabTask_->addTab(page, QStringLiteral("Task Details"));

    label5_ = MakeLabel(page, "Label5", QStringLiteral("Task Name"));
    label5_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label5_->setFont(EditorFont(true));
    tabTask_->place(label5_, PixelRect(240, 480, 975, 255));
    txtTask_ = Make<QLineEdit>(page, "txtTask");
    tabTask_->place(txtTask_, PixelRect(1320, 480, 3495, 285));

    frmTaskType_ = Make<QGroupBox>(page, "frmTaskType");
    frmTaskType_->setTitle(QStringLiteral("Task Type"));
    frmTaskType_->setFont(EditorFont(true));
    tabTask_->place(frmTaskType_, PixelRect(120, 840, 4695, 3495));

    QWidget* frame = frmTaskType_;
    optProgram_ = MakeCaptioned<QRadioButton>(frame, "optProgram",
                                              QStringLiteral("&Run program through command line"));
    optProgram_->setGeometry(PixelRect(120, 240, 4455, 255));
    txtCmdLine_ = Make<QLineEdit>(frame, "txtCmdLine");
    txtCmdLine_->setGeometry(PixelRect(360, 600, 4215, 285));
    cmdBrowse_ = MakeButton(frame, "cmdBrowse", QStringLiteral("&Browse for a program..."));
    cmdBrowse_->setGeometry(PixelRect(2640, 960, 1935, 375));
    optMessage_ = MakeCaptioned<QRadioButton>(frame, "optMessage", QStringLiteral("Show &message"));
    optMessage_->setGeometry(PixelRect(120, 1080, 1455, 255));
    txtMsg_ = Make<QLineEdit>(frame, "txtMsg");
    txtMsg_->setGeometry(PixelRect(360, 1440, 4215, 285));
    optKey_ = MakeCaptioned<QRadioButton>(frame, "optKey",
                                          QStringLiteral("Send &key(s) to the window named"));
    optKey_->setGeometry(PixelRect(120, 1920, 2775, 255));
    txtWindow_ = Make<QLineEdit>(frame, "txtWindow");
    txtWindow_->setText(QString::fromUtf8(core::kActiveWindow.data(),
                                          static_cast<qsizetype>(core::kActiveWindow.size())));
    txtWindow_->setGeometry(PixelRect(2880, 1920, 1695, 285));
    txtKeys_ = Make<QPlainTextEdit>(frame, "txtKeys");
    txtKeys_->setGeometry(PixelRect(360, 2280, 4215, 615));
    txtKeys_->setReadOnly(true);
    txtKeys_->setEnabled(false);
    txtKeys_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtKeys_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtKeys_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    cmdRecord_ = MakeButton(frame, "cmdRecord", QStringLiteral("&Record keys..."));
    cmdRecord_->setGeometry(PixelRect(2640, 3000, 1935, 375));
    // The frame's caption is bold, its controls are not.
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFont(EditorFont(false));

    typeGroup_ = new QButtonGroup(this);
    typeGroup_->addButton(optProgram_, static_cast<int>(core::TypeOption::Program));
    typeGroup_->addButton(optMessage_, static_cast<int>(core::TypeOption::Message));
    typeGroup_->addButton(optKey_, static_cast<int>(core::TypeOption::Keyboard));
    KeepTabStopOnSelected(typeGroup_);
    optProgram_->setChecked(true);

    for (QLineEdit* edit : {txtTask_, txtCmdLine_, txtMsg_, txtWindow_})
        edit->installEventFilter(this);

    // Fields captioned by a label take their name from it; the others are named here.
    label5_->setBuddy(txtTask_);
    txtCmdLine_->setAccessibleName(QStringLiteral("Command line"));
    txtMsg_->setAccessibleName(QStringLiteral("Message"));
    txtWindow_->setAccessibleName(QStringLiteral("Window title"));
    txtKeys_->setAccessibleName(QStringLiteral("Keys"));
}

void TaskEditorDialog::CreateTaskSchedulePage() {
    auto* page = new QWidget;
    tabTask_->addTab(page, QStringLiteral("Task Schedule"));

    label2_ = MakeLabel(page, "Label2", QStringLiteral("Run at"));
    label2_->setFont(EditorFont(true));
    tabTask_->place(label2_, PixelRect(240, 480, 615, 255));
    txtHH_ = Make<QLineEdit>(page, "txtHH");
    txtHH_->setAlignment(Qt::AlignRight);
    txtHH_->setMaxLength(kTimeLength);
    txtHH_->setText(QStringLiteral("12"));
    tabTask_->place(txtHH_, PixelRect(960, 480, 372, 288));
    txtMM_ = Make<QLineEdit>(page, "txtMM");
    txtMM_->setMaxLength(kTimeLength);
    txtMM_->setText(QStringLiteral("00"));
    tabTask_->place(txtMM_, PixelRect(1320, 480, 375, 285));
    cboAmPm_ = MakeList(page, "cboAmPm");
    tabTask_->place(cboAmPm_, PixelRect(1800, 480, 615, 315));
    for (QLineEdit* edit : {txtHH_, txtMM_})
        edit->installEventFilter(this);

    sstab2_ = Make<TwipsTabWidget>(page, "SSTab2");
    tabTask_->place(sstab2_, PixelRect(240, 960, 4455, 3015));

    auto* general = new QWidget;
    sstab2_->addTab(general, QStringLiteral("General"));
    const auto option = [&](QWidget* parent, const char* name, const char* caption,
                            const QRect& rect) {
        auto* button = MakeCaptioned<QRadioButton>(parent, name, QString::fromLatin1(caption));
        sstab2_->place(button, rect);
        return button;
    };
    const auto list = [&](QWidget* parent, const char* name, const QRect& rect) {
        auto* combo = MakeList(parent, name);
        sstab2_->place(combo, rect);
        return combo;
    };
    opt15Min_ = option(general, "opt15Min", "&Every 15 mintues", PixelRect(240, 480, 1572, 252));
    optHourly_ = option(general, "optHourly", "&Hourly", PixelRect(240, 840, 1092, 252));
    optDaily_ = option(general, "optDaily", "&Daily", PixelRect(240, 1200, 1092, 252));
    optWeekly_ = option(general, "optWeekly", "&Weekly on", PixelRect(240, 1560, 1092, 252));
    cboWeekday_ = list(general, "cboWeekday", PixelRect(1440, 1560, 1215, 315));
    optMonthly_ = option(general, "optMonthly", "&Monthly on", PixelRect(240, 1920, 1092, 252));
    cboDayInMonth_ = list(general, "cboDayInMonth", PixelRect(1440, 1920, 735, 315));
    label3_ = MakeLabel(general, "Label3", QStringLiteral("day"));
    sstab2_->place(label3_, PixelRect(2280, 1920, 495, 255));
    optYearly_ = option(general, "optYearly", "&Yearly on", PixelRect(240, 2280, 1092, 252));
    cboDayInMonth2_ = list(general, "cboDayInMonth2", PixelRect(1440, 2280, 735, 315));
    label4_ = MakeLabel(general, "Label4", QStringLiteral("day of"));
    sstab2_->place(label4_, PixelRect(2280, 2280, 495, 255));
    cboMonth_ = list(general, "cboMonth", PixelRect(2880, 2280, 1215, 315));

    auto* custom = new QWidget;
    sstab2_->addTab(custom, QStringLiteral("Custom"));
    const auto check = [&](const char* name, const char* caption, const QRect& rect) {
        auto* box = MakeCaptioned<QCheckBox>(custom, name, QString::fromLatin1(caption));
        sstab2_->place(box, rect);
        return box;
    };
    optEveryWeek_ = option(custom, "optEveryWeek", "Every week on", PixelRect(240, 600, 1452, 372));
    chkWeekday_ = {
        check("chkMonday", "&Monday", PixelRect(480, 960, 1092, 252)),
        check("chkTuesday", "&Tuesday", PixelRect(1800, 960, 1332, 252)),
        check("chkWednesday", "&Wednesday", PixelRect(3000, 960, 1212, 252)),
        check("chkThursday", "T&hursday", PixelRect(480, 1200, 1092, 252)),
        check("chkFriday", "&Friday", PixelRect(1800, 1200, 1212, 252)),
        check("chkSaturday", "&Saturday", PixelRect(3000, 1200, 1092, 252)),
        check("chkSunday", "S&unday", PixelRect(480, 1440, 1212, 252)),
    };
    optEveryMonth_ =
        option(custom, "optEveryMonth", "Every month on", PixelRect(240, 1800, 1572, 252));
    chkDay1_ = check("chkDay1", "&1st day", PixelRect(480, 2040, 1092, 252));
    chkDay15_ = check("chkDay15", "1&5th day", PixelRect(1800, 2040, 1092, 252));
    chkLastDay_ = check("chkLastDay", "&Last day", PixelRect(3000, 2040, 1212, 252));

    // One group across both inner pages.
    scheduleGroup_ = new QButtonGroup(this);
    const std::array<QRadioButton*, 8> options = {opt15Min_,     optHourly_,    optDaily_,
                                                  optWeekly_,    optMonthly_,   optYearly_,
                                                  optEveryWeek_, optEveryMonth_};
    for (std::size_t i = 0; i < options.size(); ++i)
        scheduleGroup_->addButton(options[i], static_cast<int>(i));
    KeepTabStopOnSelected(scheduleGroup_);
    optYearly_->setChecked(true);

    label2_->setBuddy(txtHH_);
    txtHH_->setAccessibleName(QStringLiteral("Run at hour"));
    txtMM_->setAccessibleName(QStringLiteral("Run at minute"));
    cboAmPm_->setAccessibleName(QStringLiteral("Run at AM or PM"));
    cboWeekday_->setAccessibleName(QStringLiteral("Weekly on"));
    label3_->setBuddy(cboDayInMonth_);
    cboDayInMonth_->setAccessibleName(QStringLiteral("Monthly on day"));
    label4_->setBuddy(cboMonth_);
    cboDayInMonth2_->setAccessibleName(QStringLiteral("Yearly on day"));
    cboMonth_->setAccessibleName(QStringLiteral("Yearly on day of month"));
}

void TaskEditorDialog::FillValueLists() {
    const auto fill = [](QComboBox* combo, const auto& texts) {
        for (const auto& text : texts)
            combo->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
    fill(cboAmPm_, core::kAmPmTexts);
    cboAmPm_->setCurrentIndex(1);
    fill(cboWeekday_, core::kWeekdayTexts);
    cboWeekday_->setCurrentIndex(0);
    for (int day = 1; day <= core::kDayCount; ++day) {
        const QString ordinal = ToQString(core::DayOrdinal(day));
        cboDayInMonth_->addItem(ordinal);
        cboDayInMonth2_->addItem(ordinal);
    }
    cboDayInMonth_->setCurrentIndex(0);
    cboDayInMonth2_->setCurrentIndex(0);
    fill(cboMonth_, core::kMonthTexts);
    cboMonth_->setCurrentIndex(0);
}

void TaskEditorDialog::SetTabOrder() {
    const std::vector<QWidget*> order = {
        cmdOK_,         cmdCancel_,     tabTask_,       txtHH_,         txtMM_,
        cboAmPm_,       sstab2_,        cboWeekday_,    cboDayInMonth_, cboDayInMonth2_,
        cboMonth_,      optEveryWeek_,  chkWeekday_[0], chkWeekday_[1], chkWeekday_[2],
        chkWeekday_[3], chkWeekday_[4], chkWeekday_[5], chkWeekday_[6], optEveryMonth_,
        chkDay1_,       chkDay15_,      chkLastDay_,    txtTask_,       optProgram_,
        optMessage_,    optKey_,        opt15Min_,      optHourly_,     optDaily_,
        optWeekly_,     optMonthly_,    optYearly_,     txtCmdLine_,    cmdBrowse_,
        txtMsg_,        cmdRecord_,     txtWindow_,
    };
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TaskEditorDialog::ConnectCouplings() {
    for (QCheckBox* box : chkWeekday_)
        connect(box, &QCheckBox::clicked, optEveryWeek_,
                [this] { optEveryWeek_->setChecked(true); });
    for (QCheckBox* box : {chkDay1_, chkDay15_, chkLastDay_})
        connect(box, &QCheckBox::clicked, optEveryMonth_,
                [this] { optEveryMonth_->setChecked(true); });
    connect(cboWeekday_, &QComboBox::activated, optWeekly_,
            [this] { optWeekly_->setChecked(true); });
    connect(cboDayInMonth_, &QComboBox::activated, optMonthly_,
            [this] { optMonthly_->setChecked(true); });
    for (QComboBox* combo : {cboDayInMonth2_, cboMonth_})
        connect(combo, &QComboBox::activated, optYearly_, [this] { optYearly_->setChecked(true); });
}

bool TaskEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn)
        return QDialog::eventFilter(watched, event);
    // Focus coming back to the window or from a popup is no new visit of the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    auto* edit = static_cast<QLineEdit*>(watched);
    const bool firstTwo = edit == txtHH_ || edit == txtMM_;
    // After the event: a mouse press that brought the focus places the cursor afterwards.
    QTimer::singleShot(0, edit, [edit, firstTwo] {
        if (edit->window()->focusWidget() != edit)
            return;
        if (firstTwo)
            edit->setSelection(0, kTimeLength);
        else
            edit->selectAll();
    });
    if (edit == txtCmdLine_)
        optProgram_->setChecked(true);
    else if (edit == txtMsg_)
        optMessage_->setChecked(true);
    else if (edit == txtWindow_)
        optKey_->setChecked(true);
    return false;
}

void TaskEditorDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is bound to no button.
    if (event->matches(QKeySequence::Cancel)) {
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

core::EditorValues TaskEditorDialog::values() const {
    core::EditorValues v;
    v.txtTask = txtTask_->text().toStdString();
    const int type = typeGroup_->checkedId();
    v.type = type < 0 ? core::TypeOption::Keyboard : static_cast<core::TypeOption>(type);
    v.txtCmdLine = txtCmdLine_->text().toStdString();
    v.txtMsg = txtMsg_->text().toStdString();
    v.txtWindow = txtWindow_->text().toStdString();
    v.txtKeys = keys_.toStdString();
    v.txtHH = txtHH_->text().toStdString();
    v.txtMM = txtMM_->text().toStdString();
    v.cboAmPm = cboAmPm_->currentIndex();
    const int schedule = scheduleGroup_->checkedId();
    v.schedule = schedule < 0 ? core::ScheduleOption::EveryMonth
                              : static_cast<core::ScheduleOption>(schedule);
    v.cboWeekday = cboWeekday_->currentIndex();
    v.cboDayInMonth = cboDayInMonth_->currentIndex();
    v.cboDayInMonth2 = cboDayInMonth2_->currentIndex();
    v.cboMonth = cboMonth_->currentIndex();
    for (std::size_t i = 0; i < chkWeekday_.size(); ++i)
        v.chkWeekday[i] = chkWeekday_[i]->isChecked();
    v.chkDay1 = chkDay1_->isChecked();
    v.chkDay15 = chkDay15_->isChecked();
    v.chkLastDay = chkLastDay_->isChecked();
    return v;
}

void TaskEditorDialog::setValues(const core::EditorValues& v) {
    SetTextIfChanged(txtTask_, v.txtTask);
    typeGroup_->button(static_cast<int>(v.type))->setChecked(true);
    SetTextIfChanged(txtCmdLine_, v.txtCmdLine);
    SetTextIfChanged(txtMsg_, v.txtMsg);
    SetTextIfChanged(txtWindow_, v.txtWindow);
    SetKeysText(ToQString(v.txtKeys));
    SetTimeText(txtHH_, v.txtHH);
    SetTimeText(txtMM_, v.txtMM);
    cboAmPm_->setCurrentIndex(v.cboAmPm);
    scheduleGroup_->button(static_cast<int>(v.schedule))->setChecked(true);
    cboWeekday_->setCurrentIndex(v.cboWeekday);
    cboDayInMonth_->setCurrentIndex(v.cboDayInMonth);
    cboDayInMonth2_->setCurrentIndex(v.cboDayInMonth2);
    cboMonth_->setCurrentIndex(v.cboMonth);
    for (std::size_t i = 0; i < chkWeekday_.size(); ++i)
        chkWeekday_[i]->setChecked(v.chkWeekday[i]);
    chkDay1_->setChecked(v.chkDay1);
    chkDay15_->setChecked(v.chkDay15);
    chkLastDay_->setChecked(v.chkLastDay);
}

void TaskEditorDialog::SetKeysText(const QString& keys) {
    keys_ = keys;
    if (txtKeys_->toPlainText() != keys)
        txtKeys_->setPlainText(keys);
}

void TaskEditorDialog::NewTask() {
    core::EditorValues v = values();
    core::ClearForNewTask(v);
    setValues(v);
    blnNewTask_ = true;
    tabTask_->setCurrentIndex(kTaskDetailsPage);
}

void TaskEditorDialog::ChangeTask(const std::string& name, const std::string& schedule,
                                  const std::string& runDay, const std::string& runTime,
                                  const std::string& type, const std::string& detail) {
    NewTask();
    core::EditorValues v = values();
    core::DecodeEntry({name, schedule, runDay, runTime, type, detail}, v);
    setValues(v);
    blnNewTask_ = false;
}

QWidget* TaskEditorDialog::Control(core::EditorControl control) const {
    switch (control) {
    case core::EditorControl::txtHH:
        return txtHH_;
    case core::EditorControl::txtMM:
        return txtMM_;
    case core::EditorControl::cboDayInMonth:
        return cboDayInMonth_;
    case core::EditorControl::cboDayInMonth2:
        return cboDayInMonth2_;
    case core::EditorControl::optEveryWeek:
        return optEveryWeek_;
    case core::EditorControl::optEveryMonth:
        return optEveryMonth_;
    case core::EditorControl::txtTask:
        return txtTask_;
    case core::EditorControl::txtCmdLine:
        return txtCmdLine_;
    case core::EditorControl::txtMsg:
        return txtMsg_;
    case core::EditorControl::cmdRecord:
        return cmdRecord_;
    case core::EditorControl::txtWindow:
        return txtWindow_;
    }
    return txtTask_;
}

void TaskEditorDialog::OnOK() {
    tabTask_->setCurrentIndex(kTaskSchedulePage);
    const auto outcome = core::CheckAndEncode(values(), clock_);
    if (const auto* failure = std::get_if<core::EditorFailure>(&outcome)) {
        tabTask_->setCurrentIndex(static_cast<int>(failure->page));
        Control(failure->focus)->setFocus(Qt::OtherFocusReason);
        notifier_.ShowWarning(failure->message);
        return;
    }
    const core::EditorTexts& t = std::get<core::EditorTexts>(outcome);
    try {
        if (blnNewTask_)
            list_.AddTask(t.name, t.schedule, t.runDay, t.runTime, t.type, t.detail);
        else
            list_.ChangeTask(t.name, t.schedule, t.runDay, t.runTime, t.type, t.detail);
        scheduler_.CompareCurTaskWithNextTaskToRun();
    } catch (const core::Error& error) {
        notifier_.ReportError(error);
    }
    accept();
}

void TaskEditorDialog::OnBrowse() {
    if (browse_)
        if (const auto chosen = browse_(this))
            browsedFile_ = *chosen;
    // A path with a blank would otherwise split into words and never start.
    txtCmdLine_->setText(
        QString::fromStdString(core::QuoteCommandWord(browsedFile_.toStdString())));
    optProgram_->setChecked(true);
}

void TaskEditorDialog::OnRecord() {
    if (recordKeys_)
        if (const auto keys = recordKeys_(this))
            SetKeysText(*keys);
    optKey_->setChecked(true);
}

} // namespace ui
