#include "TaskFileStore.h"

#include "FileTrust.h"
#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace core {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The save's report for a file that is no longer one to replace.
Error NotReplaced(const std::filesystem::path& path, const std::string& why) {
    return Error(kPathFileAccess, kErrorSource,
                 "Path/File access error (" + path.string() + ": " + why +
                     "). Quibex did not replace it, so the task list is not saved");
}

std::string TooLarge(std::uintmax_t size) {
    return "it holds " + std::to_string(size) + " bytes or more, beyond the " +
           std::to_string(kMaxTaskFileBytes) + " of the largest task list Quibex reads";
}

// Reads to the end of an open regular file; false when it grows beyond the bound.
bool ReadAll(int fd, std::size_t expected, std::string& bytes, const std::filesystem::path& path) {
    bytes.assign(expected + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > kMaxTaskFileBytes)
                return false;
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxTaskFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ErrnoError(errno, path);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return done <= kMaxTaskFileBytes;
}

} // namespace

void MakePrivateFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    for (auto p = folder; p.has_relative_path() && ::access(p.c_str(), F_OK) != 0;
         p = p.parent_path())
        missing.push_back(p);
    for (auto p = missing.rbegin(); p != missing.rend(); ++p)
        if (::mkdir(p->c_str(), 0700) != 0 && errno != EEXIST)
            throw ErrnoError(errno, *p);
}

namespace {

void WritePieces(int fd, std::vector<std::string_view> pieces, const std::filesystem::path& path) {
    constexpr std::size_t kBatch = 1024; // IOV_MAX on Linux
    std::vector<iovec> batch;
    batch.reserve(kBatch);
    std::size_t next = 0;
    while (next < pieces.size()) {
        batch.clear();
        for (std::size_t i = next; i < pieces.size() && batch.size() < kBatch; ++i)
            batch.push_back({const_cast<char*>(pieces[i].data()), pieces[i].size()});
        ssize_t n = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ErrnoError(errno, path);
        }
        // Step over what was written; a short write resumes inside a piece.
        while (next < pieces.size() && static_cast<std::size_t>(n) >= pieces[next].size()) {
            n -= static_cast<ssize_t>(pieces[next].size());
            ++next;
        }
        if (n > 0)
            pieces[next].remove_prefix(static_cast<std::size_t>(n));
    }
}

// Our temporaries for the file called name: hidden, and of a pattern no person gives a file.
constexpr std::string_view kTemporaryInfix = ".tmp-";

// Whether an entry of a folder is named as one of them: mkostemp's six letters or digits.
bool IsTemporaryName(std::string_view entry, const std::string& name) {
    constexpr std::string_view kAlphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::size_t prefix = 1 + name.size() + kTemporaryInfix.size();
    if (entry.size() != prefix + 6 || entry.front() != '.' ||
        entry.substr(1, name.size()) != name ||
        entry.substr(1 + name.size(), kTemporaryInfix.size()) != kTemporaryInfix)
        return false;
    return entry.substr(prefix).find_first_not_of(kAlphabet) == std::string_view::npos;
}

// A temporary of ours beside the file it is to become: mkostemp creates it new, so no link is
// followed.
class Temporary {
public:
    Temporary(const std::filesystem::path& target, const std::string& name) {
        std::string pattern =
            (target.parent_path() / ("." + name + std::string(kTemporaryInfix) + "XXXXXX"))
                .string();
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0)
            throw ErrnoError(errno, target);
        path_ = pattern;
    }
    ~Temporary() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_; }
    // Flush it to disk with that mode and give it the name, replacing what had the name.
    void RenameOver(const std::filesystem::path& name, mode_t mode) {
        if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0)
            throw ErrnoError(errno, path_);
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            throw ErrnoError(errno, path_);
        if (::rename(path_.c_str(), name.c_str()) != 0)
            throw ErrnoError(errno, name);
        path_.clear();
    }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// The bytes of the file at from as a new file at backup, whatever had that name before (a link
// included) replaced, not written through. False when there is no file to keep.
bool CopyAside(const std::filesystem::path& from, const std::filesystem::path& backup,
               const std::string& name) {
    FileDescriptor source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (source.get() < 0) {
        if (errno == ENOENT)
            return false;
        throw ErrnoError(errno, from);
    }
    struct stat st {};
    if (::fstat(source.get(), &st) != 0)
        throw ErrnoError(errno, from);
    if (const auto why = NotRegular(st.st_mode))
        throw Error(kPathFileAccess, kErrorSource,
                    "Path/File access error (" + from.string() + ": " + *why + ")");
    Temporary copy(from, name);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ErrnoError(errno, from);
        if (n == 0)
            break;
        WritePieces(copy.fd(), {std::string_view(buffer, static_cast<std::size_t>(n))}, backup);
    }
    copy.RenameOver(backup, st.st_mode & 07777);
    return true;
}

} // namespace

void ShowLoadReport(const LoadOutcome& outcome, Notifier& notifier) {
    if (!outcome.failure)
        return;
    notifier.ReportError(*outcome.failure);
    notifier.ShowWarning(kReadWarning);
}

void ShowSaveReport(const SaveOutcome& outcome, Notifier& notifier) {
    if (!outcome.failure)
        return;
    notifier.ReportError(*outcome.failure);
    notifier.ShowWarning(kSaveWarning);
}

std::filesystem::path TaskFileStore::Target() const {
    // Through a symbolic link the target is replaced, so that the link stays.
    std::filesystem::path target = path_;
    std::error_code linkError;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, linkError); ++hops) {
        const auto pointed = std::filesystem::read_symlink(target, linkError);
        if (linkError)
            break;
        target = pointed.is_absolute() ? pointed : target.parent_path() / pointed;
    }
    return target;
}

