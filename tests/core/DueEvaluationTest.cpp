/*
 * Checks core::GetSecondsToRun, which takes a task entry and a clock snapshot and gives the
 * seconds to wait, with 0 for due now and 9999 for not due. A large golden table covers each
 * schedule for entries that have never run and for entries that have. A second table holds entries
 * whose texts cannot be read and expects a core::Error that quotes the text at fault. A third pins
 * the lookup of weekday and month names, including what unknown names give, because the weekly
 * rule leans on that.
 */
#include "DueEvaluation.h"
#include "DateTime.h"
#include "Error.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

namespace {

using core::MakeMoment;
using core::Moment;

// Fills a whole entry from the four texts that matter here; the rest are fixed. The values go in
// by position, so a change to the order of fields in core::TaskEntry has to be followed in this
// list.
core::TaskEntry Entry(const char* schedule, const char* runDay, const char* runTime,
                      const char* lastRun) {
    // An empty last run stands for a task that has never run and is paired with the status New;
    // any other text is paired with Successful. The first character is looked at directly, so
    // lastRun must not be null.
    return {"task",    schedule, runDay,  runTime,
            "Message", "hello",  lastRun, *lastRun ? "Successful" : "New"};
}

// Goes through core::ReadClock instead of filling the fields by hand, so weekday, date and time of
// day are derived together from one moment and cannot contradict each other.
core::ClockSnapshot SnapshotAt(Moment now) {
    const testing_support::FakeClock clock(now);
    return core::ReadClock(clock);
}

// One row of the golden table: the entry's four texts that the rule reads, the moment of the
// pass and the wait it gives. December 2026: Monday the 14th to Sunday the 20th.
struct DueCase {
    // Starts with NeverRun or HasRun, the first split in the rule, then gives the schedule and the
    // situation.
    const char* name;
    // Compared exactly, with case: daily and Weekdays are unknown and give 9999 even after the run
    // time has passed. Every 15 Minutes and Hourly count from the last run while it is recent; the
    // other schedules first ask whether today is one of their days.
    const char* schedule;
    // Its form depends on the schedule: a weekday name, a day such as 22nd, a month and day, or a
    // list with commas for Every week and Every month, where Last day is an entry too. A day that
    // the month lacks does not move: 31st is not due on 30 April, and February 29 is due on
    // neither 28 February nor 1 March in a common year. Last day follows the calendar, 29 February
    // in 2024 and 28 February in 2100.
    const char* runDay;
    // On a fitting day the wait is the time left until this, and 0 from then on. Except for Every
    // 15 Minutes, the wait opens at most 60 minute boundaries ahead: for 10:00AM, 9:00:00 gives
    // 3600, but 8:59:59 is 61 boundaries away and gives 9999. Every 15 Minutes has no such limit,
    // so 7:00 gives 10800; there only the 16-bit range counts, and 32768 seconds ahead becomes
    // 9999.
    const char* runTime;
    // Empty for never run. For Every 15 Minutes a run today up to 15 minute boundaries ago gives
    // 900 less the seconds since: 10:00:00 to 10:05:00 leaves 600, and 10:15:59 gives -59. One
    // second later there are 16 boundaries and the result is 0. Hourly does the same with 3600 and
    // 60 boundaries. A run two days back, or dated tomorrow, is due at once for Every 15 Minutes,
    // even before the run time.
    const char* lastRun;
    // For a run yesterday the count goes on across midnight: 11:50 PM to 0:01 is 660 seconds, so
    // 240 of the 900 remain. When the interval is over, the wait until the run time applies again,
    // so at 0:06:00 a run time of 1:00AM gives 3240. Hourly changes over at 60 boundaries after a
    // run yesterday, one sooner than after a run today: 11:30 PM to 0:29:59 gives 1, and 0:30:00
    // already follows the run time.
    Moment now;
    // A negative value means that the interval has already passed by that many seconds. Daily,
    // having run today, gives 9999 unless the run time is still ahead in the current clock hour;
    // then it is 3600 less the seconds since the last run, not the time left: 9:20 to 10:05 is
    // 2700, so 900. After a run at midnight, 10:06:07 gives 3600 - 36367 = -32767, and two seconds
    // later the result stops at -32768, the lowest 16-bit value.
    int expected;
};
// The name is enough here, because the check itself prints the entry's texts and the moment when
// it fails.
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

// Fixes the time zone before each row, so that the zone of the machine running the tests cannot
// play a part.
class GetSecondsToRunGolden : public ::testing::TestWithParam<DueCase> {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// Weekly, Monthly, Yearly, Every week and Every month give 9999 for the rest of a day on which
// they have run. For Monthly and Yearly this comes before the run day is read, so xx or April 31
// passes without an error in those rows. After a run on an earlier day, they use the same day test
// and one-hour limit as a task that has never run.
TEST_P(GetSecondsToRunGolden, GivesTheWait) {
    const DueCase& c = GetParam();
    const core::TaskEntry entry = Entry(c.schedule, c.runDay, c.runTime, c.lastRun);
    // The message repeats the schedule, run day, run time, last run and moment, so that a failing
    // row can be worked through from the log without looking it up. The run day and last run are
    // put in quotes because either may be empty.
    EXPECT_EQ(core::GetSecondsToRun(entry, SnapshotAt(c.now)), c.expected)
        << c.schedule << " \"" << c.runDay << "\" " << c.runTime << ", last run \"" << c.lastRun
        << "\", now " << core::DefaultText(c.now);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, GetSecondsToRunGolden, ::testing::Values(
    DueCase{"NeverRun_Every15_BeforeRunTimeHasNoHourLimit", "Every 15 Minutes", "", "10:00AM", "", MakeMoment(2026, 12, 18, 7, 0, 0), 10800},
    DueCase{"NeverRun_Every15_AtRunTimeIsDue", "Every 15 Minutes", "", "10:00AM", "", MakeMoment(2026, 12, 18, 10, 0, 0), 0},
    DueCase{"NeverRun_Every15_LaterInTheDayIsDue", "Every 15 Minutes", "", "10:00AM", "", MakeMoment(2026, 12, 18, 15, 0, 0), 0},
    DueCase{"NeverRun_Every15_32767SecondsAheadStillFits", "Every 15 Minutes", "", "9:07AM", "", MakeMoment(2026, 12, 18, 0, 0, 53), 32767},
    DueCase{"NeverRun_Every15_32768SecondsAheadIsNotDue", "Every 15 Minutes", "", "9:07AM", "", MakeMoment(2026, 12, 18, 0, 0, 52), 9999},
    DueCase{"NeverRun_Every15_AlmostADayAheadIsNotDue", "Every 15 Minutes", "", "11:59PM", "", MakeMoment(2026, 12, 18, 0, 0, 0), 9999},
    DueCase{"NeverRun_Hourly_61MinuteBoundariesBeforeIsNotDue", "Hourly", "", "10:00AM", "", MakeMoment(2026, 12, 18, 8, 59, 59), 9999},
    DueCase{"NeverRun_Hourly_ExactlyAnHourBeforeIs3600", "Hourly", "", "10:00AM", "", MakeMoment(2026, 12, 18, 9, 0, 0), 3600},
    DueCase{"NeverRun_Hourly_OneSecondLaterIs3599", "Hourly", "", "10:00AM", "", MakeMoment(2026, 12, 18, 9, 0, 1), 3599},
    DueCase{"NeverRun_Hourly_AtRunTimeIsDue", "Hourly", "", "10:00AM", "", MakeMoment(2026, 12, 18, 10, 0, 0), 0},
    DueCase{"NeverRun_Hourly_LastSecondOfTheDayIsDue", "Hourly", "", "10:00AM", "", MakeMoment(2026, 12, 18, 23, 59, 59), 0},
    DueCase{"NeverRun_Daily_ThirtySecondsBefore", "Daily", "", "9:05AM", "", MakeMoment(2026, 12, 18, 9, 4, 30), 30},
    DueCase{"NeverRun_Daily_AfterRunTimeIsDue", "Daily", "", "9:05AM", "", MakeMoment(2026, 12, 18, 18, 0, 0), 0},
    DueCase{"NeverRun_Daily_Hour0AMIsHalfPastMidnight", "Daily", "", "0:30AM", "", MakeMoment(2026, 12, 18, 0, 0, 0), 1800},
    DueCase{"NeverRun_Daily_Hour0PMIsHalfPastNoon", "Daily", "", "0:30PM", "", MakeMoment(2026, 12, 18, 12, 0, 0), 1800},
    DueCase{"NeverRun_Daily_12AMIsDueFromMidnight", "Daily", "", "12:00AM", "", MakeMoment(2026, 12, 18, 0, 0, 0), 0},
    DueCase{"NeverRun_Daily_12PMIsNoon", "Daily", "", "12:00PM", "", MakeMoment(2026, 12, 18, 11, 30, 0), 1800},
    DueCase{"NeverRun_Daily_PaddedEditorTextsRead", "Daily", "", "07:5PM", "", MakeMoment(2026, 12, 18, 18, 35, 0), 1800},
    DueCase{"NeverRun_Weekly_OnItsDayHalfAnHourBefore", "Weekly", "Friday", "1:30PM", "", MakeMoment(2026, 12, 18, 13, 0, 0), 1800},
    DueCase{"NeverRun_Weekly_OnItsDayAfterRunTime", "Weekly", "Friday", "1:30PM", "", MakeMoment(2026, 12, 18, 14, 0, 0), 0},
    DueCase{"NeverRun_Weekly_OnItsDayMoreThanAnHourBefore", "Weekly", "Friday", "1:30PM", "", MakeMoment(2026, 12, 18, 12, 29, 59), 9999},
    DueCase{"NeverRun_Weekly_OnAThursday", "Weekly", "Friday", "1:30PM", "", MakeMoment(2026, 12, 17, 13, 0, 0), 9999},
    DueCase{"NeverRun_Weekly_LowerCaseDayNeverMatchesBefore", "Weekly", "friday", "1:30PM", "", MakeMoment(2026, 12, 18, 13, 0, 0), 9999},
    DueCase{"NeverRun_Weekly_LowerCaseDayNeverMatchesAfter", "Weekly", "friday", "1:30PM", "", MakeMoment(2026, 12, 18, 14, 0, 0), 9999},
    DueCase{"NeverRun_Weekly_OnASunday", "Weekly", "Sunday", "9:00AM", "", MakeMoment(2026, 12, 20, 8, 30, 0), 1800},
    DueCase{"NeverRun_Weekly_SundayOnAMonday", "Weekly", "Sunday", "9:00AM", "", MakeMoment(2026, 12, 21, 9, 30, 0), 9999},
    DueCase{"NeverRun_Monthly_On22ndHalfAnHourBefore", "Monthly", "22nd", "8:30AM", "", MakeMoment(2026, 12, 22, 8, 0, 0), 1800},
    DueCase{"NeverRun_Monthly_On23rd", "Monthly", "22nd", "8:30AM", "", MakeMoment(2026, 12, 23, 8, 0, 0), 9999},
    DueCase{"NeverRun_Monthly_1stAtMidnight", "Monthly", "1st", "12:00AM", "", MakeMoment(2027, 1, 1, 0, 0, 0), 0},
    DueCase{"NeverRun_Monthly_31stInAMonthOf30Days", "Monthly", "31st", "9:00AM", "", MakeMoment(2026, 4, 30, 9, 0, 0), 9999},
    DueCase{"NeverRun_Monthly_31stOnThe31st", "Monthly", "31st", "9:00AM", "", MakeMoment(2026, 12, 31, 9, 0, 0), 0},
    DueCase{"NeverRun_Yearly_OnItsDateHalfAnHourBefore", "Yearly", "January 21", "9:00AM", "", MakeMoment(2026, 1, 21, 8, 30, 0), 1800},
    DueCase{"NeverRun_Yearly_TheDayAfter", "Yearly", "January 21", "9:00AM", "", MakeMoment(2026, 1, 22, 8, 30, 0), 9999},
    DueCase{"NeverRun_Yearly_SameDayOfAnotherMonth", "Yearly", "January 21", "9:00AM", "", MakeMoment(2026, 2, 21, 9, 30, 0), 9999},
    DueCase{"NeverRun_Yearly_LeapDay1996", "Yearly", "February 29", "9:00AM", "", MakeMoment(1996, 2, 29, 8, 30, 0), 1800},
    DueCase{"NeverRun_Yearly_LeapDay2024", "Yearly", "February 29", "9:00AM", "", MakeMoment(2024, 2, 29, 9, 0, 0), 0},
    DueCase{"NeverRun_Yearly_LeapDayNotDueOn28February2100", "Yearly", "February 29", "9:00AM", "", MakeMoment(2100, 2, 28, 9, 0, 0), 9999},
    DueCase{"NeverRun_Yearly_LeapDayNotDueOn1March2025", "Yearly", "February 29", "9:00AM", "", MakeMoment(2025, 3, 1, 9, 0, 0), 9999},
    DueCase{"NeverRun_EveryWeek_FridayOfMondayFriday", "Every week", "Monday,Friday", "9:00AM", "", MakeMoment(2026, 12, 18, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryWeek_MondayOfMondayFriday", "Every week", "Monday,Friday", "9:00AM", "", MakeMoment(2026, 12, 14, 9, 30, 0), 0},
    DueCase{"NeverRun_EveryWeek_TuesdayNotListed", "Every week", "Monday,Friday", "9:00AM", "", MakeMoment(2026, 12, 15, 8, 30, 0), 9999},
    DueCase{"NeverRun_EveryWeek_LowerCaseNamesNeverMatch", "Every week", "monday,friday", "9:00AM", "", MakeMoment(2026, 12, 18, 9, 30, 0), 9999},
    DueCase{"NeverRun_EveryMonth_1st", "Every month", "1st,15th", "9:00AM", "", MakeMoment(2026, 12, 1, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_15th", "Every month", "1st,15th", "9:00AM", "", MakeMoment(2026, 12, 15, 10, 0, 0), 0},
    DueCase{"NeverRun_EveryMonth_2ndHasNoToken", "Every month", "1st,15th,Last day", "9:00AM", "", MakeMoment(2026, 12, 2, 9, 30, 0), 9999},
    DueCase{"NeverRun_EveryMonth_1stNotListed", "Every month", "15th", "9:00AM", "", MakeMoment(2026, 12, 1, 9, 30, 0), 9999},
    DueCase{"NeverRun_EveryMonth_LastDayTokenNotListed", "Every month", "1st,15th", "9:00AM", "", MakeMoment(2026, 12, 31, 9, 30, 0), 9999},
    DueCase{"NeverRun_EveryMonth_LastDay29February1996", "Every month", "Last day", "9:00AM", "", MakeMoment(1996, 2, 29, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_28February1996IsNotTheLastDay", "Every month", "Last day", "9:00AM", "", MakeMoment(1996, 2, 28, 9, 30, 0), 9999},
    DueCase{"NeverRun_EveryMonth_LastDay29February2024", "Every month", "Last day", "9:00AM", "", MakeMoment(2024, 2, 29, 9, 30, 0), 0},
    DueCase{"NeverRun_EveryMonth_28February2024IsNotTheLastDay", "Every month", "Last day", "9:00AM", "", MakeMoment(2024, 2, 28, 9, 30, 0), 9999},
    DueCase{"NeverRun_EveryMonth_LastDay28February2100", "Every month", "Last day", "9:00AM", "", MakeMoment(2100, 2, 28, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_30MayIsNotTheLastDay", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 5, 30, 9, 30, 0), 9999},
    DueCase{"NeverRun_EveryMonth_LastDayOfJanuary", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 1, 31, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfFebruary", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 2, 28, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfMarch", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 3, 31, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfApril", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 4, 30, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfMay", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 5, 31, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfJune", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 6, 30, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfJuly", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 7, 31, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfAugust", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 8, 31, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfSeptember", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 9, 30, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfOctober", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 10, 31, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfNovember", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 11, 30, 8, 30, 0), 1800},
    DueCase{"NeverRun_EveryMonth_LastDayOfDecember", "Every month", "Last day", "9:00AM", "", MakeMoment(2026, 12, 31, 8, 30, 0), 1800},
    DueCase{"NeverRun_UnknownScheduleWeekdays", "Weekdays", "", "9:00AM", "", MakeMoment(2026, 12, 18, 9, 30, 0), 9999},
    DueCase{"NeverRun_UnknownScheduleLowerCaseDaily", "daily", "", "9:00AM", "", MakeMoment(2026, 12, 18, 9, 30, 0), 9999},
    DueCase{"HasRun_Every15_RanFiveMinutesAgo", "Every 15 Minutes", "", "9:00AM", "12/18/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 10, 5, 0), 600},
    DueCase{"HasRun_Every15_ExactlyFifteenMinutesAgo", "Every 15 Minutes", "", "9:00AM", "12/18/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 10, 15, 0), 0},
    DueCase{"HasRun_Every15_FifteenMinuteBoundariesBySecondCount", "Every 15 Minutes", "", "9:00AM", "12/18/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 10, 15, 59), -59},
    DueCase{"HasRun_Every15_SixteenMinuteBoundariesIsExpired", "Every 15 Minutes", "", "9:00AM", "12/18/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 10, 16, 0), 0},
    DueCase{"HasRun_Every15_YesterdayAcrossMidnight", "Every 15 Minutes", "", "9:00AM", "12/17/2026 11:50:00 PM", MakeMoment(2026, 12, 18, 0, 1, 0), 240},
    DueCase{"HasRun_Every15_YesterdayAcrossMidnightBySecondCount", "Every 15 Minutes", "", "1:00AM", "12/17/2026 11:50:00 PM", MakeMoment(2026, 12, 18, 0, 5, 59), -59},
    DueCase{"HasRun_Every15_YesterdayIntervalOverBeforeRunTime", "Every 15 Minutes", "", "1:00AM", "12/17/2026 11:50:00 PM", MakeMoment(2026, 12, 18, 0, 6, 0), 3240},
    DueCase{"HasRun_Every15_YesterdayBeforeRunTimeHasNoHourLimit", "Every 15 Minutes", "", "9:00AM", "12/17/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 7, 0, 0), 7200},
    DueCase{"HasRun_Every15_YesterdayFarBeforeRunTimeIsNotDue", "Every 15 Minutes", "", "11:00PM", "12/17/2026 11:00:00 PM", MakeMoment(2026, 12, 18, 0, 30, 0), 9999},
    DueCase{"HasRun_Every15_YesterdayAfterRunTime", "Every 15 Minutes", "", "9:00AM", "12/17/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 10, 0, 0), 0},
    DueCase{"HasRun_Every15_TwoDaysBackIsDue", "Every 15 Minutes", "", "9:00AM", "12/16/2026 11:59:59 PM", MakeMoment(2026, 12, 18, 0, 0, 30), 0},
    DueCase{"HasRun_Every15_LastRunTomorrowIsDue", "Every 15 Minutes", "", "9:00AM", "12/19/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 10, 0, 0), 0},
    DueCase{"HasRun_Every15_AcrossNewYear", "Every 15 Minutes", "", "9:00AM", "12/31/2026 11:50:00 PM", MakeMoment(2027, 1, 1, 0, 1, 0), 240},
    DueCase{"HasRun_Every15_IntoLeapDay2024", "Every 15 Minutes", "", "9:00AM", "2/28/2024 11:50:00 PM", MakeMoment(2024, 2, 29, 0, 1, 0), 240},
    DueCase{"HasRun_Every15_OutOfLeapDay1996", "Every 15 Minutes", "", "9:00AM", "2/29/1996 11:55:00 PM", MakeMoment(1996, 3, 1, 0, 5, 0), 300},
    DueCase{"HasRun_Hourly_RanHalfAnHourAgo", "Hourly", "", "10:00AM", "12/18/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 10, 30, 0), 1800},
    DueCase{"HasRun_Hourly_SixtyMinuteBoundariesBySecondCount", "Hourly", "", "10:00AM", "12/18/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 11, 0, 59), -59},
    DueCase{"HasRun_Hourly_SixtyOneMinuteBoundariesIsExpired", "Hourly", "", "10:00AM", "12/18/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 11, 1, 0), 0},
    DueCase{"HasRun_Hourly_YesterdayAcrossMidnight", "Hourly", "", "10:00AM", "12/17/2026 11:30:00 PM", MakeMoment(2026, 12, 18, 0, 10, 0), 1200},
    DueCase{"HasRun_Hourly_YesterdayFiftyNineBoundaries", "Hourly", "", "10:00AM", "12/17/2026 11:30:00 PM", MakeMoment(2026, 12, 18, 0, 29, 59), 1},
    DueCase{"HasRun_Hourly_YesterdaySixtyBoundariesTakesTheWindowRule", "Hourly", "", "1:00AM", "12/17/2026 11:30:00 PM", MakeMoment(2026, 12, 18, 0, 30, 0), 1800},
    DueCase{"HasRun_Hourly_YesterdaySixtyBoundariesFarRunTime", "Hourly", "", "10:00AM", "12/17/2026 11:30:00 PM", MakeMoment(2026, 12, 18, 0, 30, 0), 9999},
    DueCase{"HasRun_Hourly_YesterdayMorningBeforeRunTime", "Hourly", "", "9:00AM", "12/17/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 8, 30, 0), 1800},
    DueCase{"HasRun_Hourly_YesterdayMorningAfterRunTime", "Hourly", "", "9:00AM", "12/17/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 9, 30, 0), 0},
    DueCase{"HasRun_Hourly_YesterdayMorningTooEarly", "Hourly", "", "9:00AM", "12/17/2026 10:00:00 AM", MakeMoment(2026, 12, 18, 7, 59, 59), 9999},
    DueCase{"HasRun_Hourly_TwoDaysBackAfterMidnight", "Hourly", "", "9:00AM", "12/16/2026 11:30:00 PM", MakeMoment(2026, 12, 18, 0, 10, 0), 0},
    DueCase{"HasRun_Hourly_TwoDaysBackBeforeRunTime", "Hourly", "", "9:00AM", "12/16/2026 11:30:00 PM", MakeMoment(2026, 12, 18, 8, 30, 0), 0},
    DueCase{"HasRun_Hourly_AcrossNewYear", "Hourly", "", "10:00AM", "12/31/2026 11:30:00 PM", MakeMoment(2027, 1, 1, 0, 10, 0), 1200},
    DueCase{"HasRun_Daily_RanTodayRunTimeLaterInTheSameClockHour", "Daily", "", "10:45AM", "12/18/2026 9:20:00 AM", MakeMoment(2026, 12, 18, 10, 5, 0), 900},
    DueCase{"HasRun_Daily_RanTodayRunTimeInTheNextClockHour", "Daily", "", "10:45AM", "12/18/2026 9:20:00 AM", MakeMoment(2026, 12, 18, 9, 55, 0), 9999},
    DueCase{"HasRun_Daily_RanTodayAtRunTime", "Daily", "", "10:45AM", "12/18/2026 9:20:00 AM", MakeMoment(2026, 12, 18, 10, 45, 0), 9999},
    DueCase{"HasRun_Daily_RanTodayAfterRunTime", "Daily", "", "10:45AM", "12/18/2026 9:20:00 AM", MakeMoment(2026, 12, 18, 10, 46, 0), 9999},
    DueCase{"HasRun_Daily_RanYesterdayTakesTheWindowRule", "Daily", "", "10:45AM", "12/17/2026 10:45:00 AM", MakeMoment(2026, 12, 18, 10, 15, 0), 1800},
    DueCase{"HasRun_Daily_RanYesterdayAfterRunTime", "Daily", "", "10:45AM", "12/17/2026 10:45:00 AM", MakeMoment(2026, 12, 18, 11, 0, 0), 0},
    DueCase{"HasRun_Daily_RanYearsAgo", "Daily", "", "10:45AM", "1/1/2020 10:45:00 AM", MakeMoment(2026, 12, 18, 10, 44, 59), 1},
    DueCase{"HasRun_Daily_RanTodayLastValueInRange", "Daily", "", "10:30AM", "12/18/2026 12:00:00 AM", MakeMoment(2026, 12, 18, 10, 6, 7), -32767},
    DueCase{"HasRun_Daily_RanTodayBelowRangeSaturates", "Daily", "", "10:30AM", "12/18/2026 12:00:00 AM", MakeMoment(2026, 12, 18, 10, 6, 9), -32768},
    DueCase{"HasRun_Daily_RanTodayFarBelowRangeSaturates", "Daily", "", "11:59PM", "12/18/2026 12:00:00 AM", MakeMoment(2026, 12, 18, 23, 30, 0), -32768},
    DueCase{"HasRun_Weekly_RanToday", "Weekly", "Friday", "1:30PM", "12/18/2026 1:30:00 PM", MakeMoment(2026, 12, 18, 14, 0, 0), 9999},
    DueCase{"HasRun_Weekly_EarlierFridayAfterRunTime", "Weekly", "Friday", "1:30PM", "12/11/2026 1:30:05 PM", MakeMoment(2026, 12, 18, 14, 0, 0), 0},
    DueCase{"HasRun_Weekly_EarlierFridayWithinTheHourBefore", "Weekly", "Friday", "1:30PM", "12/11/2026 1:30:05 PM", MakeMoment(2026, 12, 18, 13, 0, 0), 1800},
    DueCase{"HasRun_Weekly_EarlierFridayMoreThanAnHourBefore", "Weekly", "Friday", "1:30PM", "12/11/2026 1:30:05 PM", MakeMoment(2026, 12, 18, 12, 29, 59), 9999},
    DueCase{"HasRun_Weekly_EarlierOnAThursday", "Weekly", "Friday", "1:30PM", "12/11/2026 1:30:05 PM", MakeMoment(2026, 12, 17, 14, 0, 0), 9999},
    DueCase{"HasRun_Weekly_LowerCaseDayReadsAsMonday", "Weekly", "friday", "1:30PM", "12/11/2026 1:30:05 PM", MakeMoment(2026, 12, 14, 14, 0, 0), 0},
    DueCase{"HasRun_Weekly_LowerCaseDayNotOnAFriday", "Weekly", "friday", "1:30PM", "12/11/2026 1:30:05 PM", MakeMoment(2026, 12, 18, 14, 0, 0), 9999},
    DueCase{"HasRun_Weekly_SundayAfterRunTime", "Weekly", "Sunday", "9:00AM", "12/13/2026 9:00:00 AM", MakeMoment(2026, 12, 20, 9, 0, 0), 0},
    DueCase{"HasRun_Monthly_RanToday", "Monthly", "22nd", "8:30AM", "12/22/2026 8:30:00 AM", MakeMoment(2026, 12, 22, 9, 0, 0), 9999},
    DueCase{"HasRun_Monthly_RanLastMonthHalfAnHourBefore", "Monthly", "22nd", "8:30AM", "11/22/2026 8:30:00 AM", MakeMoment(2026, 12, 22, 8, 0, 0), 1800},
    DueCase{"HasRun_Monthly_RanLastMonthAfterRunTime", "Monthly", "22nd", "8:30AM", "11/22/2026 8:30:00 AM", MakeMoment(2026, 12, 22, 9, 0, 0), 0},
    DueCase{"HasRun_Monthly_RanLastMonthMoreThanAnHourBefore", "Monthly", "22nd", "8:30AM", "11/22/2026 8:30:00 AM", MakeMoment(2026, 12, 22, 7, 29, 0), 9999},
    DueCase{"HasRun_Monthly_RanLastMonthOnAnotherDay", "Monthly", "22nd", "8:30AM", "11/22/2026 8:30:00 AM", MakeMoment(2026, 12, 23, 9, 0, 0), 9999},
    DueCase{"HasRun_Monthly_RanTodayRunDayIsNotRead", "Monthly", "xx", "8:30AM", "12/22/2026 8:30:00 AM", MakeMoment(2026, 12, 22, 9, 0, 0), 9999},
    DueCase{"HasRun_Yearly_RanToday", "Yearly", "January 21", "9:00AM", "1/21/2026 9:00:00 AM", MakeMoment(2026, 1, 21, 10, 0, 0), 9999},
    DueCase{"HasRun_Yearly_RanLastYearHalfAnHourBefore", "Yearly", "January 21", "9:00AM", "1/21/2025 9:00:00 AM", MakeMoment(2026, 1, 21, 8, 30, 0), 1800},
    DueCase{"HasRun_Yearly_RanLastYearAfterRunTime", "Yearly", "January 21", "9:00AM", "1/21/2025 9:00:00 AM", MakeMoment(2026, 1, 21, 10, 0, 0), 0},
    DueCase{"HasRun_Yearly_RanLastYearOnAnotherDay", "Yearly", "January 21", "9:00AM", "1/21/2025 9:00:00 AM", MakeMoment(2026, 1, 22, 10, 0, 0), 9999},
    DueCase{"HasRun_Yearly_LeapDayAfterFourYears", "Yearly", "February 29", "9:00AM", "2/29/2020 9:00:00 AM", MakeMoment(2024, 2, 29, 9, 0, 0), 0},
    DueCase{"HasRun_Yearly_LeapDayNotDueIn2025", "Yearly", "February 29", "9:00AM", "2/29/2024 9:00:00 AM", MakeMoment(2025, 2, 28, 9, 0, 0), 9999},
    DueCase{"HasRun_Yearly_RanTodayRunDayIsNotRead", "Yearly", "April 31", "9:00AM", "12/18/2026 9:00:00 AM", MakeMoment(2026, 12, 18, 10, 0, 0), 9999},
    DueCase{"HasRun_EveryWeek_RanEarlierToday", "Every week", "Monday,Friday", "9:00AM", "12/18/2026 9:00:00 AM", MakeMoment(2026, 12, 18, 15, 0, 0), 9999},
    DueCase{"HasRun_EveryWeek_RanMondayFridayBeforeRunTime", "Every week", "Monday,Friday", "9:00AM", "12/14/2026 9:00:00 AM", MakeMoment(2026, 12, 18, 8, 30, 0), 1800},
    DueCase{"HasRun_EveryWeek_RanMondayFridayAfterRunTime", "Every week", "Monday,Friday", "9:00AM", "12/14/2026 9:00:00 AM", MakeMoment(2026, 12, 18, 9, 30, 0), 0},
    DueCase{"HasRun_EveryWeek_RanMondayTuesdayNotListed", "Every week", "Monday,Friday", "9:00AM", "12/14/2026 9:00:00 AM", MakeMoment(2026, 12, 15, 9, 30, 0), 9999},
    DueCase{"HasRun_EveryMonth_RanEarlierToday", "Every month", "1st,Last day", "9:00AM", "12/31/2026 9:00:00 AM", MakeMoment(2026, 12, 31, 10, 0, 0), 9999},
    DueCase{"HasRun_EveryMonth_Ran1stLastDayBeforeRunTime", "Every month", "1st,Last day", "9:00AM", "12/1/2026 9:00:00 AM", MakeMoment(2026, 12, 31, 8, 30, 0), 1800},
    DueCase{"HasRun_EveryMonth_Ran1st15thNotListed", "Every month", "1st,Last day", "9:00AM", "12/1/2026 9:00:00 AM", MakeMoment(2026, 12, 15, 9, 30, 0), 9999},
    DueCase{"HasRun_UnknownScheduleWeekdays", "Weekdays", "", "9:00AM", "12/17/2026 9:00:00 AM", MakeMoment(2026, 12, 18, 9, 30, 0), 9999}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct FailureCase {
    const char* name;
    const char* schedule;
    const char* runDay;
    const char* runTime;
    const char* lastRun;
    Moment now;
    // Also tells which of the entry's texts is read first or at all when the others are fine or
    // would not matter.
    const char* named; // the unreadable text as the description quotes it
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class GetSecondsToRunFailure : public ::testing::TestWithParam<FailureCase> {};

// An unreadable text must end in an exception, not in 9999, so that a broken entry is not mistaken
// for one that is merely not due.
TEST_P(GetSecondsToRunFailure, ThrowsATypeMismatchNamingTheText) {
    const FailureCase& c = GetParam();
    const core::TaskEntry entry = Entry(c.schedule, c.runDay, c.runTime, c.lastRun);
    // The exception is caught by hand because its number, source and description are all checked.
    // One of another type is not caught here, and GoogleTest reports it as a failure.
    try {
        // Held in 16 bits, the type that explains the limits of 32767 and -32768 in the golden
        // table.
        const std::int16_t wait = core::GetSecondsToRun(entry, SnapshotAt(c.now));
        // Reached when the call returned a wait; printing it shows which way the entry was judged.
        ADD_FAILURE() << "judged without a failure: " << wait;
    } catch (const core::Error& error) {
        EXPECT_EQ(error.number, core::kTypeMismatch);
        EXPECT_EQ(error.source, core::kErrorSource);
        // The search includes the quotation marks. For an empty text it therefore looks for a pair
        // of quotes, while a search for the bare empty text would succeed in any description.
        EXPECT_NE(error.description.find(std::string("\"") + c.named + "\""), std::string::npos)
            << error.description;
    }
}

// Half past nine on Friday 18 December 2026, half an hour after the 9:00AM that most rows use, so
// that a row which did not throw would be judged on an ordinary day.
const Moment kFriday = MakeMoment(2026, 12, 18, 9, 30);

// RunTimeReadBeforeTheSchedule and LastRunOfAnUnknownSchedule show that run time and last run are
// read even when the schedule is unknown and the answer would be 9999 anyway. The run day is read
// for Monthly and Yearly, whether the task has never run or ran on an earlier day. A monthly day
// needs a number before its two-letter ending, so st and 2 2nd fail. A yearly date must exist, so
// April 31 fails, and the month name must match with its capital.
INSTANTIATE_TEST_SUITE_P(
    Entries, GetSecondsToRunFailure,
    ::testing::Values(
        FailureCase{"RunTimeHour25", "Daily", "", "25:00PM", "", kFriday, "25:00PM"},
        FailureCase{"EmptyRunTime", "Daily", "", "", "", kFriday, ""},
        FailureCase{"RunTimeReadBeforeTheSchedule", "Weekdays", "", "soon", "", kFriday, "soon"},
        FailureCase{"RunTimeReadBeforeTheLastRun", "Daily", "", "9:00", "12/17/2026 9:00:00 AM",
                    kFriday, "9:00"},
        FailureCase{"LastRunInWords", "Daily", "", "9:00AM", "yesterday", kFriday, "yesterday"},
        FailureCase{"LastRunOnADayThatDoesNotExist", "Hourly", "", "9:00AM", "2/30/2026 1:00:00 AM",
                    kFriday, "2/30/2026 1:00:00 AM"},
        FailureCase{"LastRunInAnotherForm", "Every 15 Minutes", "", "9:00AM", "2026-12-18 09:00:00",
                    kFriday, "2026-12-18 09:00:00"},
        FailureCase{"LastRunOfAnUnknownSchedule", "Weekdays", "", "9:00AM", "never", kFriday,
                    "never"},
        FailureCase{"MonthlyDayIsNoNumber", "Monthly", "xxnd", "9:00AM", "", kFriday, "xxnd"},
        FailureCase{"MonthlyEmptyRunDay", "Monthly", "", "9:00AM", "", kFriday, ""},
        FailureCase{"MonthlySuffixOnly", "Monthly", "st", "9:00AM", "", kFriday, "st"},
        FailureCase{"MonthlyBlankInTheNumber", "Monthly", "2 2nd", "9:00AM", "", kFriday, "2 2nd"},
        FailureCase{"MonthlyAfterAnEarlierRun", "Monthly", "x", "9:00AM", "11/22/2026 8:30:00 AM",
                    kFriday, "x"},
        FailureCase{"YearlyUnknownMonth", "Yearly", "Smarch 3", "9:00AM", "", kFriday, "Smarch 3"},
        FailureCase{"YearlyApril31", "Yearly", "April 31", "9:00AM", "", kFriday, "April 31"},
        FailureCase{"YearlyFebruary30", "Yearly", "February 30", "9:00AM", "", kFriday,
                    "February 30"},
        FailureCase{"YearlyLowerCaseMonth", "Yearly", "january 21", "9:00AM", "", kFriday,
                    "january 21"},
        FailureCase{"YearlyEmptyRunDay", "Yearly", "", "9:00AM", "", kFriday, ""},
        FailureCase{"YearlyAfterAnEarlierRun", "Yearly", "April 31", "9:00AM",
                    "12/17/2026 9:00:00 AM", kFriday, "April 31"}),
    [](const auto& info) { return std::string(info.param.name); });

struct IndexCase {
    // Serves as input and as the printed form. There is no name for the generator to use, so
    // GoogleTest numbers these tests instead.
    const char* text;
    // Counted from 0 for Monday, and 0 as well for a text that is no weekday name.
    int weekday;
    // Counted from 0 for January, unlike the months from 1 to 12 that MakeMoment takes, and 11 for
    // a text that is no month name.
    int month;
};
void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NameIndices : public ::testing::TestWithParam<IndexCase> {};

// Each text goes through both lookups, so every weekday name also tests an unknown month and every
// month name an unknown weekday.
TEST_P(NameIndices, WeekdayAndMonthIndexCompareExactlyWithCase) {
    const IndexCase& c = GetParam();
    EXPECT_EQ(core::WeekdayIndex(c.text), c.weekday);
    EXPECT_EQ(core::MonthIndex(c.text), c.month);
}

// Unknown names do not fail: they give the first weekday and the last month. Monday and friday
// both give 0, and December and Dec both give 11, so a caller cannot tell a match from a miss by
// the number. This is why the golden row with the run day friday and an earlier run is due on
// Monday 14 December and not on Friday the 18th. One trailing blank, as in "Friday ", is enough to
// miss.
INSTANTIATE_TEST_SUITE_P(Names, NameIndices,
                         ::testing::Values(IndexCase{"Monday", 0, 11}, IndexCase{"Tuesday", 1, 11},
                                           IndexCase{"Wednesday", 2, 11},
                                           IndexCase{"Thursday", 3, 11}, IndexCase{"Friday", 4, 11},
                                           IndexCase{"Saturday", 5, 11}, IndexCase{"Sunday", 6, 11},
                                           IndexCase{"friday", 0, 11}, IndexCase{"Friday ", 0, 11},
                                           IndexCase{"", 0, 11}, IndexCase{"January", 0, 0},
                                           IndexCase{"February", 0, 1}, IndexCase{"March", 0, 2},
                                           IndexCase{"April", 0, 3}, IndexCase{"May", 0, 4},
                                           IndexCase{"June", 0, 5}, IndexCase{"July", 0, 6},
                                           IndexCase{"August", 0, 7}, IndexCase{"September", 0, 8},
                                           IndexCase{"October", 0, 9}, IndexCase{"November", 0, 10},
                                           IndexCase{"December", 0, 11}, IndexCase{"Dec", 0, 11},
                                           IndexCase{"january", 0, 11}));

} // namespace
