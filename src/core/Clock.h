#pragma once

#include <chrono>

namespace core {

// A moment: local wall-clock date and time with whole seconds, counted from 1970-01-01 00:00:00
// local time. Local time has no zone attached; arithmetic on it is calendar arithmetic.
using Moment = std::chrono::local_seconds;
// A time of day: seconds since midnight, 0 to 86,399.
using TimeOfDay = std::chrono::seconds;

// A reading of a clock that only moves on while the machine runs: never set, never stepped by
// daylight saving, stopped while suspended. Only differences between readings mean anything.
using SteadyTime = std::chrono::nanoseconds;

// The present moment. Tests replace it with a clock they set by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Moment Now() const = 0;
    // Beside the wall clock, so that a step of it can be told from time that passed. A clock
    // without one reads the wall clock here and so never seems to step.
    virtual SteadyTime Steady() const { return Now().time_since_epoch(); }
};

// The real clock: the system time in the local time zone.
class SystemClock final : public Clock {
public:
    Moment Now() const override;
    SteadyTime Steady() const override;
};

} // namespace core
