#include "DesktopTaskActions.h"

#include "KeyWorker.h"
#include "SendKeys.h"
#include "X11Keyboard.h"

#include <atomic>
#include <utility>

namespace platform {

DesktopTaskActions::DesktopTaskActions(core::MessageSink& messages)
    : messages_(messages), keyboard_(std::make_shared<X11Keyboard>()),
      worker_(std::make_unique<KeyWorker>()) {}

DesktopTaskActions::~DesktopTaskActions() = default;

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
        [keyboard = keyboard_, &keeper = keeper_, title, strokes = std::move(strokes),
         noXDisplay](std::stop_token stop) {
            try {
                if (title)
                    keyboard->ActivateWindow(*title, stop);
                else
                    keyboard->RequireFocusedClient();
                // The keys are with the server once typing returns or fails; a job that failed
                // half-way may have typed some.
                struct Announce {
                    FocusKeeper& keeper;
                    ~Announce() { keeper.NoteOwnInput(); }
                } announce{keeper};
                keyboard->TypeStrokes(strokes, stop);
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
