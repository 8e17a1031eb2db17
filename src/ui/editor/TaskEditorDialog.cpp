#include "TaskEditorDialog.h"

#include "CommandLine.h"
#include "DesignUnits.h"
#include "ProgramFileDialog.h"
#include "ScreenReader.h"
#include "StripTabWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShortcutEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The EditorPage numbers double as tab indexes: OnOK casts the page of a failure straight to an
// index. The pages must therefore be added to pageTabs_ in the order of that enum.
constexpr int kTaskDetailsPage = static_cast<int>(core::EditorPage::TaskDetails);
constexpr int kTaskSchedulePage = static_cast<int>(core::EditorPage::TaskSchedule);
constexpr int kTimeLength = 2;

QFont EditorFont(FontWeight weight) {
    return DesignFont(8.25, weight);
}

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// The parent passed in owns the widget and deletes it, so the raw pointers kept by the dialog need
// no cleanup.
template <typename Widget> Widget* Make(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Qt makes push buttons inside a dialog auto-default unless told otherwise, and the dialog then
// clicks one of them on Enter. Both properties are switched off so that Enter typed in a text
// field neither saves nor cancels.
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
    // A change of selection is signalled twice, for the button going off and for the one coming
    // on, and each signal sets the policy of the whole group anew. The others keep ClickFocus, so
    // the mouse still reaches them. Call this before the first setChecked, or the initial
    // selection leaves every option a Tab stop.
    QObject::connect(group, &QButtonGroup::buttonToggled, group, [group](QAbstractButton*, bool) {
        for (QAbstractButton* button : group->buttons())
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    });
}

// QLineEdit::setText moves the cursor to the end and clears the selection and the undo history, so
// a field that already holds the text is left alone.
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
    // The limit must change before the text, because setText cuts to the limit in force. A loaded
    // "123" sets the limit to 3 and stays whole; a later "7" gives max(2, 1) = 2, which brings the
    // normal limit back.
    edit->setMaxLength(std::max<int>(kTimeLength, static_cast<int>(value.size())));
    edit->setText(value);
}

} // namespace

TaskEditorDialog::TaskEditorDialog(const core::Clock& clock, core::Notifier& notifier,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), clock_(clock),
      notifier_(notifier) {
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(QStringLiteral("Task Schedule"));
    setFont(EditorFont(FontWeight::Normal));
    new DesignFrame(*this, PixelSize(5175, 5385), DesignFrame::Sizing::Fixed);
    move(Pixels(1950), Pixels(1770));

    pageTabs_ = Make<StripTabWidget>(this, "tabTask");
    pageTabs_->setGeometry(PixelRect(120, 120, 4935, 4455));
    okButton_ = MakeButton(this, "cmdOK", QStringLiteral("&OK"));
    okButton_->setGeometry(PixelRect(1320, 4800, 852, 372));
    cancelButton_ = MakeButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    cancelButton_->setGeometry(PixelRect(3000, 4800, 852, 372));

    CreateTaskDetailsPage();
    CreateTaskSchedulePage();
    FillValueLists();
    ConnectCouplings();

    browseForFile = BrowseForProgram;
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        if (showHelp)
            showHelp();
    });

    connect(okButton_, &QPushButton::clicked, this, &TaskEditorDialog::OnOK);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseButton_, &QPushButton::clicked, this, &TaskEditorDialog::OnBrowse);
    connect(recordButton_, &QPushButton::clicked, this, &TaskEditorDialog::OnRecord);

    pageTabs_->setCurrentIndex(kTaskDetailsPage);
    scheduleTabs_->setCurrentIndex(0);
    SetTabOrder();
}

