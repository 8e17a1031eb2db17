#pragma once

#include "Clock.h"

#include <chrono>
#include <vector>

namespace testing_support {

// A clock set by hand: tests never read the real one.
class FakeClock final : public core::Clock {
public:
    explicit FakeClock(core::Moment now = {}) : now_(now) {}
    core::Moment Now() const override { return now_; }
    void SetNow(core::Moment now) { now_ = now; }
    void Advance(std::chrono::seconds by) { now_ += by; }

private:
    core::Moment now_;
};

// Remembers every restart; the test fires the tick itself.
class FakeTimer final : public core::Timer {
public:
    void restart(int interval_ms) override {
        interval = interval_ms;
        restarts.push_back(interval_ms);
        running = true;
    }
    int interval = 0;
    bool running = false;
    std::vector<int> restarts;
};

} // namespace testing_support
