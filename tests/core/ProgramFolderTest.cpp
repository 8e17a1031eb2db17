/*
 * Checks which folder a command line starts in, using made-up sets of folders and executables in
 * place of the disk. The first word decides: with a slash its own folder is taken, without one the
 * search path is tried from left to right. The home folder is the answer when there is no usable
 * first word, nothing matches or the folder found does not exist.
 */
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>

namespace {

// A file system of a few folders and executables.
const std::set<std::string> kFolders = {"/usr/bin", "/opt/My Tools", "/home/ann", "/",
                                        ".",        "/home/ann/bin", "bin"};
// "./here" matches an empty path element, which is probed as the current folder. "/gone/tool" has
// no "/gone" among the folders above, so a match can be found whose folder is missing.
const std::set<std::string> kExecutables = {"/usr/bin/env", "/home/ann/bin/backup",
                                            "/usr/bin/backup", "./here", "/gone/tool"};

const core::FolderProbe kProbe{[](const std::string& path) { return kFolders.contains(path); },
                               [](const std::string& path) { return kExecutables.contains(path); }};

struct FolderCase {
    const char* name;
    const char* commandLine;
    const char* searchPath;
    const char* folder;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class StartFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(StartFolder, IsTheFirstWordsFolderElseItsPathMatchElseHome) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(core::ProgramStartFolder(c.commandLine, c.searchPath, "/home/ann", kProbe), c.folder);
}

// "/gone/away/env" goes home even though "/usr/bin/env" exists, because a word with a slash is not
// looked up on the search path.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartFolder,
    testing::Values(
        FolderCase{"AbsolutePath", "/usr/bin/env -i", "/bin", "/usr/bin"},
        FolderCase{"QuotedPathWithABlank", "'/opt/My Tools/run' --now", "", "/opt/My Tools"},
        FolderCase{"FileAtTheRoot", "/env", "", "/"},
        FolderCase{"RelativePath", "bin/tool", "", "bin"},
        FolderCase{"MissingFolderIsHomeNotThePath", "/gone/away/env", "/usr/bin", "/home/ann"},
        FolderCase{"MatchOnThePath", "env -i", "/bin:/usr/bin", "/usr/bin"},
        FolderCase{"FirstMatchOnThePathWins", "backup", "/home/ann/bin:/usr/bin", "/home/ann/bin"},
        FolderCase{"EmptyPathElementIsTheCurrentFolder", "here", "/usr/bin::/bin", "."},
        FolderCase{"PathMatchInAFolderThatIsGone", "tool", "/gone", "/home/ann"},
        FolderCase{"NoMatchOnThePath", "nothing-like-it", "/usr/bin", "/home/ann"},
        FolderCase{"NoSearchPath", "env", "", "/home/ann"},
        FolderCase{"EmptyCommandLine", "", "/usr/bin", "/home/ann"},
        FolderCase{"OnlyBlanks", "   ", "/usr/bin", "/home/ann"},
        FolderCase{"EmptyQuotedWord", "'' env", "/usr/bin", "/home/ann"},
        FolderCase{"UnterminatedQuote", "'/usr/bin/env", "/usr/bin", "/home/ann"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
