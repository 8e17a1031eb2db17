/*
 * Drives the task editor through its named controls, mostly with simulated keys and clicks, and
 * checks the dialog, the task list, the scheduler and the warnings afterwards. Each test function,
 * and each row of a data table, gets a newly built editor from init() and drops it in cleanup(),
 * so nothing carries over between them. A function ending in _data fills the table that the test
 * of the same name fetches by column name. Pressing OK runs the dialog's checks, then the
 * harness's callback, which changes the real list and lets the real scheduler compare. File
 * choosing, key recording and help are callbacks that tests replace.
 */
#include "TaskEditorDialog.h"

#include "support/TaskEditorHarness.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace {

using testing_support::FakeClock;
using testing_support::FakeNotifier;
using testing_support::FakeTimer;
using Box = FakeNotifier::Box;

// A string rather than a char, so that it can be joined with a literal: "Notepad" + kSep + "abc"
// is the detail of a keyboard task, the window first and the keys behind it.
const std::string kSep(1, core::kKeyboardSeparator);

// The harness's editor, its controls found by their names.
struct Editor : testing_support::TaskEditorHarness {
    // Matches both the object name and the type T, so a control that exists under another type is
    // not found either. A miss ends the whole run through qFatal, which is why callers use the
    // result without a null check.
    template <typename T> T* get(const char* name) const {
        auto* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QLineEdit* edit(const char* name) const { return get<QLineEdit>(name); }
    QRadioButton* option(const char* name) const { return get<QRadioButton>(name); }
    QComboBox* combo(const char* name) const { return get<QComboBox>(name); }
    QCheckBox* check(const char* name) const { return get<QCheckBox>(name); }
    QTabWidget* tabTask() const { return get<QTabWidget>("tabTask"); }
    QTabWidget* sstab2() const { return get<QTabWidget>("SSTab2"); }
    QString keys() const { return get<QPlainTextEdit>("txtKeys")->toPlainText(); }

    // Keyboard focus needs an active window, so tests that type, tab or check the focus call this
    // first. It gives false when the window does not become active in time; callers wrap it in
    // QVERIFY.
    bool showActive() {
        dialog.show();
        return QTest::qWaitForWindowActive(&dialog);
    }
    void clickOK() { QTest::mouseClick(get<QPushButton>("cmdOK"), Qt::LeftButton); }
    // Joins the names of all checked radio buttons outside the task type frame. Comparing the
    // result with one name therefore also proves that no second option is checked: two would give
    // "optDailyoptWeekly", none an empty string.
    QString checkedSchedule() const {
        QString checked;
        for (auto* button : dialog.findChildren<QRadioButton*>())
            if (button->isChecked() && button->parentWidget()->objectName() != "frmTaskType")
                checked += button->objectName();
        return checked;
    }
};

// Lets queued focus handlers run.
void Settle() {
    // A handler may select text only after the focus event has returned, by way of the event
    // queue; checks on the selection must come after this.
    QCoreApplication::processEvents();
}

// The dialog's own record of its focus control, which also names one on a tab page that is not
// showing. The application's focus widget would not do for that.
QWidget* Focused(const Editor& e) {
    return e.dialog.focusWidget();
}

using Setup = std::function<void(Editor&)>;

// The names a file dialog lists in the folder, sorted, once the entry `loaded` shows.
QStringList Listed(QFileDialog& dialog, const QString& folder, const char* loaded) {
    // Problems come back as a one-entry list such as "not loaded", so that the caller's comparison
    // fails with the reason in its output. The entry `loaded` must pass the current filter, or the
    // wait below runs its full 10 seconds.
    QAbstractProxyModel* proxy = dialog.proxyModel();
    auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
    if (!files)
        return {"no file model"};
    const auto names = [&] {
        QStringList listed;
        // The folder's index belongs to the source model and has to be mapped, since the proxy
        // holds the rows the dialog really shows.
        const QModelIndex root = proxy->mapFromSource(files->index(folder));
        for (int row = 0; row < proxy->rowCount(root); ++row) {
            const QModelIndex index = proxy->index(row, 0, root);
            // A file model may show files that fail the name filter as disabled instead of hiding
            // them; only those a user could pick are counted.
            if (proxy->flags(index) & Qt::ItemIsEnabled)
                listed << index.data().toString();
        }
        // Sorting makes the result independent of the order in which the model holds its rows.
        listed.sort();
        return listed;
    };
    // QFileSystemModel reads folders in a background thread, so the rows appear some time after
    // the dialog does.
    if (!QTest::qWaitFor([&] { return names().contains(QString::fromLatin1(loaded)); }, 10000))
        return {"not loaded"};
    return names();
}

} // namespace

// Lets a Setup travel through a test table column, which stores its values as QVariant. The macro
// specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TaskEditorDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Editor> e;

