#pragma once

#include <chrono>

namespace core {

// A moment: local wall-clock date and time with whole seconds, counted from 1970-01-01 00:00:00
// local time. Local time has no zone attached; arithmetic on it is calendar arithmetic.
using Moment = std::chrono::local_seconds;
// A time of day: seconds since midnight, 0 to 86,399.
using TimeOfDay = std::chrono::seconds;

// The present moment. Tests replace it with a clock they set by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Moment Now() const = 0;
};

// The real clock: the system time in the local time zone.
class SystemClock final : public Clock {
public:
    Moment Now() const override;
};

} // namespace core
