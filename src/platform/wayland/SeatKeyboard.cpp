#include "SeatKeyboard.h"

#include "WaylandEvents.h"

#include <wayland-client.h>

#include <cstdint>
#include <string_view>

namespace platform {

namespace {

using namespace std::chrono_literals;

// How long the compositor may take to tell its globals and the seat's capabilities.
constexpr auto kAnswerBound = 5s;

class WaylandSeatKeyboard final : public SeatKeyboard {
public:
    ~WaylandSeatKeyboard() override {
        if (seat_ != nullptr)
            wl_seat_destroy(seat_);
        if (registry_ != nullptr)
            wl_registry_destroy(registry_);
        if (display_ != nullptr)
            wl_display_disconnect(display_);
    }

    // False when there is no display, it has no seat or does not answer.
    bool Connect(std::stop_token stop) {
        display_ = wl_display_connect(nullptr);
        if (display_ == nullptr)
            return false;
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        // The globals, then the seat's capabilities.
        return Roundtrip(display_, kAnswerBound, stop) == EventWait::Done && seat_ != nullptr &&
               Roundtrip(display_, kAnswerBound, stop) == EventWait::Done;
    }

    bool Present() override { return keyboard_; }

    bool AwaitPresent(std::chrono::milliseconds bound, std::stop_token stop) override {
        return DispatchUntil(display_, [this] { return keyboard_; }, bound, stop) ==
               EventWait::Done;
    }

private:
    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t) {
        auto* self = static_cast<WaylandSeatKeyboard*>(data);
        // The first seat is the one remote desktop sessions type into.
        if (std::string_view(interface) == wl_seat_interface.name && self->seat_ == nullptr) {
            self->seat_ =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            wl_seat_add_listener(self->seat_, &kSeatListener, self);
        }
    }
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void OnCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
        static_cast<WaylandSeatKeyboard*>(data)->keyboard_ =
            (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    }
    static void OnSeatName(void*, wl_seat*, const char*) {}

    static constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};
    static constexpr wl_seat_listener kSeatListener{OnCapabilities, OnSeatName};

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    bool keyboard_ = false;
};

} // namespace

std::unique_ptr<SeatKeyboard> WatchSeatKeyboard(std::stop_token stop) {
    auto seat = std::make_unique<WaylandSeatKeyboard>();
    if (!seat->Connect(stop))
        return nullptr;
    return seat;
}

} // namespace platform
