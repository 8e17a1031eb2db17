#include "ClockSnapshot.h"

#include "DateTime.h"

namespace core {

ClockSnapshot ReadClock(const Clock& clock) {
    ClockSnapshot snapshot;
    snapshot.refTime = TimeOf(clock.Now());
    snapshot.dtmNow = clock.Now();
    snapshot.intWeekday = static_cast<std::int16_t>(WeekdayNumber(snapshot.dtmNow));
    const std::chrono::year_month_day date = CalendarDateOf(snapshot.dtmNow);
    snapshot.intYear = static_cast<std::int16_t>(static_cast<int>(date.year()));
    snapshot.intMonth = static_cast<std::int16_t>(static_cast<unsigned>(date.month()));
    snapshot.intDay = static_cast<std::int16_t>(static_cast<unsigned>(date.day()));
    return snapshot;
}

} // namespace core
