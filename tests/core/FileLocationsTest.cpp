/*
 * Checks the paths that core::LocateFiles derives from a program folder, a user's base folders and
 * a file test, then how a TaskFileStore treats the task file at such a path on the real file
 * system. The two tables pass a lambda over a set of paths as the file test, so their rows name
 * files that need not exist. One table varies the program folder for a fixed user, the other the
 * user's folders for a fixed installed program. The fixture after them gives each test a temporary
 * home, and its loads and saves report to a FakeNotifier whose boxes the tests count.
 */
#include "FileLocations.h"
#include "TaskFileStore.h"
#include "support/FakeNotifier.h"
#include "support/ShownReports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using core::Layout;
using testing_support::FakeNotifier;
using testing_support::LoadShown;
using testing_support::SaveShown;

// A file system that holds exactly the files named.
core::FileTest Holding(std::set<fs::path> files) {
    // The set moves into the closure, so the returned test owns its paths and may outlive the
    // argument. A folder counts as absent unless it is named itself: with
    // /usr/share/quibex/Quibex.HLP in the set, /usr/share/quibex gives false.
    return [files = std::move(files)](const fs::path& path) { return files.count(path) != 0; };
}

// The order is home, data, configuration, cache, run folder, as the AllSet row below shows with
// /d, /c, /k and /r. The three empty ones make the expected paths fall back to folders under
// /home/ann.
const core::UserFolders kPlainUser{"/home/ann", "", "", "", "/run/user/1000"};

struct LayoutCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold no
    // spaces or punctuation.
    const char* name;
    fs::path programFolder;
    std::set<fs::path> files;
    Layout layout;
    fs::path taskFile;
    fs::path dataFolder;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; without it a failure would print the struct as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LocateFilesLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(LocateFilesLayout, KeepsTheTaskFileWhereTheLayoutSays) {
    const LayoutCase& c = GetParam();
    const core::FileLocations files =
        core::LocateFiles(c.programFolder, kPlainUser, Holding(c.files));
    EXPECT_EQ(files.layout, c.layout);
    EXPECT_EQ(files.taskFile, c.taskFile);
    EXPECT_EQ(files.dataFolder, c.dataFolder);
    // The settings and the lock do not depend on the layout.
    EXPECT_EQ(files.settingsFile, "/home/ann/.config/Quibex/Quibex.ini");
    // Comparing vectors checks the order too: the run folder comes first, the cache folder second.
    EXPECT_EQ(files.lockFolders,
              (std::vector<fs::path>{"/run/user/1000", "/home/ann/.cache/Quibex"}));
}

