/*
 * Finds client windows on an X display, reads their titles, tells which top-level window holds the
 * keyboard focus and moves the focus to a window picked by title. Two kinds of window id run
 * through it: the client window that carries WM_STATE and the child of the root that holds it,
 * which under a reparenting manager is a frame. ClientInside goes down from the second to the
 * first and TopLevelOf climbs back, so ids are brought to the same level before they are compared.
 * Nothing is cached between calls: each answer is read from the server and may be outdated once it
 * arrives.
 */
#include "X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <thread>

namespace platform {

namespace {

using namespace std::chrono_literals;

// The pause between two looks at the focus, and so roughly how late a stop or the deadline is
// noticed while an activation waits.
constexpr auto kFocusPoll = 10ms;
// A dialog of a dialog of ... the owner: deeper chains are not followed.
constexpr int kMostDialogLevels = 8;

// The client window inside a top-level frame: the one that carries WM_STATE.
std::optional<Window> ClientInside(Display* display, const Atoms& atoms, Window window, int depth) {
    if (StateOf(display, atoms, window) != WmState::Absent)
        return window;
    // Depth counts the levels still to search: a call with 2 tests the window, its children and
    // its grandchildren, then gives up.
    if (depth == 0)
        return std::nullopt;
    const std::vector<Window> children = ChildrenOf(display, window);
    // The server lists children bottom to top, so going backwards finds the topmost client first.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (auto client = ClientInside(display, atoms, *child, depth - 1))
            return client;
    }
    return std::nullopt;
}

// Every Latin-1 byte equals its Unicode code point, so two UTF-8 bytes are enough. For 0xE9, the
// top two bits give 0xC0 | 3 = 0xC3 and the low six give 0x80 | 0x29 = 0xA9.
std::string Latin1ToUtf8(const unsigned char* text, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < 0x80) {
            out += char(text[i]);
        } else {
            out += char(0xC0 | (text[i] >> 6));
            out += char(0x80 | (text[i] & 0x3F));
        }
    }
    return out;
}

// The child of the root that holds the window, or None when the window has vanished.
Window TopLevelOf(Display* display, Window root, Window window) {
    // The root itself yields None, as it has no top-level window. A parent left at None ends the
    // climb the same way.
    while (window != None && window != root) {
        Window parent = None;
        ChildrenOf(display, window, &parent);
        if (parent == root)
            return window;
        window = parent;
    }
    return None;
}

} // namespace

// Absent means the property is missing or empty, which is how ClientInside tells a frame from a
// client; a state value other than normal or iconic counts as Withdrawn.
WmState StateOf(Display* display, const Atoms& atoms, Window window) {
    const Property property = GetProperty(display, window, atoms.wmState, atoms.wmState);
    if (property.longs() == nullptr || property.count < 1)
        return WmState::Absent;
    switch (property.longs()[0]) {
    case NormalState:
        return WmState::Normal;
    case IconicState:
        return WmState::Iconic;
    default:
        return WmState::Withdrawn;
    }
}

bool IsViewableWindow(Display* display, Window window) {
    const auto attributes = AttributesOf(display, window);
    return attributes && attributes->map_state == IsViewable;
}

WindowManager FindWindowManager(Display* display, const Atoms& atoms, Window root) {
    WindowManager manager;
    const Property check = GetProperty(display, root, atoms.netSupportingWmCheck, XA_WINDOW);
    if (check.longs() == nullptr || check.count < 1)
        return manager;
    const Window own = check.longs()[0];
    // The root's property can outlive the manager that set it. Only a window that still exists and
    // names itself in the same property proves that a manager is running.
    const Property echo = GetProperty(display, own, atoms.netSupportingWmCheck, XA_WINDOW);
    if (echo.longs() == nullptr || echo.count < 1 || echo.longs()[0] != own)
        return manager;
    manager.running = true;
    const Property supported = GetProperty(display, root, atoms.netSupported, XA_ATOM);
    if (const unsigned long* list = supported.longs())
        manager.activatesWindows = std::find(list, list + supported.count, atoms.netActiveWindow) !=
                                   list + supported.count;
    return manager;
}

