#pragma once

#include "WaylandKeyPath.h"

#include <chrono>
#include <memory>

namespace platform::portal {

class KWinWindows;
class PortalBus;
class RemoteDesktopSession;

// Keys into native Wayland windows of GNOME and KDE Plasma: typed through the desktop portal's
// remote desktop session, a window found by title through KWin on KDE Plasma (no such thing on
// GNOME). The active window cannot be confirmed: typing is whole when the session took every
// stroke. Nothing reaches the bus before the first task that needs it.
class PortalKeyPath final : public WaylandKeyPath {
public:
    struct Bounds {
        std::chrono::milliseconds consent;
        std::chrono::milliseconds kwinReport;
    };
    static constexpr const char* kNoTitleReason =
        "this desktop lets no program find a window by its title; use Active Window";

    PortalKeyPath(PortalDesktop desktop, Bounds bounds);
    ~PortalKeyPath() override;

    core::TitleMatch FindTitle(const std::string& title, std::stop_token stop) override;
    void Type(const std::optional<std::string>& title, const std::vector<core::KeyStroke>& strokes,
              std::stop_token stop) override;
    void BatchEnded() override;

private:
    PortalBus& Bus();
    KWinWindows& KWin();
    RemoteDesktopSession& Session();

    PortalDesktop desktop_;
    Bounds bounds_;
    // First: the session and KWin use it until they end.
    std::unique_ptr<PortalBus> bus_;
    std::unique_ptr<RemoteDesktopSession> session_;
    std::unique_ptr<KWinWindows> kwin_;
};

} // namespace platform::portal
