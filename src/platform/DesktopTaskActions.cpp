#include "DesktopTaskActions.h"

#include "ProcessLauncher.h"
#include "X11Keyboard.h"

namespace platform {

DesktopTaskActions::DesktopTaskActions()
    : launcher_(std::make_unique<ProcessLauncher>()), keyboard_(std::make_unique<X11Keyboard>()) {}

DesktopTaskActions::~DesktopTaskActions() = default;

void DesktopTaskActions::StartCommandLine(const std::string& commandLine) {
    launcher_->Start(commandLine);
}

void DesktopTaskActions::ActivateWindow(const std::string& title) {
    keyboard_->ActivateWindow(title);
}

void DesktopTaskActions::SendKeys(const std::string& keys) { keyboard_->SendKeys(keys); }

} // namespace platform
