#pragma once

#include <chrono>
#include <memory>
#include <stop_token>

namespace platform {

// Whether the Wayland session's seat has a keyboard, as the compositor tells a connection of our
// own. A desktop with no keyboard of its own (GNOME run headless) gets one only when a remote
// desktop session first types; each window then asks for its keyboard, and keys sent before that
// are lost.
class SeatKeyboard {
public:
    virtual ~SeatKeyboard() = default;
    virtual bool Present() = 0;
    // Reads the compositor's news until the seat has a keyboard; false when the bound passed, a
    // stop was requested or the connection was lost first.
    virtual bool AwaitPresent(std::chrono::milliseconds bound, std::stop_token stop) = 0;
};

// Connected to $WAYLAND_DISPLAY; none without a display that answers, or without a seat.
std::unique_ptr<SeatKeyboard> WatchSeatKeyboard(std::stop_token stop);

} // namespace platform
