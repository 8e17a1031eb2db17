#pragma once

namespace core {

// The scheduler's timer: each restart switches it off, sets the interval and switches it on, so
// the next tick comes one whole interval later.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void restart(int interval_ms) = 0;
    // No further tick until the next restart.
    virtual void stop() = 0;
};

} // namespace core
