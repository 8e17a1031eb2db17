#pragma once

#include "KeyCodes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// What one stroke presses: a character, or a key that the notation names in braces.
enum class Key : std::uint8_t {
    Character,
    Enter,
    Tab,
    Escape,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    Break,
    CapsLock,
    NumLock,
    ScrollLock,
    PrintScreen,
    Help,
};

struct KeyStroke {
    Key key = Key::Character;
    char32_t character = 0; // the character typed, when key is Key::Character
    std::uint8_t modifiers = 0;

    bool operator==(const KeyStroke&) const = default;
};

// The most strokes one sequence may expand to: far above any recorded macro, and small enough
// that a sequence of repeats cannot fill the memory or keep the typist busy for minutes.
inline constexpr std::size_t kMaxKeyStrokes = 100000;

// The strokes of a sequence in the send-keys notation, in order. A malformed sequence
// (unbalanced braces or parentheses, an unknown name, a bad count, a modifier with nothing
// after it, bytes that are not UTF-8, more than kMaxKeyStrokes strokes) throws Error 5, so
// nothing of it is typed.
std::vector<KeyStroke> ParseSendKeys(std::string_view keys);

// The canonical name of a key ("ENTER", "F5", ...); "CHARACTER" for Key::Character.
std::string_view KeyName(Key key);

// A readable form of a stroke for messages and tests: "^%{F5}", "+a", "{U+20AC}".
std::string DescribeStroke(const KeyStroke& stroke);

} // namespace core
