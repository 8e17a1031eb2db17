#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {

// What the start folder rule asks of the file system.
struct FolderProbe {
    std::function<bool(const std::string& path)> isFolder;
    std::function<bool(const std::string& path)> isExecutableFile;
};

// The folder a program's Open-file dialog starts in for a command line: the folder of its first
// word when that holds a slash, else the folder of the word's match on the search path (the
// first folder holding an executable file of that name, as a start looks it up; an empty
// element is the current folder), else home. A folder that does not exist counts as none, and
// so does a command line that does not split.
std::string ProgramStartFolder(std::string_view commandLine, std::string_view searchPath,
                               const std::string& home, const FolderProbe& probe);

} // namespace core
