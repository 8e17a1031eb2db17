/*
 * Breaks the present moment down into the parts a pass over the tasks compares against.
 */
#include "ClockSnapshot.h"

#include "DateTime.h"

namespace core {

ClockSnapshot ReadClock(const Clock& clock) {
    ClockSnapshot snapshot;
    snapshot.refTime = TimeOf(clock.Now());
    snapshot.now = clock.Now();
    // Weekday and date are derived from the stored moment, not from a further reading, so they
    // agree with it.
    snapshot.weekday = static_cast<std::int16_t>(WeekdayNumber(snapshot.now));
    const std::chrono::year_month_day date = CalendarDateOf(snapshot.now);
    snapshot.year = static_cast<std::int16_t>(static_cast<int>(date.year()));
    snapshot.month = static_cast<std::int16_t>(static_cast<unsigned>(date.month()));
    snapshot.day = static_cast<std::int16_t>(static_cast<unsigned>(date.day()));
    return snapshot;
}

} // namespace core
