#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

// What is known of a program once it has been started: the session it runs in (its own, so
// every process it starts stays in it unless it leaves) and the startup identity it was given.
struct StartedProgram {
    pid_t session = 0;
    std::string startupId;
};

// Starts a task's command line as typed: split into words with POSIX quoting, no shell, the
// first word looked up on PATH unless it holds a slash. The program runs detached in its own
// session with stdin from /dev/null and stdout/stderr shared with ours, and it is never left to
// us as a zombie. The program gets our environment with a startup identity of its own
// (DESKTOP_STARTUP_ID) whose time 0 says that no user action started it, so toolkits and window
// managers that follow the startup-notification rules leave the focus where it is. Start returns as
// soon as the program has been executed; it throws core::Error 53 when the program cannot be found
// and 5 for any other failure to start.
class ProcessLauncher {
public:
    StartedProgram Start(const std::string& commandLine);
};

} // namespace platform
