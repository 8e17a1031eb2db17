/*
 * Checks how SettingsStore and RestoreTokenStore find, read and write the settings file they
 * share. The path follows environment variables, so main points them at temporary folders before
 * the tests run, and SettingsFileTest swaps in a fresh folder for a test and puts main's back
 * afterwards. The parameterized tests place a pipe, device, socket, folder or link where the file
 * belongs, record its state, let the writers try, and compare. Environment and current directory
 * belong to the whole process, so a test that changes them has to restore them.
 */
#include "Error.h"
#include "Preferences.h"
#include "RestoreTokenStore.h"
#include "SettingsStore.h"
#include "support/SpecialFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::SettingsStore;
namespace fs = std::filesystem;
using testing_support::MakeNullDevice;
using testing_support::MakeSocket;

// The settings file of these tests, and a system-wide one that must never be read.
QTemporaryDir* configHome = nullptr;
// Both pointers are set by main before the tests run and refer to its local objects, so nothing
// here may delete them.
QTemporaryDir* systemConfig = nullptr;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsStore, LivesInTheUsersConfigFolderUnderQuibex) {
    SettingsStore store;
    EXPECT_EQ(store.fileName(), configHome->path() + QStringLiteral("/Quibex/Quibex.ini"));
}

TEST(SettingsStore, GivesTheDefaultOnlyForAnAbsentKey) {
    SettingsStore store;
    EXPECT_EQ(store.GetSetting("NeverStored", "default"), "default");
    // An empty text is a stored value too: after this save the key exists, so the lookup returns
    // the empty text and not the default.
    store.SaveSetting("Stored", "");
    EXPECT_EQ(store.GetSetting("Stored", "default"), "");
}

TEST(SettingsStore, WritesTheTextsUnderTaskAtOnce) {
    {
        SettingsStore store;
        store.SaveSetting(core::kAskBeforeRunKey, "N");
        store.SaveSetting(core::kViewTypeKey, "1");
    }
    const std::string text = ReadFile(configHome->path().toStdString() + "/Quibex/Quibex.ini");
    EXPECT_NE(text.find("[Task]"), std::string::npos) << text;
    EXPECT_NE(text.find("AskBeforeRun=N"), std::string::npos) << text;
    EXPECT_NE(text.find("ViewType=1"), std::string::npos) << text;
    SettingsStore again;
    EXPECT_EQ(again.GetSetting(core::kAskBeforeRunKey, "Y"), "N");
    EXPECT_EQ(again.GetSetting(core::kViewTypeKey, "3"), "1");
}

TEST(SettingsStore, IgnoresTheSystemWideFile) {
    SettingsStore store;
    EXPECT_EQ(store.GetSetting("OnlySystemWide", "default"), "default");
}

TEST(SettingsStore, ReportsAFileThatCannotBeWritten) {
    SettingsStore store;
    const QString file = store.fileName();
    const QString aside = file + QStringLiteral(".aside");
    // The rename fails when no file has been written yet, as when this test runs alone; that is
    // accepted as long as nothing stands at the path.
    ASSERT_TRUE(QFile::rename(file, aside) || !QFile::exists(file));
    // A folder in the file's place cannot be replaced by the file.
    ASSERT_TRUE(fs::create_directories(file.toStdString()));
    try {
        store.SaveSetting("Key", "text");
        ADD_FAILURE() << "no error";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.number, core::kPathFileAccess);
    }
    // The folder has to go first, because QFile::rename does not overwrite and would leave the
    // saved file aside. Later tests then find their settings as before.
    fs::remove(file.toStdString());
    QFile::rename(aside, file);
}

// A configuration folder of the test's own, in XDG_CONFIG_HOME for the while.
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        config_ = folder_.path().toStdString() + "/config";
        file_ = config_ / "Quibex" / "Quibex.ini";
        fs::create_directories(file_.parent_path());
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    void TearDown() override {
        // The variable outlives the fixture, and the plain SettingsStore tests expect paths under
        // main's folder.
        setenv("XDG_CONFIG_HOME", configHome->path().toLocal8Bit().constData(), 1);
    }

    // Directory order is unspecified, so the names are sorted to make two listings comparable. A
    // temporary file left behind by a write shows up as an extra name.
    std::vector<fs::path> FilesInFolder() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(file_.parent_path()))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }

    QTemporaryDir folder_;
    fs::path config_;
    fs::path file_;
};

// Kind, size, change time and link target of what lies at a path.
std::string StateOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "nothing";
    // The mode holds the file type as well as the permissions. The change time moves on a write, a
    // chmod or a replacement, even when the size stays the same, and is compared to the
    // nanosecond.
    std::string state = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                        std::to_string(st.st_ctim.tv_sec) + "." +
                        std::to_string(st.st_ctim.tv_nsec);
    if (S_ISLNK(st.st_mode))
        state += " -> " + fs::read_symlink(path).string();
    return state;
}

