#pragma once

#include "Clock.h"

#include <cstdint>

namespace core {

// One reading of the clock, so that every task of a pass is judged against the same moment.
struct ClockSnapshot {
    TimeOfDay refTime{};
    Moment now{};
    std::int16_t weekday = 0; // 0 = Monday ... 6 = Sunday
    std::int16_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
};

// The time of day first, then the moment from a second reading.
ClockSnapshot ReadClock(const Clock& clock);

} // namespace core
