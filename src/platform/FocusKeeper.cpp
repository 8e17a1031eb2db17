/*
 * Returns the keyboard focus to the window that had it when a started program's window takes it,
 * unless the user has acted meanwhile. Watch records the active window, the last input and the
 * windows already there, and starts the timer; Poll then compares the present state with each
 * record, gives the focus back or undoes that, and drops watches that are over. Their outcomes
 * leave through End from the event loop, not from inside Watch. NoteOwnInput supplies the time of
 * keys typed by us, which would otherwise look like the user's, and shares only an atomic with
 * Poll.
 */
#include "FocusKeeper.h"

#include <QMetaObject>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace platform {

using namespace std::chrono_literals;

namespace {

constexpr auto kPollInterval = 50ms;
// Our reading of the idle time lags the server's a little (more on a busy machine); input this
// close to the last input before the watch or to keys of ours counts as not the user's.
constexpr auto kInputTolerance = 100ms;
// Input after a give-back but before the focus was seen where it put it (at most this long after
// it) may have reached the window manager before our request did.
constexpr auto kCrossingTime = 1000ms;
// The pager's source indication: a request on the user's behalf, not an application's.
constexpr std::uint32_t kSourcePager = 2;

template <typename Reply> struct Freed {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, Freed<Reply>>;

} // namespace

// Windows are looked at through xcb, whose errors come back with each reply, so a window that
// vanishes meanwhile never reaches a process-wide Xlib error handler. The idle time comes from
// the screen-saver extension on an Xlib connection that makes no other request.
struct FocusKeeper::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    Display* idle = nullptr;
    // While this is false LastInput gives none and UserActed answers true, so the focus is left
    // alone.
    bool hasIdleTime = false;
    xcb_atom_t netSupported = 0;
    xcb_atom_t netActiveWindow = 0;
    xcb_atom_t netWmPid = 0;
    xcb_atom_t netStartupId = 0;
    xcb_atom_t netClientList = 0;

