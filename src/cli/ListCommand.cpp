/*
 * Shows the entries of a task file with their next runs, as an aligned table or as JSON. The
 * arguments are settled first, then the file is read, and one moment is used to judge the whole
 * list, so its rows agree with each other. Messages go to the error stream and leave the output
 * clear for the list. TakeMoment is shared with other commands through Command.h.
 */
#include "Command.h"
#include "DateTime.h"
#include "Json.h"
#include "NextRun.h"
#include "TaskFileReading.h"
#include "TerminalText.h"

#include <algorithm>
#include <array>

namespace cli {

namespace {

constexpr const char* kListOptions = "--json, --at MOMENT, --file F";

// Characters, not bytes, so that names beyond ASCII keep the columns straight.
std::size_t Width(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9 and counts as
    // 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

std::string NextRunColumn(const core::NextRunResult& next) {
    switch (next.outcome) {
    case core::NextRunResult::Outcome::Due:
        return core::DefaultText(next.at);
    case core::NextRunResult::Outcome::NotWithinHorizon:
        return "not within a year";
    case core::NextRunResult::Outcome::CannotBeJudged:
        break;
    }
    return "cannot be judged: " + next.failure;
}

void PrintTable(const core::TaskList& list, core::Moment at, std::ostream& out) {
    constexpr std::size_t kColumns = 8;
    using Row = std::array<std::string, kColumns>;
    // The headings are an ordinary first row, so they take part in the width calculation and an
    // empty list still prints them.
    std::vector<Row> rows{
        {"NAME", "SCHEDULE", "RUN DAY", "RUN TIME", "TYPE", "LAST RUN", "STATUS", "NEXT RUN"}};
    rows.reserve(list.size() + 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const core::TaskEntry e = list.at(i).ToEntry();
        // Escaped before measuring, so that the escapes keep the columns straight too.
        using core::TerminalText;
        rows.push_back({TerminalText(e.name), TerminalText(e.schedule), TerminalText(e.runDay),
                        TerminalText(e.runTime), TerminalText(e.type), TerminalText(e.lastRun),
                        TerminalText(e.status), TerminalText(NextRunColumn(core::NextRun(e, at)))});
    }
    std::array<std::size_t, kColumns> widths{};
    for (const Row& row : rows)
        for (std::size_t c = 0; c < kColumns; ++c)
            widths[c] = std::max(widths[c], Width(row[c]));
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < kColumns; ++c) {
            line += row[c];
            // Two blanks separate columns: in a column 8 wide, a cell of 3 gets 8 - 3 + 2 = 7
            // blanks. The last column is not padded, so lines carry no filler at the end.
            if (c + 1 < kColumns)
                line.append(widths[c] - Width(row[c]) + 2, ' ');
        }
        out << line << '\n';
    }
}

void PrintJson(const core::TaskList& list, core::Moment at, std::ostream& out) {
    // The position of a key is the field number passed to FieldAt, so the order here must follow
    // that numbering. A missing key would leave a null pointer for JsonString.
    static constexpr std::array<const char*, core::kFieldCount> kKeys = {
        "name", "schedule", "run_day", "run_time", "type", "detail", "last_run", "status"};
    out << '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        const core::TaskView entry = list.at(i);
        // The separator goes before each entry, so no comma follows the last one; an empty list
        // comes out as "[]".
        out << (i == 0 ? "\n" : ",\n") << "  {";
        for (int field = 0; field < core::kFieldCount; ++field)
            out << JsonString(kKeys[static_cast<std::size_t>(field)]) << ": "
                << JsonString(core::FieldAt(entry, field)) << ", ";
        const core::NextRunResult next = core::NextRun(entry.ToEntry(), at);
        // A run beyond the horizon leaves both flags false, so both values print as null; a failed
        // judgement fills only the second.
        const bool due = next.outcome == core::NextRunResult::Outcome::Due;
        const bool unjudgeable = next.outcome == core::NextRunResult::Outcome::CannotBeJudged;
        out << "\"next_run\": " << (due ? JsonString(core::DefaultText(next.at)) : "null")
            << ", \"cannot_be_judged\": " << (unjudgeable ? JsonString(next.failure) : "null")
            << '}';
    }
    out << (list.empty() ? "]\n" : "\n]\n");
}

} // namespace

// When this returns false, the caller's moment is unchanged.
bool TakeMoment(Arguments& arguments, const CommandContext& context, core::Moment& moment) {
    std::optional<std::string> text;
    if (!TakeOption(arguments, "--at", text, context.err))
        return false;
    if (!text) {
        moment = context.clock.Now();
        return true;
    }
    const auto read = core::ReadDefaultText(*text);
    if (!read) {
        context.err << "quibex-tasks: --at wants a moment as \"12/20/2026 2:58:42 AM\", not \""
                    << *text << "\"\n";
        return false;
    }
    moment = *read;
    return true;
}

int RunList(CommandContext& context, const Arguments& given) {
    Arguments arguments = given;
    // Taken before the options, so "--file --json" loses its flag here and then fails because
    // --file has no value.
    const bool json = TakeFlag(arguments, "--json");
    std::optional<std::string> file;
    core::Moment at{};
    if (!TakeOption(arguments, "--file", file, context.err) ||
        !TakeMoment(arguments, context, at) ||
        !NothingLeft(arguments, "list", kListOptions, context.err))
        return kUsageError;
    TaskFileReading reading(context, file);
    if (!ReadForShowing(reading, context.err))
        return kUnreadable;
    if (json)
        PrintJson(reading.list(), at, context.out);
    else
        PrintTable(reading.list(), at, context.out);
    return kSuccess;
}

} // namespace cli
