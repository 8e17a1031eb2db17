// The instance lock: one program per task folder, whatever the environment; its socket never in
// a folder others can enter.
#include "SingleInstanceLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks instance::SingleInstanceLock with real folders, environment variables and processes. A
// lock lasts as long as its object, so the tests keep the holder in a named variable and try again
// with temporaries, which are gone at the end of their statement. The fixture gives each test a
// private runtime folder and two task folders, while the LockFolder cases set up the environment
// themselves. The environment belongs to the whole process, so both unset what they set.
extern char** environ;

namespace {

using instance::SingleInstanceLock;
using State = SingleInstanceLock::State;
namespace fs = std::filesystem;

// A folder of its own under the temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    // mkdtemp writes the final name over the X's, so it needs a buffer it may change. If it fails,
    // path_ stays empty.
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "quibex-lock-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    // The overload with an error code reports a failed removal without throwing, as a destructor
    // must not throw.
    ~TemporaryFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    // A copy would remove the folder while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Each test gets its own runtime folder and task folders.
class SingleInstanceLockTest : public testing::Test {
protected:
    // The runtime folder has to be 0700, or the lock would not put its socket there; the
    // LockFolder cases show 0755 and 0770 turned down.
    void SetUp() override {
        ::chmod(runtime.path().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        installA = folders.path() / "a";
        installB = folders.path() / "b";
        fs::create_directories(installA);
        fs::create_directories(installB);
    }
    // The folder goes away with the fixture, so a variable left set would point later tests at a
    // missing one.
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    TemporaryFolder runtime;
    TemporaryFolder folders;
    fs::path installA;
    fs::path installB;
};

TEST_F(SingleInstanceLockTest, ASecondInstanceOfTheSameFolderIsRefused) {
    const SingleInstanceLock first(installA);
    ASSERT_EQ(first.state(), State::Acquired);
    EXPECT_EQ(first.path(), installA);
    EXPECT_EQ(first.socketPath().parent_path(), runtime.path());
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::HeldElsewhere);
    // A refused instance still tells the socket path, and it is the holder's.
    EXPECT_EQ(SingleInstanceLock(installA).socketPath(), first.socketPath());
    // Another spelling of the same folder is the same folder.
    EXPECT_EQ(SingleInstanceLock(installA / ".." / "a" / "").state(), State::HeldElsewhere);
}

TEST_F(SingleInstanceLockTest, AnotherInstallationRunsBesideIt) {
    const SingleInstanceLock first(installA);
    ASSERT_EQ(first.state(), State::Acquired);
    const SingleInstanceLock other(installB);
    EXPECT_EQ(other.state(), State::Acquired);
    EXPECT_NE(first.path(), other.path());
    // Both sockets are in the same runtime folder, so their names have to differ by task folder.
    EXPECT_NE(first.socketPath(), other.socketPath());
}

// The lock is the folder's, not the environment's: a copy that would put its socket elsewhere,
// or reaches the folder through a link, still finds it held; a read-only folder locks as well.
TEST_F(SingleInstanceLockTest, TheLockFollowsTheFolderWhateverTheSocketFolders) {
    const TemporaryFolder elsewhere;
    ::chmod(elsewhere.path().c_str(), 0700);
    const fs::path link = folders.path() / "link-to-a";
    fs::create_directory_symlink(installA, link);
    ::chmod(installA.c_str(), 0555);
    // Taken after the folder became 0555, so for an ordinary user the lock cannot depend on
    // creating a file in it.
    const SingleInstanceLock first(installA, {runtime.path()});
    ASSERT_EQ(first.state(), State::Acquired);
    EXPECT_EQ(SingleInstanceLock(installA, {elsewhere.path()}).state(), State::HeldElsewhere);
    EXPECT_EQ(SingleInstanceLock(installA, {elsewhere.path() / "missing"}).state(),
              State::HeldElsewhere);
    EXPECT_EQ(SingleInstanceLock(link, {elsewhere.path()}).state(), State::HeldElsewhere);
    // The control for the refusals above: with the same socket folder a free task folder is
    // acquired, so it was installA being held that refused them.
    EXPECT_EQ(SingleInstanceLock(installB, {elsewhere.path()}).state(), State::Acquired);
    ::chmod(installA.c_str(), 0755);
}

TEST_F(SingleInstanceLockTest, AFolderThatIsNotThereCannotBeLocked) {
    // The constructor does not throw here; the failure is told by state() and error(), and no
    // socket path is given.
    const SingleInstanceLock lock(folders.path() / "missing");
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_EQ(lock.error(), ENOENT);
    EXPECT_EQ(lock.socketPath(), fs::path());
}

TEST_F(SingleInstanceLockTest, TheLockEndsWithItsHolder) {
    { const SingleInstanceLock first(installA); }
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::Acquired);
}

