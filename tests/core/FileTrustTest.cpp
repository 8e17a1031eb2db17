// Whose files Quibex trusts: the rule on a file's status, and the task file store that refuses
// a file, or a folder, that another user could have written, on the real file system.
#include "FileTrust.h"
#include "TaskFileStore.h"
#include "support/FakeNotifier.h"
#include "support/ShownReports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::FakeNotifier;
using testing_support::LoadShown;
using testing_support::SaveShown;
using Box = FakeNotifier::Box;

// Invented ids for a status built in memory, so no such accounts need to exist on the machine.
constexpr uid_t kUser = 1000;
constexpr gid_t kOwnGroup = 1000;
constexpr uid_t kOther = 1001;
constexpr gid_t kSharedGroup = 100;

struct StatusCase {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode; // with the kind: S_IFREG or S_IFDIR
    // False leaves Account::privateGroup empty. The group is then one of others even though its id
    // equals the user's: 1000 with mode 0664 is accepted when this is true and refused when it is
    // false.
    bool hasPrivateGroup;
    // Empty: trusted; else a part of the reason.
    const char* reason;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusTable : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusTable, OnlyTheUsersOrRootsAndWritableByNoOneElse) {
    const StatusCase& c = GetParam();
    // Zeroed first, so the owner, group and mode set below are all that the rule can judge by.
    struct stat status {};
    status.st_uid = c.owner;
    status.st_gid = c.group;
    status.st_mode = c.mode;
    core::Account account{kUser, std::nullopt};
    if (c.hasPrivateGroup)
        account.privateGroup = kOwnGroup;
    const auto why = core::WhyNotOwn(status, account);
    if (*c.reason == 0) {
        // The streamed *why is evaluated only when the expectation fails, which is when there is a
        // text to show.
        EXPECT_FALSE(why) << *why;
        return;
    }
    ASSERT_TRUE(why);
    EXPECT_NE(why->find(c.reason), std::string::npos) << *why;
}

