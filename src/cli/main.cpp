// quibex-tasks: the command-line side of Quibex, which itself reads no arguments. It finds the
// same files as the quibex beside it and never writes the task file.
#include "Command.h"

#include <algorithm>
#include <iostream>
#include <string_view>

namespace {

constexpr std::size_t kSummaryColumn = 28;
constexpr const char* kVersion = "quibex-tasks " QUIBEX_VERSION "\n";

// The synopsis for a single command's help. The test looks at the first character, because a
// command without arguments has an empty string there, not a null pointer.
std::string CommandLine(const cli::Command& command) {
    std::string line = std::string("quibex-tasks ") + command.name;
    if (*command.arguments)
        line += std::string(" ") + command.arguments;
    return line;
}

void PrintUsage(std::ostream& out) {
    out << "Usage: quibex-tasks COMMAND [ARGUMENTS]\n"
           "       quibex-tasks --help | --version\n"
           "       quibex-tasks COMMAND --help | --version\n\nCommands:\n";
    for (const cli::Command& command : cli::Commands()) {
        std::string line = std::string("  ") + command.name;
        if (*command.arguments)
            line += std::string(" ") + command.arguments;
        // A long synopsis gets the summary on a line of its own.
        if (line.size() + 2 > kSummaryColumn) {
            out << line << '\n';
            line.clear();
        }
        line.resize(kSummaryColumn, ' ');
        out << line << command.summary << '\n';
    }
    out << "\nMOMENT is written as the task file writes it: \"12/20/2026 2:58:42 AM\".\n"
           "F is a task file to read instead of the one Quibex uses.\n";
}

} // namespace

int main(int argc, char* argv[]) {
    // argc may be 0, and min then gives an empty range instead of one that starts past its end.
    const cli::Arguments arguments(argv + std::min(argc, 1), argv + argc);
    if (arguments.empty()) {
        // Usage goes to the error stream when it answers a mistake and to standard output when it
        // was asked for, so that piped output stays free of it.
        PrintUsage(std::cerr);
        return cli::kUsageError;
    }
    const std::string_view name = arguments.front();
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(std::cout);
        return cli::kSuccess;
    }
    if (name == "--version") {
        std::cout << kVersion;
        return cli::kSuccess;
    }
    for (const cli::Command& command : cli::Commands()) {
        if (name != command.name)
            continue;
        // The command's own name is dropped; its function sees only what follows.
        const cli::Arguments rest(arguments.begin() + 1, arguments.end());
        const auto has = [&rest](std::string_view flag) {
            return std::find(rest.begin(), rest.end(), flag) != rest.end();
        };
        // Looked for anywhere among the arguments and before any file is located, so help and
        // version work whatever else was typed. Help wins when both are given.
        if (has("--help") || has("-h")) {
            std::cout << "Usage: " << CommandLine(command) << "\n  " << command.summary << '\n';
            return cli::kSuccess;
        }
        if (has("--version")) {
            std::cout << kVersion;
            return cli::kSuccess;
        }
        const std::filesystem::path programFolder = core::ProgramFolder();
        // Must be declared before the context and live as long, since the context holds only a
        // reference to it.
        const core::SystemClock clock;
        cli::CommandContext context{
            core::LocateFiles(programFolder, core::UserFoldersOfThisProcess(), core::IsRegularFile),
            programFolder, clock, std::cout, std::cerr};
        return command.run(context, rest);
    }
    // Reached only when no name in the table matched, as a match returns from inside the loop.
    std::cerr << "quibex-tasks: no command \"" << name << "\"; known:";
    for (const cli::Command& command : cli::Commands())
        std::cerr << ' ' << command.name;
    std::cerr << "\n\n";
    PrintUsage(std::cerr);
    return cli::kUsageError;
}
