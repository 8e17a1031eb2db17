#pragma once

#include "FocusKeeper.h"
#include "MessageSink.h"
#include "ProcessLauncher.h"
#include "TaskActions.h"

#include <chrono>
#include <memory>

namespace platform {

class KeyWorker;
class X11Keyboard;

// The task actions on this desktop: programs started without a shell and kept off the focus (a
// FocusKeeper watches each start), windows activated and keys typed through X11 on the key
// worker's thread, each job's keys announced to the keeper as our own input. Keys can reach
// X11 windows only: the first keyboard job of a run that finds no X display at all says so once
// in the message center.
class DesktopTaskActions final : public core::TaskActions {
public:
    explicit DesktopTaskActions(core::MessageSink& messages);
    ~DesktopTaskActions() override;

    void StartCommandLine(const std::string& commandLine) override;
    void SendKeysToWindow(const std::optional<std::string>& title, const std::string& keys,
                          core::KeyboardJobDone done) override;
    void FinishKeyboardJobs() override;

    FocusKeeper& focusKeeper() { return keeper_; }

    // How long the close sequence waits for keys still being typed.
    static constexpr std::chrono::milliseconds kCloseWait{4000};
    static constexpr const char* kNoXDisplayText =
        "Keyboard tasks can type only into X11 windows, and there is no X display.";

private:
    core::MessageSink& messages_;
    bool toldNoXDisplay_ = false;
    ProcessLauncher launcher_;
    FocusKeeper keeper_;
    std::shared_ptr<X11Keyboard> keyboard_;
    // Last: its thread ends before the keeper it announces our keys to.
    std::unique_ptr<KeyWorker> worker_;
};

} // namespace platform
