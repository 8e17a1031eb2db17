#pragma once

#include "FocusKeeper.h"
#include "ProcessLauncher.h"
#include "TaskActions.h"

namespace platform {

// The task actions with programs started so that they keep off the focus: each start is
// watched by a FocusKeeper, and the keys typed through the other actions are announced to it
// as our own input. Windows and keys are left to the actions it is given.
class FocusKeepingActions final : public core::TaskActions {
public:
    explicit FocusKeepingActions(core::TaskActions& windowsAndKeys);

    void StartCommandLine(const std::string& commandLine) override;
    void SendKeysToWindow(const std::optional<std::string>& title, const std::string& keys,
                          core::KeyboardJobDone done) override;
    void FinishKeyboardJobs() override;

    FocusKeeper& focusKeeper() { return keeper_; }

private:
    core::TaskActions& windowsAndKeys_;
    ProcessLauncher launcher_;
    FocusKeeper keeper_;
};

} // namespace platform
