/*
 * Posts texts to a MessageCenter and checks the window, list lines, selection and focus that
 * result. init() gives each test a new center built on a fake clock, which fixes the stamps, and a
 * fake notifier, which records message boxes; cleanup() destroys the center and requires that no
 * top-level widget is left. The tests read the list back through small helpers that look at the
 * model and the selection. A closed window is deleted through a posted event, so tests that need
 * it gone deliver that event themselves. The test of work per line leaves the center out and
 * drives a MessageWindow directly.
 */
#include "MessageCenter.h"
#include "DateTime.h"
#include "MessageWindow.h"
#include "support/FakeClock.h"
#include "support/FakeNotifier.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using testing_support::FakeClock;
using testing_support::FakeNotifier;
using ui::MessageCenter;
using ui::MessageWindow;

namespace {

// The clock's start in each test. 21:05:07 shows as 09:05:07 PM, so the stamps also check the
// 12-hour form.
const core::Moment kEvening = core::MakeMoment(1996, 7, 21, 21, 5, 7);

// Reads the model's display data, so a long line comes back as the list shows it, cut, and not as
// it was posted.
QStringList Lines(const MessageWindow* window) {
    QStringList lines;
    const QAbstractItemModel* model = window->messageList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

// Gives -1 when the list has no current row, since an invalid index has that row number.
int CurrentRow(const MessageWindow* window) {
    return window->messageList()->currentIndex().row();
}

// The rows selected, in the list's order.
QList<int> SelectedRows(const MessageWindow* window) {
    QList<int> rows;
    for (const QModelIndex& index : window->messageList()->selectionModel()->selectedIndexes())
        rows << index.row();
    // selectedIndexes() promises no order, so the rows are sorted before a test compares them.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// An application-modal dialog with a text box that holds the focus, as the task editor would.
struct ModalDialog {
    ModalDialog() {
        dialog.setWindowTitle(QStringLiteral("Editor"));
        auto* layout = new QVBoxLayout(&dialog);
        edit = new QLineEdit(&dialog);
        layout->addWidget(edit);
        dialog.setWindowModality(Qt::ApplicationModal);
        // Shown before it is activated: activeModalWidget() reports the dialog only while it is
        // visible, and the focus can reach the text box only in an active window.
        dialog.show();
        dialog.activateWindow();
        edit->setFocus();
    }
    QDialog dialog;
    // Owned by `dialog`, its parent, and destroyed with it.
    QLineEdit* edit;
};

// Counts how often the list measures a line and paints one.
class CountingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++sizeHints;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint() is const in the base class. The test sets it back to 0 after
    // filling the list, so that only the lines added later count.
    mutable int sizeHints = 0;
};

// Numbers start at 1, so line N stands in row N - 1.
QString Numbered(int number) {
    return QStringLiteral("[Jul 21 1996 09:05:07 PM] Line %1").arg(number);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies rows for the slot of
// the same name, and init() and cleanup() run around each row, so no row sees the state of
// another.
class MessageCenterTest : public QObject {
    Q_OBJECT

private slots:
    // The center works on these very objects: tests advance the clock and read the notifier's
    // boxes after the center has been built from them.
    void init() {
        clock = std::make_unique<FakeClock>(kEvening);
        notifier = std::make_unique<FakeNotifier>();
        center = std::make_unique<MessageCenter>(*clock, *notifier);
    }
    void cleanup() {
        // The center goes first, while the clock and the notifier it was built from still exist;
        // the next init() replaces both of them.
        center.reset();
        // Nothing returns to an event loop here, so windows waiting for deletion have to be
        // destroyed by hand before they are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A widget left behind would disturb later tests, such as the one that compares the whole
        // list of top-level widgets.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void firstMessageOpensTheWindowAtTheTopLeftCorner() {
        // The center alone opens nothing; the first post creates the window.
        QVERIFY(!center->window());
        center->PostTaskMessage("Take a break");

        MessageWindow* window = center->window();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quibex Message Center"));
        QVERIFY(!window->isModal());
        // Measured with the frame, so it is the title bar's corner and not the client area's that
        // touches the screen's corner.
        QCOMPARE(window->frameGeometry().topLeft(),
                 QGuiApplication::primaryScreen()->geometry().topLeft());
        // Retried because the window system may add the frame some time after the window is shown.
        QTRY_COMPARE(window->frameGeometry().size(), MessageWindow::kDesignFrameSize);
        QCOMPARE(Lines(window), QStringList{"[Jul 21 1996 09:05:07 PM] Take a break"});
        QCOMPARE(CurrentRow(window), 0);
        QCOMPARE(SelectedRows(window), QList<int>{0});
        QCOMPARE(window->messageList()->pos(), QPoint(5, 5));
        // Margins of 5 pixels on each side take 10 off the width and 10 off the height.
        QCOMPARE(window->messageList()->size(), window->rect().size() - QSize(10, 10));
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QVERIFY(notifier->boxes.empty());
    }

    void lineIsTheStampAndTheTextAsGiven_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // An empty text still makes a line, which ends in the blank after the bracket.
        QTest::newRow("empty text") << ""
                                    << "[Jul 21 1996 09:05:07 PM] ";
        // Three blanks follow the bracket: the separator and the two that begin the text.
        QTest::newRow("spaces kept") << "  two  spaces  "
                                     << "[Jul 21 1996 09:05:07 PM]   two  spaces  ";
        QTest::newRow("markup shown as typed") << "<b>bold</b> &amp;"
                                               << "[Jul 21 1996 09:05:07 PM] <b>bold</b> &amp;";
        QTest::newRow("characters beyond ASCII") << "Café 5 €"
                                                 << "[Jul 21 1996 09:05:07 PM] Café 5 €";
    }
    void lineIsTheStampAndTheTextAsGiven() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        // toStdString() encodes as UTF-8, so the row beyond ASCII also checks that the center
        // decodes the bytes that way.
        center->PostTaskMessage(text.toStdString());
        QVERIFY(center->window());
        QCOMPARE(Lines(center->window()), QStringList{line});
    }

    void eachLineIsStampedWhenPostedAndAppendedLast() {
        // "b" before "a": a sorted list would put them the other way round.
        center->PostTaskMessage("b");
        // 21:05:07 plus three hours passes midnight: the next stamp is Jul 22, 12:05:07 AM. The
        // line already in the list must keep its own stamp.
        clock->Advance(std::chrono::hours(3));
        center->PostTaskMessage("a");
        clock->Advance(std::chrono::seconds(1));
        center->PostTaskMessage("b");

        MessageWindow* window = center->window();
        QCOMPARE(Lines(window),
                 (QStringList{"[Jul 21 1996 09:05:07 PM] b", "[Jul 22 1996 12:05:07 AM] a",
                              "[Jul 22 1996 12:05:08 AM] b"}));
        QCOMPARE(CurrentRow(window), 2);
        QCOMPARE(SelectedRows(window), QList<int>{2});
    }

    void closedWindowIsReplacedByAnEmptyOne_data() {
        QTest::addColumn<bool>("deletedBeforePost");
        QTest::newRow("closed and destroyed") << true;
        QTest::newRow("closed, destruction still pending") << false;
    }
    void closedWindowIsReplacedByAnEmptyOne() {
        QFETCH(bool, deletedBeforePost);
        center->PostTaskMessage("first");
        center->PostTaskMessage("second");
        // Turns null when the window is destroyed, which is how the test tells a closed window
        // from a deleted one.
        QPointer<MessageWindow> old = center->window();
        QVERIFY(old->close());
        // The center has to let go of the window at the close, although the object itself still
        // exists until its deletion is delivered.
        QVERIFY(!center->window());
        if (deletedBeforePost) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!old);
        }

