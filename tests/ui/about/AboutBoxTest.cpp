/*
 * Checks the about box in two ways: built directly, to read its layout, fonts and colours, and
 * opened through AboutBox::Show, which blocks until the box has gone. For the second way
 * WhileShown queues a callback that runs while Show is blocking, and the callback has to close the
 * box or destroy its owner. The application's icon is set once for all tests, and the palette test
 * swaps the application's palette and puts the old one back.
 */
#include "AboutBox.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

using ui::AboutBox;

namespace {

// Runs `inside` with the about box that AboutBox::Show has put up, then lets Show return. A box
// still open after that is closed by force, so that a failure cannot hang the test.
void WhileShown(QWidget* owner, const std::function<void(AboutBox*)>& inside) {
    // Queued before the call to Show, since a zero timer fires only when an event loop runs and
    // nothing after Show runs until the box is gone.
    QTimer::singleShot(0, [inside] {
        auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
        // A failed check returns from this lambda alone: the failure is recorded, and Show still
        // has to return by itself or through the guard.
        QVERIFY2(box, "no about box is up");
        inside(box);
    });
    // The guard is a local, so it dies with this call and cannot fire into a later test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            qWarning("the about box stayed open");
            modal->close();
        }
    });
    guard.start(5000);
    AboutBox::Show(owner);
}

