#include "FocusKeepingActions.h"

namespace platform {

FocusKeepingActions::FocusKeepingActions(core::TaskActions& windowsAndKeys)
    : windowsAndKeys_(windowsAndKeys) {}

void FocusKeepingActions::StartCommandLine(const std::string& commandLine) {
    keeper_.Watch(launcher_.Start(commandLine));
}

void FocusKeepingActions::ActivateWindow(const std::string& title) {
    windowsAndKeys_.ActivateWindow(title);
}

void FocusKeepingActions::SendKeys(const std::string& keys) {
    // The keys are typed before SendKeys returns; even a sequence that failed half-way may have
    // typed some.
    try {
        windowsAndKeys_.SendKeys(keys);
    } catch (...) {
        keeper_.NoteOwnInput();
        throw;
    }
    keeper_.NoteOwnInput();
}

} // namespace platform
