#pragma once

#include <filesystem>

namespace platform {

// One running program per user and per task-file directory: an exclusive lock on a file of
// our own, held until the object goes away. The system drops the lock of a process that dies,
// so a killed instance leaves nothing stale behind.
class SingleInstanceLock {
public:
    enum class State {
        Acquired,
        // Another instance holds it: this one must end at once.
        HeldElsewhere,
        // No safe place for a lock file could be made; the program runs without one.
        Unavailable,
    };

    explicit SingleInstanceLock(const std::filesystem::path& taskDirectory);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    State state() const { return state_; }
    const std::filesystem::path& path() const { return path_; }

    // $XDG_RUNTIME_DIR when it is a folder of this user's with mode 0700, else /tmp/quibex-<uid>,
    // made (or found) as such a folder. Empty when neither is usable.
    static std::filesystem::path LockDirectory();
    // The lock file's name for a task-file directory, the same for every spelling of it.
    static std::string LockFileName(const std::filesystem::path& taskDirectory);

private:
    std::filesystem::path path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace platform
