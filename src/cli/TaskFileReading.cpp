/*
 * Holds what the commands share: taking options out of an argument list, and loading a task file
 * for inspection. The option helpers erase what they recognise, so whatever remains at the end is
 * unknown and NothingLeft reports it. A reading must be loaded with Read before its list, lines or
 * outcome mean anything. The list reports through a notifier that writes to the error stream and
 * never waits for an answer.
 */
#include "TaskFileReading.h"

#include "TaskFileFormat.h"
#include "TerminalText.h"

#include <algorithm>

namespace cli {

// An absent option is no error: the result is true and the value stays as it was. Only the first
// occurrence is taken, so a repeated option remains for NothingLeft to reject.
bool TakeOption(Arguments& arguments, std::string_view name, std::optional<std::string>& value,
                std::ostream& err) {
    const auto it = std::find(arguments.begin(), arguments.end(), name);
    if (it == arguments.end())
        return true;
    if (it + 1 == arguments.end()) {
        err << "quibex-tasks: " << name << " needs a value\n";
        return false;
    }
    // Copied before the erase, which invalidates the iterator.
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

// The list is built on the notifier by its member initialiser, so notifier_ must stay declared
// before list_.
TaskFileReading::TaskFileReading(const CommandContext& context,
                                 const std::optional<std::string>& file)
    : path_(file ? std::filesystem::path(*file) : context.files.taskFile),
      layout_(file ? core::Layout::OwnFolder : context.files.layout), notifier_(context.err) {}

bool TaskFileReading::Read(std::ostream& err) {
    outcome_ = core::TaskFileStore(path_, layout_).Load(list_);
    // A failure after the file was read still returns true; callers find it in outcome().
    if (!outcome_.fileRead && outcome_.failure) {
        // What keeps a file from being read names it (what is wrong inside it does not).
        err << "quibex-tasks: " << core::TerminalText(outcome_.failure->description) << '\n';
        return false;
    }
    return true;
}

std::string_view TaskFileReading::line(std::size_t number) const {
    std::string_view rest = list_.keptBytes();
    for (std::size_t n = 1; n < number && !rest.empty(); ++n) {
        const std::size_t end = rest.find('\n');
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    std::string_view line = rest.substr(0, rest.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::filesystem::path TaskFileReading::backupPath() const {
    // Built from the same path and layout as the store in Read, so it names the backup of the file
    // that was loaded.
    return core::TaskFileStore(path_, layout_).backupPath();
}

std::size_t TaskFileReading::lineCount() const {
    const std::string_view bytes = list_.keptBytes();
    const auto count = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // "a\nb" has one line end and counts 2 lines, "a\nb\n" also counts 2, and an empty file counts
    // 0.
    return count + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

// Reports may quote the file's texts.
void TaskFileReading::ErrorStream::ShowWarning(const std::string& prompt) {
    err_ << "quibex-tasks: " << core::TerminalText(prompt) << '\n';
}
bool TaskFileReading::ErrorStream::AskYesNo(const std::string& prompt) {
    err_ << "quibex-tasks: " << core::TerminalText(prompt) << " (taken as No)\n";
    return false;
}
void TaskFileReading::ErrorStream::ReportError(const core::Error& error) {
    err_ << "quibex-tasks: " << core::TerminalText(error.description) << '\n';
}
void TaskFileReading::ErrorStream::ShowInformation(const std::string& prompt) {
    err_ << "quibex-tasks: " << core::TerminalText(prompt) << '\n';
}

// Only an unreadable file stops the command; a foreign header or a load that broke off is reported
// and the listing goes on.
bool ReadForShowing(TaskFileReading& reading, std::ostream& err) {
    if (!reading.Read(err))
        return false;
    const std::string path = core::TerminalText(reading.path().string());
    if (reading.outcome().content == core::TaskFileContent::ForeignHeader)
        err << "quibex-tasks: " << path << " is not a task file; Quibex reads no entries from it\n";
    // What the program would report at start; the entries read before it are still shown.
    if (const auto& failure = reading.outcome().failure)
        err << "quibex-tasks: " << path << ": " << core::TerminalText(failure->description) << '\n';
    return true;
}

} // namespace cli
