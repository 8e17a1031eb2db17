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

// The code character as the parser reads it back: a character of the notation itself goes in
// braces; a control character that no key types is the key's name where the notation has one
// (Pause, Caps Lock, F16), else nothing, since no sequence can send it.
std::string CodeKey(int code) {
    switch (code) {
    case 8: // Backspace, Tab, Enter and Escape: the parser reads their code characters
    case 9:
    case 13:
    case 27:
        return CodeCharacter(code);
    case 19:
        return "{BREAK}";
    case 20:
        return "{CAPSLOCK}";
    case 127:
        return "{F16}";
    default:
        break;
    }
    if (code < 32)
        return {};
    if (std::string_view("%()+^{}~").find(static_cast<char>(code)) != std::string_view::npos)
        return {'{', static_cast<char>(code), '}'};
    return CodeCharacter(code);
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

    // Every other key shows only in combination, as its code character.
    const bool blnModifierSeen = ctrl || alt;
    if (!blnModifierSeen)
        return {};
    const std::string key = CodeKey(intKeyCode);
    return key.empty() ? std::string() : marks + key;
}

} // namespace core
