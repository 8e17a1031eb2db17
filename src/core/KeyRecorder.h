#pragma once

#include <string>

namespace core {

// The bits of the shift state that a key release carries.
enum ShiftState : int {
    kShiftDown = 1,
    kCtrlDown = 2,
    kAltDown = 4,
};

// What the key macro recorder appends for a character event: the character's code (0 to 255,
// Latin-1) in, the piece of send-keys notation out, possibly empty. UTF-8.
std::string RecordCharacter(int intKeyAscii);

// What it appends for a key release: the virtual-key code and the shift state in, the piece
// out. Shift is never looked at; Ctrl and Alt write their marks in front of the key.
std::string RecordKeyRelease(int intKeyCode, int intShift);

} // namespace core
