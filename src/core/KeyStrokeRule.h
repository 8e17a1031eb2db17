#pragma once

#include "SendKeys.h"

#include <cstdint>

namespace core {

// What one stroke of a sequence sends, before any keyboard layout: a character's code point or
// a named key, and the modifiers (KeyModifier bits) held around it. Every key path turns this
// into its own keysyms.
struct StrokeToSend {
    Key key = Key::Character;
    char32_t codePoint = 0; // when key is Key::Character
    std::uint8_t modifiers = 0;

    bool operator==(const StrokeToSend&) const = default;
};

// Ctrl or Alt with an ASCII letter means the letter's key, as the recorder writes it: "^C" is
// Ctrl with the C key, so it sends a lower-case "c" (Ctrl+Shift+C is written "^+C"). Every other
// stroke (named keys, other characters, letters with Shift alone) sends what it names.
StrokeToSend StrokeToSendFor(const KeyStroke& stroke);

} // namespace core
