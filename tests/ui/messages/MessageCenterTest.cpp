#include "MessageCenter.h"
#include "DateTime.h"
#include "MessageWindow.h"
#include "support/FakeClock.h"
#include "support/FakeNotifier.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using testing_support::FakeClock;
using testing_support::FakeNotifier;
using ui::MessageCenter;
using ui::MessageWindow;

namespace {

const core::Moment kEvening = core::MakeMoment(1996, 7, 21, 21, 5, 7);

QStringList Lines(const MessageWindow* window) {
    QStringList lines;
    for (int row = 0; row < window->messageList()->count(); ++row)
        lines << window->messageList()->item(row)->text();
    return lines;
}

// An application-modal dialog with a text box that holds the focus, as the task editor would.
struct ModalDialog {
    ModalDialog() {
        dialog.setWindowTitle(QStringLiteral("Editor"));
        auto* layout = new QVBoxLayout(&dialog);
        edit = new QLineEdit(&dialog);
        layout->addWidget(edit);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
        edit->setFocus();
    }
    QDialog dialog;
    QLineEdit* edit;
};

} // namespace

class MessageCenterTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        clock = std::make_unique<FakeClock>(kEvening);
        notifier = std::make_unique<FakeNotifier>();
        center = std::make_unique<MessageCenter>(*clock, *notifier);
    }
    void cleanup() {
        center.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void firstMessageOpensTheWindowAtTheTopLeftCorner() {
        QVERIFY(!center->window());
        center->PostTaskMessage("Take a break");

        MessageWindow* window = center->window();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Quibex Message Center"));
        QVERIFY(!window->isModal());
        QCOMPARE(window->frameGeometry().topLeft(),
                 QGuiApplication::primaryScreen()->geometry().topLeft());
        QTRY_COMPARE(window->frameGeometry().size(), MessageWindow::kDesignFrameSize);
        QCOMPARE(Lines(window), QStringList{"[Jul 21 1996 09:05:07 PM] Take a break"});
        QCOMPARE(window->messageList()->currentRow(), 0);
        QVERIFY(window->messageList()->item(0)->isSelected());
        QCOMPARE(window->messageList()->pos(), QPoint(5, 5));
        QCOMPARE(window->messageList()->size(), window->rect().size() - QSize(10, 10));
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QVERIFY(notifier->boxes.empty());
    }

    void lineIsTheStampAndTheTextAsGiven_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty text") << ""
                                    << "[Jul 21 1996 09:05:07 PM] ";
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
        center->PostTaskMessage(text.toStdString());
        QVERIFY(center->window());
        QCOMPARE(Lines(center->window()), QStringList{line});
    }

    void eachLineIsStampedWhenPostedAndAppendedLast() {
        // "b" before "a": a sorted list would put them the other way round.
        center->PostTaskMessage("b");
        clock->Advance(std::chrono::hours(3));
        center->PostTaskMessage("a");
        clock->Advance(std::chrono::seconds(1));
        center->PostTaskMessage("b");

        MessageWindow* window = center->window();
        QCOMPARE(Lines(window),
                 (QStringList{"[Jul 21 1996 09:05:07 PM] b", "[Jul 22 1996 12:05:07 AM] a",
                              "[Jul 22 1996 12:05:08 AM] b"}));
        QCOMPARE(window->messageList()->currentRow(), 2);
        QCOMPARE(window->messageList()->selectedItems().size(), 1);
        QVERIFY(window->messageList()->item(2)->isSelected());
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
        QPointer<MessageWindow> old = center->window();
        QVERIFY(old->close());
        QVERIFY(!center->window());
        if (deletedBeforePost) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!old);
        }

        center->PostTaskMessage("third");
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
        QTRY_COMPARE(window->windowState() & ~Qt::WindowActive, before);

        center->PostTaskMessage("second");
        QCOMPARE(center->window(), window);
        QCOMPARE(window->windowState() & ~Qt::WindowActive, after);
        QCOMPARE(window->messageList()->count(), 2);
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
        QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{&modal.dialog});
        QCOMPARE(notifier->boxes.size(), 1u);
        QCOMPARE(notifier->boxes[0].kind, FakeNotifier::Box::Information);
        QCOMPARE(notifier->boxes[0].text, "[Jul 21 1996 09:05:07 PM] Call home");

        // Once the modal window is gone the next text opens the center with that line only.
        modal.dialog.close();
        center->PostTaskMessage("Later");
        QVERIFY(center->window());
        QCOMPARE(Lines(center->window()), QStringList{"[Jul 21 1996 09:05:07 PM] Later"});
        QCOMPARE(notifier->boxes.size(), 1u);
    }

    void modalWindowOpenAndCenterOnScreenKeepsTheFocus() {
        center->PostTaskMessage("first");
        MessageWindow* window = center->window();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        ModalDialog modal;
        QTRY_COMPARE(QApplication::activeWindow(), &modal.dialog);
        QTRY_COMPARE(QApplication::focusWidget(), modal.edit);

        center->PostTaskMessage("second");
        QCOMPARE(center->window(), window);
        QCOMPARE(Lines(window), (QStringList{"[Jul 21 1996 09:05:07 PM] first",
                                             "[Jul 21 1996 09:05:07 PM] second"}));
        QCOMPARE(window->messageList()->currentRow(), 1);
        QVERIFY(notifier->boxes.empty());
        QTest::qWait(0);
        QCOMPARE(QApplication::activeWindow(), &modal.dialog);
        QCOMPARE(QApplication::focusWidget(), modal.edit);
    }

    void listFollowsTheClientAreaOnlyWhenLargerThanTheMargins_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("list");
        QTest::newRow("larger") << QSize(300, 200) << QSize(290, 190);
        QTest::newRow("one pixel left each way") << QSize(11, 11) << QSize(1, 1);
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
        QTRY_COMPARE(window->messageList()->size(), QSize(390, 290));

        window->resize(client);
        QTRY_COMPARE(window->size(), client);
        QCOMPARE(window->messageList()->size(), list);
        QCOMPARE(window->messageList()->pos(), QPoint(5, 5));
    }

    void programEndClosesTheCenter() {
        center->PostTaskMessage("first");
        QPointer<MessageWindow> window = center->window();
        center.reset();
        QVERIFY(!window);
    }

private:
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeNotifier> notifier;
    std::unique_ptr<MessageCenter> center;
};

QTEST_MAIN(MessageCenterTest)
#include "MessageCenterTest.moc"