// What is put at the settings file's place, in the test's own folder.
struct SpecialCase {
    const char* what;
    std::function<void(const fs::path& path)> make;
    const char* reason;
    // Device nodes are made only by root.
    bool needsRoot = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it the
// parameter would appear as raw bytes.
void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.what;
}

// The order matters: SwappedSettingsFile picks its cases by position, where 2 is Device, 3 is
// LinkToDevice and 5 is Folder. Add new cases at the end or adjust those indexes.
const SpecialCase kSpecialCases[] = {
    {"NamedPipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     "a named pipe, not a regular file"},
    {"LinkToNamedPipe",
     [](const fs::path& p) {
         ASSERT_EQ(::mkfifo((p.parent_path() / "pipe").c_str(), 0600), 0);
         fs::create_symlink("pipe", p);
     },
     "a named pipe, not a regular file"},
    {"Device", MakeNullDevice, "a character device, not a regular file", true},
    {"LinkToDevice",
     [](const fs::path& p) {
         MakeNullDevice(p.parent_path() / "device");
         fs::create_symlink("device", p);
     },
     "a character device, not a regular file", true},
    {"Socket", MakeSocket, "a socket, not a regular file"},
    {"Folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder, not a regular file"},
};

class SpecialSettingsFile : public SettingsFileTest,
                            public testing::WithParamInterface<SpecialCase> {};

// Never waited on, never written, by either writer: the defaults are used and the reports say
// what lies there.
TEST_P(SpecialSettingsFile, IsReportedAndNeverWritten) {
    const SpecialCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "device nodes are made by root only";
    c.make(file_);
    const std::string before = StateOf(file_);
    // Taken after the special file is made, so its own parts, such as the pipe behind a link, do
    // not count as leftovers.
    const auto filesBefore = FilesInFolder();

    SettingsStore store;
    const auto failure = store.ReadFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, core::kPathFileAccess);
    EXPECT_NE(failure->description.find(c.reason), std::string::npos) << failure->description;
    EXPECT_EQ(store.GetSetting(core::kAskBeforeRunKey, "default"), "default");
    try {
        store.SaveSettings({{core::kAskBeforeRunKey, "N"}});
        ADD_FAILURE() << "no error";
    } catch (const core::Error& error) {
        EXPECT_NE(error.description.find(c.reason), std::string::npos) << error.description;
        EXPECT_EQ(error.description.find("cannot be written"), std::string::npos)
            << error.description;
    }
    // The token store writes to the same path and reports by return value: Save gives false and
    // Load an empty text. Remove is called too, because taking a token out could also rewrite the
    // file.
    platform::portal::RestoreTokenStore tokens;
    EXPECT_FALSE(tokens.Save("secret"));
    EXPECT_EQ(tokens.Load(), "");
    tokens.Remove();

    EXPECT_EQ(StateOf(file_), before) << "the file was touched";
    EXPECT_EQ(FilesInFolder(), filesBefore) << "a file was left beside it";
}

// The text in what becomes part of the test name, so it may hold only letters, digits and
// underscores and has to be unique in the suite.
INSTANTIATE_TEST_SUITE_P(Cases, SpecialSettingsFile, testing::ValuesIn(kSpecialCases),
                         [](const auto& info) { return std::string(info.param.what); });

class SwappedSettingsFile : public SettingsFileTest,
                            public testing::WithParamInterface<SpecialCase> {};

// Read as a regular file at the start, something else at the write: it is kept as it is.
TEST_P(SwappedSettingsFile, IsNotReplacedByTheWrite) {
    const SpecialCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "device nodes are made by root only";
    std::ofstream(file_) << "[Task]\nAskBeforeRun=N\n";
    SettingsStore store;
    ASSERT_FALSE(store.ReadFailure());
    ASSERT_EQ(store.GetSetting(core::kAskBeforeRunKey, "Y"), "N");
    // From here the store holds the values of a regular file while something else lies at its
    // path, so what it found at the start no longer holds and the write has to look again.
    fs::remove(file_);
    c.make(file_);
    const std::string before = StateOf(file_);
    const auto filesBefore = FilesInFolder();
    try {
        store.SaveSettings({{core::kViewTypeKey, "1"}});
        ADD_FAILURE() << "no error";
    } catch (const core::Error& error) {
        EXPECT_NE(error.description.find(c.reason), std::string::npos) << error.description;
    }
    EXPECT_EQ(StateOf(file_), before) << "the file was touched";
    EXPECT_EQ(FilesInFolder(), filesBefore) << "a file was left beside it";
}

