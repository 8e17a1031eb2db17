#pragma once

#include "Command.h"
#include "Error.h"
#include "Notifier.h"
#include "TaskFileStore.h"
#include "TaskList.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Takes "name VALUE" out of the arguments. False (and a message) when the value is missing.
bool TakeOption(Arguments& arguments, std::string_view name, std::optional<std::string>& value,
                std::ostream& err);
// Takes a flag out of the arguments; true when it was there.
bool TakeFlag(Arguments& arguments, std::string_view name);
// False (and a message naming the known options) when anything is left.
bool NothingLeft(const Arguments& arguments, std::string_view command, std::string_view known,
                 std::ostream& err);

// A task file read as the program reads it at start: the list and the outcome of the load.
class TaskFileReading {
public:
    // The file given with --file, or else the one the program would use.
    TaskFileReading(const CommandContext& context, const std::optional<std::string>& file);

    // Reads the file as the program does at start; false, and why on err, when it cannot be
    // read at all. A per-user file that does not exist yet reads as an empty list.
    bool Read(std::ostream& err);

    const std::filesystem::path& path() const { return path_; }
    const core::TaskList& list() const { return list_; }
    // What the load read and where it stopped (the list holds the entries read before).
    const core::LoadOutcome& outcome() const { return outcome_; }
    // Line number (1 for the first), empty when the file has no such line.
    std::string_view line(std::size_t number) const;
    // Where a save keeps the file when the load left some of it unread.
    std::filesystem::path backupPath() const;
    // The number of lines, a last line without its end counted too.
    std::size_t lineCount() const;

private:
    // The list's own reports (a full list, which a load into an empty one never meets) go to
    // the error stream.
    class ErrorStream final : public core::Notifier {
    public:
        explicit ErrorStream(std::ostream& err) : err_(err) {}
        void ShowWarning(const std::string& prompt) override;
        bool AskYesNo(const std::string& prompt) override;
        void ReportError(const core::Error& error) override;
        void ShowInformation(const std::string& prompt) override;

    private:
        std::ostream& err_;
    };

    std::filesystem::path path_;
    core::Layout layout_;
    ErrorStream notifier_;
    core::TaskList list_{notifier_};
    core::LoadOutcome outcome_;
};

// Reads the file for a command that shows the list: false (and a message) when it cannot.
bool ReadForShowing(TaskFileReading& reading, std::ostream& err);

} // namespace cli
