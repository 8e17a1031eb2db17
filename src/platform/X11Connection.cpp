/*
 * Records X errors and a lost connection per thread instead of letting them end the program, and
 * opens, checks and closes a display connection on top of that. Xlib reports an error to the
 * handlers here, which store it while the thread has a live ErrorTrap; Connection then syncs with
 * the server and turns the stored code into a failure. The window queries take the error
 * themselves and give an empty result.
 */
#include "X11Connection.h"

#include "DesktopErrors.h"

#include <atomic>
#include <utility>

namespace platform {

namespace {

// Per thread: each thread that traps uses a connection of its own, and Xlib calls the error
// handlers on the thread whose call met the error.
thread_local int trapDepth = 0;
thread_local int firstError = 0;
thread_local bool connectionLost = false;

// Atomic because one thread's trap may store a handler while another thread's error is being
// forwarded.
std::atomic<XErrorHandler> previousErrorHandler = nullptr;
std::atomic<XIOErrorHandler> previousIOHandler = nullptr;

int OnError(Display* display, XErrorEvent* event) {
    if (trapDepth == 0) {
        const XErrorHandler previous = previousErrorHandler.load();
        return previous != nullptr ? previous(display, event) : 0;
    }
    if (firstError == 0)
        firstError = event->error_code;
    return 0;
}

int OnIOError(Display* display) {
    if (trapDepth == 0) {
        const XIOErrorHandler previous = previousIOHandler.load();
        return previous != nullptr ? previous(display) : 0;
    }
    connectionLost = true;
    return 0;
}

// Xlib calls this after OnIOError returns; since this returns too, the default exit is not
// reached.
void OnConnectionLost(Display*, void*) {
    ErrorTrap::NoteConnectionLost();
}

} // namespace

ErrorTrap::ErrorTrap() {
    // Only the outermost trap clears the record; a nested one keeps what the outer one has
    // collected so far.
    if (trapDepth++ == 0) {
        firstError = 0;
        connectionLost = false;
    }
    // Handlers stay installed, forwarding what is not ours: putting the old ones back could undo
    // another thread's trap. A toolkit that installed its own meanwhile is chained behind ours.
    if (const XErrorHandler previous = XSetErrorHandler(&OnError); previous != &OnError)
        previousErrorHandler = previous;
    // Storing our own handler as its predecessor would make it call itself without end when no
    // trap lives.
    if (const XIOErrorHandler previous = XSetIOErrorHandler(&OnIOError); previous != &OnIOError)
        previousIOHandler = previous;
}

ErrorTrap::~ErrorTrap() {
    --trapDepth;
}

int ErrorTrap::TakeError() {
    return std::exchange(firstError, 0);
}

bool ErrorTrap::ConnectionLost() {
    return connectionLost;
}

void ErrorTrap::NoteConnectionLost() {
    connectionLost = true;
}

Connection::Connection(const std::string& name)
    : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {
    thread_.Check();
    // A throw here skips the destructor, so XCloseDisplay never gets a null display.
    if (display_ == nullptr)
        throw NoXDisplay();
    // Returning from this handler, instead of the default exit, leaves a dead connection
    // whose calls fail.
    XSetIOErrorExitHandler(display_, &OnConnectionLost, nullptr);
}

Connection::~Connection() {
    thread_.Check();
    XCloseDisplay(display_);
}

void Connection::Check(const std::string& what) const {
    if (const int code = TakeServerError()) {
        char text[128] = {};
        XGetErrorText(display_, code, text, sizeof text);
        FailInvalidCall(what + " failed: " + text);
    }
}

int Connection::TakeServerError() const {
    thread_.Check();
    if (!ErrorTrap::ConnectionLost())
        XSync(display_, False);
    // Asked again because the sync itself may be what discovers the loss.
    if (ErrorTrap::ConnectionLost())
        FailInvalidCall("The connection to the X display was lost");
    return ErrorTrap::TakeError();
}

Property GetProperty(Display* display, Window window, Atom name, Atom type) {
    Property property;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: 1 << 20 is 1048576 of them, so at most 4 MiB are read.
    if (XGetWindowProperty(display, window, name, 0, 1L << 20, False, type, &property.type,
                           &property.format, &property.count, &after, &data) != Success) {
        // Taken here so that a later Check does not report it as its own.
        ErrorTrap::TakeError();
        return {};
    }
    property.data.reset(data);
    // A missing property has no data; a zero count keeps loops off the null pointer.
    if (property.data == nullptr)
        property.count = 0;
    return property;
}

std::optional<XWindowAttributes> AttributesOf(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        ErrorTrap::TakeError();
        return std::nullopt;
    }
    return attributes;
}

std::vector<Window> ChildrenOf(Display* display, Window window, Window* parent) {
    Window root = 0;
    Window parentWindow = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parentWindow, &children, &count) == 0) {
        ErrorTrap::TakeError();
        return {};
    }
    std::unique_ptr<Window, XFreeDeleter> owner(children);
    if (parent != nullptr)
        *parent = parentWindow;
    return children != nullptr ? std::vector<Window>(children, children + count)
                               : std::vector<Window>{};
}

} // namespace platform
