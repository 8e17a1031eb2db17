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

std::string_view NamedKey(int keyCode) {
    switch (keyCode) {
    case kVkPageUp:
        return "{PGUP}";
    case kVkPageDown:
        return "{PGDN}";
    case kVkEnd:
        return "{END}";
    case kVkHome:
        return "{HOME}";
    case kVkLeft:
        return "{LEFT}";
    case kVkUp:
        return "{UP}";
    case kVkRight:
        return "{RIGHT}";
    case kVkDown:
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
    case kVkBackspace: // the parser reads their code characters
    case kVkTab:
    case kVkEnter:
    case kVkEscape:
        return CodeCharacter(code);
    case kVkPause:
        return "{BREAK}";
    case kVkCapsLock:
        return "{CAPSLOCK}";
    case kVkF16:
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

} // namespace

std::string RecordCharacter(int characterCode) {
    switch (characterCode) {
    case '\b':
        return "{BACKSPACE}";
    case '\t':
        return "{TAB}";
    case '\r':
        return "{ENTER}";
    case '\x1b':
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
        return std::string{'{', static_cast<char>(characterCode), '}'};
    default:
        if (characterCode >= 32 && characterCode <= 126)
            return std::string(1, static_cast<char>(characterCode));
        return {};
    }
}

std::string RecordKeyRelease(int keyCode, int shiftState) {
    // Virtual-key codes are bytes; anything else is no key of the keyboard.
    if (keyCode < 0 || keyCode > 255)
        return {};
    const bool ctrl = (shiftState & kControlModifier) != 0;
    const bool alt = (shiftState & kAltModifier) != 0;
    std::string marks;
    if (ctrl)
        marks += '^';
    if (alt)
        marks += '%';

    switch (keyCode) {
    case kVkShift: // the modifier keys themselves
    case kVkControl:
    case kVkAlt:
        return {};
    case kVkInsert:
        return "{INSERT}";
    case kVkDelete:
        return "{DEL}";
    default:
        break;
    }
    if (const std::string_view name = NamedKey(keyCode); !name.empty())
        return marks + std::string(name);
    if (keyCode >= kVkF1 && keyCode <= kVkF12)
        return marks + "{F" + std::to_string(keyCode - kVkF1 + 1) + "}";

    // Every other key shows only in combination, as its code character.
    const bool modifierHeld = ctrl || alt;
    if (!modifierHeld)
        return {};
    const std::string key = CodeKey(keyCode);
    return key.empty() ? std::string() : marks + key;
}

bool StopsRecording(int keyCode, int shiftState) {
    return keyCode == kVkPause && (shiftState & (kControlModifier | kAltModifier)) == 0;
}

} // namespace core