    static std::unique_ptr<Connection> Open() {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0')
            return nullptr;
        auto connection = std::make_unique<Connection>();
        int screenNumber = 0;
        connection->xcb = xcb_connect(nullptr, &screenNumber);
        // xcb_connect gives an object even when it fails, and that must still be disconnected; the
        // destructor does so on this return.
        if (xcb_connection_has_error(connection->xcb))
            return nullptr;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection->xcb));
        // Steps to the screen the display name chose: ":0.1" asks for screen 1, one step from the
        // first.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return nullptr;
        connection->root = screens.data->root;
        connection->netSupported = connection->Intern("_NET_SUPPORTED");
        connection->netActiveWindow = connection->Intern("_NET_ACTIVE_WINDOW");
        connection->netWmPid = connection->Intern("_NET_WM_PID");
        connection->netStartupId = connection->Intern("_NET_STARTUP_ID");
        connection->netClientList = connection->Intern("_NET_CLIENT_LIST");
        connection->idle = XOpenDisplay(nullptr);
        if (connection->idle) {
            int event = 0;
            int error = 0;
            connection->hasIdleTime = XScreenSaverQueryExtension(connection->idle, &event, &error);
        }
        return connection;
    }

    ~Connection() {
        if (idle)
            XCloseDisplay(idle);
        if (xcb)
            xcb_disconnect(xcb);
    }

    bool Lost() const { return xcb_connection_has_error(xcb) != 0; }

    xcb_atom_t Intern(const char* name) const {
        const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            xcb, xcb_intern_atom(xcb, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The parameter longs counts 32-bit units, so 256 of them read at most 1024 bytes, and what
    // lies beyond is cut off. The call waits for the server's answer, and an error comes back as
    // null.
    ReplyPtr<xcb_get_property_reply_t> Property(xcb_window_t window, xcb_atom_t property,
                                                xcb_atom_t type, std::uint32_t longs) const {
        return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(
            xcb, xcb_get_property(xcb, 0, window, property, type, 0, longs), nullptr));
    }

    std::optional<std::uint32_t> Cardinal(xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type) const {
        const auto reply = Property(window, property, type, 1);
        // A missing property still brings a reply, with format 0; one of another type brings no
        // value.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

    std::string Text(xcb_window_t window, xcb_atom_t property) const {
        const auto reply = Property(window, property, XCB_GET_PROPERTY_TYPE_ANY, 256);
        if (!reply || reply->format != 8)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           std::size_t(xcb_get_property_value_length(reply.get())));
    }

    // Asked anew by Watch and on each tick that has watches, so a window manager that starts
    // during a watch is noticed. Only one that lists _NET_ACTIVE_WINDOW among what it supports is
    // asked to move the focus.
    FocusMover Mover() const {
        const auto reply = Property(root, netSupported, XCB_ATOM_ATOM, 4096);
        if (!reply || reply->format != 32)
            return FocusMover::Ourselves;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::find(atoms, atoms + count, netActiveWindow) != atoms + count
                   ? FocusMover::WindowManager
                   : FocusMover::Ourselves;
    }

    // The client window that has the focus, or 0.
    xcb_window_t ActiveClient(FocusMover mover) const {
        if (mover == FocusMover::WindowManager)
            return Cardinal(root, netActiveWindow, XCB_ATOM_WINDOW).value_or(0);
        const ReplyPtr<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
        if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
            return 0;
        // Without a window manager the focus may sit on a child of the top-level window.
        xcb_window_t window = focus->focus;
        // Climbs until a window names its process or is a direct child of the root; the depth
        // limit bounds the round trips, two a level.
        for (int depth = 0; depth < 16 && window != root; ++depth) {
            if (Cardinal(window, netWmPid, XCB_ATOM_CARDINAL))
                return window;
            const ReplyPtr<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
            if (!tree)
                return 0;
            if (tree->parent == root)
                return window;
            window = tree->parent;
        }
        return 0;
    }

    // Either sign is enough. The session covers processes the program started itself, as long as
    // they stay in its session, even when their windows carry no startup id.
    bool BelongsTo(xcb_window_t window, const StartedProgram& program) const {
        if (Text(window, netStartupId) == program.startupId)
            return true;
        const std::optional<std::uint32_t> pid = Cardinal(window, netWmPid, XCB_ATOM_CARDINAL);
        // getsid(0) would answer for our own process, so a zero pid is ruled out first.
        return pid && *pid > 0 && ::getsid(pid_t(*pid)) == program.session;
    }

    // Empty when no window manager keeps the list. Then no new window is seen, so a watch is not
    // extended, and ClientUnderPointer finds nothing.
    std::vector<xcb_window_t> ManagedWindows() const {
        const auto reply = Property(root, netClientList, XCB_ATOM_WINDOW, 16384);
        if (!reply || reply->format != 32)
            return {};
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
    }

    // False also for a window that has vanished, as its reply is then null. Poll relies on this
    // before it sends the focus back there.
    bool Viewable(xcb_window_t window) const {
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Only a request, with no reply awaited: a window manager may act later or not at all, so Poll
    // looks for the result on later ticks.
    void GiveFocus(xcb_window_t to, xcb_window_t from, FocusMover mover) const {
        if (mover == FocusMover::WindowManager) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = to;
            message.type = netActiveWindow;
            message.data.data32[0] = kSourcePager;
            message.data.data32[1] = XCB_CURRENT_TIME;
            message.data.data32[2] = from;
            xcb_send_event(xcb, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        } else {
            xcb_set_input_focus(xcb, XCB_INPUT_FOCUS_PARENT, to, XCB_CURRENT_TIME);
        }
        xcb_flush(xcb);
    }

    // The managed client window whose frame is under the pointer, or 0.
    xcb_window_t ClientUnderPointer(const std::vector<xcb_window_t>& clients) const {
        const ReplyPtr<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(xcb, xcb_query_pointer(xcb, root), nullptr));
        if (!pointer || pointer->child == XCB_NONE)
            return 0;
        // The pointer query names a direct child of the root, usually the window manager's frame,
        // so the climb goes from each client up to that child.
        for (const xcb_window_t client : clients) {
            xcb_window_t window = client;
            for (int depth = 0; depth < 16 && window != root; ++depth) {
                if (window == pointer->child)
                    return client;
                const ReplyPtr<xcb_query_tree_reply_t> tree(
                    xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
                if (!tree)
                    break;
                window = tree->parent;
            }
        }
        return 0;
    }

    // When the user last pressed, clicked or moved, on our clock.
    std::optional<std::chrono::steady_clock::time_point> LastInput() const {
        if (!hasIdleTime)
            return std::nullopt;
        XScreenSaverInfo info{};
        if (!XScreenSaverQueryInfo(idle, DefaultRootWindow(idle), &info))
            return std::nullopt;
        return std::chrono::steady_clock::now() - std::chrono::milliseconds(info.idle);
    }
};

FocusKeeper::FocusKeeper(std::chrono::milliseconds watchTime, QObject* parent)
    : QObject(parent), watchTime_(watchTime) {
    poll_.setInterval(kPollInterval);
    connect(&poll_, &QTimer::timeout, this, &FocusKeeper::Poll);
}

FocusKeeper::~FocusKeeper() = default;

const char* FocusKeeper::Describe(Outcome outcome) {
    switch (outcome) {
    case Outcome::Kept:
        return "kept";
    case Outcome::GaveBack:
        return "gave back";
    case Outcome::UserActed:
        return "user acted";
    case Outcome::NoDisplay:
        return "no display";
    }
    return "";
}

void FocusKeeper::NoteOwnInput(std::chrono::steady_clock::time_point at) {
    // The key worker's jobs call this from their own thread; the bare tick count fits an atomic,
    // and Poll turns it back into a time.
    ownInputAt_.store(at.time_since_epoch().count());
}

void FocusKeeper::Watch(const StartedProgram& program) {
    if (!connection_ || connection_->Lost())
        connection_ = Connection::Open();
    // The program is captured by copy, since the reference may be gone when the queued call runs.
    if (!connection_) {
        // Reported from the event loop, as every other end of a watch.
        QMetaObject::invokeMethod(
            this, [this, program] { End(program, Outcome::NoDisplay); }, Qt::QueuedConnection);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    Watched watch;
    watch.program = program;
    // Zero when no client has the focus; Poll then has nowhere to return it and gives nothing back
    // for this watch.
    watch.previous = connection_->ActiveClient(connection_->Mover());
    watch.start = now;
    watch.inputBefore = connection_->LastInput();
    watch.end = now + watchTime_;
    watch.looked = connection_->ManagedWindows();
    watches_.push_back(std::move(watch));
    if (!poll_.isActive())
        poll_.start();
}

void FocusKeeper::Poll() {
    if (watches_.empty()) {
        poll_.stop();
        return;
    }
    // Outcomes are collected and told after the loop, because a slot may call Watch, which adds to
    // watches_ and could invalidate the iterator.
    std::vector<std::pair<StartedProgram, Outcome>> ended;
    if (connection_->Lost()) {
        for (const Watched& watch : watches_)
            ended.emplace_back(watch.program, Outcome::NoDisplay);
        watches_.clear();
    }
    // One reading serves all watches of this tick. After a lost connection watches_ is empty, and
    // the dead connection is asked nothing.
    const FocusMover mover = watches_.empty() ? FocusMover::Ourselves : connection_->Mover();
    const xcb_window_t active = watches_.empty() ? 0 : connection_->ActiveClient(mover);
    const auto lastInput = watches_.empty() ? std::nullopt : connection_->LastInput();
    const std::vector<xcb_window_t> managedWindows =
        watches_.empty() ? std::vector<xcb_window_t>() : connection_->ManagedWindows();
    const auto ownInput = std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(ownInputAt_.load()));
    const auto now = std::chrono::steady_clock::now();
    for (auto it = watches_.begin(); it != watches_.end();) {
        Watched& watch = *it;
        if (watch.gaveBack && !watch.settledAt && active == watch.previous)
            watch.settledAt = now;
        // Checked before any give-back, so once the user acts, the focus is the user's to place.
        if (UserActed(watch, lastInput, ownInput)) {
            // The user's input may have crossed our request, which then moved the focus away from
            // where the user wanted it. With a give-back at 10000 ms not yet seen to work, input
            // from 9900 to 11000 ms undoes it. If the focus was seen back at 10050 ms, input at
            // 10200 ms met a settled state and the give-back stands.
            if (watch.gaveBack && lastInput && *lastInput + kInputTolerance >= watch.gaveBackAt &&
                *lastInput <= watch.settledAt.value_or(watch.gaveBackAt + kCrossingTime))
                UndoGiveBack(watch, mover);
            ended.emplace_back(watch.program, Outcome::UserActed);
            it = watches_.erase(it);
            continue;
        }
        // A focus that went to some other program's window is left there, and nothing is given
        // back to a former window that is no longer viewable.
        if (active != 0 && watch.previous != 0 && active != watch.previous &&
            connection_->BelongsTo(active, watch.program) &&
            connection_->Viewable(watch.previous)) {
            // The user may have acted since the idle time was read above.
            const auto inputNow = connection_->LastInput();
            if (UserActed(watch, inputNow, ownInput)) {
                ended.emplace_back(watch.program, Outcome::UserActed);
                it = watches_.erase(it);
                continue;
            }
            // Taken before the request, so input that comes while it is being sent dates from
            // after it.
            watch.gaveBackAt = std::chrono::steady_clock::now();
            connection_->GiveFocus(watch.previous, active, mover);
            watch.gaveBack = true;
            watch.takenFrom = active;
            watch.settledAt.reset();
        }
        if (!watch.windowSeen) {
            for (const xcb_window_t window : managedWindows) {
                if (std::find(watch.looked.begin(), watch.looked.end(), window) !=
                    watch.looked.end())
                    continue;
                // Marked before the test, so a window of another program costs its round trips
                // once in this watch.
                watch.looked.push_back(window);
                if (connection_->BelongsTo(window, watch.program)) {
                    watch.windowSeen = true;
                    // A window that comes late still gets kAfterWindow of watching, but the end
                    // never passes start plus kLongestWatch.
                    watch.end = std::min(std::max(watch.end, now + kAfterWindow),
                                         watch.start + kLongestWatch);
                    break;
                }
            }
        }
        if (now >= watch.end) {
            ended.emplace_back(watch.program, watch.gaveBack ? Outcome::GaveBack : Outcome::Kept);
            it = watches_.erase(it);
            continue;
        }
        ++it;
    }
    if (watches_.empty())
        poll_.stop();
    // The timer is already stopped if no watch is left, so a Watch called from a slot starts it
    // again.
    for (const auto& [program, outcome] : ended)
        End(program, outcome);
}

// With input before the watch at 5000 ms and keys of ours at 7000 ms, input at 7050 ms counts as
// ours and at 7150 ms as the user's. Only the latest input is known, so it must lie past both
// bounds.
bool FocusKeeper::UserActed(const Watched& watch,
                            std::optional<std::chrono::steady_clock::time_point> lastInput,
                            std::chrono::steady_clock::time_point ownInput) const {
    // Without the idle time the user's input cannot be told from none: leave the focus.
    return !lastInput || !watch.inputBefore ||
           (*lastInput > *watch.inputBefore + kInputTolerance &&
            *lastInput > ownInput + kInputTolerance);
}

void FocusKeeper::UndoGiveBack(const Watched& watch, FocusMover mover) {
    // A click chose the window under the pointer; other input, the window that was left.
    xcb_window_t chosen = connection_->ClientUnderPointer(connection_->ManagedWindows());
    if (chosen == 0)
        chosen = watch.takenFrom;
    // Nothing is left to do when the user chose the very window that was given the focus back.
    if (chosen == 0 || chosen == watch.previous || !connection_->Viewable(chosen))
        return;
    connection_->GiveFocus(chosen, watch.previous, mover);
}

void FocusKeeper::End(const StartedProgram& program, Outcome outcome) {
    emit watchEnded(QString::fromStdString(program.startupId), outcome);
}

} // namespace platform
