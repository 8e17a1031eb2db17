/*
 * Drives HelpViewer through WinHelp, with the real help folder or temporary ones, and reads the
 * result back from its window and browser. Tests that open help build their own viewer, so no
 * window or history passes from one to the next. The later tests read the help document as raw
 * HTML and compare it with what the key recorder writes and displays, so a change to the
 * recorder's notation or legend has to be made in the document too.
 */
#include "HelpViewer.h"
#include "KeyRecorder.h"
#include "KeyRecorderWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

using core::kHelpContext;
using core::kHelpFinder;
using platform::HelpViewer;

namespace {

// The build has to define QUIBEX_HELP_SOURCE as a string literal naming the folder that holds
// Quibex.HLP.
const QString kHelpFolder = QStringLiteral(QUIBEX_HELP_SOURCE);

// Returns the HTML source, not the rendered text. A file that cannot be opened gives an empty
// string, so searches for a piece of text in it fail.
QString Document() {
    QFile file(kHelpFolder + QStringLiteral("/Quibex.HLP"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The text at the top of what the browser shows.
QString TopLine(QTextBrowser* browser) {
    // The point is in the viewport, just inside its corner. The whole paragraph found there is
    // returned, even when it wraps over several lines.
    return browser->cursorForPosition(QPoint(4, 4)).block().text();
}

// Finds the first button with this caption, ignoring access-key marks: "&Back" matches "Back". The
// mark is removed from a copy, so the button keeps its own text. Null when no button matches.
QPushButton* Button(QWidget* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

} // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT
private slots:
    void contentsOpenAtTheTopOfTheDocument() {
        HelpViewer help({kHelpFolder});
        QWidget owner;
        owner.show();
        help.WinHelp(&owner, "Quibex.HLP", core::kHelpFinder, 0);
        QVERIFY(help.window());
        QVERIFY(help.window()->isVisible());
        QVERIFY(help.window()->isWindow());
        QCOMPARE(help.window()->windowTitle(), QStringLiteral("Quibex Help"));
        // The owner passed to WinHelp must not become the parent, or the viewer would be destroyed
        // along with it.
        QVERIFY2(help.window()->parentWidget() == nullptr, "the viewer runs on its own");
        QCOMPARE(help.browser()->source(),
                 QUrl::fromLocalFile(kHelpFolder + QStringLiteral("/Quibex.HLP")));
        QCOMPARE(help.browser()->verticalScrollBar()->value(), 0);
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Contents")));
    }

    void context1001OpensTheTopicOnRecordingKeys() {
        HelpViewer help({kHelpFolder});
        help.WinHelp(nullptr, "Quibex.HLP", core::kHelpContext, 1001);
        // The fragment proves only which address was asked for. The scroll position and the top
        // line below prove that the view really moved to the topic.
        QCOMPARE(help.browser()->source().fragment(), QStringLiteral("context-1001"));
        QVERIFY(help.browser()->verticalScrollBar()->value() > 0);
        QCOMPARE(TopLine(help.browser()), QStringLiteral("Recording keys"));

        // Back to the contents, in the same window.
        QWidget* window = help.window();
        help.WinHelp(nullptr, "Quibex.HLP", core::kHelpFinder, 0);
        QCOMPARE(help.window(), window);
        QCOMPARE(help.browser()->verticalScrollBar()->value(), 0);
        // The contents are the document's top, addressed without an anchor, so nothing of the
        // earlier topic may stay in the address.
        QVERIFY(help.browser()->source().fragment().isEmpty());
    }

    void theWindowIsReusedAndComesBackAfterTheUserClosedIt() {
        HelpViewer help({kHelpFolder});
        help.WinHelp(nullptr, "Quibex.HLP", core::kHelpFinder, 0);
        QWidget* window = help.window();
        // The pointer is read again after this, so closing has to hide the window and not delete
        // it.
        window->close();
        QVERIFY(!window->isVisible());
        help.WinHelp(nullptr, "Quibex.HLP", core::kHelpContext, 1001);
        QCOMPARE(help.window(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(TopLine(help.browser()), QStringLiteral("Recording keys"));
    }

    void theContentsAndBackButtonsNavigate() {
        HelpViewer help({kHelpFolder});
        help.WinHelp(nullptr, "Quibex.HLP", core::kHelpContext, 1001);
        QPushButton* contents = Button(help.window(), QStringLiteral("Contents"));
        QPushButton* back = Button(help.window(), QStringLiteral("Back"));
        QVERIFY(contents && back);
        // The topic is the first page opened, so there is nothing to go back to until the click on
        // Contents adds a step to the history.
        QVERIFY(!back->isEnabled());
        contents->click();
        QCOMPARE(help.browser()->verticalScrollBar()->value(), 0);
        QVERIFY(back->isEnabled());
        back->click();
        QCOMPARE(TopLine(help.browser()), QStringLiteral("Recording keys"));
    }

    void aMissingFileIsReportedInTheViewerAndNothingElseChanges() {
        QTemporaryDir empty;
        HelpViewer help({empty.path()});
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("Owner"));
        owner.show();
        QApplication::setActiveWindow(&owner);
        for (const int command : {core::kHelpFinder, core::kHelpContext}) {
            help.WinHelp(&owner, "Quibex.HLP", command, 1001);
            QVERIFY(help.window()->isVisible());
            const QString shown = help.browser()->toPlainText();
            QVERIFY2(shown.contains(QStringLiteral("Quibex.HLP")) &&
                         shown.contains(QStringLiteral("cannot be found")),
                     qPrintable(shown));
            // The message names the folder searched as well as the file, so the user can see where
            // the file was expected.
            QVERIFY(shown.contains(empty.path()));
            QVERIFY2(!QApplication::activeModalWidget(), "no box waits for an answer");
            QVERIFY(owner.isVisible());
            QVERIFY(owner.isEnabled());
            QCOMPARE(owner.windowTitle(), QStringLiteral("Owner"));
        }
        // The file appears: the next call shows it.
        QVERIFY(QFile::copy(kHelpFolder + QStringLiteral("/Quibex.HLP"),
                            empty.filePath(QStringLiteral("Quibex.HLP"))));
        // The same viewer is used as for the failed calls, so the folders have to be searched
        // afresh on each call and a miss must not be remembered.
        help.WinHelp(&owner, "Quibex.HLP", core::kHelpContext, 1001);
        QCOMPARE(TopLine(help.browser()), QStringLiteral("Recording keys"));
    }

    void theFileIsFoundInTheFirstFolderThatHasIt() {
        QTemporaryDir first;
        QTemporaryDir second;
        QFile page(second.filePath(QStringLiteral("Quibex.HLP")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>Second folder</h1></body></html>");
        // Closing flushes the page to disk before the viewer reads it.
        page.close();
        // The first folder is empty and the last holds the real document, so finding the second
        // one's page shows that the search skips a miss and stops at the first hit.
        HelpViewer help({first.path(), second.path(), kHelpFolder});
        help.WinHelp(nullptr, "Quibex.HLP", core::kHelpFinder, 0);
        QCOMPARE(TopLine(help.browser()), QStringLiteral("Second folder"));
        QVERIFY(HelpViewer::DefaultFolders().startsWith(QCoreApplication::applicationDirPath()));
    }

    void otherCommandsOpenNothing() {
        HelpViewer help({kHelpFolder});
        help.WinHelp(nullptr, "Quibex.HLP", 2, 0);
        help.WinHelp(nullptr, "Quibex.HLP", 3, 0);
        // Null, not merely hidden: these commands must not even create the window.
        QVERIFY(!help.window());
    }

    // A help window opened from a modal window, such as the recorder, takes the mouse while
    // that window is still up.
    void helpFromAModalWindowTakesInput() {
        HelpViewer help({kHelpFolder});
        help.WinHelp(nullptr, "Quibex.HLP", core::kHelpFinder, 0); // exists before the modal window
        QDialog modal;
        QPushButton* helpButton = new QPushButton(QStringLiteral("Help"), &modal);
        connect(helpButton, &QPushButton::clicked, &modal,
                [&] { help.WinHelp(&modal, "Quibex.HLP", core::kHelpContext, 1001); });
        // Stays at -1 if the callback never gets as far as counting, so that case differs from 0,
        // a click that was swallowed.
        int clicks = -1;
        // Queued before exec, which blocks until the dialog is finished.
        QTimer::singleShot(0, &modal, [&] {
            helpButton->click();
            QPushButton* contents = Button(help.window(), QStringLiteral("Contents"));
            QSignalSpy clicked(contents, &QPushButton::clicked);
            // The click goes to the native window at the button's mapped centre, so it passes Qt's
            // check for windows blocked by a modal one. Calling click() on the button would skip
            // that check and prove nothing.
            QTest::mouseClick(help.window()->windowHandle(), Qt::LeftButton, {},
                              contents->mapTo(help.window(), contents->rect().center()));
            clicks = clicked.count();
            // Ends exec, so it has to come after the count.
            modal.reject();
        });
        modal.exec();
        QCOMPARE(clicks, 1);
    }

    // The help document itself.

    void everyLinkOfTheDocumentLeadsToAnAnchor() {
        const QString document = Document();
        QVERIFY(!document.isEmpty());
        // All anchors are gathered before any link is checked, so a link may point forward in the
        // document.
        QSet<QString> anchors;
        for (const auto& match :
             QRegularExpression(QStringLiteral("<a name=\"([^\"]+)\"")).globalMatch(document))
            anchors.insert(match.captured(1));
        QVERIFY(anchors.contains(QStringLiteral("contents")));
        QVERIFY(anchors.contains(QStringLiteral("context-1001")));
        int links = 0;
        for (const auto& match :
             QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(document)) {
            ++links;
            QVERIFY2(anchors.contains(match.captured(1)), qPrintable(match.captured(1)));
        }
        // Without this the test would pass if the pattern stopped matching and the loop never ran.
        QVERIFY(links > 0);
    }

    void theNotationTablesNameEveryPieceTheRecorderWrites() {
        const QString document = Document();
        QStringList pieces;
        // The expected pieces come from the recorder's own functions and are not spelled out here,
        // so the document is held to what the recorder really writes. The list's type is given
        // because it mixes numbers and characters.
        for (const int code : std::initializer_list<int>{8, 9, 13, 27, '%', '(', ')', '+', '[', ']',
                                                         '^', '{', '}', '~'})
            pieces << QString::fromStdString(core::RecordCharacter(code));
        for (const int key : {33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 112, 123})
            pieces << QString::fromStdString(core::RecordKeyRelease(key, 0));
        // The piece has to fill a whole code element, so a longer notation that merely contains it
        // does not count.
        for (const QString& piece : pieces)
            QVERIFY2(
                document.contains(QStringLiteral("<code>") + piece + QStringLiteral("</code>")),
                qPrintable(piece));
    }

    void theDocumentRepeatsTheRecordersLegend() {
        HelpViewer help({kHelpFolder});
        // Never shown; it is built only to read its legend.
        ui::KeyRecorderWindow recorder(help);
        const QString legend = recorder.legend()->text();
        QString shown = Document();
        // Line breaks and indentation in the HTML become single spaces, so a sentence wrapped over
        // two source lines still matches the legend. The legend is not treated this way and must
        // itself be single-spaced.
        shown.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        QVERIFY2(shown.contains(legend), qPrintable(legend));
    }

    void theDocumentSaysWhereTasksAndSettingsLive() {
        const QString document = Document();
        for (const char* text : {"quibex.task", "$XDG_CONFIG_HOME/Quibex/Quibex.ini", "[Task]",
                                 "AskBeforeRun", "ViewType"})
            QVERIFY2(document.contains(QLatin1String(text)), text);
        // Each kind has to be a table cell of its own; the word elsewhere in the text is not
        // enough.
        for (const char* kind : {"Every 15 Minutes", "Hourly", "Daily", "Weekly", "Monthly",
                                 "Yearly", "Every week", "Every month"})
            QVERIFY2(document.contains(QStringLiteral("<td>%1</td>").arg(QLatin1String(kind))),
                     kind);
    }

    // Last, as it ends the event loop of the whole application.
    void anOpenHelpWindowDoesNotKeepTheProgramRunning() {
        HelpViewer help({kHelpFolder});
        QWidget main;
        main.show();
        // Only the fallback timer clears this, so it stays true when closing the main window ends
        // the loop.
        bool quit = true;
        QTimer::singleShot(0, &main, [&] {
            // Help is opened first, so it is the one window left when the main window closes.
            help.WinHelp(&main, "Quibex.HLP", core::kHelpFinder, 0);
            main.close();
        });
        // Ends the loop after five seconds if nothing else has, so the test fails and does not
        // hang.
        QTimer::singleShot(5000, &main, [&] {
            quit = false;
            QCoreApplication::quit();
        });
        QApplication::exec();
        QVERIFY2(quit, "the program went on running after its main window closed");
    }
};

QTEST_MAIN(HelpViewerTest)
#include "HelpViewerTest.moc"
