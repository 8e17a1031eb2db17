#pragma once

#include "X11Connection.h"

#include <chrono>
#include <stop_token>

namespace platform {

// Waits, bounded, until the client with the focus has handled every event sent to it so far:
// a client that answers the window manager's ping has handled everything sent before the ping.
// One that does not answer pings only gets a pause, and a hung one is not waited for forever.
class ReceiverPing {
public:
    explicit ReceiverPing(Display* display);
    ReceiverPing(const ReceiverPing&) = delete;
    ReceiverPing& operator=(const ReceiverPing&) = delete;

    // Returns early, without the answer, when stop is requested.
    void WaitUntilKeysRead(std::stop_token stop = {});

    static constexpr std::chrono::milliseconds kReceiverTimeout{2000};
    static constexpr std::chrono::milliseconds kUnbindSettle{250};

private:
    // A timestamp for the ping, from the server's clock.
    Time ServerTime();
    void AwaitPong(Window client, Time stamp, std::stop_token stop);

    Display* display_;
    Atom protocols_;
    Atom ping_;
    Window clock_ = None;
};

} // namespace platform
