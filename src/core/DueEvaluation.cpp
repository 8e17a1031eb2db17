/*
 * Judges how many seconds remain until a task entry is due. ParseTiming turns the run time and
 * last run texts into numbers without throwing; Judged then throws for unreadable ones and passes
 * the rest to a Judgement, which applies the rule of the schedule kind for an entry with or
 * without a last run. Many of those rules end in WindowRule, which looks one hour ahead.
 * JudgingCache keeps the parsed numbers per list slot and the split date of the pass, and goes
 * through the same Judged as the uncached calls.
 */
#include "DueEvaluation.h"

#include "DateTime.h"
#include "Error.h"
#include "ScheduleKind.h"
#include "TaskList.h"

#include <algorithm>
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
    // Waits between 9999 and 32767 pass unchanged: five hours is 18000, while ten hours, 36000,
    // becomes 9999.
    if (value > INT16_MAX)
        return kNotDue;
    if (value < INT16_MIN)
        return INT16_MIN;
    return static_cast<std::int16_t>(value);
}

// Being noreturn, it lets callers use the parsed value right after the check and lets a switch
// case end without a break.
[[noreturn]] void ThrowUnreadable(const char* what, std::string_view text, const char* expected) {
    throw Error(kTypeMismatch, kErrorSource,
                std::string("Type mismatch: the ") + what + " \"" + std::string(text) +
                    "\" is not " + expected);
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// One judgement of one entry. It keeps a view of the run day and a reference to the snapshot, so
// both must outlive it, and day must be the split form of snapshot.now.
class Judgement {
public:
    Judgement(std::string_view runDay, const ClockSnapshot& snapshot, const PassDay& day,
              std::optional<ScheduleKind> schedule, TimeOfDay runTime)
        : runDay_(runDay), snapshot_(snapshot), schedule_(schedule), now_(snapshot.now),
          today_(day.date), time_(day.time), runTime_(runTime) {}

    std::int16_t NeverRun() const {
        if (!schedule_)
            return kNotDue;
        switch (*schedule_) {
        case ScheduleKind::Every15Minutes:
            // This kind is not held to the one-hour window: at 07:00 a run time of noon gives
            // 18000.
            return time_ < runTime_ ? SecondsUntilRunTime() : 0;
        case ScheduleKind::Hourly:
        case ScheduleKind::Daily:
            return WindowRule();
        case ScheduleKind::Weekly:
            return runDay_ == TodaysName() ? WindowRule() : kNotDue;
        case ScheduleKind::Monthly:
            return MonthlyOnItsDay();
        case ScheduleKind::Yearly:
            return YearlyOnItsDay();
        case ScheduleKind::EveryWeek:
            // The run day may name several weekdays. No weekday name is part of another, so a
            // plain search cannot confuse them.
            return Contains(runDay_, TodaysName()) ? WindowRule() : kNotDue;
        case ScheduleKind::EveryMonth:
            return EveryMonthOnItsDay();
        }
        return kNotDue;
    }

    std::int16_t HasRun(Moment lastRun) const {
        // Counts calendar dates, not spans of 24 hours: a run at 23:55 is one day back at 00:05. A
        // last run dated tomorrow gives -1 and sets neither flag.
        const auto daysBack = (today_ - DateOf(lastRun)).count();
        const bool sameDate = daysBack == 0;
        const bool yesterday = daysBack == 1;
        // Only the kinds that count from the last run read these.
        const auto secondsSince = [&] { return DateDiff(DateUnit::Second, lastRun, now_); };
        const auto minutesSince = [&] { return DateDiff(DateUnit::Minute, lastRun, now_); };

        if (!schedule_)
            return kNotDue;
        switch (*schedule_) {
        case ScheduleKind::Every15Minutes:
            // The limit counts minute boundaries but the wait counts seconds, so the result can
            // drop below 0: a run at 10:00:00 gives 600 at 10:05:00, -30 at 10:15:30 and 0 from
            // 10:16:00 on.
            if ((sameDate || yesterday) && minutesSince() <= 15)
                return Saturated(900 - secondsSince());
            // Once the 15 minutes are over on a new date, the entry waits for its run time again.
            if (yesterday && time_ < runTime_)
                return SecondsUntilRunTime();
            return 0;
        case ScheduleKind::Hourly:
            if (sameDate)
                return minutesSince() <= kWindowMinutes ? Saturated(3600 - secondsSince()) : 0;
            // Across midnight the hour from the last run still counts: 23:30:00 seen at 00:10:00
            // gives 1200. From the 60th minute on the run time rules again.
            if (yesterday)
                return minutesSince() < kWindowMinutes ? Saturated(3600 - secondsSince())
                                                       : WindowRule();
            return 0;
        case ScheduleKind::Daily:
            if (!sameDate)
                return WindowRule();
            // Already run today, but ahead of the run time and within its clock hour, the wait is
            // an hour from the last run: a run at 09:00:00 seen at 09:10:00, with run time 09:50,
            // gives 3000.
            if (time_ < runTime_ && DateDiff(DateUnit::Hour, time_, runTime_) < 1)
                return Saturated(3600 - secondsSince());
            return kNotDue;
        case ScheduleKind::Weekly:
            if (sameDate || WeekdayIndex(runDay_) != snapshot_.weekday)
                return kNotDue;
            return WindowRule();
        case ScheduleKind::Monthly:
            return sameDate ? kNotDue : MonthlyOnItsDay();
        case ScheduleKind::Yearly:
            return sameDate ? kNotDue : YearlyOnItsDay();
        case ScheduleKind::EveryWeek:
        case ScheduleKind::EveryMonth:
            // Apart from the bar on a second run the same day, the last run does not matter to
            // these kinds.
            return sameDate ? kNotDue : NeverRun();
        }
        return kNotDue;
    }

private:
    std::int16_t WindowRule() const {
        if (time_ >= runTime_)
            return 0;
        // Run times have no seconds, so 60 minute boundaries mean at most 3600 seconds: for 10:00,
        // 09:00:00 gives 3600 and 08:59:59 is already 61 boundaries away.
        if (DateDiff(DateUnit::Minute, time_, runTime_) > kWindowMinutes)
            return kNotDue;
        return Saturated(DateDiff(DateUnit::Second, time_, runTime_));
    }

    std::int16_t SecondsUntilRunTime() const {
        return Saturated(DateDiff(DateUnit::Second, time_, runTime_));
    }

    std::string_view TodaysName() const { return WeekdayName(WeekdayNumber(now_)); }

    std::int16_t MonthlyOnItsDay() const {
        const auto day = MonthlyRunDayNumber(runDay_);
        if (!day)
            ThrowUnreadable("Monthly run day", runDay_, "a day of the month");
        // A day number the month lacks, such as 31 in April, simply matches no snapshot day.
        return *day == snapshot_.day ? WindowRule() : kNotDue;
    }

    std::int16_t YearlyOnItsDay() const {
        const auto date = ReadMonthAndDay(runDay_, snapshot_.year);
        if (!date) {
            // February 29 outside a leap year: not due this year, like "31st" in a short month.
            if (ReadMonthAndDay(runDay_, kLeapYear))
                return kNotDue;
            ThrowUnreadable("Yearly run day", runDay_, "a date");
        }
        return local_days{*date} == today_ ? WindowRule() : kNotDue;
    }

    std::int16_t EveryMonthOnItsDay() const {
        // The last day is found by asking for the day after it: on April 30, day 31 runs over to
        // May 1, and 1 differs from 31. On January 30, day 31 exists, so the date is not the last.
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
        return Contains(runDay_, token) ? WindowRule() : kNotDue;
    }

    std::string_view runDay_;
    const ClockSnapshot& snapshot_;
    std::optional<ScheduleKind> schedule_;
    Moment now_;
    local_days today_;
    TimeOfDay time_;
    TimeOfDay runTime_;
};

} // namespace

