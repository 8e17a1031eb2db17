/*
 * Holds the search for a task's next run against slower or independent answers. Within windows of
 * some hours, NextRun must give the same result as asking GetSecondsToRun for one second after
 * another, first for a table of cases and then for random entries shared out among threads.
 * Searches too long for that are compared with answers written down by hand. The last part plays a
 * scheduler on a fake clock and expects UpcomingRuns, given the list as it was at the start, to
 * name the same runs in the same order.
 */
#include "NextRun.h"
#include "DateTime.h"
#include "DueEvaluation.h"
#include "Error.h"
#include "Scheduler.h"
#include "TaskEditorRules.h"
#include "support/FakeClock.h"
#include "support/FakeNotifier.h"
#include "support/FakeTaskActions.h"
#include "support/SchedulerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
// Declared ahead because PrintTo below needs it, while its definition comes later in this
// namespace.
std::string Describe(const core::NextRunResult& result);
}

namespace core {
// Has to be in namespace core, where NextRunResult lives, for GoogleTest to find it by the
// argument's type.
void PrintTo(const NextRunResult& result, std::ostream* os) {
    *os << Describe(result);
}
} // namespace core

namespace {

using namespace std::chrono_literals;
using core::MakeMoment;
using core::Moment;
using core::NextRunResult;
using Outcome = NextRunResult::Outcome;

// Fills the fields that play no part in the judging with fixed texts. The list is positional and
// must follow the order of the members of TaskEntry.
core::TaskEntry Entry(std::string schedule, std::string runDay, std::string runTime,
                      std::string lastRun) {
    return {"task",
            std::move(schedule),
            std::move(runDay),
            std::move(runTime),
            "Message",
            "hello",
            std::move(lastRun),
            "New"};
}

std::string Describe(const core::TaskEntry& entry, Moment from) {
    return entry.schedule + " \"" + entry.runDay + "\" " + entry.runTime + ", last run \"" +
           entry.lastRun + "\", from " + core::DefaultText(from);
}

std::string Describe(const NextRunResult& result) {
    switch (result.outcome) {
    case Outcome::Due:
        return "due " + core::DefaultText(result.at);
    // Gives no moment, because a search without a find has none to tell.
    case Outcome::NotWithinHorizon:
        return "not within";
    case Outcome::CannotBeJudged:
        return "cannot be judged " + core::DefaultText(result.at) + ": " + result.failure;
    }
    return {};
}

// The scheduler's own view, one second after another: the snapshot of each second as ReadClock
// takes it, judged by GetSecondsToRun.
NextRunResult BruteForce(const core::TaskEntry& entry, Moment from, Moment until) {
    testing_support::FakeClock clock;
    // The window includes its start and leaves out its end. Since time only moves forward here,
    // the first second that is due or cannot be judged decides the result, whichever comes first.
    for (Moment t = from; t < until; t += 1s) {
        clock.SetNow(t);
        try {
            // A wait of zero or less means due, so an entry that is already overdue is found at
            // the very first second.
            if (core::GetSecondsToRun(entry, core::ReadClock(clock)) <= 0)
                return {Outcome::Due, t, {}};
        } catch (const core::Error& error) {
            // A failure ends the search at its own moment. An entry can be judged on one day and
            // fail on the next, so the moment is part of the answer.
            return {Outcome::CannotBeJudged, t, error.description};
        }
    }
    return {};
}

// December 2026: Monday the 14th to Sunday the 20th.
struct SearchCase {
    const char* name;
    const char* schedule;
    const char* runDay;
    const char* runTime;
    const char* lastRun;
    Moment from;
    // Each hour costs the brute force up to 3600 judgings, so windows are kept just long enough to
    // reach the moment of interest.
    int windowHours;
};
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class NextRunAgreesWithBruteForce : public testing::TestWithParam<SearchCase> {};

TEST_P(NextRunAgreesWithBruteForce, OnEveryKind) {
    const SearchCase& c = GetParam();
    const core::TaskEntry entry = Entry(c.schedule, c.runDay, c.runTime, c.lastRun);
    // Both searches get the same end, so "not within" means the same for each of them.
    const Moment until = c.from + std::chrono::hours{c.windowHours};
    const NextRunResult expected = BruteForce(entry, c.from, until);
    const NextRunResult found = core::NextRun(entry, c.from, until);
    EXPECT_EQ(found, expected) << Describe(entry, c.from) << ": found " << Describe(found)
                               << ", second by second " << Describe(expected);
}

// A shorter MakeMoment for the tables, with the seconds left out where they are zero.
Moment At(int year, int month, int day, int hour, int minute, int second = 0) {
    return MakeMoment(year, month, day, hour, minute, second);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, NextRunAgreesWithBruteForce, testing::Values(
    SearchCase{"Every15NeverRunHoursAhead", "Every 15 Minutes", "", "11:30PM", "", At(2026, 12, 14, 8, 0), 18},
    SearchCase{"Every15NeverRunFarBeyondSixteenBits", "Every 15 Minutes", "", "11:30PM", "", At(2026, 12, 14, 0, 0), 24},
    SearchCase{"Every15NeverRunPassed", "Every 15 Minutes", "", "9:00AM", "", At(2026, 12, 14, 10, 0), 2},
    SearchCase{"Every15RanToday", "Every 15 Minutes", "", "9:00AM", "12/14/2026 10:00:00 AM", At(2026, 12, 14, 10, 5), 2},
    SearchCase{"Every15RanTodayWithSeconds", "Every 15 Minutes", "", "9:00AM", "12/14/2026 10:00:37 AM", At(2026, 12, 14, 10, 0, 37), 2},
    SearchCase{"Every15RanYesterdayLate", "Every 15 Minutes", "", "9:00AM", "12/13/2026 11:50:30 PM", At(2026, 12, 14, 0, 0), 24},
    SearchCase{"Every15RanYesterdayEarly", "Every 15 Minutes", "", "9:00AM", "12/13/2026 8:00:00 PM", At(2026, 12, 14, 0, 0), 24},
    SearchCase{"Every15RanTwoDaysBack", "Every 15 Minutes", "", "9:00AM", "12/12/2026 11:59:59 PM", At(2026, 12, 14, 0, 0), 2},
    SearchCase{"Every15LastRunLaterToday", "Every 15 Minutes", "", "9:00AM", "12/14/2026 3:00:00 PM", At(2026, 12, 14, 10, 0), 12},
    SearchCase{"Every15LastRunFarLaterToday", "Every 15 Minutes", "", "9:00AM", "12/14/2026 11:00:00 PM", At(2026, 12, 14, 0, 0), 25},
    SearchCase{"Every15LastRunTomorrow", "Every 15 Minutes", "", "9:00AM", "12/15/2026 1:00:00 AM", At(2026, 12, 14, 22, 0), 6},
    SearchCase{"HourlyNeverRun", "Hourly", "", "10:00AM", "", At(2026, 12, 14, 0, 0), 24},
    SearchCase{"HourlyRanToday", "Hourly", "", "10:00AM", "12/14/2026 10:00:12 AM", At(2026, 12, 14, 10, 30), 3},
    SearchCase{"HourlyRanYesterdayAcrossMidnight", "Hourly", "", "10:00AM", "12/13/2026 11:30:30 PM", At(2026, 12, 14, 0, 0), 24},
    SearchCase{"HourlyRanYesterdayLongAgo", "Hourly", "", "9:00AM", "12/13/2026 10:00:00 AM", At(2026, 12, 14, 0, 0), 24},
    SearchCase{"HourlyRanYesterdayAfterRunTime", "Hourly", "", "12:10AM", "12/13/2026 11:30:30 PM", At(2026, 12, 14, 0, 0), 3},
    SearchCase{"HourlyLastRunLaterToday", "Hourly", "", "9:00AM", "12/14/2026 6:00:00 PM", At(2026, 12, 14, 8, 0), 20},
    SearchCase{"HourlyLastRunFarLaterToday", "Hourly", "", "9:00AM", "12/14/2026 11:00:00 PM", At(2026, 12, 14, 0, 0), 26},
    SearchCase{"DailyNeverRun", "Daily", "", "9:05AM", "", At(2026, 12, 14, 9, 5, 1), 26},
    SearchCase{"DailyRanTodayInRunTimeHour", "Daily", "", "10:45AM", "12/14/2026 9:20:00 AM", At(2026, 12, 14, 9, 30), 26},
    SearchCase{"DailyRanTodayLongBefore", "Daily", "", "10:45AM", "12/14/2026 8:00:00 AM", At(2026, 12, 14, 9, 30), 26},
    SearchCase{"DailyRanTodayAfterRunTime", "Daily", "", "10:45AM", "12/14/2026 11:00:00 AM", At(2026, 12, 14, 11, 0), 26},
    SearchCase{"DailyLastRunLaterToday", "Daily", "", "10:45AM", "12/14/2026 10:50:00 PM", At(2026, 12, 14, 10, 0), 26},
    SearchCase{"DailyMidnight", "Daily", "", "12:00AM", "12/14/2026 12:00:00 AM", At(2026, 12, 14, 0, 0, 1), 26},
    SearchCase{"WeeklyNeverRun", "Weekly", "Wednesday", "1:30PM", "", At(2026, 12, 14, 14, 0), 50},
    SearchCase{"WeeklyRanToday", "Weekly", "Monday", "1:30PM", "12/14/2026 1:30:00 PM", At(2026, 12, 14, 14, 0), 30},
    SearchCase{"WeeklyRanEarlier", "Weekly", "Tuesday", "12:30AM", "12/8/2026 12:30:00 AM", At(2026, 12, 14, 20, 0), 8},
    SearchCase{"WeeklyLowerCaseNeverRun", "Weekly", "tuesday", "1:30PM", "", At(2026, 12, 14, 0, 0), 50},
    SearchCase{"WeeklyOtherTextRanReadsAsMonday", "Weekly", "Fri", "1:30PM", "12/7/2026 1:30:00 PM", At(2026, 12, 14, 0, 0), 20},
    SearchCase{"MonthlyMonthEnd", "Monthly", "31st", "8:30AM", "", At(2026, 12, 30, 12, 0), 24},
    SearchCase{"MonthlyRanToday", "Monthly", "15th", "8:30AM", "12/15/2026 9:00:00 AM", At(2026, 12, 15, 9, 0), 20},
    SearchCase{"MonthlyNoNumberRanToday", "Monthly", "xx", "8:30AM", "12/15/2026 9:00:00 AM", At(2026, 12, 15, 9, 0), 20},
    SearchCase{"MonthlyNoNumberNeverRun", "Monthly", "", "8:30AM", "", At(2026, 12, 15, 9, 0), 2},
    SearchCase{"YearlyLeapDay", "Yearly", "February 29", "12:00AM", "", At(2028, 2, 28, 12, 0), 20},
    SearchCase{"YearlyLeapDayInOtherYear", "Yearly", "February 29", "12:00AM", "", At(2027, 2, 28, 12, 0), 30},
    SearchCase{"YearlyNoDate", "Yearly", "April 31", "9:00AM", "", At(2027, 4, 30, 12, 0), 2},
    SearchCase{"YearlyNoDateRanToday", "Yearly", "April 31", "9:00AM", "4/30/2027 10:00:00 AM", At(2027, 4, 30, 12, 0), 20},
    SearchCase{"EveryWeek", "Every week", "Tuesday,Thursday", "7:00PM", "", At(2026, 12, 15, 19, 0, 1), 50},
    SearchCase{"EveryWeekRanToday", "Every week", "Monday,Tuesday", "7:00PM", "12/14/2026 7:00:00 PM", At(2026, 12, 14, 19, 0, 1), 30},
    SearchCase{"EveryMonthLastDayOfLeapFebruary", "Every month", "1st,Last day", "11:59PM", "", At(2028, 2, 28, 23, 59), 30},
    SearchCase{"EveryMonthFifteenth", "Every month", "15th", "12:00PM", "11/15/2026 12:00:00 PM", At(2026, 12, 14, 12, 0), 30},
    SearchCase{"EveryMonthTwentyFirstHolds1st", "Every month", "21st", "12:00PM", "", At(2026, 12, 31, 12, 0), 30},
    SearchCase{"OtherSchedule", "Weekdays", "", "9:00AM", "", At(2026, 12, 14, 8, 0), 26},
    SearchCase{"UnreadableRunTime", "Daily", "", "25:99XM", "", At(2026, 12, 14, 8, 0), 2},
    SearchCase{"UnreadableLastRun", "Daily", "", "9:00AM", "yesterday", At(2026, 12, 14, 8, 0), 2},
    SearchCase{"ZeroHour", "Daily", "", "0:30PM", "12/14/2026 8:00:00 AM", At(2026, 12, 14, 8, 0), 26}
));
// clang-format on

// Searches that reach far beyond a brute force's window, with their known answers.
struct FarCase {
    const char* name;
    const char* schedule;
    const char* runDay;
    const char* lastRun;
    Moment from;
    // The whole result, so a case can also expect a failure with its moment and its text.
    NextRunResult expected;
};
void PrintTo(const FarCase& c, std::ostream* os) {
    *os << c.name;
}

class NextRunFar : public testing::TestWithParam<FarCase> {};

TEST_P(NextRunFar, FindsTheKnownAnswer) {
    const FarCase& c = GetParam();
    // The run time is 9:00AM in all these cases. A find is therefore at 9:00 on its day, except
    // where the entry has never run and the search starts on that day after 9:00; then it is due
    // at the start itself.
    const core::TaskEntry entry = Entry(c.schedule, c.runDay, "9:00AM", c.lastRun);
    // Without an end given, the search uses its own horizon. From March 1, 2027 the leap day of
    // 2028 is 365 days away and is found; from March 1, 2026 it is more than a year further and is
    // not.
    EXPECT_EQ(core::NextRun(entry, c.from), c.expected) << Describe(entry, c.from);
}

NextRunResult DueAt(Moment at) {
    return {Outcome::Due, at, {}};
}
// A result made without arguments stands for "nothing found", the same value BruteForce returns
// when its window runs out.
const NextRunResult kNotWithin{};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, NextRunFar, testing::Values(
    FarCase{"YearlyNextYear", "Yearly", "December 18", "12/18/2026 9:00:00 AM", At(2026, 12, 18, 9, 0, 1), DueAt(At(2027, 12, 18, 9, 0))},
    FarCase{"YearlyADayLessThanAYear", "Yearly", "December 17", "", At(2026, 12, 18, 0, 0), DueAt(At(2027, 12, 17, 9, 0))},
    FarCase{"LeapDayFromAYearBefore", "Yearly", "February 29", "", At(2027, 3, 1, 0, 0), DueAt(At(2028, 2, 29, 9, 0))},
    FarCase{"LeapDayTooFar", "Yearly", "February 29", "", At(2026, 3, 1, 0, 0), kNotWithin},
    FarCase{"LeapDayRanThisYear", "Yearly", "February 29", "2/29/2028 9:00:00 AM", At(2028, 2, 29, 10, 0), kNotWithin},
    FarCase{"MonthlyThirtyFirst", "Monthly", "31st", "1/31/2027 9:00:00 AM", At(2027, 1, 31, 10, 0), DueAt(At(2027, 3, 31, 9, 0))},
    FarCase{"MonthlyThirtieth", "Monthly", "30th", "1/30/2028 9:00:00 AM", At(2028, 1, 30, 10, 0), DueAt(At(2028, 3, 30, 9, 0))},
    FarCase{"MonthlyNoSuchDay", "Monthly", "32nd", "", At(2026, 12, 14, 0, 0), kNotWithin},
    FarCase{"MonthlyNoNumberRanToday", "Monthly", "x", "12/14/2026 9:00:00 AM", At(2026, 12, 14, 10, 0),
            {Outcome::CannotBeJudged, At(2026, 12, 15, 0, 0), "Type mismatch: the Monthly run day \"x\" is not a day of the month"}},
    FarCase{"WeeklyLowerCase", "Weekly", "friday", "", At(2026, 12, 14, 0, 0), kNotWithin},
    FarCase{"WeeklyRanToday", "Weekly", "Friday", "12/18/2026 9:00:00 AM", At(2026, 12, 18, 9, 0, 1), DueAt(At(2026, 12, 25, 9, 0))},
    FarCase{"EveryWeekNoName", "Every week", "Mo,Fr", "", At(2026, 12, 14, 0, 0), kNotWithin},
    FarCase{"EveryMonthNoToken", "Every month", "", "", At(2026, 12, 14, 0, 0), kNotWithin},
    FarCase{"EveryMonthLastDay", "Every month", "Last day", "", At(2027, 2, 1, 0, 0), DueAt(At(2027, 2, 28, 9, 0))},
    FarCase{"EveryMonthNextMonth", "Every month", "15th", "12/15/2026 9:00:00 AM", At(2026, 12, 15, 9, 0, 1), DueAt(At(2027, 1, 15, 9, 0))},
    FarCase{"NeverRunAfterTheRunTimeOnItsDay", "Monthly", "31st", "", At(2027, 1, 31, 10, 0), DueAt(At(2027, 1, 31, 10, 0))},
    FarCase{"OtherSchedule", "Weekdays", "", "", At(2026, 12, 14, 0, 0), kNotWithin},
    FarCase{"YearlyNoDate", "Yearly", "April 31", "", At(2026, 12, 14, 0, 0),
            {Outcome::CannotBeJudged, At(2026, 12, 14, 0, 0), "Type mismatch: the Yearly run day \"April 31\" is not a date"}}
));
// clang-format on

