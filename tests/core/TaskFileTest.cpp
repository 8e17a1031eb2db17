#include "TaskFileStore.h"
#include "support/FakeNotifier.h"
#include "support/ShownReports.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::MakeNullDevice;
using testing_support::MakeSocket;
using testing_support::FakeNotifier;
using testing_support::LoadShown;
using testing_support::SaveShown;
using Box = FakeNotifier::Box;

// Keeps every byte, carriage returns and NULs included. A file that cannot be opened gives an
// empty string, so a comparison with nonempty expected bytes fails instead of throwing.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes at the return, so a load or stat that follows
// sees the whole content.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Twenty characters, or 22 bytes with the line end.
const std::string kHeader = "Quibex (Version 1.0)";

// Gives the eight lines of one entry in file order, with an empty lastRun and the status New at
// the end. Block("a") has the detail "run a". The lines carry no line ends yet; File adds them.
std::vector<std::string> Block(const std::string& name) {
    return {name, "Daily", "", "11:30PM", "Program", "run " + name, "", "New"};
}

// Gives each test its own folder, so that checks on the folder's whole content, such as "no
// temporary left", can compare exact lists of names.
class TaskFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six X at the end and overwrites them in place, so after the call the
        // same string holds the name of the folder that was made.
        std::string pattern = (fs::temp_directory_path() / "quibex-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ / core::kTaskFileName;
    }
    // A test may have taken the write permission from the folder. It is given back first, because
    // entries of a folder without it cannot be deleted by an ordinary user.
    void TearDown() override {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }

    // Returns bare file names, sorted, because a directory iterator promises no order. Expected
    // lists in the tests must therefore be in sorted order too.
    std::vector<fs::path> FilesInDir() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir_))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path dir_;
    fs::path path_;
};

// The first entry of two-entries.task as it should look after a load: the six fields given to
// AddTask plus an empty lastRun and the status New.
core::TaskEntry TwoEntryFirst() {
    return {"Backup", "Daily", "", "11:30PM", "Program", "C:\\TOOLS\\BACKUP.EXE", "", "New"};
}
// The second entry of the same file. Its detail holds a control byte: the escape \x01 ends before
// the caret, which is no hex digit, so the text is 16 bytes long.
core::TaskEntry TwoEntrySecond() {
    return {"Save work", "Every month", "1st,Last day",
            "9:05AM",    "Keyboard",    std::string("Active Window\x01^s"),
            "",          "New"};
}

TEST_F(TaskFileTest, TheTwoEntryListIsWrittenAsExactlyTheFixtureBytes) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    // Only six fields are given here. The file has eight lines for each entry, so the comparison
    // also checks that AddTask starts an entry with an empty lastRun and the status New.
    list.AddTask({"Backup", "Daily", "", "11:30PM", "Program", "C:\\TOOLS\\BACKUP.EXE"});
    list.AddTask(
        {"Save work", "Every month", "1st,Last day", "9:05AM", "Keyboard", "Active Window\x01^s"});
    core::TaskFileStore file(path_);
    SaveShown(file, list, notifier);
    const std::string fixture = ReadBytes(fs::path(QUIBEX_TEST_DATA) / "two-entries.task");
    // Header and count take 22 + 3 bytes, the first entry 63 and the second 81, together 169. The
    // size check stops the test when the fixture was changed, for instance by a checkout that
    // converts line ends.
    ASSERT_EQ(fixture.size(), 169u);
    EXPECT_EQ(ReadBytes(path_), fixture);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(FilesInDir(), std::vector<fs::path>{core::kTaskFileName}) << "no temporary left";
}

TEST_F(TaskFileTest, TheFixtureBytesReadBackIntoTheSameTwoEntries) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(fs::path(QUIBEX_TEST_DATA) / "two-entries.task");
    LoadShown(file, list, notifier);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0), TwoEntryFirst());
    EXPECT_EQ(list.at(1), TwoEntrySecond());
    EXPECT_EQ(list.iconAt(0), 2);
    EXPECT_EQ(list.iconAt(1), 3);
    EXPECT_EQ(list.currentIndex(), 1u) << "the last entry read is current";
    EXPECT_EQ(list.FirstSelectedEntry(), 1u);
    EXPECT_TRUE(notifier.boxes.empty());
}

// An empty list is still a header and a count: 20 + 2 bytes and then 1 + 2 bytes. It loads again
// without a box, unlike a file of no bytes at all.
TEST_F(TaskFileTest, TheEmptyListIsTheTwentyFiveByteFile) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    SaveShown(file, list, notifier);
    EXPECT_EQ(ReadBytes(path_), "Quibex (Version 1.0)\r\n0\r\n");
    EXPECT_EQ(ReadBytes(path_).size(), 25u);
    core::TaskList back(notifier);
    // A store made anew from the path alone must read what the first one wrote, so nothing needed
    // for reading may live only in the saving object.
    LoadShown(core::TaskFileStore(path_), back, notifier);
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(notifier.boxes.empty());
}

// One row of the load table. An absent value in bytes differs from an empty string: the first
// makes no file and expects kFileNotFound, the second makes a file of no bytes and expects
// kInputPastEnd.
struct LoadCase {
    const char* what;
    std::optional<std::string> bytes;  // none: no file at all
    std::vector<std::string> names;    // entries kept, in order
    std::optional<std::int32_t> error; // the report's number, when one is shown
};

// GoogleTest finds this by the argument's type and prints the short label for a failing case, in
// place of a dump of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.what;
}

// Takes the folder from TaskFileTest and GetParam from WithParamInterface. testing::TestWithParam
// would not do here, since it brings a second testing::Test base.
class LoadTable : public TaskFileTest, public testing::WithParamInterface<LoadCase> {};

