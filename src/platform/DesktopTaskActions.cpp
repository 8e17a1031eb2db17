#include "DesktopTaskActions.h"

#include "Error.h"

namespace platform {

class ProcessLauncher {};
class X11Keyboard {};

DesktopTaskActions::DesktopTaskActions() = default;
DesktopTaskActions::~DesktopTaskActions() = default;

void DesktopTaskActions::StartCommandLine(const std::string&) {
    throw core::Error(core::kInvalidCall, core::kErrorSource, "Starting programs is not built yet");
}
void DesktopTaskActions::ActivateWindow(const std::string&) {
    throw core::Error(core::kInvalidCall, core::kErrorSource, "Window activation is not built yet");
}
void DesktopTaskActions::SendKeys(const std::string&) {
    throw core::Error(core::kInvalidCall, core::kErrorSource, "Sending keys is not built yet");
}

} // namespace platform
