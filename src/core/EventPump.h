#pragma once

namespace core {

// Between the runs of a catch-up the program handles what is waiting for it, except user input:
// the windows repaint and a termination signal reaches the close sequence, while no user command
// can interleave with the runs.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void HandlePendingEvents() = 0;
};

} // namespace core
