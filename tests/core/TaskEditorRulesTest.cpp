/*
 * Tests the rules that turn a task dialog's control values into the texts of a task entry and back
 * again. Number reading and day ordinals come first, then tables for core::CheckAndEncode and
 * core::DecodeEntry, and last a round trip through both. An encode case edits one valid baseline
 * and expects either the resulting texts or the failure with its page and focus control. A decode
 * case loads an entry over leftovers of an earlier use and compares the complete set of controls,
 * so a control changed by mistake shows up. A fake clock supplies the current year, which decides
 * whether February 29 is accepted.
 */
#include "TaskEditorRules.h"
#include "TextNumbers.h"

#include "DateTime.h"
#include "TaskEntry.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace core {

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads for core types have to
// live in namespace core; moved into the anonymous namespace below, they would no longer be picked
// up for failure messages.
void PrintTo(const TaskTexts& t, std::ostream* os) {
    // Works on a copy because the argument is const. The separator between window title and keys
    // becomes '|' in the output only, so a detail that holds a real '|' prints the same way.
    std::string detail = t.detail;
    for (char& c : detail)
        if (c == kKeyboardSeparator)
            c = '|';
    *os << "{" << t.name << " / " << t.schedule << " / " << t.runDay << " / " << t.runTime << " / "
        << t.type << " / " << detail << "}";
}

// Page and focus print as the numeric values of their enumerators, so a failure message has to be
// matched against the enum declarations.
void PrintTo(const EditorFailure& f, std::ostream* os) {
    *os << "{\"" << f.message << "\" page " << static_cast<int>(f.page) << " focus "
        << static_cast<int>(f.focus) << "}";
}

// Texts are put in quotes so that an empty box or a stray blank is visible. The list positions
// print raw: they count from 0, and -1 stands for no selection.
void PrintTo(const EditorValues& v, std::ostream* os) {
    *os << "{task '" << v.name << "' type " << static_cast<int>(v.type) << " cmd '" << v.commandLine
        << "' msg '" << v.message << "' window '" << v.windowTitle << "' keys '" << v.keys
        << "' time '" << v.hour << "' '" << v.minute << "' " << v.amPm << " schedule "
        << static_cast<int>(v.schedule) << " lists " << v.weeklyDay << "," << v.monthlyDay << ","
        << v.yearlyDay << "," << v.yearlyMonth << " days ";
    // One digit for each weekday, starting with Monday: "0100001" is Tuesday and Sunday. The three
    // month flags follow as 1 or 0 in the order first, fifteenth, last.
    for (bool b : v.everyWeekDays)
        *os << (b ? '1' : '0');
    *os << " " << v.everyMonthFirst << v.everyMonthFifteenth << v.everyMonthLast << "}";
}

} // namespace core

namespace {

using core::EditorControl;
using core::EditorFailure;
using core::EditorPage;
using core::TaskTexts;
using core::EditorValues;
using core::ScheduleKind;
using core::TaskType;
using testing_support::FakeClock;

// Limit at which WholeNumberValue stops growing. The lower limit is expected at -kMax, which is
// one above the smallest 32-bit value.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// A string rather than a char, so that it can be joined to a literal: "Active Window" + kSep
// concatenates, while a literal plus a char would be pointer arithmetic.
const std::string kSep(1, core::kKeyboardSeparator);

// --- numbers ---------------------------------------------------------------------------------

struct NumberCase {
    // Label for failure output. The INSTANTIATE_TEST_SUITE_P calls pass no name generator, so
    // GoogleTest numbers the instances and this label appears only through PrintTo.
    const char* name;
    std::string text;
    // Empty when the text is no number at all; a number too large for 32 bits still has a value,
    // the clamped one.
    std::optional<std::int32_t> value;
};

// Found by lookup because NumberCase is in the same anonymous namespace. Without it GoogleTest
// would dump the bytes of the struct as the parameter's value.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeNumberValueTest : public testing::TestWithParam<NumberCase> {};

// Both functions are checked against the same expectation, which ties them together: IsNumeric
// must be true exactly when WholeNumberValue returns a value.
TEST_P(WholeNumberValueTest, ReadsTheTextRoundingHalvesToEven) {
    EXPECT_EQ(core::WholeNumberValue(GetParam().text), GetParam().value);
    EXPECT_EQ(core::IsNumeric(GetParam().text), GetParam().value.has_value());
}

// An exact half goes to the even neighbour: "2.5" gives 2, "1.5" gives 2 and "-3.5" gives -4.
// Trailing zeros do not change that, so "2.500" is still a half, but "2.51" is above it and gives
// 3. Digits may be missing on one side of the separator, not on both. Blanks are accepted around
// the number but not inside it or after the sign, and a tab does not count as a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumberValueTest,
    testing::Values(
        NumberCase{"Digits", "12", 12}, NumberCase{"LeadingZero", "07", 7},
        NumberCase{"DoubleZero", "00", 0}, NumberCase{"Negative", "-1", -1},
        NumberCase{"PlusSign", "+3", 3}, NumberCase{"MinusZero", "-0", 0},
        NumberCase{"BlanksAround", "  7 ", 7}, NumberCase{"BlankBefore", " 9", 9},
        NumberCase{"HalfToEvenDown", "2.5", 2}, NumberCase{"HalfToEvenUp", "1.5", 2},
        NumberCase{"HalfOfZero", "0.5", 0}, NumberCase{"NegativeHalf", "-2.5", -2},
        NumberCase{"NegativeHalfUp", "-3.5", -4}, NumberCase{"AboveHalf", "2.51", 3},
        NumberCase{"HalfWithTrailingZeros", "2.500", 2}, NumberCase{"BelowHalf", "2.4999", 2},
        NumberCase{"TrailingSeparator", "12.", 12}, NumberCase{"LeadingSeparator", ".6", 1},
        NumberCase{"Beyond16Bits", "65536", 65536},
        NumberCase{"SaturatesAbove", "99999999999999999999", kMax},
        NumberCase{"SaturatesBelow", "-99999999999999999999", -kMax},
        NumberCase{"Empty", "", std::nullopt}, NumberCase{"OnlyBlanks", "   ", std::nullopt},
        NumberCase{"OnlySign", "-", std::nullopt}, NumberCase{"OnlySeparator", ".", std::nullopt},
        NumberCase{"BlankInside", "1 2", std::nullopt},
        NumberCase{"BlankAfterSign", "- 1", std::nullopt},
        NumberCase{"CommaIsNoSeparator", "1,5", std::nullopt},
        NumberCase{"TwoSeparators", "1.2.3", std::nullopt},
        NumberCase{"Exponent", "1e3", std::nullopt}, NumberCase{"TwoSigns", "--1", std::nullopt},
        NumberCase{"TabIsNoBlank", "\t1", std::nullopt}, NumberCase{"Letters", "ab", std::nullopt},
        NumberCase{"TrailingLetters", "12AM", std::nullopt}));

