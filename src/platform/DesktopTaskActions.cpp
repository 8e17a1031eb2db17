#include "DesktopTaskActions.h"

#include "DesktopErrors.h"
#include "KeyWorker.h"
#include "KeyboardFailures.h"
#include "SendKeys.h"
#include "ThreadCheck.h"
#include "TitleRule.h"
#include "WlrootsKeyPath.h"
#include "X11KeyPath.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <utility>

namespace platform {

// The key paths a job picks from: X11's always, and in a Wayland session the session's
// Wayland path, chosen at the first keyboard job.
class DesktopTaskActions::KeyPaths {
public:
    explicit KeyPaths(ClientIds ownX11) : x11_(ownX11) {}
    ~KeyPaths() { thread_.Check(); }

    // The path whose window gets the keys: "Active Window" goes the Wayland way unless one of
    // our windows is the active one; a title goes to the world whose window matches it best.
    KeyPath& Pick(const std::optional<std::string>& title, bool ownWindowActive,
                  std::stop_token stop) {
        thread_.Check();
        KeyPath* wayland = Wayland();
        if (wayland == nullptr)
            return x11_;
        if (!title) {
            if (ownWindowActive)
                FailInvalidCall(core::kOwnWindowReason);
            return *wayland;
        }
        if (title->empty())
            FailInvalidCall("No window title given");
        using core::TitleMatch;
        using core::WindowWorld;
        const TitleMatch x11 = x11_.FindTitle(*title, stop);
        // An X11 window that would win even over an exact native one saves looking up the
        // native windows (a script run inside KWin on the portal path).
        if (core::WorldOfBestTitle(x11, TitleMatch::Exact) == WindowWorld::X11)
            return x11_;
        TitleMatch native = TitleMatch::None;
        std::optional<core::Error> cannotFind;
        try {
            native = wayland->FindTitle(*title, stop);
        } catch (const core::Error& error) {
            cannotFind = error;
        }
        const auto world = core::WorldOfBestTitle(x11, native);
        if (world == WindowWorld::X11)
            return x11_;
        if (world == WindowWorld::Wayland)
            return *wayland;
        if (cannotFind)
            throw *cannotFind;
        FailInvalidCall("no window titled \"" + *title + "\"");
    }

    void BatchEnded() {
        thread_.Check();
        x11_.BatchEnded();
        if (wayland_)
            wayland_->BatchEnded();
    }

private:
    KeyPath* Wayland() {
        if (!std::exchange(chosen_, true))
            wayland_ = ChooseWayland();
        return wayland_.get();
    }

    static std::unique_ptr<KeyPath> ChooseWayland() {
        // No Wayland display: an X11 session.
        const char* display = std::getenv("WAYLAND_DISPLAY");
        if (display == nullptr || *display == '\0')
            return nullptr;
        if (auto wlroots = MakeWlrootsKeyPath())
            return wlroots;
        const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
        return MakePortalKeyPath(PortalDesktopOf(desktop ? desktop : ""));
    }

    [[no_unique_address]] ThreadCheck thread_;
    X11KeyPath x11_;
    bool chosen_ = false;
    std::unique_ptr<KeyPath> wayland_;
};

namespace {

// Quibex's own X11 windows: those its toolkit's connection made.
ClientIds OwnX11Client() {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr)
        return {};
    const xcb_setup_t* setup = xcb_get_setup(x11->connection());
    return {setup->resource_id_base, setup->resource_id_mask};
}

} // namespace

DesktopTaskActions::DesktopTaskActions(core::MessageSink& messages)
    : messages_(messages), ownWindowActive_(std::make_shared<std::atomic<bool>>(false)),
      paths_(std::make_unique<KeyPaths>(OwnX11Client())),
      worker_(std::make_unique<KeyWorker>([paths = paths_.get()] { paths->BatchEnded(); },
                                          [this] { paths_.reset(); })) {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (gui == nullptr)
        return;
    *ownWindowActive_ = gui->applicationState() == Qt::ApplicationActive;
    QObject::connect(gui, &QGuiApplication::applicationStateChanged, gui,
                     [active = ownWindowActive_](Qt::ApplicationState state) {
                         *active = state == Qt::ApplicationActive;
                     });
}

DesktopTaskActions::~DesktopTaskActions() = default;

PortalDesktop DesktopTaskActions::PortalDesktopOf(std::string_view currentDesktop) {
    bool kde = false;
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        const std::string_view item = currentDesktop.substr(0, colon);
        // GNOME wins wherever it stands in the list, while KDE is only noted until the list ends:
        // "KDE:GNOME" gives Gnome.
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
        [paths = paths_.get(), ownWindowActive = ownWindowActive_, &keeper = keeper_, title,
         strokes = std::move(strokes), noXDisplay](std::stop_token stop) {
            KeyPath& path = paths->Pick(title, ownWindowActive->load(), stop);
            // The keys are with the server once typing returns or fails; a job that failed
            // half-way may have typed some.
            struct Announce {
                FocusKeeper& keeper;
                ~Announce() { keeper.NoteOwnInput(); }
            };
            const Announce announce{keeper};
            try {
                path.Type(title, strokes, stop);
            } catch (const NoXDisplay&) {
                noXDisplay->store(true);
                throw;
            }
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
