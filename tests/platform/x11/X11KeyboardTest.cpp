// Runs on a private X server (tests/support/with-xvfb.sh), once bare and once under openbox:
// real windows of a receiving program of ours, real focus, real XTest key events.
#include "X11Keyboard.h"
#include "DesktopTaskActions.h"
#include "Error.h"
#include "KeyWorker.h"
#include "KeyboardFailures.h"
#include "WaitingForAnswer.h"
#include "support/FakeTaskActions.h"

#include <QCoreApplication>

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status...) would break the headers above.
#include "X11Connection.h"
#include "X11Typist.h"
#include "X11Windows.h"
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Sends real key events through the X11 keyboard, the key worker and the desktop actions, and
// compares what windows report with what was asked for. A Receiver is a child process whose
// standard output is read back as key events; PlainWindow and BusyClient are raw Xlib windows for
// cases that need direct control over hints or event handling. TestDisplay looks at the server
// over a connection separate from the keyboard's, so requests made on it are synced before the
// keyboard is called. The usual order is to show a window, wait until it is shown, activate it,
// type, and then read up to a sentinel key that marks the end. Focus, keymap and Caps Lock belong
// to the server and outlive a test, so tests that change the lock put it back.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous bounds for a loaded machine; a passing test never waits for them.
constexpr auto kEventDeadline = 10s;
// A condition that comes true is noticed at most about this much later, so it bounds the delay
// that polling adds to a passing test.
constexpr auto kPollStep = 10ms;

// The sentinel typed after each sequence: everything the receiver reports before it belongs to
// the sequence, and nothing of the sequence can still be on its way.
constexpr const char* kSentinel = "{HELP}";

// Polls the condition and returns false once the bound has passed. The condition runs again at
// each step and may have effects: some callers turn the Qt event loop in it, others take an X
// event out of the queue.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::seconds bound = kEventDeadline) {
    const auto deadline = Clock::now() + bound;
    // The condition is tested before the clock, so one that already holds succeeds without a
    // sleep, and one that turns true during the last sleep still counts although the deadline is
    // over.
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

// The test's own connection, to look at the server's state and to make windows of its own.
class TestDisplay {
public:
    // Opens the display that DISPLAY names. The result is null when no server answers, and the
    // other methods use the pointer unchecked, so callers test get() first, as the fixture's SetUp
    // does.
    TestDisplay() : display_(XOpenDisplay(nullptr)) {}
    ~TestDisplay() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    Display* get() const { return display_; }

    // Tells a window manager by the property that EWMH managers put on the root window. The answer
    // is asked for afresh at each call, so one binary serves both the bare run and the run under a
    // manager.
    bool WindowManagerRunning() const {
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data);
        if (data != nullptr)
            XFree(data);
        // One item is asked for, of type WINDOW. When the property is absent or of another type
        // the server returns no items, so count is 0 and the answer is false.
        return count == 1;
    }

    // Reads the state a window manager records on a window it manages: NormalState, IconicState or
    // WithdrawnState. It returns -1, which is none of these, when the property is absent, as on a
    // bare server.
    long WmStateOf(Window window) const {
        const Atom wmState = XInternAtom(display_, "WM_STATE", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Kept apart from the return so that the data is freed on both paths, with and without a
        // state.
        long state = -1;
        if (XGetWindowProperty(display_, window, wmState, 0, 2, False, wmState, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr && count >= 1)
            state = reinterpret_cast<long*>(data)[0];
        // Xlib can hand out a buffer even when it holds no items, so the release depends on the
        // pointer and not on count.
        if (data != nullptr)
            XFree(data);
        return state;
    }

    // Once the window can be found as a user's window: on screen, and managed when a manager
    // runs.
    bool WaitUntilShown(Window window) const {
        // Being viewable is not enough under a manager: the window could be on screen before the
        // manager has recorded it as managed. On a bare server nobody writes WM_STATE, so asking
        // for it there would wait out the whole bound.
        return WaitUntil([&] {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display_, window, &attributes);
            return attributes.map_state == IsViewable &&
                   (!WindowManagerRunning() || WmStateOf(window) == NormalState);
        });
    }

    // Climbs from the window that has the focus towards the root and succeeds when it meets the
    // given window. A toolkit may put the focus on a child of its top-level window, so comparing
    // the focus window alone would miss that.
    bool FocusIsOn(Window window) const {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        // None and PointerRoot are special values and not windows, so they cannot be asked for a
        // parent. The climb also ends here after the root, whose parent is None.
        while (focus != None && focus != PointerRoot) {
            if (focus == window)
                return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display_, focus, &root, &parent, &children, &count) == 0)
                return false;
            // The list of children is not needed, but XQueryTree allocates it and the caller has
            // to free it on each turn of the loop.
            if (children != nullptr)
                XFree(children);
            focus = parent;
        }
        return false;
    }

    // Looks at the locked modifiers and not at the effective ones, so that a key merely held down
    // does not count as a lock.
    bool CapsLocked() const {
        XkbStateRec state{};
        XkbGetState(display_, XkbUseCoreKbd, &state);
        return (state.locked_mods & LockMask) != 0;
    }

    // Sets or clears the lock without a key press. The mask limits the change to Caps Lock, so
    // other locked modifiers stay as they are.
    void SetCapsLock(bool locked) const {
        XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
        // Waits until the server has handled the request; the keyboard under test speaks over a
        // connection of its own and could otherwise type before the lock changes.
        XSync(display_, False);
    }

    // The keysyms of every key code, as the core protocol tells them.
    std::vector<KeySym> KeyboardMapping() const {
        int minCode = 0, maxCode = 0, perCode = 0;
        XDisplayKeycodes(display_, &minCode, &maxCode);
        KeySym* syms =
            XGetKeyboardMapping(display_, KeyCode(minCode), maxCode - minCode + 1, &perCode);
        // The reply holds perCode keysyms for each code in a row. With codes 8 to 255 and 7
        // keysyms per code that is 248 * 7 = 1736 entries. If the number per code changed, the
        // copies would differ in length and so compare unequal.
        std::vector<KeySym> copy(syms, syms + (maxCode - minCode + 1) * perCode);
        XFree(syms);
        return copy;
    }

private:
    Display* display_;
};

// A plain Xlib window made by the test, for titles and focus rules the receiver cannot show.
class PlainWindow {
public:
    // Whether the window says in its WM_HINTS that it takes keyboard input; a window manager reads
    // this before it gives a window the focus.
    enum class Input { Accepts, Refuses };

    // The window borrows the TestDisplay's connection, so the display has to outlive it. With
    // mapped false the window exists with its title but is not on screen, until a test maps it
    // itself.
    PlainWindow(const TestDisplay& display, const std::string& latin1Title, bool mapped,
                Input input = Input::Accepts)
        : display_(display.get()) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 600, 500, 200, 100, 0,
                                      0, WhitePixel(display_, DefaultScreen(display_)));
        // Writes the bytes unchanged as WM_NAME of type STRING, which means Latin-1, and sets no
        // _NET_WM_NAME. A title with an accent must therefore be passed in Latin-1 here and not in
        // UTF-8.
        XStoreName(display_, window_, latin1Title.c_str());
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = input == Input::Accepts ? True : False;
        XSetWMHints(display_, window_, &hints);
        if (mapped)
            XMapRaised(display_, window_);
        // After this the window, its title and its hints are known to the server, so a search over
        // another connection can find them. It does not mean that a manager has already shown the
        // window.
        XSync(display_, False);
    }
    ~PlainWindow() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    Window id() const { return window_; }

private:
    Display* display_;
    Window window_;
};

