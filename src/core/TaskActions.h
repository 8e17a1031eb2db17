#pragma once

#include "Error.h"

#include <functional>
#include <optional>
#include <string>

namespace core {

// How a keyboard job ended: without a failure, or with the error it met (5 for no such window).
using KeyboardJobDone = std::function<void(const std::optional<Error>& failure)>;

// What a task does to the outside world. Each throws Error: 53 when a program cannot be found,
// 5 for any other unusable call (a sequence that cannot be parsed, ...).
class TaskActions {
public:
    virtual ~TaskActions() = default;
    // Start the command line as typed, without a shell; returns at once.
    virtual void StartCommandLine(const std::string& commandLine) = 0;
    // Hand a keyboard job over and return at once: make the top-level window with that title
    // the active one (none: the keys go to the active window), then type the keys (send-keys
    // notation). Jobs run one at a time in the order handed over, so two never type into each
    // other's windows. done is told on the calling thread, from its event loop, once the job
    // has ended. A sequence that cannot be parsed throws here, and nothing is handed over.
    virtual void SendKeysToWindow(const std::optional<std::string>& title, const std::string& keys,
                                  KeyboardJobDone done) = 0;
    // For the close sequence: wait, bounded, for the jobs handed over and tell their outcomes
    // before returning. Jobs that are not done by then are stopped and end with error 5.
    virtual void FinishKeyboardJobs() = 0;
};

} // namespace core
