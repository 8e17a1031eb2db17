/*
 * Finds the start folder in two steps: FirstWord cuts the program's word from the command line,
 * and that word gives a folder either by its own slash or through the search path. Both routes end
 * at the same isFolder check, and whatever fails on the way falls back to home. The file system is
 * reached only through the probe.
 */
#include "ProgramFolder.h"

#include "CommandLine.h"
#include "Error.h"

#include <optional>
#include <vector>

namespace core {

namespace {

std::optional<std::string> FirstWord(std::string_view commandLine) {
    try {
        std::vector<std::string> words = SplitCommandLine(commandLine);
        if (words.empty() || words.front().empty())
            return std::nullopt;
        return std::move(words.front());
    } catch (const Error&) {
        return std::nullopt;
    }
}

// "/usr/bin/env" -> "/usr/bin", "/env" -> "/", "bin/env" -> "bin", "./env" -> ".".
std::string FolderOf(const std::string& path) {
    // The caller has already found a slash; without one, substr would hand back the whole word.
    const std::size_t slash = path.rfind('/');
    // For "/env" the cut below would give an empty text instead of the root.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::optional<std::string> OnSearchPath(const std::string& word, std::string_view searchPath,
                                        const FolderProbe& probe) {
    for (std::string& folder : SearchPathFolders(searchPath))
        if (probe.isExecutableFile(folder + "/" + word))
            return std::move(folder);
    return std::nullopt;
}

} // namespace

std::string ProgramStartFolder(std::string_view commandLine, std::string_view searchPath,
                               const std::string& home, const FolderProbe& probe) {
    const std::optional<std::string> word = FirstWord(commandLine);
    if (!word)
        return home;
    std::optional<std::string> folder;
    if (word->find('/') != std::string::npos)
        folder = FolderOf(*word);
    else if (!searchPath.empty())
        folder = OnSearchPath(*word, searchPath, probe);
    if (folder && probe.isFolder(*folder))
        return *folder;
    return home;
}

} // namespace core
