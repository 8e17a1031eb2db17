#pragma once

#include <string>

namespace core {

// What a task does to the outside world. Each throws Error: 53 when a program cannot be found,
// 5 for any other unusable call (no such window, a sequence that cannot be parsed, ...).
class TaskActions {
public:
    virtual ~TaskActions() = default;
    // Start the command line as typed, without a shell; returns at once.
    virtual void StartCommandLine(const std::string& commandLine) = 0;
    // Make the top-level window with that title the active one.
    virtual void ActivateWindow(const std::string& title) = 0;
    // Type the keys (send-keys notation) into the active window.
    virtual void SendKeys(const std::string& keys) = 0;
};

} // namespace core