// Random entries of every kind around month ends, leap days and the year's end, with run days
// and last runs (also in the future) near the moment searched from, so that most fall due
// within the window.
class RandomEntries {
public:
    explicit RandomEntries(unsigned seed) : random_(seed) {}

    // An entry together with the moment its search starts from; the two are drawn to suit each
    // other.
    struct Case {
        core::TaskEntry entry;
        Moment from;
    };

    Case Next() {
        // Days around which calendar rules change: ends of months with 28, 30 and 31 days, the end
        // of a year, the leap day of 2028, and February 28, 2100, which is followed by March 1
        // because 2100 is no leap year.
        static const Moment anchors[] = {
            At(2026, 12, 18, 0, 0), At(2026, 12, 31, 0, 0), At(2027, 1, 31, 0, 0),
            At(2027, 2, 28, 0, 0),  At(2027, 4, 30, 0, 0),  At(2028, 2, 29, 0, 0),
            At(2028, 3, 1, 0, 0),   At(2100, 2, 28, 0, 0),
        };
        // Moves the start to any second between two days before the anchor and one day after it,
        // so searches start on either side of it and can cross it.
        const Moment from = anchors[Uniform(0, std::size(anchors) - 1)] +
                            std::chrono::seconds{Uniform(-2 * kDay, kDay)};
        // The day the run day is fitted to, up to two days after the start. Run days drawn freely
        // would seldom fall within the 30 hours searched, and most cases would find nothing.
        const Moment near = from + std::chrono::days{Uniform(0, 2)};
        // "Yearly" stands twice and is drawn in two of ten cases on average. "Weekdays" is a
        // schedule for which the tables above expect no run.
        static const char* const schedules[] = {
            "Every 15 Minutes", "Hourly", "Daily",      "Weekly",      "Monthly",
            "Yearly",           "Yearly", "Every week", "Every month", "Weekdays",
        };
        core::TaskEntry entry =
            Entry(schedules[Uniform(0, std::size(schedules) - 1)], "", RunTime(), LastRun(from));
        // Filled in afterwards, because the form of the run day depends on the schedule drawn just
        // before.
        entry.runDay = RunDay(entry.schedule, near);
        return {std::move(entry), from};
    }

private:
    static constexpr long kDay = 86400;

