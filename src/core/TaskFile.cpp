#include "TaskFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

Error ErrnoError(int code, const std::filesystem::path& path) {
    std::int32_t number = kPathFileAccess;
    std::string description = "Path/File access error";
    switch (code) {
    case ENOENT:
        number = kFileNotFound;
        description = "File not found";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = kPermissionDenied;
        description = "Permission denied";
        break;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        number = kDiskFull;
        description = "Disk full";
        break;
    default:
        break;
    }
    return Error(number, kErrorSource,
                 description + " (" + path.string() + ": " + std::strerror(code) + ")");
}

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

// Read straight into the buffer the list keeps; a file that grows meanwhile is read to its end.
std::string ReadWholeFile(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw ErrnoError(errno, path);
    struct stat st {};
    const std::size_t expected =
        ::fstat(fd.get(), &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::string bytes(expected + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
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
    return bytes;
}

constexpr std::string_view kLineEnd = "\r\n";

// The LFs among 64 bytes, one bit each.
std::uint64_t LineFeeds(const char* block) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        mask |= static_cast<std::uint64_t>(
                    static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf))))
                << (16 * part);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= static_cast<std::uint64_t>(block[i] == '\n') << i;
    return mask;
#endif
}

// std::popcount is a library call on the base x86-64 instruction set.
int BitCount(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((bits * 0x0101010101010101u) >> 56);
}

// Lines end at LF; a CR before it belongs to the line end. A hand-made file with LF-only ends
// reads the same; a last line without any end still counts. The scan is most of what a load
// costs, so the LFs are found 64 bytes at a time and written out without a branch per line.
class LineReader {
public:
    explicit LineReader(std::string_view bytes)
        : next_(bytes.data()), scan_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool AtEnd() const { return next_ == end_; }

    std::string_view Next() {
        if (next_ == end_)
            throw Error(kInputPastEnd, kErrorSource, "Input past end of file");
        if (head_ == tail_)
            Refill();
        const char* const lineEnd = head_ < tail_ ? found_[head_++] : end_;
        std::string_view line(next_, static_cast<std::size_t>(lineEnd - next_));
        next_ = lineEnd == end_ ? end_ : lineEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

private:
    static constexpr int kBlock = 64;
    static constexpr int kEnough = 32;

    // The LFs of the next blocks, until there are enough or the bytes end.
    void Refill() {
        head_ = tail_ = 0;
        while (tail_ < kEnough && scan_ != end_) {
            std::uint64_t mask = 0;
            if (end_ - scan_ >= kBlock) {
                mask = LineFeeds(scan_);
            } else {
                char last[kBlock] = {};
                std::memcpy(last, scan_, static_cast<std::size_t>(end_ - scan_));
                mask = LineFeeds(last);
            }
            const int count = BitCount(mask);
            // Eight places are written whatever the count; most blocks hold fewer LFs.
            const char** const out = found_ + tail_;
            for (int k = 0; k < 8; ++k) {
                out[k] = scan_ + std::countr_zero(mask);
                mask &= mask - 1;
            }
            for (int k = 8; k < count; ++k) {
                out[k] = scan_ + std::countr_zero(mask);
                mask &= mask - 1;
            }
            tail_ += count;
            scan_ += std::min<std::ptrdiff_t>(kBlock, end_ - scan_);
        }
    }

    const char* next_;
    // Where the search for LFs goes on.
    const char* scan_;
    const char* end_;
    // The LFs found and not yet handed out: found_[head_] up to found_[tail_].
    const char* found_[kEnough + kBlock + 8];
    int head_ = 0;
    int tail_ = 0;
};

// A 16-bit whole number: 0 or less counts no entries.
std::size_t ParseCount(std::string_view line) {
    std::string_view text = line;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        throw Error(kTypeMismatch, kErrorSource,
                    "Type mismatch: the task count \"" + std::string(line) +
                        "\" is not a whole number");
    const std::size_t limit = TaskList::kMaxEntries + (negative ? 1 : 0);
    std::size_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::size_t>(c - '0');
        if (value > limit)
            throw Error(kOverflow, kErrorSource,
                        "Overflow: the task count \"" + std::string(line) + "\" is beyond " +
                            (negative ? "-" + std::to_string(limit) : std::to_string(limit)));
    }
    return negative ? 0 : value;
}

// The per-user folder and any missing base folder above it (a fresh account may have no
// ~/.local/share), made private as base folders are meant to be.
void MakePrivateFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    for (auto p = folder; p.has_relative_path() && ::access(p.c_str(), F_OK) != 0;
         p = p.parent_path())
        missing.push_back(p);
    for (auto p = missing.rbegin(); p != missing.rend(); ++p)
        if (::mkdir(p->c_str(), 0700) != 0 && errno != EEXIST)
            throw ErrnoError(errno, *p);
}

} // namespace

bool HeaderMatches(std::string_view line) {
    std::string_view field = line;
    field = field.substr(0, field.find(','));
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    constexpr std::string_view kWord = "quibex";
    if (field.size() < kWord.size())
        return false;
    for (std::size_t i = 0; i < kWord.size(); ++i) {
        const char c =
            field[i] >= 'A' && field[i] <= 'Z' ? static_cast<char>(field[i] + 32) : field[i];
        if (c != kWord[i])
            return false;
    }
    return true;
}