std::vector<Window> ClientWindows(Display* display, const Atoms& atoms, Window root,
                                  const WindowManager& manager) {
    std::vector<Window> clients;
    if (manager.running) {
        Property list = GetProperty(display, root, atoms.netClientListStacking, XA_WINDOW);
        if (list.longs() == nullptr)
            list = GetProperty(display, root, atoms.netClientList, XA_WINDOW);
        if (const unsigned long* windows = list.longs()) {
            // The stacking list runs bottom to top, so reading it backwards puts the topmost
            // window first; the fallback list runs oldest first and yields the newest. Testing
            // before decrementing keeps the unsigned index from wrapping: a count of 3 visits 2,
            // 1, 0 and a count of 0 visits nothing.
            for (unsigned long i = list.count; i-- > 0;) {
                const WmState state = StateOf(display, atoms, windows[i]);
                // A minimised window is still the user's window; the manager restores it when
                // asked to activate it.
                const bool usable =
                    state == WmState::Normal ||
                    (state == WmState::Iconic && manager.activatesWindows) ||
                    (state == WmState::Absent && IsViewableWindow(display, windows[i]));
                if (usable)
                    clients.push_back(windows[i]);
            }
            // A list that could be read is final even when no window in it is usable; the root's
            // children are walked only without a manager or without a list.
            return clients;
        }
    }
    const std::vector<Window> topLevels = ChildrenOf(display, root);
    for (auto top = topLevels.rbegin(); top != topLevels.rend(); ++top) {
        const auto attributes = AttributesOf(display, *top);
        // Override-redirect windows, such as menus and tooltips, bypass window management and are
        // no targets.
        if (!attributes || attributes->map_state != IsViewable || attributes->override_redirect)
            continue;
        if (auto client = ClientInside(display, atoms, *top, 2)) {
            // A client that was found but is not shown drops the whole top-level window: its frame
            // is not listed in its place.
            if (StateOf(display, atoms, *client) == WmState::Normal &&
                IsViewableWindow(display, *client))
                clients.push_back(*client);
        } else if (attributes->c_class == InputOutput) {
            // No WM_STATE anywhere inside: the top-level window stands for itself, unless it is
            // input-only and so can show nothing.
            clients.push_back(*top);
        }
    }
    return clients;
}

std::optional<std::string> TitleOf(Display* display, const Atoms& atoms, Window window) {
    const Property netName = GetProperty(display, window, atoms.netWmName, atoms.utf8String);
    if (netName.type == atoms.utf8String && netName.format == 8 && netName.data)
        return std::string(reinterpret_cast<const char*>(netName.data.get()), netName.count);

    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0 || name.value == nullptr) {
        // Clears an error the request may have raised, so that a later check does not blame
        // another request for it.
        ErrorTrap::TakeError();
        return std::nullopt;
    }
    std::unique_ptr<unsigned char, XFreeDeleter> owner(name.value);
    if (name.format != 8)
        return std::nullopt;
    if (name.encoding == XA_STRING)
        return Latin1ToUtf8(name.value, name.nitems);
    if (name.encoding == atoms.utf8String)
        return std::string(reinterpret_cast<const char*>(name.value), name.nitems);
    char** list = nullptr;
    int count = 0;
    // Negative results are failures. A positive one counts characters that could not be converted,
    // and the title is still used with substitutes in their place.
    if (Xutf8TextPropertyToTextList(display, &name, &list, &count) < Success || list == nullptr)
        return std::nullopt;
    std::string title;
    for (int i = 0; i < count; ++i)
        title += list[i];
    XFreeStringList(list);
    return title;
}

std::optional<WindowByTitle> FindWindowByTitle(Display* display, const Atoms& atoms,
                                               const std::vector<Window>& clients,
                                               const std::string& title) {
    std::vector<std::string> titles;
    titles.reserve(clients.size());
    // A window without a title matches no title: the rule matches nothing to an empty one.
    for (Window client : clients)
        titles.push_back(TitleOf(display, atoms, client).value_or(std::string()));
    const auto chosen = core::ChooseTitle(titles, title);
    if (!chosen)
        return std::nullopt;
    // Titles were pushed one per client, untitled ones included, so the index chosen among them is
    // also the index of the window.
    return WindowByTitle{clients[chosen->index], chosen->match};
}

bool HasFocus(Display* display, Window target) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Applications often give the focus to a child of their client window, so the climb starts at
    // the focus and looks for the target among its ancestors. The root has no parent, which ends
    // the loop.
    while (focus != None && focus != PointerRoot) {
        if (focus == target)
            return true;
        Window parent = None;
        ChildrenOf(display, focus, &parent);
        if (parent == focus)
            break;
        focus = parent;
    }
    return false;
}

Window FocusedTopLevel(const Connection& connection) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(connection.get(), &focus, &revert);
    return TopLevelOfFocus(connection, focus);
}

