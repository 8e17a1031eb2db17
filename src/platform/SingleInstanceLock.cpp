#include "SingleInstanceLock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder only this user can enter: owned by the user, a real directory, no access for others.
bool IsPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

std::filesystem::path SingleInstanceLock::LockDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        const std::filesystem::path folder(runtime);
        if (IsPrivateFolder(folder))
            return folder;
    }
    const std::filesystem::path own = "/tmp/quibex-" + std::to_string(::getuid());
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // A folder another user made under that name, or a link, is never used.
    return IsPrivateFolder(own) ? own : std::filesystem::path();
}

std::string SingleInstanceLock::LockFileName(const std::filesystem::path& taskDirectory) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(taskDirectory, error);
    if (error)
        canonical = taskDirectory.lexically_normal();
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(text)));
    return std::string("quibex-") + hex + ".lock";
}

SingleInstanceLock::SingleInstanceLock(const std::filesystem::path& taskDirectory) {
    const std::filesystem::path folder = LockDirectory();
    if (folder.empty())
        return;
    path_ = folder / LockFileName(taskDirectory);
    // Close-on-exec: a program started by a task must not keep the lock after we end.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Acquired;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

SingleInstanceLock::~SingleInstanceLock() {
    // The file stays: removing it races with a starting instance that has opened it already
    // and would then lock a file nobody else can find.
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace platform