// A killed process runs no destructors, so the lock has to end with the process itself. The pipe
// puts the two processes in order: the parent looks only after the child has reported.
TEST_F(SingleInstanceLockTest, AKilledHolderLeavesNoStaleLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not leave this branch, or it would go on through the rest of the tests as a
    // second test program.
    if (child == 0) {
        const SingleInstanceLock held(installA);
        const char state = held.state() == State::Acquired ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &state, 1);
        for (;;)
            ::pause();
    }
    char state = 0;
    // Blocks until the child has tried the lock; without it the parent could get there first and
    // acquire it.
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, 'y');
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::HeldElsewhere);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Only after waitpid, because kill does not wait for the process to end, and until then the
    // lock could still be held.
    EXPECT_EQ(SingleInstanceLock(installA).state(), State::Acquired);
}

// A child that inherited an open descriptor could keep a lock alive after its holder is gone.
// sleep is started while the lock is held and still runs when the folder is locked again.
TEST_F(SingleInstanceLockTest, AProgramStartedMeanwhileDoesNotKeepTheLock) {
    pid_t child = 0;
    {
        const SingleInstanceLock held(installA);
        ASSERT_EQ(held.state(), State::Acquired);
        // posix_spawnp takes pointers to non-const characters, which string literals do not give.
        char program[] = "sleep";
        char seconds[] = "30";
        char* argv[] = {program, seconds, nullptr};
        // Without file actions or attributes, the child inherits each descriptor that is not
        // marked close-on-exec.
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
    // Whether the socket belongs in the folder of XDG_RUNTIME_DIR. If false, the Quibex folder in
    // the cache is expected, or no folder when that one was found with a mode other than 0700.
    bool usesIt;
    // The mode of a Quibex folder found in the cache folder beforehand; 0: none is there.
    mode_t cacheFolderMode = 0;
};

void PrintTo(const LockFolderCase& c, std::ostream* os) {
    *os << c.name;
}

// Apart from the fixture above, whose SetUp would set XDG_RUNTIME_DIR before a case chooses its
// own value.
class LockFolder : public testing::TestWithParam<LockFolderCase> {};

TEST_P(LockFolder, TheSocketIsInTheRuntimeFolderOnlyWhenItIsPrivateElseOurOwnInTheCache) {
    const LockFolderCase& c = GetParam();
    const TemporaryFolder runtime;
    const TemporaryFolder cache;
    const std::string path = runtime.path().string();
    const fs::path own = cache.path() / "Quibex";
    // Made before the lock looks for it. The mode is set by chmod, since the umask could narrow
    // the one given at creation.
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
    // Set in each case, so that the fallback never touches the real cache folder of whoever runs
    // the tests.
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    // Both answers are taken while the variables are set, and the variables are unset before the
    // first check, because the early returns below would skip a later cleanup.
    const fs::path folder = SingleInstanceLock::SocketDirectory();
    // The runtime folder doubles as the task folder here. The braces matter: with parentheses the
    // line would declare a function.
    const SingleInstanceLock lock{fs::path(path)};
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CACHE_HOME");
    if (c.usesIt) {
        EXPECT_EQ(folder, fs::path(path));
        return;
    }
    if (c.cacheFolderMode != 0 && c.cacheFolderMode != 0700) {
        // Never a folder others can enter, and never a shared one instead; the lock holds.
        EXPECT_EQ(folder, fs::path());
        EXPECT_EQ(lock.state(), State::Acquired);
        EXPECT_EQ(lock.socketPath(), fs::path());
        return;
    }
    // Our own folder, private to this user.
    EXPECT_EQ(folder, own);
    struct stat info {};
    // lstat does not follow links, so a link in place of the folder would fail the directory
    // check.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    // The mask drops the file type bits. The same check holds for a folder just made and for one
    // found at 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The last argument makes each name part of the test's name, so names must be unique and have only
// letters, digits and underscores.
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
