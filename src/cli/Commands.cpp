#include "Command.h"

namespace cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"autostart", "on|off|status", "start Quibex at login, or not, or say which", RunAutostart},
        {"where", "", "print where the task file, the settings and the lock live", RunWhere},
    };
    return commands;
}

} // namespace cli
