#include "ProcessLauncher.h"

#include "CommandLine.h"
#include "DesktopErrors.h"
#include "Error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// The descriptions say why a run failed, after "Last attempt failed: ".
core::Error NotFound(const std::string& program) {
    const bool searched = program.find('/') == std::string::npos;
    return core::Error(core::kFileNotFound, core::kErrorSource,
                       (searched ? "program not found on PATH: " : "program not found: ") +
                           program);
}

core::Error CannotStart(const std::string& program, int error) {
    if (error == EACCES)
        return core::Error(core::kInvalidCall, core::kErrorSource,
                           "program not executable: " + program);
    return core::Error(core::kInvalidCall, core::kErrorSource,
                       "cannot start " + program + ": " + std::generic_category().message(error));
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Our descriptors must not sit on 0, 1 or 2 (possible when the program was started with them
// closed), or setting up the child's stdin would overwrite one of them.
int AboveStandardStreams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

enum class Probe { Usable, Unusable, Missing };

Probe ProbeProgram(const std::string& path, int& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        return error == ENOENT || error == ENOTDIR ? Probe::Missing : Probe::Unusable;
    }
    if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return Probe::Unusable;
    }
    if (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) {
        error = errno;
        return Probe::Unusable;
    }
    return Probe::Usable;
}

// The PATH search of execvp, done here so that "not found" (53) can be told from "found but
// unusable" (5): a candidate that exists but cannot be executed is passed over, and counts as
// unusable only when no later directory has a usable one.
std::string ResolveProgram(const std::string& program) {
    int error = 0;
    if (program.find('/') != std::string::npos) {
        switch (ProbeProgram(program, error)) {
        case Probe::Usable:
            return program;
        case Probe::Missing:
            throw NotFound(program);
        case Probe::Unusable:
            throw CannotStart(program, error);
        }
    }
    int unusableError = 0;
    for (const std::string& folder : core::SearchPathFolders(core::ProgramSearchPath())) {
        const std::string candidate = folder + "/" + program;
        switch (ProbeProgram(candidate, error)) {
        case Probe::Usable:
            return candidate;
        case Probe::Unusable:
            if (unusableError == 0)
                unusableError = error;
            break;
        case Probe::Missing:
            break;
        }
    }
    if (unusableError != 0)
        throw CannotStart(program, unusableError);
    throw NotFound(program);
}

// Unique within this process, whichever launcher starts the program.
std::string NextStartupId() {
    static std::atomic<unsigned> count{0};
    return "quibex-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + "_TIME0";
}

// Our environment for the program, with its own startup identity in place of any we were given.
std::vector<std::string> ChildEnvironment(const std::string& startupId) {
    static constexpr std::string_view kStartupKey = "DESKTOP_STARTUP_ID=";
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with(kStartupKey))
            entries.emplace_back(*entry);
    }
    entries.push_back(std::string(kStartupKey) + startupId);
    return entries;
}

// What the intermediate child or the program's process sends back when it fails; the pipe
// stays empty when execve succeeded, since its write end is closed on exec.
struct ChildReport {
    int error;
};

struct Launch {
    const char* path;
    char* const* argv;
    char* const* envp;
    int stdinFd;
    int reportFd;
    int maxFd;
};

// Between fork and exec only async-signal-safe calls: another thread may have held any lock.
[[noreturn]] void FailInChild(int reportFd) {
    const ChildReport report{errno};
    if (::write(reportFd, &report, sizeof report) < 0) {
        // The parent then sees a child that ended without a report and fails the start.
    }
    ::_exit(127);
}

void MarkInheritedDescriptorsCloseOnExec(int maxFd) {
    if (::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = STDERR_FILENO + 1; fd < maxFd; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The program must not inherit our ignored signals (SIGPIPE, SIGXFSZ, ...) nor, once the mask
// is cleared, run one of our handlers before exec.
void ResetSignalDispositions() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &dfl, nullptr);
}

// The intermediate child: a new session, then the program's process forked from it and left
// to init when the intermediate ends at once.
[[noreturn]] void RunIntermediateChild(const Launch& launch) {
    if (::setsid() < 0)
        FailInChild(launch.reportFd);
    if (::dup2(launch.stdinFd, STDIN_FILENO) < 0)
        FailInChild(launch.reportFd);
    MarkInheritedDescriptorsCloseOnExec(launch.maxFd);
    ResetSignalDispositions();
    const pid_t pid = ::_Fork();
    if (pid < 0)
        FailInChild(launch.reportFd);
    if (pid == 0) {
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(launch.path, launch.argv, launch.envp);
        FailInChild(launch.reportFd);
    }
    ::_exit(0);
}

int DescriptorLimit() {
    constexpr rlim_t kCap = 1 << 20;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > kCap)
        return static_cast<int>(kCap);
    return static_cast<int>(limit.rlim_cur);
}

// Reads until the report is complete or every write end is closed; returns the bytes read.
std::size_t ReadReport(int fd, ChildReport& report) {
    auto* bytes = reinterpret_cast<char*>(&report);
    std::size_t got = 0;
    while (got < sizeof report) {
        const ssize_t n = ::read(fd, bytes + got, sizeof report - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

} // namespace

StartedProgram ProcessLauncher::Start(const std::string& commandLine) {
    std::vector<std::string> words = core::SplitCommandLine(commandLine);
    if (words.empty())
        FailInvalidCall("the command line is empty");
    const std::string program = words.front();
    if (program.empty())
        FailInvalidCall("the command line names no program");
    const std::string path = ResolveProgram(program);

    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string startupId = NextStartupId();
    std::vector<std::string> environment = ChildEnvironment(startupId);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    Descriptor devNull(AboveStandardStreams(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
    if (devNull.get() < 0)
        throw CannotStart(program, errno);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw CannotStart(program, errno);
    Descriptor reportRead(AboveStandardStreams(pipeFds[0]));
    Descriptor reportWrite(AboveStandardStreams(pipeFds[1]));
    if (reportRead.get() < 0 || reportWrite.get() < 0)
        throw CannotStart(program, errno);

    const Launch launch{path.c_str(),  argv.data(),       envp.data(),
                        devNull.get(), reportWrite.get(), DescriptorLimit()};

    // Blocked across fork so that no handler of ours runs in the child; the child resets the
    // dispositions before it unblocks.
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0)
        RunIntermediateChild(launch);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    reportWrite.reset();
    if (pid < 0)
        throw CannotStart(program, forkError);

    // Waiting for this one pid only: a reaper of any child could take a child that another
    // part of the program waits for.
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);

    ChildReport report{};
    const std::size_t got = ReadReport(reportRead.get(), report);
    if (got == sizeof report)
        throw CannotStart(program, report.error);
    const bool intermediateFailed =
        waited == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (got != 0 || intermediateFailed)
        FailInvalidCall("cannot start " + program + ": the starting process ended early");
    // The intermediate child led the new session, so its id is the session's.
    return StartedProgram{pid, startupId};
}

} // namespace platform
