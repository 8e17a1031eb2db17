/*
 * Starts command lines and types keys, choosing for each keyboard job whether X11 or Wayland
 * carries it. SendKeysToWindow parses the keys on the caller's thread, then posts a job to the
 * worker, which looks for the title and types through the path chosen; the outcome comes back
 * through a second callback that ends in done. The job shares ownership of the keyboard and the
 * key paths but holds a plain reference to keeper_, so the worker must be gone before the keeper
 * is.
 */
#include "DesktopTaskActions.h"

#include "KeyWorker.h"
#include "SendKeys.h"
#include "WlrootsKeyPath.h"
#include "X11Keyboard.h"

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
        // The flag is set before choosing, so the choice is made once even when it comes out as
        // null, which stands for X11 only.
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

DesktopTaskActions::DesktopTaskActions(core::MessageSink& messages)
    : messages_(messages), keyboard_(std::make_shared<X11Keyboard>()),
      paths_(std::make_shared<KeyPaths>()), worker_(std::make_unique<KeyWorker>([paths = paths_] {
          // Reads the field and does not call Wayland(), so the end of a batch does not itself
          // choose a path.
          if (paths->wayland)
              paths->wayland->BatchEnded();
      })) {}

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
        [keyboard = keyboard_, paths = paths_, &keeper = keeper_, title,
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
                    // Made after the window is activated, so a failed activation announces no
                    // keys.
                    const Announce announce{keeper};
                    keyboard->TypeStrokes(strokes, stop);
                } catch (const NoXDisplay&) {
                    // Only noted here, as the message is left to the outcome callback; the rethrow
                    // still makes the job fail.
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
            // No title means whatever window is active, so there is nothing to look up.
            if (!title)
                return typeThroughWayland();
            if (title->empty())
                Fail("No window title given");
            using Match = WaylandKeyPath::TitleMatch;
            using X11Match = X11Keyboard::TitleMatch;
            const X11Match x11 = keyboard->FindTitle(*title);
            if (x11 == X11Match::Exact)
                return typeThroughX11();
            // A lookup error is kept back, because an X11 title that begins with the text can
            // still serve the job; it is thrown only when neither side has a match.
            Match native = Match::None;
            std::optional<core::Error> cannotFind;
            try {
                native = wayland->FindTitle(*title, stop);
            } catch (const core::Error& error) {
                cannotFind = error;
            }
            // For the title "Notes", a Wayland window "Notes" comes before an X11 window "Notes -
            // draft"; when both only begin with it, X11 goes first.
            if (native == Match::Exact)
                return typeThroughWayland();
            if (x11 == X11Match::BeginsWith)
                return typeThroughX11();
            if (native == Match::BeginsWith)
                return typeThroughWayland();
            if (cannotFind)
                throw *cannotFind;
            Fail("no window titled \"" + *title + "\"");
        },
        [this, noXDisplay, done = std::move(done)](const std::optional<core::Error>& failure) {
            // The exchange runs only for a job that found no X display, so other failures do not
            // use up the one message.
            if (noXDisplay->load() && !std::exchange(toldNoXDisplay_, true))
                messages_.PostTaskMessage(kNoXDisplayText);
            done(failure);
        });
}

void DesktopTaskActions::FinishKeyboardJobs() {
    worker_->Finish(kCloseWait);
}

} // namespace platform
