#include "Error.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "SingleInstanceLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using platform::SettingsStore;
using platform::SingleInstanceLock;
using State = SingleInstanceLock::State;
namespace fs = std::filesystem;

// The settings file of these tests, and a system-wide one that must never be read.
QTemporaryDir* configHome = nullptr;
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
    ASSERT_TRUE(QFile::rename(file, aside) || !QFile::exists(file));
    // A folder in the file's place cannot be replaced by the file.
    ASSERT_TRUE(fs::create_directories(file.toStdString()));
    try {
        store.SaveSetting("Key", "text");
        ADD_FAILURE() << "no error";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.number, core::kPathFileAccess);
    }
    fs::remove(file.toStdString());
    QFile::rename(aside, file);
}

// Each test gets its own runtime folder and task folders.
class SingleInstanceLockTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
        installA = fs::path(folders.path().toStdString()) / "a";
        installB = fs::path(folders.path().toStdString()) / "b";
        fs::create_directories(installA);
        fs::create_directories(installB);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir runtime;
    QTemporaryDir folders;
    fs::path installA;
    fs::path installB;
};

TEST_F(SingleInstanceLockTest, ASecondInstanceOfTheSameFolderIsRefused) {
    const SingleInstanceLock first(installA);
    ASSERT_EQ(first.state(), State::Acquired);
    EXPECT_EQ(first.path().parent_path(), fs::path(runtime.path().toStdString()));
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::HeldElsewhere);
    // Another spelling of the same folder is the same folder.
    EXPECT_EQ(SingleInstanceLock(installA / ".." / "a" / "").state(), State::HeldElsewhere);
}

TEST_F(SingleInstanceLockTest, AnotherInstallationRunsBesideIt) {
    const SingleInstanceLock first(installA);
    ASSERT_EQ(first.state(), State::Acquired);
    const SingleInstanceLock other(installB);
    EXPECT_EQ(other.state(), State::Acquired);
    EXPECT_NE(first.path(), other.path());
}

TEST_F(SingleInstanceLockTest, TheLockEndsWithItsHolder) {
    { const SingleInstanceLock first(installA); }
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::Acquired);
}

TEST_F(SingleInstanceLockTest, AKilledHolderLeavesNoStaleLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const SingleInstanceLock held(installA);
        const char state = held.state() == State::Acquired ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &state, 1);
        for (;;)
            ::pause();
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, 'y');
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::HeldElsewhere);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::Acquired);
}

TEST_F(SingleInstanceLockTest, AProgramStartedMeanwhileDoesNotKeepTheLock) {
    pid_t child = 0;
    {
        const SingleInstanceLock held(installA);
        ASSERT_EQ(held.state(), State::Acquired);
        char program[] = "sleep";
        char seconds[] = "30";
        char* argv[] = {program, seconds, nullptr};
        ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::Acquired);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

struct LockFolderCase {
    const char* name;
    // What XDG_RUNTIME_DIR holds; mode 0 leaves it unset.
    mode_t mode;
    bool relative;
    bool usesIt;
    // The mode of a Quibex folder found in the cache folder beforehand; 0: none is there.
    mode_t cacheFolderMode = 0;
};

void PrintTo(const LockFolderCase& c, std::ostream* os) {
    *os << c.name;
}

class LockFolder : public testing::TestWithParam<LockFolderCase> {};

TEST_P(LockFolder, IsTheRuntimeFolderOnlyWhenItIsPrivateElseOurOwnInTheCache) {
    const LockFolderCase& c = GetParam();
    QTemporaryDir runtime;
    QTemporaryDir cache;
    ASSERT_TRUE(runtime.isValid() && cache.isValid());
    const std::string path = runtime.path().toStdString();
    const fs::path own = fs::path(cache.path().toStdString()) / "Quibex";
    if (c.cacheFolderMode != 0) {
        fs::create_directory(own);
        ::chmod(own.c_str(), c.cacheFolderMode);
    }
    if (c.mode == 0)
        unsetenv("XDG_RUNTIME_DIR");
    else {
        ::chmod(path.c_str(), c.mode);
        setenv("XDG_RUNTIME_DIR", c.relative ? "relative/folder" : path.c_str(), 1);
    }
    setenv("XDG_CACHE_HOME", cache.path().toLocal8Bit().constData(), 1);
    const fs::path folder = SingleInstanceLock::LockDirectory();
    const State state = SingleInstanceLock(fs::path(path)).state();
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CACHE_HOME");
    if (c.usesIt) {
        EXPECT_EQ(folder, fs::path(path));
        return;
    }
    if (c.cacheFolderMode != 0 && c.cacheFolderMode != 0700) {
        // Never a folder others can enter, and never a shared one instead.
        EXPECT_EQ(folder, fs::path());
        EXPECT_EQ(state, State::Unavailable);
        return;
    }
    // Our own folder, private to this user.
    EXPECT_EQ(folder, own);
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstanceLock, LockFolder,
    testing::Values(LockFolderCase{"Private", 0700, false, true},
                    LockFolderCase{"ReadableByOthers", 0755, false, false},
                    LockFolderCase{"WritableByTheGroup", 0770, false, false},
                    LockFolderCase{"Relative", 0700, true, false},
                    LockFolderCase{"Unset", 0, false, false},
                    LockFolderCase{"UnsetWithOurFolderMadeBefore", 0, false, false, 0700},
                    LockFolderCase{"UnsetWithOurFolderOpenToOthers", 0, false, false, 0755}),
    [](const testing::TestParamInfo<LockFolderCase>& info) { return info.param.name; });

} // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    // Qt reads both folders once, at the first settings object.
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