// Ends every line with a carriage return and line feed, the last one too. File({"a", "b"}) is the
// six bytes a, CR, LF, b, CR, LF.
std::string File(std::vector<std::string> lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Joins header lines and blocks into one flat list for File. A header with count and two blocks
// gives 2 + 8 + 8 = 18 lines.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Entries read before a failure stay in the list, so the names are compared in failing cases as
// well as in good ones.
TEST_P(LoadTable, KeepsWhatWasReadAndReportsFailures) {
    const LoadCase& c = GetParam();
    if (c.bytes)
        WriteBytes(path_, *c.bytes);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    LoadShown(file, list, notifier);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names.emplace_back(list.at(i).name);
    EXPECT_EQ(names, c.names);
    // A failure shows exactly two boxes, first the error with its number and then the general
    // warning. A case without a number must show none, even when it loads nothing, as with a
    // foreign header.
    if (c.error) {
        ASSERT_EQ(notifier.boxes.size(), 2u);
        EXPECT_EQ(notifier.boxes[0].kind, Box::Error);
        EXPECT_EQ(notifier.boxes[0].error.number, *c.error);
        EXPECT_EQ(notifier.boxes[1].kind, Box::Warning);
        EXPECT_EQ(notifier.boxes[1].text, "Task list for Quibex cannot be read correctly.");
    } else {
        EXPECT_TRUE(notifier.boxes.empty());
    }
}

// The header is compared without regard to case, after leading blanks and only up to a comma or
// the version part; a foreign word loads nothing and reports nothing. The count is a signed 16-bit
// number with blanks allowed around it: " -32768 " passes and loads nothing, while -32769 and
// 32768 overflow. Text that is no whole number, such as "1.5", "- 1" or an empty line, is a type
// mismatch. A count larger than the blocks present keeps the complete blocks and then fails; a
// smaller one stops quietly. The labels become test names, so they must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Failures, LoadTable,
    testing::Values(
        LoadCase{"NoFileAtAll", std::nullopt, {}, core::kFileNotFound},
        LoadCase{"EmptyFile", "", {}, core::kInputPastEnd},
        LoadCase{"EndsBeforeTheCountLine", File({kHeader}), {}, core::kInputPastEnd},
        LoadCase{"CountThreeWithTwoBlocks",
                 File(Concat({{kHeader, "3"}, Block("a"), Block("b")})),
                 {"a", "b"},
                 core::kInputPastEnd},
        LoadCase{"PartBlockIsDropped",
                 File(Concat({{kHeader, "2"}, Block("a"), {"b", "Daily", ""}})),
                 {"a"},
                 core::kInputPastEnd},
        LoadCase{"CountOneWithTwoBlocksReadsOne",
                 File(Concat({{kHeader, "1"}, Block("a"), Block("b")})),
                 {"a"},
                 std::nullopt},
        LoadCase{"CountZero", File({kHeader, "0"}), {}, std::nullopt},
        LoadCase{"HeaderOfAnotherCase",
                 File(Concat({{"quibex (version 1.0)", "1"}, Block("a")})),
                 {"a"},
                 std::nullopt},
        LoadCase{"OnlyTheWordCounts",
                 File(Concat({{"QUIBEX (Version 2.0)", "1"}, Block("a")})),
                 {"a"},
                 std::nullopt},
        LoadCase{"HeaderFieldEndsAtAComma",
                 File(Concat({{"  Quibex,whatever", "1"}, Block("a")})),
                 {"a"},
                 std::nullopt},
        LoadCase{"HeaderQuibe", File(Concat({{"Quibe", "1"}, Block("a")})), {}, std::nullopt},
        LoadCase{"HeaderTasks", File(Concat({{"Tasks", "1"}, Block("a")})), {}, std::nullopt},
        LoadCase{"CountNotANumber",
                 File(Concat({{kHeader, "abc"}, Block("a")})),
                 {},
                 core::kTypeMismatch},
        LoadCase{"CountEmpty", File(Concat({{kHeader, ""}, Block("a")})), {}, core::kTypeMismatch},
        // A count of 0 or less loads nothing and is no failure.
        LoadCase{"CountNegative", File(Concat({{kHeader, "-1"}, Block("a")})), {}, std::nullopt},
        LoadCase{"CountNegativeAlone", File({kHeader, "-1"}), {}, std::nullopt},
        LoadCase{"CountMinusZero", File(Concat({{kHeader, "-0"}, Block("a")})), {}, std::nullopt},
        LoadCase{"CountZeroWithABlockAfterIt",
                 File(Concat({{kHeader, "0"}, Block("a")})),
                 {},
                 std::nullopt},
        LoadCase{"CountLowestOfSixteenBits",
                 File(Concat({{kHeader, " -32768 "}, Block("a")})),
                 {},
                 std::nullopt},
        LoadCase{"CountBelowSixteenBits",
                 File(Concat({{kHeader, "-32769"}, Block("a")})),
                 {},
                 core::kOverflow},
        LoadCase{
            "CountSignOnly", File(Concat({{kHeader, "-"}, Block("a")})), {}, core::kTypeMismatch},
        LoadCase{
            "CountTwoSigns", File(Concat({{kHeader, "--1"}, Block("a")})), {}, core::kTypeMismatch},
        LoadCase{"CountSignAfterBlank",
                 File(Concat({{kHeader, "- 1"}, Block("a")})),
                 {},
                 core::kTypeMismatch},
        LoadCase{"CountWithFraction",
                 File(Concat({{kHeader, "1.5"}, Block("a")})),
                 {},
                 core::kTypeMismatch},
        LoadCase{"CountBeyondTheLimit",
                 File(Concat({{kHeader, "32768"}, Block("a")})),
                 {},
                 core::kOverflow},
        LoadCase{"CountFarBeyondTheLimit",
                 File(Concat({{kHeader, "99999999999999999999999"}, Block("a")})),
                 {},
                 core::kOverflow},
        LoadCase{"CountWithBlanksAround",
                 File(Concat({{kHeader, " 1 "}, Block("a")})),
                 {"a"},
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TaskFileTest, LineFeedOnlyLineEndsReadTheSame) {
    std::string bytes = ReadBytes(fs::path(QUIBEX_TEST_DATA) / "two-entries.task");
    // Removing every carriage return leaves bare line feeds, and the entries must come out the
    // same, with no carriage return expected or left in a text.
    std::erase(bytes, '\r');
    WriteBytes(path_, bytes);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    LoadShown(core::TaskFileStore(path_), list, notifier);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0), TwoEntryFirst());
    EXPECT_EQ(list.at(1), TwoEntrySecond());
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(TaskFileTest, ALastLineWithoutLineEndStillCounts) {
    std::string bytes = ReadBytes(fs::path(QUIBEX_TEST_DATA) / "two-entries.task");
    // Drops the final CR and LF, from 169 to 167 bytes. The last line, the status of the second
    // entry, now ends at the end of the file and must still complete its block.
    bytes.resize(bytes.size() - 2);
    WriteBytes(path_, bytes);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    LoadShown(core::TaskFileStore(path_), list, notifier);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(1).status, "New");
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(TaskFileTest, NulBytesLongLinesAndUtf8SurviveARoundTrip) {
    // The length is given because a string made from the bare literal would stop at the NUL after
    // four characters. With it, all eight bytes are in the name.
    const std::string nul("with\0nul", 8);
    const std::string longLine(1 << 20, 'x');
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC";
    // Ten lines: header, count and the eight fields. The empty fourth field also shows that a load
    // takes the texts as they are and does not refuse an entry for them.
    WriteBytes(path_, File({kHeader, "1", nul, longLine, utf8, "", "Message", "d", "", "New"}));
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    LoadShown(file, list, notifier);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0).name, nul);
    EXPECT_EQ(list.at(0).schedule, longLine);
    EXPECT_EQ(list.at(0).runDay, utf8);
    // Taken after the load and before the save, so equality proves that the save reproduces the
    // file and that nothing was cut at the NUL or in the line of 1048576 bytes.
    const std::string before = ReadBytes(path_);
    SaveShown(file, list, notifier);
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(TaskFileTest, EntriesKeepTheirOrderOverASaveAndLoad) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    // One hundred entries push the count to three digits and make any sorting by name visible: in
    // text order "task 10" would come before "task 2".
    for (int i = 0; i < 100; ++i)
        list.AddTask({"task " + std::to_string(i), "Hourly", "", "1:00AM", "Message", "m"});
    SaveShown(core::TaskFileStore(path_), list, notifier);
    core::TaskList back(notifier);
    LoadShown(core::TaskFileStore(path_), back, notifier);
    ASSERT_EQ(back.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_EQ(back.at(i), list.at(i));
}

