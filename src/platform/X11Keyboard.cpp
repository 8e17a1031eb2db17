#include "X11Keyboard.h"

#include "Error.h"
#include "SendKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

using namespace std::chrono_literals;

// Clients fetch a changed keymap when they are told of the change; a key typed on a freshly
// bound keycode, or a binding undone, before they have done so gives them the wrong key.
constexpr auto kMappingSettle = 50ms;
// A client reads key codes through the keymap it fetches when it handles the events, which can be
// long after we sent them. One that answers the window manager's ping has handled everything sent
// before the ping; one that does not only gets a pause, and a hung one is not waited for forever.
constexpr auto kUnbindSettle = 250ms;
constexpr auto kReceiverTimeout = 2000ms;
constexpr auto kFocusPoll = 10ms;

[[noreturn]] void Fail(const std::string& description) {
    throw core::Error(core::kInvalidCall, core::kErrorSource, description);
}

// X errors and a lost connection must not end the program. While one of our calls runs, the
// process-wide handlers only record what happened; the call then fails with error 5.
class ErrorTrap {
public:
    ErrorTrap() {
        error_ = 0;
        lost_ = false;
        previous_ = XSetErrorHandler(&OnError);
        previousIO_ = XSetIOErrorHandler(&OnIOError);
    }
    ~ErrorTrap() {
        XSetErrorHandler(previous_);
        XSetIOErrorHandler(previousIO_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    static int TakeError() { return std::exchange(error_, 0); }
    static bool ConnectionLost() { return lost_; }
    static void OnConnectionLost(Display*, void*) { lost_ = true; }

private:
    static int OnError(Display*, XErrorEvent* event) {
        if (error_ == 0)
            error_ = event->error_code;
        return 0;
    }
    static int OnIOError(Display*) {
        lost_ = true;
        return 0;
    }

    static inline int error_ = 0;
    static inline bool lost_ = false;
    XErrorHandler previous_ = nullptr;
    XIOErrorHandler previousIO_ = nullptr;
};

class Connection {
public:
    explicit Connection(const std::string& name)
        : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {
        if (display_ == nullptr)
            Fail("Cannot open the X display");
        // Returning from this handler, instead of the default exit, leaves a dead connection
        // whose calls fail.
        XSetIOErrorExitHandler(display_, &ErrorTrap::OnConnectionLost, nullptr);
    }
    ~Connection() { XCloseDisplay(display_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    // Waits for the server to have handled every request so far and fails if one of them
    // gave an error.
    void Check(const std::string& what) const {
        if (!ErrorTrap::ConnectionLost())
            XSync(display_, False);
        if (ErrorTrap::ConnectionLost())
            Fail("The connection to the X display was lost");
        if (const int code = ErrorTrap::TakeError()) {
            char text[128] = {};
            XGetErrorText(display_, code, text, sizeof text);
            Fail(what + " failed: " + text);
        }
    }

private:
    Display* display_;
};

struct KeyboardDeleter {
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, 0, True); }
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

Property GetProperty(Display* display, Window window, Atom name, Atom type = AnyPropertyType) {
    Property property;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1L << 20, False, type, &property.type,
                           &property.format, &property.count, &after, &data) != Success) {
        ErrorTrap::TakeError(); // windows may vanish while we look at them
        return {};
    }
    property.data.reset(data);
    if (property.data == nullptr)
        property.count = 0;
    return property;
}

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

std::optional<XWindowAttributes> AttributesOf(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        ErrorTrap::TakeError();
        return std::nullopt;
    }
    return attributes;
}

bool IsViewableWindow(Display* display, Window window) {
    const auto attributes = AttributesOf(display, window);
    return attributes && attributes->map_state == IsViewable;
}