    // Both ends are included, which is why the callers pass the size of an array less one.
    long Uniform(long low, long high) {
        return std::uniform_int_distribution<long>(low, high)(random_);
    }
    // True once in n draws on average; n must be at least 1.
    bool OneIn(long n) { return Uniform(1, n) == 1; }

    std::string RunTime() {
        // A few run times that cannot be read, so that failures are compared as well.
        if (OneIn(50))
            return "25:99XM";
        // Hours run from 1 to 12; in one draw of twenty the lower end is 0, which makes texts like
        // "0:30PM" possible.
        std::string hour = std::to_string(Uniform(OneIn(20) ? 0 : 1, 12));
        // Added whatever the length, so "9" can become "09" and "12" can become "012".
        if (OneIn(20))
            hour = "0" + hour;
        std::string minute = std::to_string(Uniform(0, 59));
        // A minute below ten gets its zero in three of four cases; otherwise 7 stays "7", as in
        // "9:7AM".
        if (minute.size() == 1 && !OneIn(4))
            minute = "0" + minute;
        return hour + ":" + minute + (OneIn(2) ? "AM" : "PM");
    }

    std::string LastRun(Moment from) {
        // Half of the entries have never run. Of the others about one in fifty gets a date that
        // does not exist.
        if (OneIn(2))
            return "";
        if (OneIn(50))
            return "12/32/2026 9:00:00 AM";
        // From three days before the start to two days after it, so a last run can also lie in the
        // future of the search.
        return core::DefaultText(from + std::chrono::seconds{Uniform(-3 * kDay, 2 * kDay)});
    }

