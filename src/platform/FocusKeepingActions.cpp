#include "FocusKeepingActions.h"

namespace platform {

FocusKeepingActions::FocusKeepingActions(core::TaskActions& windowsAndKeys)
    : windowsAndKeys_(windowsAndKeys) {}

void FocusKeepingActions::StartCommandLine(const std::string& commandLine) {
    keeper_.Watch(launcher_.Start(commandLine));
}

void FocusKeepingActions::SendKeysToWindow(const std::optional<std::string>& title,
                                           const std::string& keys, core::KeyboardJobDone done) {
    // Told when the job has ended, so after the last key; even a job that failed half-way may
    // have typed some.
    windowsAndKeys_.SendKeysToWindow(
        title, keys, [this, done = std::move(done)](const std::optional<core::Error>& failure) {
            keeper_.NoteOwnInput();
            done(failure);
        });
}

void FocusKeepingActions::FinishKeyboardJobs() { windowsAndKeys_.FinishKeyboardJobs(); }

} // namespace platform
