#include "TaskFileReading.h"

#include "TaskFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

bool TakeOption(Arguments& arguments, std::string_view name, std::optional<std::string>& value,
                std::ostream& err) {
    const auto it = std::find(arguments.begin(), arguments.end(), name);
    if (it == arguments.end())
        return true;
    if (it + 1 == arguments.end()) {
        err << "quibex-tasks: " << name << " needs a value\n";
        return false;
    }
    value = *(it + 1);
    arguments.erase(it, it + 2);
    return true;
}

bool TakeFlag(Arguments& arguments, std::string_view name) {
    const auto it = std::find(arguments.begin(), arguments.end(), name);
    if (it == arguments.end())
        return false;
    arguments.erase(it);
    return true;
}

bool NothingLeft(const Arguments& arguments, std::string_view command, std::string_view known,
                 std::ostream& err) {
    if (arguments.empty())
        return true;
    err << "quibex-tasks " << command << ": unknown option or argument \"" << arguments.front()
        << "\"; known: " << known << '\n';
    return false;
}

TaskFileReading::TaskFileReading(const CommandContext& context,
                                 const std::optional<std::string>& file)
    : path_(file ? std::filesystem::path(*file) : context.files.taskFile),
      layout_(file ? core::Layout::OwnFolder : context.files.layout) {}

std::optional<std::string> TaskFileReading::Read(Missing missing) {
    // Read here once for the line count and the header; LoadTaskList reads it again, so the
    // entries come out exactly as the program would take them.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && layout_ == core::Layout::Installed && missing == Missing::ReadsEmpty)
            return std::nullopt;
        return std::strerror(errno);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return std::strerror(error);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    lineCount_ = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (!bytes.empty() && bytes.back() != '\n')
        ++lineCount_;
    firstLine_ = bytes.substr(0, bytes.find('\n'));
    if (!firstLine_.empty() && firstLine_.back() == '\r')
        firstLine_.pop_back();
    core::TaskFile(path_, layout_).LoadTaskList(list_, *this);
    return std::nullopt;
}

bool ReadForShowing(TaskFileReading& reading, std::ostream& err) {
    if (const auto failure = reading.Read(TaskFileReading::Missing::ReadsEmpty)) {
        err << "quibex-tasks: cannot read " << reading.path().string() << ": " << *failure << '\n';
        return false;
    }
    if (reading.lineCount() > 0 && !core::HeaderMatches(reading.firstLine()))
        err << "quibex-tasks: " << reading.path().string()
            << " is not a task file; Quibex reads no entries from it\n";
    // What the program would report at start; the entries read before it are still shown.
    for (const core::Error& error : reading.errors())
        err << "quibex-tasks: " << reading.path().string() << ": " << error.description << '\n';
    return true;
}

} // namespace cli
