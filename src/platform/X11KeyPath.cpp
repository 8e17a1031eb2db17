/*
 * Finds a title and types strokes through X11Keyboard, first activating the titled window or
 * requiring a focused application window.
 */
#include "X11KeyPath.h"

#include "DesktopErrors.h"
#include "KeyboardFailures.h"

namespace platform {

X11KeyPath::X11KeyPath(ClientIds own, std::string displayName)
    : own_(own), keyboard_(std::move(displayName)) {}

X11KeyPath::~X11KeyPath() {
    thread_.Check();
}

core::TitleMatch X11KeyPath::FindTitle(const std::string& title, std::stop_token) {
    thread_.Check();
    return keyboard_.FindTitle(title);
}

void X11KeyPath::Type(const std::optional<std::string>& title,
                      const std::vector<core::KeyStroke>& strokes, std::stop_token stop) {
    thread_.Check();
    if (title)
        keyboard_.ActivateWindow(*title, stop);
    else
        keyboard_.RequireFocusedClient();
    // Asked after activation, because the title may have matched one of our own windows; a throw
    // here leaves the strokes untyped.
    if (keyboard_.FocusIsOnWindowOf(own_))
        FailInvalidCall(core::kOwnWindowReason);
    keyboard_.TypeStrokes(strokes, stop);
}

} // namespace platform
