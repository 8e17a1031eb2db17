/*
 * Loads a task file and prints one finding for each thing wrong with it: a foreign header, entries
 * that fail the checks, lines beyond the counted entries, or the error that stopped the load.
 * Findings go to the output stream, while usage and reading errors go to the error stream. The
 * number of findings sets the exit status, so a readable file with problems gives kFailure, not
 * kUnreadable.
 */
#include "Command.h"
#include "TaskCheck.h"
#include "TaskFileFormat.h"
#include "TaskFileReading.h"
#include "TerminalText.h"

namespace cli {

namespace {

// The line at which a load stopped: the count's line, or the line after the last one when the
// file ends before its last entry does.
std::size_t LineOfLoadFailure(const core::Error& error, const TaskFileReading& reading) {
    // With 12 lines and the file ending inside an entry this gives 13; for any other failure it
    // gives 2.
    return error.number == core::kInputPastEnd ? reading.lineCount() + 1 : 2;
}

std::string EntriesNamed(std::size_t entries) {
    if (entries == 0)
        return "no entries";
    return std::to_string(entries) + (entries == 1 ? " entry" : " entries");
}

} // namespace

int RunCheck(CommandContext& context, const Arguments& given) {
    using core::TerminalText;
    // The helpers below erase what they recognise, so they work on a copy; NothingLeft must run
    // last.
    Arguments arguments = given;
    std::optional<std::string> file;
    if (!TakeOption(arguments, "--file", file, context.err) ||
        !NothingLeft(arguments, "check", "--file F", context.err))
        return kUsageError;
    TaskFileReading reading(context, file);
    if (!reading.Read(context.err))
        return kUnreadable;
    std::size_t problems = 0;
    const core::LoadOutcome& outcome = reading.outcome();
    if (outcome.content == core::TaskFileContent::ForeignHeader) {
        context.out << "line 1: \"" << TerminalText(reading.line(1))
                    << "\" is not the header of a task file, so Quibex reads no entries from it\n";
        ++problems;
    }
    for (const core::TaskProblem& problem : core::CheckTaskList(reading.list())) {
        context.out << "entry " << problem.entryNumber << " \"" << TerminalText(problem.name)
                    << "\", line " << problem.line << ": " << TerminalText(problem.what) << '\n';
        ++problems;
    }
    // What the window takes in: the blocks the count names and nothing after them.
    if (outcome.content == core::TaskFileContent::LinesAfterEntries) {
        // Used as an entry index, entriesRead is one past the last entry read, so this is the
        // first leftover line.
        context.out << "line " << core::TaskFileLine(outcome.entriesRead, 0) << ": the count \""
                    << TerminalText(reading.line(2)) << "\" on line 2 names "
                    << EntriesNamed(outcome.entriesRead)
                    << ", so Quibex leaves this line and the rest unread; a save drops them and "
                       "keeps the file as "
                    << TerminalText(reading.backupPath().string()) << " first\n";
        ++problems;
    }
    // Tested apart from the content kinds above, so a stopped load is reported along with problems
    // in the entries already read.
    if (const auto& error = outcome.failure) {
        context.out << "line " << LineOfLoadFailure(*error, reading) << ": "
                    << TerminalText(error->description) << "; Quibex reads only the "
                    << reading.list().size() << " entries before it\n";
        ++problems;
    }
    return problems == 0 ? kSuccess : kFailure;
}

} // namespace cli
