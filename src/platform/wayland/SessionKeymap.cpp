#include "SessionKeymap.h"

#include "DesktopErrors.h"
#include "Error.h"
#include "WaylandEvents.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSeatVersion = 5;
// XKB key codes are evdev codes + 8.
constexpr xkb_keycode_t kEvdevOffset = 8;

// One connection, ended with the object; what the listeners learn lands in its members.
class KeymapConnection {
public:
    ~KeymapConnection() {
        if (keymapFd_ >= 0)
            close(keymapFd_);
        if (keyboard_ != nullptr)
            wl_keyboard_destroy(keyboard_);
        if (seat_ != nullptr)
            wl_seat_destroy(seat_);
        if (registry_ != nullptr)
            wl_registry_destroy(registry_);
        if (display_ != nullptr)
            wl_display_disconnect(display_);
    }

    std::optional<SessionKeymap> Read(std::chrono::milliseconds bound,
                                      const std::stop_token& stop) {
        // Without it the library would try "wayland-0", which an X11 session may have lying about.
        const char* name = std::getenv("WAYLAND_DISPLAY");
        if (name == nullptr || *name == '\0')
            return std::nullopt;
        display_ = wl_display_connect(nullptr);
        if (display_ == nullptr)
            return std::nullopt;
        deadline_ = Clock::now() + bound;
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        // The globals, then the seat's capabilities. A seat may have no keyboard yet: GNOME run
        // headless gets one with the first key a remote desktop session sends.
        if (!Roundtrip(stop) || seat_ == nullptr || !Roundtrip(stop) || !seatHasKeyboard_)
            return std::nullopt;
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
        // A compositor hands the keymap over as it makes the keyboard, with the modifiers when
        // this client has the focus: after one answer, nothing more is coming.
        if (!Roundtrip(stop))
            return std::nullopt;
        if (!keymapCame_ && !Waited(DispatchUntil(
                                display_, [this] { return keymapCame_; }, Left(), stop)))
            return std::nullopt;
        return Compile();
    }

private:
    Clock::duration Left() const { return std::max<Clock::duration>(deadline_ - Clock::now(), {}); }

    bool Roundtrip(const std::stop_token& stop) {
        return Waited(platform::Roundtrip(display_, Left(), stop));
    }

    // A stop ends the task; anything else that keeps the keymap away only means it stays unknown.
    static bool Waited(EventWait wait) {
        if (wait == EventWait::Stopped)
            FailInvalidCall("Typing was stopped: the program was closing");
        return wait == EventWait::Done;
    }

    std::optional<SessionKeymap> Compile() {
        if (keymapFormat_ != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || keymapFd_ < 0 || keymapSize_ == 0)
            return std::nullopt;
        // Private: from version 7 on the compositor may share one read-only mapping.
        void* text = mmap(nullptr, keymapSize_, PROT_READ, MAP_PRIVATE, keymapFd_, 0);
        if (text == MAP_FAILED)
            return std::nullopt;
        std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
            xkb_context_new(xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                              XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
            xkb_context_unref);
        XkbKeymapPtr keymap;
        if (context) {
            const auto* bytes = static_cast<const char*>(text);
            keymap.reset(
                xkb_keymap_new_from_buffer(context.get(), bytes, strnlen(bytes, keymapSize_),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
        }
        munmap(text, keymapSize_);
        if (!keymap)
            return std::nullopt;
        if (layout_ && *layout_ >= xkb_keymap_num_layouts(keymap.get()))
            layout_.reset();
        return SessionKeymap{std::move(keymap), layout_};
    }

    static KeymapConnection& Of(void* data) { return *static_cast<KeymapConnection*>(data); }

    static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version) {
        auto& self = Of(data);
        // The first seat is ours: a desktop with several seats names it first.
        if (std::string_view(interface) == wl_seat_interface.name && self.seat_ == nullptr) {
            self.seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface,
                                                                std::min(version, kSeatVersion)));
            wl_seat_add_listener(self.seat_, &kSeatListener, data);
        }
    }
    static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static void OnCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
        Of(data).seatHasKeyboard_ = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    }
    static void OnSeatName(void*, wl_seat*, const char*) {}

    static void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                         std::uint32_t size) {
        auto& self = Of(data);
        // The latest keymap counts.
        if (self.keymapFd_ >= 0)
            close(self.keymapFd_);
        self.keymapFd_ = fd;
        self.keymapFormat_ = format;
        self.keymapSize_ = size;
        self.keymapCame_ = true;
    }
    static void OnEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void OnLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t) {}
    static void OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t, std::uint32_t group) {
        Of(data).layout_ = group;
    }
    static void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

    static constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};
    static constexpr wl_seat_listener kSeatListener{OnCapabilities, OnSeatName};
    static constexpr wl_keyboard_listener kKeyboardListener{OnKeymap, OnEnter,     OnLeave,
                                                            OnKey,    OnModifiers, OnRepeatInfo};

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    Clock::time_point deadline_;
    bool seatHasKeyboard_ = false;
    bool keymapCame_ = false;
    int keymapFd_ = -1;
    std::uint32_t keymapFormat_ = 0;
    std::uint32_t keymapSize_ = 0;
    std::optional<xkb_layout_index_t> layout_;
};

