#include "DesktopTaskActions.h"

#include "KeyWorker.h"
#include "KeyboardFailures.h"
#include "SendKeys.h"
#include "TitleRule.h"
#include "WlrootsKeyPath.h"
#include "X11Keyboard.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

[[noreturn]] void Fail(const std::string& description) {
    throw core::Error(core::kInvalidCall, core::kErrorSource, description);
}

} // namespace

// The session's Wayland key path, chosen at the first keyboard job.
struct DesktopTaskActions::KeyPaths {
    bool chosen = false;
    std::unique_ptr<WaylandKeyPath> wayland;

    WaylandKeyPath* Wayland() {
        if (!std::exchange(chosen, true))
            wayland = Choose();
        return wayland.get();
    }

    static std::unique_ptr<WaylandKeyPath> Choose() {
        // No Wayland display: an X11 session.
        const char* display = std::getenv("WAYLAND_DISPLAY");
        if (display == nullptr || *display == '\0')
            return nullptr;
        if (auto wlroots = MakeWlrootsKeyPath())
            return wlroots;
        const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
        return MakePortalKeyPath(PortalDesktopOf(desktop ? desktop : ""));
    }
};

// Quibex's own windows: on X11 those its toolkit's connection made; on Wayland, where a
// program cannot tell whose a window is, whether one of them is the active one.
struct DesktopTaskActions::OwnWindows {
    ClientIds x11;
    std::atomic<bool> active{false};
};

DesktopTaskActions::DesktopTaskActions(core::MessageSink& messages)
    : messages_(messages), keyboard_(std::make_shared<X11Keyboard>()),
      paths_(std::make_shared<KeyPaths>()), own_(std::make_shared<OwnWindows>()),
      worker_(std::make_unique<KeyWorker>([paths = paths_] {
          if (paths->wayland)
              paths->wayland->BatchEnded();
      })) {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (gui == nullptr)
        return;
    if (auto* x11 = gui->nativeInterface<QNativeInterface::QX11Application>()) {
        const xcb_setup_t* setup = xcb_get_setup(x11->connection());
        own_->x11 = {setup->resource_id_base, setup->resource_id_mask};
    }
    own_->active = gui->applicationState() == Qt::ApplicationActive;
    QObject::connect(
        gui, &QGuiApplication::applicationStateChanged, gui,
        [own = own_](Qt::ApplicationState state) { own->active = state == Qt::ApplicationActive; });
}

DesktopTaskActions::~DesktopTaskActions() = default;

PortalDesktop DesktopTaskActions::PortalDesktopOf(std::string_view currentDesktop) {
    bool kde = false;
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        const std::string_view item = currentDesktop.substr(0, colon);
        if (item == "GNOME")
            return PortalDesktop::Gnome;
        kde = kde || item == "KDE";
        currentDesktop.remove_prefix(colon == std::string_view::npos ? currentDesktop.size()
                                                                     : colon + 1);
    }
    return kde ? PortalDesktop::Kde : PortalDesktop::Other;
}

void DesktopTaskActions::StartCommandLine(const std::string& commandLine) {
    keeper_.Watch(launcher_.Start(commandLine));
}

void DesktopTaskActions::SendKeysToWindow(const std::optional<std::string>& title,
                                          const std::string& keys, core::KeyboardJobDone done) {
    // Cheap, and a sequence that cannot be parsed is known at once.
    std::vector<core::KeyStroke> strokes = core::ParseSendKeys(keys);
    // Written by the job before its outcome is posted, read when the outcome is told.
    auto noXDisplay = std::make_shared<std::atomic<bool>>(false);
    worker_->Post(
        [keyboard = keyboard_, paths = paths_, own = own_, &keeper = keeper_, title,
         strokes = std::move(strokes), noXDisplay](std::stop_token stop) {
            // The keys are with the server once typing returns or fails; a job that failed
            // half-way may have typed some.
            struct Announce {
                FocusKeeper& keeper;
                ~Announce() { keeper.NoteOwnInput(); }
            };
            const auto typeThroughX11 = [&] {
                try {
                    if (title)
                        keyboard->ActivateWindow(*title, stop);
                    else
                        keyboard->RequireFocusedClient();
                    if (keyboard->FocusIsOnWindowOf(own->x11))
                        Fail(core::kOwnWindowReason);
                    const Announce announce{keeper};
                    keyboard->TypeStrokes(strokes, stop);
                } catch (const NoXDisplay&) {
                    noXDisplay->store(true);
                    throw;
                }
            };
            WaylandKeyPath* wayland = paths->Wayland();
            if (wayland == nullptr)
                return typeThroughX11();
            const auto typeThroughWayland = [&] {
                const Announce announce{keeper};
                wayland->Type(title, strokes, stop);
            };
            if (!title) {
                if (own->active)
                    Fail(core::kOwnWindowReason);
                return typeThroughWayland();
            }
            if (title->empty())
                Fail("No window title given");
            using core::TitleMatch;
            using core::WindowWorld;
            const TitleMatch x11 = keyboard->FindTitle(*title);
            // An X11 window that would win even over an exact native one saves looking up the
            // native windows (a script run inside KWin on the portal path).
            if (core::WorldOfBestTitle(x11, TitleMatch::Exact) == WindowWorld::X11)
                return typeThroughX11();
            TitleMatch native = TitleMatch::None;
            std::optional<core::Error> cannotFind;
            try {
                native = wayland->FindTitle(*title, stop);
            } catch (const core::Error& error) {
                cannotFind = error;
            }
            const auto world = core::WorldOfBestTitle(x11, native);
            if (world == WindowWorld::X11)
                return typeThroughX11();
            if (world == WindowWorld::Wayland)
                return typeThroughWayland();
            if (cannotFind)
                throw *cannotFind;
            Fail("no window titled \"" + *title + "\"");
        },
        [this, noXDisplay, done = std::move(done)](const std::optional<core::Error>& failure) {
            if (noXDisplay->load() && !std::exchange(toldNoXDisplay_, true))
                messages_.PostTaskMessage(kNoXDisplayText);
            done(failure);
        });
}

void DesktopTaskActions::FinishKeyboardJobs() {
    worker_->Finish(kCloseWait);
}

} // namespace platform