    // Makes a run day in the form the schedule expects, usually one that fits the day near the
    // start, with some that match nothing or cannot be read.
    std::string RunDay(const std::string& schedule, Moment near) {
        const auto date = core::CalendarDateOf(near);
        // The calendar's day converts to unsigned only, and by a cast; the second cast makes it
        // signed for the sum and the clamp below.
        const auto dayOfMonth = static_cast<int>(static_cast<unsigned>(date.day()));
        const std::string weekday = core::FormatWeekdayName(near);
        if (schedule == "Weekly") {
            // Neither text is a full weekday name with its capital, so these entries test how such
            // texts are judged.
            if (OneIn(10))
                return OneIn(2) ? "Fri" : "monday";
            // Three times out of four the weekday of the near day itself, otherwise one of the
            // seven at random.
            return OneIn(4) ? std::string(core::WeekdayName(Uniform(0, 6))) : weekday;
        }
        if (schedule == "Monthly") {
            if (OneIn(30))
                return "xx";
            // Up to two days after the near day, held within 1 to 31: the 30th plus 2 becomes the
            // 31st. The month is not looked at, so from February 28 the 30th can come out, a day
            // that month does not have.
            return core::DayOrdinal(std::clamp<int>(dayOfMonth + Uniform(0, 2), 1, 31));
        }
        if (schedule == "Yearly") {
            // A date no year has, for entries that cannot be judged.
            if (OneIn(30))
                return "April 31";
            // Drawn often, since it exists only in leap years and several anchors lie next to it.
            if (OneIn(5))
                return "February 29";
            // The names are counted from 0 and the months from 1, hence the subtraction.
            return std::string(core::kMonthNames[static_cast<unsigned>(date.month()) - 1]) + " " +
                   std::to_string(dayOfMonth);
        }
        if (schedule == "Every week") {
            std::string days;
            for (int w = 0; w < 7; ++w) {
                // The near day's weekday is always taken and each other one with a chance of one
                // in five, so the list is never empty. The draw stands first in the condition and
                // so is made for all seven days.
                if (OneIn(5) || core::WeekdayName(w) == weekday)
                    days += (days.empty() ? "" : ",") + std::string(core::WeekdayName(w));
            }
            return days;
        }
        if (schedule == "Every month") {
            std::string tokens;
            for (const char* token : {"1st", "15th", "Last day"}) {
                // Each token stays with a chance of two in three, so about one list in 27 is left
                // empty, which is a case of its own.
                if (!OneIn(3))
                    tokens += (tokens.empty() ? "" : ",") + std::string(token);
            }
            return tokens;
        }
        return "";
    }