// Children bottom to top, as the server stacks them.
std::vector<Window> ChildrenOf(Display* display, Window window, Window* parent = nullptr) {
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

// The window manager's own windows: it announces itself on the root, and on a window of its
// own that points back at itself, which tells a running manager from a stale property.
struct WindowManager {
    bool running = false;
    bool activatesWindows = false;
};

WindowManager FindWindowManager(Display* display, const Atoms& atoms, Window root) {
    WindowManager manager;
    const Property check = GetProperty(display, root, atoms.netSupportingWmCheck, XA_WINDOW);
    if (check.longs() == nullptr || check.count < 1)
        return manager;
    const Window own = check.longs()[0];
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

// The client window inside a top-level frame: the one that carries WM_STATE.
std::optional<Window> ClientInside(Display* display, const Atoms& atoms, Window window, int depth) {
    if (StateOf(display, atoms, window) != WmState::Absent)
        return window;
    if (depth == 0)
        return std::nullopt;
    const std::vector<Window> children = ChildrenOf(display, window);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (auto client = ClientInside(display, atoms, *child, depth - 1))
            return client;
    }
    return std::nullopt;
}

// The windows a user can see as applications' windows, topmost first. Toolkits keep unmapped
// helper windows carrying the application's name; those never count.
std::vector<Window> ClientWindows(Display* display, const Atoms& atoms, Window root,
                                  const WindowManager& manager) {
    std::vector<Window> clients;
    if (manager.running) {
        Property list = GetProperty(display, root, atoms.netClientListStacking, XA_WINDOW);
        if (list.longs() == nullptr)
            list = GetProperty(display, root, atoms.netClientList, XA_WINDOW);
        if (const unsigned long* windows = list.longs()) {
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
            return clients;
        }
    }
    const std::vector<Window> topLevels = ChildrenOf(display, root);
    for (auto top = topLevels.rbegin(); top != topLevels.rend(); ++top) {
        const auto attributes = AttributesOf(display, *top);
        if (!attributes || attributes->map_state != IsViewable || attributes->override_redirect)
            continue;
        if (auto client = ClientInside(display, atoms, *top, 2)) {
            if (StateOf(display, atoms, *client) == WmState::Normal &&
                IsViewableWindow(display, *client))
                clients.push_back(*client);
        } else if (attributes->c_class == InputOutput) {
            clients.push_back(*top);
        }
    }
    return clients;
}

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

std::optional<std::string> TitleOf(Display* display, const Atoms& atoms, Window window) {
    const Property netName = GetProperty(display, window, atoms.netWmName, atoms.utf8String);
    if (netName.type == atoms.utf8String && netName.format == 8 && netName.data)
        return std::string(reinterpret_cast<const char*>(netName.data.get()), netName.count);

    XTextProperty name{};
    if (XGetWMName(display, window, &name) == 0 || name.value == nullptr) {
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
    if (Xutf8TextPropertyToTextList(display, &name, &list, &count) < Success || list == nullptr)
        return std::nullopt;
    std::string title;
    for (int i = 0; i < count; ++i)
        title += list[i];
    XFreeStringList(list);
    return title;
}

std::optional<Window> FindWindowByTitle(Display* display, const Atoms& atoms,
                                        const std::vector<Window>& clients,
                                        const std::string& title) {
    std::optional<Window> prefixMatch;
    for (Window client : clients) {
        const auto clientTitle = TitleOf(display, atoms, client);
        if (!clientTitle)
            continue;
        if (*clientTitle == title)
            return client;
        if (!prefixMatch && clientTitle->starts_with(title))
            prefixMatch = client;
    }
    return prefixMatch;
}

// The focus may sit on a window inside the one we activated (some toolkits focus a child).
bool HasFocus(Display* display, Window target) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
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

// Waits, bounded, until the client with the focus has handled every event sent to it so far.
class KeysReadWaiter {
public:
    explicit KeysReadWaiter(Display* display)
        : display_(display), protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
          ping_(XInternAtom(display, "_NET_WM_PING", False)) {}
    KeysReadWaiter(const KeysReadWaiter&) = delete;
    KeysReadWaiter& operator=(const KeysReadWaiter&) = delete;

    void Wait() {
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
        AwaitPong(*client, stamp);
    }

private:
    // A timestamp for the ping, from the server's clock: a change of one of our own properties.
    Time ServerTime() {
        XChangeProperty(display_, clock_, protocols_, XA_ATOM, 32, PropModeAppend, nullptr, 0);
        XSync(display_, False);
        XEvent event{};
        if (XCheckTypedWindowEvent(display_, clock_, PropertyNotify, &event))
            return event.xproperty.time;
        return CurrentTime;
    }

    void AwaitPong(Window client, Time stamp) {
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
            if (ErrorTrap::ConnectionLost() || left <= 0ms)
                return;
            pollfd readable{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&readable, 1, int(left.count()));
        }
    }

    Display* display_;
    Atom protocols_;
    Atom ping_;
    Window clock_ = None;
};

KeySym KeysymOf(core::Key key) {
    using core::Key;
    switch (key) {
    case Key::Character:
        return NoSymbol;
    case Key::Enter:
        return XK_Return;
    case Key::Tab:
        return XK_Tab;
    case Key::Escape:
        return XK_Escape;
    case Key::Backspace:
        return XK_BackSpace;
    case Key::Delete:
        return XK_Delete;
    case Key::Insert:
        return XK_Insert;
    case Key::Home:
        return XK_Home;
    case Key::End:
        return XK_End;
    case Key::PageUp:
        return XK_Prior;
    case Key::PageDown:
        return XK_Next;
    case Key::Left:
        return XK_Left;
    case Key::Right:
        return XK_Right;
    case Key::Up:
        return XK_Up;
    case Key::Down:
        return XK_Down;
    case Key::Break:
        return XK_Break;
    case Key::CapsLock:
        return XK_Caps_Lock;
    case Key::NumLock:
        return XK_Num_Lock;
    case Key::ScrollLock:
        return XK_Scroll_Lock;
    case Key::PrintScreen:
        return XK_Print;
    case Key::Help:
        return XK_Help;
    default:
        return XK_F1 + (static_cast<int>(key) - static_cast<int>(Key::F1));
    }
}

// The keysyms that stand for a character: Latin-1 ones are the code itself, the rest the
// Unicode keysym, and the euro also its older keysym, which most keymaps still use.
std::vector<KeySym> KeysymsOf(char32_t character) {
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF))
        return {KeySym(character)};
    if (character == U'\u20AC')
        return {XK_EuroSign, 0x01000000 | KeySym(character)};
    return {0x01000000 | KeySym(character)};
}

