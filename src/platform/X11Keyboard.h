#pragma once

#include <chrono>
#include <string>

namespace platform {

// Window activation by title and key typing through X11 and XTest. Each call opens its own
// connection to the display and closes it before returning; X errors on it never end the
// process. Every failure throws core::Error 5.
class X11Keyboard {
public:
    // An empty name means the display in $DISPLAY.
    explicit X11Keyboard(std::string displayName = {});

    // Makes the top-level window with that title the active one: the exact title first (case
    // matters), else the first title that begins with it, topmost first. Returns once the
    // keyboard focus is really there; fails when no window matches or the focus never moves.
    void ActivateWindow(const std::string& title);

    // Types the sequence (send-keys notation) into the window that has the focus. A sequence
    // that cannot be parsed is refused before anything is typed. Returns once the server has
    // the keys, without waiting for the window to handle them, except that characters missing
    // from the keymap go on key codes bound for the while, and those are taken back only once
    // the window's client has handled the keys (when it answers pings, within a bound).
    void SendKeys(const std::string& keys);

    static constexpr std::chrono::milliseconds kActivationTimeout{2000};

private:
    std::string displayName_;
};

} // namespace platform
