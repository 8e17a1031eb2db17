#pragma once

#include "SendKeys.h"
#include "TitleRule.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

// One way of typing into a desktop's windows: X11's, or in a Wayland session the wlroots
// protocols or the desktop portal. An object belongs to the thread that first uses it (the key
// worker's, in the program) and is ended there. A failure throws core::Error 5 whose
// description is the reason the user reads in the entry's tooltip.
class KeyPath {
public:
    virtual ~KeyPath() = default;
    // How well one of this path's windows matches title. A path that cannot find windows by
    // title throws its reason.
    virtual core::TitleMatch FindTitle(const std::string& title, std::stop_token stop) = 0;
    // Activates the best window for title (none: keeps the active one) and types the strokes.
    virtual void Type(const std::optional<std::string>& title,
                      const std::vector<core::KeyStroke>& strokes, std::stop_token stop) = 0;
    // Told when no keyboard job waits any more: a refusal of the desktop's question holds until
    // then, so one catch-up asks once.
    virtual void BatchEnded() {}
};

// Which desktop a portal session serves: it decides how a window is found by title.
enum class PortalDesktop { Gnome, Kde, Other };

// The reason when a desktop's windows cannot be found by title: the portal path's on a desktop
// it knows no way for, and the start of GNOME's without our extension.
inline constexpr const char* kNoTitleReason =
    "this desktop lets no program find a window by its title; use Active Window";

// The RemoteDesktop portal's key path, defined beside the portal code.
std::unique_ptr<KeyPath> MakePortalKeyPath(PortalDesktop desktop);

} // namespace platform