// A busy application: a window on a connection of its own whose events are handled only when the
// test says so. Like a toolkit it answers pings and reads key codes through the keymap as it
// stands when it gets to them, having been told of each change.
class BusyClient {
public:
    // Opens a connection of its own, so its queue holds nothing of the TestDisplay's and fills up
    // until HandleArrived is called. The test decides by that call how late the window reads its
    // keys.
    explicit BusyClient(const std::string& title)
        : display_(XOpenDisplay(nullptr)), protocols_(XInternAtom(display_, "WM_PROTOCOLS", False)),
          ping_(XInternAtom(display_, "_NET_WM_PING", False)) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 40, 260, 300, 100, 0,
                                      0, WhitePixel(display_, DefaultScreen(display_)));
        XStoreName(display_, window_, title.c_str());
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(display_, window_, &hints);
        // Announces that the window answers pings. A sender that relies on this can learn when the
        // window has worked through the events before the ping.
        XSetWMProtocols(display_, window_, &ping_, 1);
        // Keys have to be selected to arrive. MappingNotify needs no such selection, as the server
        // sends it to clients whether they ask or not.
        XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    // Closing the connection makes the server destroy the window, so there is no separate call for
    // it.
    ~BusyClient() { XCloseDisplay(display_); }
    BusyClient(const BusyClient&) = delete;
    BusyClient& operator=(const BusyClient&) = delete;

    // The id is valid on the whole server, so tests pass it to the TestDisplay although another
    // connection made the window.
    Window id() const { return window_; }

    // Whether a ping waits among the events not handled yet.
    bool PingWaiting() {
        // The answer comes back through this record and not through the return value of
        // XCheckIfEvent: the predicate refuses each event it is shown, so nothing leaves the queue
        // and the key presses before the ping stay unread.
        Search search{this, false};
        XEvent event;
        XCheckIfEvent(display_, &event, &NotePing, reinterpret_cast<XPointer>(&search));
        return search.found;
    }

    // Handles every event that has arrived; returns false once the sentinel's press is among them.
    bool HandleArrived() {
        // Seeing the sentinel does not end the loop. What has already arrived after it is handled
        // as well, and the result is given once the queue is empty.
        bool sentinel = false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MappingNotify) {
                // Xlib keeps a copy of the keymap for its lookups. Without this call later presses
                // would be read through the old copy, and a key code bound for a missing character
                // would give the wrong keysym.
                XRefreshKeyboardMapping(&event.xmapping);
            } else if (event.type == KeyPress) {
                // XLookupString also writes the key's text here, but in Latin-1, which has no euro
                // sign or Greek letters. The text is therefore made from the keysym instead.
                char ignored[16];
                KeySym sym = NoSymbol;
                XLookupString(&event.xkey, ignored, sizeof ignored, &sym, nullptr);
                // The sentinel is reported and not added to the text, so text() can be compared
                // directly with the keys that were sent before it.
                if (sym == XK_Help)
                    sentinel = true;
                else
                    AppendUtf8(CharacterOf(sym));
            } else if (IsPing(event)) {
                // The answer to a ping is the same message sent back to the root window; the data
                // is left alone so that the sender can recognise its own ping.
                XEvent pong = event;
                pong.xclient.window = DefaultRootWindow(display_);
                XSendEvent(display_, pong.xclient.window, False,
                           SubstructureNotifyMask | SubstructureRedirectMask, &pong);
                // Sends the answer out now. It could otherwise lie in the output buffer while the
                // typing side waits for it and sends nothing more.
                XFlush(display_);
            }
        }
        return !sentinel;
    }

    const std::string& text() const { return text_; }

private:
    struct Search {
        const BusyClient* client;
        bool found;
    };

    // WM_PROTOCOLS messages also carry other requests, such as closing the window, so the first
    // data item has to name the ping.
    bool IsPing(const XEvent& event) const {
        return event.type == ClientMessage && event.xclient.message_type == protocols_ &&
               Atom(event.xclient.data.l[0]) == ping_;
    }
    // Looks at every queued event and takes none; Xlib calls are not allowed in here.
    static Bool NotePing(Display*, XEvent* event, XPointer search) {
        // Once a ping has been seen the flag stays set, whatever events follow it in the queue.
        auto* s = reinterpret_cast<Search*>(search);
        s->found = s->found || s->client->IsPing(*event);
        return False;
    }

    // Keysyms of Latin-1 stand for themselves, Unicode ones carry the code point.
    static char32_t CharacterOf(KeySym sym) {
        // For example the keysym 0x01000430 gives U+0430. A keysym outside the three groups below
        // becomes a question mark, a Shift key's included, so the keys sent to a BusyClient are
        // chosen to need no modifier.
        if (sym >= 0x01000100 && sym <= 0x0110FFFF)
            return char32_t(sym - 0x01000000);
        if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
            return char32_t(sym);
        // The euro sign has an older keysym of its own that lies outside both ranges above, so it
        // is named here. A Greek or Cyrillic letter under an older keysym would come out as a
        // question mark and fail the comparison.
        return sym == XK_EuroSign ? U'\u20AC' : U'?';
    }
    void AppendUtf8(char32_t c) {
        // Encodes one code point as UTF-8, taking six bits for each byte after the first. U+00E9
        // gives C3 A9, U+20AC gives E2 82 AC and U+1F600 gives F0 9F 98 80.
        if (c < 0x80) {
            text_ += char(c);
        } else if (c < 0x800) {
            text_ += char(0xC0 | (c >> 6));
            text_ += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text_ += char(0xE0 | (c >> 12));
            text_ += char(0x80 | ((c >> 6) & 0x3F));
            text_ += char(0x80 | (c & 0x3F));
        } else {
            text_ += char(0xF0 | (c >> 18));
            text_ += char(0x80 | ((c >> 12) & 0x3F));
            text_ += char(0x80 | ((c >> 6) & 0x3F));
            text_ += char(0x80 | (c & 0x3F));
        }
    }

    // Declared before the atoms because the constructor's initialisers run in the order of
    // declaration and the atoms are looked up over this connection.
    Display* display_;
    Atom protocols_;
    Atom ping_;
    Window window_ = 0;
    std::string text_;
};

// One press or release as the receiver reports it. The key is Qt's key number and not an X keysym,
// so it is compared with the Qt::Key_ constants.
struct KeyEvent {
    bool press = false;
    int key = 0;
    std::string modifiers; // "S", "C", "A" in that order, "-" for none
    std::string text;      // UTF-8
};

// Turns the receiver's hex text back into bytes: "c3a9" becomes the two bytes of é. The lone dash
// stands for an empty text, because an empty field could not be told apart when a line is split at
// its spaces.
std::string FromHex(const std::string& hex) {
    if (hex == "-")
        return {};
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Lets the tests count characters and not the keys held for them: a capital A may arrive as a
// Shift press followed by an A press, and only the second is of interest. Caps Lock is not among
// these keys and counts as an ordinary press.
bool IsQtModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// Qt wants a private runtime folder; one of our own keeps its warnings out of the test output.
class RuntimeDir {
public:
    // Acts only when the variable is unset, and changes the environment of the whole test process,
    // so that receivers started later inherit it.
    RuntimeDir() {
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr)
            return;
        std::string pattern = "/tmp/quibex-x11-XXXXXX";
        // mkdtemp replaces the six X characters in the string itself, so the name of the new
        // folder is read from the same variable afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    // An empty path means that the folder was given from outside or could not be made. In both
    // cases there is nothing of ours to remove.
    ~RuntimeDir() {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }

private:
    std::string path_;
};

// The keys a receiver has reported so far, its window's own and its thief's: presses of keys
// that are no modifiers, and the sentinel's press.
struct KeyTally {
    // The numbers run over the whole life of a Receiver: they are not reset between calls of
    // ReadUntil, so conditions are written against totals.
    std::size_t own = 0;
    std::size_t thief = 0;
    std::optional<KeyEvent> ownSentinel;
    std::optional<KeyEvent> thiefSentinel;
};

// One running receiver window, read through its standard output; `environment` is added to the
// test's own.
class Receiver {
public:
    // Starts the receiver program with its output on a pipe and returns only when its window is
    // shown, so tests can activate it straight away. A failed start or a window that does not
    // appear in time throws.
    explicit Receiver(const TestDisplay& display, const std::string& title, int x = 0, int y = 0,
                      std::vector<std::string> environment = {}) {
        // Shared by the receivers of the whole run and made before the first one is started, since
        // a child takes its copy of the environment at the start. The folder goes when the test
        // program ends.
        static RuntimeDir runtimeDir;
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order they were added. The write end has to
        // become standard output before the two original descriptors are closed.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        const std::string xs = std::to_string(x), ys = std::to_string(y);
        std::vector<char*> argv{const_cast<char*>(QUIBEX_KEY_RECEIVER),
                                const_cast<char*>(title.c_str()), const_cast<char*>(xs.c_str()),
                                const_cast<char*>(ys.c_str()), nullptr};
        // The list holds pointers to strings owned by the process and by the parameter, which stay
        // alive until posix_spawn returns. An added variable does not replace one of the same
        // name; both would be in the list.
        std::vector<char*> envp;
        for (char** variable = environ; *variable != nullptr; ++variable)
            envp.push_back(*variable);
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, QUIBEX_KEY_RECEIVER, &actions, nullptr, argv.data(), envp.data());
        // The parent gives up its write end next. While it kept a copy open, reading would not
        // report the end of the output when the receiver exits, and would run into the time limit
        // instead.
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        fd_ = pipeFds[0];
        // posix_spawn returns the error number itself and zero for success. It is looked at after
        // the clean-up, so that the clean-up happens in both cases.
        if (spawned != 0)
            throw std::runtime_error("cannot start the receiver");
        // Lines before the ready line, such as the one for activation, are dropped here. A line
        // "ready 4194311" leaves the window id 4194311 after its first six characters.
        while (auto line = ReadLine()) {
            if (line->rfind("ready ", 0) == 0) {
                window_ = std::stoul(line->substr(6));
                break;
            }
        }
        // The id is still 0 when the output ended or nothing came in time. The receiver knows only
        // that it is exposed; the second check adds that a window manager, if there is one, has
        // taken it up.
        if (window_ == 0 || !display.WaitUntilShown(window_))
            throw std::runtime_error("the receiver did not show its window");
    }
    // Stops the child and waits for it, so that it leaves no zombie process behind. The wait has
    // no time limit and relies on the signal ending the receiver.
    ~Receiver() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        ::close(fd_);
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    Window window() const { return window_; }

    // The key events up to the sentinel's press, and that press.
    std::pair<std::vector<KeyEvent>, std::optional<KeyEvent>> EventsUntilSentinel() {
        // Collects presses and releases, modifiers included, and leaves the tally alone. The
        // sentinel's release comes after its press and so turns up at the head of the next call's
        // events, which is why callers look at presses or use a fresh receiver.
        std::vector<KeyEvent> events;
        while (auto line = ReadLine()) {
            std::istringstream in(*line);
            std::string kind, key, modifiers, text;
            in >> kind >> key >> modifiers >> text;
            // Also passes over lines that begin with "thief", since their first word is neither of
            // the two. Keys of a second window are seen by ReadUntil alone.
            if (kind != "press" && kind != "release")
                continue;
            // A line "press 41 S 41" becomes a press of key 0x41, which is Qt::Key_A, with Shift
            // held and the text "A".
            KeyEvent event{kind == "press", std::stoi(key, nullptr, 16), modifiers, FromHex(text)};
            if (event.press && event.key == Qt::Key_Help)
                return {events, event};
            events.push_back(event);
        }
        // Without a sentinel the output ended or nothing came in time. What was read until then is
        // returned too, so that a failing test can show it.
        return {events, std::nullopt};
    }

    // Reads on until `done` holds of what has been reported, or nothing more comes in time.
    template <typename Done> bool ReadUntil(Done done) {
        // The condition is asked before a line is read, so one that already holds returns at once.
        // Lines used up here are gone for EventsUntilSentinel, and the other way round.
        while (!done(tally_)) {
            const auto line = ReadLine();
            if (!line)
                return false;
            std::istringstream in(*line);
            std::string kind, key, modifiers, text;
            in >> kind;
            // Both windows of one receiver write to the same output. The second one puts an extra
            // word in front, so the kind of event is then the next word.
            const bool thief = kind == "thief";
            if (thief)
                in >> kind;
            in >> key >> modifiers >> text;
            if (kind != "press")
                continue;
            const KeyEvent event{true, std::stoi(key, nullptr, 16), modifiers, FromHex(text)};
            // Releases were passed over above, so this is the sentinel's press. It is stored with
            // its modifiers and not counted, which keeps it out of the sums compared with the
            // number of keys sent.
            if (event.key == Qt::Key_Help)
                (thief ? tally_.thiefSentinel : tally_.ownSentinel) = event;
            else if (!IsQtModifierKey(event.key))
                ++(thief ? tally_.thief : tally_.own);
        }
        return true;
    }
    const KeyTally& tally() const { return tally_; }

private:
    // Returns the next full line without its line break, or nothing when the output ends, an error
    // occurs or the time is over. The deadline is for the whole line, so output that trickles in
    // piece by piece cannot extend it.
    std::optional<std::string> ReadLine() {
        const auto deadline = Clock::now() + kEventDeadline;
        for (;;) {
            // The buffer is looked at before the pipe, because one read may have brought several
            // lines. Waiting on the pipe first could block although a line is already here.
            const auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms)
                return std::nullopt;
            pollfd waiting{fd_, POLLIN, 0};
            // Zero means that the time is over and a negative value that the call failed; both end
            // the reading.
            if (::poll(&waiting, 1, int(left.count())) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            // A read of zero bytes is the end of the output: the receiver has exited. An
            // unfinished last line stays in the buffer and is not returned.
            if (got <= 0)
                return std::nullopt;
            buffer_.append(chunk, std::size_t(got));
        }
    }

    pid_t pid_ = 0;
    int fd_ = -1;
    std::string buffer_;
    Window window_ = 0;
    KeyTally tally_;
};

