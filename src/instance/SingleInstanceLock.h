#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace instance {

// One running program per user and per task-file directory: an exclusive lock on a file of
// our own, held until the object goes away. The system drops the lock of a process that dies,
// so a killed instance leaves nothing stale behind. Beside the lock the holder listens on a
// socket through which a second launch asks it to come to the front (ShowRequestListener).
class SingleInstanceLock {
public:
    enum class State {
        Acquired,
        // Another instance holds it: this one must end at once.
        HeldElsewhere,
        // No safe place for a lock file could be made; the program runs without one.
        Unavailable,
    };
    enum class MakeFolder { Yes, No };

    // lockFolders: the candidates, best first (core::LockFolders); empty means this process's.
    explicit SingleInstanceLock(const std::filesystem::path& taskDirectory,
                                std::vector<std::filesystem::path> lockFolders = {});
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    State state() const { return state_; }
    const std::filesystem::path& path() const { return path_; }
    // The holder's socket: the lock's path with ".socket" for ".lock"; empty without a lock.
    std::filesystem::path socketPath() const;

    // Asks the holder to bring its main window to the front; waits, bounded, for its answer.
    bool AskHolderToShow() const;

    // The first candidate that is a folder of this user's with mode 0700 (the last one, ours,
    // is made so when missing). Empty when none is; a shared folder such as /tmp never is.
    static std::filesystem::path LockDirectory(const std::vector<std::filesystem::path>& candidates,
                                               MakeFolder make = MakeFolder::Yes);
    // The candidates of this process's environment.
    static std::filesystem::path LockDirectory();
    // The lock file's name for a task-file directory, the same for every spelling of it.
    static std::string LockFileName(const std::filesystem::path& taskDirectory);

private:
    std::filesystem::path path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace instance
