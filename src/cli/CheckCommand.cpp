/*
 * Reads a task file and prints each problem found: a wrong header, faults in the entries that were
 * read, and the point where loading stopped. The exit code tells a file that could not be read
 * from one that was read and has problems.
 */
#include "Command.h"
#include "TaskCheck.h"
#include "TaskFileFormat.h"
#include "TaskFileReading.h"

namespace cli {

namespace {

// The line at which a load stopped: the count's line, or the line after the last one when the
// file ends before its last entry does.
std::size_t LineOfLoadFailure(const core::Error& error, const TaskFileReading& reading) {
    return error.number == core::kInputPastEnd ? reading.lineCount() + 1 : 2;
}

} // namespace

int RunCheck(CommandContext& context, const Arguments& given) {
    Arguments arguments = given;
    std::optional<std::string> file;
    if (!TakeOption(arguments, "--file", file, context.err) ||
        !NothingLeft(arguments, "check", "--file F", context.err))
        return kUsageError;
    TaskFileReading reading(context, file);
    if (const auto failure = reading.Read(TaskFileReading::Missing::CannotBeRead)) {
        context.err << "quibex-tasks: cannot read " << reading.path().string() << ": " << *failure
                    << '\n';
        return kUnreadable;
    }
    std::size_t problems = 0;
    // An empty file has no first line to compare, so it gets no complaint about its header.
    if (reading.lineCount() > 0 && !core::HeaderMatches(reading.firstLine())) {
        context.out << "line 1: \"" << reading.firstLine()
                    << "\" is not the header of a task file, so Quibex reads no entries from it\n";
        ++problems;
    }
    for (const core::TaskProblem& problem : core::CheckTaskList(reading.list())) {
        context.out << "entry " << problem.entryNumber << " \"" << problem.name << "\", line "
                    << problem.line << ": " << problem.what << '\n';
        ++problems;
    }
    // The entries read before the stop are still in the list, so they have been checked above as
    // well.
    if (const auto& error = reading.outcome().failure) {
        context.out << "line " << LineOfLoadFailure(*error, reading) << ": " << error->description
                    << "; Quibex reads only the " << reading.list().size()
                    << " entries before it\n";
        ++problems;
    }
    return problems == 0 ? kSuccess : kFailure;
}

} // namespace cli
