#pragma once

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
    std::ostream& out;
    std::ostream& err;
};

using Arguments = std::vector<std::string>;

// Exit statuses of every command.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

// One entry of the dispatcher's table (Commands.cpp); each group lives in a file of its own.
struct Command {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(CommandContext& context, const Arguments& arguments);
};

const std::vector<Command>& Commands();

int RunAutostart(CommandContext& context, const Arguments& arguments);
int RunWhere(CommandContext& context, const Arguments& arguments);

} // namespace cli
