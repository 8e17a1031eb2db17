// The windows' outer frames as a window manager draws them: each lands on its design size, and
// the about box is centred frame and all.
#include "AboutBox.h"
#include "DateTime.h"
#include "MessageWindow.h"
#include "support/TaskEditorHarness.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Framed: the window manager has put a title bar around it.
bool Framed(const QWidget& window) {
    return window.isVisible() && window.frameGeometry().size() != window.size();
}

} // namespace

class DesignFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager");
    }

    void theEditorsFrameIsItsDesignSizeAtItsDesignPlace() {
        testing_support::TaskEditorHarness editor;
        ui::TaskEditorDialog& dialog = editor.dialog;
        dialog.NewTask();
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(Framed(dialog), 10000);
        // 5175 x 5385 twips at 1950, 1770.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.frameGeometry(), QRect(130, 118, 345, 359), 10000);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void theAboutBoxsFrameIsItsDesignSizeCentredOnTheScreen() {
        QRect frame;
        QTimer::singleShot(0, [&] { WhenShown(frame); });
        ui::AboutBox::Show(nullptr);
        // 4320 x 3585 twips.
        QCOMPARE(frame.size(), QSize(288, 239));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(qAbs(frame.center().y() - screen.center().y()) <= 1 &&
                     qAbs(frame.center().x() - screen.center().x()) <= 1,
                 qPrintable(QStringLiteral("frame at %1,%2").arg(frame.x()).arg(frame.y())));
    }

    void theMessageCentersFrameIsItsDesignSize() {
        auto* window = new ui::MessageWindow;
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(Framed(*window), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry().size(),
                                  ui::MessageWindow::kDesignFrameSize, 10000);
        window->close();
    }

private:
    // Waits in the box's own loop until it is framed and has settled, then closes it.
    static void WhenShown(QRect& frame) {
        auto* box = qobject_cast<ui::AboutBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, [&] { WhenShown(frame); });
            return;
        }
        if (!QTest::qWaitFor([&] { return Framed(*box) && box->frameGeometry().height() == 239; },
                             10000))
            qWarning("the about box was never framed at its design size");
        frame = box->frameGeometry();
        box->okButton()->click();
    }
};

QTEST_MAIN(DesignFrameTest)
#include "DesignFrameTest.moc"