// Write permission for others is refused on a file even with the sticky bit (01666), but accepted
// on a sticky folder (01777), where others can add entries yet not rename or remove the user's.
// The sticky bit does not excuse a foreign owner, as AnotherUsersStickyFolder shows. A group
// counts only if it may write: OwnPrivateFile has a shared group and mode 0600 and passes, while
// root's own group with 0775 does not.
INSTANTIATE_TEST_SUITE_P(
    Rule, StatusTable,
    testing::Values(
        StatusCase{"OwnFile", kUser, kOwnGroup, S_IFREG | 0644, true, ""},
        StatusCase{"OwnPrivateFile", kUser, kSharedGroup, S_IFREG | 0600, false, ""},
        StatusCase{"RootsFile", 0, 0, S_IFREG | 0644, true, ""},
        StatusCase{"AnotherUsersFile", kOther, kOwnGroup, S_IFREG | 0600, true,
                   "belongs to another user (uid 1001)"},
        StatusCase{"FileEveryoneMayWrite", kUser, kOwnGroup, S_IFREG | 0666, true,
                   "may be written by every user"},
        StatusCase{"StickyFileEveryoneMayWrite", kUser, kOwnGroup, S_IFREG | 01666, true,
                   "may be written by every user"},
        StatusCase{"FileOfThePrivateGroup", kUser, kOwnGroup, S_IFREG | 0664, true, ""},
        StatusCase{"FileOfASharedGroup", kUser, kSharedGroup, S_IFREG | 0664, true,
                   "the group with id 100"},
        StatusCase{"FileOfAGroupNamedAsTheUserWithOtherMembers", kUser, kOwnGroup, S_IFREG | 0664,
                   false, "the group with id 1000"},
        StatusCase{"OwnFolder", kUser, kOwnGroup, S_IFDIR | 0755, true, ""},
        StatusCase{"FolderEveryoneMayWrite", kUser, kOwnGroup, S_IFDIR | 0777, true,
                   "may be written by every user"},
        StatusCase{"StickyFolderEveryoneMayWrite", kUser, kOwnGroup, S_IFDIR | 01777, true, ""},
        StatusCase{"FolderOfThePrivateGroup", kUser, kOwnGroup, S_IFDIR | 0770, true, ""},
        StatusCase{"FolderOfASharedGroup", kUser, kSharedGroup, S_IFDIR | 0775, true,
                   "the group with id 100"},
        StatusCase{"StickyFolderOfASharedGroup", kUser, kSharedGroup, S_IFDIR | 01770, true, ""},
        StatusCase{"StickyFolderEveryoneMayWriteOfASharedGroup", kUser, kSharedGroup,
                   S_IFDIR | 01777, false, ""},
        StatusCase{"AnotherUsersStickyFolder", kOther, kOther, S_IFDIR | 01777, true,
                   "belongs to another user (uid 1001)"},
        StatusCase{"RootsFolder", 0, 0, S_IFDIR | 0755, true, ""},
        StatusCase{"RootsFolderOfRootsGroup", 0, 0, S_IFDIR | 0775, true, "the group with id 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of its own under the temporary folder, removed with everything in it.
class ForeignFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quibex-trust-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ::chmod(dir_.c_str(), 0755);
        folder_ = dir_ / "Quibex";
        // The chmod calls around this fix both folders at 0755 whatever the umask is, so a case
        // starts from folders that nobody else may write and spoils just what it names.
        fs::create_directory(folder_);
        ::chmod(folder_.c_str(), 0755);
        path_ = folder_ / core::kTaskFileName;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path folder_;
    fs::path path_;
};

// One entry, with a line for each field; the second line is 1 here and 0 in the empty list written
// by the last test. A load that accepts the file therefore reads exactly one entry, which the
// trusted rows check.
const std::string kPlanted = "Quibex (Version 1.0)\r\n1\r\nPlanted\r\nEvery 15 Minutes\r\n\r\n"
                             "12:00AM\r\nProgram\r\n/bin/touch planted\r\n\r\nNew\r\n";

void Plant(const fs::path& path) {
    // The stream is a temporary and closes here, so the bytes are on disk before the mode is set.
    std::ofstream(path, std::ios::binary) << kPlanted;
    ::chmod(path.c_str(), 0644);
}

// Opening follows a link, so for the link case this reads the file the link leads to. A file that
// cannot be opened gives an empty string.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ForeignCase {
    const char* name;
    // Makes the task file, its folder or both another user's to write.
    std::function<void(const fs::path& file)> make;
    // Giving a file to another user or to a foreign group takes root; without it the row is
    // skipped, not failed.
    bool needsRoot;
    // The path the report names and why; empty: the file is read.
    const char* reason;
};

void PrintTo(const ForeignCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one of ForeignFileTest.
class ForeignFileTable : public ForeignFileTest, public testing::WithParamInterface<ForeignCase> {};

// Nothing of it reaches the list, and the save never writes there: the changes of the session
// are reported as not saved, and the folder holds what it held.
TEST_P(ForeignFileTable, IsNeitherReadNorReplaced) {
    const ForeignCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user's";
    Plant(path_);
    c.make(path_);
    // Read after the case is made and compared after the save. The cases change modes, owners and
    // places, never the contents.
    const std::string before = Bytes(path_);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_, core::Layout::Installed);
    const core::LoadOutcome loaded = LoadShown(file, list, notifier);
    // A trusted row ends here once its entry is read; the refused rows go on to the save.
    if (*c.reason == 0) {
        EXPECT_EQ(loaded.entriesRead, 1u);
        EXPECT_TRUE(notifier.boxes.empty()) << notifier.boxes.front().error.description;
        return;
    }
    EXPECT_FALSE(loaded.fileRead);
    EXPECT_EQ(loaded.entriesRead, 0u);
    EXPECT_EQ(list.size(), 0u);
    ASSERT_EQ(notifier.boxes.size(), 2u);
    EXPECT_EQ(notifier.boxes[0].error.number, core::kPathFileAccess);
    const std::string& report = notifier.boxes[0].error.description;
    // The report leads with the path the store was given, so for the link case it names the link
    // and not its target.
    EXPECT_NE(report.find(path_.string() + ": "), std::string::npos) << report;
    std::string expected = c.reason;
    // A row cannot know the temporary name, so it writes FOLDER and the six letters are replaced
    // here. "its folder FOLDER may be written by every user" then holds the full path that ends in
    // /Quibex; a reason without the word stays as it is.
    if (const auto at = expected.find("FOLDER"); at != std::string::npos)
        expected.replace(at, 6, folder_.string());
    EXPECT_NE(report.find(expected), std::string::npos) << report;

    // Gives the session a change to lose, and the save goes through the same store that refused
    // the load.
    list.AddTask({"new", "Hourly", "", "1:00AM", "Message", "m"});
    const core::SaveOutcome saved = SaveShown(file, list, notifier);
    ASSERT_TRUE(saved.failure);
    EXPECT_NE(saved.failure->description.find("the changes of this session are not saved"),
              std::string::npos)
        << saved.failure->description;
    EXPECT_EQ(Bytes(path_), before);
    // The names are listed after the save, so a backup or a temporary file left behind would make
    // a second element. With one name expected, the unspecified order of the iterator does not
    // matter.
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<fs::path>{core::kTaskFileName}) << "no backup, no temporary";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignFileTable,
    testing::Values(
        ForeignCase{"Own", [](const fs::path&) {}, false, ""},
        ForeignCase{"FolderEveryoneMayWrite",
                    [](const fs::path& f) { ::chmod(f.parent_path().c_str(), 0777); }, false,
                    "its folder FOLDER may be written by every user"},
        ForeignCase{"StickyFolderEveryoneMayWrite",
                    [](const fs::path& f) { ::chmod(f.parent_path().c_str(), 01777); }, false, ""},
        ForeignCase{"FileEveryoneMayWrite", [](const fs::path& f) { ::chmod(f.c_str(), 0666); },
                    false, "it may be written by every user"},
        // The link is the user's; the file it leads to lies in a folder everyone may write.
        ForeignCase{"LinkIntoAFolderEveryoneMayWrite",
                    [](const fs::path& f) {
                        // Lies beside the Quibex folder, which stays at 0755 itself, so the
                        // refusal can come only from following the link. The row's reason leaves
                        // out FOLDER, since that would be filled in with the link's folder instead
                        // of this one.
                        const fs::path shared = f.parent_path().parent_path() / "shared";
                        fs::create_directory(shared);
                        ::chmod(shared.c_str(), 0777);
                        // The file has to move away first, because the link takes its name.
                        fs::rename(f, shared / "list.task");
                        fs::create_symlink(shared / "list.task", f);
                    },
                    false, "may be written by every user"},
        ForeignCase{"AnotherUsersFile",
                    [](const fs::path& f) { ASSERT_EQ(::chown(f.c_str(), 4242, 4242), 0); }, true,
                    "it belongs to another user (uid 4242)"},
        ForeignCase{
            "AnotherUsersFolder",
            [](const fs::path& f) { ASSERT_EQ(::chown(f.parent_path().c_str(), 4242, 4242), 0); },
            true, "its folder FOLDER belongs to another user (uid 4242)"},
        // Another user made the folder in a shared one, open to all, and put the file there.
        ForeignCase{"PlantedInASharedFolder",
                    [](const fs::path& f) {
                        ::chmod(f.parent_path().parent_path().c_str(), 01777);
                        ::chmod(f.parent_path().c_str(), 0777);
                        // The outer folder is now 01777, which the rule accepts, and the inner one
                        // is both foreign and open to all. The reason expected is the owner, so
                        // the owner is judged before the write permission.
                        ASSERT_EQ(::chown(f.parent_path().c_str(), 4242, 4242), 0);
                        ASSERT_EQ(::chown(f.c_str(), 4242, 4242), 0);
                    },
                    true, "its folder FOLDER belongs to another user (uid 4242)"},
        ForeignCase{"FileOfAGroupOfOthers",
                    [](const fs::path& f) {
                        // The owner stays the user of this process, which leaves the group's write
                        // bit in 0664 as the one ground for refusal.
                        ASSERT_EQ(::chown(f.c_str(), ::geteuid(), 4242), 0);
                        ::chmod(f.c_str(), 0664);
                    },
                    true, "it may be written by the group with id 4242"}),
    [](const auto& info) { return std::string(info.param.name); });