struct KeyPosition {
    KeyCode code;
    bool shift;
};

// One stroke ready to type: the key and the modifiers to hold around it.
struct PlannedStroke {
    KeyCode code;
    std::uint8_t modifiers;
};

class Typist {
public:
    explicit Typist(const Connection& connection)
        : connection_(connection), keysRead_(connection.get()) {
        Display* display = connection.get();
        XDisplayKeycodes(display, &minCode_, &maxCode_);
        KeySym* map =
            XGetKeyboardMapping(display, KeyCode(minCode_), maxCode_ - minCode_ + 1, &symsPerCode_);
        if (map == nullptr)
            Fail("Cannot read the keyboard mapping");
        mapping_.assign(map, map + (maxCode_ - minCode_ + 1) * symsPerCode_);
        XFree(map);

        int opcode = 0, event = 0, error = 0;
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        xkb_ = XkbQueryExtension(display, &opcode, &event, &error, &major, &minor);
        if (xkb_) {
            XkbStateRec state{};
            XkbGetState(display, XkbUseCoreKbd, &state);
            group_ = state.group;
            capsLocked_ = (state.locked_mods & LockMask) != 0;
        }

        // Highest first: the codes least likely to belong to a physical key.
        for (int code = maxCode_; code >= minCode_; --code) {
            const auto syms = SymsAt(code);
            if (std::all_of(syms.begin(), syms.end(), [](KeySym s) { return s == NoSymbol; }))
                spareCodes_.push_back(KeyCode(code));
        }

        shift_ = ModifierKey({XK_Shift_L, XK_Shift_R}, "Shift");
        control_ = ModifierKey({XK_Control_L, XK_Control_R}, "Ctrl");
        alt_ = ModifierKey({XK_Alt_L, XK_Alt_R, XK_Meta_L}, "Alt");
    }

