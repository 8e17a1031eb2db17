#pragma once

#include "Clock.h"
#include "Timer.h"

#include <chrono>
#include <functional>
#include <vector>

namespace testing_support {

// Remembers every restart. A clock it is attached to fires onTick whenever its interval is over.
class FakeTimer final : public core::Timer {
public:
    void restart(int interval_ms) override {
        interval = interval_ms;
        restarts.push_back(interval_ms);
        running = true;
        sinceTick_ms = 0;
    }
    void stop() override { running = false; }
    std::function<void()> onTick;
    int interval = 0;
    bool running = false;
    std::vector<int> restarts;
    // Since the last restart or tick.
    long long sinceTick_ms = 0;
};

// A clock set by hand: tests never read the real one.
class FakeClock final : public core::Clock {
public:
    explicit FakeClock(core::Moment now = {}) : now_(now) {}
    core::Moment Now() const override { return now_; }
    core::SteadyTime Steady() const override { return steady_; }
    // Time passes to that moment (or by that much) without firing a timer; the steady clock
    // keeps step, so that no jump is seen.
    void SetNow(core::Moment now) {
        steady_ += now - now_;
        now_ = now;
    }
    void Advance(std::chrono::seconds by) {
        now_ += by;
        steady_ += by;
    }
    // Only the wall clock moves, as a clock set by hand, a change of daylight saving time or a
    // suspend (the steady clock stands still meanwhile) moves it.
    void Step(std::chrono::seconds by) { now_ += by; }

    void Attach(FakeTimer& timer) { timers_.push_back(&timer); }
    // Time passes a second at a time, and each attached running timer fires whenever its
    // interval is over, seeing the clock at that moment (intervals count in whole seconds).
    void FastForwardBy(std::chrono::seconds by) {
        for (std::chrono::seconds passed{0}; passed < by; ++passed) {
            now_ += std::chrono::seconds(1);
            steady_ += std::chrono::seconds(1);
            for (FakeTimer* timer : timers_) {
                if (!timer->running || !timer->onTick)
                    continue;
                timer->sinceTick_ms += 1000;
                if (timer->sinceTick_ms >= timer->interval) {
                    timer->sinceTick_ms = 0;
                    timer->onTick();
                }
            }
        }
    }
    void FastForwardTo(core::Moment moment) {
        if (moment > now_)
            FastForwardBy(moment - now_);
    }

private:
    core::Moment now_;
    core::SteadyTime steady_{};
    std::vector<FakeTimer*> timers_;
};

} // namespace testing_support