        center->PostTaskMessage("third");
        // In the row with destruction pending, the old window dies here, after its successor was
        // opened. The center must still point to the new one afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
        MessageWindow* window = center->window();
        QVERIFY(window);
        QCOMPARE(Lines(window), QStringList{"[Jul 21 1996 09:05:07 PM] third"});
        QCOMPARE(window->frameGeometry().topLeft(),
                 QGuiApplication::primaryScreen()->geometry().topLeft());
    }

    void windowStateWhenALineArrives_data() {
        QTest::addColumn<Qt::WindowStates>("before");
        QTest::addColumn<Qt::WindowStates>("after");
        QTest::newRow("minimised is restored")
            << Qt::WindowStates(Qt::WindowMinimized) << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("maximised stays maximised")
            << Qt::WindowStates(Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowMaximized);
        // Restoring clears both flags, so the window does not go back to its maximised size.
        QTest::newRow("minimised after maximised comes back normal")
            << (Qt::WindowMinimized | Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("normal stays normal")
            << Qt::WindowStates(Qt::WindowNoState) << Qt::WindowStates(Qt::WindowNoState);
    }
    void windowStateWhenALineArrives() {
        QFETCH(Qt::WindowStates, before);
        QFETCH(Qt::WindowStates, after);
        center->PostTaskMessage("first");
        MessageWindow* window = center->window();
        window->setWindowState(before);
        // The active flag depends on the focus and is masked out. The state is awaited because the
        // window system may apply it later.
        QTRY_COMPARE(window->windowState() & ~Qt::WindowActive, before);

        center->PostTaskMessage("second");
        // The same window has to come back; a new one would have lost the first line.
        QCOMPARE(center->window(), window);
        // Compared without waiting: the state must be right as soon as PostTaskMessage returns.
        QCOMPARE(window->windowState() & ~Qt::WindowActive, after);
        QCOMPARE(window->messageList()->model()->rowCount(), 2);
    }

    void modalWindowOpenAndCenterNotOnScreen_data() {
        QTest::addColumn<bool>("closedEarlier");
        QTest::newRow("never opened") << false;
        QTest::newRow("closed by the user") << true;
    }
    void modalWindowOpenAndCenterNotOnScreen() {
        QFETCH(bool, closedEarlier);
        if (closedEarlier) {
            center->PostTaskMessage("earlier");
            center->window()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ModalDialog modal;
        QVERIFY(QApplication::activeModalWidget() == &modal.dialog);

        center->PostTaskMessage("Call home");
        QVERIFY(!center->window());
        // Not even a hidden window may be created while the dialog blocks the application.
        QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{&modal.dialog});
        QCOMPARE(notifier->boxes.size(), 1u);
        QCOMPARE(notifier->boxes[0].kind, FakeNotifier::Box::Information);
        // The box carries the same stamped line that the list would have shown.
        QCOMPARE(notifier->boxes[0].text, "[Jul 21 1996 09:05:07 PM] Call home");

        // Once the modal window is gone the next text opens the center with that line only.
        modal.dialog.close();
        center->PostTaskMessage("Later");
        QVERIFY(center->window());
        QCOMPARE(Lines(center->window()), QStringList{"[Jul 21 1996 09:05:07 PM] Later"});
        // Still the one box from before: the later text went to the window and not to the notifier
        // as well.
        QCOMPARE(notifier->boxes.size(), 1u);
    }

    void modalWindowOpenAndCenterOnScreenKeepsTheFocus() {
        center->PostTaskMessage("first");
        MessageWindow* window = center->window();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        ModalDialog modal;
        // The dialog must really hold activation and focus before the second post, or the checks
        // at the end would prove nothing.
        QTRY_COMPARE(QApplication::activeWindow(), &modal.dialog);
        QTRY_COMPARE(QApplication::focusWidget(), modal.edit);

        center->PostTaskMessage("second");
        QCOMPARE(center->window(), window);
        QCOMPARE(Lines(window), (QStringList{"[Jul 21 1996 09:05:07 PM] first",
                                             "[Jul 21 1996 09:05:07 PM] second"}));
        QCOMPARE(CurrentRow(window), 1);
        QVERIFY(notifier->boxes.empty());
        // Lets pending events run, so that a queued request to activate the center would take
        // effect before the focus is checked.
        QTest::qWait(0);
        QCOMPARE(QApplication::activeWindow(), &modal.dialog);
        QCOMPARE(QApplication::focusWidget(), modal.edit);
    }

    void listFollowsTheClientAreaOnlyWhenLargerThanTheMargins_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("list");
        QTest::newRow("larger") << QSize(300, 200) << QSize(290, 190);
        QTest::newRow("one pixel left each way") << QSize(11, 11) << QSize(1, 1);
        // A width of 10 leaves nothing after the margins, so the list keeps both old measures, 390
        // by 290, although a height of 200 would have given 190.
        QTest::newRow("width exactly the margins") << QSize(10, 200) << QSize(390, 290);
        QTest::newRow("height exactly the margins") << QSize(300, 10) << QSize(390, 290);
        QTest::newRow("smaller than the margins") << QSize(4, 3) << QSize(390, 290);
    }
    void listFollowsTheClientAreaOnlyWhenLargerThanTheMargins() {
        QFETCH(QSize, client);
        QFETCH(QSize, list);
        center->PostTaskMessage("first");
        MessageWindow* window = center->window();
        window->resize(400, 300);
        // A known start for all rows: 400 by 300 less the margins. The rows that expect no change
        // compare with this size.
        QTRY_COMPARE(window->messageList()->size(), QSize(390, 290));

        window->resize(client);
        QTRY_COMPARE(window->size(), client);
        QCOMPARE(window->messageList()->size(), list);
        QCOMPARE(window->messageList()->pos(), QPoint(5, 5));
    }

    // The work of one turn of the event loop that brings new lines: the list measures one line
    // for all (every line has the height of the first), scrolls once, and that is the same with
    // no line before and with 32,766 lines before.
    void workPerNewLineDoesNotGrowWithTheLinesBefore_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("added");
        QTest::newRow("line 1") << 0 << 1;
        QTest::newRow("line 2") << 1 << 1;
        QTest::newRow("line 32,767") << 32766 << 1;
        QTest::newRow("100 lines in one turn, first") << 0 << 100;
        // 32,667 + 100 = 32,767 lines, the same end as the row before the batches.
        QTest::newRow("100 lines in one turn, last 32,767") << 32667 << 100;
    }
    void workPerNewLineDoesNotGrowWithTheLinesBefore() {
        QFETCH(int, before);
        QFETCH(int, added);
        MessageWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListView* list = window.messageList();
        // setItemDelegate() takes no ownership, so the list is made the delegate's parent.
        auto* delegate = new CountingDelegate(list);
        list->setItemDelegate(delegate);
        for (int number = 1; number <= before; ++number)
            window.AddMessage(Numbered(number));
        QScrollBar* scrollBar = list->verticalScrollBar();
        QTRY_COMPARE(scrollBar->value(), scrollBar->maximum());
        // A list of 20 lines or more has to overflow its view; otherwise there would be nothing to
        // scroll and the count below would mean little.
        QTRY_VERIFY(before < 20 || scrollBar->maximum() > 0);
        // Works off what filling the list has left in the queue, so that it is not counted with
        // the new lines.
        QCoreApplication::processEvents();

        delegate->sizeHints = 0;
        int scrolls = 0;
        connect(scrollBar, &QScrollBar::valueChanged, list, [&scrolls] { ++scrolls; });
        // No event is processed between these calls, so the whole batch falls into one turn of the
        // event loop.
        for (int number = before + 1; number <= before + added; ++number)
            window.AddMessage(Numbered(number));
        QCOMPARE(list->model()->rowCount(), before + added);
        QCOMPARE(CurrentRow(&window), before + added - 1);
        QCOMPARE(SelectedRows(&window), QList<int>{before + added - 1});
        const QModelIndex newest = list->model()->index(before + added - 1, 0);
        // Waiting here runs the event loop, and with it the postponed layout and scroll that the
        // counters measure.
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(newest)));
        QCOMPARE(scrollBar->value(), scrollBar->maximum());

        // One measure, at the one layout of the turn, and at most one scroll.
        QCOMPARE(delegate->sizeHints, 1);
        // No scroll at all is fine too, as when a single line fits into the view.
        QVERIFY2(scrolls <= 1, qPrintable(QString::number(scrolls)));
    }

    // Ctrl+C copies the selected line whole, also a line shown cut; the list keeps one line
    // selected, and a new line takes the selection.
    void ctrlCCopiesTheSelectedLineWhole() {
        const std::string longText(5000, 'x');
        center->PostTaskMessage("first");
        center->PostTaskMessage(longText);
        center->PostTaskMessage("third");
        MessageWindow* window = center->window();
        QListView* list = window->messageList();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        const QString stamp = QStringLiteral("[Jul 21 1996 09:05:07 PM] ");

        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), stamp + "third");

        // Moves from row 2, taken by the newest line, to the long line in row 1.
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        const QString longLine = stamp + QString::fromStdString(longText);
        QCOMPARE(QGuiApplication::clipboard()->text(), longLine);
        const QString shown = Lines(window).at(1);
        // 1000 characters and the ellipsis: the stamp takes 26 of them, which leaves 974 of the
        // 5000 x's. The clipboard above held all 5026.
        QCOMPARE(shown.size(), 1001);
        QVERIFY(longLine.startsWith(shown.chopped(1)));
        QCOMPARE(shown.back(), QChar(0x2026));

        // Extending the selection keeps one line.
        QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        // Shift+Up moved the selection from row 1 to row 0 instead of widening it, and Ctrl+A did
        // not add the other rows.
        QCOMPARE(SelectedRows(window), QList<int>{0});
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), stamp + "first");

        center->PostTaskMessage("fourth");
        QCOMPARE(SelectedRows(window), QList<int>{3});
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), stamp + "fourth");
    }

    void programEndClosesTheCenter() {
        center->PostTaskMessage("first");
        QPointer<MessageWindow> window = center->window();
        center.reset();
        // Null without delivering posted events: destroying the center destroys the window at
        // once.
        QVERIFY(!window);
    }

private:
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeNotifier> notifier;
    // Declared last, so it is destroyed before the clock and the notifier even without cleanup().
    std::unique_ptr<MessageCenter> center;
};

QTEST_MAIN(MessageCenterTest)
#include "MessageCenterTest.moc"
