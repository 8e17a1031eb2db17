#pragma once

#include "DesktopErrors.h"
#include "ThreadCheck.h"

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The connection to the X display that the key worker uses, and the trapping of X errors on it.
// Xlib's macros (None, Bool, Status...) come with this header: include it only in X11 sources.
namespace platform {

// X errors and a lost connection must not end the program. While a trap lives, the process-wide
// handlers only record what happened on this thread; errors of other threads' connections (Qt's
// own) go on to the handlers that were there before.
class ErrorTrap {
public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // The first error code since the last call, or 0.
    static int TakeError();
    static bool ConnectionLost();
    static void NoteConnectionLost();
};

// One connection, used by one thread only. Opening throws NoXDisplay when there is no display.
class Connection {
public:
    // An empty name means the display in $DISPLAY.
    explicit Connection(const std::string& name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    // Waits for the server to have handled every request so far and fails if one of them
    // gave an error.
    void Check(const std::string& what) const;
    // Waits the same; the first error one of them gave, or 0. Fails when the connection is lost.
    int TakeServerError() const;

private:
    [[no_unique_address]] ThreadCheck thread_;
    Display* display_;
};

struct XFreeDeleter {
    void operator()(void* data) const {
        if (data != nullptr)
            XFree(data);
    }
};

struct Property {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    std::unique_ptr<unsigned char, XFreeDeleter> data;

    // Format-32 items arrive as longs, whatever the size of a long.
    const unsigned long* longs() const {
        return format == 32 ? reinterpret_cast<const unsigned long*>(data.get()) : nullptr;
    }
};

// These queries take windows that may vanish while we look at them: such an error reads as
// nothing found.
Property GetProperty(Display* display, Window window, Atom name, Atom type = AnyPropertyType);
std::optional<XWindowAttributes> AttributesOf(Display* display, Window window);
// Children bottom to top, as the server stacks them.
std::vector<Window> ChildrenOf(Display* display, Window window, Window* parent = nullptr);

} // namespace platform
