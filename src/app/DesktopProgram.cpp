#include "DesktopProgram.h"

#include "AboutBox.h"
#include "Desktop.h"
#include "FileTrust.h"
#include "KeyRecorderWindow.h"
#include "TaskEditorDialog.h"

#include <QApplication>
#include <QSessionManager>

#include <cstring>
#include <string>

namespace app {

DesktopProgram::DesktopProgram(const core::FileLocations& files,
                               const instance::SingleInstanceLock& lock)
    : files_(files), lock_(lock), notifier_([this]() -> QWidget* { return &program_.window(); }),
      list_(notifier_), taskFile_(files.taskFile, files.layout), messages_(clock_, notifier_),
      actions_(messages_), schedulingTimer_([this] { program_.Tick(); }),
      saveTimer_([this] { program_.SaveBetween(); }),
      program_({list_, taskFile_, settings_, clock_, schedulingTimer_, saveTimer_, notifier_,
                actions_, messages_, &betweenRuns_}),
      showRequests_(lock.socketPath()) {
    ui::MainWindow& window = program_.window();
    notifier_.setHelpOpener([this](const std::string& helpFile, std::int32_t context) {
        help_.WinHelp(QApplication::activeModalWidget(), helpFile, core::kHelpContext, context);
    });
    window.openNewTaskEditor = [this] {
        Editor().NewTask();
        Editor().exec();
    };
    window.openChangeTaskEditor = [this](const core::TaskTexts& texts) {
        Editor().ChangeTask(texts);
        Editor().exec();
    };
    window.showAbout = [&window] { ui::AboutBox::Show(&window); };
    window.showHelp = [this, &window] { ShowHelp(&window); };

    // The program ends with the main window, whatever other windows are open.
    QObject::connect(&window, &ui::MainWindow::closed, qApp, [this] {
        schedulingTimer_.stop();
        // Also ends the loop of a box still open: quit() would wait for the main loop.
        QCoreApplication::exit(0);
    });
    // Whatever box is up, the program ends: its boxes close, what they say goes to stderr.
    QObject::connect(&terminationSignals_, &TerminationSignals::received, &window, [this, &window] {
        notifier_.EndBoxes();
        window.close();
    });
    // Logging off closes the window as its close box does; so does any other way out.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.close(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, &QWidget::close);

    QObject::connect(&showRequests_, &platform::ShowRequestListener::showRequested, &window,
                     [&window] { BringToFront(window); });
}

bool DesktopProgram::Start() {
    using State = instance::SingleInstanceLock::State;
    // Only the lock's holder knows that no save of another copy is under way, and only in a
    // folder no other user can write is anything removed.
    if (lock_.state() == State::Acquired && !core::WhyNotOwnFile(files_.taskFile))
        taskFile_.RemoveLeftoverTemporaries();
    program_.Load();
    if (program_.closeSequenceDone())
        return false; // closed while loading: what was loaded is saved
    std::string lockReport;
    if (lock_.state() == State::Unavailable)
        lockReport = "The folder " + lock_.path().string() +
                     " of the task file cannot be locked (" + std::strerror(lock_.error()) +
                     "); Quibex runs without the lock that keeps a second copy off its task file";
    else if (lock_.socketPath().empty())
        lockReport = "No private folder for the socket through which a second start of Quibex "
                     "brings this window to the front; a second start ends without showing it";
    if (!lockReport.empty()) {
        notifier_.ReportError(core::Error(core::kPathFileAccess, core::kErrorSource, lockReport));
        if (program_.closeSequenceDone())
            return false; // a termination signal closed the window behind the report
    }
    return true;
}

void DesktopProgram::Show() {
    program_.window().show();
}

void DesktopProgram::ShowHelp(QWidget* owner) {
    help_.WinHelp(owner, "Quibex.HLP", core::kHelpFinder, 0);
}

ui::TaskEditorDialog& DesktopProgram::Editor() {
    if (!taskEditor_) {
        taskEditor_ = new ui::TaskEditorDialog(clock_, notifier_, &program_.window());
        taskEditor_->addTask = [this](const core::TaskTexts& texts) { program_.AddTask(texts); };
        taskEditor_->rewriteTask = [this](const core::TaskTexts& texts) {
            program_.RewriteTask(texts);
        };
        taskEditor_->showHelp = [this] { ShowHelp(taskEditor_); };
        taskEditor_->recordKeys = [this](QWidget* owner) {
            if (!keyRecorder_)
                keyRecorder_ = new ui::KeyRecorderWindow(help_, owner);
            return keyRecorder_->Record(owner);
        };
    }
    return *taskEditor_;
}

} // namespace app
