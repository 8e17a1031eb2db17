#include "X11Keyboard.h"

#include "SendKeys.h"
#include "X11Connection.h"
#include "X11Typist.h"
#include "X11Windows.h"

namespace platform {

X11Keyboard::X11Keyboard(std::string displayName) : displayName_(std::move(displayName)) {}

void X11Keyboard::ActivateWindow(const std::string& title, std::stop_token stop) {
    ErrorTrap trap;
    const Connection connection(displayName_);
    ActivateWindowByTitle(connection, title, stop);
}

void X11Keyboard::SendKeys(const std::string& keys, std::stop_token stop) {
    const std::vector<core::KeyStroke> strokes = core::ParseSendKeys(keys);
    ErrorTrap trap;
    const Connection connection(displayName_);
    TypeStrokes(connection, strokes, stop);
}

} // namespace platform