void TaskEditorDialog::CreateTaskDetailsPage() {
    auto* page = new QWidget;
    pageTabs_->addTab(page, QStringLiteral("Task Details"));

    nameLabel_ = MakeLabel(page, "Label5", QStringLiteral("Task Name"));
    nameLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    nameLabel_->setFont(EditorFont(FontWeight::Bold));
    // PlaceOnStrip takes coordinates from the corner of the whole strip and converts them to the
    // page's own. If the page starts 30 pixels down, a control given y = 50 lands at y = 20 within
    // the page. A plain setGeometry here would put it 30 pixels too low.
    pageTabs_->PlaceOnStrip(nameLabel_, PixelRect(240, 480, 975, 255));
    nameEdit_ = Make<QLineEdit>(page, "txtTask");
    pageTabs_->PlaceOnStrip(nameEdit_, PixelRect(1320, 480, 3495, 285));

    typeFrame_ = Make<QGroupBox>(page, "frmTaskType");
    typeFrame_->setTitle(QStringLiteral("Task Type"));
    typeFrame_->setFont(EditorFont(FontWeight::Bold));
    pageTabs_->PlaceOnStrip(typeFrame_, PixelRect(120, 840, 4695, 3495));

    // From here on the controls are children of the group box, not of the page, so plain
    // setGeometry relative to the box is right. Only the box itself goes through PlaceOnStrip, and
    // its children move with it.
    QWidget* frame = typeFrame_;
    programOption_ = MakeCaptioned<QRadioButton>(
        frame, "optProgram", QStringLiteral("&Run program through command line"));
    programOption_->setGeometry(PixelRect(120, 240, 4455, 255));
    commandLineEdit_ = Make<QLineEdit>(frame, "txtCmdLine");
    commandLineEdit_->setGeometry(PixelRect(360, 600, 4215, 285));
    browseButton_ = MakeButton(frame, "cmdBrowse", QStringLiteral("&Browse for a program..."));
    browseButton_->setGeometry(PixelRect(2640, 960, 1935, 375));
    messageOption_ =
        MakeCaptioned<QRadioButton>(frame, "optMessage", QStringLiteral("Show &message"));
    messageOption_->setGeometry(PixelRect(120, 1080, 1455, 255));
    messageEdit_ = Make<QLineEdit>(frame, "txtMsg");
    messageEdit_->setGeometry(PixelRect(360, 1440, 4215, 285));
    keyboardOption_ = MakeCaptioned<QRadioButton>(
        frame, "optKey", QStringLiteral("Send &key(s) to the window named"));
    keyboardOption_->setGeometry(PixelRect(120, 1920, 2775, 255));
    windowTitleEdit_ = Make<QLineEdit>(frame, "txtWindow");
    windowTitleEdit_->setText(QString::fromUtf8(
        core::kActiveWindow.data(), static_cast<qsizetype>(core::kActiveWindow.size())));
    windowTitleEdit_->setGeometry(PixelRect(2880, 1920, 1695, 285));
    keysEdit_ = Make<QPlainTextEdit>(frame, "txtKeys");
    keysEdit_->setGeometry(PixelRect(360, 2280, 4215, 615));
    // This box only displays keys. Its text arrives through SetKeysText, from a loaded entry or
    // from the recorder, and being disabled it takes no focus, which is why SetTabOrder leaves it
    // out.
    keysEdit_->setReadOnly(true);
    keysEdit_->setEnabled(false);
    keysEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keysEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keysEdit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    recordButton_ = MakeButton(frame, "cmdRecord", QStringLiteral("&Record keys..."));
    recordButton_->setGeometry(PixelRect(2640, 3000, 1935, 375));
    // The frame's caption is bold, its controls are not.
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFont(EditorFont(FontWeight::Normal));

    // The button ids are the TaskType values, so values() can cast checkedId() back to a type and
    // setValues can find the button for a type.
    typeGroup_ = new QButtonGroup(this);
    typeGroup_->addButton(programOption_, static_cast<int>(core::TaskType::Program));
    typeGroup_->addButton(messageOption_, static_cast<int>(core::TaskType::Message));
    typeGroup_->addButton(keyboardOption_, static_cast<int>(core::TaskType::Keyboard));
    KeepTabStopOnSelected(typeGroup_);
    // Only the button coming on matters here: by then the group already reports it as checked, and
    // one update per change is enough.
    connect(typeGroup_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked)
            KeepOtherTypesOutOfTabChain();
    });
    // Selected after both handlers are connected and every field exists, so that this first toggle
    // also sets up the focus policies.
    programOption_->setChecked(true);

    for (QWidget* control : std::initializer_list<QWidget*>{
             nameEdit_, commandLineEdit_, messageEdit_, windowTitleEdit_, programOption_,
             messageOption_, keyboardOption_})
        control->installEventFilter(this);

    // Fields captioned by a label take their name from it; the others are named here.
    nameLabel_->setBuddy(nameEdit_);
    commandLineEdit_->setAccessibleName(QStringLiteral("Command line"));
    messageEdit_->setAccessibleName(QStringLiteral("Message"));
    windowTitleEdit_->setAccessibleName(QStringLiteral("Window title"));
    keysEdit_->setAccessibleName(QStringLiteral("Keys"));
}

