#pragma once

#include "TaskActions.h"

#include <memory>

namespace platform {

class ProcessLauncher;
class X11Keyboard;

// The task actions on this desktop: programs started without a shell, windows activated and
// keys typed through X11.
class DesktopTaskActions final : public core::TaskActions {
public:
    DesktopTaskActions();
    ~DesktopTaskActions() override;

    void StartCommandLine(const std::string& commandLine) override;
    void ActivateWindow(const std::string& title) override;
    void SendKeys(const std::string& keys) override;

private:
    std::unique_ptr<ProcessLauncher> launcher_;
    std::unique_ptr<X11Keyboard> keyboard_;
};

} // namespace platform