// Joins the text of the presses alone. The receiver reports the text of releases as well, so
// taking both would double characters.
std::string TypedText(const std::vector<KeyEvent>& events) {
    std::string text;
    for (const KeyEvent& event : events) {
        if (event.press)
            text += event.text;
    }
    return text;
}

struct Press {
    int key;
    std::string modifiers;
    bool operator==(const Press&) const = default;
};

// GoogleTest finds this by the type of its argument and uses it in failure messages. The stream is
// set back to decimal because later numbers go to the same stream.
void PrintTo(const Press& press, std::ostream* os) {
    *os << "key 0x" << std::hex << press.key << std::dec << " with " << press.modifiers;
}

// Reduces the events to what the tables of expected keys describe: the order of the keys and the
// modifiers held at each press, without the modifiers' own presses and without releases.
std::vector<Press> KeyPresses(const std::vector<KeyEvent>& events) {
    std::vector<Press> presses;
    for (const KeyEvent& event : events) {
        if (event.press && !IsQtModifierKey(event.key))
            presses.push_back({event.key, event.modifiers});
    }
    return presses;
}

// Expects the call to throw core::Error with the number kInvalidCall. Classes derived from it
// count as well, while an exception of another kind goes on to the test framework. The failures
// are not fatal, so the calling test continues with its next check.
void ExpectErrorFive(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.number, core::kInvalidCall) << error.description;
    }
}

// Gives each test a view of the server and the keyboard under test, which do not share a
// connection. Skipping in SetUp keeps the body from running with a null display, and derived
// fixtures inherit this.
class X11KeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        if (display_.get() == nullptr)
            GTEST_SKIP() << "no X display: run under tests/support/with-xvfb.sh";
    }

    // Types the keys, then the sentinel, and returns what the receiver got before it.
    std::vector<KeyEvent> TypeInto(Receiver& receiver, const std::string& keys) {
        // The keys go to whatever window has the focus, so the receiver must have been activated
        // before. The sentinel is a second call and shows at the same time that no modifier of the
        // first one is still held.
        keyboard_.SendKeys(keys);
        keyboard_.SendKeys(kSentinel);
        auto [events, sentinel] = receiver.EventsUntilSentinel();
        EXPECT_TRUE(sentinel.has_value()) << "the sentinel never arrived";
        if (sentinel) {
            EXPECT_EQ(sentinel->modifiers, "-") << "a modifier was left pressed";
        }
        return events;
    }

    TestDisplay display_;
    platform::X11Keyboard keyboard_;
};

