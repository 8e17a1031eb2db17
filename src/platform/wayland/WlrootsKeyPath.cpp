#include "WlrootsKeyPath.h"

#include "DesktopErrors.h"
#include "Error.h"
#include "FileLocations.h"
#include "KeyboardFailures.h"
#include "ThreadCheck.h"
#include "TitleRule.h"
#include "WaylandEvents.h"
#include "WaylandKeymap.h"

#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <tuple>

namespace platform {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using core::TitleMatch;

// Bounds for a loaded machine; a compositor answers within milliseconds.
constexpr auto kActivationTimeout = 2000ms;
constexpr auto kAnswerTimeout = 2000ms;
// Clients take a keyboard once the seat announces one; give them a moment when ours is the
// seat's first.
constexpr auto kNewKeyboardSettle = 200ms;
// The newest version the listener table below covers; parents are told from version 3 on. A
// compositor that offers 2 is bound at 2, every parent stays null, and HoldsTheKeys goes by the
// application instead.
constexpr std::uint32_t kToplevelVersion = 3;
// Version 2 brings the seat's name, the last event kSeatListener has a handler for. A seat offered
// at a higher version is still bound at 2, so no event without a handler can arrive.
constexpr std::uint32_t kSeatVersion = 2;

// One window as the compositor describes it. Title, application and activation arrive as separate
// events and are collected in the pending fields; OnDone publishes them together, so a reader
// never sees a new title beside an old activation.
struct Toplevel {
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    std::string title;
    bool activated = false;
    bool closed = false;
    // Until then the title is still empty, so Best and ActiveToplevel pass the window over.
    bool complete = false; // the first done has come
    std::string pendingTitle;
    bool pendingActivated = false;
    // The order of the latest activation seen (0: never seen activated), and of the announcement.
    std::uint64_t activatedOrder = 0;
    // Starts at 1 and is unique, so it settles every tie between windows that were never seen
    // activated.
    std::uint64_t announcedOrder = 0;
    std::uint64_t* activations = nullptr; // the path's count of activations seen
    // The toplevel it is a dialog of, when the compositor tells.
    zwlr_foreign_toplevel_handle_v1* parent = nullptr;
    // Empty when the compositor names no application; HoldsTheKeys then refuses to match by it.
    std::string appId;
    std::string pendingAppId;
};

class WlrootsKeyPath final : public KeyPath {
public:
    ~WlrootsKeyPath() override {
        thread_.Check();
        Disconnect();
    }

    // False when there is no display or it lacks a protocol.
    bool Connect() {
        thread_.Check();
        display_ = wl_display_connect(nullptr);
        if (display_ == nullptr)
            return false;
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        if (wl_display_roundtrip(display_) < 0 || managerName_ == 0 || keyboardsName_ == 0 ||
            seat_ == nullptr) {
            Disconnect();
            return false;
        }
        manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry_, managerName_, &zwlr_foreign_toplevel_manager_v1_interface,
                             std::min(managerVersion_, kToplevelVersion)));
        zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kManagerListener, this);
        keyboards_ = static_cast<zwp_virtual_keyboard_manager_v1*>(wl_registry_bind(
            registry_, keyboardsName_, &zwp_virtual_keyboard_manager_v1_interface, 1));
        // The toplevels that exist now, with their states.
        if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
            Disconnect();
            return false;
        }
        return true;
    }

    TitleMatch FindTitle(const std::string& title, std::stop_token stop) override {
        thread_.Check();
        Reconnect();
        Sync(stop);
        DropClosed();
        return Best(title).second;
    }

    void Type(const std::optional<std::string>& title, const std::vector<core::KeyStroke>& strokes,
              std::stop_token stop) override {
        thread_.Check();
        Reconnect();
        Sync(stop);
        // The target stays, closed or not, until the next job.
        DropClosed();
        Toplevel* target = nullptr;
        if (title) {
            target = Best(*title).first;
            if (target == nullptr)
                FailInvalidCall("no window titled \"" + *title + "\"");
            FailIfOwn(*target);
            Activate(*target, *title, stop);
        } else {
            target = ActiveToplevel();
            if (target == nullptr)
                FailInvalidCall("No application window has the keyboard focus");
            FailIfOwn(*target);
        }
        if (strokes.empty())
            return;
        TypeInto(*target, strokes, stop);
    }

    void BatchEnded() override {
        thread_.Check();
        // Read what came meanwhile, so that an idle connection does not fill up.
        if (display_ != nullptr && wl_display_get_error(display_) == 0) {
            wl_display_dispatch_pending(display_);
            wl_display_flush(display_);
            if (wl_display_prepare_read(display_) == 0) {
                pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
                if (poll(&fd, 1, 0) > 0)
                    wl_display_read_events(display_);
                else
                    wl_display_cancel_read(display_);
            }
            wl_display_dispatch_pending(display_);
            DropClosed();
        }
    }