struct KeyAndLevel {
    xkb_keycode_t keycode;
    xkb_level_index_t level;
};

// The key the desktops pick for a keysym in a layout: the lowest key code, then the lowest level,
// that carries it. Both leave the keymap's highest key code out of the scan.
std::optional<KeyAndLevel> FirstKeyWith(xkb_keymap* keymap, xkb_layout_index_t layout,
                                        xkb_keysym_t keysym) {
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode < last; ++keycode) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, keycode, layout);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count =
                xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, level, &syms);
            if (std::find(syms, syms + std::max(count, 0), keysym) != syms + std::max(count, 0))
                return KeyAndLevel{keycode, level};
        }
    }
    return std::nullopt;
}

// The key codes mutter's virtual keyboard accepts; it drops the others with a warning.
bool MutterTakesKey(xkb_keycode_t keycode) {
    const xkb_keycode_t code = keycode - kEvdevOffset;
    return (code >= KEY_ESC && code <= KEY_MICMUTE) ||
           (code >= KEY_OK && code <= KEY_LIGHTS_TOGGLE) ||
           (code >= KEY_ALS_TOGGLE && code <= KEY_KBDINPUTASSIST_CANCEL);
}

// The key the desktop holds to reach a level (0: none needed); none when it has no such key.
std::optional<xkb_keycode_t> LevelKey(xkb_keymap* keymap, KeysymLookup lookup,
                                      xkb_layout_index_t layout, xkb_level_index_t level) {
    if (level == 0)
        return 0;
    if (lookup == KeysymLookup::FirstLayout)
        return level == 1 ? KEY_LEFTSHIFT + kEvdevOffset : KEY_RIGHTALT + kEvdevOffset;
    const auto key =
        FirstKeyWith(keymap, layout, level == 1 ? XKB_KEY_Shift_L : XKB_KEY_ISO_Level3_Shift);
    if (!key)
        return std::nullopt;
    return key->keycode;
}

// Whether the key the desktop picks, pressed as it presses it, gives the keysym in the layout in
// use.
bool Arrives(xkb_keymap* keymap, KeysymLookup lookup, xkb_layout_index_t inUse,
             xkb_keysym_t keysym) {
    const xkb_layout_index_t searched = lookup == KeysymLookup::LayoutInUse ? inUse : 0;
    const auto key = FirstKeyWith(keymap, searched, keysym);
    // Both desktops press no modifier for a level beyond the third, so another keysym comes.
    if (!key || key->level > 2)
        return false;
    if (lookup == KeysymLookup::LayoutInUse && !MutterTakesKey(key->keycode))
        return false;
    const auto levelKey = LevelKey(keymap, lookup, searched, key->level);
    if (!levelKey)
        return false;
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap),
                                                                 xkb_state_unref);
    if (!state)
        return false;
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, inUse);
    if (*levelKey != 0)
        xkb_state_update_key(state.get(), *levelKey, XKB_KEY_DOWN);
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_state_key_get_syms(state.get(), key->keycode, &syms);
    return std::find(syms, syms + std::max(count, 0), keysym) != syms + std::max(count, 0);
}

} // namespace

std::optional<SessionKeymap> ReadSessionKeymap(std::chrono::milliseconds bound,
                                               std::stop_token stop) {
    KeymapConnection connection;
    return connection.Read(bound, stop);
}

std::optional<std::size_t> FirstUntypedKeysym(xkb_keymap* keymap, KeysymLookup lookup,
                                              xkb_layout_index_t layout,
                                              const std::vector<xkb_keysym_t>& keysyms) {
    for (std::size_t i = 0; i < keysyms.size(); ++i) {
        if (!Arrives(keymap, lookup, layout, keysyms[i]))
            return i;
    }
    return std::nullopt;
}

} // namespace platform
