#include "Command.h"
#include "SingleInstanceLock.h"

#include <system_error>

namespace cli {

namespace {

// The lock the program would take: the first private candidate, or our own folder when it is
// still to be made. Nothing is made here.
std::string LockPath(const core::FileLocations& files) {
    std::filesystem::path folder = instance::SingleInstanceLock::LockDirectory(
        files.lockFolders, instance::SingleInstanceLock::MakeFolder::No);
    std::error_code error;
    if (folder.empty() && !files.lockFolders.empty() &&
        !std::filesystem::exists(files.lockFolders.back(), error))
        folder = files.lockFolders.back();
    if (folder.empty())
        return "none (no private folder for it)";
    return (folder / instance::SingleInstanceLock::LockFileName(files.taskFile.parent_path()))
        .string();
}

} // namespace

int RunWhere(CommandContext& context, const Arguments& arguments) {
    if (!arguments.empty()) {
        context.err << "Usage: quibex-tasks where\n";
        return kUsageError;
    }
    const core::FileLocations& files = context.files;
    context.out << "layout:    "
                << (files.layout == core::Layout::Installed ? "installed" : "own folder") << '\n'
                << "task file: " << files.taskFile.string() << '\n'
                << "settings:  " << files.settingsFile.string() << '\n'
                << "lock:      " << LockPath(files) << '\n';
    return kSuccess;
}

} // namespace cli
