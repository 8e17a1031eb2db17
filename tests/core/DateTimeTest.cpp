/*
 * Checks the date and time functions in core: reading a clock into a snapshot, counting unit
 * boundaries between moments, building moments from parts, and writing and reading several text
 * forms. Most tests are tables of named cases, and many go both ways, so that what is written must
 * read back to the same value. Moments before 1970 appear throughout because they count as
 * negative from the epoch, where rounding towards zero would give wrong answers. Readers signal
 * text they cannot take with an empty optional, not an exception.
 */
#include "DateTime.h"
#include "ClockSnapshot.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace {

using namespace std::chrono_literals;
using core::DateUnit;
using core::MakeMoment;
using core::Moment;
using core::TimeOfDay;

// Adds the parts up without any range check, so 24 hours would give a full day and not midnight.
constexpr TimeOfDay Time(int hour, int minute, int second = 0) {
    return std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second};
}

// Builds the day with the standard calendar alone, so that the expected values for MakeMoment do
// not come from MakeMoment itself. The date must exist; nothing here carries a surplus day into
// the next month.
std::chrono::local_days Day(int year, unsigned month, unsigned day) {
    return std::chrono::local_days{std::chrono::year{year} / month / day};
}

// Moments here carry no zone; pinning one anyway shows that nothing reads it.
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Changing the variable does not reach the C library's zone data until tzset runs, so the
        // two calls belong together and in this order.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// Hands out its moments one per reading, so a test sees which reading went where.
class SequenceClock final : public core::Clock {
public:
    // The list needs at least one moment, because Now takes the front without looking whether
    // there is one.
    explicit SequenceClock(std::deque<Moment> readings) : readings_(std::move(readings)) {}
    Moment Now() const override {
        const Moment next = readings_.front();
        // The last moment is kept and handed out again on further readings, so the list never runs
        // empty however often the clock is read.
        if (readings_.size() > 1)
            readings_.pop_front();
        return next;
    }

private:
    // Mutable because Now is const in the Clock interface, while each reading here uses one moment
    // up.
    mutable std::deque<Moment> readings_;
};

