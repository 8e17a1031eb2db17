/*
 * Runs each X11 step as a self-contained visit to the display: an error trap, a fresh connection,
 * then a call to the window or typing functions. No connection or focus state is carried from one
 * call to the next; only the display name is kept, so whatever one call found may have changed by
 * the next.
 */
#include "X11Keyboard.h"

#include "SendKeys.h"
#include "X11Connection.h"
#include "X11Typist.h"
#include "X11Windows.h"

namespace platform {

X11Keyboard::X11Keyboard(std::string displayName) : displayName_(std::move(displayName)) {}

void X11Keyboard::ActivateWindow(const std::string& title, std::stop_token stop) {
    ErrorTrap trap;
    // Opened after the trap, so it is also closed before the trap ends, and errors while closing
    // are still recorded.
    const Connection connection(displayName_);
    ActivateWindowByTitle(connection, title, stop);
}

core::TitleMatch X11Keyboard::FindTitle(const std::string& title) {
    try {
        ErrorTrap trap;
        const Connection connection(displayName_);
        Display* display = connection.get();
        const Atoms atoms(display);
        const auto clients = ClientWindows(display, atoms, connection.root(),
                                           FindWindowManager(display, atoms, connection.root()));
        if (const auto found = FindWindowByTitle(display, atoms, clients, title))
            return found->match;
    } catch (const core::Error&) {
        // No X display: no X11 window matches.
    }
    // TitleMatch::None, which Xlib's macro of that name hides here.
    return core::TitleMatch{};
}

void X11Keyboard::RequireFocusedClient() {
    ErrorTrap trap;
    const Connection connection(displayName_);
    if (!FocusIsOnClient(connection))
        FailInvalidCall("No application window has the keyboard focus");
}

bool X11Keyboard::FocusIsOnWindowOf(const ClientIds& client) {
    ErrorTrap trap;
    const Connection connection(displayName_);
    // Qualified, because the member of the same name hides the free function here.
    return platform::FocusIsOnWindowOf(connection, client);
}

void X11Keyboard::SendKeys(const std::string& keys, std::stop_token stop) {
    TypeStrokes(core::ParseSendKeys(keys), stop);
}

void X11Keyboard::TypeStrokes(const std::vector<core::KeyStroke>& strokes, std::stop_token stop) {
    ErrorTrap trap;
    const Connection connection(displayName_);
    platform::TypeStrokes(connection, strokes, stop);
}

} // namespace platform