// A named pipe put there after the start would block Qt's own reread of it, so only the kinds
// that cannot hang an unmended program are swapped in.
INSTANTIATE_TEST_SUITE_P(Cases, SwappedSettingsFile,
                         testing::Values(kSpecialCases[2], kSpecialCases[3], kSpecialCases[5]),
                         [](const auto& info) { return std::string(info.param.what); });

// Lines Qt cannot parse are rewritten with the settings: the write succeeded and says so.
TEST_F(SettingsFileTest, AFileOfGarbageIsRewrittenWithoutAFalseReport) {
    std::ofstream(file_) << "[Task\n\x01\x02 garbage ===\n[[[\n";
    SettingsStore store;
    EXPECT_FALSE(store.ReadFailure());
    EXPECT_NO_THROW(store.SaveSettings({{core::kAskBeforeRunKey, "N"}}));
    EXPECT_EQ(SettingsStore().GetSetting(core::kAskBeforeRunKey, "Y"), "N");
}

// A file that cannot be written is reported with the reason the system gives.
TEST_F(SettingsFileTest, AnImmutableFileIsReportedWithTheRealReason) {
    std::ofstream(file_) << "[Task]\nAskBeforeRun=N\n";
    const int fd = ::open(file_.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = FS_IMMUTABLE_FL;
    const bool immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (!immutable) {
        ::close(fd);
        GTEST_SKIP() << "no immutable flag here (root only): " << std::strerror(errno);
    }
    const std::string before = StateOf(file_);
    // The checks from here on are non-fatal ones: an ASSERT would return early and leave the flag
    // set.
    try {
        SettingsStore store;
        store.SaveSettings({{core::kAskBeforeRunKey, "Y"}});
        ADD_FAILURE() << "no error";
    } catch (const core::Error& error) {
        // An immutable file refuses even root with EPERM, so the system's text for that error has
        // to reach the description.
        EXPECT_NE(error.description.find(std::strerror(EPERM)), std::string::npos)
            << error.description;
    }
    EXPECT_EQ(StateOf(file_), before);
    // Without this the file could not be deleted, and the temporary folder would stay behind.
    flags = 0;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
}

// A file that holds the restore token is the user's alone after any write of it.
TEST_F(SettingsFileTest, AFileHoldingATokenIsMadePrivateByEveryWrite) {
    std::ofstream(file_) << "[RemoteDesktop]\nRestoreToken=secret\n";
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    // The key saved has nothing to do with the token, yet the file starts at 0644 and has to end
    // at 0600, with the token still in it.
    SettingsStore().SaveSettings({{core::kViewTypeKey, "1"}});
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits,
    // so 0100600 is compared as 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(platform::portal::RestoreTokenStore().Load(), "secret");
}

// The base-directory rules: a relative XDG_CONFIG_HOME is ignored, for both writers.
TEST_F(SettingsFileTest, ARelativeConfigurationFolderIsIgnored) {
    const char* oldHome = std::getenv("HOME");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string home = oldHome ? oldHome : "";
    const fs::path current = fs::current_path();
    setenv("HOME", folder_.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", "relative", 1);
    // If the relative value were honoured, the file would land in config_/relative, which the
    // check below can then rule out.
    fs::current_path(config_);
    const fs::path expected = folder_.path().toStdString() + "/.config/Quibex/Quibex.ini";
    {
        SettingsStore store;
        EXPECT_EQ(store.fileName().toStdString(), expected.string());
        store.SaveSettings({{core::kViewTypeKey, "1"}});
        EXPECT_TRUE(platform::portal::RestoreTokenStore().Save("secret"));
    }
    EXPECT_TRUE(fs::is_regular_file(expected));
    EXPECT_FALSE(fs::exists(config_ / "relative"));
    // Done before the temporary folder is deleted, so that later tests do not start in a folder
    // that is gone. TearDown restores XDG_CONFIG_HOME.
    fs::current_path(current);
    setenv("HOME", home.c_str(), 1);
}

} // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    // The settings file follows XDG_CONFIG_HOME; the system-wide one must never be read.
    QTemporaryDir home;
    QTemporaryDir system;
    configHome = &home;
    systemConfig = &system;
    setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", system.path().toLocal8Bit().constData(), 1);
    fs::create_directories(system.path().toStdString() + "/Quibex");
    std::ofstream(system.path().toStdString() + "/Quibex/Quibex.ini")
        << "[Task]\nOnlySystemWide=from the system\n";
    return RUN_ALL_TESTS();
}
