#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace instance {

// One running program per task file: an exclusive advisory lock on the task file's folder
// itself, held until the object goes away. The folder is the same whatever the environment
// says and however it is reached; the file itself is replaced at every save, so it cannot carry
// the lock, while a folder's descriptor can, also in a read-only folder. The system drops the
// lock of a process that dies, so a killed instance leaves nothing stale behind. The holder
// listens on a socket in a private folder of the user's, through which a second launch asks it
// to come to the front (ShowRequestListener).
class SingleInstanceLock {
public:
    enum class State {
        Acquired,
        // Another instance holds it: this one must end at once.
        HeldElsewhere,
        // The folder could not be opened or locked; the program runs without a lock.
        Unavailable,
    };
    enum class MakeFolder { Yes, No };

    // socketFolders: the candidates, best first (core::LockFolders); empty means this
    // process's. The task folder must exist: a per-user one is made, private, beforehand.
    explicit SingleInstanceLock(const std::filesystem::path& taskDirectory,
                                std::vector<std::filesystem::path> socketFolders = {});
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    State state() const { return state_; }
    // The folder locked: the task file's.
    const std::filesystem::path& path() const { return path_; }
    // Why the lock is unavailable: an errno value.
    int error() const { return error_; }
    // The holder's socket; empty when no private folder holds it or the lock is unavailable.
    std::filesystem::path socketPath() const { return socketPath_; }

    // Asks the holder to bring its main window to the front; waits, bounded, for its answer.
    bool AskHolderToShow() const;

    // The first candidate that is a folder of this user's with mode 0700 (the last one, ours,
    // is made so when missing). Empty when none is; a shared folder such as /tmp never is.
    static std::filesystem::path
    SocketDirectory(const std::vector<std::filesystem::path>& candidates,
                    MakeFolder make = MakeFolder::Yes);
    // The candidates of this process's environment.
    static std::filesystem::path SocketDirectory();
    // The socket's name for a task-file directory, the same for every spelling of it.
    static std::string SocketFileName(const std::filesystem::path& taskDirectory);

private:
    std::filesystem::path path_;
    std::filesystem::path socketPath_;
    int fd_ = -1;
    int error_ = 0;
    State state_ = State::Unavailable;
};

} // namespace instance