// Takes a focus that was already fetched, so that the typing can reuse the answer of its round
// trip before each stroke.
Window TopLevelOfFocus(const Connection& connection, Window focus) {
    Display* display = connection.get();
    const Window root = connection.root();
    if (focus == None)
        return None;
    // In these two cases the keys follow the pointer, so the root's child under it counts as
    // focused. Over the bare root that child is None, and so is the result.
    if (focus == PointerRoot || focus == root) {
        Window pointerRoot = None;
        Window child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display, root, &pointerRoot, &child, &rootX, &rootY, &x, &y, &buttons))
            return None; // the pointer is on another screen
        focus = child;
    }
    return TopLevelOf(display, root, focus);
}

bool IsWindowOrItsDialog(const Connection& connection, Window topLevel, Window owner) {
    if (topLevel == owner)
        return true;
    if (topLevel == None || owner == None)
        return false;
    Display* display = connection.get();
    const Window root = connection.root();
    // Without a window manager the top-level window is the client itself.
    Window window = ClientInside(display, Atoms(display), topLevel, 2).value_or(topLevel);
    // Bounded: hints that point at each other must not hold up the typing.
    for (int step = 0; step < kMostDialogLevels; ++step) {
        Window transientFor = None;
        if (!XGetTransientForHint(display, window, &transientFor) || transientFor == None ||
            transientFor == root)
            return false;
        // The hint names a client window while the owner is a top-level one, hence the climb
        // before comparing. For a confirmation box over a Save box over an editor, step 0 reaches
        // the Save box and step 1 the editor, which matches.
        if (TopLevelOf(display, root, transientFor) == owner)
            return true;
        window = transientFor;
    }
    return false;
}

bool FocusIsOnWindowOf(const Connection& connection, const ClientIds& client) {
    const Window top = FocusedTopLevel(connection);
    if (top == None)
        return false;
    // A frame belongs to the window manager, so the client inside it is tested as well as the
    // top-level window.
    const auto framed = ClientInside(connection.get(), Atoms(connection.get()), top, 2);
    return client.Made(top) || (framed && client.Made(*framed));
}

bool FocusIsOnClient(const Connection& connection) {
    Display* display = connection.get();
    const Window root = connection.root();
    const Window top = FocusedTopLevel(connection);
    if (top == None)
        return false;
    const Atoms atoms(display);
    const std::vector<Window> clients =
        ClientWindows(display, atoms, root, FindWindowManager(display, atoms, root));
    return std::any_of(clients.begin(), clients.end(),
                       [&](Window client) { return TopLevelOf(display, root, client) == top; });
}

void ActivateWindowByTitle(const Connection& connection, const std::string& title,
                           std::stop_token stop) {
    if (title.empty())
        FailInvalidCall("No window title given");
    Display* display = connection.get();
    const Atoms atoms(display);
    const WindowManager manager = FindWindowManager(display, atoms, connection.root());
    const auto found = FindWindowByTitle(
        display, atoms, ClientWindows(display, atoms, connection.root(), manager), title);
    if (!found)
        FailInvalidCall("no window titled \"" + title + "\"");
    const Window target = found->window;

    // With a manager that supports it, activation is a request sent to the root, where the manager
    // listens; the event's window field names the target. Otherwise the window is raised and
    // focused directly, which the server refuses for a window that is not viewable.
    if (manager.activatesWindows) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atoms.netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // on the user's behalf, like a pager
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, connection.root(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display, target);
        XSetInputFocus(display, target, RevertToParent, CurrentTime);
    }
    // Waits until the server has handled the requests, so that an error they caused has arrived
    // before it is cleared.
    XSync(display, False);
    ErrorTrap::TakeError(); // a refused focus shows below as a focus that never moved

    const auto deadline = std::chrono::steady_clock::now() + kActivationTimeout;
    // Neither way of activating reports success, so the focus itself is watched. It is tested
    // first in each round: a window that has it counts as activated even if a stop or the deadline
    // came meanwhile.
    while (!HasFocus(display, target)) {
        if (ErrorTrap::ConnectionLost())
            FailInvalidCall("The connection to the X display was lost");
        if (stop.stop_requested())
            FailInvalidCall("Activating the window \"" + title + "\" was stopped");
        if (std::chrono::steady_clock::now() >= deadline)
            FailInvalidCall("The window \"" + title + "\" did not take the focus");
        std::this_thread::sleep_for(kFocusPoll);
    }
}

} // namespace platform
