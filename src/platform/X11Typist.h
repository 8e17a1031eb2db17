#pragma once

#include "SendKeys.h"
#include "X11Connection.h"

#include <stop_token>
#include <vector>

namespace platform {

// Which changes of the keymap the server is to refuse. Only tests ask for any: the requests are
// then made so that the server must refuse them, as XWayland's XKB refuses every change of key
// symbols. (Nothing, for Xlib's None macro.)
enum class RefusedKeymapChanges { Nothing, Xkb, XkbAndCore };

// Types the strokes into the window that has the focus, through XTest. Characters missing from
// the keymap go on spare key codes bound for the while (through XKB, else through the core
// protocol), and those are taken back only once the receiving client has read the keys
// (ReceiverPing); a locked Caps Lock is released around the typing so that it cannot invert
// letters. A stop requested meanwhile ends the typing after the current batch of spare bindings
// with error 5; the keymap is always put back. When the server refuses both ways of binding,
// nothing is typed and the reason is error 5's. The focus is looked at before every stroke: once
// it has left the window that had it at the start (and that window's dialogs), the typing ends
// with error 5 and the keys sent so far in its reason.
void TypeStrokes(const Connection& connection, const std::vector<core::KeyStroke>& strokes,
                 std::stop_token stop = {},
                 RefusedKeymapChanges refused = RefusedKeymapChanges::Nothing);

} // namespace platform