    std::mt19937 random_;
};

TEST(NextRunRandom, AgreesWithBruteForceOnThousandsOfEntries) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kCases = 300; // the same search, fewer samples under the sanitizers
#else
    constexpr int kCases = 2000;
#endif
    // 30 hours are 108000 seconds, which the brute force may have to judge one by one for each
    // case.
    constexpr auto kWindow = std::chrono::hours{30};
    // All cases are drawn before the threads start. The generator is not shared with them, and
    // they only read this list, so no lock is needed.
    std::vector<RandomEntries::Case> cases;
    RandomEntries random(20261218);
    for (int i = 0; i < kCases; ++i)
        cases.push_back(random.Next());

    // The brute force is slow; share it out.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // One text and one count for each worker. Both vectors have their full size before the first
    // thread starts, so no worker moves the memory another one writes to.
    std::vector<std::string> mismatches(threads);
    std::vector<int> due(threads);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w) {
        // The worker's number is captured by value, because the loop goes on changing w while the
        // thread runs; the rest is shared by reference and outlives the threads, which are joined
        // below.
        workers.emplace_back([&, w] {
            // Each worker takes every case whose index leaves its own number as remainder: with 8
            // threads, worker 3 takes 3, 11, 19 and so on. No case is done twice or left out, and
            // slow kinds are spread over the threads.
            for (std::size_t i = w; i < cases.size(); i += threads) {
                const auto& [entry, from] = cases[i];
                const NextRunResult expected = BruteForce(entry, from, from + kWindow);
                const NextRunResult found = core::NextRun(entry, from, from + kWindow);
                due[w] += expected.outcome == Outcome::Due;
                // Differences are gathered as text and reported after the join, so one run shows
                // all of them and not just the first.
                if (found != expected)
                    mismatches[w] += Describe(entry, from) + ": found " + Describe(found) +
                                     ", second by second " + Describe(expected) + "\n";
            }
        });
    }
    // The results may be read only after every worker has ended. A thread object destroyed without
    // being joined would also end the program.
    for (auto& worker : workers)
        worker.join();
    std::string all;
    for (const auto& text : mismatches)
        all += text;
    EXPECT_EQ(all, "");
    int dueCount = 0;
    for (const int n : due)
        dueCount += n;
    // Guards the sample itself: if hardly any entry fell due, the two searches would agree on "not
    // within" and prove little. With 2000 cases at least 667 must be due, with 300 at least 101.
    EXPECT_GT(dueCount, kCases / 3) << "many cases should fall due within the window";
}

