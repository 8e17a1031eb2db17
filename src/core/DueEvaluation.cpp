#include "DueEvaluation.h"

#include "DateTime.h"
#include "Error.h"
#include "ScheduleKind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace core {

namespace {

using std::chrono::local_days;

constexpr std::int64_t kWindowMinutes = 60;
// Any leap year: a run day that names a date only in leap years is no failure.
constexpr int kLeapYear = 2000;

// Out of the 16-bit range a wait must never read as "due now": far ahead is "not due", far
// behind stays the most negative wait.
std::int16_t Saturated(std::int64_t value) {
    if (value > INT16_MAX)
        return kNotDue;
    if (value < INT16_MIN)
        return INT16_MIN;
    return static_cast<std::int16_t>(value);
}

[[noreturn]] void ThrowUnreadable(const char* what, std::string_view text, const char* expected) {
    throw Error(kTypeMismatch, kErrorSource,
                std::string("Type mismatch: the ") + what + " \"" + std::string(text) +
                    "\" is not " + expected);
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

class Judgement {
public:
    Judgement(const TaskEntry& entry, const ClockSnapshot& snapshot, TimeOfDay runTime)
        : entry_(entry), snapshot_(snapshot), schedule_(ScheduleKindOf(entry.schedule)),
          now_(snapshot.now), today_(DateOf(now_)), time_(TimeOf(now_)), runTime_(runTime) {}

    std::int16_t NeverRun() const {
        if (!schedule_)
            return kNotDue;
        switch (*schedule_) {
        case ScheduleKind::Every15Minutes:
            return time_ < runTime_ ? SecondsUntilRunTime() : 0;
        case ScheduleKind::Hourly:
        case ScheduleKind::Daily:
            return WindowRule();
        case ScheduleKind::Weekly:
            return entry_.runDay == TodaysName() ? WindowRule() : kNotDue;
        case ScheduleKind::Monthly:
            return MonthlyOnItsDay();
        case ScheduleKind::Yearly:
            return YearlyOnItsDay();
        case ScheduleKind::EveryWeek:
            return Contains(entry_.runDay, TodaysName()) ? WindowRule() : kNotDue;
        case ScheduleKind::EveryMonth:
            return EveryMonthOnItsDay();
        }
        return kNotDue;
    }

    std::int16_t HasRun(Moment lastRun) const {
        const auto daysBack = (today_ - DateOf(lastRun)).count();
        const bool sameDate = daysBack == 0;
        const bool yesterday = daysBack == 1;
        const std::int64_t secondsSince = DateDiff(DateUnit::Second, lastRun, now_);
        const std::int64_t minutesSince = DateDiff(DateUnit::Minute, lastRun, now_);

        if (!schedule_)
            return kNotDue;
        switch (*schedule_) {
        case ScheduleKind::Every15Minutes:
            if ((sameDate || yesterday) && minutesSince <= 15)
                return Saturated(900 - secondsSince);
            if (yesterday && time_ < runTime_)
                return SecondsUntilRunTime();
            return 0;
        case ScheduleKind::Hourly:
            if (sameDate)
                return minutesSince <= kWindowMinutes ? Saturated(3600 - secondsSince) : 0;
            if (yesterday)
                return minutesSince < kWindowMinutes ? Saturated(3600 - secondsSince)
                                                     : WindowRule();
            return 0;
        case ScheduleKind::Daily:
            if (!sameDate)
                return WindowRule();
            if (time_ < runTime_ && DateDiff(DateUnit::Hour, time_, runTime_) < 1)
                return Saturated(3600 - secondsSince);
            return kNotDue;
        case ScheduleKind::Weekly:
            if (sameDate || WeekdayIndex(entry_.runDay) != snapshot_.weekday)
                return kNotDue;
            return WindowRule();
        case ScheduleKind::Monthly:
            return sameDate ? kNotDue : MonthlyOnItsDay();
        case ScheduleKind::Yearly:
            return sameDate ? kNotDue : YearlyOnItsDay();
        case ScheduleKind::EveryWeek:
        case ScheduleKind::EveryMonth:
            return sameDate ? kNotDue : NeverRun();
        }
        return kNotDue;
    }

private:
    std::int16_t WindowRule() const {
        if (time_ >= runTime_)
            return 0;
        if (DateDiff(DateUnit::Minute, time_, runTime_) > kWindowMinutes)
            return kNotDue;
        return Saturated(DateDiff(DateUnit::Second, time_, runTime_));
    }

    std::int16_t SecondsUntilRunTime() const {
        return Saturated(DateDiff(DateUnit::Second, time_, runTime_));
    }

    std::string_view TodaysName() const { return WeekdayName(WeekdayNumber(now_)); }

    std::int16_t MonthlyOnItsDay() const {
        const auto day = MonthlyRunDayNumber(entry_.runDay);
        if (!day)
            ThrowUnreadable("Monthly run day", entry_.runDay, "a day of the month");
        return *day == snapshot_.day ? WindowRule() : kNotDue;
    }

    std::int16_t YearlyOnItsDay() const {
        const auto date = ReadMonthAndDay(entry_.runDay, snapshot_.year);
        if (!date) {
            // February 29 outside a leap year: not due this year, like "31st" in a short month.
            if (ReadMonthAndDay(entry_.runDay, kLeapYear))
                return kNotDue;
            ThrowUnreadable("Yearly run day", entry_.runDay, "a date");
        }
        return local_days{*date} == today_ ? WindowRule() : kNotDue;
    }

    std::int16_t EveryMonthOnItsDay() const {
        const int day = snapshot_.day;
        std::string_view token;
        if (day == 1)
            token = kFirstDayToken;
        else if (day == 15)
            token = kFifteenthDayToken;
        else if (day > 27 &&
                 static_cast<unsigned>(
                     CalendarDateOf(MakeMoment(snapshot_.year, snapshot_.month, day + 1)).day()) !=
                     static_cast<unsigned>(day + 1))
            token = kLastDayToken;
        else
            return kNotDue;
        return Contains(entry_.runDay, token) ? WindowRule() : kNotDue;
    }

    const TaskEntry& entry_;
    const ClockSnapshot& snapshot_;
    std::optional<ScheduleKind> schedule_;
    Moment now_;
    local_days today_;
    TimeOfDay time_;
    TimeOfDay runTime_;
};

} // namespace

std::int16_t GetSecondsToRun(const TaskEntry& entry, const ClockSnapshot& snapshot) {
    const auto runTime = ReadRunTime(entry.runTime);
    if (!runTime)
        ThrowUnreadable("run time", entry.runTime, "a time of day");
    const Judgement judgement(entry, snapshot, *runTime);
    if (entry.lastRun.empty())
        return judgement.NeverRun();
    const auto lastRun = ReadDefaultText(entry.lastRun);
    if (!lastRun)
        ThrowUnreadable("last run", entry.lastRun, "a date and time");
    return judgement.HasRun(*lastRun);
}

std::int16_t WeekdayIndex(std::string_view text) {
    for (int i = 0; i < 7; ++i) {
        if (text == WeekdayName(i))
            return static_cast<std::int16_t>(i);
    }
    return 0;
}

std::int16_t MonthIndex(std::string_view text) {
    // December needs no comparison: it is also what any other text gives.
    for (std::size_t i = 0; i + 1 < kMonthNames.size(); ++i) {
        if (text == kMonthNames[i])
            return static_cast<std::int16_t>(i);
    }
    return 11;
}

} // namespace core
