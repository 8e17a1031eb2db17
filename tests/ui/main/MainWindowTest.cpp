#include "support/MainWindowHarness.h"
#include "Preferences.h"
#include "TaskListModel.h"
#include "TaskListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <cstdlib>
#include <ctime>

using testing_support::FakeNotifier;
using testing_support::MainWindowHarness;
using testing_support::NotDueTask;
using testing_support::StorePreference;

// Makes the optional text known to Qt's meta-type system, through which addColumn and QFETCH store
// and check the cells of preferencesAtStart_data. It stands outside the unnamed namespace because
// the macro specialises a Qt template.
Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

using Names = std::vector<std::string>;

// The count must lie between 0 and 4, as both arrays hold four texts. Position decides the type,
// and tests lean on that: Tasks(3) has a Program at row 1, so running that row is recorded as a
// start and not as a message.
std::vector<core::TaskEntry> Tasks(int count) {
    const char* const names[] = {"first", "second", "third", "fourth"};
    const char* const types[] = {"Message", "Program", "Keyboard", "Batch"};
    std::vector<core::TaskEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(NotDueTask(names[i], types[i]));
    return entries;
}

// Selects an entry as the user does: a click in the view that is shown.
void ClickEntry(ui::MainWindow& window, int row) {
    QAbstractItemView* view = window.taskView->currentView();
    // The index comes from the window's own model and goes to the view unmapped, which holds only
    // while the views show that model directly.
    const QModelIndex index = window.model().index(row, 0);
    // visualRect is in viewport coordinates, so an entry scrolled out of sight would give a point
    // outside the viewport and the click would miss it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Rows for a test that runs in each of the list's four view styles.
void EveryViewType() {
    QTest::addColumn<int>("viewType");
    QTest::newRow("View Large Icons") << int(core::ViewType::LargeIcons);
    QTest::newRow("View Small Icons") << int(core::ViewType::SmallIcons);
    QTest::newRow("View List") << int(core::ViewType::List);
    QTest::newRow("View Details") << int(core::ViewType::Details);
}

// A double-click as the window system delivers it: a click, then the second press as a
// double-click (QTest's double-click on a widget sends the second part alone).
void DoubleClickAt(QAbstractItemView& view, QPoint point) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, point);
}

// Gives Qt's idea of the current entry, or nullopt when there is none. Tests hold it against
// h.list.currentIndex(), because the selection model and the task list each keep this state and
// must agree.
std::optional<int> QtCurrentRow(ui::MainWindow& window) {
    const QModelIndex current = window.taskView->selectionModel()->currentIndex();
    return current.isValid() ? std::optional<int>(current.row()) : std::nullopt;
}

