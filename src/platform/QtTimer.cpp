/*
 * Runs a callback on every timeout of a repeating coarse QTimer; each restart begins a full new
 * interval.
 */
#include "QtTimer.h"

namespace platform {

QtTimer::QtTimer(std::function<void()> onTick) {
    timer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTick));
}

void QtTimer::restart(int interval_ms) {
    timer_.stop();
    timer_.setInterval(interval_ms);
    timer_.start();
}

} // namespace platform
