#pragma once

#include "TitleRule.h"
#include "X11ClientIds.h"
#include "X11Connection.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// Finding the user's windows on the X display and making one of them the active window.
namespace platform {

struct Atoms {
    explicit Atoms(Display* display)
        : wmState(XInternAtom(display, "WM_STATE", False)),
          utf8String(XInternAtom(display, "UTF8_STRING", False)),
          netWmName(XInternAtom(display, "_NET_WM_NAME", False)),
          netSupported(XInternAtom(display, "_NET_SUPPORTED", False)),
          netSupportingWmCheck(XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False)),
          netClientList(XInternAtom(display, "_NET_CLIENT_LIST", False)),
          netClientListStacking(XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False)),
          netActiveWindow(XInternAtom(display, "_NET_ACTIVE_WINDOW", False)) {}

    Atom wmState;
    Atom utf8String;
    Atom netWmName;
    Atom netSupported;
    Atom netSupportingWmCheck;
    Atom netClientList;
    Atom netClientListStacking;
    Atom netActiveWindow;
};

enum class WmState { Absent, Withdrawn, Normal, Iconic };

WmState StateOf(Display* display, const Atoms& atoms, Window window);
bool IsViewableWindow(Display* display, Window window);

// The window manager's own windows: it announces itself on the root, and on a window of its
// own that points back at itself, which tells a running manager from a stale property.
struct WindowManager {
    bool running = false;
    bool activatesWindows = false;
};

WindowManager FindWindowManager(Display* display, const Atoms& atoms, Window root);

// The windows a user can see as applications' windows, topmost first. Toolkits keep unmapped
// helper windows carrying the application's name; those never count.
std::vector<Window> ClientWindows(Display* display, const Atoms& atoms, Window root,
                                  const WindowManager& manager);

// The title as UTF-8: _NET_WM_NAME, else WM_NAME in whichever encoding it carries.
std::optional<std::string> TitleOf(Display* display, const Atoms& atoms, Window window);

struct WindowByTitle {
    Window window;
    core::TitleMatch match;
};

// The client the title rule picks: the exact title first (case matters), else one that begins
// with it, and among equals the first of the clients (topmost first, as ClientWindows gives
// them). Nothing when no title matches.
std::optional<WindowByTitle> FindWindowByTitle(Display* display, const Atoms& atoms,
                                               const std::vector<Window>& clients,
                                               const std::string& title);

// Whether the keyboard focus is on the window or inside it (some toolkits focus a child).
bool HasFocus(Display* display, Window target);

// The top-level window that keys typed now would reach (the focus window's, or with PointerRoot
// or the root focused the one under the pointer), or None.
Window FocusedTopLevel(const Connection& connection);
// The same for a focus window the server has just told.
Window TopLevelOfFocus(const Connection& connection, Window focus);

// Whether the top-level window is the owner or one of the owner's dialogs: its client window is
// transient for the owner's, directly or through other dialogs of the owner's.
bool IsWindowOrItsDialog(const Connection& connection, Window topLevel, Window owner);

// Whether keys typed now would reach a window that client made: the focused top-level window,
// or the client window a window manager framed in it.
bool FocusIsOnWindowOf(const Connection& connection, const ClientIds& client);

// Whether keys typed now would reach an application's window: the focus window's top-level
// window holds a client window. With the focus None they reach nothing; with PointerRoot (or the
// root) they go to the window under the pointer. A window manager's own focus holder counts as
// no client.
bool FocusIsOnClient(const Connection& connection);

// Makes the top-level window with that title the active one, topmost first among equal
// matches, and returns once the keyboard focus is really there: keys typed too early land in
// the old window. Fails with error 5 when no window matches, the focus never moves within
// kActivationTimeout, or stop is requested meanwhile.
void ActivateWindowByTitle(const Connection& connection, const std::string& title,
                           std::stop_token stop = {});

inline constexpr std::chrono::milliseconds kActivationTimeout{2000};

} // namespace platform
