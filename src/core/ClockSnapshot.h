#pragma once

#include "Clock.h"

#include <cstdint>

namespace core {

// One reading of the clock, so that every task of a pass is judged against the same moment.
struct ClockSnapshot {
    TimeOfDay refTime{};
    Moment dtmNow{};
    std::int16_t intWeekday = 0; // 0 = Monday ... 6 = Sunday
    std::int16_t intYear = 0;
    std::int16_t intMonth = 0;
    std::int16_t intDay = 0;
};

// The time of day first, then the moment from a second reading.
ClockSnapshot ReadClock(const Clock& clock);

} // namespace core