TEST_F(TaskFileTest, SaveKeepsTheModeOfTheFileItReplaces) {
    WriteBytes(path_, "old");
    ::chmod(path_.c_str(), 0640);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    SaveShown(core::TaskFileStore(path_), list, notifier);
    struct stat st {};
    // The mask leaves only the permission bits; the file type bits in st_mode would make the
    // comparison fail. An unusual mode such as 0640 is used so that a default for new files is
    // unlikely to match by chance.
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

struct BackupCase {
    const char* what;
    std::string bytes;
    bool keptAsBackup;
    // What the load says it left unread, as the companion command's check reads it.
    core::TaskFileContent content = core::TaskFileContent::AllRead;
};

void PrintTo(const BackupCase& c, std::ostream* os) {
    *os << c.what;
}

class BackupTable : public TaskFileTest, public testing::WithParamInterface<BackupCase> {};

TEST_P(BackupTable, ADamagedOrForeignFileIsKeptBeforeTheFirstSave) {
    const BackupCase& c = GetParam();
    WriteBytes(path_, c.bytes);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    EXPECT_EQ(LoadShown(file, list, notifier).content, c.content);
    list.AddTask({"new", "Daily", "", "1:00AM", "Message", "m"});
    SaveShown(file, list, notifier);
    EXPECT_EQ(ReadBytes(path_), SerializeTaskList(list));
    if (c.keptAsBackup) {
        EXPECT_EQ(ReadBytes(file.backupPath()), c.bytes);
        // Once written over, the next save has nothing more to keep.
        fs::remove(file.backupPath());
        SaveShown(file, list, notifier);
        EXPECT_FALSE(fs::exists(file.backupPath()));
    } else {
        EXPECT_FALSE(fs::exists(file.backupPath()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackupTable,
    testing::Values(
        BackupCase{"HeaderMismatch", File({"Tasks", "1", "x"}), true,
                   core::TaskFileContent::ForeignHeader},
        BackupCase{"CutShort", File(Concat({{kHeader, "3"}, Block("a")})), true},
        BackupCase{"BadCount", File({kHeader, "lots"}), true},
        BackupCase{"Sound", File(Concat({{kHeader, "1"}, Block("a")})), false},
        // Lines after the counted blocks are never read; a save would drop them.
        BackupCase{"NegativeCountBeforeBlocks", File(Concat({{kHeader, "-1"}, Block("a")})), true,
                   core::TaskFileContent::LinesAfterEntries},
        BackupCase{"ZeroCountBeforeBlocks", File(Concat({{kHeader, "0"}, Block("a")})), true,
                   core::TaskFileContent::LinesAfterEntries},
        BackupCase{"MoreBlocksThanCounted", File(Concat({{kHeader, "1"}, Block("a"), Block("b")})),
                   true, core::TaskFileContent::LinesAfterEntries},
        BackupCase{"OneLineAfterTheBlocks", File(Concat({{kHeader, "1"}, Block("a"), {""}})), true,
                   core::TaskFileContent::LinesAfterEntries},
        BackupCase{"NegativeCountAlone", File({kHeader, "-1"}), false},
        BackupCase{"EmptyList", File({kHeader, "0"}), false}),
    [](const auto& info) { return std::string(info.param.what); });

// A load that found no file leaves nothing to keep, so the save makes just the task file. The
// boxes are not checked here, because the load does report the missing file.
TEST_F(TaskFileTest, NoFileMeansNoBackup) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    LoadShown(file, list, notifier);
    SaveShown(file, list, notifier);
    EXPECT_EQ(FilesInDir(), std::vector<fs::path>{core::kTaskFileName});
}

// Runs body in a child process (so that dropped rights or limits stay there) and returns its
// exit status: 0 when every check of the body held.
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // _exit ends the child without running exit handlers or flushing copied output buffers, which
    // would otherwise repeat the parent's work. GoogleTest failures noted in the child would be
    // lost with it, so the bodies return numbers instead of using EXPECT.
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives 100 plus the signal's number, for example 109 for signal 9.
    // The bodies return smaller numbers, so the two kinds stay apart in the test's output.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A failed save shows the report and the warning and leaves the old file byte for byte.
int SaveFailsAndKeepsOldFile(const fs::path& path, const std::string& oldBytes) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    // The details alone make 50 x 100 = 5000 bytes, well beyond the limit of 1000 that one caller
    // sets, so that save is cut in the middle of the data.
    for (int i = 0; i < 50; ++i)
        list.AddTask({"task " + std::to_string(i), "Hourly", "", "1:00AM", "Message",
                      std::string(100, 'm')});
    SaveShown(core::TaskFileStore(path), list, notifier);
    if (notifier.boxes.size() != 2)
        return 1;
    if (notifier.boxes[0].kind != Box::Error || notifier.boxes[1].kind != Box::Warning)
        return 2;
    if (notifier.boxes[1].text != "Task list for Quibex cannot be saved correctly.")
        return 3;
    // Each step has its own return value, so the exit status seen by the parent tells which check
    // failed.
    if (ReadBytes(path) != oldBytes)
        return 4;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        if (entry.path().filename() != core::kTaskFileName)
            return 5; // a temporary was left behind
    return 0;
}

TEST_F(TaskFileTest, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    const std::string oldBytes = File(Concat({{kHeader, "1"}, Block("old")}));
    WriteBytes(path_, oldBytes);
    ::chmod(path_.c_str(), 0644);
    // With mode 0555 no file can be made or renamed in the folder, but it can still be listed and
    // entered. The old file was made readable for everybody, so the child can compare its bytes
    // even after it became another user.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    EXPECT_EQ(InChild([&] {
                  // Root writes into any folder; drop to an ordinary user first.
                  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                      return 50;
                  return SaveFailsAndKeepsOldFile(path_, oldBytes);
              }),
              0);
}

