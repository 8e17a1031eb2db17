#include "WaylandEvents.h"

#include <wayland-client.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace platform {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

EventWait DispatchUntil(wl_display* display, const std::function<bool()>& done,
                        Clock::duration bound, const std::stop_token& stop) {
    const auto deadline = Clock::now() + bound;
    for (;;) {
        if (wl_display_dispatch_pending(display) < 0)
            return EventWait::Lost;
        if (done())
            return EventWait::Done;
        if (stop.stop_requested())
            return EventWait::Stopped;
        const auto now = Clock::now();
        if (now >= deadline)
            return EventWait::TimedOut;
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return EventWait::Lost;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return EventWait::Lost;
        }
        const auto wait = std::min<Clock::duration>(deadline - now, 50ms);
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        const int ready =
            poll(&fd, 1, int(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        if (ready > 0) {
            if (wl_display_read_events(display) < 0)
                return EventWait::Lost;
        } else {
            wl_display_cancel_read(display);
            if (ready < 0 && errno != EINTR)
                return EventWait::Lost;
        }
    }
}

EventWait Roundtrip(wl_display* display, Clock::duration bound, const std::stop_token& stop) {
    bool answered = false;
    wl_callback* callback = wl_display_sync(display);
    static const wl_callback_listener listener{
        [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(callback, &listener, &answered);
    const EventWait outcome = DispatchUntil(
        display, [&] { return answered; }, bound, stop);
    wl_callback_destroy(callback);
    return outcome;
}

} // namespace platform
