#include "AboutBox.h"
#include "Clock.h"
#include "Desktop.h"
#include "DesktopTaskActions.h"
#include "FileLocations.h"
#include "FileTrust.h"
#include "HelpViewer.h"
#include "KeyRecorderWindow.h"
#include "MessageCenter.h"
#include "Program.h"
#include "QtArguments.h"
#include "QtEventPump.h"
#include "QtNotifier.h"
#include "QtTimer.h"
#include "SettingsStore.h"
#include "ShowRequestListener.h"
#include "SingleInstanceLock.h"
#include "TaskEditorDialog.h"
#include "TaskFileStore.h"
#include "TaskList.h"
#include "TerminationSignals.h"
#include "TypeIcons.h"

#include <QApplication>
#include <QSessionManager>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int, char* argv[]) {
    app::CatchTerminationSignals();
    // A file-size limit must fail the write, not kill the program before it can report.
    std::signal(SIGXFSZ, SIG_IGN);

    if (app::NoDisplayToShowOn()) {
        std::fputs(app::kNoDisplayText, stderr);
        return 1;
    }
    const core::FileLocations files = core::LocateFiles(
        core::ProgramFolder(), core::UserFoldersOfThisProcess(), core::IsRegularFile);

    // Before any window, setting or task file: a second instance asks the first to come to
    // the front and ends here. The lock is on the task file's folder, so a per-user one that
    // does not exist yet is made first.
    const std::filesystem::path taskFolder = files.taskFile.parent_path();
    if (files.layout == core::Layout::Installed) {
        try {
            core::MakePrivateFolder(taskFolder);
        } catch (const core::Error&) {
            // The lock then reports that the folder cannot be locked.
        }
    }
    const instance::SingleInstanceLock lock(taskFolder, files.lockFolders);
    if (lock.state() == instance::SingleInstanceLock::State::HeldElsewhere) {
        // A holder whose socket lies elsewhere (started in another environment) cannot be
        // asked; this copy ends all the same.
        if (!lock.AskHolderToShow())
            std::fprintf(stderr, "quibex: another copy runs on %s\n", files.taskFile.c_str());
        return 0;
    }

    app::QtArguments qtArguments(argv[0]);
    QApplication app(qtArguments.argc(), qtArguments.argv());
    QApplication::setOrganizationName(QStringLiteral("Quibex"));
    QApplication::setApplicationName(QStringLiteral("Quibex"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(core::kDesktopId));
    QApplication::setWindowIcon(ui::ProgramIcon());
    app::TerminationSignals terminationSignals;

    app::Program* built = nullptr;
    platform::QtNotifier notifier(
        [&built]() -> QWidget* { return built ? &built->window() : nullptr; });
    core::TaskList list(notifier);
    core::TaskFileStore taskFile(files.taskFile, files.layout);
    platform::SettingsStore settings;
    const core::SystemClock clock;
    ui::MessageCenter messages(clock, notifier);
    platform::DesktopTaskActions actions(messages);
    platform::QtTimer schedulingTimer([&built] {
        if (built)
            built->Tick();
    });

    // Before the windows: the key recorder, gone with the main window, refers to it.
    platform::HelpViewer help;
    platform::QtTimer saveTimer([&built] {
        if (built)
            built->SaveBetween();
    });
    app::Program program(
        {list, taskFile, settings, clock, schedulingTimer, saveTimer, notifier, actions, messages});
    built = &program;
    ui::MainWindow& window = program.window();
    app::QtEventPump betweenRuns;
    program.scheduler().setEventPump(&betweenRuns);

    // The other windows: created on first use, kept hidden in between, gone with the program.
    notifier.setHelpOpener([&help](const std::string& helpFile, std::int32_t context) {
        help.WinHelp(QApplication::activeModalWidget(), helpFile, core::kHelpContext, context);
    });
    // Owned by their Qt parents alone: the editor by the main window, the recorder by the
    // editor, so each goes once, with its parent.
    ui::TaskEditorDialog* taskEditor = nullptr;
    ui::KeyRecorderWindow* keyRecorder = nullptr;
    const auto editor = [&]() -> ui::TaskEditorDialog& {
        if (!taskEditor) {
            taskEditor = new ui::TaskEditorDialog(clock, notifier, &window);
            taskEditor->addTask = [&](const core::TaskTexts& texts) { program.AddTask(texts); };
            taskEditor->rewriteTask = [&](const core::TaskTexts& texts) {
                program.RewriteTask(texts);
            };
            taskEditor->showHelp = [&] {
                help.WinHelp(taskEditor, "Quibex.HLP", core::kHelpFinder, 0);
            };
            taskEditor->recordKeys = [&](QWidget* owner) {
                if (!keyRecorder)
                    keyRecorder = new ui::KeyRecorderWindow(help, owner);
                return keyRecorder->Record(owner);
            };
        }
        return *taskEditor;
    };
    window.openNewTaskEditor = [&] {
        editor().NewTask();
        editor().exec();
    };
    window.openChangeTaskEditor = [&](const core::TaskTexts& texts) {
        editor().ChangeTask(texts);
        editor().exec();
    };
    window.showAbout = [&window] { ui::AboutBox::Show(&window); };
    window.showHelp = [&] { help.WinHelp(&window, "Quibex.HLP", core::kHelpFinder, 0); };

    // The program ends with the main window, whatever other windows are open.
    QObject::connect(&window, &ui::MainWindow::closed, &app, [&schedulingTimer] {
        schedulingTimer.stop();
        // Also ends the loop of a box still open: quit() would wait for the main loop.
        QCoreApplication::exit(0);
    });
    // Whatever box is up, the program ends: its boxes close, what they say goes to stderr.
    QObject::connect(&terminationSignals, &app::TerminationSignals::received, &window,
                     [&notifier, &window] {
                         notifier.EndBoxes();
                         window.close();
                     });
    // Logging off closes the window as its close box does; so does any other way out.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.close(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &QWidget::close);

    platform::ShowRequestListener showRequests(lock.socketPath());
    QObject::connect(&showRequests, &platform::ShowRequestListener::showRequested, &window,
                     [&window] { app::BringToFront(window); });

    // Only the lock's holder knows that no save of another copy is under way, and only in a
    // folder no other user can write is anything removed.
    if (lock.state() == instance::SingleInstanceLock::State::Acquired &&
        !core::WhyNotOwnFile(files.taskFile))
        taskFile.RemoveLeftoverTemporaries();
    program.Load();
    if (program.closeSequenceDone())
        return 0; // closed while loading: what was loaded is saved
    std::string lockReport;
    if (lock.state() == instance::SingleInstanceLock::State::Unavailable)
        lockReport = "The folder " + lock.path().string() + " of the task file cannot be locked (" +
                     std::strerror(lock.error()) +
                     "); Quibex runs without the lock that keeps a second copy off its task file";
    else if (lock.socketPath().empty())
        lockReport = "No private folder for the socket through which a second start of Quibex "
                     "brings this window to the front; a second start ends without showing it";
    if (!lockReport.empty()) {
        notifier.ReportError(core::Error(core::kPathFileAccess, core::kErrorSource, lockReport));
        if (program.closeSequenceDone())
            return 0; // a termination signal closed the window behind the report
    }
    window.show();
    return QApplication::exec();
}