struct WeekdayCase {
    const char* name;
    Moment now;
    // Counted from 0 for Monday to 6 for Sunday.
    int weekday;
};
void PrintTo(const WeekdayCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadClockWeekday : public ::testing::TestWithParam<WeekdayCase> {};

// The weekday is reached in two ways, through a whole snapshot and straight from the moment, and
// both must give the same number.
TEST_P(ReadClockWeekday, NumbersTheWeekFromMonday) {
    const WeekdayCase& c = GetParam();
    const testing_support::FakeClock clock(c.now);
    const core::ClockSnapshot snapshot = core::ReadClock(clock);
    EXPECT_EQ(snapshot.weekday, c.weekday);
    EXPECT_EQ(core::WeekdayNumber(c.now), c.weekday);
}

// The plain days run from Monday 14 to Sunday 20 December 2026. SundayBefore1970 lies four days
// before the epoch, a Thursday, so a remainder of the negative day count taken with % would be
// negative or name another day. Saturday is tested at its last second, to show that the time of
// day does not push it into Sunday.
INSTANTIATE_TEST_SUITE_P(
    Days, ReadClockWeekday,
    ::testing::Values(WeekdayCase{"Monday", MakeMoment(2026, 12, 14, 9), 0},
                      WeekdayCase{"Tuesday", MakeMoment(2026, 12, 15), 1},
                      WeekdayCase{"Wednesday", MakeMoment(2026, 12, 16), 2},
                      WeekdayCase{"Thursday", MakeMoment(2026, 12, 17), 3},
                      WeekdayCase{"Friday", MakeMoment(2026, 12, 18), 4},
                      WeekdayCase{"Saturday", MakeMoment(2026, 12, 19, 23, 59, 59), 5},
                      WeekdayCase{"Sunday", MakeMoment(2026, 12, 20), 6},
                      WeekdayCase{"SundayBefore1970", MakeMoment(1969, 12, 28, 12), 6},
                      WeekdayCase{"LeapDay1996IsAThursday", MakeMoment(1996, 2, 29), 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixes the order of the two readings inside core::ReadClock. Code that compares refTime with the
// date fields has to allow for the pair straddling midnight, as it does here.
TEST_F(DateTimeTest, ReadClockTakesTheTimeOfDayFirstAndTheRestFromASecondReading) {
    // The two readings fall either side of midnight on New Year's Eve.
    const SequenceClock clock({MakeMoment(2026, 12, 31, 23, 59, 59), MakeMoment(2027, 1, 1)});
    const core::ClockSnapshot snapshot = core::ReadClock(clock);
    // Comes from the first reading, still in the old year.
    EXPECT_EQ(snapshot.refTime, Time(23, 59, 59));
    EXPECT_EQ(snapshot.now, MakeMoment(2027, 1, 1));
    // 1 January 2027 is a Friday, so 4; the first reading's Thursday would give 3.
    EXPECT_EQ(snapshot.weekday, 4);
    EXPECT_EQ(snapshot.year, 2027);
    EXPECT_EQ(snapshot.month, 1);
    EXPECT_EQ(snapshot.day, 1);
}

struct DiffCase {
    const char* name;
    DateUnit unit;
    Moment a;
    Moment b;
    // Boundaries passed on the way from a to b, which is not the elapsed time divided by the unit.
    std::int64_t expected;
};
void PrintTo(const DiffCase& c, std::ostream* os) {
    *os << c.name;
}

class DateDiffCounts : public ::testing::TestWithParam<DiffCase> {};

// Swapping the two moments must flip the sign and nothing else. Rows expecting 0 stay 0 both ways,
// so a difference within one unit has no direction.
TEST_P(DateDiffCounts, UnitBoundariesCrossed) {
    const DiffCase& c = GetParam();
    EXPECT_EQ(core::DateDiff(c.unit, c.a, c.b), c.expected);
    EXPECT_EQ(core::DateDiff(c.unit, c.b, c.a), -c.expected) << "the other way round";
}

// Midnight at the start of the day, so adding a time of day to it gives that time on 18 December
// 2026.
const Moment kDay = MakeMoment(2026, 12, 18);

// From 10:59 to 11:01 is two minutes, yet one hour boundary is passed, so the answer is 1;
// 10:00:00 to 10:59:59 passes none and gives 0. From noon on 28 February 1996 to one o'clock on 1
// March is 37 hours but two midnights, so 2. Around 1970 the units must be rounded down: 23:59 is
// 60 seconds before the epoch and belongs to hour -1, and 00:01 to hour 0, a difference of 1.
// Rounding towards zero would put both in hour 0.
INSTANTIATE_TEST_SUITE_P(
    Moments, DateDiffCounts,
    ::testing::Values(
        DiffCase{"HoursFrom1059To1101Is1", DateUnit::Hour, kDay + Time(10, 59), kDay + Time(11, 1),
                 1},
        DiffCase{"HoursWithinOneHourAre0", DateUnit::Hour, kDay + Time(10, 0),
                 kDay + Time(10, 59, 59), 0},
        DiffCase{"MinutesAcrossOneBoundaryIn1Second", DateUnit::Minute, kDay + Time(10, 0, 59),
                 kDay + Time(10, 1), 1},
        DiffCase{"MinutesFrom1000To1015_59Are15", DateUnit::Minute, kDay + Time(10, 0),
                 kDay + Time(10, 15, 59), 15},
        DiffCase{"SecondsFrom1000To1015_59Are959", DateUnit::Second, kDay + Time(10, 0),
                 kDay + Time(10, 15, 59), 959},
        DiffCase{"DaysCountMidnightsNot24Hours", DateUnit::Day, kDay + Time(23, 59),
                 kDay + 24h + Time(0, 1), 1},
        DiffCase{"DaysWithinOneDayAre0", DateUnit::Day, kDay, kDay + Time(23, 59, 59), 0},
        DiffCase{"DaysAcrossALeapDay", DateUnit::Day, MakeMoment(1996, 2, 28, 12),
                 MakeMoment(1996, 3, 1, 1), 2},
        DiffCase{"HoursAcrossTheStartOf1970", DateUnit::Hour, MakeMoment(1969, 12, 31, 23, 59),
                 MakeMoment(1970, 1, 1, 0, 1), 1},
        DiffCase{"MinutesBefore1970", DateUnit::Minute, MakeMoment(1969, 12, 31, 23, 58, 59),
                 MakeMoment(1969, 12, 31, 23, 59, 0), 1},
        DiffCase{"SecondsAcrossAYear", DateUnit::Second, MakeMoment(2026, 12, 31, 23, 59, 59),
                 MakeMoment(2027, 1, 1), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The same counting holds for bare times of day, which have no date to carry them over midnight.
// Going from a later to an earlier time is therefore negative and does not wrap into the next day.
TEST_F(DateTimeTest, DifferencesOfTimesOfDayCountTheSameBoundariesAndGoNegativeBackwards) {
    EXPECT_EQ(core::DateDiff(DateUnit::Hour, Time(10, 59), Time(11, 1)), 1);
    EXPECT_EQ(core::DateDiff(DateUnit::Minute, Time(10, 0), Time(10, 15, 59)), 15);
    // 15 minutes of 60 seconds and 59 more make 959.
    EXPECT_EQ(core::DateDiff(DateUnit::Second, Time(10, 0), Time(10, 15, 59)), 959);
    EXPECT_EQ(core::DateDiff(DateUnit::Minute, Time(10, 0, 59), Time(10, 1)), 1);
    // Five hours back, 5 times 3600 seconds.
    EXPECT_EQ(core::DateDiff(DateUnit::Second, Time(14, 0), Time(9, 0)), -18000);
    // One second back is enough for -1, because it passes the boundary at 10:01.
    EXPECT_EQ(core::DateDiff(DateUnit::Minute, Time(10, 1), Time(10, 0, 59)), -1);
    EXPECT_EQ(core::DateDiff(DateUnit::Hour, Time(11, 1), Time(10, 59)), -1);
}

struct MakeCase {
    const char* name;
    // Plain integers, so that the table can hold values no calendar has, such as month 0, day 32
    // or hour 24.
    int year, month, day, hour, minute, second;
    Moment expected;
};
void PrintTo(const MakeCase& c, std::ostream* os) {
    *os << c.name;
}

class MakeMomentRunsOver : public ::testing::TestWithParam<MakeCase> {};

// Out-of-range parts are neither refused nor clamped; the surplus is carried on, and a month or
// day of 0 steps back by one.
TEST_P(MakeMomentRunsOver, IntoTheFollowingMonthsAndYears) {
    const MakeCase& c = GetParam();
    EXPECT_EQ(MakeMoment(c.year, c.month, c.day, c.hour, c.minute, c.second), c.expected);
}

// February 1996 has 29 days, so day 30 is one too many and lands on 1 March; 2100 is no leap year,
// so day 29 does the same there. Month 25 of 1996 is January 1996 plus 24 months, hence January
// 1998. Month 0 of 1997 is December 1996, and day 0 of March 2024 is 29 February. Adding 0s turns
// a whole day into a moment counted in seconds, the type that expected has.
INSTANTIATE_TEST_SUITE_P(
    Dates, MakeMomentRunsOver,
    ::testing::Values(
        MakeCase{"Day29InFebruary1996Exists", 1996, 2, 29, 0, 0, 0, Day(1996, 2, 29) + 0s},
        MakeCase{"Day30InFebruary1996Is1March", 1996, 2, 30, 0, 0, 0, Day(1996, 3, 1) + 0s},
        MakeCase{"Day32InDecember1996Is1January1997", 1996, 12, 32, 0, 0, 0, Day(1997, 1, 1) + 0s},
        MakeCase{"Day29InFebruary2024Exists", 2024, 2, 29, 0, 0, 0, Day(2024, 2, 29) + 0s},
        MakeCase{"Day29InFebruary2100Is1March", 2100, 2, 29, 0, 0, 0, Day(2100, 3, 1) + 0s},
        MakeCase{"Day31InAprilIs1May", 2026, 4, 31, 0, 0, 0, Day(2026, 5, 1) + 0s},
        MakeCase{"Month13IsJanuaryNextYear", 1996, 13, 1, 0, 0, 0, Day(1997, 1, 1) + 0s},
        MakeCase{"Month0IsDecemberOfThePreviousYear", 1997, 0, 31, 0, 0, 0, Day(1996, 12, 31) + 0s},
        MakeCase{"Month25IsJanuaryTwoYearsOn", 1996, 25, 1, 0, 0, 0, Day(1998, 1, 1) + 0s},
        MakeCase{"Day0IsTheLastDayOfThePreviousMonth", 2024, 3, 0, 0, 0, 0, Day(2024, 2, 29) + 0s},
        MakeCase{"Hour24IsTheNextMidnight", 2026, 12, 31, 24, 0, 0, Day(2027, 1, 1) + 0s},
        MakeCase{"TimeOfDayKept", 2026, 12, 20, 2, 58, 42, Day(2026, 12, 20) + Time(2, 58, 42)}),
    [](const auto& info) { return std::string(info.param.name); });

// This moment is 3599 seconds before the epoch. The day has to be rounded down to 31 December with
// 23:00:01 left over; rounding towards zero would give 1 January 1970 and a negative time of day.
TEST_F(DateTimeTest, DateAndTimeOfAMomentSplitAtMidnightAlsoBefore1970) {
    const Moment before1970 = MakeMoment(1969, 12, 31, 23, 0, 1);
    EXPECT_EQ(core::DateOf(before1970), Day(1969, 12, 31));
    EXPECT_EQ(core::TimeOf(before1970), Time(23, 0, 1));
    EXPECT_EQ(core::CalendarDateOf(MakeMoment(2026, 12, 20, 2, 58, 42)),
              std::chrono::year{2026} / 12 / 20);
}

struct DefaultTextCase {
    const char* name;
    Moment moment;
    const char* text;
};
void PrintTo(const DefaultTextCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultTextForm : public ::testing::TestWithParam<DefaultTextCase> {};

// The written text must match to the character, and the reader must turn that same text back into
// the moment it came from.
TEST_P(DefaultTextForm, WritesTheFixedFormAndReadsItBack) {
    const DefaultTextCase& c = GetParam();
    EXPECT_EQ(core::DefaultText(c.moment), c.text);
    EXPECT_EQ(core::ReadDefaultText(c.text), c.moment);
}

// Month, day and hour are written without a leading zero, minute and second with two digits. Hours
// follow the 12-hour clock, where both midnight and noon are written 12: 0:00:01 becomes 12:00:01
// AM and 13:05:07 becomes 1:05:07 PM.
INSTANTIATE_TEST_SUITE_P(
    Moments, DefaultTextForm,
    ::testing::Values(
        DefaultTextCase{"EarlyMorning", MakeMoment(2026, 12, 20, 2, 58, 42),
                        "12/20/2026 2:58:42 AM"},
        DefaultTextCase{"NoonIs12PM", MakeMoment(2027, 1, 5, 12), "1/5/2027 12:00:00 PM"},
        DefaultTextCase{"MidnightIs12AM", MakeMoment(2000, 1, 1), "1/1/2000 12:00:00 AM"},
        DefaultTextCase{"LastSecondOfTheDay", MakeMoment(1999, 12, 31, 23, 59, 59),
                        "12/31/1999 11:59:59 PM"},
        DefaultTextCase{"OneInTheAfternoon", MakeMoment(1996, 7, 21, 13, 5, 7),
                        "7/21/1996 1:05:07 PM"},
        DefaultTextCase{"LeapDay", MakeMoment(2024, 2, 29, 0, 0, 1), "2/29/2024 12:00:01 AM"}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks through all 24 hours, which covers the change from AM to PM and both hours written as 12.
TEST_F(DateTimeTest, DefaultTextReadsBackToTheSameSecondForEveryHourOfADay) {
    for (int hour = 0; hour < 24; ++hour) {
        // The first, second and last second of the hour, the places where a slip by one would move
        // the result into another hour.
        for (const TimeOfDay within : {Time(0, 0), Time(0, 0, 1), Time(0, 59, 59)}) {
            const Moment moment = MakeMoment(2026, 12, 20, hour) + within;
            const std::string text = core::DefaultText(moment);
            EXPECT_EQ(core::ReadDefaultText(text), moment) << text;
        }
    }
}

// Kiritimati is 14 hours ahead of UTC, so a conversion through the local zone would turn 2:58:42
// AM into 4:58:42 PM. Both directions are tried while that zone is set.
TEST_F(DateTimeTest, DefaultTextDoesNotDependOnTheTimeZone) {
    const Moment moment = MakeMoment(2026, 12, 20, 2, 58, 42);
    setenv("TZ", "Pacific/Kiritimati", 1);
    tzset();
    const std::string elsewhere = core::DefaultText(moment);
    const auto readElsewhere = core::ReadDefaultText("12/20/2026 2:58:42 AM");
    // The zone belongs to the whole process, so it is put back before the checks and later tests
    // do not inherit it.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(elsewhere, "12/20/2026 2:58:42 AM");
    EXPECT_EQ(readElsewhere, moment);
}

// Used by two suites, the one for the default text form and the one for the date and time patterns
// below.
struct TextCase {
    const char* name;
    const char* text;
};
// Shows the text as well, since with blanks and digit counts the name alone may not tell what was
// read.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.text << '"';
}

class ReadDefaultTextRejects : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReadDefaultTextRejects, AnyOtherForm) {
    EXPECT_EQ(core::ReadDefaultText(GetParam().text), std::nullopt);
}

// The reader takes its own form and nothing near it: one blank in each of the two gaps, none at
// the ends, capital AM or PM, four digits for the year and two for minute and second. Dates must
// exist, so 29 February fails in 2025 and in 2100. The hour runs from 1 to 12, so 0 and 13 are
// refused even with AM or PM behind them.
INSTANTIATE_TEST_SUITE_P(Texts, ReadDefaultTextRejects,
                         ::testing::Values(TextCase{"Empty", ""},
                                           TextCase{"DateOnly", "12/20/2026"},
                                           TextCase{"Month13", "13/1/2026 1:00:00 AM"},
                                           TextCase{"Month0", "0/1/2026 1:00:00 AM"},
                                           TextCase{"February29In2025", "2/29/2025 1:00:00 AM"},
                                           TextCase{"February29In2100", "2/29/2100 1:00:00 AM"},
                                           TextCase{"April31", "4/31/2026 1:00:00 AM"},
                                           TextCase{"TwoDigitYear", "1/1/26 1:00:00 AM"},
                                           TextCase{"ThreeDigitMonth", "001/1/2026 1:00:00 AM"},
                                           TextCase{"Hour0", "1/1/2026 0:00:00 AM"},
                                           TextCase{"Hour13", "1/1/2026 13:00:00 PM"},
                                           TextCase{"OneDigitMinute", "1/1/2026 1:0:00 AM"},
                                           TextCase{"Minute60", "1/1/2026 1:60:00 AM"},
                                           TextCase{"Second60", "1/1/2026 1:00:60 AM"},
                                           TextCase{"NoBlankBeforeAM", "1/1/2026 1:00:00AM"},
                                           TextCase{"TwoBlanksBetween", "1/1/2026  1:00:00 AM"},
                                           TextCase{"LeadingBlank", " 1/1/2026 1:00:00 AM"},
                                           TextCase{"TrailingBlank", "1/1/2026 1:00:00 AM "},
                                           TextCase{"LowerCaseAM", "1/1/2026 1:00:00 am"},
                                           TextCase{"NotAHalfOfDay", "1/1/2026 1:00:00 AX"},
                                           TextCase{"TwentyFourHourClock", "1/1/2026 13:00:00"},
                                           TextCase{"IsoForm", "2026-01-01 01:00:00"},
                                           TextCase{"DashesForSlashes", "1-1-2026 1:00:00 AM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// DefaultText does not write these zeros, but the reader allows up to two digits; three, as in
// 001/1/2026, are refused above. 9 PM is hour 21.
TEST_F(DateTimeTest, DefaultTextAcceptsLeadingZerosInMonthDayAndHour) {
    EXPECT_EQ(core::ReadDefaultText("01/05/2027 09:00:00 PM"), MakeMoment(2027, 1, 5, 21));
}

struct RunTimeCase {
    const char* name;
    const char* text;
    // Empty where the text must be refused.
    std::optional<TimeOfDay> expected;
};
void PrintTo(const RunTimeCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.text << '"';
}

class ReadRunTimeOn12HourClock : public ::testing::TestWithParam<RunTimeCase> {};

// A run time has no seconds and is read more loosely than the other forms, because hour and minute
// may be written as numbers with blanks, a sign or a decimal point.
TEST_P(ReadRunTimeOn12HourClock, GivesTheTimeOfDay) {
    const RunTimeCase& c = GetParam();
    EXPECT_EQ(core::ReadRunTime(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadRunTimeOn12HourClock,
    ::testing::Values(RunTimeCase{"NoonIs12PM", "12:00PM", Time(12, 0)},
                      RunTimeCase{"MidnightIs12AM", "12:00AM", Time(0, 0)},
                      RunTimeCase{"Morning", "9:05AM", Time(9, 5)},
                      RunTimeCase{"UnpaddedMinuteAfternoon", "7:5PM", Time(19, 5)},
                      RunTimeCase{"PaddedHour", "07:00PM", Time(19, 0)},
                      RunTimeCase{"LastMinuteOfTheDay", "11:59PM", Time(23, 59)},
                      RunTimeCase{"Hour0AMIsHalfPastMidnight", "0:30AM", Time(0, 30)},
                      RunTimeCase{"Hour0PMIsHalfPastNoon", "0:30PM", Time(12, 30)},
                      RunTimeCase{"Hour00PM", "00:00PM", Time(12, 0)},
                      RunTimeCase{"EditorNumberWithBlank", " 7: 5PM", Time(19, 5)},
                      RunTimeCase{"EditorNumberWithTrailingBlank", "7 :5 PM", Time(19, 5)},
                      RunTimeCase{"EditorNumberWithSign", "+7:-0AM", Time(7, 0)},
                      RunTimeCase{"EditorNumberWithDecimalPoint", "7.:5.AM", Time(7, 5)},
                      RunTimeCase{"EditorHalfRoundsToEven", ".5:.6AM", Time(0, 1)},
                      RunTimeCase{"Hour13", "13:00PM", std::nullopt},
                      RunTimeCase{"NegativeHour", "-1:00AM", std::nullopt},
                      RunTimeCase{"Minute60", "12:60AM", std::nullopt},
                      RunTimeCase{"RoundedHourOutOfRange", "12.6:00AM", std::nullopt},
                      RunTimeCase{"RoundedHalfGoesToEven12", "12.5:00PM", Time(12, 0)},
                      RunTimeCase{"NoHalfOfDay", "9:05", std::nullopt},
                      RunTimeCase{"LowerCaseHalfOfDay", "9:05am", std::nullopt},
                      RunTimeCase{"NotAHalfOfDay", "9:05AX", std::nullopt},
                      RunTimeCase{"NoColon", "9.05AM", std::nullopt},
                      RunTimeCase{"EmptyHour", ":05AM", std::nullopt},
                      RunTimeCase{"EmptyMinute", "9:AM", std::nullopt},
                      RunTimeCase{"BlankInsideANumber", "9:0 5AM", std::nullopt},
                      RunTimeCase{"SecondColon", "9:05:00AM", std::nullopt},
                      RunTimeCase{"Empty", "", std::nullopt},
                      RunTimeCase{"HalfOfDayOnly", "AM", std::nullopt},
                      RunTimeCase{"Words", "noon", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct MonthAndDayCase {
    const char* name;
    const char* text;
    // The text names no year, so the caller supplies one, and it decides whether 29 February
    // exists.
    int year;
    std::optional<std::chrono::year_month_day> expected;
};
void PrintTo(const MonthAndDayCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.text << "\" in " << c.year;
}

class ReadMonthAndDayInAYear : public ::testing::TestWithParam<MonthAndDayCase> {};

TEST_P(ReadMonthAndDayInAYear, GivesThatDate) {
    const MonthAndDayCase& c = GetParam();
    EXPECT_EQ(core::ReadMonthAndDay(c.text, c.year), c.expected);
}

using std::chrono::year;
// The month must be the full English name with a capital, followed by one blank and one or two
// digits. February 29 is taken for 1996 and 2024 and refused for 2025 and 2100. A day the month
// lacks, such as April 31, is refused and not carried into May as MakeMoment would do.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadMonthAndDayInAYear,
    ::testing::Values(MonthAndDayCase{"January21", "January 21", 2026, year{2026} / 1 / 21},
                      MonthAndDayCase{"February1", "February 1", 2026, year{2026} / 2 / 1},
                      MonthAndDayCase{"December31", "December 31", 1996, year{1996} / 12 / 31},
                      MonthAndDayCase{"February29In1996", "February 29", 1996, year{1996} / 2 / 29},
                      MonthAndDayCase{"February29In2024", "February 29", 2024, year{2024} / 2 / 29},
                      MonthAndDayCase{"February29In2025", "February 29", 2025, std::nullopt},
                      MonthAndDayCase{"February29In2100", "February 29", 2100, std::nullopt},
                      MonthAndDayCase{"April31", "April 31", 2026, std::nullopt},
                      MonthAndDayCase{"Day0", "January 0", 2026, std::nullopt},
                      MonthAndDayCase{"LowerCaseMonth", "january 21", 2026, std::nullopt},
                      MonthAndDayCase{"ShortMonthName", "Jan 21", 2026, std::nullopt},
                      MonthAndDayCase{"TwoBlanks", "January  21", 2026, std::nullopt},
                      MonthAndDayCase{"ThreeDigits", "January 021", 2026, std::nullopt},
                      MonthAndDayCase{"TrailingBlank", "January 21 ", 2026, std::nullopt},
                      MonthAndDayCase{"NoDay", "January", 2026, std::nullopt},
                      MonthAndDayCase{"Empty", "", 2026, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PatternCase {
    const char* name;
    Moment moment;
    const char* date;
    // No blank before AM or PM, unlike in the stamp below.
    const char* time;
    const char* weekday;
    // The day has no leading zero here but the hour has one, as in Jan 1 2027 12:00:00 AM.
    const char* stamp;
};
void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatPatterns : public ::testing::TestWithParam<PatternCase> {};

// Date and time are read back separately, each giving its own part of the moment. The weekday name
// and the stamp are only written.
TEST_P(FormatPatterns, WriteEachPatternAndReadDateAndTimeBack) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(core::FormatDate(c.moment), c.date);
    EXPECT_EQ(core::FormatTime(c.moment), c.time);
    EXPECT_EQ(core::FormatWeekdayName(c.moment), c.weekday);
    EXPECT_EQ(core::FormatMessageStamp(c.moment), c.stamp);
    EXPECT_EQ(core::ReadDate(c.date), core::DateOf(c.moment));
    EXPECT_EQ(core::ReadTime(c.time), core::TimeOf(c.moment));
}

// The rows differ in weekday, so all seven names are written once. Midnight and noon are both
// written 12:00:00 and are told apart by AM and PM alone, which the way back through ReadTime
// confirms.
INSTANTIATE_TEST_SUITE_P(
    Moments, FormatPatterns,
    ::testing::Values(PatternCase{"SummerEvening", MakeMoment(1996, 7, 21, 21, 5, 7), "07/21/1996",
                                  "09:05:07PM", "Sunday", "Jul 21 1996 09:05:07 PM"},
                      PatternCase{"Midnight", MakeMoment(2027, 1, 1), "01/01/2027", "12:00:00AM",
                                  "Friday", "Jan 1 2027 12:00:00 AM"},
                      PatternCase{"Noon", MakeMoment(2026, 12, 14, 12), "12/14/2026", "12:00:00PM",
                                  "Monday", "Dec 14 2026 12:00:00 PM"},
                      PatternCase{"LeapDay", MakeMoment(2024, 2, 29, 11, 59, 59), "02/29/2024",
                                  "11:59:59AM", "Thursday", "Feb 29 2024 11:59:59 AM"},
                      PatternCase{"September", MakeMoment(2026, 9, 30, 23, 59, 59), "09/30/2026",
                                  "11:59:59PM", "Wednesday", "Sep 30 2026 11:59:59 PM"},
                      PatternCase{"SaturdayInMay", MakeMoment(2026, 5, 30, 1, 0, 0), "05/30/2026",
                                  "01:00:00AM", "Saturday", "May 30 2026 01:00:00 AM"},
                      PatternCase{"TuesdayInMarch", MakeMoment(2026, 3, 3, 15, 30), "03/03/2026",
                                  "03:30:00PM", "Tuesday", "Mar 3 2026 03:30:00 PM"}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadPatternRejects : public ::testing::TestWithParam<TextCase> {};

// Both readers get every text, so a row must be neither a valid date nor a valid time; a good time
// would make the second check fail.
TEST_P(ReadPatternRejects, TextsNotOfThePattern) {
    EXPECT_EQ(core::ReadDate(GetParam().text), std::nullopt);
    EXPECT_EQ(core::ReadTime(GetParam().text), std::nullopt);
}

// The patterns want two digits in month, day and hour, so 7/21/1996 and 9:05:07PM are refused.
// Hour 00 is refused here although ReadRunTime takes it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadPatternRejects,
    ::testing::Values(TextCase{"Empty", ""}, TextCase{"UnpaddedDate", "7/21/1996"},
                      TextCase{"February30", "02/30/1996"}, TextCase{"Month13", "13/01/1996"},
                      TextCase{"DateWithTime", "07/21/1996 09:05:07PM"},
                      TextCase{"Hour00", "00:05:07PM"}, TextCase{"Hour13", "13:00:00AM"},
                      TextCase{"BlankBeforePM", "09:05:07 PM"},
                      TextCase{"UnpaddedHour", "9:05:07PM"}, TextCase{"NoHalfOfDay", "09:05:07"},
                      TextCase{"NotAHalfOfDay", "09:05:07PX"}),
    [](const auto& info) { return std::string(info.param.name); });

// The names use the same numbering from 0 for Monday as WeekdayNumber, so one can be passed to the
// other.
TEST_F(DateTimeTest, WeekdayNamesRunFromMondayToSunday) {
    EXPECT_EQ(core::WeekdayName(0), "Monday");
    EXPECT_EQ(core::WeekdayName(4), "Friday");
    EXPECT_EQ(core::WeekdayName(6), "Sunday");
}

} // namespace
