#pragma once

#include "ClockSnapshot.h"
#include "TaskEntry.h"

#include <cstdint>
#include <string_view>

namespace core {

// Not due within the window of about an hour.
inline constexpr std::int16_t kNotDue = 9999;

// Seconds until the entry is due, seen from the snapshot: 0 due and expired, 1 to 3600 due in
// that many seconds, below 0 due but not expired, 9999 not due within the hour. Throws Error
// when the entry cannot be judged (an unreadable run time or last run, a run day that names
// no day); the caller reports it and takes 0.
std::int16_t GetSecondsToRun(const TaskEntry& entry, const ClockSnapshot& snapshot);

// "Monday" 0 ... "Sunday" 6, exactly with case; anything else 0.
std::int16_t WeekdayIndex(std::string_view text);
// "January" 0 ... "November" 10, exactly with case; "December" and anything else 11.
std::int16_t MonthIndex(std::string_view text);

} // namespace core
