/*
 * Prints the upcoming runs of the whole task list from a given moment on, one per line with the
 * moment first and the task's name after it. All arguments are checked before the file is opened.
 */
#include "Command.h"
#include "DateTime.h"
#include "NextRun.h"
#include "TaskFileReading.h"
#include "TerminalText.h"

#include <algorithm>
#include <charconv>

namespace cli {

namespace {

constexpr const char* kNextOptions = "-n N, --at MOMENT, --file F";
constexpr std::size_t kDefaultCount = 10;
constexpr std::size_t kMaxCount = 100000;
// "Wednesday 12/31/2026 12:00:00 AM" and two blanks.
constexpr std::size_t kMomentColumn = 34;

} // namespace

int RunNext(CommandContext& context, const Arguments& given) {
    Arguments arguments = given;
    std::optional<std::string> countText;
    std::optional<std::string> file;
    core::Moment from{};
    if (!TakeOption(arguments, "-n", countText, context.err) ||
        !TakeOption(arguments, "--file", file, context.err) ||
        !TakeMoment(arguments, context, from) ||
        !NothingLeft(arguments, "next", kNextOptions, context.err))
        return kUsageError;
    std::size_t count = kDefaultCount;
    if (countText) {
        const char* end = countText->data() + countText->size();
        // from_chars accepts no blanks or signs and reports overflow as an error. For "5x" it
        // reads 5 but stops before the end, so comparing rest with end rejects it.
        const auto [rest, error] = std::from_chars(countText->data(), end, count);
        if (error != std::errc() || rest != end || count == 0 || count > kMaxCount) {
            context.err << "quibex-tasks: -n wants a number from 1 to " << kMaxCount << ", not \""
                        << *countText << "\"\n";
            return kUsageError;
        }
    }
    TaskFileReading reading(context, file);
    if (!ReadForShowing(reading, context.err))
        return kUnreadable;
    for (const core::UpcomingRun& run : core::UpcomingRuns(reading.list(), from, count)) {
        std::string moment = core::RunMomentText(run.at);
        // A moment of 32 characters fills the column of 34; a longer one would still be followed
        // by two blanks.
        moment.resize(std::max(moment.size() + 2, kMomentColumn), ' ');
        // The index refers to the list held by the reading, which must therefore stay loaded while
        // the runs are printed.
        context.out << moment << core::TerminalText(reading.list().at(run.index).name);
        if (!run.failure.empty())
            context.out << "  (cannot be judged: " << core::TerminalText(run.failure) << ")";
        context.out << '\n';
    }
    return kSuccess;
}

} // namespace cli