TEST_F(TaskFileTest, ASaveCutShortByAFileSizeLimitFailsAndKeepsTheOldFile) {
    const std::string oldBytes = File(Concat({{kHeader, "1"}, Block("old")}));
    WriteBytes(path_, oldBytes);
    EXPECT_EQ(InChild([&] {
                  // By default this signal kills a process that writes beyond its limit. Ignored,
                  // it lets the write fail with an error, which is the path under test.
                  std::signal(SIGXFSZ, SIG_IGN);
                  // Soft and hard limit in bytes. A lowered hard limit cannot be raised again by
                  // an ordinary process, which is one reason to set it in the child.
                  const rlimit limit{1000, 1000};
                  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                      return 51;
                  return SaveFailsAndKeepsOldFile(path_, oldBytes);
              }),
              0);
}

TEST_F(TaskFileTest, AFailedSaveReportsTheDiskFullNumber) {
    WriteBytes(path_, "old");
    EXPECT_EQ(InChild([&] {
                  std::signal(SIGXFSZ, SIG_IGN);
                  // Even an empty list needs 25 bytes, so ten are too few and no entries have to
                  // be added. The limit must come after the old file was written by the parent.
                  const rlimit limit{10, 10};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  FakeNotifier notifier;
                  core::TaskList list(notifier);
                  SaveShown(core::TaskFileStore(path_), list, notifier);
                  return notifier.boxes.size() == 2 &&
                                 notifier.boxes[0].error.number == core::kDiskFull
                             ? 0
                             : 1;
              }),
              0);
}

} // namespace

namespace {

// A user may keep the list elsewhere and link to it. Replacing the link itself would leave the
// target stale, so the save has to work in the target's folder.
TEST_F(TaskFileTest, ASaveThroughASymbolicLinkReplacesTheTargetAndKeepsTheLink) {
    const fs::path targetDir = dir_ / "dotfiles";
    fs::create_directory(targetDir);
    const fs::path target = targetDir / "tasks";
    WriteBytes(target, File(Concat({{kHeader, "1"}, Block("old")})));
    // The link's text is relative and is resolved from the folder that holds the link, not from
    // the working directory of the test.
    fs::create_symlink(fs::path("dotfiles") / "tasks", path_);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    LoadShown(file, list, notifier);
    list.AddTask({"new", "Hourly", "", "1:00AM", "Message", "m"});
    SaveShown(file, list, notifier);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadBytes(target), SerializeTaskList(list));
    EXPECT_EQ(FilesInDir(), (std::vector<fs::path>{"dotfiles", core::kTaskFileName}));
    EXPECT_EQ(fs::directory_iterator(targetDir)->path().filename(), "tasks");
}