    void Type(const std::vector<core::KeyStroke>& strokes) {
        // A sequence that presses Caps Lock itself means to change the lock: leave it alone.
        const bool pressesCapsLock =
            std::any_of(strokes.begin(), strokes.end(),
                        [](const core::KeyStroke& s) { return s.key == core::Key::CapsLock; });
        CapsLockRelease capsLock(*this, capsLocked_ && !pressesCapsLock);
        std::vector<PlannedStroke> segment;
        std::vector<std::pair<KeySym, KeyCode>> bindings;
        for (const core::KeyStroke& stroke : strokes) {
            PlannedStroke planned{0, stroke.modifiers};
            const std::vector<KeySym> syms = KeysymsFor(stroke);
            if (const auto position = FindKey(syms)) {
                planned.code = position->code;
                if (position->shift)
                    planned.modifiers |= core::kShiftModifier;
            } else {
                auto bound = std::find_if(bindings.begin(), bindings.end(),
                                          [&](const auto& b) { return b.first == syms.front(); });
                if (bound == bindings.end()) {
                    if (spareCodes_.empty())
                        Fail("No free key code to type " + core::DescribeStroke(stroke));
                    if (bindings.size() == spareCodes_.size()) {
                        TypeSegment(segment, bindings);
                        segment.clear();
                        bindings.clear();
                    }
                    bindings.emplace_back(syms.front(), spareCodes_[bindings.size()]);
                    bound = bindings.end() - 1;
                }
                planned.code = bound->second;
            }
            segment.push_back(planned);
        }
        TypeSegment(segment, bindings);
    }

private:
    // Letters inverted by a locked Caps Lock would turn "aB" into "Ab"; it is unlocked while
    // we type and locked again afterwards.
    class CapsLockRelease {
    public:
        CapsLockRelease(Typist& typist, bool locked) : typist_(typist), locked_(locked) {
            if (locked_) {
                XkbLockModifiers(typist_.display(), XkbUseCoreKbd, LockMask, 0);
                typist_.connection_.Check("Unlocking Caps Lock");
            }
        }
        ~CapsLockRelease() {
            if (locked_) {
                XkbLockModifiers(typist_.display(), XkbUseCoreKbd, LockMask, LockMask);
                XFlush(typist_.display());
            }
        }
        CapsLockRelease(const CapsLockRelease&) = delete;
        CapsLockRelease& operator=(const CapsLockRelease&) = delete;

    private:
        Typist& typist_;
        bool locked_;
    };

    // Keysyms bound to spare key codes for as long as it lives; undone even when typing fails.
    class SpareBindings {
    public:
        SpareBindings(Typist& typist, const std::vector<std::pair<KeySym, KeyCode>>& bindings)
            : typist_(typist), bindings_(bindings) {
            if (bindings_.empty())
                return;
            typist_.Bind(bindings_, Binding::Set);
            typist_.connection_.Check("Binding a key code");
            std::this_thread::sleep_for(kMappingSettle);
        }
        ~SpareBindings() {
            if (bindings_.empty() || ErrorTrap::ConnectionLost())
                return;
            XSync(typist_.display(), False);
            typist_.keysRead_.Wait();
            typist_.Bind(bindings_, Binding::Clear);
            XSync(typist_.display(), False);
        }
        SpareBindings(const SpareBindings&) = delete;
        SpareBindings& operator=(const SpareBindings&) = delete;

