/*
 * Holds the one table that main uses to find a command, print the usage text and name the known
 * commands.
 */
#include "Command.h"

namespace cli {

const std::vector<Command>& Commands() {
    // Built on the first call and then shared; its order is the order in which the usage text
    // lists the commands.
    static const std::vector<Command> commands{
        {"autostart", "on|off|status", "start Quibex at login, or not, or say which", RunAutostart},
        {"list", "[--json] [--at MOMENT] [--file F]",
         "show every entry with its next run, as a table or as JSON", RunList},
        {"next", "[-n N] [--at MOMENT] [--file F]",
         "show the next N runs (10 by default) in the order they happen", RunNext},
        {"check", "[--file F]", "report every problem of the task file's entries", RunCheck},
        {"where", "", "print where the task file, the settings and the lock live", RunWhere},
    };
    return commands;
}

} // namespace cli
