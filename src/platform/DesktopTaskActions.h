#pragma once

#include "FocusKeeper.h"
#include "KeyPath.h"
#include "MessageSink.h"
#include "ProcessLauncher.h"
#include "TaskActions.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string_view>

namespace platform {

class KeyWorker;

// The task actions on this desktop: programs started without a shell and kept off the focus (a
// FocusKeeper watches each start), windows activated and keys typed on the key worker's thread,
// each job's keys announced to the keeper as our own input. Each job picks a key path and types
// through it: the X11 path, or in a Wayland session the session's Wayland path, which the first
// keyboard job chooses (wlroots protocols, or the desktop portal); one title rule serves both
// worlds: an exact title in X11 (XWayland) or Wayland first, then a title that begins with it,
// X11 first among equals, and "Active Window" goes the Wayland way. Keys never go to Quibex's
// own windows, whose buttons they would press. Without a Wayland path keys reach X11 windows
// only: the first keyboard job of a run that finds no X display at all says so once in the
// message center.
class DesktopTaskActions final : public core::TaskActions {
public:
    explicit DesktopTaskActions(core::MessageSink& messages);
    ~DesktopTaskActions() override;

    void StartCommandLine(const std::string& commandLine) override;
    void SendKeysToWindow(const std::optional<std::string>& title, const std::string& keys,
                          core::KeyboardJobDone done) override;
    void FinishKeyboardJobs() override;

    FocusKeeper& focusKeeper() { return keeper_; }

    // The desktop whose portal serves a Wayland session without the wlroots protocols, from the
    // items of $XDG_CURRENT_DESKTOP (a colon list such as "ubuntu:GNOME").
    static PortalDesktop PortalDesktopOf(std::string_view currentDesktop);

    // How long the close sequence waits for keys still being typed.
    static constexpr std::chrono::milliseconds kCloseWait{4000};
    static constexpr const char* kNoXDisplayText =
        "Keyboard tasks can type only into X11 windows, and there is no X display.";

private:
    class KeyPaths;

    core::MessageSink& messages_;
    bool toldNoXDisplay_ = false;
    ProcessLauncher launcher_;
    FocusKeeper keeper_;
    // Whether one of Quibex's windows is the active one: on Wayland a program cannot tell whose
    // a window is.
    std::shared_ptr<std::atomic<bool>> ownWindowActive_;
    // Belongs to the worker's thread, which ends it as its last act.
    std::unique_ptr<KeyPaths> paths_;
    // Last: its thread ends before the keeper it announces our keys to, and before the paths.
    std::unique_ptr<KeyWorker> worker_;
};

} // namespace platform