// A day of ticks on a fake clock: the runs the scheduler makes, in order, with their moments.
class SchedulerDay : public testing::Test {
protected:
    SchedulerDay() { harness.ask.checked = false; }

    // Position and moment together, compared as a pair, so a right task at a wrong second counts
    // as a difference.
    struct Run {
        std::size_t index;
        Moment at;
        bool operator==(const Run&) const = default;
        friend void PrintTo(const Run& run, std::ostream* os) {
            *os << "entry " << run.index << " at " << core::DefaultText(run.at);
        }
    };
    struct RunRecorder final : core::MessageSink {
        // Keeps a reference to the clock, which must live as long as the recorder.
        explicit RunRecorder(const testing_support::FakeClock& clock) : clock(clock) {}
        void PostTaskMessage(const std::string& text) override {
            // The text is the position that Add wrote into the entry, so the number tells which
            // task ran. std::stoul throws on a text that does not start with a number, so only
            // entries made by Add may post here.
            posted.push_back({std::stoul(text), clock.Now()});
        }
        const testing_support::FakeClock& clock;
        std::vector<Run> posted;
    };

    // Each entry posts its own position as its message.
    void Add(std::string schedule, std::string runDay, std::string runTime) {
        core::TaskEntry entry =
            Entry(std::move(schedule), std::move(runDay), std::move(runTime), "");
        // The size before the insertion is the position the entry is about to get. This holds
        // because entries are only added, never removed, in these tests.
        entry.detail = std::to_string(list.size());
        list.InsertTask(entry);
        // A second list with the same entries that the scheduler does not touch. Its last runs
        // stay empty, while those in the played list are overwritten as tasks run.
        atStart.InsertTask(entry);
    }

