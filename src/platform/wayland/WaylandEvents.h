#pragma once

#include <chrono>
#include <functional>
#include <stop_token>

struct wl_display;

namespace platform {

// How a wait for a Wayland compositor's events ended.
enum class EventWait { Done, TimedOut, Stopped, Lost };

// Reads the display's events until done() holds, the bound passes, a stop is requested or the
// connection is lost. Polls in short slices, so that a stop is seen soon.
EventWait DispatchUntil(wl_display* display, const std::function<bool()>& done,
                        std::chrono::steady_clock::duration bound, const std::stop_token& stop);

// Until the compositor has handled every request sent so far and its events are read.
EventWait Roundtrip(wl_display* display, std::chrono::steady_clock::duration bound,
                    const std::stop_token& stop);

} // namespace platform
