#pragma once

#include "Clock.h"
#include "FileLocations.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// What every command gets: the same file locations as the program beside it.
struct CommandContext {
    core::FileLocations files;
    std::filesystem::path programFolder;
    const core::Clock& clock;
    std::ostream& out;
    std::ostream& err;
};

using Arguments = std::vector<std::string>;

// Exit statuses of every command.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;
inline constexpr int kUnreadable = 2; // the task file cannot be read

// One entry of the dispatcher's table (Commands.cpp); each group lives in a file of its own.
struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(CommandContext& context, const Arguments& arguments);
};

const std::vector<Command>& Commands();

int RunAutostart(CommandContext& context, const Arguments& arguments);
int RunCheck(CommandContext& context, const Arguments& arguments);
int RunList(CommandContext& context, const Arguments& arguments);
int RunNext(CommandContext& context, const Arguments& arguments);
int RunWhere(CommandContext& context, const Arguments& arguments);

// Takes "--at MOMENT" (the default text of a moment) out of the arguments; the clock's present
// moment without it. False (and a message) when the moment cannot be read.
bool TakeMoment(Arguments& arguments, const CommandContext& context, core::Moment& moment);

} // namespace cli