// The list's texts refer to the loaded bytes until they change; under the sanitizers this
// catches a view that outlives what it points into.
TEST_F(TaskFileTest, ALoadedListEditedAndSavedReadsBackAsItsPlainCopy) {
    std::vector<std::string> lines = {kHeader, "40"};
    for (int i = 0; i < 40; ++i)
        for (const std::string& text : Block("task " + std::to_string(i)))
            lines.push_back(text);
    WriteBytes(path_, File(lines));
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    LoadShown(file, list, notifier);
    ASSERT_EQ(list.size(), 40u);
    // An owning copy of each entry, changed in step with the list from here on. It shares no
    // memory with the loaded bytes, so it shows what the list's texts should be.
    std::vector<core::TaskEntry> plain;
    for (std::size_t i = 0; i < list.size(); ++i)
        plain.push_back(list.at(i).ToEntry());

    // Makes one change in both the list and the copy. The list is addressed by the entry's id, the
    // copy by its position, so this holds only while both have the same order.
    const auto edit = [&](std::size_t i, const std::string& lastRun, const std::string& status) {
        ASSERT_TRUE(list.SetRunOutcome(list.idAt(i), lastRun, status));
        plain[i].lastRun = lastRun;
        plain[i].status = status;
    };
    edit(0, "1/2/2026 3:04:05 AM", "Successful");
    edit(0, std::string(100, 'x'), "Skipped"); // a changed text changed again
    ASSERT_TRUE(list.SetStatus(list.idAt(39), "Unsuccessful"));
    plain[39].status = "Unsuccessful";
    // ChangeTask works on the current entry, so the entry has to be chosen first. The copy expects
    // a changed entry to have an empty lastRun and the status New.
    list.SetCurrent(7);
    list.ChangeTask({"renamed", "Weekly", "Monday", "7:00PM", "Message", std::string(300, 'd')});
    plain[7] = {"renamed", "Weekly", "Monday", "7:00PM", "Message", std::string(300, 'd'),
                "",        "New"};
    // The positions go from high to low, so a removal does not shift the ones still to come. After
    // the three removals 37 entries are left; the added one and the second file bring them to 39.
    for (const std::size_t i : {20u, 3u, 0u}) {
        // The id is taken before the removal, since the position belongs to the next entry
        // afterwards. SetStatus must then refuse it and not touch the entry that moved up.
        const core::EntryId gone = list.idAt(i);
        list.Remove(i);
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_FALSE(list.SetStatus(gone, "Successful"));
    }
    list.AddTask({"added", "Daily", "", "1:00AM", "Program", "p"});
    plain.push_back({"added", "Daily", "", "1:00AM", "Program", "p", "", "New"});
    // A second file read into the same list: its entries come behind the first ones.
    WriteBytes(dir_ / "more.task", File(Concat({{kHeader, "1"}, Block("more")})));
    LoadShown(core::TaskFileStore(dir_ / "more.task"), list, notifier);
    // This copy comes from the list itself, so comparing the two later would not prove that the
    // right entry was read. The check of the name does that.
    plain.push_back(core::TaskView(list.at(list.size() - 1)).ToEntry());
    EXPECT_EQ(plain.back().name, "more");

    ASSERT_EQ(list.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(list.at(i), core::TaskView(plain[i])) << i;
    SaveShown(file, list, notifier);
    core::TaskList back(notifier);
    LoadShown(core::TaskFileStore(path_), back, notifier);
    ASSERT_EQ(back.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(back.at(i).ToEntry(), plain[i]) << i;
    EXPECT_TRUE(notifier.boxes.empty());
}

} // namespace

namespace {

// Loads a file that exists but cannot be read, saves a new list over it, and checks in steps:
// the report names the backup, the new list is at the path, readable by its owner, and the old
// bytes are at the backup. Returns 0 when all held.
int UnreadableFileIsKeptAside(const fs::path& path, std::int32_t number) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path);
    LoadShown(file, list, notifier);
    // The two boxes are the error with the expected number and the warning. Their number is
    // checked before they are used, since reading boxes[0] of an empty vector is undefined.
    if (notifier.boxes.size() != 2 || notifier.boxes[0].error.number != number)
        return 1;
    if (notifier.boxes[0].error.description.find(file.backupPath().string()) == std::string::npos)
        return 2;
    if (notifier.boxes[1].text != core::kReadWarning || !list.empty())
        return 3;
    list.AddTask({"new", "Hourly", "", "1:00AM", "Message", "m"});
    SaveShown(file, list, notifier);
    // Still the two boxes of the load: the save puts the unreadable file aside and succeeds
    // without showing anything.
    if (notifier.boxes.size() != 2)
        return 4;
    if (ReadBytes(path) != SerializeTaskList(list))
        return 5;
    // A later save keeps the backup as it is.
    list.AddTask({"newer", "Hourly", "", "2:00AM", "Message", "m"});
    SaveShown(file, list, notifier);
    if (notifier.boxes.size() != 2 || ReadBytes(path) != SerializeTaskList(list))
        return 6;
    return 0;
}

