#pragma once

#include "DesktopErrors.h"
#include "SendKeys.h"
#include "TitleRule.h"
#include "X11ClientIds.h"

#include <stop_token>
#include <string>
#include <vector>

namespace platform {

// A Keyboard task's two steps on the X display: activating a window by its title and typing
// keys. Each call opens its own connection and closes it before returning, so an object is used
// by one thread at a time (the key worker's, in the program); X errors never end the process.
// Every failure throws core::Error 5, NoXDisplay when there is no display to open. A stop requested
// meanwhile ends a call early with error 5.
class X11Keyboard {
public:
    // An empty name means the display in $DISPLAY.
    explicit X11Keyboard(std::string displayName = {});

    // Makes the top-level window with that title the active one: the exact title first (case
    // matters), else the first title that begins with it, topmost first. Returns once the
    // keyboard focus is really there; fails when no window matches or the focus never moves.
    void ActivateWindow(const std::string& title, std::stop_token stop = {});

    // How well the best top-level window's title matches, as ActivateWindow matches it; None
    // also when there is no X display.
    core::TitleMatch FindTitle(const std::string& title);

    // Fails unless the keys typed now would reach an application's window: the focus on a
    // client window (or on a window inside one), or, with the focus following the pointer, a
    // client window under the pointer.
    void RequireFocusedClient();

    // Whether the keys typed now would reach a window of that client (Quibex's own).
    bool FocusIsOnWindowOf(const ClientIds& client);

    // Types the sequence (send-keys notation) into the window that has the focus. A sequence
    // that cannot be parsed is refused before anything is typed. Returns once the server has
    // the keys, without waiting for the window to handle them, except that characters missing
    // from the keymap go on key codes bound for the while, and those are taken back only once
    // the window's client has handled the keys (when it answers pings, within a bound).
    void SendKeys(const std::string& keys, std::stop_token stop = {});
    // The same with a sequence parsed already.
    void TypeStrokes(const std::vector<core::KeyStroke>& strokes, std::stop_token stop = {});

private:
    std::string displayName_;
};

} // namespace platform
