// quibex-tasks: the command-line side of Quibex, which itself reads no arguments. It finds the
// same files as the quibex beside it and never writes the task file.
#include "Command.h"

#include <iostream>
#include <string_view>

namespace {

void PrintUsage(std::ostream& out) {
    out << "Usage: quibex-tasks COMMAND [ARGUMENTS]\n"
           "       quibex-tasks --help | --version\n\nCommands:\n";
    for (const cli::Command& command : cli::Commands()) {
        std::string line = std::string("  ") + command.name;
        if (*command.arguments)
            line += std::string(" ") + command.arguments;
        line.resize(std::max<std::size_t>(line.size() + 2, 28), ' ');
        out << line << command.summary << '\n';
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const cli::Arguments arguments(argv + std::min(argc, 1), argv + argc);
    if (arguments.empty()) {
        PrintUsage(std::cerr);
        return cli::kUsageError;
    }
    const std::string_view name = arguments.front();
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(std::cout);
        return cli::kSuccess;
    }
    if (name == "--version") {
        std::cout << "quibex-tasks " QUIBEX_VERSION "\n";
        return cli::kSuccess;
    }
    for (const cli::Command& command : cli::Commands()) {
        if (name != command.name)
            continue;
        const std::filesystem::path programFolder = core::ProgramFolder();
        cli::CommandContext context{
            core::LocateFiles(programFolder, core::UserFoldersOfThisProcess(), core::IsRegularFile),
            programFolder, std::cout, std::cerr};
        return command.run(context, cli::Arguments(arguments.begin() + 1, arguments.end()));
    }
    std::cerr << "quibex-tasks: no command \"" << name << "\"\n";
    PrintUsage(std::cerr);
    return cli::kUsageError;
}