TEST_F(TaskFileTest, AFileWithoutReadPermissionIsKeptAsTheBackupAtTheFirstSave) {
    const std::string oldBytes = File(Concat({{kHeader, "1"}, Block("old")}));
    WriteBytes(path_, oldBytes);
    // Mode 0200 lets the owner write but not read, so the load fails with a permission error
    // although the file is there.
    ASSERT_EQ(::chmod(path_.c_str(), 0200), 0);
    if (::geteuid() == 0) {
        // Root reads any file; the folder and the file become an ordinary user's.
        ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
    }
    // The group is dropped before the user, because after setuid the process no longer has the
    // right to change its group. Status 50 tells a failed drop from a failed check.
    EXPECT_EQ(InChild([&] {
                  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                      return 50;
                  return UnreadableFileIsKeptAside(path_, core::kPermissionDenied);
              }),
              0);
    // The backup still has no read permission, so an ordinary user must add it before the bytes
    // can be compared. They are compared after both saves, which shows that the second one did not
    // write over the backup.
    const fs::path backup = core::TaskFileStore(path_).backupPath();
    ::chmod(backup.c_str(), 0600);
    EXPECT_EQ(ReadBytes(backup), oldBytes);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mode of the replaced file is not carried over here: 0200 would leave a new list that its
    // own owner cannot load.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// What lies at a path, to tell that nothing changed it: its kind, size, change time and, for a
// link, where it points.
struct PathState {
    mode_t mode = 0;
    off_t size = 0;
    // The change time moves with new content, a new mode or a rename, so it reveals a touch that
    // leaves mode and size equal.
    timespec changed{};
    std::string linkTarget;

    bool operator==(const PathState& other) const {
        return mode == other.mode && size == other.size && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec && linkTarget == other.linkTarget;
    }
};

PathState StateOf(const fs::path& path) {
    // lstat looks at a link itself and not at what it points to. For a link to /dev/zero the state
    // is that of the link, so replacing it by a regular file is noticed. A missing path gives the
    // zero state, which differs from that of anything made before.
    struct stat st {};
    PathState state;
    if (::lstat(path.c_str(), &st) != 0)
        return state;
    state = {st.st_mode, st.st_size, st.st_ctim, {}};
    if (S_ISLNK(st.st_mode))
        state.linkTarget = fs::read_symlink(path).string();
    return state;
}

// Makes something at the path that is no task file to read or replace.
using MakeHostile = std::function<void(const fs::path& path)>;

// One row of the table of things that are not a task file: how to make it at the path, and the
// words both reports must contain.
struct HostileCase {
    const char* what;
    MakeHostile make;
    // In the load's report and the save's.
    const char* reason;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.what;
}

class HostileFileTable : public TaskFileTest, public testing::WithParamInterface<HostileCase> {};

// Never waited on, never read into memory, never replaced: the load reports it, and the close's
// save says that the session's changes were not kept.
TEST_P(HostileFileTable, IsReportedAtTheLoadAndLeftAsItIsAtTheSave) {
    const HostileCase& c = GetParam();
    c.make(path_);
    // Taken after the object was made and before the store touches it, as the reference for the
    // comparison at the end.
    const PathState before = StateOf(path_);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    const core::LoadOutcome loaded = LoadShown(file, list, notifier);
    EXPECT_FALSE(loaded.fileRead);
    EXPECT_EQ(loaded.entriesRead, 0u);
    ASSERT_EQ(notifier.boxes.size(), 2u);
    EXPECT_EQ(notifier.boxes[0].kind, Box::Error);
    EXPECT_EQ(notifier.boxes[0].error.number, core::kPathFileAccess);
    EXPECT_NE(notifier.boxes[0].error.description.find(c.reason), std::string::npos)
        << notifier.boxes[0].error.description;
    EXPECT_EQ(notifier.boxes[1].text, core::kReadWarning);

    list.AddTask({"new", "Hourly", "", "1:00AM", "Message", "m"});
    const core::SaveOutcome saved = SaveShown(file, list, notifier);
    // The save must refuse on its own account and must not move the object to the backup name
    // either, which the empty keptAs shows.
    ASSERT_TRUE(saved.failure);
    EXPECT_FALSE(saved.keptAs);
    // Two boxes from the load and two more from the save, so the save's error is at index 2 and
    // its warning at index 3.
    ASSERT_EQ(notifier.boxes.size(), 4u);
    EXPECT_EQ(notifier.boxes[2].kind, Box::Error);
    EXPECT_NE(notifier.boxes[2].error.description.find(c.reason), std::string::npos);
    EXPECT_NE(notifier.boxes[2].error.description.find("the changes of this session are not saved"),
              std::string::npos)
        << notifier.boxes[2].error.description;
    EXPECT_EQ(notifier.boxes[3].text, core::kSaveWarning);

    EXPECT_EQ(StateOf(path_), before) << "the file was touched";
    EXPECT_EQ(FilesInDir(), std::vector<fs::path>{core::kTaskFileName})
        << "no backup, no temporary";
}

// Opening a named pipe for reading can block until a writer comes, and /dev/zero never ends, so
// these cases would hang or fill the memory if the kind were not checked first. The last case is a
// regular file that is one byte over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTable,
    testing::Values(
        HostileCase{"NamedPipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                    "a named pipe, not a regular file"},
        HostileCase{"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                    "a character device, not a regular file"},
        HostileCase{"LinkToDevNull", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
                    "a character device, not a regular file"},
        HostileCase{"Socket", MakeSocket, "a socket, not a regular file"},
        HostileCase{"Folder",
                    [](const fs::path& p) {
                        fs::create_directory(p);
                        WriteBytes(p / "inside", "the user's bytes");
                    },
                    "a folder, not a regular file"},
        // Sparse: no byte of it is on the disk, and none may be read into memory.
        HostileCase{"LargerThanAnyList",
                    [](const fs::path& p) {
                        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                        ASSERT_GE(fd, 0);
                        // Sets the length to 268435457 without writing data. The size alone has to
                        // be enough for the refusal.
                        ASSERT_EQ(::ftruncate(fd, off_t(core::kMaxTaskFileBytes) + 1), 0);
                        ::close(fd);
                    },
                    "bytes or more, beyond the 268435456 of the largest task list"}),
    [](const auto& info) { return std::string(info.param.what); });

// What is put at the task file's place after the load, in the test's own folder.
struct SwapCase {
    const char* what;
    std::function<void(const fs::path& path, const fs::path& folder)> make;
    // In the save's report; none when the save goes through.
    const char* reason;
    // Device nodes are made only by root.
    bool needsRoot = false;
};

void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.what;
}

class SwapTable : public TaskFileTest, public testing::WithParamInterface<SwapCase> {};

// The save checks again what it is about to replace: a regular file, or nothing, also at the
// end of a link. Anything else stays as it is and the report says what it is.
TEST_P(SwapTable, TheSaveReplacesOnlyARegularFileOrNothing) {
    const SwapCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "device nodes are made by root only";
    WriteBytes(path_, kHeader + "\r\n0\r\n");
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    LoadShown(file, list, notifier);
    ASSERT_TRUE(notifier.boxes.empty());
    fs::remove(path_);
    c.make(path_, dir_);
    const auto filesBefore = FilesInDir();
    const PathState before = StateOf(path_);

    list.AddTask({"new", "Hourly", "", "1:00AM", "Message", "m"});
    const core::SaveOutcome saved = file.Save(list);
    if (!c.reason) {
        EXPECT_FALSE(saved.failure) << saved.failure->description;
        EXPECT_TRUE(fs::is_symlink(path_));
        EXPECT_EQ(ReadBytes(path_).substr(0, kHeader.size()), kHeader);
        return;
    }
    ASSERT_TRUE(saved.failure);
    EXPECT_EQ(saved.failure->number, core::kPathFileAccess);
    EXPECT_NE(saved.failure->description.find(c.reason), std::string::npos)
        << saved.failure->description;
    EXPECT_NE(saved.failure->description.find("is not saved"), std::string::npos)
        << saved.failure->description;
    EXPECT_EQ(StateOf(path_), before) << "the link was touched";
    if (fs::is_symlink(path_)) {
        const fs::path end = dir_ / fs::read_symlink(path_);
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(end))) << "its target was replaced";
    }
    EXPECT_EQ(FilesInDir(), filesBefore) << "no temporary, no backup";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwapTable,
    testing::Values(
        SwapCase{
            "NamedPipe",
            [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
            "a named pipe, not a regular file"},
        SwapCase{"LinkToNamedPipe",
                 [](const fs::path& p, const fs::path& folder) {
                     ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
                     fs::create_symlink("pipe", p);
                 },
                 "a named pipe, not a regular file"},
        SwapCase{"Device", [](const fs::path& p, const fs::path&) { MakeNullDevice(p); },
                 "a character device, not a regular file", true},
        SwapCase{"LinkToDevice",
                 [](const fs::path& p, const fs::path& folder) {
                     MakeNullDevice(folder / "device");
                     fs::create_symlink("device", p);
                 },
                 "a character device, not a regular file", true},
        SwapCase{"LinkToLinkToDevice",
                 [](const fs::path& p, const fs::path& folder) {
                     MakeNullDevice(folder / "device");
                     fs::create_symlink("device", folder / "middle");
                     fs::create_symlink("middle", p);
                 },
                 "a character device, not a regular file", true},
        SwapCase{"Socket", [](const fs::path& p, const fs::path&) { MakeSocket(p); },
                 "a socket, not a regular file"},
        SwapCase{"Folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); },
                 "a folder, not a regular file"},
        SwapCase{"LinkToFolder",
                 [](const fs::path& p, const fs::path& folder) {
                     fs::create_directory(folder / "sub");
                     fs::create_symlink("sub", p);
                 },
                 "a folder, not a regular file"},
        SwapCase{"LinkLoop",
                 [](const fs::path& p, const fs::path& folder) {
                     fs::create_symlink(p.filename(), folder / "other");
                     fs::create_symlink("other", p);
                 },
                 "a loop of symbolic links"},
        SwapCase{"LinkToNothingYet",
                 [](const fs::path& p, const fs::path&) { fs::create_symlink("elsewhere", p); },
                 nullptr},
        SwapCase{"LinkToARegularFile",
                 [](const fs::path& p, const fs::path& folder) {
                     WriteBytes(folder / "elsewhere", "old");
                     fs::create_symlink("elsewhere", p);
                 },
                 nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

// A backup name that is a link is replaced, never written through: the file it points to is
// someone's own.
TEST_F(TaskFileTest, ABackupNameThatIsALinkIsReplacedNotWrittenThrough) {
    // A foreign header makes the first save keep a backup, which brings the backup name into play.
    const std::string damaged = File({"Tasks", "1", "x"});
    WriteBytes(path_, damaged);
    WriteBytes(dir_ / "victim", "the user's own file");
    // Also relative to the link's folder. If the backup were written through this name, its bytes
    // would land in victim.
    fs::create_symlink("victim", dir_ / "quibex.task.bak");
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    LoadShown(file, list, notifier);
    list.AddTask({"new", "Hourly", "", "1:00AM", "Message", "m"});
    const core::SaveOutcome saved = SaveShown(file, list, notifier);
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(saved.keptAs, file.backupPath());
    EXPECT_EQ(ReadBytes(dir_ / "victim"), "the user's own file");
    EXPECT_FALSE(fs::is_symlink(file.backupPath()));
    EXPECT_EQ(ReadBytes(file.backupPath()), damaged);
    EXPECT_EQ(ReadBytes(path_), SerializeTaskList(list));
    // The exact list of names also shows that no temporary of the backup or of the save was left.
    EXPECT_EQ(FilesInDir(),
              (std::vector<fs::path>{core::kTaskFileName, "quibex.task.bak", "victim"}));
}

// A long text is no reason to refuse a file: every byte is read and written back.
TEST_F(TaskFileTest, AFiftyMegabyteFieldIsReadAndSavedWhole) {
    // 52428800 bytes, far above a usual line but below the 268435456 allowed for a whole file, so
    // only a limit on single texts could refuse it.
    const std::string big(50u << 20, 'm');
    const std::string bytes =
        File({kHeader, "1", "big", "Daily", "", "1:00AM", "Message", big, "", "New"});
    WriteBytes(path_, bytes);
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    const core::LoadOutcome loaded = LoadShown(file, list, notifier);
    EXPECT_TRUE(loaded.fileRead);
    EXPECT_EQ(loaded.entriesRead, 1u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0).detail.size(), big.size());
    EXPECT_FALSE(SaveShown(file, list, notifier).failure);
    EXPECT_EQ(ReadBytes(path_), bytes);
    EXPECT_TRUE(notifier.boxes.empty());
}

// The outcome values themselves, as a caller that shows no box reads them.
TEST_F(TaskFileTest, TheOutcomesSayWhatWasReadWhatFailedAndWhatWasKept) {
    // The count promises three blocks and two are there. fileRead is still true and entriesRead is
    // 2, so a caller can tell a partly read file from one that could not be read.
    WriteBytes(path_, File(Concat({{kHeader, "3"}, Block("a"), Block("b")})));
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore file(path_);
    const core::LoadOutcome loaded = file.Load(list);
    EXPECT_TRUE(loaded.fileRead);
    EXPECT_EQ(loaded.entriesRead, 2u);
    ASSERT_TRUE(loaded.failure);
    EXPECT_EQ(loaded.failure->number, core::kInputPastEnd);
    // The load was cut short, so this save keeps the file first and names the backup in keptAs.
    // The next save finds nothing left to keep and leaves keptAs empty.
    const core::SaveOutcome first = file.Save(list);
    EXPECT_FALSE(first.failure);
    EXPECT_EQ(first.keptAs, file.backupPath());
    const core::SaveOutcome second = file.Save(list);
    EXPECT_FALSE(second.failure);
    EXPECT_FALSE(second.keptAs) << "the backup is made once";
    EXPECT_TRUE(notifier.boxes.empty()) << "a store shows nothing itself";
}

TEST_F(TaskFileTest, LeftoverTemporariesOfOurOwnAreRemovedAndNothingElse) {
    struct Name {
        const char* name;
        bool removed;
    };
    const Name names[] = {
        {".quibex.task.tmp-AbC123", true},
        {".quibex.task.tmp-zzzzzz", true},
        {".quibex.task.tmp-000000", true},
        {".quibex.task.tmp-abc12", false},
        {".quibex.task.tmp-abc1234", false},
        {".quibex.task.tmp-ab-123", false},
        {"quibex.task.tmp-Abc123", false},
        {".quibex.task.Abc123", false},
        {".quibex.taskXtmp-Abc123", false},
        {".other.task.tmp-Abc123", false},
        // Of the earlier pattern, and files a person names so: the user's.
        {"quibex.task.AbC123", false},
        {"quibex.task.backup", false},
        {"quibex.task.mydata", false},
        {"quibex.task.Sunday", false},
        {"quibex.task.bak", false},
        {"quibex.task", false},
    };
    for (const Name& n : names)
        WriteBytes(dir_ / n.name, n.name);
    fs::create_directory(dir_ / ".quibex.task.tmp-Dir123");
    fs::create_symlink("quibex.task.bak", dir_ / ".quibex.task.tmp-Lnk123");
    if (::geteuid() == 0) {
        WriteBytes(dir_ / ".quibex.task.tmp-Oth123", "another user's");
        ASSERT_EQ(::chown((dir_ / ".quibex.task.tmp-Oth123").c_str(), 65534, 65534), 0);
    }
    const auto before = FilesInDir();

    core::TaskFileStore(path_).RemoveLeftoverTemporaries();

    std::vector<fs::path> expected;
    for (const fs::path& file : before)
        if (std::none_of(std::begin(names), std::end(names),
                         [&](const Name& n) { return n.removed && file == n.name; }))
            expected.push_back(file);
    EXPECT_EQ(FilesInDir(), expected);
    EXPECT_EQ(ReadBytes(dir_ / "quibex.task.bak"), "quibex.task.bak");
}

// The folder of a link's target is the user's own choice: nothing there is ours to remove.
TEST_F(TaskFileTest, NothingBesideASymbolicLinksTargetIsRemoved) {
    const fs::path targetDir = dir_ / "dotfiles";
    fs::create_directory(targetDir);
    const std::vector<fs::path> files{".quibex.task.tmp-Abc123", ".notes.txt.tmp-Abc123",
                                      "notes.txt", "notes.txt.Abc123", "notes.txt.backup"};
    for (const fs::path& name : files)
        WriteBytes(targetDir / name, "the user's");
    fs::create_symlink(fs::path("dotfiles") / "notes.txt", path_);
    core::TaskFileStore(path_).RemoveLeftoverTemporaries();
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(targetDir))
        left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    auto expected = files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// What a killed save leaves is what the clean-up removes: the temporary a save makes has the
// pattern, beside the link's target (where the rename must happen) and beside the file.
TEST_F(TaskFileTest, ASaveKilledMidwayLeavesATemporaryTheCleanUpRemoves) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    for (int i = 0; i < 2000; ++i)
        list.AddTask({"task " + std::to_string(i), "Hourly", "", "1:00AM", "Message", "m"});
    // A file-size limit cuts the write short: the temporary is removed then, so a child
    // process is killed by the signal instead, as a killed session would be.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        core::TaskFileStore(path_).Save(list);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not cut short";
    const auto left = FilesInDir();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].string().rfind(".quibex.task.tmp-", 0), 0u) << left[0];
    core::TaskFileStore(path_).RemoveLeftoverTemporaries();
    EXPECT_TRUE(FilesInDir().empty());
}

} // namespace
