#pragma once

#include "TaskActions.h"

#include <chrono>
#include <memory>

namespace platform {

class KeyWorker;
class ProcessLauncher;
class X11Keyboard;

// The task actions on this desktop: programs started without a shell, windows activated and
// keys typed through X11 on the key worker's thread.
class DesktopTaskActions final : public core::TaskActions {
public:
    DesktopTaskActions();
    ~DesktopTaskActions() override;

    void StartCommandLine(const std::string& commandLine) override;
    void SendKeysToWindow(const std::optional<std::string>& title, const std::string& keys,
                          core::KeyboardJobDone done) override;
    void FinishKeyboardJobs() override;

    // How long the close sequence waits for keys still being typed.
    static constexpr std::chrono::milliseconds kCloseWait{4000};

private:
    std::unique_ptr<ProcessLauncher> launcher_;
    std::shared_ptr<X11Keyboard> keyboard_;
    std::unique_ptr<KeyWorker> worker_;
};

} // namespace platform
