#include "X11ReceiverPing.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <poll.h>
#include <thread>

namespace platform {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kStopPoll{20};

// The client that gets the typed keys, if it answers pings: the focus window or the nearest window
// above it whose protocols include _NET_WM_PING.
std::optional<Window> PingableFocusClient(Display* display, Atom ping) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    while (focus != None && focus != PointerRoot && focus != root) {
        Atom* protocols = nullptr;
        int count = 0;
        if (XGetWMProtocols(display, focus, &protocols, &count) != 0) {
            const std::unique_ptr<Atom, XFreeDeleter> owner(protocols);
            if (std::find(protocols, protocols + count, ping) != protocols + count)
                return focus;
        }
        Window parent = None;
        ChildrenOf(display, focus, &parent);
        focus = parent;
    }
    ErrorTrap::TakeError(); // the focus window may vanish while we look at it
    return std::nullopt;
}

} // namespace

ReceiverPing::ReceiverPing(Display* display)
    : display_(display), protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
      ping_(XInternAtom(display, "_NET_WM_PING", False)) {}

void ReceiverPing::WaitUntilKeysRead(std::stop_token stop) {
    const std::optional<Window> client = PingableFocusClient(display_, ping_);
    if (!client) {
        std::this_thread::sleep_for(kUnbindSettle);
        return;
    }
    const Window root = DefaultRootWindow(display_);
    if (clock_ == None) {
        // Answers come back as messages to the root window, for either of these masks (Qt
        // uses the first). The window, only a source of timestamps, goes with the connection.
        XSelectInput(display_, root, StructureNotifyMask | SubstructureNotifyMask);
        clock_ = XCreateWindow(display_, root, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                               CopyFromParent, 0, nullptr);
        XSelectInput(display_, clock_, PropertyChangeMask);
    }
    const Time stamp = ServerTime();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *client;
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping_);
    event.xclient.data.l[1] = long(stamp);
    event.xclient.data.l[2] = long(*client);
    XSendEvent(display_, *client, False, NoEventMask, &event);
    XSync(display_, False);
    if (ErrorTrap::TakeError() != 0)
        return; // the client is gone, and nobody reads its keys
    AwaitPong(*client, stamp, stop);
}

// A change of one of our own properties.
Time ReceiverPing::ServerTime() {
    XChangeProperty(display_, clock_, protocols_, XA_ATOM, 32, PropModeAppend, nullptr, 0);
    XSync(display_, False);
    XEvent event{};
    if (XCheckTypedWindowEvent(display_, clock_, PropertyNotify, &event))
        return event.xproperty.time;
    return CurrentTime;
}

void ReceiverPing::AwaitPong(Window client, Time stamp, std::stop_token stop) {
    const Window root = DefaultRootWindow(display_);
    const auto deadline = std::chrono::steady_clock::now() + kReceiverTimeout;
    for (;;) {
        while (!ErrorTrap::ConnectionLost() && XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            const XClientMessageEvent& message = event.xclient;
            if (event.type == ClientMessage && message.window == root &&
                message.message_type == protocols_ && message.format == 32 &&
                Atom(message.data.l[0]) == ping_ && Time(message.data.l[1]) == stamp &&
                Window(message.data.l[2]) == client)
                return;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (ErrorTrap::ConnectionLost() || left <= 0ms || stop.stop_requested())
            return;
        pollfd readable{ConnectionNumber(display_), POLLIN, 0};
        // Short polls, so that a stop is seen soon.
        ::poll(&readable, 1, int(std::min(left, kStopPoll).count()));
    }
}

} // namespace platform
