#pragma once

#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace platform {

struct XkbKeymapUnref {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using XkbKeymapPtr = std::unique_ptr<xkb_keymap, XkbKeymapUnref>;

// The keyboard layout of the Wayland session: the keymap the compositor hands a client for the
// seat's keyboard, and the layout in use when the compositor told it. Compositors tell the
// layout in use only to the client with the keyboard focus, so a connection without windows
// seldom learns it.
struct SessionKeymap {
    XkbKeymapPtr keymap;
    std::optional<xkb_layout_index_t> layout;
};

// How long the compositor may take to hand the keymap over.
inline constexpr std::chrono::milliseconds kSessionKeymapBound{5000};

// Reads the session's keymap through a connection of its own to $WAYLAND_DISPLAY, waiting at
// most `bound` for the compositor. None when it cannot be learned: no Wayland display, no
// keyboard on the seat, no keymap in time, a keymap that does not compile. A stop throws
// core::Error 5.
std::optional<SessionKeymap> ReadSessionKeymap(std::chrono::milliseconds bound,
                                               std::stop_token stop);

// How a desktop turns a keysym it is asked to type into a key of the session's keymap. Both scan
// the key codes upward and each key's levels upward and take the first key with the keysym;
// a keysym on no key, or only beyond the third level, is dropped without a word.
enum class KeysymLookup {
    // mutter: looks in the layout in use and reaches the second level with the key of Shift_L,
    // the third one with the key of ISO_Level3_Shift.
    LayoutInUse,
    // xdg-desktop-portal-kde: looks in the first layout whatever the layout in use, reaches the
    // second level with left Shift, the third one with right Alt; KWin then takes the key in the
    // layout in use.
    FirstLayout,
};

// The position in keysyms of the first one the desktop would not type on the keymap as that
// keysym, with that layout of the keymap's in use; none when it types them all.
std::optional<std::size_t> FirstUntypedKeysym(xkb_keymap* keymap, KeysymLookup lookup,
                                              xkb_layout_index_t layout,
                                              const std::vector<xkb_keysym_t>& keysyms);

} // namespace platform