// A green square covering pixels 8 to 23 both ways on a yellow 32 x 32 ground. Every call paints
// the same image, so a test can call it again to get the pixels it expects.
QIcon ProgramIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::yellow);
    QPainter painter(&pixmap);
    painter.fillRect(8, 8, 16, 16, Qt::darkGreen);
    return QIcon(pixmap);
}

} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setWindowIcon(ProgramIcon()); }

    void showsTheNameAndVersionUnderTheProgramsIcon() {
        AboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        QCOMPARE(box.size(), QSize(288, 239));
        // Equal minimum and maximum sizes mean that the user cannot resize the box.
        QCOMPARE(box.minimumSize(), box.maximumSize());

        const Qt::WindowFlags flags = box.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        for (const Qt::WindowType hidden :
             {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
              Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            QVERIFY2(!(flags & hidden), "the title bar carries the caption alone");

        QCOMPARE(box.productLabel()->text(), QStringLiteral("Quibex Task Scheduler"));
        QCOMPARE(box.versionLabel()->text(), QStringLiteral("Version 1.0"));
        QCOMPARE(box.productLabel()->font().pointSizeF(), 12.0);
        QCOMPARE(box.versionLabel()->font().pointSizeF(), 8.25);
        for (const QLabel* label : {box.productLabel(), box.versionLabel()}) {
            QVERIFY(label->font().bold());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(label->text() + " is cut off"));
            QVERIFY2(box.rect().contains(label->geometry()),
                     qPrintable(label->text() + " leaves the box"));
        }
        QCOMPARE(box.productLabel()->pos(), QPoint(64, 8));
        QCOMPARE(box.versionLabel()->pos(), QPoint(64, 32));

        QCOMPARE(box.icon()->geometry(), QRect(16, 8, 32, 32));
        const QImage shown = box.icon()->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(32, 32));
        // Images of different formats never compare equal, so both are brought to RGB32 and only
        // the colours count.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 ProgramIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32));

        QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(box.okButton()->geometry(), QRect(112, 200, 57, 25));
        QVERIFY(box.okButton()->isDefault());
    }

    // Each row gives the palette's link colour and the colour the labels should then have. On the
    // dark window the light link is used as it is, while the darker one, 42, 130, 218, is replaced
    // by the window text colour, 230, 230, 230.
    void theBlueGivesWayOnADarkPalette_data() {
        QTest::addColumn<QColor>("link");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("light link") << QColor(0x8a, 0xb4, 0xf8) << QColor(0x8a, 0xb4, 0xf8);
        QTest::newRow("dark link") << QColor(42, 130, 218) << QColor(230, 230, 230);
    }

    void theBlueGivesWayOnADarkPalette() {
        QFETCH(QColor, link);
        QFETCH(QColor, shown);
        const QPalette kept = QApplication::palette();
        QPalette dark = kept;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Link, link);
        QApplication::setPalette(dark);
        {
            // Built after the dark palette is in force, and destroyed at the end of this block
            // before the old one returns.
            AboutBox box;
            for (const QLabel* label : {box.productLabel(), box.versionLabel()})
                QCOMPARE(label->palette().color(QPalette::WindowText), shown);
        }
        QApplication::setPalette(kept);
    }

    void enterClosesTheBoxAndEachShowMakesANewOne() {
        // A QPointer turns null when its object is destroyed, so the check below tells a deleted
        // box from one that is only hidden.
        QPointer<AboutBox> first;
        WhileShown(nullptr, [&first](AboutBox* box) {
            first = box;
            // Return goes to the box itself and not to a button, so this also relies on OK being
            // the default. The second round sends the keypad's Enter straight to the button.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY2(!first, "the box is destroyed when it closes");
        QVERIFY(!QApplication::activeModalWidget());

        // Set only inside the callback, so it proves that the second Show put up a box of its own.
        bool shownAgain = false;
        WhileShown(nullptr, [&shownAgain](AboutBox* box) {
            shownAgain = true;
            QTest::keyClick(box->okButton(), Qt::Key_Enter);
        });
        QVERIFY(shownAgain);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void okClosesTheBox() {
        QPointer<AboutBox> shown;
        WhileShown(nullptr, [&shown](AboutBox* box) {
            shown = box;
            QTest::mouseClick(box->okButton(), Qt::LeftButton);
        });
        QVERIFY(!shown);
    }

    void isModalAndCentredOnTheScreenEachTimeItOpens() {
        QWidget owner;
        owner.setGeometry(10, 10, 300, 200);
        owner.show();
        // The second round opens the box after the owner has moved, so a position taken from the
        // owner would miss the screen's centre.
        for (int round = 0; round < 2; ++round) {
            QRect placed;
            bool modal = false;
            WhileShown(&owner, [&](AboutBox* box) {
                // Copied out here because the box may no longer exist once WhileShown returns.
                placed = box->frameGeometry();
                modal = box->isModal() && box->parentWidget() == &owner;
                box->okButton()->click();
            });
            QVERIFY(modal);
            const QRect screen = owner.screen()->geometry();
            // One pixel of slack covers integer rounding: on a screen 1921 wide, a frame 288 wide
            // starts at 816 and has its centre at 959, while the screen's is at 960.
            QVERIFY2(qAbs(placed.center().x() - screen.center().x()) <= 1 &&
                         qAbs(placed.center().y() - screen.center().y()) <= 1,
                     qPrintable(QStringLiteral("box at %1,%2 on a screen of %3 x %4")
                                    .arg(placed.x())
                                    .arg(placed.y())
                                    .arg(screen.width())
                                    .arg(screen.height())));
            // Moving the box away must not carry over to the next opening.
            owner.move(200, 150);
        }
    }

    void centresWhateverItsSize() {
        AboutBox box;
        const QRect screen = box.screen()->geometry();
        // The last size is larger than the screen. With no frame around it the box must start 20
        // pixels left of the screen's corner and 10 above it, so the position is not clamped to
        // the screen.
        for (const QSize size : {QSize(288, 239), QSize(601, 433), screen.size() + QSize(40, 20)}) {
            box.setFixedSize(size);
            box.CentreOnScreen();
            const QRect outer = box.frameGeometry();
            QCOMPARE(outer.topLeft(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                             screen.y() + (screen.height() - outer.height()) / 2));
        }
    }

    void anOwnerDestroyedWhileTheBoxIsUpTakesTheBoxWithIt() {
        // On the heap because the callback deletes it while Show is still running. The box is its
        // child and goes with it, and Show has to return without touching either.
        auto* owner = new QWidget;
        owner->show();
        QPointer<AboutBox> shown;
        WhileShown(owner, [&](AboutBox* box) {
            shown = box;
            delete owner;
        });
        QVERIFY(!shown);
    }
};

QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
