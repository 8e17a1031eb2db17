#pragma once

#include "SendKeys.h"

#include <cstdint>
#include <vector>

namespace platform::portal {

// One press or release of a keysym, as the desktop portal takes it.
struct KeysymEvent {
    std::uint32_t keysym = 0;
    bool pressed = false;

    bool operator==(const KeysymEvent&) const = default;
};

// The events that type one stroke: Shift, Ctrl and Alt as the stroke asks, pressed in that
// order around the key and released in the reverse one. The desktop finds the key and level of
// each keysym itself, so a character needs no key of the user's layout; Ctrl or Alt with a
// letter sends the lower-case letter (core::StrokeToSendFor), as a desktop given the upper-case
// keysym adds Shift. A character that no keysym stands for throws core::Error 5.
std::vector<KeysymEvent> KeysymEventsOf(const core::KeyStroke& stroke);

} // namespace platform::portal