private slots:
    // Qt Test calls this before each test function and again before each data row, so a row never
    // sees values left by the one before it.
    void init() { e = std::make_unique<Editor>(); }
    void cleanup() { e.reset(); }

    void windowIsTheFixedDialogOfTheDesign() {
        QCOMPARE(e->dialog.windowTitle(), QStringLiteral("Task Schedule"));
        // The design is in twips at 15 to a pixel: 5175 / 15 = 345 wide and 5385 / 15 = 359 high,
        // with the place below at 1950 / 15 = 130 and 1770 / 15 = 118.
        QCOMPARE(e->dialog.size(), QSize(345, 359));
        // Equal limits are what keep the user from resizing the window.
        QCOMPARE(e->dialog.minimumSize(), e->dialog.maximumSize());
        QCOMPARE(e->dialog.pos(), QPoint(130, 118));
        const Qt::WindowFlags flags = e->dialog.windowFlags();
        // With CustomizeWindowHint Qt adds no title bar parts by itself, so the window has just
        // what the other flags ask for: a title without buttons or system menu.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // A push button in a QDialog is autoDefault unless told otherwise, and Enter in a text box
        // would then press it.
        for (auto* button : e->dialog.findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(),
                     qPrintable(button->objectName()));
        }
        QCOMPARE(e->tabTask()->tabText(0), QStringLiteral("Task Details"));
        QCOMPARE(e->tabTask()->tabText(1), QStringLiteral("Task Schedule"));
        QCOMPARE(e->sstab2()->tabText(0), QStringLiteral("General"));
        QCOMPARE(e->sstab2()->tabText(1), QStringLiteral("Custom"));
        auto* keys = e->get<QPlainTextEdit>("txtKeys");
        // Being disabled also keeps the box out of the Tab chain; its text comes from a loaded
        // entry or from recording, not from typing.
        QVERIFY(!keys->isEnabled());
        QVERIFY(keys->isReadOnly());
        QCOMPARE(e->edit("txtHH")->maxLength(), 2);
        QCOMPARE(e->edit("txtMM")->maxLength(), 2);
        QCOMPARE(e->option("opt15Min")->text(), QStringLiteral("&Every 15 mintues"));
    }

    // The place is relative to the named container, in pixels; page is the page of tabTask that
    // has to show. "frmSchedule" stands for the dialog itself.
    void controlsSitAtTheirDesignPlaces_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("container");
        QTest::addColumn<int>("page");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("cmdOK") << "cmdOK"
                               << "frmSchedule" << 0 << QRect(88, 320, 57, 25);
        QTest::newRow("tabTask") << "tabTask"
                                 << "frmSchedule" << 0 << QRect(8, 8, 329, 297);
        QTest::newRow("txtTask") << "txtTask"
                                 << "tabTask" << 0 << QRect(88, 32, 233, 19);
        QTest::newRow("frmTaskType") << "frmTaskType"
                                     << "tabTask" << 0 << QRect(8, 56, 313, 233);
        QTest::newRow("txtKeys") << "txtKeys"
                                 << "frmTaskType" << 0 << QRect(24, 152, 281, 41);
        QTest::newRow("txtHH") << "txtHH"
                               << "tabTask" << 1 << QRect(64, 32, 25, 19);
        QTest::newRow("SSTab2") << "SSTab2"
                                << "tabTask" << 1 << QRect(16, 64, 297, 201);
        QTest::newRow("cboMonth") << "cboMonth"
                                  << "SSTab2" << 1 << QRect(192, 152, 81, 21);
        QTest::newRow("chkLastDay") << "chkLastDay"
                                    << "SSTab2" << 1 << QRect(200, 136, 81, 17);
    }

    void controlsSitAtTheirDesignPlaces() {
        QFETCH(QString, control);
        QFETCH(QString, container);
        QFETCH(int, page);
        QFETCH(QRect, rect);
        e->tabTask()->setCurrentIndex(page);
        // chkLastDay is the one row whose control sits on the inner page Custom; for the others
        // the inner page is General or does not matter.
        e->sstab2()->setCurrentIndex(control == "chkLastDay" ? 1 : 0);
        QVERIFY(e->showActive());
        auto* widget = e->dialog.findChild<QWidget*>(control);
        QWidget* parent =
            container == "frmSchedule" ? &e->dialog : e->dialog.findChild<QWidget*>(container);
        QVERIFY(widget && parent);
        // mapTo adds up the offsets of every widget in between, such as the tab page, so the
        // result is relative to the container even when the control is not its direct child.
        QCOMPARE(QRect(widget->mapTo(parent, QPoint(0, 0)), widget->size()), rect);
    }

    // A new dialog followed by NewTask is the only state in which all defaults can be seen; after
    // a change, NewTask keeps several earlier values.
    void firstAddShowsTheDefaults() {
        e->dialog.NewTask();
        QVERIFY(e->dialog.isNewTask());
        QCOMPARE(e->tabTask()->currentIndex(), 0);
        for (const char* name : {"txtTask", "txtCmdLine", "txtMsg"})
            QVERIFY2(e->edit(name)->text().isEmpty(), name);
        QCOMPARE(e->keys(), QString());
        QVERIFY(e->option("optProgram")->isChecked());
        QCOMPARE(e->edit("txtWindow")->text(), QStringLiteral("Active Window"));
        QCOMPARE(e->edit("txtHH")->text(), QStringLiteral("12"));
        QCOMPARE(e->edit("txtMM")->text(), QStringLiteral("00"));
        QCOMPARE(e->combo("cboAmPm")->currentText(), QStringLiteral("PM"));
        QCOMPARE(e->sstab2()->currentIndex(), 0);
        // This compares the joined names, so it also proves that exactly one schedule option is
        // checked.
        QCOMPARE(e->checkedSchedule(), QStringLiteral("optYearly"));
        QCOMPARE(e->combo("cboWeekday")->currentText(), QStringLiteral("Monday"));
        QCOMPARE(e->combo("cboDayInMonth")->currentText(), QStringLiteral("1st"));
        QCOMPARE(e->combo("cboDayInMonth2")->currentText(), QStringLiteral("1st"));
        QCOMPARE(e->combo("cboMonth")->currentText(), QStringLiteral("January"));
        // Covers the weekday boxes as well as the day-of-month boxes.
        for (auto* box : e->dialog.findChildren<QCheckBox*>())
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    }

    // Other tests choose entries by index and rely on this order: in cboAmPm 0 is AM, in cboMonth
    // 3 is April, and in the day lists 30 is the 31st.
    void valueListsHoldTheirEntries() {
        const auto texts = [](QComboBox* combo) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            return items;
        };
        QCOMPARE(texts(e->combo("cboAmPm")), QStringList({"AM", "PM"}));
        QCOMPARE(texts(e->combo("cboWeekday")),
                 QStringList({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                              "Sunday"}));
        QCOMPARE(texts(e->combo("cboMonth")).size(), 12);
        QCOMPARE(texts(e->combo("cboMonth")).last(), QStringLiteral("December"));
        for (const char* name : {"cboDayInMonth", "cboDayInMonth2"}) {
            const QStringList days = texts(e->combo(name));
            QCOMPARE(days.size(), 31);
            // These days are where an ending is easily got wrong: 11 takes "th" although it ends
            // in 1, while 22 and 31 take "nd" and "st".
            QCOMPARE(days.at(1), QStringLiteral("2nd"));
            QCOMPARE(days.at(10), QStringLiteral("11th"));
            QCOMPARE(days.at(21), QStringLiteral("22nd"));
            QCOMPARE(days.at(30), QStringLiteral("31st"));
        }
    }

    // NewTask clears the name and message and returns to the first outer page. The task type, the
    // schedule kind with its day, the time, the inner page and the day boxes stay as the changed
    // entry or the user left them.
    void addAfterChangeKeepsWhatNewTaskDoesNotReset() {
        e->list.InsertTask(
            {"Tea", "Weekly", "Thursday", "9:30AM", "Message", "Time for tea", "", "New"});
        // Set before the weekly entry is loaded, to show that neither ChangeTask for such an entry
        // nor NewTask touches the inner page or the custom days.
        e->sstab2()->setCurrentIndex(1);
        e->check("chkFriday")->setChecked(true);
        e->dialog.ChangeTask({"Tea", "Weekly", "Thursday", "9:30AM", "Message", "Time for tea"});
        QVERIFY(!e->dialog.isNewTask());
        QCOMPARE(e->edit("txtMsg")->text(), QStringLiteral("Time for tea"));
        QTest::mouseClick(e->get<QPushButton>("cmdCancel"), Qt::LeftButton);
        QVERIFY(!e->dialog.isVisible());
        // Cancelling a change must leave the stored entry as it was.
        QCOMPARE(e->list.at(0).status, "New");

        // Moves away from page 0, so that finding page 0 afterwards proves that NewTask switched
        // back.
        e->tabTask()->setCurrentIndex(1);
        e->dialog.NewTask();
        QVERIFY(e->dialog.isNewTask());
        QCOMPARE(e->tabTask()->currentIndex(), 0);
        QCOMPARE(e->edit("txtTask")->text(), QString());
        QCOMPARE(e->edit("txtMsg")->text(), QString());
        QCOMPARE(e->edit("txtWindow")->text(), QStringLiteral("Active Window"));
        QVERIFY(e->option("optMessage")->isChecked());
        QCOMPARE(e->checkedSchedule(), QStringLiteral("optWeekly"));
        QCOMPARE(e->combo("cboWeekday")->currentText(), QStringLiteral("Thursday"));
        QCOMPARE(e->edit("txtHH")->text(), QStringLiteral("9"));
        QCOMPARE(e->edit("txtMM")->text(), QStringLiteral("30"));
        QCOMPARE(e->combo("cboAmPm")->currentText(), QStringLiteral("AM"));
        QCOMPARE(e->sstab2()->currentIndex(), 1);
        QVERIFY(e->check("chkFriday")->isChecked());
    }

    // The entry's option sits on the inner page Custom, yet General stays in front: loading an
    // entry sets the controls without turning to them.
    void changeTaskNeverSwitchesTheInnerPage() {
        e->sstab2()->setCurrentIndex(0);
        // Sunday is not among the entry's days, so it must end up unchecked: loading an "Every
        // week" entry replaces the whole set of weekdays instead of adding to it.
        e->check("chkSunday")->setChecked(true);
        // The minute is a single digit on purpose: "7:5AM" must show as 7 and 5, without a zero
        // put in front.
        e->dialog.ChangeTask({"Gym", "Every week", "Monday,Friday", "7:5AM", "Keyboard",
                             "Notepad" + kSep + "abc"});
        QCOMPARE(e->sstab2()->currentIndex(), 0);
        QCOMPARE(e->checkedSchedule(), QStringLiteral("optEveryWeek"));
        QVERIFY(e->check("chkMonday")->isChecked());
        QVERIFY(e->check("chkFriday")->isChecked());
        QVERIFY(!e->check("chkSunday")->isChecked());
        QVERIFY(e->option("optKey")->isChecked());
        QCOMPARE(e->edit("txtWindow")->text(), QStringLiteral("Notepad"));
        QCOMPARE(e->keys(), QStringLiteral("abc"));
        QCOMPARE(e->edit("txtHH")->text(), QStringLiteral("7"));
        QCOMPARE(e->edit("txtMM")->text(), QStringLiteral("5"));
        QCOMPARE(e->combo("cboAmPm")->currentText(), QStringLiteral("AM"));
    }

    // Each row is one entry in the order name, schedule, days, time, type, detail, with every
    // schedule kind covered. The texts must come back unchanged, so odd forms such as "0:5AM" and
    // "07:30PM" prove that nothing is tidied on the way through the controls.
    void okAfterChangeTaskRewritesTheEntry_data() {
        QTest::addColumn<QStringList>("entry");
        const QString sep = QString::fromStdString(kSep);
        QTest::newRow("Every15Minutes")
            << QStringList{"A", "Every 15 Minutes", "", "12:00PM", "Program", "/bin/true"};
        QTest::newRow("Hourly") << QStringList{"B", "Hourly", "", "0:5AM", "Message", "hi"};
        QTest::newRow("Daily") << QStringList{"C", "Daily", "", "07:30PM", "Program", "ls -l"};
        QTest::newRow("Weekly") << QStringList{"D", "Weekly", "Sunday", "9:30AM", "Message", "x"};
        QTest::newRow("Monthly") << QStringList{"E", "Monthly", "21st", "1:00PM", "Program", "a"};
        // February 29 passes because the harness's clock stands in 2028, a leap year; under a 2027
        // clock the same date is refused.
        QTest::newRow("Yearly") << QStringList{"F",       "Yearly",  "February 29",
                                               "11:59PM", "Program", "b"};
        QTest::newRow("EveryWeek")
            << QStringList{"G",       "Every week", "Tuesday,Sunday",
                           "12:00AM", "Keyboard",   "Active Window" + sep + "^s"};
        // Only the first separator splits window from keys: "Editor" is the window, and the rest,
        // with its own separator, is the key text.
        QTest::newRow("EveryMonth")
            << QStringList{"H",      "Every month", "1st,Last day",
                           "3:15PM", "Keyboard",    "Editor" + sep + "%fs" + sep + "x"};
        // A name of three blanks is not empty and is accepted, and the blanks around the command
        // line are kept.
        QTest::newRow("NameOfBlanks")
            << QStringList{"   ", "Daily", "", "12:00PM", "Program", " spaced "};
    }

    void okAfterChangeTaskRewritesTheEntry() {
        QFETCH(QStringList, entry);
        // A second entry in front of the changed one shows up a rewrite that lands at the wrong
        // index.
        e->list.InsertTask({"other", "Daily", "", "1:00AM", "Program", "x", "", "New"});
        // This entry has already run. Rewriting it has to clear the time of its last run and set
        // its status from "Successful" back to "New".
        e->list.InsertTask(
            {"old", "Hourly", "", "2:00AM", "Message", "m", "01/09/2028 2:00:00 AM", "Successful"});
        // The rewrite callback passes only texts, so the list's current entry decides which one is
        // replaced.
        e->list.SetCurrent(1);
        e->dialog.ChangeTask({entry[0].toStdString(), entry[1].toStdString(), entry[2].toStdString(),
                             entry[3].toStdString(), entry[4].toStdString(),
                             entry[5].toStdString()});
        QVERIFY(e->showActive());
        e->clickOK();
        // The second argument may be evaluated even when the check holds, so front() has to be
        // guarded against an empty list of boxes.
        QVERIFY2(e->notifier.boxes.empty(),
                 e->notifier.boxes.empty() ? "" : e->notifier.boxes.front().text.c_str());
        QVERIFY(!e->dialog.isVisible());
        QCOMPARE(e->list.size(), std::size_t{2});
        const core::TaskEntry expected{entry[0].toStdString(),
                                       entry[1].toStdString(),
                                       entry[2].toStdString(),
                                       entry[3].toStdString(),
                                       entry[4].toStdString(),
                                       entry[5].toStdString(),
                                       "",
                                       "New"};
        QVERIFY(e->list.at(1) == expected);
        QCOMPARE(e->list.at(0).name, "other");
        // The rewritten entry is still the current one, at the same index.
        QCOMPARE(e->list.currentIndex(), std::optional<std::size_t>(1));
        // A successful OK leaves the outer tabs on the schedule page; NewTask turns them back to
        // page 0.
        QCOMPARE(e->tabTask()->currentIndex(), 1);
    }

    // Follows a new task all the way: the controls make the texts, the addTask callback puts them
    // into the list, and the scheduler then compares the new current entry with its next task.
    void okAfterNewTaskAddsAndLetsTheSchedulerWeighIt() {
        // Merely inserting this entry gives the scheduler no next task, so the one found below
        // comes from the comparison after OK.
        e->list.InsertTask({"other", "Daily", "", "11:00PM", "Program", "x", "", "New"});
        e->dialog.NewTask();
        e->edit("txtTask")->setText("Soon");
        e->edit("txtCmdLine")->setText("/bin/true");
        e->option("optDaily")->setChecked(true);
        e->edit("txtHH")->setText("9");
        e->edit("txtMM")->setText("10");
        e->combo("cboAmPm")->setCurrentIndex(0);
        QVERIFY(e->showActive());
        e->clickOK();
        QVERIFY(e->notifier.boxes.empty());
        QVERIFY(!e->dialog.isVisible());
        QCOMPARE(e->list.size(), std::size_t{2});
        // The time is put together from three controls: "9", "10" and AM give "9:10AM".
        const core::TaskEntry expected{"Soon",    "Daily",     "", "9:10AM",
                                       "Program", "/bin/true", "", "New"};
        QVERIFY(e->list.at(1) == expected);
        QCOMPARE(e->list.currentIndex(), std::optional<std::size_t>(1));
        QCOMPARE(e->scheduler.nextTask(), std::optional<core::EntryId>(e->list.idAt(1)));
        // The harness's clock stands at 9:00 and the task is due at 9:10, so 10 minutes of 60
        // seconds remain, 600.
        QCOMPARE(e->scheduler.secondsToRun(), std::int16_t{600});
    }

    // Each setup runs on the defaults of NewTask and spoils something. The row then names the
    // warning, the outer page it must bring up, the control that gets the focus and, for a text
    // box, the selected text.
    void failedCheckShowsItsPageFocusesItsControlAndWritesNothing_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("selected");
        // Fills in name and command line, so that the fault under test is the only one. Rows that
        // use a bare Setup leave the name empty as well, and so prove that their check comes
        // before the one for the name.
        const auto named = [](Setup more) {
            return Setup([more](Editor& e) {
                e.edit("txtTask")->setText("Name");
                e.edit("txtCmdLine")->setText("/bin/true");
                more(e);
            });
        };
        // The name is empty too, but the warning is about the hour: the time is checked first. 13
        // is out of range because the hour goes with AM or PM.
        QTest::newRow("HourBeforeName") << Setup([](Editor& e) { e.edit("txtHH")->setText("13"); })
                                        << "Invalid hour setting." << 1 << "txtHH"
                                        << "13";
        // The box must hold the whole "123". Cut to "12" it would be a valid hour, and OK would
        // store a time that the entry never had. The expected selection is "12" because only the
        // first two characters get selected.
        QTest::newRow("DamagedLongHourIsNotCutShort") << named([](Editor& e) {
            e.dialog.ChangeTask({"T", "Daily", "", "123:00PM", "Program", "x"});
        }) << "Invalid hour setting." << 1 << "txtHH"
                                                      << "12";
        QTest::newRow("MinuteEmpty") << named([](Editor& e) { e.edit("txtMM")->setText(""); })
                                     << "Invalid minute setting." << 1 << "txtMM"
                                     << "";
        QTest::newRow("Minute60") << named([](Editor& e) { e.edit("txtMM")->setText("60"); })
                                  << "Invalid minute setting." << 1 << "txtMM"
                                  << "60";
        // Yearly is the default schedule, so choosing month index 3 (April) and day index 30
        // (31st) is enough to make an impossible date.
        QTest::newRow("April31") << Setup([](Editor& e) {
            e.combo("cboMonth")->setCurrentIndex(3);
            e.combo("cboDayInMonth2")->setCurrentIndex(30);
        }) << "Invalid date setting."
                                 << 1 << "cboDayInMonth2"
                                 << "";
        // The clock's own year decides: on 1 March 2027 the date is refused, although the next
        // February, in 2028, has 29 days.
        QTest::newRow("February29InACommonYear") << named([](Editor& e) {
            e.clock.SetNow(core::MakeMoment(2027, 3, 1));
            e.combo("cboMonth")->setCurrentIndex(1);
            e.combo("cboDayInMonth2")->setCurrentIndex(28);
        }) << "Invalid date setting." << 1 << "cboDayInMonth2"
                                                 << "";
        // The option that gets the focus is on the inner page Custom while General shows; the test
        // also requires that the inner page does not change.
        QTest::newRow("EveryWeekNoDayWhileGeneralShows")
            << Setup([](Editor& e) { e.option("optEveryWeek")->setChecked(true); })
            << "Please at least select one weekday for every week." << 1 << "optEveryWeek"
            << "";
        // Here the inner page Custom is already in front and must stay there, the counterpart of
        // the row above.
        QTest::newRow("EveryMonthNoDay") << Setup([](Editor& e) {
            e.sstab2()->setCurrentIndex(1);
            e.option("optEveryMonth")->setChecked(true);
        }) << "Please at least select one day for every month."
                                         << 1 << "optEveryMonth"
                                         << "";
        // The untouched defaults pass all schedule checks, so the empty name is the first thing
        // found, and the outer page goes back to 0.
        QTest::newRow("NameEmpty")
            << Setup([](Editor&) {}) << "Please enter a name for this task." << 0 << "txtTask"
            << "";
        QTest::newRow("CommandLineEmpty")
            << named([](Editor& e) { e.edit("txtCmdLine")->setText(""); })
            << "Please enter a command line for this task." << 0 << "txtCmdLine"
            << "";
        // The command line is filled in but no help: only the box that belongs to the chosen type
        // is looked at.
        QTest::newRow("MessageEmpty")
            << named([](Editor& e) { e.option("optMessage")->setChecked(true); })
            << "Please enter a message." << 0 << "txtMsg"
            << "";
        // Keys and window are both empty, and the warning names the keys: they are checked first.
        // The focus goes to the record button because the key box itself takes no input.
        QTest::newRow("KeysEmpty") << named([](Editor& e) {
            e.option("optKey")->setChecked(true);
            e.edit("txtWindow")->setText("");
        }) << "Please record a key sequence to send."
                                   << 0 << "cmdRecord"
                                   << "";
        // The key box is read-only, so keys get in through a replaced recorder and a click on
        // cmdRecord, which also selects the keyboard type. Only the window is then missing.
        QTest::newRow("WindowEmpty") << named([](Editor& e) {
            e.dialog.recordKeys = [](QWidget*) { return std::optional<QString>("^s"); };
            QTest::mouseClick(e.get<QPushButton>("cmdRecord"), Qt::LeftButton);
            e.edit("txtWindow")->setText("");
        }) << "Please specify a window to send the keys to."
                                     << 0 << "txtWindow"
                                     << "";
    }

    void failedCheckShowsItsPageFocusesItsControlAndWritesNothing() {
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        QFETCH(int, page);
        QFETCH(QString, focus);
        QFETCH(QString, selected);
        e->list.InsertTask({"kept", "Daily", "", "1:00AM", "Program", "x", "", "New"});
        // A copy taken before OK, to compare the list with afterwards.
        const core::TaskEntry before = e->list.at(0).ToEntry();
        e->dialog.NewTask();
        QVERIFY(e->showActive());
        // Runs after the window is shown and active, since one of the setups clicks a button.
        setup(*e);
        // Read after the setup, which may have turned the inner page itself.
        const int innerPage = e->sstab2()->currentIndex();
        // A refused OK must not alter anything the user has entered, whether in the faulty control
        // or elsewhere.
        const core::EditorValues entered = e->dialog.values();
        e->clickOK();
        // Needed before the selection is compared, as the focus handlers may still be queued.
        Settle();

        QCOMPARE(e->notifier.boxes.size(), std::size_t{1});
        QCOMPARE(e->notifier.boxes[0].kind, Box::Warning);
        QCOMPARE(QString::fromStdString(e->notifier.boxes[0].text), message);
        QCOMPARE(e->tabTask()->currentIndex(), page);
        QCOMPARE(e->sstab2()->currentIndex(), innerPage);
        QVERIFY(Focused(*e));
        QCOMPARE(Focused(*e)->objectName(), focus);
        // Only line edits have a selection to compare; for rows that end on an option, a list or a
        // button the empty text in the table is not looked at.
        if (auto* edit = qobject_cast<QLineEdit*>(Focused(*e)))
            QCOMPARE(edit->selectedText(), selected);
        QVERIFY(e->dialog.isVisible());
        QVERIFY(e->dialog.values() == entered);
        QCOMPARE(e->list.size(), std::size_t{1});
        QVERIFY(e->list.at(0) == before);
        // No restart and no next task mean that the scheduler was never asked to compare.
        QVERIFY(e->timer.restarts.empty());
        QVERIFY(!e->scheduler.nextTask());
    }

    // The options are spread over two tab pages. Qt makes radio buttons exclusive by themselves
    // only among children of the same parent, so the choice across pages is what needs checking,
    // in both directions.
    void scheduleOptionsAreOneGroupAcrossInnerPages() {
        QVERIFY(e->showActive());
        e->tabTask()->setCurrentIndex(1);
        e->sstab2()->setCurrentIndex(1);
        QTest::mouseClick(e->option("optEveryWeek"), Qt::LeftButton);
        QCOMPARE(e->checkedSchedule(), QStringLiteral("optEveryWeek"));
        e->sstab2()->setCurrentIndex(0);
        QTest::mouseClick(e->option("optDaily"), Qt::LeftButton);
        QCOMPARE(e->checkedSchedule(), QStringLiteral("optDaily"));
        e->sstab2()->setCurrentIndex(1);
        QTest::mouseClick(e->option("optEveryMonth"), Qt::LeftButton);
        QCOMPARE(e->checkedSchedule(), QStringLiteral("optEveryMonth"));
        // Clicking the selected option keeps it: there is never none.
        QTest::mouseClick(e->option("optEveryMonth"), Qt::LeftButton);
        QCOMPARE(e->checkedSchedule(), QStringLiteral("optEveryMonth"));
    }

    // A leading "!" marks a box that is to be unchecked; without it a check box is clicked on. The
    // inner page is the one holding the control, and the option is the schedule kind that must be
    // selected afterwards.
    void touchingADayControlSelectsItsScheduleKind_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("innerPage");
        QTest::addColumn<QString>("option");
        QTest::newRow("check Monday") << "chkMonday" << 1 << "optEveryWeek";
        QTest::newRow("check Sunday") << "chkSunday" << 1 << "optEveryWeek";
        QTest::newRow("uncheck Tuesday") << "!chkTuesday" << 1 << "optEveryWeek";
        QTest::newRow("check 1st day") << "chkDay1" << 1 << "optEveryMonth";
        QTest::newRow("uncheck Last day") << "!chkLastDay" << 1 << "optEveryMonth";
        QTest::newRow("check 15th day") << "chkDay15" << 1 << "optEveryMonth";
        QTest::newRow("weekday") << "cboWeekday" << 0 << "optWeekly";
        QTest::newRow("monthly day") << "cboDayInMonth" << 0 << "optMonthly";
        QTest::newRow("yearly day") << "cboDayInMonth2" << 0 << "optYearly";
        QTest::newRow("month") << "cboMonth" << 0 << "optYearly";
    }

    void touchingADayControlSelectsItsScheduleKind() {
        QFETCH(QString, control);
        QFETCH(int, innerPage);
        QFETCH(QString, option);
        QVERIFY(e->showActive());
        e->tabTask()->setCurrentIndex(1);
        e->sstab2()->setCurrentIndex(innerPage);
        const bool uncheck = control.startsWith('!');
        const QString name = uncheck ? control.mid(1) : control;
        auto* widget = e->dialog.findChild<QWidget*>(name);
        QVERIFY(widget);
        // The box has to be checked for the click below to uncheck it.
        if (uncheck)
            qobject_cast<QCheckBox*>(widget)->setChecked(true);
        // Starts from an option other than the expected one, or the test would pass without any
        // change; hence optHourly for the yearly rows. It comes after setChecked above, which may
        // already have chosen a schedule kind.
        e->option(option == "optYearly" ? "optHourly" : "optYearly")->setChecked(true);
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QTest::mouseClick(box, Qt::LeftButton);
            // The click must still do its ordinary work, besides choosing the option.
            QCOMPARE(box->isChecked(), !uncheck);
        } else {
            // Down moves a closed combo box to its next entry, as a user would, so the change
            // comes from input and not from code.
            QTest::keyClick(widget, Qt::Key_Down);
        }
        QCOMPARE(e->checkedSchedule(), option);
    }

    // The test starts with optMessage selected, so that value in the option column mostly means
    // "left alone". Another option means that getting the focus chose that type.
    void focusSelectsTheTextAndTheOptionOfThatBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("option");
        QTest::newRow("name by tab") << "txtTask"
                                     << "Backup" << false << "Backup"
                                     << "optMessage";
        QTest::newRow("name by mouse") << "txtTask"
                                       << "Backup" << true << "Backup"
                                       << "optMessage";
        QTest::newRow("command line by mouse") << "txtCmdLine"
                                               << "ls -l" << true << "ls -l"
                                               << "optProgram";
        QTest::newRow("message by tab") << "txtMsg"
                                        << "tea" << false << "tea"
                                        << "optMessage";
        // Tab, Shift+Tab and access keys pass through a box without choosing its type.
        QTest::newRow("command line by tab") << "txtCmdLine"
                                             << "ls -l" << false << "ls -l"
                                             << "optMessage";
        QTest::newRow("window by tab") << "txtWindow"
                                       << "Active Window" << false << "Active Window"
                                       << "optMessage";
        // The counterpart of the row above: the same box reached by a click does select the
        // keyboard type.
        QTest::newRow("window by mouse") << "txtWindow"
                                         << "Active Window" << true << "Active Window"
                                         << "optKey";
        // The time boxes belong to no task type, so even a click leaves the type alone.
        QTest::newRow("hour by mouse") << "txtHH"
                                       << "12" << true << "12"
                                       << "optMessage";
        QTest::newRow("minute by tab") << "txtMM"
                                       << "05" << false << "05"
                                       << "optMessage";
    }

    void focusSelectsTheTextAndTheOptionOfThatBox() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, byMouse);
        QFETCH(QString, selected);
        QFETCH(QString, option);
        e->option("optMessage")->setChecked(true);
        QLineEdit* edit = e->edit(qPrintable(box));
        edit->setText(text);
        // A box on a hidden page could be neither clicked nor focused, so its page is turned up
        // first.
        const bool schedulePage = box == "txtHH" || box == "txtMM";
        e->tabTask()->setCurrentIndex(schedulePage ? 1 : 0);
        QVERIFY(e->showActive());
        // Puts the focus elsewhere, so that the box really gains it; the name box might have it
        // from the start.
        e->get<QPushButton>("cmdOK")->setFocus();
        // The click lands near the right edge, behind the text. A plain click there would only
        // place the cursor, so a full selection shows that it survives the mouse event.
        if (byMouse)
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, 5));
        else
            edit->setFocus(Qt::TabFocusReason);
        Settle();
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), selected);
        QVERIFY(e->option(qPrintable(option))->isChecked());
    }

    // The focus starts on the control from which Tab leads to the box. The keys in before arrive
    // ahead of the next turn of the event loop, those in after follow it.
    void keysTypedRightBehindATabAreKept_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("message box") << "optMessage"
                                     << "txtMsg"
                                     << "Ti"
                                     << "me for tea";
        QTest::newRow("hour box") << "cmdCancel"
                                  << "txtHH"
                                  << "1"
                                  << "1";
    }

    // A fast typist (or a typing tool) has the first keys in before the event loop turns again.
    void keysTypedRightBehindATabAreKept() {
        QFETCH(QString, from);
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(QString, after);
        e->dialog.NewTask();
        e->option("optMessage")->setChecked(true);
        e->tabTask()->setCurrentIndex(box == "txtHH" ? 1 : 0);
        QVERIFY(e->showActive());
        e->get<QWidget>(qPrintable(from))->setFocus();
        // The focus moves within this call, but work that the box has queued for the event loop is
        // still waiting while the first keys are typed.
        QTest::keyClick(Focused(*e), Qt::Key_Tab);
        QCOMPARE(Focused(*e), e->edit(qPrintable(box)));
        QTest::keyClicks(Focused(*e), before);
        // If queued work selected the text only now, the next keys would replace it: "Ti" and "me
        // for tea" would end as "me for tea".
        QCoreApplication::processEvents();
        QTest::keyClicks(Focused(*e), after);
        // In the hour box this gives "11": the first 1 replaces the default "12", which must
        // therefore be selected at once, as the box is full with two characters.
        QCOMPARE(e->edit(qPrintable(box))->text(), before + after);
    }

    // A damaged time longer than two characters is loaded in full, so that the checks see it,
    // while the selection still covers two characters: "45" of "4567".
    void timeBoxesSelectOnlyTheirFirstTwoCharacters() {
        e->dialog.ChangeTask({"T", "Daily", "", "123:4567PM", "Program", "x"});
        QCOMPARE(e->edit("txtHH")->text(), QStringLiteral("123"));
        QCOMPARE(e->edit("txtMM")->text(), QStringLiteral("4567"));
        e->tabTask()->setCurrentIndex(1);
        QVERIFY(e->showActive());
        QTest::mouseClick(e->edit("txtMM"), Qt::LeftButton);
        Settle();
        QCOMPARE(e->edit("txtMM")->selectedText(), QStringLiteral("45"));
        // A loaded entry's ordinary time limits typing to two characters again.
        e->dialog.ChangeTask({"T", "Daily", "", "1:00PM", "Program", "x"});
        // Typing "123" must stop at "12", which shows that the longer limit needed for the damaged
        // entry does not outlast it.
        e->edit("txtHH")->clear();
        QTest::keyClicks(e->edit("txtHH"), "123");
        QCOMPARE(e->edit("txtHH")->text(), QStringLiteral("12"));
    }

    // Goes from the empty dialog to a stored task without the mouse: name, access key for the
    // type, Tab into its box, text, access key for OK.
    void keyboardAloneMakesAMessageTask() {
        e->dialog.NewTask();
        QVERIFY(e->showActive());
        QCOMPARE(Focused(*e), e->edit("txtTask"));
        QTest::keyClicks(Focused(*e), QStringLiteral("Tea"));
        QTest::keyClick(Focused(*e), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(Focused(*e), e->option("optMessage"));
        QTest::keyClick(Focused(*e), Qt::Key_Tab);
        QCOMPARE(Focused(*e), e->edit("txtMsg"));
        QTest::keyClicks(Focused(*e), QStringLiteral("Time for tea"));
        // The access key presses OK after showing it pressed for a moment.
        QTest::keyClick(Focused(*e), Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!e->dialog.isVisible());
        // The schedule was never touched; its defaults, yearly on January 1st at 12:00 PM, pass
        // the checks.
        QVERIFY(e->notifier.boxes.empty());
        QCOMPARE(e->list.size(), std::size_t{1});
        QCOMPARE(e->list.at(0).name, "Tea");
        QCOMPARE(e->list.at(0).type, "Message");
        QCOMPARE(e->list.at(0).detail, "Time for tea");
    }

    // A hidden dialog remembers its last focus control. Each half therefore leaves the focus
    // somewhere else before hiding, to prove that opening moves it to the name.
    void addAndChangeOpenWithTheFocusInTheName() {
        e->tabTask()->setCurrentIndex(1);
        QVERIFY(e->showActive());
        e->edit("txtHH")->setFocus();
        e->dialog.hide();
        e->dialog.NewTask();
        QVERIFY(e->showActive());
        Settle();
        QCOMPARE(e->tabTask()->currentIndex(), 0);
        QCOMPARE(Focused(*e), e->edit("txtTask"));

        e->get<QPushButton>("cmdCancel")->setFocus();
        e->dialog.hide();
        e->dialog.ChangeTask({"Backup", "Daily", "", "1:00AM", "Program", "/bin/true"});
        QVERIFY(e->showActive());
        Settle();
        QCOMPARE(e->tabTask()->currentIndex(), 0);
        QCOMPARE(Focused(*e), e->edit("txtTask"));
        // The loaded name is selected, so typing replaces it.
        QCOMPARE(e->edit("txtTask")->selectedText(), QStringLiteral("Backup"));
    }

    // The Tab chain depends on the chosen type, so a click that changes the type has to rebuild
    // the chain at once, while the focus is already in the box.
    void aClickIntoAnotherTypesBoxChoosesItAndBringsItsControlsIntoTheTabChain() {
        e->option("optMessage")->setChecked(true);
        QVERIFY(e->showActive());
        QTest::mouseClick(e->edit("txtWindow"), Qt::LeftButton);
        Settle();
        QVERIFY(e->option("optKey")->isChecked());
        QTest::keyClick(Focused(*e), Qt::Key_Tab);
        QCOMPARE(Focused(*e)->objectName(), QStringLiteral("cmdRecord"));
        // The message box has left the chain.
        QTest::keyClick(Focused(*e), Qt::Key_Tab, Qt::ShiftModifier);
        // Two steps back from cmdRecord: first to txtWindow, then to optKey.
        QTest::keyClick(Focused(*e), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(Focused(*e)->objectName(), QStringLiteral("optKey"));
        QVERIFY(e->option("optKey")->isChecked());
    }

    // The key goes to the name box, which has the focus, and has to get from there to the dialog's
    // help callback exactly once, without closing the dialog.
    void f1OpensTheHelp() {
        int shown = 0;
        e->dialog.showHelp = [&] { ++shown; };
        e->dialog.NewTask();
        QVERIFY(e->showActive());
        QTest::keyClick(Focused(*e), Qt::Key_F1);
        QCOMPARE(shown, 1);
        QVERIFY(e->dialog.isVisible());
    }

    // Each list begins and ends with the same control, so it describes a full round. The schedule
    // page rows start at cmdOK, which is outside the tab pages.
    void tabOrderFollowsTheDesign_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("innerPage");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QStringList>("order");
        // As in any option group, Tab stops only at the group's selected option; of the three
        // types' controls only the chosen type's are stops.
        QTest::newRow("Task Details, Program")
            << 0 << 0 << "optProgram"
            << QStringList{"txtTask", "optProgram", "txtCmdLine", "cmdBrowse",
                           "tabTask", "cmdOK",      "cmdCancel",  "txtTask"};
        QTest::newRow("Task Details, Message")
            << 0 << 0 << "optMessage" << QStringList{"txtTask", "optMessage", "txtMsg", "tabTask",
                                                     "cmdOK",   "cmdCancel",  "txtTask"};
        QTest::newRow("Task Details, Keyboard")
            << 0 << 0 << "optKey" << QStringList{"txtTask", "optKey", "txtWindow", "cmdRecord",
                                                 "tabTask", "cmdOK",  "cmdCancel", "txtTask"};
        // On both pages the tabs come right before OK and Cancel.
        QTest::newRow("General") << 1 << 0 << "optMonthly"
                                 << QStringList{"cmdOK",      "cmdCancel",     "txtHH",
                                                "txtMM",      "cboAmPm",       "SSTab2",
                                                "cboWeekday", "cboDayInMonth", "cboDayInMonth2",
                                                "cboMonth",   "optMonthly",    "tabTask",
                                                "cmdOK"};
        QTest::newRow("Custom") << 1 << 1 << "optEveryMonth"
                                << QStringList{
                                       "cmdOK",        "cmdCancel",     "txtHH",     "txtMM",
                                       "cboAmPm",      "SSTab2",        "chkMonday", "chkTuesday",
                                       "chkWednesday", "chkThursday",   "chkFriday", "chkSaturday",
                                       "chkSunday",    "optEveryMonth", "chkDay1",   "chkDay15",
                                       "chkLastDay",   "tabTask",       "cmdOK"};
    }

    void tabOrderFollowsTheDesign() {
        QFETCH(int, page);
        QFETCH(int, innerPage);
        QFETCH(QString, checked);
        QFETCH(QStringList, order);
        e->option(qPrintable(checked))->setChecked(true);
        e->tabTask()->setCurrentIndex(page);
        e->sstab2()->setCurrentIndex(innerPage);
        QVERIFY(e->showActive());
        e->dialog.findChild<QWidget*>(order.front())->setFocus(Qt::OtherFocusReason);
        // Notes the focus control, then presses the key, once less often than there are names: 8
        // names take 7 presses. The last control so keeps the focus, and the way back can start
        // from it.
        const auto walk = [&](Qt::KeyboardModifiers modifiers) {
            QStringList visited;
            for (int i = 0; i < order.size(); ++i) {
                // Asks for the application's real focus here, since the keys must go where a
                // user's would. Losing it ends the walk, and the shorter list fails the
                // comparison.
                QWidget* focused = QApplication::focusWidget();
                if (!focused)
                    break;
                // The tab strips take the focus on their tab bar.
                QWidget* named =
                    qobject_cast<QTabBar*>(focused) ? focused->parentWidget() : focused;
                visited << named->objectName();
                if (i + 1 < order.size())
                    QTest::keyClick(focused, Qt::Key_Tab, modifiers);
            }
            return visited;
        };
        QCOMPARE(walk(Qt::NoModifier), order);
        // Shift+Tab goes the same way back; it came round to the first again.
        QStringList back = order;
        std::reverse(back.begin(), back.end());
        QCOMPARE(walk(Qt::ShiftModifier), back);
        // Stepping through the radio buttons and boxes with Tab must not choose another option.
        QVERIFY(e->option(qPrintable(checked))->isChecked());
    }

    // The four clicks on Browse get the answers in turn: cancelled, a plain path, cancelled, a
    // path with a blank. A cancel must change neither the command line nor the task type, while a
    // chosen file replaces the one and selects the program type.
    void browseTakesTheChosenFileAndACancelKeepsWhatWasTyped() {
        std::deque<std::optional<QString>> answers = {std::nullopt, QStringLiteral("/usr/bin/env"),
                                                      std::nullopt,
                                                      QStringLiteral("/opt/My Tools/run")};
        QWidget* owner = nullptr;
        QStringList startFolders;
        // Stands in for the file dialog: it notes the owner and start folder it is given and hands
        // out the next answer, so there have to be at least as many answers as clicks.
        e->dialog.browseForFile = [&](QWidget* o, const QString& startFolder) {
            owner = o;
            startFolders << startFolder;
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        };
        auto* browse = e->get<QPushButton>("cmdBrowse");
        e->option("optMessage")->setChecked(true);
        // The folder does not exist, so the first two clicks, both made with this text, start in
        // the home folder.
        e->edit("txtCmdLine")->setText("/no/such/folder/typed --now");
        QVERIFY(e->showActive());

        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(owner, &e->dialog);
        QCOMPARE(e->edit("txtCmdLine")->text(), QStringLiteral("/no/such/folder/typed --now"));
        QVERIFY(e->option("optMessage")->isChecked());

        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(e->edit("txtCmdLine")->text(), QStringLiteral("/usr/bin/env"));
        QVERIFY(e->option("optProgram")->isChecked());

        // The start folder comes from the program and not its arguments: "/usr/bin/env -i" gives
        // /usr/bin for the last two clicks.
        e->edit("txtCmdLine")->setText("/usr/bin/env -i");
        e->option("optKey")->setChecked(true);
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(e->edit("txtCmdLine")->text(), QStringLiteral("/usr/bin/env -i"));
        QVERIFY(e->option("optKey")->isChecked());

        // A path with a blank is quoted so that it starts as one program.
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(e->edit("txtCmdLine")->text(), QStringLiteral("'/opt/My Tools/run'"));
        QVERIFY(e->option("optProgram")->isChecked());

        // A missing folder counts as none: home.
        QCOMPARE(startFolders,
                 QStringList({QDir::homePath(), QDir::homePath(), QStringLiteral("/usr/bin"),
                              QStringLiteral("/usr/bin")}));
    }

    // Leaves the browse callback as it is, so the real file dialog opens. The click on Browse does
    // not return until that dialog closes; a timer running in its event loop therefore inspects
    // it, chooses a file and closes it.
    void browseOpensQtsOwnDialogThatListsPrograms() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A failing QVERIFY inside the lambda leaves only the lambda; the failure is recorded, but
        // the test function runs on.
        const auto make = [&](const char* name, QFile::Permissions permissions) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
            file.write("#!/bin/sh\n");
            file.close();
            QVERIFY(file.setPermissions(permissions));
        };
        const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;
        // The files tell apart the two ways into the program list: "tool" has no known ending but
        // may be executed, "setup.exe" has the ending without the permission. Neither holds for
        // "notes.txt" and "run.bat".
        make("tool", plain | QFile::ExeOwner);
        make("notes.txt", plain);
        make("setup.exe", plain);
        make("run.bat", plain);
        QVERIFY(QDir(folder.path()).mkdir("sub"));

        QVERIFY(e->showActive());
        QString title;
        QStringList filters;
        QString chosenFilter;
        QString directory;
        // Starts as true, so that the check below fails if the timer never got hold of a dialog.
        bool native = true;
        QStringList programs;
        QStringList batches;
        QTimer poll;
        // Capturing the locals by reference works because they outlive the click, during which the
        // timer fires.
        connect(&poll, &QTimer::timeout, this, [&] {
            QFileDialog* dialog = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(window); d && d->isVisible())
                    dialog = d;
            if (!dialog)
                return;
            // Stopped before anything else: Listed() runs the event loop while it waits, and the
            // timer would enter this code a second time.
            poll.stop();
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            chosenFilter = dialog->selectedNameFilter();
            directory = dialog->directory().absolutePath();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            programs = Listed(*dialog, folder.path(), "setup.exe");

            // value() gives an empty string when there is no such filter, where at() would stop
            // the program; the comparison of the filters then tells what is wrong.
            dialog->selectNameFilter(filters.value(1));
            batches = Listed(*dialog, folder.path(), "run.bat");

            // Goes back to the first filter and waits until "tool" is listed again before its name
            // is typed; the result itself is not needed.
            dialog->selectNameFilter(filters.value(0));
            Listed(*dialog, folder.path(), "tool");
            // Typed as a person would, and taken with Enter.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Without the name box the dialog has to be closed all the same, or the click on
            // Browse would never return.
            if (!name) {
                dialog->reject();
                return;
            }
            name->clear();
            QTest::keyClicks(name, QStringLiteral("tool"));
            QTest::keyClick(name, Qt::Key_Return);
            // Enter should have closed the dialog. If it did not, rejecting it ends the wait, and
            // the command line check below then fails.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start(10);
        e->option("optMessage")->setChecked(true);
        // The file "old" does not exist, but its folder does, and that is enough for the dialog to
        // start there; " --flag" must not become part of the path.
        e->edit("txtCmdLine")->setText(folder.filePath("old") + " --flag");
        QTest::mouseClick(e->get<QPushButton>("cmdBrowse"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Browse for a Program"));
        QVERIFY(!native);
        QCOMPARE(filters, QStringList({"Program Files (*.com *.exe)", "Batch Files (*.bat)",
                                       "All Files (*)"}));
        QCOMPARE(chosenFilter, filters.value(0));
        QCOMPARE(directory, folder.path());
        // Executable files are listed whatever their ending, and folders stay visible under both
        // filters so that the user can move through them.
        QCOMPARE(programs, QStringList({"setup.exe", "sub", "tool"}));
        QCOMPARE(batches, QStringList({"run.bat", "sub"}));
        QCOMPARE(e->edit("txtCmdLine")->text(), folder.filePath("tool"));
        QVERIFY(e->option("optProgram")->isChecked());
    }

    // The recorder's three answers are different cases: keys, a cancel (nullopt) and an empty
    // recording. Only the cancel keeps the earlier keys.
    void recordPutsTheRecordedKeysAndSelectsSendKeys() {
        std::deque<std::optional<QString>> answers = {QStringLiteral("^s{ENTER}"), std::nullopt,
                                                      QString()};
        QWidget* owner = nullptr;
        e->dialog.recordKeys = [&](QWidget* o) {
            owner = o;
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        };
        auto* record = e->get<QPushButton>("cmdRecord");
        QVERIFY(e->showActive());

        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(owner, &e->dialog);
        QCOMPARE(e->keys(), QStringLiteral("^s{ENTER}"));
        QVERIFY(e->option("optKey")->isChecked());

        // Moves off the keyboard type, to show that even a cancelled recording selects it again,
        // unlike a cancelled Browse, which leaves the type alone.
        e->option("optProgram")->setChecked(true);
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(e->keys(), QStringLiteral("^s{ENTER}"));
        QVERIFY(e->option("optKey")->isChecked());

        // An empty string is a real answer and clears the keys.
        QTest::mouseClick(record, Qt::LeftButton);
        QCOMPARE(e->keys(), QString());
    }

    void keysAreStoredExactlyAsLoaded() {
        // A second separator and a no-break space are part of the key text.
        const std::string keys = "a" + kSep + "b\u00a0c";
        e->list.InsertTask({"K", "Daily", "", "1:00AM", "Keyboard", "W" + kSep + keys, "", "New"});
        e->list.SetCurrent(0);
        e->dialog.ChangeTask({"K", "Daily", "", "1:00AM", "Keyboard", "W" + kSep + keys});
        QVERIFY(e->showActive());
        e->clickOK();
        QVERIFY(e->notifier.boxes.empty());
        // Qt's toPlainText() turns a no-break space into an ordinary one, so the stored text would
        // differ here if the keys were read back from the box.
        QCOMPARE(e->list.at(0).detail, "W" + kSep + keys);
    }

    // QDialog itself closes on Escape, and Enter presses its default button; the editor must do
    // neither. With the name still empty, a pressed OK would have left a warning, so the empty
    // list of boxes shows that it was not pressed.
    void neitherEnterNorEscapeIsBoundToAButton() {
        e->dialog.NewTask();
        QVERIFY(e->showActive());
        e->edit("txtTask")->setFocus();
        QTest::keyClick(e->edit("txtTask"), Qt::Key_Return);
        QTest::keyClick(e->edit("txtTask"), Qt::Key_Escape);
        QVERIFY(e->dialog.isVisible());
        QVERIFY(e->notifier.boxes.empty());
    }

    void execEndsWithOKAndWithCancelAndTheDialogIsShownAgain() {
        e->dialog.NewTask();
        // exec() blocks until the dialog ends, so the input is queued beforehand and runs inside
        // its event loop.
        QTimer::singleShot(0, this, [this] {
            e->edit("txtTask")->setText("First");
            e->edit("txtCmdLine")->setText("/bin/true");
            e->clickOK();
        });
        QCOMPARE(e->dialog.exec(), int(QDialog::Accepted));
        QVERIFY(!e->dialog.isVisible());
        QCOMPARE(e->list.size(), std::size_t{1});

        e->dialog.NewTask();
        QTimer::singleShot(0, this, [this] {
            QVERIFY(e->dialog.isVisible());
            e->edit("txtTask")->setText("Second");
            QTest::mouseClick(e->get<QPushButton>("cmdCancel"), Qt::LeftButton);
        });
        // The same dialog object is run a second time after having been accepted, now ending with
        // Cancel and leaving the list at one entry.
        QCOMPARE(e->dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(e->list.size(), std::size_t{1});
        QCOMPARE(e->edit("txtTask")->text(), QStringLiteral("Second"));
        // The "/bin/true" of the first round was cleared by NewTask, whereas the name typed before
        // Cancel is still there.
        QCOMPARE(e->edit("txtCmdLine")->text(), QString());
    }

    // Cancel only hides: typed texts, the time and the new-task mode all stay until the next
    // NewTask or ChangeTask, and the unfinished input raises no warning.
    void cancelHidesAndKeepsEverything() {
        e->dialog.NewTask();
        e->edit("txtTask")->setText("half typed");
        e->edit("txtMM")->setText("45");
        QVERIFY(e->showActive());
        QTest::mouseClick(e->get<QPushButton>("cmdCancel"), Qt::LeftButton);
        QVERIFY(!e->dialog.isVisible());
        QVERIFY(e->dialog.isNewTask());
        QCOMPARE(e->edit("txtTask")->text(), QStringLiteral("half typed"));
        QCOMPARE(e->edit("txtMM")->text(), QStringLiteral("45"));
        QVERIFY(e->list.empty());
        QVERIFY(e->notifier.boxes.empty());
    }
};

// Makes the main function, with a QApplication for the widgets. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TaskEditorDialogTest)
#include "TaskEditorDialogTest.moc"
