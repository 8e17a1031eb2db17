// The windows' outer frames as a window manager draws them: each lands on its design size unless
// that would cut a control off, in which case the client holds the lowest control and a margin
// below it; the about box is centred frame and all.
#include "AboutBox.h"
#include "DateTime.h"
#include "DesignUnits.h"
#include "MessageWindow.h"
#include "support/TaskEditorHarness.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Framed: the window manager has put a title bar around it.
bool Framed(const QWidget& window) {
    return window.isVisible() && window.frameGeometry().size() != window.size();
}

// The lowest control's bottom in the client.
int LowestControlBottom(const QWidget& window) {
    int bottom = 0;
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden())
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    return bottom;
}

// Every control lies inside the client area, and the outer size is the design size whenever the
// controls fit into it; otherwise a fixed window is only as much taller as the lowest control
// and its margin need.
QString FitProblem(const QWidget& window, QSize design) {
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden() && !window.rect().contains(child->geometry()))
            return QStringLiteral("%1 is cut off").arg(child->objectName());
    }
    const int margins = window.frameGeometry().height() - window.height();
    const int needed = LowestControlBottom(window) + ui::DesignFrame::kBottomMargin;
    // A resizable window's controls follow its size: it keeps the design size.
    const bool fixed = window.minimumSize() == window.maximumSize();
    const QSize expected(design.width(),
                         fixed ? std::max(design.height(), needed + margins) : design.height());
    if (window.frameGeometry().size() != expected)
        return QStringLiteral("outer %1 x %2, expected %3 x %4")
            .arg(window.frameGeometry().width())
            .arg(window.frameGeometry().height())
            .arg(expected.width())
            .arg(expected.height());
    return {};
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
        const QSize design(345, 359);
        QTRY_COMPARE_WITH_TIMEOUT(FitProblem(dialog, design), QString(), 10000);
        QCOMPARE(dialog.frameGeometry().topLeft(), QPoint(130, 118));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // The buttons are the lowest controls; their margin below is the rule's, not more.
        QCOMPARE(dialog.height(),
                 std::max(design.height() - (dialog.frameGeometry().height() - dialog.height()),
                          LowestControlBottom(dialog) + ui::DesignFrame::kBottomMargin));
    }

    void theAboutBoxsFrameIsItsDesignSizeCentredOnTheScreen() {
        QRect frame;
        QString problem;
        QTimer::singleShot(0, [&] { WhenShown(frame, problem); });
        ui::AboutBox::Show(nullptr);
        // 4320 x 3585 twips.
        QCOMPARE(problem, QString());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(qAbs(frame.center().y() - screen.center().y()) <= 1 &&
                     qAbs(frame.center().x() - screen.center().x()) <= 1,
                 qPrintable(QStringLiteral("frame at %1,%2").arg(frame.x()).arg(frame.y())));
    }

    void theMessageCentersFrameIsItsDesignSize() {
        auto* window = new ui::MessageWindow;
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(Framed(*window), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(FitProblem(*window, ui::MessageWindow::kDesignFrameSize),
                                  QString(), 10000);
        window->close();
    }

private:
    // Waits in the box's own loop until it is framed and has settled, then closes it.
    static void WhenShown(QRect& frame, QString& problem) {
        auto* box = qobject_cast<ui::AboutBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, [&] { WhenShown(frame, problem); });
            return;
        }
        const QSize design(288, 239);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const auto centred = [&] {
            return qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1 &&
                   qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1;
        };
        const bool settled = QTest::qWaitFor(
            [&] { return Framed(*box) && FitProblem(*box, design).isEmpty() && centred(); }, 10000);
        problem = !Framed(*box) ? QStringLiteral("never framed") : FitProblem(*box, design);
        if (!settled && problem.isEmpty())
            problem = QStringLiteral("not centred");
        frame = box->frameGeometry();
        box->okButton()->click();
    }
};

QTEST_MAIN(DesignFrameTest)
#include "DesignFrameTest.moc"