namespace {

// The file's bytes for a list as pieces in order; a piece that follows the one before it in
// memory (the untouched lines of a loaded file) joins it, so an unchanged list is a few pieces.
std::vector<std::string_view> Pieces(const TaskList& list, const std::string& count) {
    std::vector<std::string_view> pieces;
    const std::string_view kept = list.keptBytes();
    const auto add = [&pieces](std::string_view piece) {
        if (!pieces.empty() && pieces.back().data() + pieces.back().size() == piece.data())
            pieces.back() =
                std::string_view(pieces.back().data(), pieces.back().size() + piece.size());
        else
            pieces.push_back(piece);
    };
    const auto line = [&](std::string_view text) {
        add(text);
        // The kept bytes' own line end, where it is the one we write. Compared as addresses,
        // since the text need not lie in the kept bytes at all.
        const auto begin = reinterpret_cast<std::uintptr_t>(kept.data());
        const auto after = reinterpret_cast<std::uintptr_t>(text.data() + text.size());
        if (!kept.empty() && after >= begin && after - begin + 2 <= kept.size() &&
            kept.substr(after - begin, 2) == kLineEnd)
            add(kept.substr(after - begin, 2));
        else
            add(kLineEnd);
    };
    line(kTaskFileHeader);
    line(count);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (const auto block = list.keptBlock(i)) {
            add(*block);
            continue;
        }
        const TaskView entry = list.at(i);
        for (int field = 0; field < kFieldCount; ++field)
            line(FieldAt(entry, field));
    }
    return pieces;
}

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

} // namespace

std::string SerializeTaskList(const TaskList& list) {
    // The pieces point into the count text: it must outlive them.
    const std::string count = std::to_string(list.size());
    std::string bytes;
    for (const std::string_view piece : Pieces(list, count))
        bytes += piece;
    return bytes;
}

std::filesystem::path TaskFile::Target() const {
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

std::filesystem::path TaskFile::backupPath() const {
    auto backup = Target();
    backup += ".bak";
    return backup;
}

namespace {

// The name mkostemp gives a temporary for a file: its name, a dot and six of these.
bool IsTemporaryName(std::string_view name, std::string_view fileName) {
    constexpr std::string_view kAlphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (name.size() != fileName.size() + 7 || name.substr(0, fileName.size()) != fileName ||
        name[fileName.size()] != '.')
        return false;
    return name.substr(fileName.size() + 1).find_first_not_of(kAlphabet) == std::string_view::npos;
}

} // namespace

void TaskFile::RemoveLeftoverTemporaries() const {
    const std::filesystem::path target = Target();
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const std::string fileName = target.filename().string();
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

TaskFileContent ReadTaskList(std::string_view bytes, TaskList& list) {
    LineReader reader(bytes);
    if (!HeaderMatches(reader.Next()))
        return TaskFileContent::PartUnread;
    const std::size_t count = ParseCount(reader.Next());
    list.Reserve(list.size() + count);
    for (std::size_t n = 0; n < count; ++n) {
        // Field by field in the order of the file, without a switch per line.
        TaskView entry;
        entry.name = reader.Next();
        entry.schedule = reader.Next();
        entry.runDay = reader.Next();
        entry.runTime = reader.Next();
        entry.type = reader.Next();
        entry.detail = reader.Next();
        entry.lastRun = reader.Next();
        entry.status = reader.Next();
        list.InsertTask(entry);
    }
    return reader.AtEnd() ? TaskFileContent::AllRead : TaskFileContent::PartUnread;
}

void TaskFile::LoadTaskList(TaskList& list, Notifier& notifier) {
    try {
        std::string bytes;
        try {
            bytes = ReadWholeFile(path_);
        } catch (const Error& error) {
            struct stat st {};
            if (error.number == kFileNotFound || ::stat(path_.c_str(), &st) != 0)
                throw;
            // It is there but cannot be read: its bytes must outlive the save.
            backup_ = Backup::MoveAside;
            throw Error(error.number, error.source,
                        error.description + ". Quibex keeps the file as " + backupPath().string() +
                            " when it saves the task list");
        }
        try {
            // The list keeps the bytes, and its texts refer to them.
            if (ReadTaskList(list.KeepBytes(std::move(bytes)), list) == TaskFileContent::PartUnread)
                backup_ = Backup::Copy;
        } catch (const Error&) {
            backup_ = Backup::Copy;
            throw;
        }
    } catch (const Error& error) {
        if (layout_ == Layout::Installed && error.number == kFileNotFound)
            return;
        notifier.ReportError(error);
        notifier.ShowWarning(kReadWarning);
    }
}

void TaskFile::Save(const TaskList& list) {
    const std::filesystem::path target = Target();
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (layout_ == Layout::Installed)
        MakePrivateFolder(folder);
    std::string pattern = (folder / (target.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw ErrnoError(errno, path_);
    const std::filesystem::path temporary = pattern;
    try {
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
        WritePieces(fd.get(), Pieces(list, count), temporary);
        if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
            throw ErrnoError(errno, temporary);
        if (::close(fd.release()) != 0)
            throw ErrnoError(errno, temporary);
        const auto backup = backupPath();
        if (backup_ == Backup::Copy && std::filesystem::exists(target)) {
            std::error_code ec;
            std::filesystem::copy_file(target, backup,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec)
                throw ErrnoError(ec.value(), backup);
        } else if (backup_ == Backup::MoveAside) {
            // A second name for the old bytes keeps a file at the path all along; where that is
            // not allowed (not ours, a folder), the file itself moves aside.
            if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
                throw ErrnoError(errno, backup);
            if (::link(target.c_str(), backup.c_str()) != 0 &&
                ::rename(target.c_str(), backup.c_str()) != 0 && errno != ENOENT)
                throw ErrnoError(errno, backup);
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            throw ErrnoError(errno, path_);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    backup_ = Backup::None;
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

void TaskFile::SaveTaskList(const TaskList& list, Notifier& notifier) {
    try {
        Save(list);
    } catch (const Error& error) {
        notifier.ReportError(error);
        notifier.ShowWarning(kSaveWarning);
    }
}

} // namespace core