// One row of the typing table. The name becomes part of the test's name, so it has to be unique in
// the table and made of letters, digits or underscores.
struct TypingCase {
    const char* name;
    std::string keys;
    std::string text;           // what the window reads, the presses' texts joined
    std::vector<Press> presses; // the non-modifier presses; empty: not looked at
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases share one receiver, started and activated once, as starting a process for each row
// would be slow. The sentinel after each sequence keeps the rows apart.
class X11KeyboardTypingTest : public X11KeyboardTest,
                              public testing::WithParamInterface<TypingCase> {
protected:
    static void SetUpTestSuite() {
        display = std::make_unique<TestDisplay>();
        // This runs before the SetUp that skips the tests, so it needs a check of its own: a
        // Receiver cannot wait for its window without a display.
        if (display->get() == nullptr)
            return;
        receiver = std::make_unique<Receiver>(*display, "Quibex Typing Receiver", 40, 40);
        platform::X11Keyboard().ActivateWindow("Quibex Typing Receiver");
    }
    static void TearDownTestSuite() {
        receiver.reset();
        display.reset();
    }

    static inline std::unique_ptr<TestDisplay> display;
    static inline std::unique_ptr<Receiver> receiver;
};

TEST_P(X11KeyboardTypingTest, TheWindowReceivesTheKeys) {
    // The receiver is missing if starting it for the suite failed; the test then fails here and
    // not on a null pointer.
    ASSERT_TRUE(receiver);
    const std::vector<KeyEvent> events = TypeInto(*receiver, GetParam().keys);
    EXPECT_EQ(TypedText(events), GetParam().text);
    if (!GetParam().presses.empty()) {
        EXPECT_EQ(KeyPresses(events), GetParam().presses);
    }
}

// Text and presses are checked separately because not all keys have text. In NamedKeys seven keys
// are pressed but the text has four characters, since Left, Home and Page Down give none. With
// Ctrl held a letter gives its control character, so S, 0x53, arrives as 0x13.
INSTANTIATE_TEST_SUITE_P(
    Sequences, X11KeyboardTypingTest,
    testing::Values(
        TypingCase{
            "PlainLetters", "abc", "abc", {{Qt::Key_A, "-"}, {Qt::Key_B, "-"}, {Qt::Key_C, "-"}}},
        TypingCase{"ShiftedCharactersAndEnter",
                   "Hello, World!{ENTER}",
                   "Hello, World!\r",
                   {{Qt::Key_H, "S"},
                    {Qt::Key_E, "-"},
                    {Qt::Key_L, "-"},
                    {Qt::Key_L, "-"},
                    {Qt::Key_O, "-"},
                    {Qt::Key_Comma, "-"},
                    {Qt::Key_Space, "-"},
                    {Qt::Key_W, "S"},
                    {Qt::Key_O, "-"},
                    {Qt::Key_R, "-"},
                    {Qt::Key_L, "-"},
                    {Qt::Key_D, "-"},
                    {Qt::Key_Exclam, "S"},
                    {Qt::Key_Return, "-"}}},
        TypingCase{"CtrlS", "^s", "\x13", {{Qt::Key_S, "C"}}},
        TypingCase{"CtrlCapitalCIsCtrlCWithoutShift", "^C", "\x03", {{Qt::Key_C, "C"}}},
        TypingCase{"FunctionKey", "{F5}", "", {{Qt::Key_F5, "-"}}},
        TypingCase{"CtrlFunctionKey", "^{F5}", "", {{Qt::Key_F5, "C"}}},
        TypingCase{"AltLetter", "%x", "x", {{Qt::Key_X, "A"}}},
        TypingCase{"PlusShiftsALetter", "+a", "A", {{Qt::Key_A, "S"}}},
        TypingCase{"GroupHoldsShift",
                   "+(ab)c",
                   "ABc",
                   {{Qt::Key_A, "S"}, {Qt::Key_B, "S"}, {Qt::Key_C, "-"}}},
        TypingCase{"TildeIsEnterAndBracedLiteralsAreCharacters",
                   "~{~}{+}{^}{%}{(}{)}{{}{}}",
                   "\r~+^%(){}",
                   {}},
        TypingCase{"ShellCharactersArriveLiterally", "$HOME;|*&", "$HOME;|*&", {}},
        TypingCase{"NamedKeys",
                   "{TAB}{BACKSPACE}{ESC}{LEFT}{HOME}{PGDN}{DEL}",
                   "\t\b\x1b\x7f",
                   {{Qt::Key_Tab, "-"},
                    {Qt::Key_Backspace, "-"},
                    {Qt::Key_Escape, "-"},
                    {Qt::Key_Left, "-"},
                    {Qt::Key_Home, "-"},
                    {Qt::Key_PageDown, "-"},
                    {Qt::Key_Delete, "-"}}},
        TypingCase{"RecordedCtrlEnterAsBareCarriageReturn", "^\r", "\r", {{Qt::Key_Return, "C"}}},
        TypingCase{"Repeats",
                   "{a 3}{LEFT 2}",
                   "aaa",
                   {{Qt::Key_A, "-"},
                    {Qt::Key_A, "-"},
                    {Qt::Key_A, "-"},
                    {Qt::Key_Left, "-"},
                    {Qt::Key_Left, "-"}}},
        TypingCase{"CharactersMissingFromTheKeymap", "é€", "é€", {}},
        TypingCase{"MissingCharactersAmongOthersAndRepeated", "Caf{é 2} 5€!", "Caféé 5€!", {}},
        TypingCase{"BeyondTheBasicPlane", "Ω😀", "Ω😀", {}},
        TypingCase{"MoreMissingCharactersThanSpareKeyCodes",
                   "αβγδεζηθικλμνξοπρστυφχψω абвгдежзийклмнопрстуфхцчшщ",
                   "αβγδεζηθικλμνξοπρστυφχψω абвгдежзийклмнопрстуфхцчшщ",
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lock is set behind the keyboard's back, as a user might have left it. Typing "aB+c" must
// still give "aBC", where plain key events under the lock would swap the case of the letters.
TEST_F(X11KeyboardTest, ALockedCapsLockDoesNotInvertLettersAndStaysLocked) {
    Receiver receiver(display_, "Quibex Caps Receiver", 40, 260);
    keyboard_.ActivateWindow("Quibex Caps Receiver");
    display_.SetCapsLock(true);
    const std::vector<KeyEvent> events = TypeInto(receiver, "aB+c");
    // The state is read and the lock cleared before the comparisons. It belongs to the server and
    // would otherwise stay on for the tests that follow.
    const bool lockedAfterwards = display_.CapsLocked();
    display_.SetCapsLock(false);
    EXPECT_EQ(TypedText(events), "aBC");
    EXPECT_TRUE(lockedAfterwards);
}

TEST_F(X11KeyboardTest, ASequenceThatPressesCapsLockChangesTheLock) {
    Receiver receiver(display_, "Quibex Caps Key Receiver", 40, 260);
    keyboard_.ActivateWindow("Quibex Caps Key Receiver");
    // Starting locked, the first Caps Lock press turns the lock off and "ab" arrives as it is. The
    // second turns it on again and the same letters arrive as "AB", because here the sequence
    // itself asked for the lock.
    display_.SetCapsLock(true);
    EXPECT_EQ(TypedText(TypeInto(receiver, "{CAPSLOCK}ab")), "ab");
    EXPECT_FALSE(display_.CapsLocked());
    EXPECT_EQ(TypedText(TypeInto(receiver, "{CAPSLOCK}ab")), "AB");
    EXPECT_TRUE(display_.CapsLocked());
    display_.SetCapsLock(false);
}

TEST_F(X11KeyboardTest, AMalformedSequenceTypesNothing) {
    Receiver receiver(display_, "Quibex Malformed Receiver", 40, 260);
    keyboard_.ActivateWindow("Quibex Malformed Receiver");
    // Each of these begins with keys that could be typed. They must not arrive, so the whole
    // sequence has to be checked before its first key is sent.
    for (const char* keys : {"ab{", "abc{NOSUCHKEY}", "ab^", "(ab"}) {
        SCOPED_TRACE(keys);
        ExpectErrorFive([&] { keyboard_.SendKeys(keys); });
    }
    keyboard_.SendKeys(kSentinel);
    const auto [events, sentinel] = receiver.EventsUntilSentinel();
    EXPECT_TRUE(sentinel.has_value());
    // The emptiness is exact, releases included. That works because the receiver is new and has no
    // release of an earlier sentinel left in its output.
    EXPECT_TRUE(events.empty());
}

TEST_F(X11KeyboardTest, TheSpareKeyCodesAreFreeAgainAfterTyping) {
    Receiver receiver(display_, "Quibex Keymap Receiver", 40, 260);
    keyboard_.ActivateWindow("Quibex Keymap Receiver");
    const std::vector<KeySym> before = display_.KeyboardMapping();
    EXPECT_EQ(TypedText(TypeInto(receiver, "é€ñ")), "é€ñ");
    // The three characters may have been bound to unused key codes for the typing. The full table
    // must be as it was, for otherwise each use would take spare codes away from other programs.
    EXPECT_EQ(display_.KeyboardMapping(), before);
}

// XWayland's XKB refuses to bind a spare key code, its core protocol does not: the server here
// is made to refuse the requests as that one does.
TEST_F(X11KeyboardTest, WhereXkbRefusesToBindAKeyCodeTheCoreProtocolBindsItAndOnlyBothStopTyping) {
    using platform::RefusedKeymapChanges;
    // The expected failure text is empty where typing succeeds, so one comparison covers both
    // outcomes.
    struct Case {
        const char* name;
        RefusedKeymapChanges refused;
        std::string typed;
        std::string failure;
    };
    const Case cases[] = {
        {"XKB refuses", RefusedKeymapChanges::Xkb, "aé€ñ", ""},
        {"both refuse", RefusedKeymapChanges::XkbAndCore, "",
         "Binding a key code failed: BadValue (integer parameter out of range for operation)"},
    };
    Receiver receiver(display_, "Quibex Refusing Server Receiver", 40, 260);
    keyboard_.ActivateWindow("Quibex Refusing Server Receiver");
    const std::vector<KeySym> before = display_.KeyboardMapping();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure;
        try {
            // Declared before the connection, so it is destroyed after it and is still in place
            // while the connection closes.
            platform::ErrorTrap trap;
            const platform::Connection connection("");
            // Calls the typing function directly, since the refusal to imitate is one of its
            // arguments. The sequence begins with a plain letter on purpose: when both ways
            // refuse, not even that letter may arrive.
            platform::TypeStrokes(connection, core::ParseSendKeys("aé€ñ"), {}, c.refused);
        } catch (const core::Error& error) {
            failure = error.description;
        }
        // Sent in both cases through the ordinary keyboard. After a failure it shows that nothing
        // was typed and also that typing works again.
        keyboard_.SendKeys(kSentinel);
        const auto [events, sentinel] = receiver.EventsUntilSentinel();
        EXPECT_TRUE(sentinel.has_value());
        EXPECT_EQ(TypedText(events), c.typed);
        EXPECT_EQ(failure, c.failure);
        // Checked inside the loop, so the keymap has to be restored after a failed attempt as well
        // as after a successful one.
        EXPECT_EQ(display_.KeyboardMapping(), before);
    }
}

// The window stays busy until the sender is done or waits for it: the key codes bound for the
// characters the keymap lacks must still mean them when it gets to the keys, in every batch.
TEST_F(X11KeyboardTest, ABusyWindowReadsTheMissingCharactersWhenItGetsToThem) {
    const std::string keys = "\u00E9\u20AC \u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B7\u03B8\u03B9"
                             "\u03BA\u03BB\u03BC\u03BD\u03BE\u03BF\u03C0\u03C1\u03C3\u03C4"
                             "\u03C5\u03C6\u03C7\u03C8\u03C9 \u0430\u0431\u0432\u0433\u0434"
                             "\u0435\u0436\u0437\u0438\u0439\u043A\u043B\u043C\u043D\u043E"
                             "\u043F\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447\u0448"
                             "\u0449 \U0001F600";
    BusyClient busy("Quibex Busy Window");
    ASSERT_TRUE(display_.WaitUntilShown(busy.id()));
    keyboard_.ActivateWindow("Quibex Busy Window");

    // Written by the sender as its last step and polled by the test. The failure text needs no
    // lock, because it is read only after the thread has been joined.
    std::atomic<bool> sent = false;
    std::string failure;
    // The sender may wait for the window to answer, and the window answers only when this test
    // handles its events. On one thread the two would wait for each other.
    std::thread sender([&] {
        try {
            platform::X11Keyboard keyboard;
            keyboard.SendKeys(keys);
            keyboard.SendKeys(kSentinel);
        } catch (const core::Error& error) {
            failure = error.description;
        }
        sent = true;
    });
    bool waiting = true;
    // Events are handled when a ping waits or the sender has finished, and not before. The window
    // thus reads each batch as late as it can, which is when a key code rebound too early would
    // show up as a wrong character.
    while (waiting && !sent && WaitUntil([&] { return sent || busy.PingWaiting(); }))
        waiting = busy.HandleArrived();
    sender.join();
    // When the sender ends without a last ping, its final keys and the sentinel can still be in
    // the queue, so they are read once more after the join.
    if (waiting)
        waiting = busy.HandleArrived();
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(waiting) << "the sentinel never arrived";
    EXPECT_EQ(busy.text(), keys);
}

TEST_F(X11KeyboardTest, ActivationReturnsWithTheFocusOnTheWindow) {
    Receiver first(display_, "Quibex First Receiver", 40, 260);
    Receiver second(display_, "Quibex Second Receiver", 560, 260);
    keyboard_.ActivateWindow("Quibex First Receiver");
    // Asked once and without polling: the focus has to be on the window when ActivateWindow
    // returns, since the next keys are sent right after it.
    EXPECT_TRUE(display_.FocusIsOn(first.window()));
    EXPECT_EQ(TypedText(TypeInto(first, "one")), "one");

    keyboard_.ActivateWindow("Quibex Second Receiver");
    EXPECT_TRUE(display_.FocusIsOn(second.window()));
    EXPECT_EQ(TypedText(TypeInto(second, "two")), "two");

    // The first window got nothing after its sentinel: the second one's keys went to the second.
    keyboard_.ActivateWindow("Quibex First Receiver");
    EXPECT_EQ(TypedText(TypeInto(first, "three")), "three");
}

TEST_F(X11KeyboardTest, TheExactTitleWinsOverAWindowAboveItWhoseTitleOnlyBeginsWithIt) {
    Receiver exact(display_, "Quibex Notes", 40, 260);
    Receiver longer(display_, "Quibex Notes 2", 560, 260);
    // Activating the longer title first puts that window on top. A search that took the topmost
    // window beginning with the text would then choose it over the exact title.
    keyboard_.ActivateWindow("Quibex Notes 2");
    keyboard_.ActivateWindow("Quibex Notes");
    EXPECT_TRUE(display_.FocusIsOn(exact.window()));
    EXPECT_EQ(TypedText(TypeInto(exact, "x")), "x");
}

TEST_F(X11KeyboardTest, ATitlePrefixActivatesTheTopmostWindowThatBeginsWithIt) {
    Receiver lower(display_, "Quibex Report - draft", 40, 260);
    Receiver upper(display_, "Quibex Report - final", 560, 260);
    // The two windows are activated in both orders, so the prefix has to follow the stacking order
    // and cannot pass by always taking the older or the newer window.
    keyboard_.ActivateWindow("Quibex Report - final");
    keyboard_.ActivateWindow("Quibex Report");
    EXPECT_TRUE(display_.FocusIsOn(upper.window()));

    keyboard_.ActivateWindow("Quibex Report - draft");
    keyboard_.ActivateWindow("Quibex Report");
    EXPECT_TRUE(display_.FocusIsOn(lower.window()));
}

TEST_F(X11KeyboardTest, TitlesAreMatchedWithCase) {
    Receiver receiver(display_, "Quibex Case Receiver", 40, 260);
    ExpectErrorFive([&] { keyboard_.ActivateWindow("quibex case receiver"); });
}

TEST_F(X11KeyboardTest, AUtf8TitleMatches) {
    Receiver receiver(display_, "Überweisung – Quibex €", 40, 260);
    keyboard_.ActivateWindow("Überweisung – Quibex €");
    EXPECT_TRUE(display_.FocusIsOn(receiver.window()));
}

TEST_F(X11KeyboardTest, ALatin1WmNameWithoutNetWmNameMatches) {
    // The byte E9 is é in Latin-1, while the title searched for below holds it as the UTF-8 bytes
    // C3 A9. They match only if the window's name is converted before it is compared.
    PlainWindow window(display_, "Caf\xE9 Quibex", true);
    ASSERT_TRUE(display_.WaitUntilShown(window.id()));
    keyboard_.ActivateWindow("Café Quibex");
    EXPECT_TRUE(display_.FocusIsOn(window.id()));
}

TEST_F(X11KeyboardTest, AHiddenWindowWithTheTitleDoesNotCount) {
    PlainWindow hidden(display_, "Quibex Helper", false);
    // The title matches exactly, but the window was never mapped. Below, a visible window that
    // merely begins with the text is then chosen, so the hidden exact match must not stand in its
    // way either.
    ExpectErrorFive([&] { keyboard_.ActivateWindow("Quibex Helper"); });

    Receiver shown(display_, "Quibex Helper Window", 40, 260);
    keyboard_.ActivateWindow("Quibex Helper");
    EXPECT_TRUE(display_.FocusIsOn(shown.window()));
}

TEST_F(X11KeyboardTest, NoMatchingWindowIsErrorFive) {
    Receiver receiver(display_, "Quibex Some Receiver", 40, 260);
    ExpectErrorFive([&] { keyboard_.ActivateWindow("Quibex No Such Window"); });
    // A title matches when it begins with the text asked for and not the other way round: the
    // window's title is itself the beginning of this longer text, and that is no match.
    ExpectErrorFive([&] { keyboard_.ActivateWindow("Quibex Some Receiver and more"); });
    ExpectErrorFive([&] { keyboard_.ActivateWindow(""); });
}

TEST_F(X11KeyboardTest, AWindowThatRefusesTheFocusIsErrorFive) {
    if (!display_.WindowManagerRunning())
        GTEST_SKIP() << "without a window manager the focus is set directly and always moves";
    // The window is on screen and its title matches, so the search succeeds. The error has to come
    // from the focus not arriving.
    PlainWindow window(display_, "Quibex No Input", true, PlainWindow::Input::Refuses);
    ASSERT_TRUE(display_.WaitUntilShown(window.id()));
    ExpectErrorFive([&] { keyboard_.ActivateWindow("Quibex No Input"); });
    EXPECT_FALSE(display_.FocusIsOn(window.id()));
}

TEST_F(X11KeyboardTest, AMinimisedWindowIsRestoredAndActivated) {
    if (!display_.WindowManagerRunning())
        GTEST_SKIP() << "windows are minimised by a window manager";
    Receiver receiver(display_, "Quibex Minimised Receiver", 40, 260);
    XIconifyWindow(display_.get(), receiver.window(), DefaultScreen(display_.get()));
    XSync(display_.get(), False);
    // Minimising is a request to the window manager, which handles it in its own time; the XSync
    // above covers the server alone. Activating earlier might find the window still in its normal
    // state.
    ASSERT_TRUE(WaitUntil([&] { return display_.WmStateOf(receiver.window()) == IconicState; }));
    keyboard_.ActivateWindow("Quibex Minimised Receiver");
    EXPECT_TRUE(display_.FocusIsOn(receiver.window()));
    EXPECT_EQ(TypedText(TypeInto(receiver, "back")), "back");
}

// Where keys for the active window would go, with the focus set directly: only an application's
// window, or a window inside one, reads them. A window manager moves a focus set this way, so
// the table runs without one.
TEST_F(X11KeyboardTest, TheFocusOnAWindowOfOneClientIsToldFromOtherClientsWindows) {
    // A connection of the test's own stands for Quibex's toolkit: its windows are Quibex's own.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> toolkit(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    // xcb_connect returns an object even when it fails, so the error has to be asked for and a
    // test for null would not find it.
    ASSERT_EQ(xcb_connection_has_error(toolkit.get()), 0);
    const xcb_setup_t* setup = xcb_get_setup(toolkit.get());
    // The server gives each client a range of ids: an id belongs to the client if it equals the
    // base once the bits of the mask are cleared. With base 0x400000 and mask 0x1fffff, window
    // 0x400001 belongs to it and 0x600001 does not.
    const platform::ClientIds own{setup->resource_id_base, setup->resource_id_mask};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    const xcb_window_t mine = xcb_generate_id(toolkit.get());
    xcb_create_window(toolkit.get(), XCB_COPY_FROM_PARENT, mine, screen->root, 600, 500, 200, 100,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      &screen->white_pixel);
    const std::string title = "Quibex Own Window";
    xcb_change_property(toolkit.get(), XCB_PROP_MODE_REPLACE, mine, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, std::uint32_t(title.size()), title.data());
    // WM_HINTS has nine 32-bit fields. The first says that the input field is valid, the second
    // that the window takes input, and the rest stay zero.
    const std::uint32_t inputHint[9] = {1, 1};
    xcb_change_property(toolkit.get(), XCB_PROP_MODE_REPLACE, mine, XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS, 32, 9, inputHint);
    xcb_map_window(toolkit.get(), mine);
    // A round trip: the server has made the window before another connection asks about it.
    std::free(
        xcb_get_input_focus_reply(toolkit.get(), xcb_get_input_focus(toolkit.get()), nullptr));
    ASSERT_TRUE(display_.WaitUntilShown(mine));
    Receiver other(display_, "Quibex Other Client", 40, 260);

    keyboard_.ActivateWindow("Quibex Own Window");
    EXPECT_TRUE(keyboard_.FocusIsOnWindowOf(own));
    keyboard_.ActivateWindow("Quibex Other Client");
    // The other receiver runs in a process with its own connection, so its window's id lies in
    // another range although the test's window is still on screen.
    EXPECT_FALSE(keyboard_.FocusIsOnWindowOf(own));
    EXPECT_FALSE(keyboard_.FocusIsOnWindowOf({})) << "no client made it";
}

TEST_F(X11KeyboardTest, KeysForTheActiveWindowNeedAnApplicationWindowWithTheFocus) {
    if (display_.WindowManagerRunning())
        GTEST_SKIP() << "a window manager moves the focus these cases set";
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    PlainWindow application(display_, "Quibex Focus Target", true);
    ASSERT_TRUE(display_.WaitUntilShown(application.id()));
    // What a window manager keeps the focus on when no window has it: a window of its own.
    XSetWindowAttributes attributes{};
    // Keeps a window manager from taking the window up, and without a manager it gets no WM_STATE.
    // The window is mapped because the focus cannot be set on one that is not viewable, and it
    // lies off the screen so that the pointer does not meet it.
    attributes.override_redirect = True;
    const Window holder =
        XCreateWindow(display, root, -100, -100, 1, 1, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, holder);

    // The application window is placed at 600,500 and is 200 by 100 in size, so 650,550 is inside
    // it. The other point is two pixels in from the lower right corner of the screen.
    const int pointerOnApplication[2] = {650, 550};
    const int pointerOnRoot[2] = {DisplayWidth(display, DefaultScreen(display)) - 2,
                                  DisplayHeight(display, DefaultScreen(display)) - 2};
    struct Case {
        const char* name;
        Window focus;
        const int* pointer;
        bool reachesApplication;
    };
    // Each row sets focus and pointer on their own. Where the focus is None or on the holder, the
    // pointer rests on the application, so that its position alone cannot make the row pass.
    const Case cases[] = {
        {"the focus on the window", application.id(), pointerOnRoot, true},
        {"no focus", None, pointerOnApplication, false},
        {"the focus on the window manager's own window", holder, pointerOnApplication, false},
        {"the focus following the pointer, which is on the window", PointerRoot,
         pointerOnApplication, true},
        {"the focus following the pointer, which is on no window", PointerRoot, pointerOnRoot,
         false},
        {"the focus on the root, the pointer on the window", root, pointerOnApplication, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XWarpPointer(display, None, root, 0, 0, 0, 0, c.pointer[0], c.pointer[1]);
        XSetInputFocus(display, c.focus, RevertToNone, CurrentTime);
        // Pointer and focus have to be in place at the server before the keyboard asks over its
        // own connection.
        XSync(display, False);
        if (c.reachesApplication) {
            EXPECT_NO_THROW(keyboard_.RequireFocusedClient());
        } else {
            ExpectErrorFive([&] { keyboard_.RequireFocusedClient(); });
        }
    }
    // Gives the focus back to the window under the pointer before the windows go. With
    // RevertToNone, destroying a focused window would leave no focus at all for the tests that
    // follow.
    XSetInputFocus(display, PointerRoot, RevertToNone, CurrentTime);
    XDestroyWindow(display, holder);
    XSync(display, False);
}

// The child of the root that holds the window: its frame under a window manager.
Window TopLevelOf(Display* display, Window window) {
    // Without a window manager that reparents, the window is itself a child of the root and is
    // returned at the first step. If the climb runs out without meeting the root, the result is
    // None.
    const Window root = DefaultRootWindow(display);
    while (window != None) {
        Window parent = None;
        platform::ChildrenOf(display, window, &parent);
        if (parent == root)
            return window;
        window = parent;
    }
    return None;
}

// A window shown as a dialog of another: transient for it.
Window ShowDialogOf(const TestDisplay& display, const PlainWindow& dialog, Window owner) {
    // The hint is set before the window is mapped, as a window manager looks at it when it takes
    // the window up.
    XSetTransientForHint(display.get(), dialog.id(), owner);
    XMapRaised(display.get(), dialog.id());
    XSync(display.get(), False);
    return dialog.id();
}

TEST_F(X11KeyboardTest, ATargetsDialogsCountAsTheTargetAndOtherWindowsDoNot) {
    const platform::Connection connection("");
    PlainWindow owner(display_, "Quibex Dialog Owner", true);
    PlainWindow other(display_, "Quibex Other Window", true);
    // The dialogs are created unmapped so that the hint naming their owner can be set first. The
    // nested one names the dialog and not the owner, so it counts only if the chain is followed
    // for more than one step.
    PlainWindow dialog(display_, "Quibex Owner's Dialog", false);
    PlainWindow nested(display_, "Quibex Dialog's Own Dialog", false);
    PlainWindow othersDialog(display_, "Quibex Other Window's Dialog", false);
    ShowDialogOf(display_, dialog, owner.id());
    ShowDialogOf(display_, nested, dialog.id());
    ShowDialogOf(display_, othersDialog, other.id());
    for (const PlainWindow* window : {&owner, &other, &dialog, &nested, &othersDialog})
        ASSERT_TRUE(display_.WaitUntilShown(window->id()));

    Display* display = display_.get();
    // The comparison is made between children of the root. Under a window manager these may be
    // frames, which differ from the ids the test itself created.
    const Window target = TopLevelOf(display, owner.id());
    struct Case {
        const char* name;
        Window window;
        bool counts;
    };
    const Case cases[] = {
        {"the target itself", owner.id(), true},
        {"its dialog", dialog.id(), true},
        {"a dialog of its dialog", nested.id(), true},
        {"another window", other.id(), false},
        {"another window's dialog", othersDialog.id(), false},
        {"no window", None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There is nothing to climb from when no window is given, so None goes to the function as
        // it is.
        const Window top = c.window == None ? None : TopLevelOf(display, c.window);
        EXPECT_EQ(platform::IsWindowOrItsDialog(connection, top, target), c.counts);
    }
}

// The key worker with the real keyboard: outcomes come back through the event loop of the thread
// that owns the worker, which these tests turn by hand.
void EnsureApplication() {
    // The application object keeps referring to argc and argv for as long as it lives, so they are
    // static. The object is made on the first call and shared by the suites that need an event
    // loop.
    static int argc = 1;
    static char name[] = "x11_keyboard_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        static QCoreApplication app(argc, argv);
}

// Adds a worker and a record of its outcomes to the keyboard fixture. Outcomes arrive while the
// test's own thread turns the event loop or calls Finish, so the record needs no lock.
class KeyWorkerTest : public X11KeyboardTest {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    // The order lists names as their outcomes arrive, and the map holds the result for each name.
    // An empty optional means success, so a test checks the order first to tell success from no
    // outcome at all.
    struct Outcomes {
        std::vector<std::string> order;
        std::map<std::string, std::optional<core::Error>> failures;
    };

    // Types the keys into the window with that title, then the sentinel.
    void PostTyping(const std::string& name, const std::string& title, const std::string& keys) {
        // The title and keys are copied into the job because it runs later, when the caller's
        // strings may be gone. The job makes its own keyboard and passes the stop token to both
        // calls, so it can be ended while activating as well as while typing.
        worker_.Post(
            [title, keys](std::stop_token stop) {
                platform::X11Keyboard keyboard;
                keyboard.ActivateWindow(title, stop);
                keyboard.SendKeys(keys + kSentinel, stop);
            },
            Record(name));
    }
    platform::KeyWorker::Done Record(const std::string& name) {
        // The name is copied, but the fixture is held by pointer, so the callback must not run
        // after the test object has gone.
        return [this, name](const std::optional<core::Error>& failure) {
            outcomes_.order.push_back(name);
            outcomes_.failures[name] = failure;
        };
    }
    bool WaitForOutcomes(std::size_t count, std::chrono::seconds bound = kEventDeadline) {
        // Turns the event loop at each step, as the outcomes would not be delivered otherwise. The
        // count is the total since the start of the test and not the number of new outcomes.
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return outcomes_.order.size() >= count;
            },
            bound);
    }

    platform::KeyWorker worker_;
    Outcomes outcomes_;
};

TEST_F(KeyWorkerTest, JobsRunOneAtATimeInTheOrderPostedAndNeverTypeIntoEachOther) {
    Receiver first(display_, "Quibex Worker First", 40, 260);
    Receiver second(display_, "Quibex Worker Second", 560, 260);
    // Characters missing from the keymap make the first job wait for its receiver.
    const std::string firstKeys = "first \u00E9\u20AC\u03B1\u03B2 " + std::string(200, 'a');
    const std::string secondKeys = "second " + std::string(200, 'b');
    PostTyping("first", "Quibex Worker First", firstKeys);
    PostTyping("second", "Quibex Worker Second", secondKeys);
    ASSERT_TRUE(WaitForOutcomes(2));
    EXPECT_EQ(outcomes_.order, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(outcomes_.failures["first"].has_value());
    EXPECT_FALSE(outcomes_.failures["second"].has_value());
    // The output of both receivers has waited in their pipes until now, so reading it after the
    // jobs have finished loses nothing.
    EXPECT_EQ(TypedText(first.EventsUntilSentinel().first), firstKeys);
    EXPECT_EQ(TypedText(second.EventsUntilSentinel().first), secondKeys);
}

TEST_F(KeyWorkerTest, FinishWaitsForTheRunningJobAndTellsItsOutcomeBeforeItReturns) {
    Receiver receiver(display_, "Quibex Worker Finish", 40, 260);
    PostTyping("typing", "Quibex Worker Finish", "done \u00E9\u20AC");
    // No event loop runs in this test. The outcome must therefore be delivered by Finish itself,
    // or a program that is closing would never learn it.
    worker_.Finish(std::chrono::milliseconds(kEventDeadline));
    ASSERT_EQ(outcomes_.order, std::vector<std::string>{"typing"}) << "no event loop turned";
    EXPECT_FALSE(outcomes_.failures["typing"].has_value());
    EXPECT_EQ(TypedText(receiver.EventsUntilSentinel().first), "done \u00E9\u20AC");
}

TEST_F(KeyWorkerTest, AJobThatOutlastsTheCloseWaitIsStoppedAndSaysSo) {
    // A window that never reads its keys keeps the job waiting for it.
    BusyClient busy("Quibex Worker Busy");
    ASSERT_TRUE(display_.WaitUntilShown(busy.id()));
    PostTyping("stuck", "Quibex Worker Busy", "\u00E9\u20AC");
    PostTyping("waiting", "Quibex Worker Busy", "x");
    // Makes sure that the first job is running and waits for the window's answer. Without this,
    // Finish could come before the job had started, and the test would not cover stopping a job
    // under way.
    ASSERT_TRUE(WaitUntil([&] { return busy.PingWaiting(); })) << "the job waits for the window";
    // The bound is far too short for a job whose window does not answer. The job behind it has not
    // begun, yet it gets an outcome too, so no caller is left without one.
    worker_.Finish(std::chrono::milliseconds(1));
    ASSERT_EQ(outcomes_.order, (std::vector<std::string>{"stuck", "waiting"}));
    for (const char* name : {"stuck", "waiting"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(outcomes_.failures[name].has_value());
        EXPECT_EQ(outcomes_.failures[name]->number, core::kInvalidCall);
    }
}

TEST_F(KeyWorkerTest, AJobWaitingForAPersonsAnswerIsStoppedAtOnceWhenTheProgramCloses) {
    // The desktop's question stays open until it is answered or the job is stopped.
    worker_.Post(
        [](std::stop_token stop) {
            // While this object lives, the job counts as waiting for a person, and closing need
            // not give it the time that a typing job gets.
            const platform::WaitingForAnswer question;
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            // The condition is never true, so the wait ends only when a stop is requested through
            // the token. The error thrown afterwards shows in the outcome that the job itself
            // ended and was not dropped.
            never.wait(lock, stop, [] { return false; });
            throw core::Error(core::kInvalidCall, core::kErrorSource, "stopped in the question");
        },
        Record("asking"));
    worker_.Post([](std::stop_token) {}, Record("next"));
    // Returns long before its bound only because the running job waits for a person.
    worker_.Finish(std::chrono::hours(1));
    ASSERT_EQ(outcomes_.order, (std::vector<std::string>{"asking", "next"}));
    ASSERT_TRUE(outcomes_.failures["asking"].has_value());
    EXPECT_EQ(outcomes_.failures["asking"]->description, "stopped in the question");
    ASSERT_TRUE(outcomes_.failures["next"].has_value()) << "a job behind it does not start";
}

TEST_F(KeyWorkerTest, DesktopActionsRefuseABadSequenceAtOnceAndReportNoSuchWindowFromTheWorker) {
    testing_support::FakeMessageSink messages;
    platform::DesktopTaskActions actions(messages);
    // The error is thrown to the caller before a job is posted, so the callback is not used. The
    // list of outcomes below confirms it by holding nothing but the second name.
    ExpectErrorFive([&] { actions.SendKeysToWindow(std::nullopt, "ab{", Record("bad")); });
    actions.SendKeysToWindow("Quibex No Such Worker Window", "abc", Record("missing"));
    ASSERT_TRUE(WaitForOutcomes(1));
    EXPECT_EQ(outcomes_.order, std::vector<std::string>{"missing"});
    ASSERT_TRUE(outcomes_.failures["missing"].has_value());
    EXPECT_EQ(outcomes_.failures["missing"]->number, core::kInvalidCall);
    EXPECT_EQ(messages.posted, std::vector<std::string>{}) << "only a missing display is told";
}

TEST_F(KeyWorkerTest, AWindowClosedWhileKeysAreTypedEndsTheTypingWithHowFarItGot) {
    // A window of the test's own connection, closed as soon as the first key reaches it.
    Display* display = display_.get();
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 260, 300, 100, 0, 0,
                            WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "Quibex Closing Window");
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    XSelectInput(display, window, KeyPressMask);
    XMapRaised(display, window);
    XSync(display, False);
    ASSERT_TRUE(display_.WaitUntilShown(window));

    testing_support::FakeMessageSink messages;
    platform::DesktopTaskActions actions(messages);
    // The sum of the two repeats in the sequence, 30000 and 30000. The run is long so that the
    // window closes well before the typing could end.
    const std::size_t total = 60000;
    actions.SendKeysToWindow("Quibex Closing Window", "{a 30000}{b 30000}", Record("closed"));
    XEvent event;
    // Polling takes the first key press out of the queue, which proves that typing has begun
    // before the window is destroyed.
    const bool keyArrived =
        WaitUntil([&] { return XCheckWindowEvent(display, window, KeyPressMask, &event) != 0; });
    // Done before the result is asserted, so that the window is gone and the job ends even when no
    // key arrived.
    XDestroyWindow(display, window);
    XSync(display, False);
    ASSERT_TRUE(keyArrived);

    ASSERT_TRUE(WaitForOutcomes(1));
    const std::optional<core::Error>& failure = outcomes_.failures["closed"];
    ASSERT_TRUE(failure.has_value()) << "typing went on into whatever had the focus next";
    EXPECT_EQ(failure->number, core::kInvalidCall);
    std::size_t typed = 0;
    // Reads the number out of the message, and the next check builds the whole message again from
    // it. The exact count depends on timing, while the wording and the total do not.
    ASSERT_EQ(
        std::sscanf(failure->description.c_str(), "the window lost the focus after %zu", &typed), 1)
        << failure->description;
    EXPECT_EQ(failure->description, core::LostFocusReason(typed, total));
    EXPECT_GT(typed, 0u);
    EXPECT_LT(typed, total);
}

// Who takes the focus while the keys are typed: another program's window, to which the test
// gives it, or a window that the target opens at its fifth key and the window manager focuses.
enum class Thief { AnotherProgram, TheTargetsOwnWindow };

// The sequences of all rows come to the same number of strokes, which the test states again as its
// total; the two have to be changed together.
struct FocusTheftCase {
    const char* name;
    Thief thief;
    std::string keys; // 20000 strokes
};

void PrintTo(const FocusTheftCase& c, std::ostream* os) {
    *os << c.name;
}

class FocusTheftTest : public KeyWorkerTest, public testing::WithParamInterface<FocusTheftCase> {};

TEST_P(FocusTheftTest, AtMostOneKeyReachesTheWindowThatTookTheFocusAndTheReasonCountsTheKeysSent) {
    const FocusTheftCase& c = GetParam();
    const bool ownWindow = c.thief == Thief::TheTargetsOwnWindow;
    if (ownWindow && !display_.WindowManagerRunning())
        GTEST_SKIP() << "without a window manager a new window takes no focus";
    const std::string title = "Quibex Focus Target";
    // The receiver counts all key presses it gets, modifiers too. With a plain sequence its window
    // opens at the fifth a; if Ctrl and Shift go down first, the fifth press is the third a.
    Receiver target(display_, title, 40, 40,
                    ownWindow ? std::vector<std::string>{"QUIBEX_RECEIVER_OPEN_AFTER=5"}
                              : std::vector<std::string>{});
    std::unique_ptr<Receiver> other;
    if (!ownWindow)
        other = std::make_unique<Receiver>(display_, "Quibex Other Program", 560, 40);

    testing_support::FakeMessageSink messages;
    platform::DesktopTaskActions actions(messages);
    const std::size_t total = 20000;
    actions.SendKeysToWindow(title, c.keys, Record("typing"));
    if (other) {
        // Five keys have arrived, so typing is under way when the focus is taken. Taking it
        // earlier could make the activation fail, which is a different error.
        ASSERT_TRUE(target.ReadUntil([](const KeyTally& keys) { return keys.own >= 5; }));
        XRaiseWindow(display_.get(), other->window());
        // Sets the focus directly, so this case works with and without a window manager. The XSync
        // that follows makes the server act on it now and not at some later request.
        XSetInputFocus(display_.get(), other->window(), RevertToParent, CurrentTime);
        XSync(display_.get(), False);
    }
    ASSERT_TRUE(WaitForOutcomes(1, 120s));
    const std::optional<core::Error>& failure = outcomes_.failures["typing"];
    ASSERT_TRUE(failure.has_value()) << "typing went on into the window that took the focus";
    std::size_t sent = 0;
    ASSERT_EQ(
        std::sscanf(failure->description.c_str(), "the window lost the focus after %zu", &sent), 1)
        << failure->description;
    EXPECT_EQ(failure->description, core::LostFocusReason(sent, total));
    EXPECT_LT(sent, total);

    // Every key typed is up again at the server.
    char down[32];
    // The server returns one bit for each of 256 key codes. Key code 38, for example, is bit 6 of
    // byte 4. A key that was pressed but not released when the typing stopped would show here.
    XQueryKeymap(display_.get(), down);
    for (int code = 0; code < 256; ++code)
        EXPECT_FALSE(down[code / 8] & (1 << (code % 8))) << "key code " << code << " stays pressed";

    // The sentinel, typed into the window that took the focus, comes after its keys and finds no
    // modifier held.
    keyboard_.SendKeys(kSentinel);
    // The target's second window belongs to the same process and writes to the same pipe, so its
    // keys are read through the target and told apart by their prefix.
    Receiver& thief = other ? *other : target;
    ASSERT_TRUE(thief.ReadUntil([&](const KeyTally& keys) {
        return other ? keys.ownSentinel.has_value() : keys.thiefSentinel.has_value();
    }));
    const KeyEvent& sentinel = other ? *thief.tally().ownSentinel : *thief.tally().thiefSentinel;
    EXPECT_EQ(sentinel.modifiers, "-") << "a modifier was left pressed";
    // Reading up to the sentinel has already passed the stolen keys, as one window reports its
    // keys in the order it got them. The number is final from here on.
    const std::size_t stolen = other ? other->tally().own : target.tally().thief;
    EXPECT_LE(stolen, 1u) << "keys that went to the window that took the focus";

    // The target reads the rest of the keys sent: together they make the count of the reason.
    target.ReadUntil([&](const KeyTally& keys) { return keys.own + stolen >= sent; });
    // No key may be lost or counted twice: if 1234 keys were sent and one went to the other
    // window, the target must have read 1233. The reading before this ends early if nothing more
    // comes, and the comparison then shows the difference.
    EXPECT_EQ(target.tally().own + stolen, sent)
        << "the target got " << target.tally().own << ", the other window " << stolen;
}

// Each way of taking the focus is tried with bare keys and with Ctrl and Shift held around the
// whole group. The second kind shows whether held modifiers are released when the typing breaks
// off in the middle.
INSTANTIATE_TEST_SUITE_P(
    Thieves, FocusTheftTest,
    testing::Values(FocusTheftCase{"AnotherProgram", Thief::AnotherProgram, "{a 20000}"},
                    FocusTheftCase{"AnotherProgramWhileCtrlShiftAreHeld", Thief::AnotherProgram,
                                   "^+({a 20000})"},
                    FocusTheftCase{"TheTargetsOwnWindow", Thief::TheTargetsOwnWindow, "{a 20000}"},
                    FocusTheftCase{"TheTargetsOwnWindowWhileCtrlShiftAreHeld",
                                   Thief::TheTargetsOwnWindow, "^+({a 20000})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyWorkerTest, KeysGoOnIntoADialogThatTheTargetOpensWhileTheyAreTyped) {
    // As after Ctrl+S: the target shows its own dialog as soon as the first key reaches it, and
    // the dialog takes the focus.
    Display* display = display_.get();
    PlainWindow owner(display_, "Quibex Dialog Opener", true);
    // Created beforehand but not mapped, so that showing it later takes few requests and it can
    // take the focus while keys are still being typed.
    PlainWindow dialog(display_, "Quibex Opened Dialog", false);
    XSelectInput(display, owner.id(), KeyPressMask);
    XSelectInput(display, dialog.id(), KeyPressMask);
    XSync(display, False);
    ASSERT_TRUE(display_.WaitUntilShown(owner.id()));

    testing_support::FakeMessageSink messages;
    platform::DesktopTaskActions actions(messages);
    // Far more keys than go by before the dialog has the focus (a few hundred), and a bound for
    // all of them that a slow, sanitized build keeps under.
    actions.SendKeysToWindow("Quibex Dialog Opener", "{a 10000}{b 10000}", Record("dialog"));
    XEvent event;
    ASSERT_TRUE(
        WaitUntil([&] { return XCheckWindowEvent(display, owner.id(), KeyPressMask, &event); }));
    ShowDialogOf(display_, dialog, owner.id());
    // The server refuses to set the focus on a window that is not viewable, so the dialog has to
    // be on screen first.
    ASSERT_TRUE(display_.WaitUntilShown(dialog.id()));
    XSetInputFocus(display, dialog.id(), RevertToParent, CurrentTime);
    XSync(display, False);

    ASSERT_TRUE(WaitForOutcomes(1, 120s));
    const std::optional<core::Error>& failure = outcomes_.failures["dialog"];
    EXPECT_FALSE(failure.has_value()) << failure->description;
    // Without this check the test would also pass if the typing had ended before the dialog
    // opened, and then it would say nothing about dialogs.
    EXPECT_TRUE(XCheckWindowEvent(display, dialog.id(), KeyPressMask, &event))
        << "the dialog got no key: the typing was over before it took the focus";
}

// DISPLAY unset for the while, as in a Wayland session without X.
class WithoutDisplay {
public:
    // Changes the environment of the whole test process, so the object has to live for as long as
    // the calls that should find no display.
    WithoutDisplay() {
        if (const char* display = std::getenv("DISPLAY"))
            saved_ = display;
        ::unsetenv("DISPLAY");
    }
    ~WithoutDisplay() {
        if (saved_)
            ::setenv("DISPLAY", saved_->c_str(), 1);
    }
    WithoutDisplay(const WithoutDisplay&) = delete;
    WithoutDisplay& operator=(const WithoutDisplay&) = delete;

private:
    // Empty when the variable was not set to begin with; the destructor then leaves it unset and
    // does not create it with an empty value.
    std::optional<std::string> saved_;
};

TEST(DesktopActionsWithoutDisplay, KeyboardTasksFailAndSayOnceWhyWhileProgramsStart) {
    EnsureApplication();
    // Declared before the actions, so it is destroyed after them and they do not see the display
    // come back during their lifetime.
    const WithoutDisplay noDisplay;
    testing_support::FakeMessageSink messages;
    platform::DesktopTaskActions actions(messages);
    std::vector<std::optional<core::Error>> outcomes;
    const auto record = [&](const std::optional<core::Error>& failure) {
        outcomes.push_back(failure);
    };
    actions.SendKeysToWindow(std::nullopt, "abc", record);
    actions.SendKeysToWindow("Quibex Any Window", "abc", record);
    actions.SendKeysToWindow(std::nullopt, "def", record);
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return outcomes.size() == 3;
    }));
    for (const auto& failure : outcomes) {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->number, core::kInvalidCall) << failure->description;
    }
    // Three tasks failed, with and without a window title, but a single message was posted. Each
    // caller gets its own error all the same.
    EXPECT_EQ(messages.posted,
              std::vector<std::string>{platform::DesktopTaskActions::kNoXDisplayText});

    std::optional<platform::FocusKeeper::Outcome> watch;
    // Connected before the program is started, so that the end of the watch cannot be missed even
    // if it comes during the call.
    QObject::connect(
        &actions.focusKeeper(), &platform::FocusKeeper::watchEnded,
        [&](const QString&, platform::FocusKeeper::Outcome outcome) { watch = outcome; });
    // Starting a program needs no display. Only the watch over its focus does, and that ends with
    // an outcome of its own and not with an error or a second message.
    EXPECT_NO_THROW(actions.StartCommandLine("true"));
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return watch.has_value();
    }));
    EXPECT_EQ(*watch, platform::FocusKeeper::Outcome::NoDisplay);
    EXPECT_EQ(messages.posted.size(), 1U) << "nothing more is said";
}

