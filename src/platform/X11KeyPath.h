#pragma once

#include "KeyPath.h"
#include "ThreadCheck.h"
#include "X11ClientIds.h"
#include "X11Keyboard.h"

namespace platform {

// The key path into X11 windows (XWayland's too): a window is found and activated by its
// title on the X display, or the keys go to the window that has the focus, which must be an
// application's. Keys never go to a window of the client given (Quibex's own), whose buttons
// they would press. Throws NoXDisplay when there is no X display.
class X11KeyPath final : public KeyPath {
public:
    explicit X11KeyPath(ClientIds own, std::string displayName = {});
    ~X11KeyPath() override;

    // None also when there is no X display.
    core::TitleMatch FindTitle(const std::string& title, std::stop_token stop) override;
    void Type(const std::optional<std::string>& title, const std::vector<core::KeyStroke>& strokes,
              std::stop_token stop) override;

private:
    [[no_unique_address]] ThreadCheck thread_;
    ClientIds own_;
    X11Keyboard keyboard_;
};

} // namespace platform
