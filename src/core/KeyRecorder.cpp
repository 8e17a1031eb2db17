#include "KeyRecorder.h"

#include <string_view>

namespace core {
namespace {

// The code as a character of Latin-1, written as UTF-8 like every text of the system.
std::string CodeCharacter(int code) {
    if (code < 0x80)
        return std::string(1, static_cast<char>(code));
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

std::string_view NamedKey(int intKeyCode) {
    switch (intKeyCode) {
    case 33:
        return "{PGUP}";
    case 34:
        return "{PGDN}";
    case 35:
        return "{END}";
    case 36:
        return "{HOME}";
    case 37:
        return "{LEFT}";
    case 38:
        return "{UP}";
    case 39:
        return "{RIGHT}";
    case 40:
        return "{DOWN}";
    default:
        return {};
    }
}

constexpr int kVkF1 = 112;
constexpr int kVkF12 = 123;

} // namespace

std::string RecordCharacter(int intKeyAscii) {
    switch (intKeyAscii) {
    case 8:
        return "{BACKSPACE}";
    case 9:
        return "{TAB}";
    case 13:
        return "{ENTER}";
    case 27:
        return "{ESC}";
    case '%':
    case '(':
    case ')':
    case '+':
    case '[':
    case ']':
    case '^':
    case '{':
    case '}':
    case '~':
        return std::string{'{', static_cast<char>(intKeyAscii), '}'};
    default:
        if (intKeyAscii >= 32 && intKeyAscii <= 126)
            return std::string(1, static_cast<char>(intKeyAscii));
        return {};
    }
}

std::string RecordKeyRelease(int intKeyCode, int intShift) {
    // Virtual-key codes are bytes; anything else is no key of the keyboard.
    if (intKeyCode < 0 || intKeyCode > 255)
        return {};
    const bool ctrl = (intShift & kCtrlDown) != 0;
    const bool alt = (intShift & kAltDown) != 0;
    std::string marks;
    if (ctrl)
        marks += '^';
    if (alt)
        marks += '%';

    switch (intKeyCode) {
    case 16: // Shift, Ctrl and Alt themselves
    case 17:
    case 18:
        return {};
    case 45:
        return "{INSERT}";
    case 46:
        return "{DEL}";
    default:
        break;
    }
    if (const std::string_view name = NamedKey(intKeyCode); !name.empty())
        return marks + std::string(name);
    if (intKeyCode >= kVkF1 && intKeyCode <= kVkF12)
        return marks + "{F" + std::to_string(intKeyCode - kVkF1 + 1) + "}";

    // Every other key shows only in combination, as its code character, never braced.
    const bool blnModifierSeen = ctrl || alt;
    if (!blnModifierSeen)
        return {};
    return marks + CodeCharacter(intKeyCode);
}

} // namespace core