// Error 5 that says there is no display, told apart from the other causes.
void ExpectNoXDisplay(const std::function<void()>& call) {
    // The call is run twice, once for the error number and once for the type, so it has to fail in
    // the same way when it is repeated.
    ExpectErrorFive(call);
    EXPECT_THROW(call(), platform::NoXDisplay);
}

TEST(X11KeyboardWithoutDisplay, EveryCallSaysThereIsNoXDisplay) {
    // Made outside the checks: the constructor is expected to succeed, and the missing server to
    // show at each call. The second half repeats this for a keyboard that takes its display from
    // the environment.
    platform::X11Keyboard unreachable(":65001");
    ExpectNoXDisplay([&] { unreachable.ActivateWindow("Anything"); });
    ExpectNoXDisplay([&] { unreachable.RequireFocusedClient(); });
    ExpectNoXDisplay([&] { unreachable.SendKeys("abc"); });

    const WithoutDisplay noDisplay;
    platform::X11Keyboard fromEnvironment;
    ExpectNoXDisplay([&] { fromEnvironment.ActivateWindow("Anything"); });
    ExpectNoXDisplay([&] { fromEnvironment.RequireFocusedClient(); });
    ExpectNoXDisplay([&] { fromEnvironment.SendKeys("abc"); });
}

} // namespace
