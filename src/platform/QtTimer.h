#pragma once

#include "Timer.h"

#include <QTimer>

#include <functional>

namespace platform {

// The scheduler's timer on a QTimer; each timeout calls the tick.
class QtTimer final : public core::Timer {
public:
    explicit QtTimer(std::function<void()> onTick);
    void restart(int interval_ms) override;
    void stop() override { timer_.stop(); }
    int interval() const { return timer_.interval(); }
    bool isActive() const { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace platform