ParsedTiming ParseTiming(const TaskView& entry) {
    ParsedTiming parsed;
    // An unreadable run time leaves runTime_s at -1. The failure is raised only when the entry is
    // judged.
    if (const auto runTime = ReadRunTime(entry.runTime))
        parsed.runTime_s = static_cast<std::int32_t>(runTime->count());
    if (!entry.lastRun.empty()) {
        const auto lastRun = ReadDefaultText(entry.lastRun);
        parsed.lastRun = lastRun ? ParsedTiming::LastRun::Read : ParsedTiming::LastRun::Unreadable;
        if (lastRun)
            parsed.lastRun_s = lastRun->time_since_epoch().count();
    }
    return parsed;
}

namespace {

// The texts that the judging reads once parsed; the run time and last run only name a failure.
struct JudgedTexts {
    std::string_view runDay;
    std::string_view runTime;
    std::string_view lastRun;
};

PassDay PassDayOf(Moment now) {
    return {now, DateOf(now), TimeOf(now)};
}

// day is PassDayOf(snapshot.now).
std::int16_t Judged(const JudgedTexts& texts, const ParsedTiming& parsed,
                    std::optional<ScheduleKind> schedule, const ClockSnapshot& snapshot,
                    const PassDay& day) {
    // Checked before the schedule is looked at, so an entry of an unknown kind throws here too.
    // When both texts are unreadable, the run time is the one reported.
    if (parsed.runTime_s < 0)
        ThrowUnreadable("run time", texts.runTime, "a time of day");
    const Judgement judgement(texts.runDay, snapshot, day, schedule, TimeOfDay(parsed.runTime_s));
    switch (parsed.lastRun) {
    case ParsedTiming::LastRun::Never:
        return judgement.NeverRun();
    case ParsedTiming::LastRun::Unreadable:
        ThrowUnreadable("last run", texts.lastRun, "a date and time");
    case ParsedTiming::LastRun::Read:
        break;
    }
    return judgement.HasRun(Moment(std::chrono::seconds(parsed.lastRun_s)));
}

} // namespace

