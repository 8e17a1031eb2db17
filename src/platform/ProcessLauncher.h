#pragma once

#include <string>

namespace platform {

// Starts a task's command line as typed: split into words with POSIX quoting, no shell, the
// first word looked up on PATH unless it holds a slash. The program runs detached in its own
// session with stdin from /dev/null and stdout/stderr shared with ours, and it is never left to
// us as a zombie. Start returns as soon as the program has been executed; it throws
// core::Error 53 when the program cannot be found and 5 for any other failure to start.
class ProcessLauncher {
public:
    void Start(const std::string& commandLine);
};

} // namespace platform