// selectedRows yields one index per fully selected row, so the eight columns of the details view
// do not count a row eight times. Current and selected are separate states in Qt, which is why
// QtCurrentRow alone is not enough.
std::vector<int> QtSelectedRows(ui::MainWindow& window) {
    std::vector<int> rows;
    for (const QModelIndex& index : window.taskView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    return rows;
}

// The controls whose whole geometry must survive a resize. The list is absent because its size
// follows the window, and the bottom buttons because they move up and down with it.
QList<QWidget*> FixedControls(ui::MainWindow& window) {
    return {window.taskLabel, window.askBeforeRunBox, window.viewTypeBox, window.helpButton};
}

// The order is left to right and callers rely on it: position i here is matched with lefts[i] in
// the layout tests.
QList<QPushButton*> BottomButtons(ui::MainWindow& window) {
    return {window.addButton,    window.changeButton, window.deleteButton,
            window.runNowButton, window.exitButton,   window.aboutButton};
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every row of a table as well as before every plain test. A window
    // writes its preferences when it closes, so without this a view type saved by one test would
    // decide how the next one opens.
    void init() { testing_support::ForgetPreferences(); }

    void controlsStandWhereTheDesignPutsThem() {
        MainWindowHarness h(Tasks(1));
        h.LoadAndShow();
        ui::MainWindow& w = *h.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Quibex Task Scheduler 1.0"));
        QCOMPARE(w.taskLabel->geometry(), QRect(8, 8, 81, 17));
        QCOMPARE(w.askBeforeRunBox->geometry(), QRect(8, 24, 193, 17));
        QCOMPARE(w.viewTypeBox->geometry(), QRect(224, 16, 145, 21));
        QCOMPARE(w.helpButton->geometry(), QRect(392, 16, 57, 25));
        QCOMPARE(w.taskView->pos(), QPoint(8, 48));
        // The first five buttons are 72 apart, a width of 57 plus a gap of 15. The last one stands
        // further off, at the same left edge as the help button, 392.
        const int lefts[] = {8, 80, 152, 224, 296, 392};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(BottomButtons(w)[i]->x(), lefts[i]);
            QCOMPARE(BottomButtons(w)[i]->size(), QSize(57, 25));
        }
        QCOMPARE(w.taskLabel->text(), QStringLiteral("Task List"));
        QVERIFY(w.taskLabel->font().bold());
        // The sizes are fractions of a point, so pointSizeF is compared; pointSize would give a
        // whole number.
        QCOMPARE(w.taskLabel->font().pointSizeF(), 9.75);
        QCOMPARE(w.askBeforeRunBox->font().pointSizeF(), 8.25);
        // The letter after the ampersand is the access key, here S. accessKeysPressTheirButtons
        // depends on these markers.
        QCOMPARE(w.askBeforeRunBox->text(), QStringLiteral("A&sk before running expired task(s)"));
        QCOMPARE(w.runNowButton->text(), QStringLiteral("&Run Now"));
        QCOMPARE(w.exitButton->text(), QStringLiteral("E&xit"));
        QCOMPARE(w.aboutButton->text(), QStringLiteral("A&bout"));
        QVERIFY(w.aboutButton->isDefault());
        // The position in this list is the view type number used by the other tests and by the
        // stored preference: 0 is large icons, 3 is details.
        const QStringList items = {"View Large Icons", "View Small Icons", "View List",
                                   "View Details"};
        QCOMPARE(w.viewTypeBox->count(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w.viewTypeBox->itemText(i), items[i]);
        // Centred on the screen with the design's outer size.
        const QRect screen = w.screen()->geometry();
        // The frame size includes the title bar and borders, and centring is done with it and not
        // with the client area. On a screen of 800 by 600 the corner would be at (171, 140).
        QCOMPARE(w.frameGeometry().size(), ui::MainWindow::kDesignFrameSize);
        QCOMPARE(w.frameGeometry().topLeft(),
                 QPoint((screen.width() - 458) / 2, (screen.height() - 320) / 2));
    }

    // The list is 16 narrower and 100 lower than the client area, and the buttons start 15 below
    // the list, whose top is 48. For 300 x 200 that gives a list of 284 x 100 and a button top of
    // 48 + 100 + 15, written here as 48 + 115.
    void resizeRule_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("listSize");
        QTest::addColumn<int>("buttonTop");
        // The layout at the design size first; sizes that leave no room keep it.
        QTest::newRow("300 x 200") << QSize(300, 200) << QSize(284, 100) << 48 + 115;
        QTest::newRow("design size") << QSize(458, 320) << QSize(442, 220) << 48 + 235;
        // The smallest client area that still counts: one pixel less in either direction would
        // leave the list without any extent.
        QTest::newRow("one pixel of list") << QSize(17, 101) << QSize(1, 1) << 48 + 16;
        QTest::newRow("large") << QSize(1000, 700) << QSize(984, 600) << 48 + 615;
        // The rule is all or nothing. A height of 300 alone would allow a list 200 high, yet with
        // no width left the height stays at 220 too.
        QTest::newRow("no width left") << QSize(16, 300) << QSize(442, 220) << 48 + 235;
        QTest::newRow("no height left") << QSize(400, 100) << QSize(442, 220) << 48 + 235;
        QTest::newRow("nothing left") << QSize(1, 1) << QSize(442, 220) << 48 + 235;
    }

    void resizeRule() {
        QFETCH(QSize, client);
        QFETCH(QSize, listSize);
        QFETCH(int, buttonTop);
        MainWindowHarness h;
        h.LoadAndShow();
        ui::MainWindow& w = *h.window;
        // The rows without room expect the layout that was there before, so the window is first
        // brought to the size whose list is 442 x 220.
        w.resize(458, 320);
        QList<QRect> fixed;
        for (QWidget* control : FixedControls(w))
            fixed << control->geometry();
        QList<int> lefts;
        for (QPushButton* button : BottomButtons(w))
            lefts << button->x();

        w.resize(client);
        // A shown window may get its new size only after the window system has answered, so this
        // waits. The comparisons below are exact and need the final size.
        QTRY_COMPARE(w.size(), client);
        QCOMPARE(w.taskView->size(), listSize);
        QCOMPARE(w.taskView->pos(), QPoint(8, 48));
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(BottomButtons(w)[i]->y(), buttonTop);
            QCOMPARE(BottomButtons(w)[i]->x(), lefts[i]);
        }
        for (int i = 0; i < FixedControls(w).size(); ++i)
            QCOMPARE(FixedControls(w)[i]->geometry(), fixed[i]);
    }

    void minimisingAndRestoringKeepsTheLayout() {
        MainWindowHarness h(Tasks(2));
        h.LoadAndShow();
        ui::MainWindow& w = *h.window;
        // A size other than the design size, so that a fall back to the design layout on restoring
        // would be noticed. The list becomes 500 - 16 by 400 - 100.
        w.resize(500, 400);
        QTRY_COMPARE(w.taskView->size(), QSize(484, 300));
        const QRect list = w.taskView->geometry();
        const QRect about = w.aboutButton->geometry();
        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        w.showNormal();
        QTRY_VERIFY(!w.isMinimized());
        QCOMPARE(w.taskView->geometry(), list);
        QCOMPARE(w.aboutButton->geometry(), about);
    }

    void viewTypeSwitchKeepsTheSelectedAndCurrentEntry_data() {
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("details");
        QTest::addColumn<int>("viewMode");
        QTest::addColumn<int>("flow");
        QTest::addColumn<QSize>("iconSize");
        QTest::newRow("View Large Icons") << 0 << false << int(QListView::IconMode)
                                          << int(QListView::LeftToRight) << QSize(32, 32);
        QTest::newRow("View Small Icons") << 1 << false << int(QListView::ListMode)
                                          << int(QListView::LeftToRight) << QSize(24, 24);
        QTest::newRow("View List") << 2 << false << int(QListView::ListMode)
                                   << int(QListView::TopToBottom) << QSize(24, 24);
        // The details view has no icon view mode or flow. The -1 cells are placeholders, which the
        // test skips when details is true.
        QTest::newRow("View Details") << 3 << true << -1 << -1 << QSize(24, 24);
    }

    void viewTypeSwitchKeepsTheSelectedAndCurrentEntry() {
        QFETCH(int, to);
        QFETCH(bool, details);
        QFETCH(int, viewMode);
        QFETCH(int, flow);
        QFETCH(QSize, iconSize);
        MainWindowHarness h(Tasks(3));
        h.LoadAndShow();
        ui::MainWindow& w = *h.window;
        for (int from = 0; from < core::kViewTypeCount; ++from) {
            // Each view type is entered from each of the others. Starting from the same type would
            // switch nothing, since a combo box does not report a change when its index stays the
            // same.
            if (from == to)
                continue;
            w.viewTypeBox->setCurrentIndex(from);
            // The middle of three entries, so that a switch which falls back to the first or the
            // last entry fails the checks below.
            ClickEntry(w, 1);
            QCOMPARE(h.list.currentIndex(), std::optional<std::size_t>(1));

            w.viewTypeBox->setCurrentIndex(to);
            QCOMPARE(int(w.taskView->viewType()), to);
            QAbstractItemView* shown = w.taskView->currentView();
            QCOMPARE(w.taskView->currentWidget(), shown);
            // The details view and the icon view are separate widgets; the three icon styles share
            // the latter and differ in mode, flow and icon size.
            QCOMPARE(shown == w.taskView->detailView(), details);
            QCOMPARE(shown->iconSize(), iconSize);
            if (!details) {
                QCOMPARE(int(w.taskView->iconView()->viewMode()), viewMode);
                QCOMPARE(int(w.taskView->iconView()->flow()), flow);
            }
            QCOMPARE(QtCurrentRow(w), std::optional<int>(1));
            QCOMPARE(QtSelectedRows(w), std::vector<int>{1});
            QCOMPARE(h.list.currentIndex(), std::optional<std::size_t>(1));
            QCOMPARE(h.list.FirstSelectedEntry(), std::optional<std::size_t>(1));
            // The kept entry must also be in sight after the switch. Partly visible is enough,
            // hence intersects and not contains.
            QVERIFY(shown->visualRect(shown->currentIndex()).intersects(shown->viewport()->rect()));
        }
    }

    void detailsShowTheEightColumns() {
        MainWindowHarness h(Tasks(1));
        h.LoadAndShow();
        QTreeView* details = h.window->taskView->detailView();
        // With nothing stored the window opens in the details view, so no switch is needed first.
        QCOMPARE(h.window->taskView->currentView(), details);
        const QStringList headers = {"Task", "Schedule",    "Run Day",  "Run Time",
                                     "Type", "Task Detail", "Last Run", "Run Status"};
        QCOMPARE(details->model()->columnCount(), headers.size());
        for (int column = 0; column < headers.size(); ++column) {
            QCOMPARE(details->model()->headerData(column, Qt::Horizontal).toString(),
                     headers[column]);
            QVERIFY(!details->isColumnHidden(column));
        }
        QCOMPARE(details->columnWidth(ui::TaskListModel::Detail), 192);
    }

    // Only the exact text N clears the check box; a lower-case n, the word No and an empty text
    // all leave it checked. A view type that is no number or lies outside 0 to 3 becomes 3.
    void preferencesAtStart_data() {
        QTest::addColumn<std::optional<std::string>>("askBeforeRun");
        QTest::addColumn<std::optional<std::string>>("viewType");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("index");
        // A missing key and a stored empty text are different cases with the same outcome, and a
        // plain string could not tell them apart in the table.
        const auto none = std::optional<std::string>();
        const auto text = [](const char* t) { return std::optional<std::string>(t); };
        QTest::newRow("nothing stored") << none << none << true << 3;
        QTest::newRow("N and 2") << text("N") << text("2") << false << 2;
        QTest::newRow("Y and 0") << text("Y") << text("0") << true << 0;
        QTest::newRow("lower-case n") << text("n") << text("1") << true << 1;
        QTest::newRow("No") << text("No") << text("3") << true << 3;
        QTest::newRow("empty texts") << text("") << text("") << true << 3;
        QTest::newRow("7") << text("Y") << text("7") << true << 3;
        QTest::newRow("-1") << text("Y") << text("-1") << true << 3;
        QTest::newRow("abc") << text("Y") << text("abc") << true << 3;
        QTest::newRow("99999") << text("Y") << text("99999") << true << 3;
        // Three rows are needed to pin the rounding. Halves rounded up would give 3, 2 and 1, and
        // cutting the fraction off would give 2, 1 and 0; only half to even gives 2, 2 and 0.
        QTest::newRow("half to even down") << text("N") << text("2.5") << false << 2;
        QTest::newRow("half to even up") << text("N") << text("1.5") << false << 2;
        QTest::newRow("a half to zero") << text("N") << text("0.5") << false << 0;
    }

    void preferencesAtStart() {
        QFETCH(std::optional<std::string>, askBeforeRun);
        QFETCH(std::optional<std::string>, viewType);
        QFETCH(bool, checked);
        QFETCH(int, index);
        // Both values have to be in place before LoadAndShow, because the window reads its
        // preferences at load and does not look again.
        StorePreference(core::kAskBeforeRunKey, askBeforeRun);
        StorePreference(core::kViewTypeKey, viewType);
        MainWindowHarness h(Tasks(2));
        h.LoadAndShow();
        QCOMPARE(h.window->askBeforeRunBox->isChecked(), checked);
        QCOMPARE(h.window->viewTypeBox->currentIndex(), index);
        QCOMPARE(int(h.window->taskView->viewType()), index);
        // Unusable stored values fall back quietly; the user is not shown a box about them.
        QVERIFY(h.notifier.boxes.empty());
    }

    // The inner block destroys the first harness before the second is built, so the second window
    // can know the choices only from what was stored.
    void closingStoresThePreferencesAndTheNextStartShowsThem() {
        {
            MainWindowHarness h(Tasks(1));
            h.LoadAndShow();
            h.window->askBeforeRunBox->setChecked(false);
            h.window->viewTypeBox->setCurrentIndex(1);
            h.window->close();
            // The file itself is read, which pins the section and key names on disk. A round trip
            // through the window alone would still pass if both sides changed their names
            // together.
            QFile ini(h.settings.fileName());
            QVERIFY2(ini.open(QIODevice::ReadOnly), qPrintable(ini.errorString()));
            const QString text = QString::fromUtf8(ini.readAll());
            QVERIFY2(text.contains(QStringLiteral("[Task]")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("AskBeforeRun=N")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("ViewType=1")), qPrintable(text));
        }
        MainWindowHarness h(Tasks(1));
        h.LoadAndShow();
        QVERIFY(!h.window->askBeforeRunBox->isChecked());
        QCOMPARE(h.window->viewTypeBox->currentIndex(), 1);
    }

    void preferencesAreReadOnlyAtLoadAndWrittenOnlyAtClose() {
        MainWindowHarness h(Tasks(1));
        h.LoadAndShow();
        h.window->askBeforeRunBox->setChecked(false);
        h.window->viewTypeBox->setCurrentIndex(0);
        // The second argument is returned when the key is missing, so getting it back shows that
        // changing the controls has written nothing yet.
        QCOMPARE(h.settings.GetSetting(core::kAskBeforeRunKey, "absent"), std::string("absent"));
        QCOMPARE(h.settings.GetSetting(core::kViewTypeKey, "absent"), std::string("absent"));
        // Changes the stored value behind the running window. The box keeps 0, which shows that
        // the window does not follow later changes of the store.
        StorePreference(core::kViewTypeKey, std::string("2"));
        QCOMPARE(h.window->viewTypeBox->currentIndex(), 0);
    }

    // Position counts from 1, as the row names do, while current is a row counted from 0. The
    // entry after the deleted one moves up and becomes current: deleting 2 of 3 leaves "third" at
    // row 1. When the last is deleted, the new last one is taken, and an emptied list has no
    // current entry.
    void deleteFollowsTheSelectionTable_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("position");
        QTest::addColumn<Names>("remaining");
        QTest::addColumn<std::optional<int>>("current");
        QTest::newRow("1 of 1") << 1 << 1 << Names{} << std::optional<int>();
        QTest::newRow("1 of 3") << 3 << 1 << Names{"second", "third"} << std::optional<int>(0);
        QTest::newRow("2 of 3") << 3 << 2 << Names{"first", "third"} << std::optional<int>(1);
        QTest::newRow("3 of 3") << 3 << 3 << Names{"first", "second"} << std::optional<int>(1);
    }

    void deleteFollowsTheSelectionTable() {
        QFETCH(int, count);
        QFETCH(int, position);
        QFETCH(Names, remaining);
        QFETCH(std::optional<int>, current);
        MainWindowHarness h(Tasks(count));
        h.LoadAndShow();
        ClickEntry(*h.window, position - 1);
        // Loading has already restarted the timer, so only the growth after this point belongs to
        // the delete.
        const std::size_t restarts = h.timer.restarts.size();

        QTest::mouseClick(h.window->deleteButton, Qt::LeftButton);

        QCOMPARE(h.Names(), remaining);
        QCOMPARE(h.window->model().rowCount(), int(remaining.size()));
        // The task list counts in std::size_t and Qt in int, so the expected row is converted once
        // and used against both sides.
        const auto expected = current ? std::optional<std::size_t>(*current) : std::nullopt;
        QCOMPARE(h.list.currentIndex(), expected);
        QCOMPARE(h.list.FirstSelectedEntry(), expected);
        QCOMPARE(QtCurrentRow(*h.window), current);
        QCOMPARE(QtSelectedRows(*h.window),
                 current ? std::vector<int>{*current} : std::vector<int>{});
        // The full pass restarts the timer at one tick a second.
        QCOMPARE(h.timer.restarts.size(), restarts + 1);
        QCOMPARE(h.timer.restarts.back(), 1000);
        QVERIFY(h.notifier.boxes.empty());
    }

    void ctrlZPutsTheDeletedEntryBackUntilARun() {
        MainWindowHarness h(Tasks(3));
        h.LoadAndShow();
        // The key presses below go to the focus widget, and there is none until the window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(h.window));
        const std::string before = h.TaskFileBytes();
        ClickEntry(*h.window, 1);
        QTest::mouseClick(h.window->deleteButton, Qt::LeftButton);
        // A change is saved after a delay run by the harness's clock, not at once. Moving that
        // clock forward lets the pending save happen, so the file can be checked without waiting
        // in real time.
        h.clock.FastForwardBy(std::chrono::seconds(1));
        QVERIFY(!h.saveTimer.running);
        QVERIFY(h.TaskFileBytes().find("second") == std::string::npos);

        const std::size_t restarts = h.timer.restarts.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Names(), (Names{"first", "second", "third"}));
        QCOMPARE(h.window->model().rowCount(), 3);
        // The entry returns to its old row and is selected again, so the next command acts on it.
        QCOMPARE(h.list.currentIndex(), std::optional<std::size_t>(1));
        QCOMPARE(QtCurrentRow(*h.window), std::optional<int>(1));
        QCOMPARE(QtSelectedRows(*h.window), std::vector<int>{1});
        QCOMPARE(h.timer.restarts.size(), restarts + 1);
        h.clock.FastForwardBy(std::chrono::seconds(1));
        QVERIFY(!h.saveTimer.running);
        // Undo restores the whole entry and its place: the file saved afterwards equals the first
        // one byte for byte.
        QCOMPARE(h.TaskFileBytes(), before);

        // Nothing left to undo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.list.size(), std::size_t{3});

        // A run after the delete ends the undo.
        QTest::mouseClick(h.window->deleteButton, Qt::LeftButton);
        // The delete has left "third" selected at row 1, so this really runs something. With no
        // selection the button would do nothing and the undo would still be open.
        QTest::mouseClick(h.window->runNowButton, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.list.size(), std::size_t{2});
        QVERIFY(h.notifier.boxes.empty());
    }

    void f1OpensTheHelp() {
        MainWindowHarness h(Tasks(1));
        int shown = 0;
        // Replaced before the window is loaded. The count shows that one key press makes exactly
        // one call.
        h.window->showHelp = [&] { ++shown; };
        h.LoadAndShow();
        QVERIFY(QTest::qWaitForWindowActive(h.window));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(shown, 1);
    }

    void commandsNeedASelectedEntry_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("empty list") << 0;
        QTest::newRow("entries, none selected") << 3;
    }

    void commandsNeedASelectedEntry() {
        QFETCH(int, count);
        MainWindowHarness h(Tasks(count));
        int editorOpened = 0;
        // Takes whatever arguments the hook is called with, as only the fact of a call matters
        // here.
        h.window->openChangeTaskEditor = [&](auto&&...) { ++editorOpened; };
        h.LoadAndShow();
        // Clears the selection but leaves Qt's current index where it is. The commands must
        // therefore go by the selected entry and not by the current one.
        h.window->taskView->selectionModel()->clearSelection();
        QCOMPARE(h.list.FirstSelectedEntry(), std::nullopt);
        const std::size_t restarts = h.timer.restarts.size();

        for (QPushButton* command :
             {h.window->changeButton, h.window->deleteButton, h.window->runNowButton})
            QTest::mouseClick(command, Qt::LeftButton);

        QCOMPARE(editorOpened, 0);
        QCOMPARE(int(h.list.size()), count);
        QVERIFY(h.actions.calls.empty());
        QVERIFY(h.messages.posted.empty());
        // An empty last run means that the entry has not been run. Together with the empty action
        // and message records this rules out a run that merely left no visible effect.
        for (std::size_t i = 0; i < h.list.size(); ++i)
            QCOMPARE(h.list.at(i).lastRun, std::string());
        QCOMPARE(h.timer.restarts.size(), restarts);
        QVERIFY(h.notifier.boxes.empty());
    }

    void changeHandsTheSelectedEntrysSixTextsToTheEditor() {
        MainWindowHarness h(Tasks(3));
        std::vector<std::string> handed;
        // The texts are copied during the call, because the reference need not stay valid after
        // the hook returns.
        h.window->openChangeTaskEditor = [&](const core::TaskTexts& t) {
            handed = {t.name, t.schedule, t.runDay, t.runTime, t.type, t.detail};
        };
        h.LoadAndShow();
        ClickEntry(*h.window, 1);
        QTest::mouseClick(h.window->changeButton, Qt::LeftButton);
        // The six texts stand in the order in which the lambda lists them. Last run and status are
        // not among them.
        QCOMPARE(handed, (Names{"second", "Weekly", "Monday", "9:05AM", "Program", "detail"}));
    }

    void doubleClickOnAnEntryOpensItAsChangeDoes_data() { EveryViewType(); }

    void doubleClickOnAnEntryOpensItAsChangeDoes() {
        QFETCH(int, viewType);
        MainWindowHarness h(Tasks(3));
        std::vector<Names> handed;
        h.window->openChangeTaskEditor = [&](const core::TaskTexts& t) {
            handed.push_back({t.name, t.schedule, t.runDay, t.runTime, t.type, t.detail});
        };
        h.LoadAndShow();
        h.window->viewTypeBox->setCurrentIndex(viewType);
        ClickEntry(*h.window, 0);
        QAbstractItemView* view = h.window->taskView->currentView();
        const QModelIndex row = h.window->model().index(2, 0);

        DoubleClickAt(*view, view->visualRect(row).center());

        const std::vector<Names> opened{
            {"third", "Weekly", "Monday", "9:05AM", "Keyboard", "detail"}};
        QCOMPARE(handed, opened);
        QCOMPARE(h.list.FirstSelectedEntry(), std::optional<std::size_t>(2));

        // Not on an empty spot.
        const QPoint empty = view->viewport()->rect().bottomRight() - QPoint(2, 2);
        QVERIFY(!view->indexAt(empty).isValid());
        ClickEntry(*h.window, 1);
        DoubleClickAt(*view, empty);
        QCOMPARE(handed.size(), std::size_t{1});
        QCOMPARE(h.list.size(), std::size_t{3});
        QVERIFY(h.notifier.boxes.empty());
    }

    void deleteKeyInTheListDeletesAsTheButtonDoes_data() { EveryViewType(); }

    void deleteKeyInTheListDeletesAsTheButtonDoes() {
        QFETCH(int, viewType);
        MainWindowHarness h(Tasks(3));
        h.LoadAndShow();
        QVERIFY(QTest::qWaitForWindowActive(h.window));
        h.window->viewTypeBox->setCurrentIndex(viewType);
        ClickEntry(*h.window, 1);
        QAbstractItemView* view = h.window->taskView->currentView();
        QTRY_VERIFY(view->hasFocus());
        const std::size_t restarts = h.timer.restarts.size();

        QTest::keyClick(view, Qt::Key_Delete);

        QCOMPARE(h.Names(), (Names{"first", "third"}));
        QCOMPARE(h.window->model().rowCount(), 2);
        QCOMPARE(h.list.FirstSelectedEntry(), std::optional<std::size_t>(1));
        QCOMPARE(QtSelectedRows(*h.window), std::vector<int>{1});
        QCOMPARE(h.timer.restarts.size(), restarts + 1);

        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.Names(), (Names{"first", "second", "third"}));
        QCOMPARE(h.list.FirstSelectedEntry(), std::optional<std::size_t>(1));

        // Only in the list.
        h.window->askBeforeRunBox->setFocus();
        QTest::keyClick(h.window->askBeforeRunBox, Qt::Key_Delete);
        QCOMPARE(h.list.size(), std::size_t{3});
        // Nothing selected: nothing goes.
        view->setFocus();
        h.window->taskView->selectionModel()->clearSelection();
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(h.list.size(), std::size_t{3});
        QVERIFY(h.notifier.boxes.empty());
    }

    void runNowRunsTheSelectedEntryAtOnceWithoutAQuestion() {
        MainWindowHarness h(Tasks(3));
        h.LoadAndShow();
        // The box that asks before running is on, so the empty list of boxes below shows that Run
        // Now does not go through that question.
        QVERIFY(h.window->askBeforeRunBox->isChecked());
        ClickEntry(*h.window, 1);
        QTest::mouseClick(h.window->runNowButton, Qt::LeftButton);
        // Row 1 is of type Program, so the action recorded is a start with the entry's detail
        // text.
        QCOMPARE(h.actions.calls, Names{"start detail"});
        QCOMPARE(h.list.at(1).status, std::string("Successful"));
        // The last run is taken from the harness's clock, which makes an exact comparison
        // possible.
        QCOMPARE(h.list.at(1).lastRun, core::DefaultText(h.clock.Now()));
        QCOMPARE(h.list.at(0).status, std::string("New"));
        QVERIFY(h.notifier.boxes.empty());
        QCOMPARE(h.timer.restarts.back(), 1000);
    }

    void theFirstTickComputesTheScheduleAndCatchesUpExpiredTasks() {
        // A daily task with an empty last run, whose time has passed on the harness's clock. The
        // other entry is not due, so exactly one question is expected.
        core::TaskEntry expired{"Coffee",  "Daily",           "", "9:05AM",
                                "Message", "Time for coffee", "", "New"};
        MainWindowHarness h({NotDueTask("later"), expired});
        // Sets the reply in advance: true answers the coming question with yes.
        h.notifier.answers = {true};
        h.LoadAndShow();
        QCOMPARE(h.timer.restarts, std::vector<int>{1000});
        QCOMPARE(h.list.currentIndex(), std::optional<std::size_t>(1));
        // Loading only starts the timer; the next task stays unknown until the first tick has
        // worked out the schedule.
        QVERIFY(!h.program->scheduler().nextTask());

        // The tick is called by hand, so the test does not depend on real time passing.
        h.program->Tick();

        QCOMPARE(h.notifier.boxes.size(), std::size_t(1));
        QCOMPARE(h.notifier.boxes[0].kind, FakeNotifier::Box::Question);
        QCOMPARE(h.notifier.boxes[0].text,
                 std::string("Task named \"Coffee\"should have been run. Run it now?"));
        QCOMPARE(h.messages.posted, Names{"Time for coffee"});
        QCOMPARE(h.list.at(1).status, std::string("Successful"));
        QVERIFY(h.window->askBeforeRunBox->isChecked());
    }

    void enterPressesAboutUnlessAnotherButtonHasTheFocus() {
        MainWindowHarness h(Tasks(2));
        int about = 0;
        int add = 0;
        h.window->showAbout = [&] { ++about; };
        h.window->openNewTaskEditor = [&] { ++add; };
        h.LoadAndShow();
        QApplication::setActiveWindow(h.window);
        QVERIFY(QTest::qWaitForWindowActive(h.window));

        h.window->taskView->currentView()->setFocus();
        QTest::keyClick(h.window->taskView->currentView(), Qt::Key_Return);
        QCOMPARE(about, 1);
        h.window->askBeforeRunBox->setFocus();
        // The keypad's Enter is a key of its own in Qt, distinct from Return, and has to reach the
        // default button as well.
        QTest::keyClick(h.window->askBeforeRunBox, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(about, 2);
        h.window->addButton->setFocus();
        QTest::keyClick(h.window->addButton, Qt::Key_Return);
        QCOMPARE(add, 1);
        // A focused push button takes the key for itself, so About keeps its count of 2 while Add
        // is pressed.
        QCOMPARE(about, 2);
    }

    void tabMovesThroughTheControlsInTheirOrder_data() {
        QTest::addColumn<int>("viewType");
        QTest::newRow("View Details") << 3;
        QTest::newRow("View Large Icons") << 0;
    }

    void tabMovesThroughTheControlsInTheirOrder() {
        QFETCH(int, viewType);
        MainWindowHarness h(Tasks(2));
        h.LoadAndShow();
        ui::MainWindow& w = *h.window;
        // The view type is set before the order is written down, because currentView is a
        // different widget for details and for icons.
        w.viewTypeBox->setCurrentIndex(viewType);
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QList<QWidget*> order = {
            w.askBeforeRunBox, w.viewTypeBox,  w.helpButton,   w.taskView->currentView(),
            w.addButton,       w.changeButton, w.deleteButton, w.runNowButton,
            w.exitButton,      w.aboutButton};
        w.askBeforeRunBox->setFocus();
        // Ten steps for ten controls: the last one has i equal to 10, and 10 % 10 is 0, so the
        // focus must come round to the check box it started from.
        for (int i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
        }
    }

    void accessKeysPressTheirButtons() {
        MainWindowHarness h(Tasks(2));
        int add = 0;
        h.window->openNewTaskEditor = [&] { ++add; };
        QSignalSpy closed(h.window, &ui::MainWindow::closed);
        h.LoadAndShow();
        QApplication::setActiveWindow(h.window);
        QVERIFY(QTest::qWaitForWindowActive(h.window));
        QTest::keyClick(h.window, Qt::Key_S, Qt::AltModifier);
        // An access key presses its button as a click would, a moment later.
        QTRY_VERIFY(!h.window->askBeforeRunBox->isChecked());
        QTest::keyClick(h.window, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(add, 1);
        // Exit comes last, as it closes the window that the other access keys need.
        QTest::keyClick(h.window, Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!h.window->isVisible());
    }

    void exitAndTheCloseBoxBothSaveTheListAndThePreferencesOnce_data() {
        QTest::addColumn<bool>("throughExit");
        QTest::newRow("Exit") << true;
        QTest::newRow("close box") << false;
    }

    void exitAndTheCloseBoxBothSaveTheListAndThePreferencesOnce() {
        QFETCH(bool, throughExit);
        MainWindowHarness h(Tasks(3));
        QSignalSpy closed(h.window, &ui::MainWindow::closed);
        h.LoadAndShow();
        // The deletion and the new view type make the state differ from what was loaded and from
        // the defaults, so leftovers from the start cannot pass for a save.
        ClickEntry(*h.window, 0);
        QTest::mouseClick(h.window->deleteButton, Qt::LeftButton);
        h.window->viewTypeBox->setCurrentIndex(2);
        // With the file gone, whatever is found there later was written by the closing itself.
        std::filesystem::remove(h.taskFile.path());

        if (throughExit)
            QTest::mouseClick(h.window->exitButton, Qt::LeftButton);
        else
            h.window->close();

        QCOMPARE(closed.count(), 1);
        // The expected bytes are built apart from the window: the same entries without the first
        // go into a fresh TaskList, which is then serialised.
        std::vector<core::TaskEntry> rest = Tasks(3);
        rest.erase(rest.begin());
        FakeNotifier quiet;
        core::TaskList expected(quiet);
        for (const core::TaskEntry& entry : rest)
            expected.InsertTask(entry);
        QCOMPARE(h.TaskFileBytes(), core::SerializeTaskList(expected));
        QCOMPARE(h.settings.GetSetting(core::kViewTypeKey, ""), std::string("2"));
        // The check box was not touched, yet its value is written out too.
        QCOMPARE(h.settings.GetSetting(core::kAskBeforeRunKey, ""), std::string("Y"));

        // A second close (the end of the session after the close box, say) saves nothing more.
        std::filesystem::remove(h.taskFile.path());
        h.window->close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!std::filesystem::exists(h.taskFile.path()));
    }

    void anUnchangedListIsWrittenBackByteForByte() {
        std::vector<core::TaskEntry> entries = Tasks(4);
        // The entries are given a filled last run, a changed status and a detail holding the
        // keyboard separator, so that these forms have to survive reading and writing as well.
        entries[1].lastRun = "12/15/2026 9:05:00 AM";
        entries[1].status = "Successful";
        entries[2].detail = std::string("Active Window") + core::kKeyboardSeparator + "^s";
        MainWindowHarness h(entries);
        const std::string before = h.TaskFileBytes();
        h.LoadAndShow();
        // Without this a load that failed, followed by a close that wrote nothing, would leave the
        // file equal too.
        QCOMPARE(h.list.size(), std::size_t(4));
        h.window->close();
        QCOMPARE(h.TaskFileBytes(), before);
    }

    void toolTipsTellTheNextRun_data() {
        QTest::addColumn<std::string>("schedule");
        QTest::addColumn<std::string>("runDay");
        QTest::addColumn<std::string>("runTime");
        QTest::addColumn<QString>("expected");
        QTest::newRow("due") << std::string("Weekly") << std::string("Monday")
                             << std::string("9:05AM")
                             << QStringLiteral("Next run: Monday 12/21/2026 9:05:00 AM");
        // The harness's clock stands in December 2026, and the next February 29 falls in 2028.
        // That is more than a year away, so no date is named.
        QTest::newRow("far") << std::string("Yearly") << std::string("February 29")
                             << std::string("9:05AM")
                             << QStringLiteral("Next run: not within a year");
        // A time that cannot be read is reported in the tip with the offending text quoted, and no
        // run is promised.
        QTest::newRow("unjudgeable")
            << std::string("Daily") << std::string("") << std::string("25:99XM")
            << QStringLiteral("Cannot be judged: Type mismatch: the run time \"25:99XM\" is not a "
                              "time of day");
    }

    // In every view style, as the view shows it and as a screen reader reads it.
    void toolTipsTellTheNextRun() {
        QFETCH(std::string, schedule);
        QFETCH(std::string, runDay);
        QFETCH(std::string, runTime);
        QFETCH(QString, expected);
        MainWindowHarness h({NotDueTask("first"),
                             {"entry", schedule, runDay, runTime, "Message", "hi", "", "New"}});
        h.LoadAndShow();
        for (int style = 0; style < h.window->viewTypeBox->count(); ++style) {
            h.window->viewTypeBox->setCurrentIndex(style);
            QAbstractItemView* view = h.window->taskView->currentView();
            const QModelIndex index = h.window->model().index(1, 0);
            QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), expected);
            view->scrollTo(index);
            const QPoint at = view->visualRect(index).center();
            // Every style expects the same text, so the tip of the style before is put away and
            // cannot stand in for the new one.
            QToolTip::hideText();
            // Sent straight to the viewport, which spares the test the hover delay. The first
            // point is in viewport coordinates and finds the entry; the global one places the tip.
            QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &help);
            QTRY_COMPARE(QToolTip::text(), expected);
        }
        // A tip belongs to the whole application, so it is not left behind for the next row or
        // test.
        QToolTip::hideText();
    }

    // The failing column is the text under which the fake actions look up a failure. For a Program
    // that is the whole detail; for a Keyboard task it is either the window title or the keys,
    // depending on the step that fails.
    void toolTipsTellWhyTheLastAttemptFailed_data() {
        QTest::addColumn<std::string>("type");
        QTest::addColumn<std::string>("detail");
        QTest::addColumn<std::string>("failing");
        QTest::addColumn<int>("number");
        QTest::addColumn<std::string>("reason");
        QTest::newRow("not found") << std::string("Program") << std::string("backup-tool --all")
                                   << std::string("backup-tool --all") << int(core::kFileNotFound)
                                   << std::string("program not found on PATH: backup-tool");
        QTest::newRow("not executable")
            << std::string("Program") << std::string("./backup.sh") << std::string("./backup.sh")
            << int(core::kInvalidCall) << std::string("program not executable: ./backup.sh");
        // The escape ends at ^ because that is no hexadecimal digit. Keys beginning with a letter
        // from a to f would be read as part of the escape if written directly after it.
        QTest::newRow("no window")
            << std::string("Keyboard") << std::string("Untitled - Editor\x01^s")
            << std::string("Untitled - Editor") << int(core::kInvalidCall)
            << std::string("no window titled \"Untitled - Editor\"");
        QTest::newRow("no display")
            << std::string("Keyboard") << std::string("Active Window\x01^s") << std::string("^s")
            << int(core::kInvalidCall) << std::string("no X display");
    }

    // Kept for this session only; a later outcome or a change puts it away.
    void toolTipsTellWhyTheLastAttemptFailed() {
        QFETCH(std::string, type);
        QFETCH(std::string, detail);
        QFETCH(std::string, failing);
        QFETCH(int, number);
        QFETCH(std::string, reason);
        MainWindowHarness h({NotDueTask("first"),
                             {"entry", "Weekly", "Monday", "9:05AM", type, detail, "", "New"}});
        // The number and the reason are filed under the same text, so the fake reports both for
        // one failing call.
        h.actions.failures[failing] = number;
        h.actions.reasons[failing] = reason;
        h.LoadAndShow();
        // A plain index stays good only while no rows are added or removed, and this test does
        // neither. Each call of data asks the model again.
        const QModelIndex index = h.window->model().index(1, 0);
        const QString next = QStringLiteral("Next run: Monday 12/21/2026 9:05:00 AM");
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), next);

        ClickEntry(*h.window, 1);
        QTest::mouseClick(h.window->runNowButton, Qt::LeftButton);
        QCOMPARE(h.list.at(1).status, std::string("Unsuccessful"));
        // The failure is added as a second line below the next run, which stays visible.
        const QString failed =
            next + QStringLiteral("\nLast attempt failed: ") + QString::fromStdString(reason);
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), failed);
        QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), failed);

        // Only the failure is withdrawn and the reason stays in the fake. The line in the tip must
        // therefore go because the new run succeeded.
        h.actions.failures.clear();
        QTest::mouseClick(h.window->runNowButton, Qt::LeftButton);
        QCOMPARE(h.list.at(1).status, std::string("Successful"));
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), next);
        h.window->close();
        // Proves that the list was saved at all; otherwise the missing reason in the next check
        // would mean nothing.
        QVERIFY2(h.TaskFileBytes().find("Successful") != std::string::npos, "nothing was saved");
        QVERIFY2(h.TaskFileBytes().find(reason) == std::string::npos, "the reason was saved");
    }

    void closeWaitsForKeysStillBeingTypedAndSavesTheirOutcome() {
        core::TaskEntry typer = NotDueTask("Typer", "Keyboard");
        typer.detail = std::string("Active Window") + core::kKeyboardSeparator + "abc";
        MainWindowHarness h({typer});
        // Keeps keyboard jobs waiting, as if the keys were still being typed, so the run has no
        // outcome yet and the status below is still New.
        h.actions.holdKeyboardJobs = true;
        h.LoadAndShow();
        ClickEntry(*h.window, 0);
        QTest::mouseClick(h.window->runNowButton, Qt::LeftButton);
        QCOMPARE(h.list.at(0).status, std::string("New"));
        h.window->close();
        // Closing has to finish the held jobs first and write the list afterwards. In the other
        // order the file would hold the status New.
        QCOMPARE(h.actions.finishes, 1);
        QVERIFY(h.actions.heldJobs.empty());
        // The capital S matters: "Unsuccessful" does not contain this text, so a failed run would
        // not pass.
        QVERIFY(h.TaskFileBytes().find("Successful") != std::string::npos);
    }
};

int main(int argc, char* argv[]) {
    // Set before any test converts a time, so that texts such as 9:05:00 AM come out the same on
    // every machine. tzset makes the C library take over the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    return testing_support::RunWindowTest<MainWindowTest>(argc, argv);
}

#include "MainWindowTest.moc"
