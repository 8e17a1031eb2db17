#pragma once

#include "Command.h"
#include "Error.h"
#include "Notifier.h"
#include "TaskList.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Takes "name VALUE" out of the arguments. False (and a message) when the value is missing.
bool TakeOption(Arguments& arguments, std::string_view name, std::optional<std::string>& value,
                std::ostream& err);
// Takes a flag out of the arguments; true when it was there.
bool TakeFlag(Arguments& arguments, std::string_view name);
// False (and a message naming the known options) when anything is left.
bool NothingLeft(const Arguments& arguments, std::string_view command, std::string_view known,
                 std::ostream& err);

// A task file read as the program reads it at start: what LoadTaskList reports is kept here
// instead of shown in a box.
class TaskFileReading final : public core::Notifier {
public:
    // The file given with --file, or else the one the program would use.
    TaskFileReading(const CommandContext& context, const std::optional<std::string>& file);

    // Why the file cannot be read at all, none when it can. A per-user file that does not
    // exist yet reads as an empty list, as at a first start, unless required.
    enum class Missing { ReadsEmpty, CannotBeRead };
    std::optional<std::string> Read(Missing missing);

    const std::filesystem::path& path() const { return path_; }
    const core::TaskList& list() const { return list_; }
    // The failures of the load (the list holds the entries read before them).
    const std::vector<core::Error>& errors() const { return errors_; }
    // The first line, when the file has one.
    const std::string& firstLine() const { return firstLine_; }
    // The number of lines, a last line without its end counted too.
    std::size_t lineCount() const { return lineCount_; }

    void ShowWarning(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }
    void ReportError(const core::Error& error) override { errors_.push_back(error); }
    void ShowInformation(const std::string&) override {}

private:
    std::filesystem::path path_;
    core::Layout layout_;
    core::TaskList list_{*this};
    std::vector<core::Error> errors_;
    std::string firstLine_;
    std::size_t lineCount_ = 0;
};

// Reads the file for a command that shows the list: false (and a message) when it cannot.
bool ReadForShowing(TaskFileReading& reading, std::ostream& err);

} // namespace cli
