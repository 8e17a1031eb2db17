#pragma once

#include "SendKeys.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The modifier keys of every keymap of ours (XKB key codes, evdev codes + 8) and the real
// modifiers' masks, which are the same in every XKB keymap.
inline constexpr std::uint32_t kShiftKeycode = 9;
inline constexpr std::uint32_t kControlKeycode = 10;
inline constexpr std::uint32_t kAltKeycode = 11;
inline constexpr std::uint32_t kCapsLockKeycode = 12;
inline constexpr std::uint32_t kShiftMask = 1u << 0;
inline constexpr std::uint32_t kLockMask = 1u << 1;
inline constexpr std::uint32_t kControlMask = 1u << 2;
inline constexpr std::uint32_t kAltMask = 1u << 3;

// What one stroke presses on the keymap planned for it.
struct PlannedKey {
    std::uint32_t keycode = 0;
    // core::KeyModifier bits to hold: the notation's, and Shift for a second-level keysym.
    std::uint8_t modifiers = 0;
};

// A keymap holding every keysym of a run of strokes, and the keys they press on it. Letters
// sit on keys with their other case on the second level (Caps Lock works on them), and ASCII
// punctuation as a US keyboard pairs it ("1" and "!"), so the modifiers a client sees are the
// usual ones; every other character has a one-level key of its own.
struct PlannedKeymap {
    std::string text; // a complete XKB keymap, needing no files of the system
    std::size_t first = 0;
    std::vector<PlannedKey> keys; // one for each stroke from first on
};

// The keymaps that type the strokes, in order: one, unless the strokes need more distinct
// keysyms than one keymap has keys for. Throws core::Error 5 for a character no keysym stands for.
std::vector<PlannedKeymap> PlanKeymaps(const std::vector<core::KeyStroke>& strokes);

} // namespace platform