// 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22, 23 and 31 follow their
// last digit. A rule that looked at the last digit alone would fail here.
TEST(DayOrdinal, WritesTheNumberWithItsEnglishSuffix) {
    const std::pair<int, const char*> cases[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
        {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"},
        {23, "23rd"}, {24, "24th"}, {29, "29th"}, {30, "30th"}, {31, "31st"},
    };
    // The streamed day tells which row failed, since all rows share one assertion.
    for (const auto& [day, text] : cases)
        EXPECT_EQ(core::DayOrdinal(day), text) << day;
}

// --- checking and encoding -------------------------------------------------------------------

// A complete, valid Program task: what the user sees after typing a name and a command line
// into a freshly created dialog.
EditorValues ValidProgram() {
    // Everything not set here comes from the defaults of EditorValues. The DialogDefaults case
    // pins them down: they must encode as Yearly, January 1, 12:00PM and Program, so changing a
    // default breaks that case and those built on it.
    EditorValues v;
    v.name = "Backup";
    v.commandLine = "tar -czf /tmp/b.tgz /home";
    return v;
}

// What ValidProgram encodes to when left unedited. The six strings are given by position as name,
// schedule, run day, run time, type and detail; since they all have the same type, a reordering of
// the members would still compile.
TaskTexts ValidTexts() {
    return {"Backup", "Yearly", "January 1", "12:00PM", "Program", "tar -czf /tmp/b.tgz /home"};
}

// One row for CheckAndEncode: a change to the valid baseline and the outcome it must produce.
struct EncodeCase {
    const char* name;
    std::function<void(EditorValues&)> edit;
    // Holds the same two alternatives the encoder can return, so a single comparison covers both:
    // a failure where texts were expected, or the reverse, is unequal.
    std::variant<EditorFailure, TaskTexts> expected;
    // Year shown by the fake clock. It matters to the February 29 rows; the default is a common
    // year, so rows that need a leap year have to name one.
    int year = 2027;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds an expectation from ValidTexts and a change, so a row names only the fields that differ
// while the others are still compared.
TaskTexts With(std::function<void(TaskTexts&)> edit) {
    TaskTexts t = ValidTexts();
    edit(t);
    return t;
}

// The failure compares message, page and focus control together, so a right message that leads the
// user to the wrong box does not pass.
EditorFailure Hour() {
    return {"Invalid hour setting.", EditorPage::TaskSchedule, EditorControl::Hour};
}
EditorFailure Minute() {
    return {"Invalid minute setting.", EditorPage::TaskSchedule, EditorControl::Minute};
}
// The focus goes to the day list even when it is the month that is missing, as the
// YearlyWithoutAMonth row expects.
EditorFailure YearlyDate() {
    return {"Invalid date setting.", EditorPage::TaskSchedule, EditorControl::YearlyDay};
}
// This one belongs to the details page, whereas the hour, minute and date failures belong to the
// schedule page. The schedule checks come first, so this failure is expected only once they have
// passed.
EditorFailure Name() {
    return {"Please enter a name for this task.", EditorPage::TaskDetails, EditorControl::Name};
}

class CheckAndEncodeTest : public testing::TestWithParam<EncodeCase> {};

// Each row starts from a fresh ValidProgram, so edits cannot leak from one row to the next and the
// order of the rows does not matter.
TEST_P(CheckAndEncodeTest, ChecksInOrderAndComposesTheTextsAsTheControlsHoldThem) {
    EditorValues values = ValidProgram();
    GetParam().edit(values);
    // The month is past February on purpose or not, it shows which year counts: with June 15, 2027
    // on the clock February 29 is refused although the next February has one, and in June 2028 it
    // is accepted although that day is over.
    const FakeClock clock(core::MakeMoment(GetParam().year, 6, 15, 10, 30));
    EXPECT_EQ(core::CheckAndEncode(values, clock), GetParam().expected);
}

// The range check uses the rounded number, but the text is stored as typed. "12.5" rounds to 12
// and becomes "12.5:00PM", while "12.6" rounds to 13 and is refused. Hours run from 0 to 12 in
// both halves of the day. The large values guard against wrapping: 65536 cut to 16 bits would be
// 0, and 4294967308 cut to 32 bits would be 12, both of which would look valid.
INSTANTIATE_TEST_SUITE_P(
    RunTime, CheckAndEncodeTest,
    testing::Values(
        EncodeCase{"DialogDefaults", [](EditorValues&) {}, ValidTexts()},
        EncodeCase{"TwelveAM", [](EditorValues& v) { v.amPm = 0; },
                   With([](TaskTexts& t) { t.runTime = "12:00AM"; })},
        EncodeCase{"ZeroPM", [](EditorValues& v) { v.hour = "0"; },
                   With([](TaskTexts& t) { t.runTime = "0:00PM"; })},
        EncodeCase{"HourWithLeadingZeroKept", [](EditorValues& v) { v.hour = "07"; },
                   With([](TaskTexts& t) { t.runTime = "07:00PM"; })},
        EncodeCase{"MinuteNotPadded", [](EditorValues& v) { v.minute = "5"; },
                   With([](TaskTexts& t) { t.runTime = "12:5PM"; })},
        EncodeCase{"MinuteFiftyNine",
                   [](EditorValues& v) {
                       // The upper end of the minute range; 60 is refused further down.
                       v.hour = "9";
                       v.minute = "59";
                       v.amPm = 0;
                   },
                   With([](TaskTexts& t) { t.runTime = "9:59AM"; })},
        EncodeCase{"BlanksNotTrimmed", [](EditorValues& v) { v.hour = " 7"; },
                   With([](TaskTexts& t) { t.runTime = " 7:00PM"; })},
        EncodeCase{"HalfHourRoundsToEvenTwelve", [](EditorValues& v) { v.hour = "12.5"; },
                   With([](TaskTexts& t) { t.runTime = "12.5:00PM"; })},
        EncodeCase{"Hour13", [](EditorValues& v) { v.hour = "13"; }, Hour()},
        EncodeCase{"HourRoundingTo13", [](EditorValues& v) { v.hour = "12.6"; }, Hour()},
        EncodeCase{"HourMinusOne", [](EditorValues& v) { v.hour = "-1"; }, Hour()},
        EncodeCase{"HourEmpty", [](EditorValues& v) { v.hour = ""; }, Hour()},
        EncodeCase{"HourLetters", [](EditorValues& v) { v.hour = "ab"; }, Hour()},
        EncodeCase{"HourBeyond16Bits", [](EditorValues& v) { v.hour = "65536"; }, Hour()},
        EncodeCase{"HourBeyond32Bits", [](EditorValues& v) { v.hour = "4294967308"; }, Hour()},
        EncodeCase{"HourBadEvenWithEmptyName",
                   [](EditorValues& v) {
                       // Two things are wrong here, and the hour must be the one reported: the run
                       // time is checked before the name, although the name is on the other page.
                       v.hour = "13";
                       v.name = "";
                   },
                   Hour()},
        EncodeCase{"HourBeforeMinute",
                   [](EditorValues& v) {
                       // With both boxes empty the hour is reported, so the user is led to the
                       // first of the two.
                       v.hour = "";
                       v.minute = "";
                   },
                   Hour()},
        EncodeCase{"Minute60", [](EditorValues& v) { v.minute = "60"; }, Minute()},
        EncodeCase{"MinuteEmpty", [](EditorValues& v) { v.minute = ""; }, Minute()},
        EncodeCase{"MinuteNegative", [](EditorValues& v) { v.minute = "-1"; }, Minute()},
        EncodeCase{"MinuteBeyond16Bits", [](EditorValues& v) { v.minute = "70000"; }, Minute()},
        EncodeCase{"MinuteBadEvenWithEmptyName",
                   [](EditorValues& v) {
                       // The minute, too, is checked before the name.
                       v.minute = "x";
                       v.name = "";
                   },
                   Minute()}));

// List positions count from 0 while the texts are for people, so each expectation is one higher
// than the position: monthly position 20 becomes "21st". Kinds without a day store an empty run
// day. All kinds still store the run time, which is why the rows leave runTime at the baseline's
// 12:00PM.
INSTANTIATE_TEST_SUITE_P(
    Schedule, CheckAndEncodeTest,
    testing::Values(
        EncodeCase{"Every15Minutes",
                   [](EditorValues& v) { v.schedule = ScheduleKind::Every15Minutes; },
                   With([](TaskTexts& t) {
                       t.schedule = "Every 15 Minutes";
                       // Must be emptied here because the baseline is a yearly task with "January
                       // 1".
                       t.runDay = "";
                   })},
        EncodeCase{"Hourly", [](EditorValues& v) { v.schedule = ScheduleKind::Hourly; },
                   With([](TaskTexts& t) {
                       t.schedule = "Hourly";
                       t.runDay = "";
                   })},
        EncodeCase{"DailyStillNeedsAValidHour",
                   [](EditorValues& v) {
                       // The hour is validated whatever the schedule kind, so choosing a kind
                       // without a date does not skip the run time check.
                       v.schedule = ScheduleKind::Daily;
                       v.hour = "13";
                   },
                   Hour()},
        EncodeCase{"Daily", [](EditorValues& v) { v.schedule = ScheduleKind::Daily; },
                   With([](TaskTexts& t) {
                       t.schedule = "Daily";
                       t.runDay = "";
                   })},
        EncodeCase{"Weekly",
                   [](EditorValues& v) {
                       v.schedule = ScheduleKind::Weekly;
                       // Weekday positions begin with Monday at 0, so 2 is Wednesday.
                       v.weeklyDay = 2;
                   },
                   With([](TaskTexts& t) {
                       t.schedule = "Weekly";
                       t.runDay = "Wednesday";
                   })},
        EncodeCase{"MonthlyKeepsTheSuffix",
                   [](EditorValues& v) {
                       v.schedule = ScheduleKind::Monthly;
                       v.monthlyDay = 20;
                   },
                   With([](TaskTexts& t) {
                       t.schedule = "Monthly";
                       t.runDay = "21st";
                   })},
        EncodeCase{"MonthlyWithoutADayIsRejected",
                   [](EditorValues& v) {
                       v.schedule = ScheduleKind::Monthly;
                       // -1 means nothing is selected in the list. It has to be refused before a
                       // day is derived from it, since adding one would give day 0.
                       v.monthlyDay = -1;
                   },
                   EditorFailure{"Invalid date setting.", EditorPage::TaskSchedule,
                                 EditorControl::MonthlyDay}},
        EncodeCase{"YearlyJanuary21", [](EditorValues& v) { v.yearlyDay = 20; },
                   With([](TaskTexts& t) { t.runDay = "January 21"; })},
        EncodeCase{"YearlyDecember31",
                   [](EditorValues& v) {
                       // Month 11 and day 30 are the last positions of their lists, so an
                       // off-by-one error in either would show here.
                       v.yearlyMonth = 11;
                       v.yearlyDay = 30;
                   },
                   With([](TaskTexts& t) { t.runDay = "December 31"; })},
        EncodeCase{"YearlyFebruary29InALeapYear",
                   [](EditorValues& v) {
                       // Position 1 is February and position 28 is day 29; the row's year 2028 is
                       // a leap year.
                       v.yearlyMonth = 1;
                       v.yearlyDay = 28;
                   },
                   With([](TaskTexts& t) { t.runDay = "February 29"; }), 2028},
        EncodeCase{"YearlyFebruary29InACommonYear",
                   [](EditorValues& v) {
                       // The same selection as the row above is refused when the clock's year has
                       // only 28 days in February.
                       v.yearlyMonth = 1;
                       v.yearlyDay = 28;
                   },
                   YearlyDate(), 2027},
        EncodeCase{"YearlyFebruary29In2100",
                   [](EditorValues& v) {
                       // 2100 is divisible by 4 and by 100 but not by 400, so it is a common year;
                       // a test for divisibility by 4 alone would wrongly accept the date.
                       v.yearlyMonth = 1;
                       v.yearlyDay = 28;
                   },
                   YearlyDate(), 2100},
        EncodeCase{"YearlyFebruary29In2000",
                   [](EditorValues& v) {
                       // 2000 is divisible by 400 and therefore a leap year, the counterpart to
                       // the 2100 row.
                       v.yearlyMonth = 1;
                       v.yearlyDay = 28;
                   },
                   With([](TaskTexts& t) { t.runDay = "February 29"; }), 2000},
        EncodeCase{"YearlyApril31InALeapYear",
                   [](EditorValues& v) {
                       // April 31. The leap year makes sure that the check looks at the length of
                       // the chosen month and does not accept dates just because the year is long.
                       v.yearlyMonth = 3;
                       v.yearlyDay = 30;
                   },
                   YearlyDate(), 2028},
        EncodeCase{"YearlyApril30",
                   [](EditorValues& v) {
                       // April 30, the last day that month has, so the limit is tested from both
                       // sides.
                       v.yearlyMonth = 3;
                       v.yearlyDay = 29;
                   },
                   With([](TaskTexts& t) { t.runDay = "April 30"; })},
        EncodeCase{"YearlyWithoutADay", [](EditorValues& v) { v.yearlyDay = -1; }, YearlyDate()},
        EncodeCase{"YearlyWithoutAMonth", [](EditorValues& v) { v.yearlyMonth = -1; },
                   YearlyDate()},
        EncodeCase{"YearlyDateBeforeName",
                   [](EditorValues& v) {
                       // April 31 together with an empty name: the date failure wins, as the
                       // schedule is checked before the name.
                       v.yearlyMonth = 3;
                       v.yearlyDay = 30;
                       v.name = "";
                   },
                   YearlyDate()},
        EncodeCase{"EveryWeekInWeekdayOrder",
                   [](EditorValues& v) {
                       v.schedule = ScheduleKind::EveryWeek;
                       // The flags run from Monday to Sunday, so positions 1 and 6 give
                       // "Tuesday,Sunday". The names are joined by a comma without a blank.
                       v.everyWeekDays = {false, true, false, false, false, false, true};
                   },
                   With([](TaskTexts& t) {
                       t.schedule = "Every week";
                       t.runDay = "Tuesday,Sunday";
                   })},
        EncodeCase{"EveryWeekAllDays",
                   [](EditorValues& v) {
                       v.schedule = ScheduleKind::EveryWeek;
                       v.everyWeekDays.fill(true);
                   },
                   With([](TaskTexts& t) {
                       t.schedule = "Every week";
                       t.runDay = "Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday";
                   })},
        EncodeCase{"EveryWeekNoDayBeforeName",
                   [](EditorValues& v) {
                       v.schedule = ScheduleKind::EveryWeek;
                       v.name = "";
                       // A day ticked for the monthly kind must not satisfy the weekly one. The
                       // empty name shows in addition that the missing weekday is reported first.
                       v.everyMonthFirst = true;
                   },
                   EditorFailure{"Please at least select one weekday for every week.",
                                 EditorPage::TaskSchedule, EditorControl::EveryWeek}},
        EncodeCase{"EveryMonthFirstAndLast",
                   [](EditorValues& v) {
                       // The days are written in the fixed order first, fifteenth, last, and those
                       // not ticked leave no gap: first and last give "1st,Last day".
                       v.schedule = ScheduleKind::EveryMonth;
                       v.everyMonthFirst = true;
                       v.everyMonthLast = true;
                   },
                   With([](TaskTexts& t) {
                       t.schedule = "Every month";
                       t.runDay = "1st,Last day";
                   })},
        EncodeCase{"EveryMonthAllThree",
                   [](EditorValues& v) {
                       v.schedule = ScheduleKind::EveryMonth;
                       v.everyMonthFirst = v.everyMonthFifteenth = v.everyMonthLast = true;
                   },
                   With([](TaskTexts& t) {
                       t.schedule = "Every month";
                       t.runDay = "1st,15th,Last day";
                   })},
        EncodeCase{"EveryMonthNoDayBeforeName",
                   [](EditorValues& v) {
                       v.schedule = ScheduleKind::EveryMonth;
                       v.name = "";
                       // Mirror of the weekly row: a ticked weekday does not count as a day of the
                       // month, and the empty name is again not reached.
                       v.everyWeekDays[0] = true;
                   },
                   EditorFailure{"Please at least select one day for every month.",
                                 EditorPage::TaskSchedule, EditorControl::EveryMonth}}));

// Covers what is checked once the schedule has passed: first the name, then the fields of the
// chosen type only. Texts are tested for being empty and are not trimmed, so a name of three
// blanks is accepted and a command line keeps its outer and doubled blanks.
INSTANTIATE_TEST_SUITE_P(
    NameAndType, CheckAndEncodeTest,
    testing::Values(EncodeCase{"NameEmpty", [](EditorValues& v) { v.name = ""; }, Name()},
                    EncodeCase{"NameOfBlanksAccepted", [](EditorValues& v) { v.name = "   "; },
                               With([](TaskTexts& t) { t.name = "   "; })},
                    EncodeCase{"NameBeforeCommandLine",
                               [](EditorValues& v) {
                                   // Both are missing, and the name is reported because it is
                                   // checked before the fields of the type.
                                   v.name = "";
                                   v.commandLine = "";
                               },
                               Name()},
                    EncodeCase{"CommandLineEmpty", [](EditorValues& v) { v.commandLine = ""; },
                               EditorFailure{"Please enter a command line for this task.",
                                             EditorPage::TaskDetails, EditorControl::CommandLine}},
                    EncodeCase{"CommandLineStoredUntrimmed",
                               [](EditorValues& v) { v.commandLine = " ls  -l "; },
                               With([](TaskTexts& t) { t.detail = " ls  -l "; })},
                    EncodeCase{"MessageEmpty",
                               [](EditorValues& v) { v.type = TaskType::Message; },
                               EditorFailure{"Please enter a message.", EditorPage::TaskDetails,
                                             EditorControl::Message}},
                    EncodeCase{"MessageIgnoresTheCommandLine",
                               [](EditorValues& v) {
                                   // The baseline's command line is still filled in, yet the
                                   // detail must hold the message: only the box of the chosen type
                                   // is stored.
                                   v.type = TaskType::Message;
                                   v.message = "Time for tea";
                               },
                               With([](TaskTexts& t) {
                                   t.type = "Message";
                                   t.detail = "Time for tea";
                               })},
                    EncodeCase{"MessageWithEmptyCommandLine",
                               [](EditorValues& v) {
                                   // An empty command line is no failure for a message, since
                                   // boxes of other types are not checked.
                                   v.type = TaskType::Message;
                                   v.message = "x";
                                   v.commandLine = "";
                               },
                               With([](TaskTexts& t) {
                                   t.type = "Message";
                                   t.detail = "x";
                               })},
                    EncodeCase{"KeyboardBothEmptyReportsTheKeys",
                               [](EditorValues& v) {
                                   // No keys are set here either, so both keyboard fields are
                                   // empty. The recorded keys are checked first, and the focus
                                   // goes to the Record control.
                                   v.type = TaskType::Keyboard;
                                   v.windowTitle = "";
                               },
                               EditorFailure{"Please record a key sequence to send.",
                                             EditorPage::TaskDetails, EditorControl::Record}},
                    EncodeCase{"KeyboardWindowEmpty",
                               [](EditorValues& v) {
                                   // With keys present the check gets as far as the window title,
                                   // which must not be empty.
                                   v.type = TaskType::Keyboard;
                                   v.windowTitle = "";
                                   v.keys = "^s";
                               },
                               EditorFailure{"Please specify a window to send the keys to.",
                                             EditorPage::TaskDetails, EditorControl::WindowTitle}},
                    EncodeCase{"KeyboardActiveWindow",
                               [](EditorValues& v) {
                                   // The title is not set, so "Active Window" in the expected
                                   // detail comes from the default of EditorValues.
                                   v.type = TaskType::Keyboard;
                                   v.keys = "^s";
                               },
                               With([](TaskTexts& t) {
                                   t.type = "Keyboard";
                                   t.detail = "Active Window" + kSep + "^s";
                               })},
                    EncodeCase{"KeyboardNamedWindow",
                               [](EditorValues& v) {
                                   v.type = TaskType::Keyboard;
                                   // The detail is the title, the separator and the keys in that
                                   // order, which is the layout DecodeEntry splits again. The
                                   // command line is emptied to show that a keyboard task does not
                                   // need one.
                                   v.windowTitle = "Untitled - Notepad";
                                   v.keys = "abc~";
                                   v.commandLine = "";
                               },
                               With([](TaskTexts& t) {
                                   t.type = "Keyboard";
                                   t.detail = "Untitled - Notepad" + kSep + "abc~";
                               })}));

// --- decoding --------------------------------------------------------------------------------

// What an earlier use of the dialog left in it: every value differs from the defaults.
EditorValues EarlierUse() {
    // The decode tables lean on these values. Hour 3, minute 45 and AM match the "3:45AM" used in
    // most entries, and the schedule matches "Daily", so such rows need no edit for them. Changing
    // a value here means revisiting the rows that rely on it.
    EditorValues v;
    v.name = "old name";
    v.type = TaskType::Message;
    v.commandLine = "old command";
    v.message = "old message";
    v.windowTitle = "Old Window";
    v.keys = "old keys";
    v.hour = "3";
    v.minute = "45";
    v.amPm = 0;
    v.schedule = ScheduleKind::Daily;
    v.weeklyDay = 3;
    v.monthlyDay = 9;
    v.yearlyDay = 4;
    v.yearlyMonth = 5;
    // Wednesday is ticked and so is the fifteenth below, which lets the rows for every week and
    // every month prove that days absent from the entry are switched off.
    v.everyWeekDays = {false, false, true, false, false, false, false};
    v.everyMonthFifteenth = true;
    return v;
}

// EarlierUse as NewTask leaves it, loaded with a Program entry.
EditorValues Loaded(std::function<void(EditorValues&)> edit) {
    // The order matters: clearing comes first so it cannot undo the loaded fields, and the row's
    // edit comes last so it can replace the Program values. As expectations pass through
    // core::ClearForNewTask, a change in what that function resets changes them too.
    EditorValues v = EarlierUse();
    core::ClearForNewTask(v);
    v.name = "Task";
    v.type = TaskType::Program;
    v.commandLine = "run";
    edit(v);
    return v;
}

// The name, and the defaults for type and detail, are the ones Loaded fills in. A row therefore
// spells out only the part it is about, and the two functions have to be changed together.
TaskTexts Entry(std::string schedule, std::string runDay, std::string runTime,
                  std::string type = "Program", std::string detail = "run") {
    return {"Task",          std::move(schedule), std::move(runDay), std::move(runTime),
            std::move(type), std::move(detail)};
}

// One row for DecodeEntry: the stored texts and the full state expected of the controls
// afterwards.
struct DecodeCase {
    const char* name;
    TaskTexts entry;
    EditorValues expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeEntryTest : public testing::TestWithParam<DecodeCase> {};

// Decoding starts from used controls, not fresh ones, and the complete EditorValues are compared.
// A value left over from the earlier task, or a control of another kind that was touched, fails
// the row.
TEST_P(DecodeEntryTest, SetsOnlyTheControlsOfTheEntrysOwnKind) {
    EditorValues values = EarlierUse();
    core::DecodeEntry(GetParam().entry, values);
    EXPECT_EQ(values, GetParam().expected);
}

// The time is split at the colon and its last two characters choose the half of the day. Hour and
// minute are copied as text if they are numeric; otherwise their boxes keep what they had. Without
// a colon, or with fewer than two characters after it, nothing is taken at all: "12:5" leaves even
// the hour alone. None of these cases is reported as an error.
INSTANTIATE_TEST_SUITE_P(
    RunTime, DecodeEntryTest,
    testing::Values(
        DecodeCase{"TwelveOhFivePM", Entry("Hourly", "", "12:05PM"), Loaded([](EditorValues& v) {
                       // "05" keeps its zero, because the text is copied and not rewritten from a
                       // number.
                       v.schedule = ScheduleKind::Hourly;
                       v.hour = "12";
                       v.minute = "05";
                       v.amPm = 1;
                   })},
        DecodeCase{"SevenFiveAM", Entry("Hourly", "", "7:5AM"), Loaded([](EditorValues& v) {
                       v.schedule = ScheduleKind::Hourly;
                       v.hour = "7";
                       v.minute = "5";
                       v.amPm = 0;
                   })},
        DecodeCase{"AnythingButAMIsPM", Entry("Hourly", "", "9:30pm"), Loaded([](EditorValues& v) {
                       // The comparison is exact, so lower-case "pm" is not recognised as such; it
                       // ends up as PM because it is not "AM".
                       v.schedule = ScheduleKind::Hourly;
                       v.hour = "9";
                       v.minute = "30";
                       v.amPm = 1;
                   })},
        DecodeCase{"NonNumericPartsKeepTheirBoxes", Entry("Hourly", "", "ab:cdAM"),
                   Loaded([](EditorValues& v) {
                       // Neither "ab" nor "cd" is a number, so only the half of the day is taken
                       // from the entry.
                       v.schedule = ScheduleKind::Hourly;
                       v.amPm = 0;
                   })},
        DecodeCase{"NoMinuteKeepsTheMinuteBox", Entry("Hourly", "", "11:PM"),
                   Loaded([](EditorValues& v) {
                       // What lies between the colon and "PM" is empty and thus not numeric, so
                       // the minute keeps its old text while the hour is still read.
                       v.schedule = ScheduleKind::Hourly;
                       v.hour = "11";
                       v.amPm = 1;
                   })},
        DecodeCase{"LongHourIsCopiedForTheCheckToReject", Entry("Hourly", "", "99999:00AM"),
                   Loaded([](EditorValues& v) {
                       // Decoding tests only whether the hour is numeric, not its range. The user
                       // sees 99999 in the box, and CheckAndEncode refuses it on saving because it
                       // is above 12.
                       v.schedule = ScheduleKind::Hourly;
                       v.hour = "99999";
                       v.minute = "00";
                       v.amPm = 0;
                   })},
        DecodeCase{"DamagedWithoutColon", Entry("Hourly", "", "1230PM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Hourly; })},
        DecodeCase{"DamagedOneCharacterAfterColon", Entry("Hourly", "", "12:5"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Hourly; })},
        DecodeCase{"DamagedNothingAfterColon", Entry("Hourly", "", "12:"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Hourly; })},
        DecodeCase{"DamagedEmpty", Entry("Hourly", "", ""),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Hourly; })}));

// Only the boxes of the entry's own type are filled. The others must not show the earlier task's
// texts, which is why the message and keyboard rows expect an empty command line instead of "old
// command".
INSTANTIATE_TEST_SUITE_P(
    Type, DecodeEntryTest,
    testing::Values(
        DecodeCase{"Program", Entry("Daily", "", "3:45AM", "Program", "/bin/ls -l"),
                   Loaded([](EditorValues& v) { v.commandLine = "/bin/ls -l"; })},
        DecodeCase{"Message", Entry("Daily", "", "3:45AM", "Message", "Time for tea"),
                   Loaded([](EditorValues& v) {
                       v.type = TaskType::Message;
                       v.commandLine = "";
                       v.message = "Time for tea";
                   })},
        DecodeCase{"Keyboard", Entry("Daily", "", "3:45AM", "Keyboard", "Notepad" + kSep + "abc"),
                   Loaded([](EditorValues& v) {
                       v.type = TaskType::Keyboard;
                       v.commandLine = "";
                       v.windowTitle = "Notepad";
                       v.keys = "abc";
                   })},
        DecodeCase{"KeyboardSplitsAtTheFirstSeparator",
                   Entry("Daily", "", "3:45AM", "Keyboard", "A" + kSep + "b" + kSep + "c"),
                   Loaded([](EditorValues& v) {
                       // Everything after the first separator belongs to the keys, so keys may
                       // contain the separator themselves, but a title cannot: "A", "b" and "c"
                       // give title "A" and the rest as keys.
                       v.type = TaskType::Keyboard;
                       v.commandLine = "";
                       v.windowTitle = "A";
                       v.keys = "b" + kSep + "c";
                   })},
        DecodeCase{"KeyboardEmptyTitle", Entry("Daily", "", "3:45AM", "Keyboard", kSep + "x"),
                   Loaded([](EditorValues& v) {
                       // An empty title is loaded as it stands, although CheckAndEncode would
                       // refuse it; decoding does not validate.
                       v.type = TaskType::Keyboard;
                       v.commandLine = "";
                       v.windowTitle = "";
                       v.keys = "x";
                   })},
        DecodeCase{"DamagedKeyboardWithoutSeparator",
                   Entry("Daily", "", "3:45AM", "Keyboard", "Notepad"), Loaded([](EditorValues& v) {
                       // Without a separator the detail cannot be divided, so neither title nor
                       // keys are taken from it, while the type still becomes Keyboard.
                       v.type = TaskType::Keyboard;
                       v.commandLine = "";
                   })},
        DecodeCase{"UnknownTypeLoadsAsKeyboard",
                   Entry("Daily", "", "3:45AM", "Batch", "Win" + kSep + "k"),
                   Loaded([](EditorValues& v) {
                       // A type that is neither "Program" nor "Message" is treated as Keyboard,
                       // and its detail is split in the same way.
                       v.type = TaskType::Keyboard;
                       v.commandLine = "";
                       v.windowTitle = "Win";
                       v.keys = "k";
                   })}));

// The kind is set from the schedule text, then the run day is read for that kind only. Damaged
// days still select the kind but leave its list where it was. An unknown schedule text, as in the
// last row, changes no schedule control, so Daily from the earlier use remains.
INSTANTIATE_TEST_SUITE_P(
    Schedule, DecodeEntryTest,
    testing::Values(
        DecodeCase{"Every15Minutes", Entry("Every 15 Minutes", "", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Every15Minutes; })},
        DecodeCase{"WeeklyLeavesDaysAndLists", Entry("Weekly", "Friday", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       // Friday is position 4 counted from Monday at 0. The ticked weekdays and
                       // the other lists belong to other kinds and must stay.
                       v.schedule = ScheduleKind::Weekly;
                       v.weeklyDay = 4;
                   })},
        DecodeCase{"WeeklyUnknownNameIsMonday", Entry("Weekly", "friday", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       // Names are matched with regard to case, so "friday" is unknown and the
                       // list falls back to its first entry instead of keeping the old position 3.
                       v.schedule = ScheduleKind::Weekly;
                       v.weeklyDay = 0;
                   })},
        DecodeCase{"Monthly21st", Entry("Monthly", "21st", "3:45AM"), Loaded([](EditorValues& v) {
                       // The two-letter suffix is dropped and 21 becomes position 20. The damaged
                       // rows below fail at different steps: "1" is too short to have a suffix, 32
                       // and 0 are outside 1 to 31, and "Last" leaves "La", which is no number.
                       v.schedule = ScheduleKind::Monthly;
                       v.monthlyDay = 20;
                   })},
        DecodeCase{"DamagedMonthlyTooShort", Entry("Monthly", "1", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Monthly; })},
        DecodeCase{"DamagedMonthlyDay32", Entry("Monthly", "32nd", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Monthly; })},
        DecodeCase{"DamagedMonthlyDay0", Entry("Monthly", "0th", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Monthly; })},
        DecodeCase{"DamagedMonthlyNotANumber", Entry("Monthly", "Last", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Monthly; })},
        DecodeCase{"YearlyJanuary21", Entry("Yearly", "January 21", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       // The text is divided at the blank: "January" gives position 0 and 21 gives
                       // position 20.
                       v.schedule = ScheduleKind::Yearly;
                       v.yearlyMonth = 0;
                       v.yearlyDay = 20;
                   })},
        DecodeCase{"YearlyUnknownMonthIsDecember", Entry("Yearly", "Smarch 3", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       // An unknown month falls to the last position, unlike an unknown weekday,
                       // which falls to the first. The day is still read, so 3 becomes position 2.
                       v.schedule = ScheduleKind::Yearly;
                       v.yearlyMonth = 11;
                       v.yearlyDay = 2;
                   })},
        DecodeCase{"DamagedYearlyDay40KeepsTheDay", Entry("Yearly", "May 40", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       // Month and day are taken independently: May is set to position 4 even
                       // though 40 is no day and leaves the day list unchanged.
                       v.schedule = ScheduleKind::Yearly;
                       v.yearlyMonth = 4;
                   })},
        DecodeCase{"DamagedYearlyWithoutBlank", Entry("Yearly", "January", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleKind::Yearly; })},
        DecodeCase{"EveryWeekChecksExactlyItsDays", Entry("Every week", "Monday,Friday", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       // Wednesday, ticked in the earlier use, must be off afterwards: the entry
                       // replaces the whole set and does not add to it.
                       v.schedule = ScheduleKind::EveryWeek;
                       v.everyWeekDays = {true, false, false, false, true, false, false};
                   })},
        DecodeCase{"EveryWeekInAnyOrder", Entry("Every week", "Sunday,Tuesday", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       // Each name is looked up by itself, so an entry need not follow the Monday
                       // to Sunday order that the encoder writes.
                       v.schedule = ScheduleKind::EveryWeek;
                       v.everyWeekDays = {false, true, false, false, false, false, true};
                   })},
        DecodeCase{"EveryMonthLastDay", Entry("Every month", "Last day", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleKind::EveryMonth;
                       // The fifteenth was ticked before and is missing from the entry, so it has
                       // to be cleared.
                       v.everyMonthFifteenth = false;
                       v.everyMonthLast = true;
                   })},
        DecodeCase{"EveryMonthFirstAndFifteenth", Entry("Every month", "15th,1st", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleKind::EveryMonth;
                       // "15th,1st" is the reverse of the order the encoder writes and must tick
                       // the same two boxes.
                       v.everyMonthFirst = true;
                       v.everyMonthFifteenth = true;
                   })},
        DecodeCase{"UnknownScheduleKeepsTheScheduleControls", Entry("Sometimes", "", "3:45AM"),
                   Loaded([](EditorValues&) {})}));

