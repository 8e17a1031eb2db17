/*
 * Gives the commands their shared argument handling and their view of a task file. The Take
 * functions each remove what they recognise, so that NothingLeft can reject the rest.
 * ReadForShowing drives a TaskFileReading: it calls Read first, and only then looks at the lines
 * and the outcome, which are filled by that load.
 */
#include "TaskFileReading.h"

#include "TaskFileFormat.h"

#include <algorithm>

namespace cli {

// An absent option is a success that leaves the value empty. Only the first occurrence is taken,
// and the argument after it counts as the value whatever it looks like.
bool TakeOption(Arguments& arguments, std::string_view name, std::optional<std::string>& value,
                std::ostream& err) {
    const auto it = std::find(arguments.begin(), arguments.end(), name);
    if (it == arguments.end())
        return true;
    if (it + 1 == arguments.end()) {
        err << "quibex-tasks: " << name << " needs a value\n";
        return false;
    }
    // Copied before the erase, which moves the later arguments down: {"--file", "F", "--json"}
    // becomes {"--json"}.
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

// A file named with --file is treated as OwnFolder, so it does not get the leniency an installed
// per-user file has when missing. The error stream is kept by reference and must outlive this
// object.
TaskFileReading::TaskFileReading(const CommandContext& context,
                                 const std::optional<std::string>& file)
    : path_(file ? std::filesystem::path(*file) : context.files.taskFile),
      layout_(file ? core::Layout::OwnFolder : context.files.layout), notifier_(context.err) {}

std::optional<std::string> TaskFileReading::Read(Missing missing) {
    // Only an installed copy's per-user file may be missing; required, it may not.
    const core::Layout layout =
        missing == Missing::CannotBeRead ? core::Layout::OwnFolder : layout_;
    outcome_ = core::TaskFileStore(path_, layout).Load(list_);
    // Returns only a failure that left the file unread. One met after reading began stays in
    // outcome_ for the caller to report.
    if (!outcome_.fileRead && outcome_.failure)
        return outcome_.failure->description;
    return std::nullopt;
}

// The result is a view, not a copy, so take it again after another Read. Without a newline the
// whole text is the line; a carriage return before the newline is dropped.
std::string_view TaskFileReading::firstLine() const {
    std::string_view line = list_.keptBytes();
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::size_t TaskFileReading::lineCount() const {
    const std::string_view bytes = list_.keptBytes();
    const auto count = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // "a\nb" has one newline and counts as 2 lines, "a\n" counts as 1 and an empty file as 0.
    return count + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

void TaskFileReading::ErrorStream::ShowWarning(const std::string& prompt) {
    err_ << "quibex-tasks: " << prompt << '\n';
}
// Nobody is there to answer, so the question is printed and declined.
bool TaskFileReading::ErrorStream::AskYesNo(const std::string& prompt) {
    err_ << "quibex-tasks: " << prompt << " (taken as No)\n";
    return false;
}
void TaskFileReading::ErrorStream::ReportError(const core::Error& error) {
    err_ << "quibex-tasks: " << error.description << '\n';
}
void TaskFileReading::ErrorStream::ShowInformation(const std::string& prompt) {
    err_ << "quibex-tasks: " << prompt << '\n';
}

bool ReadForShowing(TaskFileReading& reading, std::ostream& err) {
    if (const auto failure = reading.Read(TaskFileReading::Missing::ReadsEmpty)) {
        err << "quibex-tasks: cannot read " << reading.path().string() << ": " << *failure << '\n';
        return false;
    }
    // The line count guards the header check: a file that is empty, or missing and read as empty,
    // is not reported as being of the wrong kind.
    if (reading.lineCount() > 0 && !core::HeaderMatches(reading.firstLine()))
        err << "quibex-tasks: " << reading.path().string()
            << " is not a task file; Quibex reads no entries from it\n";
    // What the program would report at start; the entries read before it are still shown.
    if (const auto& failure = reading.outcome().failure)
        err << "quibex-tasks: " << reading.path().string() << ": " << failure->description << '\n';
    return true;
}

} // namespace cli
