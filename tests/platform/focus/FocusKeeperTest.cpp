// Real programs started through the launcher while a window "Keeper" of ours is active, under
// the window manager the caller runs (tests/support/with-xvfb.sh --wm or --wm=icewm).
#include "FocusKeeper.h"
#include "ProcessLauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

// After Qt: Xlib defines None and Status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "X11Connection.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Outcome = platform::FocusKeeper::Outcome;

// Runs the event loop until the condition holds, at most a generous bound.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 60s) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before any waiting, so one that already holds returns at once, and
    // one that never does returns false after the bound.
    while (!condition()) {
        if (clock.elapsed() > bound.count())
            return false;
        // Each round runs a real event loop for about 20 ms. A plain sleep would hold back the Qt
        // events that end the watch.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Holds one X connection with an active Keeper window, and starts at most one program per test.
// That program's windows are recognised by its session, and its watch result arrives in outcome_.
class FocusKeeperTest : public testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X display";
        root_ = DefaultRootWindow(display_);
        // These names come from the EWMH standard: the window manager publishes the active window
        // and its client list on the root window, and clients put their process number on their
        // own windows.
        netActive_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        netPid_ = XInternAtom(display_, "_NET_WM_PID", False);
        netClients_ = XInternAtom(display_, "_NET_CLIENT_LIST", False);
        keeperWindow_ = XCreateSimpleWindow(display_, root_, 600, 500, 300, 200, 0, 0, 0xffffff);
        XStoreName(display_, keeperWindow_, "Keeper");
        // Asked again while it waits: a window manager that is still starting may drop the request.
        ASSERT_TRUE(WaitUntil([&] {
            if (Viewable(keeperWindow_))
                return true;
            XMapWindow(display_, keeperWindow_);
            XSync(display_, False);
            return false;
        })) << "Keeper never mapped";
        ASSERT_TRUE(WaitUntil([&] {
            if (Active() == keeperWindow_)
                return true;
            // Repeated on each round, because a single request can be lost or refused while the
            // window manager settles.
            RequestActive(keeperWindow_);
            return false;
        })) << "Keeper never became active";
        // Connected before anything is started, so a watch that ends quickly is not missed.
        // keeper_ is a member of the fixture, so the connection ends with the object the lambda
        // captures.
        QObject::connect(&keeper_, &platform::FocusKeeper::watchEnded,
                         [this](const QString& id, Outcome outcome) {
                             // Start fills started_ before the watch begins, so the identity
                             // compared here is that of the program under test.
                             if (id.toStdString() == started_.startupId)
                                 outcome_ = outcome;
                         });
    }

    void TearDown() override {
        // A negative number signals a whole process group, here the one led by the session's
        // leader. The check keeps out 0, which would signal the test's own group.
        if (started_.session > 0)
            ::kill(-started_.session, SIGKILL);
        if (display_) {
            XDestroyWindow(display_, keeperWindow_);
            XCloseDisplay(display_);
        }
    }

    // The window manager's client list can still hold a window of a client that an earlier test
    // killed: a question about a window that is gone reads as nothing found, it does not end
    // the test.
    std::optional<unsigned long> Cardinal(Window window, Atom property, Atom type) {
        // Xlib's default error handler ends the process, so the trap has to live until the
        // property has been read.
        const platform::ErrorTrap vanishedWindows;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        // Asks for a single 32-bit item and accepts only that. Xlib hands format 32 data over as
        // longs, even where a long has 64 bits, hence the cast to unsigned long.
        if (XGetWindowProperty(display_, window, property, 0, 1, False, type, &actual, &format,
                               &count, &left, &data) == Success &&
            data && format == 32 && count == 1)
            value = *reinterpret_cast<unsigned long*>(data);
        // Xlib allocates the data even when the checks above reject it, so freeing it does not
        // depend on a value being found.
        if (data)
            XFree(data);
        return value;
    }

    // A missing property reads as None, which does not match a real window.
    Window Active() { return Window(Cardinal(root_, netActive_, XA_WINDOW).value_or(None)); }

    // IsViewable requires the ancestors to be mapped too, so a mapped window inside a hidden frame
    // does not count.
    bool Viewable(Window window) {
        const platform::ErrorTrap vanishedWindows;
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) &&
               attributes.map_state == IsViewable;
    }

    // Follows EWMH: a client message about the window, sent to the root with the two substructure
    // masks so that the window manager receives it.
    void RequestActive(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = netActive_;
        event.xclient.format = 32;
        // The source indication: 2 is meant for pagers and other direct user actions, which window
        // managers tend to grant more readily than a request from an ordinary application.
        event.xclient.data.l[0] = 2;
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(display_, False);
    }

    // A viewable managed window of the started program, if it has one yet.
    Window StartedWindow() {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        Window found = None;
        if (XGetWindowProperty(display_, root_, netClients_, 0, 4096, False, XA_WINDOW, &actual,
                               &format, &count, &left, &data) == Success &&
            data && format == 32) {
            const auto* windows = reinterpret_cast<const Window*>(data);
            for (unsigned long i = 0; i < count && found == None; ++i) {
                const auto pid = Cardinal(windows[i], netPid_, XA_CARDINAL);
                // Comparing sessions and not process numbers also finds a window opened by a child
                // of the started command. The window must be viewable as well, since one can be
                // listed before it shows.
                if (pid && ::getsid(pid_t(*pid)) == started_.session && Viewable(windows[i]))
                    found = windows[i];
            }
        }
        if (data)
            XFree(data);
        return found;
    }

    // The clock is read before the launch, so the time reported later includes starting the
    // process. started_ is set before Watch because the outcome handler compares against it.
    void Start(const std::string& commandLine) {
        startedAt_ = std::chrono::steady_clock::now();
        started_ = launcher_.Start(commandLine);
        keeper_.Watch(started_);
    }

    // Returns None when no window appears within the bound, which callers check before they go on.
    Window WaitForStartedWindow() {
        Window window = None;
        WaitUntil([&] { return (window = StartedWindow()) != None; });
        return window;
    }

    bool WaitForWatchEnd() {
        return WaitUntil([&] { return outcome_.has_value(); });
    }

    Display* display_ = nullptr;
    Window root_ = None;
    Atom netActive_ = None;
    Atom netPid_ = None;
    Atom netClients_ = None;
    Window keeperWindow_ = None;
    platform::ProcessLauncher launcher_;
    platform::FocusKeeper keeper_;
    platform::StartedProgram started_;
    std::chrono::steady_clock::time_point startedAt_;
    // Empty until the watch of started_ ends; WaitForWatchEnd waits for exactly that.
    std::optional<Outcome> outcome_;
};

