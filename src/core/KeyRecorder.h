#pragma once

#include "KeyCodes.h"

#include <string>

namespace core {

// What the key macro recorder appends for a character event: the character's code (0 to 255,
// Latin-1) in, the piece of send-keys notation out, possibly empty. UTF-8.
std::string RecordCharacter(int characterCode);

// What it appends for a key release: the virtual-key code and the shift state (KeyModifier bits)
// in, the piece out. Shift is never looked at; Ctrl and Alt write their marks in front of the key.
std::string RecordKeyRelease(int keyCode, int shiftState);

// Whether pressing the key ends the recording as Stop Record does: Pause/Break without Ctrl or
// Alt, the one key that a recording can then not hold on its own. With Ctrl or Alt it is
// recorded like any other key.
bool StopsRecording(int keyCode, int shiftState);

} // namespace core
