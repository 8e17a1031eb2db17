#include "Desktop.h"
#include "DesktopProgram.h"
#include "FileLocations.h"
#include "QtArguments.h"
#include "ScreenReader.h"
#include "SingleInstanceLock.h"
#include "TerminationSignals.h"
#include "TypeIcons.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <filesystem>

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
    ui::ExposeWindowsAsFrames();

    app::DesktopProgram program(files, lock);
    if (!program.Start())
        return 0; // closed while it started: nothing to show
    program.Show();
    return QApplication::exec();
}