void TaskEditorDialog::CreateTaskSchedulePage() {
    auto* page = new QWidget;
    pageTabs_->addTab(page, QStringLiteral("Task Schedule"));

    runAtLabel_ = MakeLabel(page, "Label2", QStringLiteral("Run at"));
    runAtLabel_->setFont(EditorFont(FontWeight::Bold));
    pageTabs_->PlaceOnStrip(runAtLabel_, PixelRect(240, 480, 615, 255));
    hourEdit_ = Make<QLineEdit>(page, "txtHH");
    hourEdit_->setAlignment(Qt::AlignRight);
    hourEdit_->setMaxLength(kTimeLength);
    hourEdit_->setText(QStringLiteral("12"));
    pageTabs_->PlaceOnStrip(hourEdit_, PixelRect(960, 480, 372, 288));
    minuteEdit_ = Make<QLineEdit>(page, "txtMM");
    minuteEdit_->setMaxLength(kTimeLength);
    minuteEdit_->setText(QStringLiteral("00"));
    pageTabs_->PlaceOnStrip(minuteEdit_, PixelRect(1320, 480, 375, 285));
    amPmBox_ = MakeList(page, "cboAmPm");
    pageTabs_->PlaceOnStrip(amPmBox_, PixelRect(1800, 480, 615, 315));
    for (QLineEdit* edit : {hourEdit_, minuteEdit_})
        edit->installEventFilter(this);

    scheduleTabs_ = Make<StripTabWidget>(page, "SSTab2");
    pageTabs_->PlaceOnStrip(scheduleTabs_, PixelRect(240, 960, 4455, 3015));

    auto* general = new QWidget;
    scheduleTabs_->addTab(general, QStringLiteral("General"));
    const auto option = [&](QWidget* parent, const char* name, const char* caption,
                            const QRect& rect) {
        auto* button = MakeCaptioned<QRadioButton>(parent, name, QString::fromLatin1(caption));
        scheduleTabs_->PlaceOnStrip(button, rect);
        return button;
    };
    const auto list = [&](QWidget* parent, const char* name, const QRect& rect) {
        auto* combo = MakeList(parent, name);
        scheduleTabs_->PlaceOnStrip(combo, rect);
        return combo;
    };
    every15MinutesOption_ =
        option(general, "opt15Min", "&Every 15 mintues", PixelRect(240, 480, 1572, 252));
    hourlyOption_ = option(general, "optHourly", "&Hourly", PixelRect(240, 840, 1092, 252));
    dailyOption_ = option(general, "optDaily", "&Daily", PixelRect(240, 1200, 1092, 252));
    weeklyOption_ = option(general, "optWeekly", "&Weekly on", PixelRect(240, 1560, 1092, 252));
    weeklyDay_ = list(general, "cboWeekday", PixelRect(1440, 1560, 1215, 315));
    monthlyOption_ = option(general, "optMonthly", "&Monthly on", PixelRect(240, 1920, 1092, 252));
    monthlyDay_ = list(general, "cboDayInMonth", PixelRect(1440, 1920, 735, 315));
    monthlyDayLabel_ = MakeLabel(general, "Label3", QStringLiteral("day"));
    scheduleTabs_->PlaceOnStrip(monthlyDayLabel_, PixelRect(2280, 1920, 495, 255));
    yearlyOption_ = option(general, "optYearly", "&Yearly on", PixelRect(240, 2280, 1092, 252));
    yearlyDay_ = list(general, "cboDayInMonth2", PixelRect(1440, 2280, 735, 315));
    yearlyDayLabel_ = MakeLabel(general, "Label4", QStringLiteral("day of"));
    scheduleTabs_->PlaceOnStrip(yearlyDayLabel_, PixelRect(2280, 2280, 495, 255));
    yearlyMonth_ = list(general, "cboMonth", PixelRect(2880, 2280, 1215, 315));

    auto* custom = new QWidget;
    scheduleTabs_->addTab(custom, QStringLiteral("Custom"));
    const auto check = [&](const char* name, const char* caption, const QRect& rect) {
        auto* box = MakeCaptioned<QCheckBox>(custom, name, QString::fromLatin1(caption));
        scheduleTabs_->PlaceOnStrip(box, rect);
        return box;
    };
    everyWeekOption_ =
        option(custom, "optEveryWeek", "Every week on", PixelRect(240, 600, 1452, 372));
    everyWeekDays_ = {
        check("chkMonday", "&Monday", PixelRect(480, 960, 1092, 252)),
        check("chkTuesday", "&Tuesday", PixelRect(1800, 960, 1332, 252)),
        check("chkWednesday", "&Wednesday", PixelRect(3000, 960, 1212, 252)),
        check("chkThursday", "T&hursday", PixelRect(480, 1200, 1092, 252)),
        check("chkFriday", "&Friday", PixelRect(1800, 1200, 1212, 252)),
        check("chkSaturday", "&Saturday", PixelRect(3000, 1200, 1092, 252)),
        check("chkSunday", "S&unday", PixelRect(480, 1440, 1212, 252)),
    };
    everyMonthOption_ =
        option(custom, "optEveryMonth", "Every month on", PixelRect(240, 1800, 1572, 252));
    everyMonthFirst_ = check("chkDay1", "&1st day", PixelRect(480, 2040, 1092, 252));
    everyMonthFifteenth_ = check("chkDay15", "1&5th day", PixelRect(1800, 2040, 1092, 252));
    everyMonthLast_ = check("chkLastDay", "&Last day", PixelRect(3000, 2040, 1212, 252));

    // One group across both inner pages.
    scheduleGroup_ = new QButtonGroup(this);
    const std::array<QRadioButton*, 8> options = {
        every15MinutesOption_, hourlyOption_, dailyOption_,     weeklyOption_,
        monthlyOption_,        yearlyOption_, everyWeekOption_, everyMonthOption_};
    for (std::size_t i = 0; i < options.size(); ++i)
        scheduleGroup_->addButton(options[i], static_cast<int>(i));
    KeepTabStopOnSelected(scheduleGroup_);
    yearlyOption_->setChecked(true);

    runAtLabel_->setBuddy(hourEdit_);
    hourEdit_->setAccessibleName(QStringLiteral("Run at hour"));
    minuteEdit_->setAccessibleName(QStringLiteral("Run at minute"));
    // The lists' captions are option buttons and words around them ("Monthly on [1st] day"),
    // which alone say nothing of what a list chooses.
    CaptionForReaders(*amPmBox_, QStringLiteral("Run at, AM or PM"));
    CaptionForReaders(*weeklyDay_, QStringLiteral("Weekly on"));
    CaptionForReaders(*monthlyDay_, QStringLiteral("Monthly on day"));
    CaptionForReaders(*yearlyDay_, QStringLiteral("Yearly on day"));
    CaptionForReaders(*yearlyMonth_, QStringLiteral("Yearly on day of month"));
}