std::filesystem::path TaskFileStore::backupPath() const {
    auto backup = Target();
    backup += ".bak";
    return backup;
}

void TaskFileStore::RemoveLeftoverTemporaries() const {
    // Only beside the file itself: a link's target lies in a folder of the user's own choosing.
    const auto folder =
        path_.parent_path().empty() ? std::filesystem::path(".") : path_.parent_path();
    const std::string fileName = path_.filename().string();
    DIR* const dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, fileName))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

void TaskFileStore::Refuse(std::string why) {
    const Error error(kPathFileAccess, kErrorSource,
                      "Path/File access error (" + path_.string() + ": " + why +
                          "). Quibex does not read it and does not save the task list over it");
    refusal_ = std::move(why);
    throw error;
}

// Read straight into the buffer the list keeps; a file that grows meanwhile is read to its end,
// within the bound. Nothing but a regular file is opened for long or read: a named pipe or a
// device is opened without waiting, checked and closed.
std::string TaskFileStore::ReadFile() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0)
        if (const auto why = NotRegular(st.st_mode))
            Refuse(*why);
    FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    try {
        if (fd.get() < 0)
            throw ErrnoError(errno, path_);
        if (::fstat(fd.get(), &st) != 0)
            throw ErrnoError(errno, path_);
    } catch (const Error& error) {
        if (error.number == kFileNotFound || ::stat(path_.c_str(), &st) != 0)
            throw;
        if (const auto why = NotRegular(st.st_mode))
            Refuse(*why);
        // It is there but cannot be read: its bytes must outlive the save.
        backup_ = Backup::MoveAside;
        throw Error(error.number, error.source,
                    error.description + ". Quibex keeps the file as " + backupPath().string() +
                        " when it saves the task list");
    }
    if (const auto why = NotRegular(st.st_mode))
        Refuse(*why);
    const auto size = static_cast<std::uintmax_t>(st.st_size > 0 ? st.st_size : 0);
    if (size > kMaxTaskFileBytes)
        Refuse(TooLarge(size));
    std::string bytes;
    try {
        if (!ReadAll(fd.get(), static_cast<std::size_t>(size), bytes, path_))
            Refuse(TooLarge(kMaxTaskFileBytes + 1));
    } catch (const Error& error) {
        if (refusal_)
            throw;
        backup_ = Backup::MoveAside;
        throw Error(error.number, error.source,
                    error.description + ". Quibex keeps the file as " + backupPath().string() +
                        " when it saves the task list");
    }
    return bytes;
}

LoadOutcome TaskFileStore::Load(TaskList& list) {
    LoadOutcome outcome;
    const std::size_t before = list.size();
    try {
        // Nothing of a file that another user could have written is read or replaced, nor
        // saved in a folder that another user could write.
        for (const auto& file : {path_, Target()})
            if (const auto why = WhyNotOwnFile(file))
                Refuse(*why);
        std::string bytes = ReadFile();
        outcome.fileRead = true;
        try {
            // The list keeps the bytes, and its texts refer to them.
            outcome.content = ReadTaskList(list.KeepBytes(std::move(bytes)), list);
            if (outcome.content != TaskFileContent::AllRead)
                backup_ = Backup::Copy;
        } catch (const Error&) {
            backup_ = Backup::Copy;
            throw;
        }
    } catch (const Error& error) {
        if (!(layout_ == Layout::Installed && error.number == kFileNotFound))
            outcome.failure = error;
    }
    outcome.entriesRead = list.size() - before;
    return outcome;
}

std::optional<std::filesystem::path> TaskFileStore::Replace(const TaskList& list) {
    if (refusal_)
        throw Error(kPathFileAccess, kErrorSource,
                    "Path/File access error (" + path_.string() + ": " + *refusal_ +
                        "). Quibex did not replace it, so the changes of this session are not "
                        "saved");
    // What lies there now, which may have changed since the load.
    if (const auto why = WhyNotToReplace(path_))
        throw NotReplaced(path_, *why);
    const std::filesystem::path target = Target();
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (layout_ == Layout::Installed)
        MakePrivateFolder(folder);
    std::optional<std::filesystem::path> keptAs;
    const std::string name = path_.filename().string();
    Temporary temporary(target, name);
    // mkstemp creates 0600; keep the mode the file had, or the usual one for a new file.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
        // The new list is the user's to read again, also where the old file was not.
        if (backup_ == Backup::MoveAside)
            mode |= S_IRUSR | S_IWUSR;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const std::string count = std::to_string(list.size());
    WritePieces(temporary.fd(), SerializedPieces(list, count), target);
    const auto backup = backupPath();
    if (backup_ == Backup::Copy) {
        if (CopyAside(target, backup, name))
            keptAs = backup;
    } else if (backup_ == Backup::MoveAside) {
        // A second name for the old bytes keeps a file at the path all along; where that is
        // not allowed (not ours, a folder), the file itself moves aside. Neither follows a
        // link at the backup's name: the name itself is replaced.
        if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
            throw ErrnoError(errno, backup);
        if (::link(target.c_str(), backup.c_str()) == 0 ||
            ::rename(target.c_str(), backup.c_str()) == 0)
            keptAs = backup;
        else if (errno != ENOENT)
            throw ErrnoError(errno, backup);
    }
    // Once more, at the last moment, for the name that the rename replaces.
    if (const auto why = WhyNotToReplace(target))
        throw NotReplaced(target, *why);
    temporary.RenameOver(target, mode);
    backup_ = Backup::None;
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return keptAs;
}

SaveOutcome TaskFileStore::Save(const TaskList& list) {
    SaveOutcome outcome;
    try {
        outcome.keptAs = Replace(list);
    } catch (const Error& error) {
        outcome.failure = error;
    }
    return outcome;
}

} // namespace core
