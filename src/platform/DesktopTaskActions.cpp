#include "DesktopTaskActions.h"

#include "KeyWorker.h"
#include "ProcessLauncher.h"
#include "SendKeys.h"
#include "X11Keyboard.h"

namespace platform {

DesktopTaskActions::DesktopTaskActions()
    : launcher_(std::make_unique<ProcessLauncher>()), keyboard_(std::make_shared<X11Keyboard>()),
      worker_(std::make_unique<KeyWorker>()) {}

DesktopTaskActions::~DesktopTaskActions() = default;

void DesktopTaskActions::StartCommandLine(const std::string& commandLine) {
    launcher_->Start(commandLine);
}

void DesktopTaskActions::SendKeysToWindow(const std::optional<std::string>& title,
                                          const std::string& keys, core::KeyboardJobDone done) {
    // Cheap, and a sequence that cannot be parsed is known at once.
    std::vector<core::KeyStroke> strokes = core::ParseSendKeys(keys);
    worker_->Post(
        [keyboard = keyboard_, title, strokes = std::move(strokes)](std::stop_token stop) {
            if (title)
                keyboard->ActivateWindow(*title, stop);
            keyboard->TypeStrokes(strokes, stop);
        },
        std::move(done));
}

void DesktopTaskActions::FinishKeyboardJobs() {
    worker_->Finish(kCloseWait);
}

} // namespace platform