private:
    // Works on a connection made only in part and may be called twice, since each pointer is
    // tested and then cleared. The objects go before the display, because they cannot be used or
    // destroyed once it is disconnected.
    void Disconnect() {
        for (auto& toplevel : toplevels_)
            zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
        toplevels_.clear();
        if (keyboard_ != nullptr)
            zwp_virtual_keyboard_v1_destroy(keyboard_);
        if (keyboards_ != nullptr)
            zwp_virtual_keyboard_manager_v1_destroy(keyboards_);
        if (manager_ != nullptr)
            zwlr_foreign_toplevel_manager_v1_destroy(manager_);
        if (seat_ != nullptr)
            wl_seat_destroy(seat_);
        if (registry_ != nullptr)
            wl_registry_destroy(registry_);
        if (display_ != nullptr)
            wl_display_disconnect(display_);
        keyboard_ = nullptr;
        keyboards_ = nullptr;
        manager_ = nullptr;
        seat_ = nullptr;
        registry_ = nullptr;
        display_ = nullptr;
        // Connect takes a name other than 0 as announced, so names of the old connection must not
        // remain.
        managerName_ = keyboardsName_ = 0;
        seatHasKeyboard_ = false;
    }

    // A compositor that dropped us (or restarted) gets a new connection.
    void Reconnect() {
        if (display_ != nullptr && wl_display_get_error(display_) == 0 && manager_ != nullptr)
            return;
        Disconnect();
        if (!Connect())
            FailInvalidCall(
                "The Wayland compositor cannot be reached, or no longer offers its windows");
    }

    // Reads events until done() holds; false when the bound passed first. A lost connection or a
    // stop fails.
    bool DispatchUntil(const std::function<bool()>& done, Clock::duration bound,
                       std::stop_token stop) {
        return Waited(platform::DispatchUntil(display_, done, bound, stop));
    }

    // Every request sent so far has been handled and its events read.
    void Sync(std::stop_token stop) {
        if (!Waited(Roundtrip(display_, kAnswerTimeout, stop)))
            FailInvalidCall("The Wayland compositor did not answer");
    }

    // Whether the wait got what it waited for; false when its bound passed first.
    static bool Waited(EventWait wait) {
        switch (wait) {
        case EventWait::Done:
            return true;
        case EventWait::TimedOut:
            return false;
        case EventWait::Stopped:
            FailInvalidCall("Typing was stopped: the program was closing");
        case EventWait::Lost:
            break;
        }
        FailInvalidCall("The connection to the Wayland compositor was lost");
    }

    // Destroys the handle before its Toplevel is freed, since the handle's listener holds a
    // pointer to it. This invalidates Toplevel pointers, so it may run only before a target is
    // chosen or after the job.
    void DropClosed() {
        std::erase_if(toplevels_, [](const std::unique_ptr<Toplevel>& toplevel) {
            if (!toplevel->closed)
                return false;
            zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
            return true;
        });
    }

    // The title rule over the windows from the most recently activated on, then the most
    // recently announced.
    std::pair<Toplevel*, TitleMatch> Best(const std::string& title) {
        if (title.empty())
            FailInvalidCall("No window title given");
        std::vector<Toplevel*> candidates;
        for (const auto& toplevel : toplevels_)
            if (toplevel->complete && !toplevel->closed)
                candidates.push_back(toplevel.get());
        std::sort(candidates.begin(), candidates.end(), [](const Toplevel* a, const Toplevel* b) {
            return std::tie(a->activatedOrder, a->announcedOrder) >
                   std::tie(b->activatedOrder, b->announcedOrder);
        });
        std::vector<std::string> titles;
        titles.reserve(candidates.size());
        for (const Toplevel* toplevel : candidates)
            titles.push_back(toplevel->title);
        const auto chosen = core::ChooseTitle(titles, title);
        if (!chosen)
            return {nullptr, TitleMatch::None};
        return {candidates[chosen->index], chosen->match};
    }

    // Keys into Quibex's own window would press its buttons.
    static void FailIfOwn(const Toplevel& target) {
        if (target.appId == core::kDesktopId)
            FailInvalidCall(core::kOwnWindowReason);
    }

    // Null when no listed window is active, as when the focus is on something that is not a
    // toplevel.
    Toplevel* ActiveToplevel() const {
        const auto active = std::find_if(toplevels_.begin(), toplevels_.end(), [](auto& t) {
            return t->complete && !t->closed && t->activated;
        });
        return active == toplevels_.end() ? nullptr : active->get();
    }

    // The target is activated, or one of its dialogs is (its Save box after Ctrl+S, say): the
    // keys that follow are meant for that dialog. A dialog is a toplevel whose parent is the
    // target, or, where the compositor does not tell parents (sway), a toplevel of the same
    // application announced since typing began. Judged on the latest states told, done or not:
    // wlroots tells a state at once but the done that closes it only once it is idle, so a
    // round trip can come back between the two.
    bool HoldsTheKeys(const Toplevel& target, std::uint64_t announcedBefore) const {
        if (target.closed)
            return false;
        if (target.pendingActivated)
            return true;
        const auto latest = std::find_if(toplevels_.begin(), toplevels_.end(),
                                         [](auto& t) { return !t->closed && t->pendingActivated; });
        const Toplevel* dialog = latest == toplevels_.end() ? nullptr : latest->get();
        if (dialog != nullptr && dialog->parent == nullptr)
            return !target.pendingAppId.empty() && dialog->pendingAppId == target.pendingAppId &&
                   dialog->announcedOrder > announcedBefore;
        // A dialog of a dialog of ... the target; deeper chains are not followed.
        for (int level = 0; level < 8 && dialog != nullptr && dialog->parent != nullptr; ++level) {
            if (dialog->parent == target.handle)
                return true;
            const auto owner = std::find_if(toplevels_.begin(), toplevels_.end(),
                                            [&](auto& t) { return t->handle == dialog->parent; });
            dialog = owner == toplevels_.end() ? nullptr : owner->get();
        }
        return false;
    }

    void Activate(Toplevel& target, const std::string& title, std::stop_token stop) {
        if (target.activated)
            return;
        zwlr_foreign_toplevel_handle_v1_activate(target.handle, seat_);
        if (!DispatchUntil([&] { return target.activated || target.closed; }, kActivationTimeout,
                           stop) ||
            target.closed)
            FailInvalidCall("The window \"" + title + "\" did not take the focus");
    }

    // The keyboard is made once for each connection and kept between jobs, so the waits below
    // delay only the first job that types.
    void EnsureKeyboard(std::stop_token stop) {
        if (keyboard_ != nullptr)
            return;
        // Read before the request, because our own keyboard may make the seat announce the
        // capability.
        const bool hadKeyboard = seatHasKeyboard_;
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards_, seat_);
        if (!hadKeyboard) {
            // The result is not used: if the seat announces nothing in time, typing goes on
            // regardless.
            DispatchUntil([this] { return seatHasKeyboard_; }, kAnswerTimeout, stop);
            // A condition that never holds turns this into a pause that still reads events and can
            // be stopped.
            DispatchUntil([] { return false; }, kNewKeyboardSettle, stop);
        }
    }

    void SendKeymap(const std::string& text) {
        const int fd = memfd_create("quibex-keymap", MFD_CLOEXEC);
        if (fd < 0)
            FailInvalidCall(std::string("Cannot hand the keymap over: ") + std::strerror(errno));
        const std::size_t size = text.size() + 1;
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = write(fd, text.c_str() + written, size - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                close(fd);
                FailInvalidCall(std::string("Cannot hand the keymap over: ") +
                                std::strerror(errno));
            }
            written += std::size_t(n);
        }
        // The request takes a duplicate of the descriptor.
        zwp_virtual_keyboard_v1_keymap(keyboard_, XKB_KEYMAP_FORMAT_TEXT_V1, fd,
                                       std::uint32_t(size));
        close(fd);
    }

    // Milliseconds cut to 32 bits, as the protocol carries them; the value wraps about every 49.7
    // days.
    std::uint32_t Now() const {
        return std::uint32_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
                .count());
    }

    void SendKey(std::uint32_t keycode, bool pressed) {
        // XKB keycodes lie 8 above the kernel's, which the protocol expects: 38 goes out as 30.
        // The request is only buffered here; the next Sync flushes it.
        zwp_virtual_keyboard_v1_key(keyboard_, Now(), keycode - 8,
                                    pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                            : WL_KEYBOARD_KEY_STATE_RELEASED);
    }

    void SendModifiers() {
        // The zeros are the latched modifiers and the layout group, neither of which is used here.
        zwp_virtual_keyboard_v1_modifiers(keyboard_, depressed_, 0, locked_, 0);
    }

    // The modifier keys go down before the key and up after it, each with the state it makes:
    // clients take the state from the modifiers, the keys' order from the keys.
    void Press(const PlannedKey& key) {
        struct Held {
            core::KeyModifier modifier;
            std::uint32_t keycode;
            std::uint32_t mask;
        };
        static constexpr Held kHeld[] = {{core::kControlModifier, kControlKeycode, kControlMask},
                                         {core::kAltModifier, kAltKeycode, kAltMask},
                                         {core::kShiftModifier, kShiftKeycode, kShiftMask}};
        // For Control+Shift with a key, Control goes down, then Shift, then the key down and up,
        // then Shift up and Control up. depressed_ ends as it began, so the next stroke starts
        // without modifiers.
        for (const Held& held : kHeld) {
            if (key.modifiers & held.modifier) {
                SendKey(held.keycode, true);
                depressed_ |= held.mask;
                SendModifiers();
            }
        }
        SendKey(key.keycode, true);
        SendKey(key.keycode, false);
        if (key.keycode == kCapsLockKeycode) {
            // Caps Lock acts as a toggle: the first stroke sets the lock bit and a second clears
            // it.
            locked_ ^= kLockMask;
            SendModifiers();
        }
        for (auto held = std::rbegin(kHeld); held != std::rend(kHeld); ++held) {
            if (key.modifiers & held->modifier) {
                SendKey(held->keycode, false);
                depressed_ &= ~held->mask;
                SendModifiers();
            }
        }
    }

    void TypeInto(Toplevel& target, const std::vector<core::KeyStroke>& strokes,
                  std::stop_token stop) {
        const std::vector<PlannedKeymap> keymaps = PlanKeymaps(strokes);
        EnsureKeyboard(stop);
        depressed_ = 0;
        locked_ = 0;
        const std::uint64_t announcedBefore = announcements_;
        // Ends with every modifier of ours up, even when typing stops half-way.
        struct Release {
            WlrootsKeyPath& path;
            ~Release() {
                if (path.keyboard_ == nullptr || path.display_ == nullptr ||
                    wl_display_get_error(path.display_) != 0)
                    return;
                path.depressed_ = 0;
                path.locked_ = 0;
                path.SendModifiers();
                wl_display_flush(path.display_);
            }
        } release{*this};
        // Before every stroke and after the last, a round trip and the states it brings: once
        // the focus moves, at most the stroke then on its way reaches another window.
        const auto failIfLost = [&](std::size_t sent) {
            if (stop.stop_requested())
                FailInvalidCall("Typing was stopped after " + std::to_string(sent) + " of " +
                                std::to_string(strokes.size()) + " keys: the program was closing");
            Sync(stop);
            if (!HoldsTheKeys(target, announcedBefore))
                FailInvalidCall(core::LostFocusReason(sent, strokes.size()));
        };
        for (const PlannedKeymap& keymap : keymaps) {
            SendKeymap(keymap.text);
            for (std::size_t i = 0; i < keymap.keys.size(); ++i) {
                failIfLost(keymap.first + i);
                Press(keymap.keys[i]);
            }
        }
        failIfLost(strokes.size());
    }

    // Listeners ---------------------------------------------------------------------------

    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version) {
        auto* self = static_cast<WlrootsKeyPath*>(data);
        const std::string_view which(interface);
        if (which == zwlr_foreign_toplevel_manager_v1_interface.name) {
            self->managerName_ = name;
            self->managerVersion_ = version;
        } else if (which == zwp_virtual_keyboard_manager_v1_interface.name) {
            self->keyboardsName_ = name;
        } else if (which == wl_seat_interface.name && self->seat_ == nullptr) {
            // The first seat is ours: a desktop with several seats names it first.
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface,
                                                                 std::min(version, kSeatVersion)));
            wl_seat_add_listener(self->seat_, &kSeatListener, self);
        }
    }

    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

    static void OnCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
        static_cast<WlrootsKeyPath*>(data)->seatHasKeyboard_ =
            (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    }

    static void OnSeatName(void*, wl_seat*, const char*) {}

    static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                           zwlr_foreign_toplevel_handle_v1* handle) {
        // The announcement carries only the handle; title and state follow as events, so the
        // listener has to be attached before this handler returns.
        auto* self = static_cast<WlrootsKeyPath*>(data);
        auto toplevel = std::make_unique<Toplevel>();
        toplevel->handle = handle;
        toplevel->announcedOrder = ++self->announcements_;
        toplevel->activations = &self->activations_;
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, toplevel.get());
        self->toplevels_.push_back(std::move(toplevel));
    }

    static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        auto* self = static_cast<WlrootsKeyPath*>(data);
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        // Makes the next Reconnect start afresh, and keeps Disconnect from destroying the manager
        // twice.
        self->manager_ = nullptr;
    }

    static Toplevel& Of(void* data) { return *static_cast<Toplevel*>(data); }

    static void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
        Of(data).pendingTitle = title;
    }
    static void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
        Of(data).pendingAppId = appId;
    }
    static void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* state) {
        bool activated = false;
        const auto* values = static_cast<const std::uint32_t*>(state->data);
        for (std::size_t i = 0; i < state->size / sizeof(std::uint32_t); ++i)
            activated = activated || values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        Of(data).pendingActivated = activated;
    }
    static void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
        Toplevel& toplevel = Of(data);
        toplevel.title = toplevel.pendingTitle;
        toplevel.appId = toplevel.pendingAppId;
        if (toplevel.pendingActivated && !toplevel.activated)
            toplevel.activatedOrder = ++*toplevel.activations;
        toplevel.activated = toplevel.pendingActivated;
        toplevel.complete = true;
    }
    static void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
        Of(data).closed = true;
        Of(data).activated = false;
        Of(data).pendingActivated = false;
    }
    static void OnParent(void* data, zwlr_foreign_toplevel_handle_v1*,
                         zwlr_foreign_toplevel_handle_v1* parent) {
        Of(data).parent = parent;
    }

    static constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};
    static constexpr wl_seat_listener kSeatListener{OnCapabilities, OnSeatName};
    static constexpr zwlr_foreign_toplevel_manager_v1_listener kManagerListener{OnToplevel,
                                                                                OnFinished};
    // The order is that of the protocol's events. OnOutput stands twice, for entering and for
    // leaving an output, neither of which matters here.
    static constexpr zwlr_foreign_toplevel_handle_v1_listener kToplevelListener{
        OnTitle, OnAppId, OnOutput, OnOutput, OnState, OnDone, OnClosed, OnParent};

    [[no_unique_address]] ThreadCheck thread_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    std::uint32_t managerName_ = 0;
    std::uint32_t managerVersion_ = 0;
    std::uint32_t keyboardsName_ = 0;
    bool seatHasKeyboard_ = false;
    std::uint64_t announcements_ = 0;
    // Counted across connections, so that the order survives a new one.
    std::uint64_t activations_ = 0;
    // Held by pointer, because listeners and a running job keep the address of a Toplevel while
    // new windows make the vector grow.
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
    // The modifier masks last sent, held and locked; TypeInto clears both before the first key.
    std::uint32_t depressed_ = 0;
    std::uint32_t locked_ = 0;
};

} // namespace

std::unique_ptr<KeyPath> MakeWlrootsKeyPath() {
    // Without it the library would try "wayland-0", which an X11 session may have lying about.
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display == nullptr || *display == '\0')
        return nullptr;
    auto path = std::make_unique<WlrootsKeyPath>();
    if (!path->Connect())
        return nullptr;
    return path;
}

} // namespace platform
