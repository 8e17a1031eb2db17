#pragma once

#include "KeyPath.h"
#include "RemoteDesktopSession.h"
#include "SessionKeymap.h"
#include "ThreadCheck.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform::portal {

class GnomeShellWindows;
class KWinWindows;
class PortalBus;

// Keys into native Wayland windows of GNOME and KDE Plasma: typed through the desktop portal's
// remote desktop session, a window found by title through KWin on KDE Plasma and through our
// GNOME Shell extension on GNOME. On KDE Plasma, and for the active window, the window cannot be
// confirmed: typing is whole when the session took every stroke; on GNOME a window found by
// title is watched, and typing stops once the extension says the focus left it. The desktop drops a keysym its keyboard layout has no key for, so every sequence is
// checked against the session's keymap before anything is typed; a new session on a seat
// without a keyboard is primed first, so that no key is lost. Nothing reaches the bus before the
// first task that needs it.
class PortalKeyPath final : public KeyPath {
public:
    struct Bounds {
        std::chrono::milliseconds consent;
        std::chrono::milliseconds kwinReport;
        std::chrono::milliseconds gnomeShellAnswer;
    };
    // Where the session's keymap comes from: ReadSessionKeymap, or a test's own. Without one,
    // or when it learns none, keys are sent unchecked.
    using KeymapSource = std::function<std::optional<SessionKeymap>(std::stop_token)>;

    PortalKeyPath(PortalDesktop desktop, Bounds bounds, KeymapSource keymap = {},
                  RemoteDesktopSession::SeatKeyboardSource seatKeyboard = {});
    ~PortalKeyPath() override;

    core::TitleMatch FindTitle(const std::string& title, std::stop_token stop) override;
    void Type(const std::optional<std::string>& title, const std::vector<core::KeyStroke>& strokes,
              std::stop_token stop) override;
    void BatchEnded() override;

private:
    PortalBus& Bus();
    KWinWindows& KWin();
    GnomeShellWindows& GnomeShell();
    RemoteDesktopSession& Session();
    // Throws the reason when the desktop would drop a key of the strokes. Only GNOME's and KDE
    // Plasma's ways of finding a key for a keysym are known.
    void CheckLayout(const std::vector<core::KeyStroke>& strokes, std::stop_token stop);

    [[no_unique_address]] ThreadCheck thread_;
    PortalDesktop desktop_;
    Bounds bounds_;
    KeymapSource keymap_;
    RemoteDesktopSession::SeatKeyboardSource seatKeyboard_;
    // First: the session and KWin use it until they end.
    std::unique_ptr<PortalBus> bus_;
    std::unique_ptr<RemoteDesktopSession> session_;
    std::unique_ptr<KWinWindows> kwin_;
    std::unique_ptr<GnomeShellWindows> gnomeShell_;
};

} // namespace platform::portal
