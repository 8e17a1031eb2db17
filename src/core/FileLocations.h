#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace core {

// Our own desktop id: the desktop entry, the icons, the metainfo and the autostart entry.
inline constexpr const char* kDesktopId = "io.github.quibex.Quibex";
inline constexpr const char* kHelpFileName = "Quibex.HLP";
// An installed copy keeps its data here, relative to the folder of the executable.
inline constexpr const char* kDataFolderFromProgram = "../share/quibex";

// A copy run from its build or unpacked folder, or a copy installed under a prefix.
enum class Layout { OwnFolder, Installed };

// The environment values the locations depend on, as read; empty when unset.
struct UserFolders {
    std::string home;
    std::string dataHome;   // XDG_DATA_HOME
    std::string configHome; // XDG_CONFIG_HOME
    std::string cacheHome;  // XDG_CACHE_HOME
    std::string runtimeDir; // XDG_RUNTIME_DIR
};

struct FileLocations {
    Layout layout = Layout::OwnFolder;
    // Where the help file and the other data live.
    std::filesystem::path dataFolder;
    std::filesystem::path taskFile;
    std::filesystem::path settingsFile;
    // Where the show-request socket may live, best first; it takes the first private one. The
    // instance lock itself is on the task file's folder.
    std::vector<std::filesystem::path> lockFolders;
    std::filesystem::path autostartEntry;
};

// Whether a path names a regular file; the real one is IsRegularFile, tests pass a table.
using FileTest = std::function<bool(const std::filesystem::path&)>;
bool IsRegularFile(const std::filesystem::path& path);

// Installed means: the executable's folder is named "bin" and the help file lies in the data
// folder beside it. Everything else is a copy run from its own folder.
FileLocations LocateFiles(const std::filesystem::path& programFolder, const UserFolders& user,
                          const FileTest& isFile);

// The settings file: Quibex.ini in our folder of the user's configuration folder.
std::filesystem::path SettingsFile(const UserFolders& user);

// Where the show-request socket may live, best first: the runtime folder, then our cache folder.
std::vector<std::filesystem::path> LockFolders(const UserFolders& user);

// The values of this process: the environment, HOME from the password database when unset.
UserFolders UserFoldersOfThisProcess();
// The folder of the running executable.
std::filesystem::path ProgramFolder();

} // namespace core