// Runs each schedule kind through the encoder and the decoder, which keeps the two in step: a text
// changed on one side only would fail here.
TEST(EditorRoundTrip, DecodingWhatTheEncoderWroteGivesBackTheControls) {
    // 2028 is a leap year, which the yearly case needs because it uses February 29.
    const FakeClock clock(core::MakeMoment(2028, 1, 10));
    std::vector<EditorValues> cases;
    // Relies on the kinds being numbered without gaps from 0 up to EveryMonth; a kind added after
    // EveryMonth would not be reached until this bound is changed.
    for (int kind = 0; kind <= static_cast<int>(ScheduleKind::EveryMonth); ++kind) {
        EditorValues v = ValidProgram();
        v.schedule = static_cast<ScheduleKind>(kind);
        v.hour = "07";
        v.minute = "5";
        v.amPm = 0;
        // The positions are chosen away from 0, so a decoder that left a list at its first entry
        // would not match. This one is Sunday, and the monthly one is the 31st.
        v.weeklyDay = 6;
        v.monthlyDay = 30;
        v.yearlyDay = 28;
        v.yearlyMonth = 1;
        v.everyWeekDays = {true, false, true, false, false, true, true};
        v.everyMonthFifteenth = v.everyMonthLast = true;
        // Cycles through the type values 0, 1 and 2 as the kinds advance. The texts for all types
        // are filled in, so every case passes the checks whichever type it gets.
        v.type = static_cast<TaskType>(kind % 3);
        v.message = "tea";
        v.windowTitle = "Editor";
        v.keys = "%fs";
        cases.push_back(v);
    }
    for (const EditorValues& original : cases) {
        const auto encoded = core::CheckAndEncode(original, clock);
        // An assertion that ends the test is needed here, because std::get below would throw if
        // the encoder had returned a failure.
        ASSERT_TRUE(std::holds_alternative<TaskTexts>(encoded));
        // From a new task's state, as Change finds the editor, so only the decoding can bring
        // the controls back; each kind carries only its own controls.
        EditorValues decoded;
        core::ClearForNewTask(decoded);
        core::DecodeEntry(std::get<TaskTexts>(encoded), decoded);
        EXPECT_EQ(decoded.name, original.name);
        EXPECT_EQ(decoded.type, original.type);
        // Compared as text: "07" must come back with its zero and the minute "5" without one.
        EXPECT_EQ(decoded.hour, original.hour);
        EXPECT_EQ(decoded.minute, original.minute);
        EXPECT_EQ(decoded.amPm, original.amPm);
        EXPECT_EQ(decoded.schedule, original.schedule);
        // The stored run day describes only the chosen kind, so the controls of other kinds cannot
        // be recovered and are not compared.
        switch (original.schedule) {
        case ScheduleKind::Weekly:
            EXPECT_EQ(decoded.weeklyDay, original.weeklyDay);
            break;
        case ScheduleKind::Monthly:
            EXPECT_EQ(decoded.monthlyDay, original.monthlyDay);
            break;
        case ScheduleKind::Yearly:
            EXPECT_EQ(decoded.yearlyDay, original.yearlyDay);
            EXPECT_EQ(decoded.yearlyMonth, original.yearlyMonth);
            break;
        case ScheduleKind::EveryWeek:
            EXPECT_EQ(decoded.everyWeekDays, original.everyWeekDays);
            break;
        case ScheduleKind::EveryMonth:
            EXPECT_EQ(decoded.everyMonthFirst, original.everyMonthFirst);
            EXPECT_EQ(decoded.everyMonthFifteenth, original.everyMonthFifteenth);
            EXPECT_EQ(decoded.everyMonthLast, original.everyMonthLast);
            break;
        // The remaining kinds, every 15 minutes, hourly and daily, store an empty run day and have
        // no further control to compare.
        default:
            break;
        }
        // Both values travel in the one detail text, so this confirms that they are joined and
        // split at the same place.
        if (original.type == TaskType::Keyboard) {
            EXPECT_EQ(decoded.windowTitle, original.windowTitle);
            EXPECT_EQ(decoded.keys, original.keys);
        }
    }
}

} // namespace
