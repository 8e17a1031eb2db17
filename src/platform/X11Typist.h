#pragma once

#include "SendKeys.h"
#include "X11Connection.h"

#include <stop_token>
#include <vector>

namespace platform {

// Types the strokes into the window that has the focus, through XTest. Characters missing from
// the keymap go on spare key codes bound for the while, and those are taken back only once the
// receiving client has read the keys (ReceiverPing); a locked Caps Lock is released around the
// typing so that it cannot invert letters. A stop requested meanwhile ends the typing after the
// current batch of spare bindings with error 5; the keymap is always put back.
void TypeStrokes(const Connection& connection, const std::vector<core::KeyStroke>& strokes,
                 std::stop_token stop = {});

} // namespace platform
