#include "TaskFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

std::string ReadWholeFile(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw ErrnoError(errno, path);
    std::string bytes;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ErrnoError(errno, path);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ErrnoError(errno, path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Lines end at LF; a CR before it belongs to the line end. A hand-made file with LF-only ends
// reads the same; a last line without any end still counts.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    bool AtEnd() const { return rest_.empty(); }

    std::string_view Next() {
        if (rest_.empty())
            throw Error(kInputPastEnd, kErrorSource, "Input past end of file");
        const auto end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

private:
    std::string_view rest_;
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

std::string SerializeTaskList(const TaskList& list) {
    std::string bytes;
    bytes.reserve(32 + list.size() * 96);
    const auto line = [&bytes](std::string_view text) {
        bytes += text;
        bytes += "\r\n";
    };
    line(kTaskFileHeader);
    line(std::to_string(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TaskEntry& entry = list.at(i);
        for (int field = 0; field < kFieldCount; ++field)
            line(FieldAt(entry, field));
    }
    return bytes;
}

std::filesystem::path TaskFile::backupPath() const {
    auto backup = path_;
    backup += ".bak";
    return backup;
}

TaskFileContent ReadTaskList(std::string_view bytes, TaskList& list) {
    LineReader reader(bytes);
    if (!HeaderMatches(reader.Next()))
        return TaskFileContent::PartUnread;
    const std::size_t count = ParseCount(reader.Next());
    list.Reserve(list.size() + count);
    for (std::size_t n = 0; n < count; ++n) {
        TaskEntry entry;
        for (int field = 0; field < kFieldCount; ++field)
            FieldAt(entry, field) = reader.Next();
        list.InsertTask(std::move(entry));
    }
    return reader.AtEnd() ? TaskFileContent::AllRead : TaskFileContent::PartUnread;
}

void TaskFile::LoadTaskList(TaskList& list, Notifier& notifier) {
    try {
        const std::string bytes = ReadWholeFile(path_);
        try {
            if (ReadTaskList(bytes, list) == TaskFileContent::PartUnread)
                keepBeforeSave_ = true;
        } catch (const Error&) {
            keepBeforeSave_ = true;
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
    const std::string bytes = SerializeTaskList(list);
    const auto folder =
        path_.parent_path().empty() ? std::filesystem::path(".") : path_.parent_path();
    if (layout_ == Layout::Installed)
        MakePrivateFolder(folder);
    std::string pattern = (folder / (path_.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw ErrnoError(errno, path_);
    const std::filesystem::path temporary = pattern;
    try {
        // mkstemp creates 0600; keep the mode the file had, or the usual one for a new file.
        struct stat old {};
        mode_t mode = 0;
        if (::stat(path_.c_str(), &old) == 0) {
            mode = old.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        WriteAll(fd.get(), bytes, temporary);
        if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
            throw ErrnoError(errno, temporary);
        if (::close(fd.release()) != 0)
            throw ErrnoError(errno, temporary);
        if (keepBeforeSave_ && std::filesystem::exists(path_)) {
            std::error_code ec;
            std::filesystem::copy_file(path_, backupPath(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec)
                throw ErrnoError(ec.value(), backupPath());
        }
        if (::rename(temporary.c_str(), path_.c_str()) != 0)
            throw ErrnoError(errno, path_);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    keepBeforeSave_ = false;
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
