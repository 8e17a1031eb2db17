#include "FileLocations.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace core {

namespace {

namespace fs = std::filesystem;

// The base-directory rule: a value that is not an absolute path is ignored.
fs::path BaseFolder(const std::string& value, const std::string& home, const char* fallback) {
    if (!value.empty() && value.front() == '/')
        return fs::path(value);
    return fs::path(home) / fallback;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

bool IsRegularFile(const fs::path& path) {
    // stat follows symbolic links, so a link to a regular file counts, while a folder or a missing
    // path does not.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileLocations LocateFiles(const fs::path& programFolder, const UserFolders& user,
                          const FileTest& isFile) {
    FileLocations files;
    const fs::path installedData = (programFolder / kDataFolderFromProgram).lexically_normal();
    const bool installed =
        programFolder.filename() == "bin" && isFile(installedData / kHelpFileName);
    if (installed) {
        files.layout = Layout::Installed;
        files.dataFolder = installedData;
        files.taskFile =
            BaseFolder(user.dataHome, user.home, ".local/share") / "Quibex" / "quibex.task";
    } else {
        files.dataFolder = programFolder;
        files.taskFile = programFolder / "quibex.task";
    }
    files.settingsFile = SettingsFile(user);
    files.autostartEntry = BaseFolder(user.configHome, user.home, ".config") / "autostart" /
                           (std::string(kDesktopId) + ".desktop");
    files.lockFolders = LockFolders(user);
    return files;
}

fs::path SettingsFile(const UserFolders& user) {
    return BaseFolder(user.configHome, user.home, ".config") / "Quibex" / "Quibex.ini";
}

std::vector<fs::path> LockFolders(const UserFolders& user) {
    std::vector<fs::path> folders;
    // A relative runtime folder is skipped without a fallback. The cache folder is added
    // regardless, so the list is never empty.
    if (!user.runtimeDir.empty() && user.runtimeDir.front() == '/')
        folders.emplace_back(user.runtimeDir);
    folders.push_back(BaseFolder(user.cacheHome, user.home, ".cache") / "Quibex");
    return folders;
}

UserFolders UserFoldersOfThisProcess() {
    UserFolders user{Environment("HOME"), Environment("XDG_DATA_HOME"),
                     Environment("XDG_CONFIG_HOME"), Environment("XDG_CACHE_HOME"),
                     Environment("XDG_RUNTIME_DIR")};
    // Without HOME the password database supplies the home folder. If that has none either, home
    // stays empty.
    if (user.home.empty())
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            user.home = entry->pw_dir;
    return user;
}

fs::path ProgramFolder() {
    std::error_code error;
    // Resolves symbolic links, so a program started through a link gets the folder of the real
    // executable. On failure the current folder stands in.
    const fs::path executable = fs::canonical("/proc/self/exe", error);
    return error ? fs::current_path() : executable.parent_path();
}

} // namespace core
