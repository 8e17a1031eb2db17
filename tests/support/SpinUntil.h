#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace test {

// Generous for a loaded machine; a normal run never reaches it.
inline constexpr int kSpinDeadline_ms = 60000;

// Runs the event loop until condition holds; false when it never did within the deadline.
template <typename Condition> bool SpinUntil(Condition condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > kSpinDeadline_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace test
