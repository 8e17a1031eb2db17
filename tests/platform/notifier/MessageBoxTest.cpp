/*
 * Checks the message box behind QtNotifier::AskYesNo by sending it real key events. AskYesNo does
 * not return until the box is answered, so WhileBoxShown has to be called first: it queues a
 * callback that runs in the box's own event loop, finds the box and presses the keys.
 */
#include "QtNotifier.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `inside` on the box once it is up; a box still up afterwards is closed by force.
void WhileBoxShown(const std::function<void(QMessageBox&)>& inside) {
    // The function is captured by copy, since WhileBoxShown has returned by the time the timer
    // fires.
    QTimer::singleShot(0, [inside] {
        QMessageBox* box = nullptr;
        const bool up = QTest::qWaitFor([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && QTest::qWaitForWindowActive(box);
        });
        if (!up)
            return;
        inside(*box);
        if (box->isVisible())
            box->done(0);
    });
}

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void theTextCanBeSelectedAndCopiedAndEnterStillAnswersYes() {
        platform::QtNotifier notifier;
        QString copied;
        Qt::TextInteractionFlags flags;
        WhileBoxShown([&](QMessageBox& box) {
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            // Without the label, flags and copied stay empty and the checks after the box fail.
            if (!label)
                return;
            flags = label->textInteractionFlags();
            label->setFocus();
            QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            // The focus is on the label by now, so Enter goes to the box itself to show that its
            // default button still answers.
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QVERIFY(notifier.AskYesNo("Task named \"Backup\"should have been run. Run it now?"));
        QVERIFY(flags & Qt::TextSelectableByMouse);
        QVERIFY(flags & Qt::TextSelectableByKeyboard);
        QCOMPARE(copied, QStringLiteral("Task named \"Backup\"should have been run. Run it now?"));
    }

    void enterAtOnceAnswersYes() {
        platform::QtNotifier notifier;
        WhileBoxShown([](QMessageBox& box) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box,
                            Qt::Key_Return);
        });
        QVERIFY(notifier.AskYesNo("Run it now?"));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
