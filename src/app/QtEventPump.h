#pragma once

#include "EventPump.h"

#include <QElapsedTimer>

namespace app {

// Lets the event loop handle what waits, except user input, at most every few milliseconds: so
// many runs in a row repaint the window some times a second and hear a termination signal at
// once, without a repaint after every run.
class QtEventPump final : public core::EventPump {
public:
    static constexpr int kInterval_ms = 15;
    void HandlePendingEvents() override;

private:
    QElapsedTimer sinceLast_;
};

} // namespace app