    // Runs the scheduler from the load step up to the moment, one tick per timer interval.
    std::vector<Run> Play(Moment start, Moment until) {
        // The clock has to stand at the start before the scheduler takes its reference time and is
        // reset.
        clock.SetNow(start);
        scheduler.SetRefTimeNow();
        scheduler.Reset();
        while (clock.Now() < until) {
            // The interval is in milliseconds and is read again for each step. It has to be at
            // least 1000, because the division drops fractions of a second and the clock would
            // otherwise stand still.
            clock.Advance(std::chrono::seconds{timer.interval / 1000});
            scheduler.Tick();
        }
        return recorder.posted;
    }

    // The upcoming runs from the first tick, as many as the scheduler made and one more, which
    // must lie beyond the day played.
    void ExpectUpcomingRunsAgree(Moment start, Moment until) {
        const std::vector<Run> played = Play(start, until);
        // Stops here when nothing ran, since two empty lists would agree without showing anything.
        ASSERT_FALSE(played.empty());
        // One second after the start is the moment of the first tick, before which the scheduler
        // cannot run anything. The one run more than was played shows that the scheduler stopped
        // where the list goes on, and did not miss a run at the end.
        const auto upcoming = core::UpcomingRuns(atStart, start + 1s, played.size() + 1);
        std::vector<Run> listed;
        for (const auto& run : upcoming)
            listed.push_back({run.index, run.at});
        // Has to be an assertion that ends the test, because back() and pop_back() below need a
        // run to work on.
        ASSERT_EQ(listed.size(), played.size() + 1);
        EXPECT_GE(listed.back().at, until);
        // Takes off the extra run, so that the rest can be compared with the played runs one to
        // one, order included.
        listed.pop_back();
        EXPECT_EQ(listed, played);
    }