// One program to start. The name also becomes part of the test's name.
struct Client {
    const char* name;
    std::string commandLine;
};

void PrintTo(const Client& client, std::ostream* os) {
    *os << client.name;
}

class StartedClientTest : public FocusKeeperTest, public testing::WithParamInterface<Client> {};

// Waits for the window first and for the end of the watch second: a Keeper that is still active
// proves nothing until the program has had a window to take the focus with.
TEST_P(StartedClientTest, LeavesTheKeeperActiveAndShowsItsWindow) {
    Start(GetParam().commandLine);
    const Window window = WaitForStartedWindow();
    ASSERT_NE(window, None) << "the started program showed no window";
    ASSERT_TRUE(WaitForWatchEnd()) << "the watch never ended";
    // Nobody touches the input here, so a result of UserActed would mean that the program's own
    // start was taken for the user.
    EXPECT_NE(*outcome_, Outcome::UserActed);
    EXPECT_NE(*outcome_, Outcome::NoDisplay);
    EXPECT_EQ(Active(), keeperWindow_) << "the started program kept the focus";
    EXPECT_TRUE(Viewable(window)) << "the started program's window is not visible";
    // Which clients honour the startup identity and which need the focus given back.
    std::printf("%s: %s\n", GetParam().name, platform::FocusKeeper::Describe(*outcome_));
    RecordProperty("focus", platform::FocusKeeper::Describe(*outcome_));
}

INSTANTIATE_TEST_SUITE_P(
    Clients, StartedClientTest,
    testing::Values(Client{"xterm", "xterm -T SpawnedTerm -e sleep 60"},
                    Client{"Qt", std::string(QUIBEX_QT_CLIENT) + " SpawnedQt"},
                    Client{"zenity", "zenity --info --title SpawnedZenity --text 'Started'"}),
    [](const testing::TestParamInfo<Client>& info) { return std::string(info.param.name); });

TEST_F(FocusKeeperTest, AClickOnTheNewWindowKeepsTheFocusThere) {
    Start("xterm -T ClickedTerm -e sleep 60");
    const Window window = WaitForStartedWindow();
    ASSERT_NE(window, None) << "xterm showed no window";
    // Printed for the reader of the log only; no check depends on the time.
    std::printf("xterm showed its window %lld ms after the start\n",
                (long long)(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - startedAt_)
                                .count()));
    // The user's click, as the server sees it: it moves the idle time.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = None;
    // The window may sit inside a frame of the window manager, so its own coordinates are relative
    // to that. The point 10,10 inside it is translated to the root, where the pointer moves.
    XTranslateCoordinates(display_, window, root_, 10, 10, &x, &y, &child);
    // The pointer moves first because a button event lands wherever the pointer is. The screen -1
    // means the one it is already on.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    // Makes sure the server has handled the click before the wait for the outcome begins.
    XSync(display_, False);
    ASSERT_TRUE(WaitForWatchEnd()) << "the watch never ended";
    EXPECT_EQ(*outcome_, Outcome::UserActed);
    // The window manager handles the click in its own time, so the focus may arrive after the
    // watch has ended.
    EXPECT_TRUE(WaitUntil([&] { return Active() == window; }, 10s))
        << "the focus left the window the user clicked";
}

TEST_F(FocusKeeperTest, KeysOfOurOwnDoNotCountAsTheUsers) {
    Start("xterm -T TypedTerm -e sleep 60");
    // Typed into the Keeper while the program starts, and announced as ours.
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    // Shift pressed and released alone types nothing, yet the server counts it as input.
    XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XSync(display_, False);
    // Called after XSync, when the server has already counted the keys. Noted earlier, they could
    // still arrive afterwards and look like the user's.
    keeper_.NoteOwnInput();
    const Window window = WaitForStartedWindow();
    ASSERT_NE(window, None) << "xterm showed no window";
    ASSERT_TRUE(WaitForWatchEnd()) << "the watch never ended";
    // The same kind of input ended the click test with UserActed; here the note must prevent that,
    // and the focus must stay with the Keeper.
    EXPECT_NE(*outcome_, Outcome::UserActed);
    EXPECT_EQ(Active(), keeperWindow_);
}

} // namespace

int main(int argc, char** argv) {
    // The event loops and timers in WaitUntil need an application object, so this file brings its
    // own main and creates it before the tests run.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