// A per-user folder of another user's with no task file in it yet: nothing is saved there.
TEST_F(ForeignFileTest, NothingIsSavedInAFolderOfAnotherUsersThatHoldsNoFileYet) {
    ::chmod(folder_.c_str(), 0777);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_, core::Layout::Installed);
    // The folder still belongs to this process's user and is refused for its mode 0777, so no root
    // is needed. An Installed store otherwise takes a missing file as a silent first start; here
    // the folder's state makes the load fail.
    const core::LoadOutcome loaded = LoadShown(file, list, notifier);
    ASSERT_TRUE(loaded.failure);
    EXPECT_NE(loaded.failure->description.find("may be written by every user"), std::string::npos)
        << loaded.failure->description;
    list.AddTask({"new", "Hourly", "", "1:00AM", "Message", "m"});
    EXPECT_TRUE(SaveShown(file, list, notifier).failure);
    // A save could fail and still leave a temporary file behind, so the folder is checked as well
    // as the failure.
    EXPECT_TRUE(fs::is_empty(folder_));
}

// The judgement for this process asks the user and group databases only when the group may
// write; its answer is the full one's for every mode of file and folder, the primary group's
// and another's.
TEST_F(ForeignFileTest, TheProcesssJudgementIsTheFullOne) {
    {
        // The block closes the stream, so the file is complete before its owner and mode change.
        std::ofstream out(path_);
        out << "Quibex (Version 1.0)\r\n0\r\n";
    }
    const core::Account account = core::AccountOfThisProcess();
    // A process may always give its own files its own group; a foreign one such as 4242 takes
    // root, so that half runs only then.
    std::vector<gid_t> groups{::getegid()};
    if (::geteuid() == 0)
        groups.push_back(4242);
    // Four folder modes by three file modes make 12 rounds for each group, 24 as root. Every round
    // sets owner, group and mode anew and so depends on none before it.
    for (const gid_t group : groups)
        for (const mode_t folderMode : {0755, 0775, 0777, 01777})
            for (const mode_t fileMode : {0644, 0664, 0666}) {
                ASSERT_EQ(::chown(folder_.c_str(), ::geteuid(), group), 0);
                ASSERT_EQ(::chown(path_.c_str(), ::geteuid(), group), 0);
                ::chmod(folder_.c_str(), folderMode);
                ::chmod(path_.c_str(), fileMode);
                // Compares the whole answers, text included: both must accept, or both must refuse
                // for the same reason. The first call finds the account itself, the second is
                // handed the one looked up above.
                EXPECT_EQ(core::WhyNotOwnFile(path_), core::WhyNotOwnFile(path_, account))
                    << "group " << group << " folder " << std::oct << folderMode << " file "
                    << fileMode;
            }
}

} // namespace