void TaskEditorDialog::FillValueLists() {
    // Rows are added in the order of the core arrays, and only the row index travels through
    // EditorValues, so these lists must not be sorted or given extra rows.
    const auto fill = [](QComboBox* combo, const auto& texts) {
        for (const auto& text : texts)
            combo->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
    fill(amPmBox_, core::kAmPmTexts);
    amPmBox_->setCurrentIndex(1);
    fill(weeklyDay_, core::kWeekdayTexts);
    weeklyDay_->setCurrentIndex(0);
    // Row and day differ by one: the 1st is row 0 and the 15th is row 14. EditorValues holds the
    // row, not the day number.
    for (int day = 1; day <= core::kDayCount; ++day) {
        const QString ordinal = ToQString(core::DayOrdinal(day));
        monthlyDay_->addItem(ordinal);
        yearlyDay_->addItem(ordinal);
    }
    monthlyDay_->setCurrentIndex(0);
    yearlyDay_->setCurrentIndex(0);
    fill(yearlyMonth_, core::kMonthTexts);
    yearlyMonth_->setCurrentIndex(0);
}

void TaskEditorDialog::SetTabOrder() {
    // Each page's controls, then the tabs and the buttons; Tab passes the hidden page by. On Task
    // Details: the name, the type, and only that type's own controls (the others take no Tab).
    const std::vector<QWidget*> order = {
        nameEdit_,
        programOption_,
        messageOption_,
        keyboardOption_,
        commandLineEdit_,
        browseButton_,
        messageEdit_,
        windowTitleEdit_,
        recordButton_,
        pageTabs_,
        okButton_,
        cancelButton_,
        hourEdit_,
        minuteEdit_,
        amPmBox_,
        scheduleTabs_,
        weeklyDay_,
        monthlyDay_,
        yearlyDay_,
        yearlyMonth_,
        everyWeekOption_,
        everyWeekDays_[0],
        everyWeekDays_[1],
        everyWeekDays_[2],
        everyWeekDays_[3],
        everyWeekDays_[4],
        everyWeekDays_[5],
        everyWeekDays_[6],
        everyMonthOption_,
        everyMonthFirst_,
        everyMonthFifteenth_,
        everyMonthLast_,
        every15MinutesOption_,
        hourlyOption_,
        dailyOption_,
        weeklyOption_,
        monthlyOption_,
        yearlyOption_,
    };
    // Each call puts the second widget right behind the first, so the pairs must run from front to
    // back to form one chain. A place in the chain is not yet a Tab stop; the focus policy, which
    // changes with the selected option, decides that.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// StrongFocus accepts Tab and click, ClickFocus only the click. With Message selected, Tab stops
// at messageEdit_ and skips the fields and buttons of the other two types, yet a click into one of
// those fields still works and lets eventFilter switch the type.
void TaskEditorDialog::KeepOtherTypesOutOfTabChain() {
    const auto type = static_cast<core::TaskType>(typeGroup_->checkedId());
    const auto stop = [type](core::TaskType own) {
        return own == type ? Qt::StrongFocus : Qt::ClickFocus;
    };
    for (QWidget* control :
         {static_cast<QWidget*>(commandLineEdit_), static_cast<QWidget*>(browseButton_)})
        control->setFocusPolicy(stop(core::TaskType::Program));
    messageEdit_->setFocusPolicy(stop(core::TaskType::Message));
    for (QWidget* control :
         {static_cast<QWidget*>(windowTitleEdit_), static_cast<QWidget*>(recordButton_)})
        control->setFocusPolicy(stop(core::TaskType::Keyboard));
}

// Editing a detail selects the schedule it belongs to. The signals used, clicked and activated,
// come only from the user, whereas toggled or currentIndexChanged would also fire while setValues
// fills the widgets and could replace the schedule just loaded.
void TaskEditorDialog::ConnectCouplings() {
    for (QCheckBox* box : everyWeekDays_)
        connect(box, &QCheckBox::clicked, everyWeekOption_,
                [this] { everyWeekOption_->setChecked(true); });
    for (QCheckBox* box : {everyMonthFirst_, everyMonthFifteenth_, everyMonthLast_})
        connect(box, &QCheckBox::clicked, everyMonthOption_,
                [this] { everyMonthOption_->setChecked(true); });
    // activated is sent even when the user picks the row that is already current, so choosing the
    // day shown is enough to select the option.
    connect(weeklyDay_, &QComboBox::activated, weeklyOption_,
            [this] { weeklyOption_->setChecked(true); });
    connect(monthlyDay_, &QComboBox::activated, monthlyOption_,
            [this] { monthlyOption_->setChecked(true); });
    for (QComboBox* combo : {yearlyDay_, yearlyMonth_})
        connect(combo, &QComboBox::activated, yearlyOption_,
                [this] { yearlyOption_->setChecked(true); });
}

bool TaskEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (auto* option = qobject_cast<QRadioButton*>(watched)) {
        // An access key selects its option only after a moment of showing it pressed; a Tab
        // typed meanwhile would still find the old type's controls.
        if (event->type() == QEvent::Shortcut &&
            !static_cast<QShortcutEvent*>(event)->isAmbiguous())
            option->setChecked(true);
        // Returning false lets the button still receive the shortcut and show its press. When
        // several controls share the key, Qt reports it as ambiguous and only moves the focus, so
        // no option is chosen above.
        return false;
    }
    if (event->type() != QEvent::FocusIn)
        return QDialog::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus coming back to the window or from a popup is no new visit of the box.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // The cast relies on what is watched: option buttons have returned above, and the other
    // objects given this filter are line edits. A watched control of another class needs its own
    // branch before this point.
    auto* edit = static_cast<QLineEdit*>(watched);
    const bool firstTwo = edit == hourEdit_ || edit == minuteEdit_;
    const auto select = [edit, firstTwo] {
        if (firstTwo)
            edit->setSelection(0, kTimeLength);
        else
            edit->selectAll();
    };
    if (reason == Qt::MouseFocusReason) {
        // After the event: the press that brought the focus places the cursor afterwards.
        QTimer::singleShot(0, edit, [edit, select] {
            // The focus may have moved on before the timer fires, and a box the user has left must
            // not be selected. The lambdas hold copies because they run after this function has
            // returned; the timer is dropped if the edit is destroyed first.
            if (edit->window()->focusWidget() == edit)
                select();
        });
    } else {
        // At once: keys typed right behind a Tab must not be selected later and typed over.
        select();
    }
    // Only a click into a box chooses its type; Tab and access keys pass through.
    if (reason != Qt::MouseFocusReason)
        return false;
    // The name, hour and minute boxes match none of these, so a click into them leaves the type as
    // it is.
    if (edit == commandLineEdit_)
        programOption_->setChecked(true);
    else if (edit == messageEdit_)
        messageOption_->setChecked(true);
    else if (edit == windowTitleEdit_)
        keyboardOption_->setChecked(true);
    return false;
}

void TaskEditorDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is bound to no button.
    if (event->matches(QKeySequence::Cancel)) {
        // QDialog's handler would reject the dialog on Escape, so this goes to QWidget's, which
        // does not close it. Other keys keep the usual dialog handling.
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

core::EditorValues TaskEditorDialog::values() const {
    core::EditorValues v;
    v.name = nameEdit_->text().toStdString();
    const int type = typeGroup_->checkedId();
    // checkedId() is -1 when no button is checked, which is no valid TaskType, so that case falls
    // back to Keyboard. The schedule below does the same with EveryMonth.
    v.type = type < 0 ? core::TaskType::Keyboard : static_cast<core::TaskType>(type);
    v.commandLine = commandLineEdit_->text().toStdString();
    v.message = messageEdit_->text().toStdString();
    v.windowTitle = windowTitleEdit_->text().toStdString();
    // Taken from keys_ and not from the box, since a text edit normalizes line breaks: keys stored
    // with CR LF would come back with LF alone.
    v.keys = keys_.toStdString();
    v.hour = hourEdit_->text().toStdString();
    v.minute = minuteEdit_->text().toStdString();
    v.amPm = amPmBox_->currentIndex();
    const int schedule = scheduleGroup_->checkedId();
    v.schedule =
        schedule < 0 ? core::ScheduleKind::EveryMonth : static_cast<core::ScheduleKind>(schedule);
    v.weeklyDay = weeklyDay_->currentIndex();
    v.monthlyDay = monthlyDay_->currentIndex();
    v.yearlyDay = yearlyDay_->currentIndex();
    v.yearlyMonth = yearlyMonth_->currentIndex();
    for (std::size_t i = 0; i < everyWeekDays_.size(); ++i)
        v.everyWeekDays[i] = everyWeekDays_[i]->isChecked();
    v.everyMonthFirst = everyMonthFirst_->isChecked();
    v.everyMonthFifteenth = everyMonthFifteenth_->isChecked();
    v.everyMonthLast = everyMonthLast_->isChecked();
    return v;
}

// The type and schedule must be values that have a button, because the group returns null for an
// unknown id. Checking a type button also updates the Tab stops through the toggle handler, while
// the signals behind ConnectCouplings stay silent.
void TaskEditorDialog::setValues(const core::EditorValues& v) {
    SetTextIfChanged(nameEdit_, v.name);
    typeGroup_->button(static_cast<int>(v.type))->setChecked(true);
    SetTextIfChanged(commandLineEdit_, v.commandLine);
    SetTextIfChanged(messageEdit_, v.message);
    SetTextIfChanged(windowTitleEdit_, v.windowTitle);
    SetKeysText(ToQString(v.keys));
    SetTimeText(hourEdit_, v.hour);
    SetTimeText(minuteEdit_, v.minute);
    amPmBox_->setCurrentIndex(v.amPm);
    scheduleGroup_->button(static_cast<int>(v.schedule))->setChecked(true);
    weeklyDay_->setCurrentIndex(v.weeklyDay);
    monthlyDay_->setCurrentIndex(v.monthlyDay);
    yearlyDay_->setCurrentIndex(v.yearlyDay);
    yearlyMonth_->setCurrentIndex(v.yearlyMonth);
    for (std::size_t i = 0; i < everyWeekDays_.size(); ++i)
        everyWeekDays_[i]->setChecked(v.everyWeekDays[i]);
    everyMonthFirst_->setChecked(v.everyMonthFirst);
    everyMonthFifteenth_->setChecked(v.everyMonthFifteenth);
    everyMonthLast_->setChecked(v.everyMonthLast);
}

void TaskEditorDialog::SetKeysText(const QString& keys) {
    keys_ = keys;
    if (keysEdit_->toPlainText() != keys)
        keysEdit_->setPlainText(keys);
}

// Reads the current widgets, lets core clear the record and writes it back, so whatever
// ClearForNewTask leaves untouched carries over from the dialog's last use.
void TaskEditorDialog::NewTask() {
    core::EditorValues v = values();
    core::ClearForNewTask(v);
    setValues(v);
    newTask_ = true;
    pageTabs_->setCurrentIndex(kTaskDetailsPage);
    // Shown with the focus in the name, its text selected.
    nameEdit_->setFocus(Qt::OtherFocusReason);
}

void TaskEditorDialog::ChangeTask(const core::TaskTexts& texts) {
    // The entry is decoded on top of a cleared form, so that the previous task's text does not
    // linger in fields the entry leaves unset. NewTask also sets newTask_, which is why the flag
    // is turned off only at the end.
    NewTask();
    core::EditorValues v = values();
    core::DecodeEntry(texts, v);
    setValues(v);
    newTask_ = false;
}

QWidget* TaskEditorDialog::Control(core::EditorControl control) const {
    switch (control) {
    case core::EditorControl::Hour:
        return hourEdit_;
    case core::EditorControl::Minute:
        return minuteEdit_;
    case core::EditorControl::MonthlyDay:
        return monthlyDay_;
    case core::EditorControl::YearlyDay:
        return yearlyDay_;
    case core::EditorControl::EveryWeek:
        return everyWeekOption_;
    case core::EditorControl::EveryMonth:
        return everyMonthOption_;
    case core::EditorControl::Name:
        return nameEdit_;
    case core::EditorControl::CommandLine:
        return commandLineEdit_;
    case core::EditorControl::Message:
        return messageEdit_;
    case core::EditorControl::Record:
        return recordButton_;
    case core::EditorControl::WindowTitle:
        return windowTitleEdit_;
    }
    // Reached only for a value outside the enum. OnOK uses the result without a null check, so a
    // real widget is returned.
    return nameEdit_;
}

void TaskEditorDialog::OnOK() {
    pageTabs_->setCurrentIndex(kTaskSchedulePage);
    const auto outcome = core::CheckAndEncode(values(), clock_);
    if (const auto* failure = std::get_if<core::EditorFailure>(&outcome)) {
        pageTabs_->setCurrentIndex(static_cast<int>(failure->page));
        Control(failure->focus)->setFocus(Qt::OtherFocusReason);
        notifier_.ShowWarning(failure->message);
        return;
    }
    const core::TaskTexts& texts = std::get<core::TaskTexts>(outcome);
    if (const auto& hand = newTask_ ? addTask : rewriteTask)
        core::RunReportingErrors(notifier_, [&] { hand(texts); });
    accept();
}

void TaskEditorDialog::OnBrowse() {
    if (!browseForFile)
        return;
    const std::optional<QString> chosen =
        browseForFile(this, ProgramStartFolder(commandLineEdit_->text()));
    // A cancel keeps what was typed, and the type.
    if (!chosen || chosen->isEmpty())
        return;
    // A path with a blank would otherwise split into words and never start.
    commandLineEdit_->setText(
        QString::fromStdString(core::QuoteCommandWord(chosen->toStdString())));
    programOption_->setChecked(true);
}

void TaskEditorDialog::OnRecord() {
    if (recordKeys)
        if (const auto keys = recordKeys(this))
            SetKeysText(*keys);
    keyboardOption_->setChecked(true);
}

} // namespace ui
