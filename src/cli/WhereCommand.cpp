/*
 * Reports where the program keeps its task file, settings, lock and socket, and whether its GNOME
 * Shell extension is installed and on. The paths come from the command's context; the socket and
 * extension are looked up when the report is printed. The extension is first sought in the data
 * folders, and only if found are the user's settings read by running gsettings. Lookups that fail
 * become text in the report, not a failing exit status.
 */
#include "Command.h"
#include "SingleInstanceLock.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

// POSIX leaves this declaration to the program; it hands our environment to the spawned child.
extern char** environ;

namespace cli {

namespace {

// The socket the program would listen on: in the first private candidate, or in our own folder
// when it is still to be made. Nothing is made here.
std::string SocketPath(const core::FileLocations& files) {
    std::filesystem::path folder = instance::SingleInstanceLock::SocketDirectory(
        files.lockFolders, instance::SingleInstanceLock::MakeFolder::No);
    std::error_code error;
    // The last candidate is our own folder. If it exists and was still not chosen, it is not
    // offered here.
    if (folder.empty() && !files.lockFolders.empty() &&
        !std::filesystem::exists(files.lockFolders.back(), error))
        folder = files.lockFolders.back();
    if (folder.empty())
        return "none (no private folder for it)";
    return (folder / instance::SingleInstanceLock::SocketFileName(files.taskFile.parent_path()))
        .string();
}

constexpr const char* kGnomeExtension = "windows@quibex.github.io";

// A value that is unset, empty or not an absolute path gives the fallback.
std::filesystem::path FromEnvironment(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value == '/' ? std::filesystem::path(value) : fallback;
}

// Where GNOME Shell would load our extension from: the user's data folder first, then the
// system's, as the shell looks. Empty when it is in none.
std::filesystem::path GnomeExtensionFolder() {
    const char* home = std::getenv("HOME");
    // Without XDG_DATA_HOME and HOME this entry is an empty path, which the search below skips.
    std::vector<std::filesystem::path> folders{FromEnvironment(
        "XDG_DATA_HOME", home != nullptr ? std::filesystem::path(home) / ".local/share"
                                         : std::filesystem::path())};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && *dirs != 0 ? dirs : "/usr/local/share:/usr/share";
    // Empty and relative pieces are dropped: "/a::b:/c" adds /a and /c. After the last piece start
    // becomes size + 1, which ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start && list[start] == '/')
            folders.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    for (const auto& folder : folders) {
        if (folder.empty())
            continue;
        const auto extension = folder / "gnome-shell/extensions" / kGnomeExtension;
        std::error_code error;
        if (std::filesystem::is_regular_file(extension / "metadata.json", error))
            return extension;
    }
    return {};
}

// The output of a program started without a shell; none when it could not run or failed.
std::optional<std::string> OutputOf(const std::vector<std::string>& argv) {
    int pipe[2];
    // Close-on-exec keeps the child from inheriting the pipe's own descriptors; the duplicate made
    // on its standard output does not carry the flag.
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // posix_spawnp wants pointers to non-const characters. They point into argv's strings, which
    // outlive the call.
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    // The parent's write end has to be closed before reading, or read would never see the end of
    // the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        // Read to the end before waiting: a child blocked on a full pipe would never exit. An
        // interrupted read is tried again.
        for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            output.append(buffer, std::size_t(got));
        }
    }
    ::close(pipe[0]);
    // No child exists in this case, so there is nothing to wait for.
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Output counts only after a normal exit with status 0; a child ended by a signal gives none.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// Whether GNOME Shell would run the extension for this user, from the user's GNOME settings.
std::string GnomeExtensionLine() {
    const auto folder = GnomeExtensionFolder();
    if (folder.empty())
        return "not installed";
    std::string line = folder.string();
    // gsettings prints the list with each name in single quotes, so searching with the quotes
    // avoids matching part of a longer name.
    const auto quoted = std::string("'") + kGnomeExtension + "'";
    const auto enabled = OutputOf({"gsettings", "get", "org.gnome.shell", "enabled-extensions"});
    const auto disabled = OutputOf({"gsettings", "get", "org.gnome.shell", "disabled-extensions"});
    const auto allOff = OutputOf({"gsettings", "get", "org.gnome.shell", "disable-user-extensions"});
    if (!enabled)
        return line + " (GNOME's settings cannot be read to tell whether it is on)";
    // The output ends with a newline, so only its start is compared. If this setting cannot be
    // read, it counts as not set.
    if (allOff && allOff->starts_with("true"))
        return line + ", off: GNOME Shell runs no extensions for this user";
    // The disabled list wins when the extension stands in both.
    if (enabled->find(quoted) == std::string::npos ||
        (disabled && disabled->find(quoted) != std::string::npos))
        return line + std::string(", off (gnome-extensions enable ") + kGnomeExtension + ")";
    return line + ", on";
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
                << "lock:      " << files.taskFile.parent_path().string()
                << " (a lock on the folder itself)\n"
                << "socket:    " << SocketPath(files) << '\n'
                << "GNOME Shell extension: " << GnomeExtensionLine() << '\n';
    return kSuccess;
}

} // namespace cli