// Installed takes two things at once: a program folder named bin and the help file in share/quibex
// beside it. /opt/q/bin with /opt/q/share/quibex/Quibex.HLP has both, so the task file goes to the
// user's data folder; each of the last two rows lacks one of them and keeps it beside the program.
INSTANTIATE_TEST_SUITE_P(
    FileLocations, LocateFilesLayout,
    testing::Values(LayoutCase{"BuildTree",
                               "/src/quibex/build/src/app",
                               {"/src/quibex/build/src/app/Quibex.HLP"},
                               Layout::OwnFolder,
                               "/src/quibex/build/src/app/quibex.task",
                               "/src/quibex/build/src/app"},
                    LayoutCase{"UnpackedFolder",
                               "/home/ann/quibex",
                               {"/home/ann/quibex/Quibex.HLP"},
                               Layout::OwnFolder,
                               "/home/ann/quibex/quibex.task",
                               "/home/ann/quibex"},
                    LayoutCase{"InstalledUnderUsr",
                               "/usr/bin",
                               {"/usr/share/quibex/Quibex.HLP"},
                               Layout::Installed,
                               "/home/ann/.local/share/Quibex/quibex.task",
                               "/usr/share/quibex"},
                    LayoutCase{"InstalledUnderAnyPrefix",
                               "/opt/q/bin",
                               {"/opt/q/share/quibex/Quibex.HLP"},
                               Layout::Installed,
                               "/home/ann/.local/share/Quibex/quibex.task",
                               "/opt/q/share/quibex"},
                    // A folder named bin is not an installation by its name alone.
                    LayoutCase{"BinFolderWithoutData",
                               "/home/ann/bin",
                               {"/home/ann/bin/Quibex.HLP"},
                               Layout::OwnFolder,
                               "/home/ann/bin/quibex.task",
                               "/home/ann/bin"},
                    // Data beside a folder of another name is no installation either.
                    LayoutCase{"DataBesideAnotherFolder",
                               "/opt/q/libexec",
                               {"/opt/q/share/quibex/Quibex.HLP"},
                               Layout::OwnFolder,
                               "/opt/q/libexec/quibex.task",
                               "/opt/q/libexec"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct EnvironmentCase {
    const char* name;
    core::UserFolders user;
    fs::path taskFile;
    fs::path settingsFile;
    fs::path autostartEntry;
    // In the order expected. A run folder that is empty or relative has no default and drops out,
    // which leaves the cache folder alone.
    std::vector<fs::path> lockFolders;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) {
    *os << c.name;
}

class LocateFilesEnvironment : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(LocateFilesEnvironment, FollowsTheBaseFolders) {
    const EnvironmentCase& c = GetParam();
    // The same program folder and help file as in the InstalledUnderUsr row. The layout has to be
    // Installed here, or the task file would lie beside the program and show nothing of the user's
    // data folder.
    const core::FileLocations files =
        core::LocateFiles("/usr/bin", c.user, Holding({"/usr/share/quibex/Quibex.HLP"}));
    EXPECT_EQ(files.taskFile, c.taskFile);
    EXPECT_EQ(files.settingsFile, c.settingsFile);
    EXPECT_EQ(files.autostartEntry, c.autostartEntry);
    EXPECT_EQ(files.lockFolders, c.lockFolders);
}

// In the Relative row d, k and r are no absolute paths: the task file falls back to .local/share,
// the lock to .cache, and the run folder is left out, while the absolute /c is still used.
INSTANTIATE_TEST_SUITE_P(
    FileLocations, LocateFilesEnvironment,
    testing::Values(
        EnvironmentCase{"Defaults",
                        {"/home/ann", "", "", "", ""},
                        "/home/ann/.local/share/Quibex/quibex.task",
                        "/home/ann/.config/Quibex/Quibex.ini",
                        "/home/ann/.config/autostart/io.github.quibex.Quibex.desktop",
                        {"/home/ann/.cache/Quibex"}},
        EnvironmentCase{"AllSet",
                        {"/home/ann", "/d", "/c", "/k", "/r"},
                        "/d/Quibex/quibex.task",
                        "/c/Quibex/Quibex.ini",
                        "/c/autostart/io.github.quibex.Quibex.desktop",
                        {"/r", "/k/Quibex"}},
        // Relative base folders are ignored, the configuration folder's too.
        EnvironmentCase{"Relative",
                        {"/home/ann", "d", "/c", "k", "r"},
                        "/home/ann/.local/share/Quibex/quibex.task",
                        "/c/Quibex/Quibex.ini",
                        "/c/autostart/io.github.quibex.Quibex.desktop",
                        {"/home/ann/.cache/Quibex"}},
        EnvironmentCase{"RelativeConfig",
                        {"/home/ann", "/d", "c", "/k", "/r"},
                        "/d/Quibex/quibex.task",
                        "/home/ann/.config/Quibex/Quibex.ini",
                        "/home/ann/.config/autostart/io.github.quibex.Quibex.desktop",
                        {"/r", "/k/Quibex"}}),
    [](const testing::TestParamInfo<EnvironmentCase>& info) { return info.param.name; });

// The per-user task file of an installed copy, in a home folder of its own.
class PerUserTaskFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quibex-home-XXXXXX").string();
        // mkdtemp writes the name it chose over the six X's, so it needs a writable string, and
        // home_ can be set only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        // Just the path is set; each test makes as much of it as its case needs.
        path_ = home_ / ".local/share/Quibex/quibex.task";
    }
    void TearDown() override { fs::remove_all(home_); }

    fs::path home_;
    fs::path path_;
};

mode_t ModeOf(const fs::path& path) {
    // The mask keeps the permission, sticky and set-id bits and drops the file kind. A path that
    // cannot be read gives 0, which matches none of the modes expected below.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(PerUserTaskFile, AMissingFileIsAFirstStartThatMakesAPrivateFolderAtTheSave) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_, Layout::Installed);
    LoadShown(file, list, notifier);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(list.size(), 0u);
    EXPECT_FALSE(fs::exists(path_.parent_path())) << "nothing is made before the save";

    list.AddTask({"Backup", "Daily", "", "11:30PM", "Program", "/bin/true"});
    SaveShown(file, list, notifier);
    EXPECT_TRUE(notifier.boxes.empty());
    // All three folders were missing, so the parents must come out private as well, not just the
    // last one.
    for (const fs::path& folder : {home_ / ".local", home_ / ".local/share", path_.parent_path()})
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;

    core::TaskList again(notifier);
    // A new store and a new list, so the entry can come from nowhere but the file.
    LoadShown(core::TaskFileStore(path_, Layout::Installed), again, notifier);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.at(0).name, "Backup");
}

TEST_F(PerUserTaskFile, AnExistingFolderKeepsItsMode) {
    // The chmod gives exactly 0750 whatever the umask is, and that differs from the 0700 of a
    // folder the save makes itself.
    fs::create_directories(path_.parent_path());
    ::chmod(path_.parent_path().c_str(), 0750);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    SaveShown(core::TaskFileStore(path_, Layout::Installed), list, notifier);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(ModeOf(path_.parent_path()), 0750u);
}

// Only a missing file is a first start; every other failure is reported as before.
TEST_F(PerUserTaskFile, AnyOtherReadFailureIsReported) {
    fs::create_directories(path_.parent_path());
    // Each call has its own notifier, so the count of boxes starts at zero. A failed ASSERT leaves
    // just the lambda, and the second case still runs.
    const auto expectReport = [&](const char* what) {
        FakeNotifier notifier;
        core::TaskList list(notifier);
        LoadShown(core::TaskFileStore(path_, Layout::Installed), list, notifier);
        ASSERT_EQ(notifier.boxes.size(), 2u) << what;
        EXPECT_EQ(notifier.boxes[1].text, core::kReadWarning) << what;
    };
    // The temporary stream closes at the end of the statement, so an empty file is on disk before
    // the load.
    std::ofstream(path_, std::ios::binary) << "";
    expectReport("an empty file");
    fs::remove(path_);
    fs::create_directory(path_);
    expectReport("a folder in the file's place");
}

// The same missing file that an Installed store takes silently as a first start gives two boxes
// with OwnFolder: the error, then the read warning.
TEST_F(PerUserTaskFile, ACopyInItsOwnFolderStillReportsAMissingFile) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    LoadShown(core::TaskFileStore(home_ / core::kTaskFileName, Layout::OwnFolder), list, notifier);
    ASSERT_EQ(notifier.boxes.size(), 2u);
    EXPECT_NE(notifier.boxes[0].text.find("53"), std::string::npos) << notifier.boxes[0].text;
    EXPECT_EQ(notifier.boxes[1].text, core::kReadWarning);
}

} // namespace
