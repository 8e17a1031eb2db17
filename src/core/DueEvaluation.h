#pragma once

#include "ClockSnapshot.h"
#include "ScheduleKind.h"
#include "TaskEntry.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class TaskList;

// Not due within the window of about an hour.
inline constexpr std::int16_t kNotDue = 9999;

// Seconds until the entry is due, seen from the snapshot: 0 due and expired, 1 to 3600 due in
// that many seconds, below 0 due but not expired, 9999 not due within the hour; values beyond the
// 16-bit range give 9999 ahead and -32768 behind. Throws Error (type mismatch) when the entry
// cannot be judged (an unreadable run time or last run, a Monthly run day that is no number, a
// Yearly run day that names no date); the caller reports it and takes 0. "February 29" in a year
// without it is not due, as "31st" in a short month.
std::int16_t GetSecondsToRun(const TaskView& entry, const ClockSnapshot& snapshot);

// What the judging reads from the run time and last run texts, read once; small, so that a
// whole list of them is little memory.
struct ParsedTiming {
    enum class LastRun : std::uint8_t { Never, Read, Unreadable };
    std::int64_t lastRun_s = 0;  // the moment, when read
    std::int32_t runTime_s = -1; // the time of day; -1: unreadable
    LastRun lastRun = LastRun::Never;
};
ParsedTiming ParseTiming(const TaskView& entry);
// The same as above with the entry's texts already read; parsed must come from this entry.
std::int16_t GetSecondsToRun(const TaskView& entry, const ParsedTiming& parsed,
                             const ClockSnapshot& snapshot);

// The date and time of day of a pass's moment, read once for the whole pass.
struct PassDay {
    Moment now{};
    std::chrono::local_days date{};
    TimeOfDay time{};
};

// Keeps what a pass parsed from each entry's texts, so that a pass parses again only the entries
// that changed since.
class JudgingCache {
public:
    // The entry at index of the list, its slot its index. The entry's identity and count of
    // changes tell whether its texts are still those parsed, so a kept slot reads only the
    // texts that the judging itself needs.
    std::int16_t GetSecondsToRun(const TaskList& list, std::size_t index,
                                 const ClockSnapshot& snapshot);
    // The list has that many entries.
    void Resize(std::size_t size) { listSlots_.resize(size); }

private:
    // Small, as a full list of them is little memory and few pages to touch on the first pass.
    struct ListSlot {
        std::int64_t lastRun_s = 0;
        std::uint64_t id = 0; // none: identities begin at 1
        std::int32_t runTime_s = -1;
        std::uint32_t changes = 0;
        ParsedTiming::LastRun lastRun = ParsedTiming::LastRun::Never;
        std::optional<ScheduleKind> schedule;
    };
    ParsedTiming ParseRemembered(std::string_view runTime, std::string_view lastRun);
    // The texts parsed last, with what they gave.
    std::string lastParsedRunTime_;
    std::string lastParsedLastRun_;
    ParsedTiming lastParsed_;
    std::vector<ListSlot> listSlots_;
    std::optional<PassDay> passDay_;
};

// "Monday" 0 ... "Sunday" 6, exactly with case; anything else 0.
std::int16_t WeekdayIndex(std::string_view text);
// "January" 0 ... "November" 10, exactly with case; "December" and anything else 11.
std::int16_t MonthIndex(std::string_view text);

} // namespace core