std::int16_t GetSecondsToRun(const TaskView& entry, const ParsedTiming& parsed,
                             const ClockSnapshot& snapshot) {
    return Judged({entry.runDay, entry.runTime, entry.lastRun}, parsed,
                  ScheduleKindOf(entry.schedule), snapshot, PassDayOf(snapshot.now));
}

std::int16_t GetSecondsToRun(const TaskView& entry, const ClockSnapshot& snapshot) {
    return GetSecondsToRun(entry, ParseTiming(entry), snapshot);
}

std::int16_t JudgingCache::GetSecondsToRun(const TaskList& list, std::size_t index,
                                           const ClockSnapshot& snapshot) {
    // A slot added here has id 0, which matches no entry, so it counts as stale and gets parsed.
    // The reference below is taken after growing, since a resize may move the slots.
    if (index >= listSlots_.size())
        listSlots_.resize(index + 1);
    ListSlot& kept = listSlots_[index];
    const EntryId id = list.idAt(index);
    const std::uint32_t changes = list.changesAt(index);
    JudgedTexts texts{list.textAt(index, kRunDayField), {}, {}};
    const bool stale = kept.id != id || kept.changes != changes;
    // Beyond a fresh parse, these texts are needed only for the message of an error. The two
    // conditions must match the ones on which Judged throws, or the message would quote an empty
    // text.
    if (stale || kept.runTime_s < 0 || kept.lastRun == ParsedTiming::LastRun::Unreadable) {
        texts.runTime = list.textAt(index, kRunTimeField);
        texts.lastRun = list.textAt(index, kLastRunField);
    }
    if (stale) {
        const ParsedTiming parsed = ParseRemembered(texts.runTime, texts.lastRun);
        // The values follow the declaration order of ListSlot, so reordering its members means
        // reordering them here.
        kept = {parsed.lastRun_s, id,
                parsed.runTime_s, changes,
                parsed.lastRun,   ScheduleKindOf(list.textAt(index, kScheduleField))};
    }
    // The split date is reused while now stays the same and must be renewed with it, as Judged
    // takes it for the snapshot's own.
    if (!passDay_ || passDay_->now != snapshot.now)
        passDay_ = PassDayOf(snapshot.now);
    return Judged(texts, {kept.lastRun_s, kept.runTime_s, kept.lastRun}, kept.schedule, snapshot,
                  *passDay_);
}

// Remembers only the latest pair of texts. The initial state is consistent as well: two empty
// texts parse to an unreadable run time and no last run, just what a default ParsedTiming holds.
ParsedTiming JudgingCache::ParseRemembered(std::string_view runTime, std::string_view lastRun) {
    // Neighbours often share a run time, and the runs of one catch-up share their last run.
    if (runTime != lastParsedRunTime_ || lastRun != lastParsedLastRun_) {
        TaskView entry;
        entry.runTime = runTime;
        entry.lastRun = lastRun;
        lastParsed_ = ParseTiming(entry);
        lastParsedRunTime_.assign(runTime);
        lastParsedLastRun_.assign(lastRun);
    }
    return lastParsed_;
}

std::int16_t WeekdayIndex(std::string_view text) {
    // The names themselves, not the checked lookup: this runs once per entry on a pass.
    for (std::size_t i = 0; i < kWeekdayNames.size(); ++i) {
        if (text == kWeekdayNames[i])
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
    // 11 is the index of "December" in kMonthNames.
    return 11;
}

} // namespace core