    // Declared first, because members are initialised in the order of their declaration and the
    // ones below refer to parts of the harness.
    testing_support::SchedulerHarnessWith<RunRecorder> harness;
    core::TaskList& list = harness.list;
    core::TaskList atStart{harness.notifier};
    testing_support::FakeClock& clock = harness.clock;
    testing_support::FakeTimer& timer = harness.timer;
    RunRecorder& recorder = harness.messages;
    core::Scheduler& scheduler = harness.scheduler;
};

TEST_F(SchedulerDay, UpcomingRunsAreTheRunsOfABusyDay) {
    Add("Every 15 Minutes", "", "9:00AM");
    Add("Hourly", "", "10:00AM");
    Add("Daily", "", "9:30AM");
    // The same time as the entry before, so the order of two runs in one second is compared as
    // well.
    Add("Daily", "", "9:30AM");
    // December 14, 2026 is a Monday, so this one and the monthly task for the 15th fall due after
    // midnight. The day played crosses a change of date.
    Add("Weekly", "Tuesday", "12:30AM");
    Add("Monthly", "15th", "7:00AM");
    Add("Daily", "", "11:59PM");
    Add("Daily", "", "7:00AM");  // expired at the start
    Add("Daily", "", "25:99XM"); // cannot be judged: runs once
    Add("Every week", "Monday,Tuesday", "10:00AM");
    // Ends at 10:30 on the second day, late enough for the daily tasks of the morning and the
    // Tuesday run at 10:00 to come round again.
    ExpectUpcomingRunsAgree(At(2026, 12, 14, 8, 0), At(2026, 12, 15, 10, 30));
}

TEST_F(SchedulerDay, UpcomingRunsAreTheRunsOfAQuietDay) {
    Add("Daily", "", "9:30AM");
    Add("Every week", "Monday", "2:00PM");
    Add("Monthly", "15th", "7:00AM");
    Add("Yearly", "December 15", "11:00AM");
    Add("Yearly", "December 15", "11:00AM");
    // Friday is the 18th, after the end of the play on the 16th, so this task must not run.
    Add("Weekly", "Friday", "11:00AM");
    // The schedules give six runs in these two days: the daily one twice, Monday afternoon, the
    // 15th at 7:00, and the two yearly ones at 11:00. The extra run listed is then the daily one
    // on the 16th at 9:30, after the end at 8:00.
    ExpectUpcomingRunsAgree(At(2026, 12, 14, 8, 0), At(2026, 12, 16, 8, 0));
}

TEST(UpcomingRuns, StopAtTheCountAndAtTheHorizon) {
    testing_support::FakeNotifier notifier;
    core::TaskList list(notifier);
    list.InsertTask(Entry("Yearly", "December 15", "11:00AM", ""));
    // No run is expected of this schedule, so it must neither add to the list nor keep the other
    // entry's runs out of it.
    list.InsertTask(Entry("Weekdays", "", "11:00AM", ""));
    // Asks for five, more than there are, so the horizon ends the list. A year and a day from the
    // start reaches December 15, 2027 at noon, one hour past the second run.
    const auto runs = core::UpcomingRuns(list, At(2026, 12, 14, 12, 0), 5);
    ASSERT_EQ(runs.size(), 2u) << "this year's and next year's; the one after lies beyond";
    EXPECT_EQ(runs[0].at, At(2026, 12, 15, 11, 0));
    EXPECT_EQ(runs[1].at, At(2027, 12, 15, 11, 0));
    // With a count of 1 the list ends before the horizon is reached.
    EXPECT_EQ(core::UpcomingRuns(list, At(2026, 12, 14, 12, 0), 1).size(), 1u);
}

// The horizon goes by the calendar and not by a fixed number of days: the first case spans 366
// days, the other two 367.
TEST(NextRunHorizon, IsAYearAndADay) {
    EXPECT_EQ(core::NextRunHorizon(At(2026, 12, 18, 9, 5, 7)), At(2027, 12, 19, 9, 5, 7));
    EXPECT_EQ(core::NextRunHorizon(At(2027, 12, 31, 23, 0)), At(2029, 1, 1, 23, 0));
    // 2029 has no February 29, so a year later is taken as March 1, and the added day makes it
    // March 2.
    EXPECT_EQ(core::NextRunHorizon(At(2028, 2, 29, 0, 0)), At(2029, 3, 2, 0, 0));
}

} // namespace