    private:
        Typist& typist_;
        const std::vector<std::pair<KeySym, KeyCode>>& bindings_;
    };

    Display* display() const { return connection_.get(); }

    std::vector<KeySym> SymsAt(int code) const {
        const auto first = mapping_.begin() + (code - minCode_) * symsPerCode_;
        return {first, first + symsPerCode_};
    }

    enum class Binding { Set, Clear };

    // Each change of the keymap makes every client fetch it again and window managers grab all
    // their keys anew, so the spare codes, scattered over the keymap, change in one request.
    void Bind(const std::vector<std::pair<KeySym, KeyCode>>& bindings, Binding binding) {
        if (xkb_ && BindAtOnce(bindings, binding))
            return;
        for (const auto& [sym, code] : bindings) {
            std::vector<KeySym> syms(std::size_t(symsPerCode_),
                                     binding == Binding::Set ? sym : NoSymbol);
            XChangeKeyboardMapping(display(), code, symsPerCode_, syms.data(), 1);
        }
    }

    // The keys between the spare codes go along unchanged, as the server has them now.
    bool BindAtOnce(const std::vector<std::pair<KeySym, KeyCode>>& bindings, Binding binding) {
        const std::unique_ptr<XkbDescRec, KeyboardDeleter> keyboard(
            XkbGetMap(display(), XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
        if (keyboard == nullptr)
            return false;
        XkbMapChangesRec changes{};
        KeyCode first = bindings.front().second;
        KeyCode last = first;
        for (const auto& [sym, code] : bindings) {
            int type = XkbOneLevelIndex;
            const int groups = binding == Binding::Set ? 1 : 0;
            if (XkbChangeTypesOfKey(keyboard.get(), code, groups, XkbGroup1Mask, &type, &changes) !=
                Success)
                return false;
            if (binding == Binding::Set)
                XkbKeySymsPtr(keyboard.get(), code)[0] = sym;
            first = std::min(first, code);
            last = std::max(last, code);
        }
        changes.changed |= XkbKeySymsMask;
        changes.first_key_sym = first;
        changes.num_key_syms = last - first + 1;
        return XkbChangeMap(display(), keyboard.get(), &changes);
    }

    KeyCode ModifierKey(std::initializer_list<KeySym> candidates, const char* name) {
        for (KeySym sym : candidates) {
            if (const auto position = FindKey({sym}); position && !position->shift)
                return position->code;
        }
        Fail(std::string("The keyboard has no ") + name + " key");
    }

    // Ctrl and Alt combinations mean the key, as the recorder writes them: "^C" is Ctrl with
    // the C key, not Ctrl+Shift+C.
    static std::vector<KeySym> KeysymsFor(const core::KeyStroke& stroke) {
        if (stroke.key != core::Key::Character)
            return {KeysymOf(stroke.key)};
        char32_t character = stroke.character;
        if ((stroke.modifiers & (core::kControlModifier | core::kAltModifier)) &&
            character >= 'A' && character <= 'Z')
            character = character - 'A' + 'a';
        return KeysymsOf(character);
    }

    // Where the keymap has the keysym in the current group, unshifted or shifted.
    std::optional<KeyPosition> FindKey(const std::vector<KeySym>& syms) {
        const auto cached = found_.find(syms.front());
        if (cached != found_.end())
            return cached->second;
        std::optional<KeyPosition> result;
        for (const bool shift : {false, true}) {
            for (int code = minCode_; code <= maxCode_ && !result; ++code) {
                const KeySym produced = Lookup(KeyCode(code), shift);
                if (produced != NoSymbol &&
                    std::find(syms.begin(), syms.end(), produced) != syms.end())
                    result = KeyPosition{KeyCode(code), shift};
            }
            if (result)
                break;
        }
        found_.emplace(syms.front(), result);
        return result;
    }

    KeySym Lookup(KeyCode code, bool shift) const {
        if (xkb_) {
            KeySym sym = NoSymbol;
            unsigned int consumed = 0;
            const unsigned int state = XkbBuildCoreState(shift ? ShiftMask : 0, group_);
            if (XkbLookupKeySym(display(), code, state, &consumed, &sym))
                return sym;
            return NoSymbol;
        }
        const auto syms = SymsAt(code);
        return syms.size() > (shift ? 1u : 0u) ? syms[shift ? 1 : 0] : NoSymbol;
    }

    void TypeSegment(const std::vector<PlannedStroke>& segment,
                     const std::vector<std::pair<KeySym, KeyCode>>& bindings) {
        SpareBindings bound(*this, bindings);
        for (const PlannedStroke& stroke : segment)
            Press(stroke);
        connection_.Check("Typing keys");
    }

    void Press(const PlannedStroke& stroke) {
        Display* d = display();
        KeyCode held[3];
        int count = 0;
        if (stroke.modifiers & core::kControlModifier)
            held[count++] = control_;
        if (stroke.modifiers & core::kAltModifier)
            held[count++] = alt_;
        if (stroke.modifiers & core::kShiftModifier)
            held[count++] = shift_;
        for (int i = 0; i < count; ++i)
            XTestFakeKeyEvent(d, held[i], True, CurrentTime);
        XTestFakeKeyEvent(d, stroke.code, True, CurrentTime);
        XTestFakeKeyEvent(d, stroke.code, False, CurrentTime);
        for (int i = count; i-- > 0;)
            XTestFakeKeyEvent(d, held[i], False, CurrentTime);
    }

    const Connection& connection_;
    KeysReadWaiter keysRead_;
    int minCode_ = 0;
    int maxCode_ = 0;
    int symsPerCode_ = 0;
    std::vector<KeySym> mapping_;
    bool xkb_ = false;
    int group_ = 0;
    bool capsLocked_ = false;
    std::vector<KeyCode> spareCodes_;
    std::map<KeySym, std::optional<KeyPosition>> found_;
    KeyCode shift_ = 0;
    KeyCode control_ = 0;
    KeyCode alt_ = 0;
};

} // namespace

X11Keyboard::X11Keyboard(std::string displayName) : displayName_(std::move(displayName)) {}

void X11Keyboard::ActivateWindow(const std::string& title) {
    if (title.empty())
        Fail("No window title given");
    ErrorTrap trap;
    const Connection connection(displayName_);
    Display* display = connection.get();
    const Atoms atoms(display);
    const WindowManager manager = FindWindowManager(display, atoms, connection.root());
    const auto target = FindWindowByTitle(
        display, atoms, ClientWindows(display, atoms, connection.root(), manager), title);
    if (!target)
        Fail("No window has the title \"" + title + "\"");

    if (manager.activatesWindows) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = *target;
        event.xclient.message_type = atoms.netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // on the user's behalf, like a pager
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, connection.root(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display, *target);
        XSetInputFocus(display, *target, RevertToParent, CurrentTime);
    }
    XSync(display, False);
    ErrorTrap::TakeError(); // a refused focus shows below as a focus that never moved

    const auto deadline = std::chrono::steady_clock::now() + kActivationTimeout;
    while (!HasFocus(display, *target)) {
        if (ErrorTrap::ConnectionLost())
            Fail("The connection to the X display was lost");
        if (std::chrono::steady_clock::now() >= deadline)
            Fail("The window \"" + title + "\" did not take the focus");
        std::this_thread::sleep_for(kFocusPoll);
    }
}

void X11Keyboard::SendKeys(const std::string& keys) {
    const std::vector<core::KeyStroke> strokes = core::ParseSendKeys(keys);
    ErrorTrap trap;
    const Connection connection(displayName_);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(connection.get(), &event, &error, &major, &minor))
        Fail("The X display cannot take typed keys (no XTEST)");
    if (strokes.empty())
        return;
    Typist typist(connection);
    typist.Type(strokes);
}

} // namespace platform
