/*
 * Checks core::CheckTask, which lists what is wrong with one task entry, and core::CheckTaskList,
 * which does so for a whole list and adds where each problem stands. The table tests start from an
 * entry without problems, change a part of it and compare the result with the expected field
 * numbers and exact message texts, so rewording a message means changing its row here. The last
 * test fills a list, compares its problems and then serialises the same list to confirm that the
 * reported line numbers point at the right lines of the file.
 */
#include "TaskCheck.h"
#include "TaskFileFormat.h"
#include "support/FakeNotifier.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace core {
// These two printers have to stay in namespace core, where GoogleTest looks them up by the type of
// the argument.
void PrintTo(const FieldProblem& problem, std::ostream* os) {
    *os << "field " << problem.field << ": " << problem.what;
}
void PrintTo(const TaskProblem& problem, std::ostream* os) {
    *os << "entry " << problem.entryNumber << " \"" << problem.name << "\", line " << problem.line
        << ": " << problem.what;
}
} // namespace core

namespace {

using core::FieldProblem;

// The baseline that must give no problems; the row named Sound checks just that. The values are
// given by position, in the same order as the field numbers in the tables: 0 is the name, 1 the
// schedule, 2 the run day, 3 the run time, 4 the type, 5 the detail, 6 the last run and 7 the
// status.
core::TaskEntry Sound() {
    return {"Backup", "Daily", "", "11:30PM", "Program", "backup-tool --all", "", "New"};
}

// One change to a sound entry and the problems it gives.
struct CheckCase {
    const char* name;
    // Number of the field to replace, or -1 to leave the entry as it is.
    int field;
    std::string text;
    // Empty when the changed entry must still pass, as with a last run in the future or an
    // arbitrary status.
    std::vector<FieldProblem> expected;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckTaskTable : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTaskTable, FindsWhatIsWrong) {
    const CheckCase& c = GetParam();
    core::TaskEntry entry = Sound();
    // Keeps the -1 of the unchanged row from reaching FieldAt as a field number.
    if (c.field >= 0)
        core::FieldAt(entry, c.field) = c.text;
    const auto problems = core::CheckTask(entry);
    // Must be an ASSERT, which ends the test on a mismatch, because the loop below indexes both
    // lists by the same position.
    ASSERT_EQ(problems.size(), c.expected.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_EQ(problems[i].field, c.expected[i].field);
        EXPECT_EQ(problems[i].what, c.expected[i].what);
    }
}

// Builds an entry for the run day table. The last run matters because it changes the verdict: a
// weekly entry with an unknown weekday and no last run never falls due, while the same kind of
// entry with a last run is reported as being read as Monday.
core::TaskEntry With(std::string schedule, std::string runDay, std::string lastRun = "") {
    core::TaskEntry entry = Sound();
    entry.schedule = std::move(schedule);
    entry.runDay = std::move(runDay);
    entry.lastRun = std::move(lastRun);
    return entry;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, CheckTaskTable, testing::Values(
    CheckCase{"Sound", -1, "", {}},
    CheckCase{"NameOfBlanks", 0, "  ", {}},
    CheckCase{"HourZeroAndUnpaddedMinute", 3, "0:5PM", {}},
    CheckCase{"RunTimeNoTime", 3, "25:99XM", {{3, "run time \"25:99XM\" is not a time of day"}}},
    CheckCase{"RunTimeHour13", 3, "13:00PM", {{3, "run time \"13:00PM\" is not a time of day"}}},
    CheckCase{"RunTimeEmpty", 3, "", {{3, "run time \"\" is not a time of day"}}},
    CheckCase{"OtherSchedule", 1, "Weekdays", {{1, "schedule \"Weekdays\" is none of the eight kinds, so the entry never falls due"}}},
    CheckCase{"ScheduleCase", 1, "daily", {{1, "schedule \"daily\" is none of the eight kinds, so the entry never falls due"}}},
    CheckCase{"NameEmpty", 0, "", {{0, "name is empty"}}},
    CheckCase{"OtherType", 4, "Script", {{4, "type \"Script\" is none of Program, Message and Keyboard, so a run does nothing"}}},
    CheckCase{"CommandLineEmpty", 5, "", {{5, "command line is empty"}}},
    CheckCase{"LastRunNoMoment", 6, "yesterday", {{6, "last run \"yesterday\" is not a date and time"}}},
    CheckCase{"LastRunNoDate", 6, "2/30/2027 9:00:00 AM", {{6, "last run \"2/30/2027 9:00:00 AM\" is not a date and time"}}},
    CheckCase{"LastRunInTheFuture", 6, "12/18/2099 9:00:00 AM", {}},
    CheckCase{"StatusIsOnlyShown", 7, "Whatever", {}}
));
// clang-format on

struct RunDayCase {
    const char* name;
    // A whole entry, not one replaced field, because the run day is judged by the schedule:
    // "Friday" is valid for Weekly, and Daily ignores it.
    core::TaskEntry entry;
    std::vector<FieldProblem> expected;
};
void PrintTo(const RunDayCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckRunDayTable : public testing::TestWithParam<RunDayCase> {};

// Names are matched with their case, so "friday" and "january 21" are problems. "February 29"
// passes although it exists only in leap years, while "April 31" does not.
TEST_P(CheckRunDayTable, FindsWhatIsWrong) {
    const RunDayCase& c = GetParam();
    EXPECT_EQ(core::CheckTask(c.entry), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, CheckRunDayTable, testing::Values(
    RunDayCase{"Weekly", With("Weekly", "Friday"), {}},
    RunDayCase{"WeeklyLowerCase", With("Weekly", "friday"), {{2, "run day \"friday\" is not a weekday name, so the entry never falls due"}}},
    RunDayCase{"WeeklyOtherAfterARun", With("Weekly", "Fri", "12/18/2026 9:00:00 AM"), {{2, "run day \"Fri\" is not a weekday name; it is read as Monday"}}},
    RunDayCase{"Monthly", With("Monthly", "31st"), {}},
    RunDayCase{"MonthlyNoNumber", With("Monthly", "xx"), {{2, "run day \"xx\" is not a day of the month"}}},
    RunDayCase{"MonthlyEmpty", With("Monthly", ""), {{2, "run day \"\" is not a day of the month"}}},
    RunDayCase{"MonthlyNoSuchDay", With("Monthly", "32nd"), {{2, "run day \"32nd\" is not a day of the month, so the entry never falls due"}}},
    RunDayCase{"Yearly", With("Yearly", "January 21"), {}},
    RunDayCase{"YearlyLeapDay", With("Yearly", "February 29"), {}},
    RunDayCase{"YearlyNoDate", With("Yearly", "April 31"), {{2, "run day \"April 31\" is not a date"}}},
    RunDayCase{"YearlyMonthCase", With("Yearly", "january 21"), {{2, "run day \"january 21\" is not a date"}}},
    RunDayCase{"EveryWeek", With("Every week", "Tuesday,Sunday"), {}},
    RunDayCase{"EveryWeekEmpty", With("Every week", ""), {{2, "run day is empty: no weekday is chosen"}}},
    RunDayCase{"EveryWeekNoName", With("Every week", "Tue,Sun"), {{2, "run day \"Tue,Sun\" names no weekday, so the entry never falls due"}}},
    RunDayCase{"EveryMonth", With("Every month", "1st,Last day"), {}},
    RunDayCase{"EveryMonthEmpty", With("Every month", ""), {{2, "run day is empty: no day is chosen"}}},
    RunDayCase{"EveryMonthNoToken", With("Every month", "2nd"), {{2, "run day \"2nd\" names none of 1st, 15th and Last day, so the entry never falls due"}}},
    RunDayCase{"DailyIgnoresItsRunDay", With("Daily", "Friday"), {}}
));
// clang-format on

struct DetailCase {
    const char* name;
    // Decides how the detail is read: as a command line for Program, a message text for Message,
    // or a window title and keys for Keyboard.
    const char* type;
    // For Keyboard the byte 0x01 separates the window title from the keys. Take care when adding
    // rows: a hexadecimal escape swallows following hex digits, so "\x01^s" is fine but "\x01a"
    // would be the single byte 0x1A.
    std::string detail;
    std::vector<FieldProblem> expected;
};
void PrintTo(const DetailCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckDetailTable : public testing::TestWithParam<DetailCase> {};

// Field 5 is the one reported for each problem here, whatever the type. For keys that do not
// parse, the message ends with the parser's own description, whose positions count from 1: in
// "{NOSUCHKEY}" the name starts at position 2.
TEST_P(CheckDetailTable, FindsWhatIsWrong) {
    const DetailCase& c = GetParam();
    core::TaskEntry entry = Sound();
    entry.type = c.type;
    entry.detail = c.detail;
    EXPECT_EQ(core::CheckTask(entry), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Types, CheckDetailTable, testing::Values(
    DetailCase{"Message", "Message", "hello", {}},
    DetailCase{"MessageEmpty", "Message", "", {{5, "message is empty"}}},
    DetailCase{"MessageOfBlanks", "Message", " ", {}},
    DetailCase{"Keyboard", "Keyboard", "Active Window\x01^s", {}},
    DetailCase{"KeyboardNoSeparator", "Keyboard", "Active Window^s", {{5, "keyboard detail has no separator between the window title and the keys"}}},
    DetailCase{"KeyboardNoKeys", "Keyboard", "Editor\x01", {{5, "key sequence is empty"}}},
    DetailCase{"KeyboardNoWindow", "Keyboard", "\x01^s", {{5, "window title is empty"}}},
    DetailCase{"KeyboardKeysThatCannotBeSent", "Keyboard", "Editor\x01{NOSUCHKEY}", {{5, "key sequence \"{NOSUCHKEY}\" cannot be sent: Invalid key sequence: the unknown key name \"NOSUCHKEY\" at position 2"}}}
));
// clang-format on

TEST(CheckTaskList, NamesEachProblemWithItsEntryAndItsLineInTheFile) {
    // Declared before the list so that it is destroyed after it.
    testing_support::FakeNotifier notifier;
    core::TaskList list(notifier);
    // A sound first entry gives no problem but still takes up a number and its lines, so the
    // problems below start at entry 2.
    list.InsertTask(Sound());
    core::TaskEntry second = Sound();
    second.name = "Report";
    second.runTime = "25:99XM";
    second.lastRun = "soon";
    list.InsertTask(second);
    core::TaskEntry third = Sound();
    third.name = "";
    list.InsertTask(third);

    // Entry numbers and line numbers both count from 1. The lines fit 3 + 8 * index + field, with
    // the index counted from 0: the run time of the second entry is 3 + 8 + 3 = 14, its last run 3
    // + 8 + 6 = 17, and the name of the third 3 + 16 + 0 = 19.
    const std::vector<core::TaskProblem> expected = {
        {2, "Report", 14, "run time \"25:99XM\" is not a time of day"},
        {2, "Report", 17, "last run \"soon\" is not a date and time"},
        {3, "", 19, "name is empty"},
    };
    EXPECT_EQ(core::CheckTaskList(list), expected);

    // The lines are those of the file the list is saved as.
    const std::string bytes = core::SerializeTaskList(list);
    std::vector<std::string> lines;
    // Splits at each CR LF and steps over both bytes. Empty lines are kept, since dropping one,
    // such as an empty run day, would shift the lines after it. Text after the last CR LF would be
    // left out.
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    // Line numbers start at 1 and the vector at 0, hence the - 1. A line that does not exist makes
    // at() throw, which fails the test.
    EXPECT_EQ(lines.at(14 - 1), "25:99XM");
    EXPECT_EQ(lines.at(17 - 1), "soon");
    // TaskFileLine takes the entry's index from 0, so 2 here is the entry reported as number 3.
    // Its name is empty, so the next check, for the schedule on the following line, shows that
    // this is the right place and not some other empty line.
    EXPECT_EQ(lines.at(core::TaskFileLine(2, 0) - 1), "");
    EXPECT_EQ(lines.at(core::TaskFileLine(2, 1) - 1), "Daily");
}

} // namespace
