#include "SingleInstanceLock.h"

#include "FileLocations.h"
#include "ShowRequestGate.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace instance {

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

std::filesystem::path
SingleInstanceLock::SocketDirectory(const std::vector<std::filesystem::path>& candidates,
                                    MakeFolder make) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::filesystem::path& folder = candidates[i];
        // Only our own folder, the last, is made; the runtime folder is the session's.
        if (make == MakeFolder::Yes && i + 1 == candidates.size()) {
            std::error_code error;
            std::filesystem::create_directories(folder.parent_path(), error);
            ::mkdir(folder.c_str(), 0700);
        }
        // A folder another user made under that name, or a link, is never used.
        if (IsPrivateFolder(folder))
            return folder;
    }
    return {};
}

std::filesystem::path SingleInstanceLock::SocketDirectory() {
    return SocketDirectory(core::LockFolders(core::UserFoldersOfThisProcess()));
}

std::string SingleInstanceLock::SocketFileName(const std::filesystem::path& taskDirectory) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(taskDirectory, error);
    if (error)
        canonical = taskDirectory.lexically_normal();
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(text)));
    return std::string("quibex-") + hex + ".socket";
}

SingleInstanceLock::SingleInstanceLock(const std::filesystem::path& taskDirectory,
                                       std::vector<std::filesystem::path> socketFolders)
    : path_(taskDirectory.empty() ? std::filesystem::path(".") : taskDirectory) {
    // Close-on-exec: a program started by a task must not keep the lock after we end. A link
    // to the folder is followed: the lock is on the folder, however it is reached.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Acquired;
    } else {
        error_ = errno;
        state_ = error_ == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
        ::close(fd_);
        fd_ = -1;
        if (state_ == State::Unavailable)
            return;
    }
    const std::filesystem::path folder =
        socketFolders.empty() ? SocketDirectory() : SocketDirectory(socketFolders);
    if (!folder.empty())
        socketPath_ = folder / SocketFileName(path_);
}

bool SingleInstanceLock::AskHolderToShow() const {
    const std::filesystem::path& socketFile = socketPath_;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketFile.empty() || socketFile.native().size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketFile.c_str(), socketFile.native().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    const char request = ShowRequestGate::kShowRequest;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, &request, 1, MSG_NOSIGNAL) == 1) {
        // The holder answers one byte once it has acted.
        pollfd wait{fd, POLLIN, 0};
        char answer = 0;
        answered = ::poll(&wait, 1, 5000) == 1 && ::read(fd, &answer, 1) == 1;
    }
    ::close(fd);
    return answered;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace instance
