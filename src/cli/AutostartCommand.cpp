/*
 * Turns the start at login on or off and reports it, all through one desktop entry file whose
 * presence is the only state. RunAutostart picks the action from its single argument, and the
 * action's result is the exit code. Turning on checks the program first, then writes the entry
 * under a temporary name and renames it into place, so a failed write leaves an earlier entry as
 * it was.
 */
#include "Command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace cli {

namespace {

namespace fs = std::filesystem;

// The program as the one word of an Exec value: quoted when it holds a reserved character,
// then with the escapes every desktop entry value has.
std::string ExecValue(const std::string& path) {
    constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`=";
    std::string word = path;
    if (path.find_first_of(reserved) != std::string::npos) {
        word = "\"";
        for (const char c : path) {
            // Inside the quotes these four characters still have a meaning, so each gets a
            // backslash of its own.
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                word += '\\';
            word += c;
        }
        word += '"';
    }
    std::string value;
    // The second layer works on the quoted word, so a backslash added above is doubled too:
    // /opt/a$b becomes "/opt/a\\$b" with its quotes. A percent sign would start a field code, so
    // /opt/50% becomes /opt/50%% and needs no quotes.
    for (const char c : word)
        value += c == '\\' ? "\\\\" : c == '%' ? "%%" : std::string(1, c);
    return value;
}

std::string EntryText(const fs::path& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quibex\n"
           "Comment=Runs the tasks of the Quibex task scheduler from login on\n"
           "Exec=" +
           ExecValue(program.string()) +
           "\n"
           "Icon=" +
           core::kDesktopId +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

int TurnOn(CommandContext& context) {
    const fs::path program = context.programFolder / "quibex";
    // ExecValue has no escape for line breaks; one in the path would end the Exec line early.
    if (program.string().find_first_of("\n\r") != std::string::npos) {
        context.err << "quibex-tasks: a desktop entry cannot start " << program << '\n';
        return kFailure;
    }
    if (::access(program.c_str(), X_OK) != 0) {
        context.err << "quibex-tasks: no program to start at " << program.string() << '\n';
        return kFailure;
    }
    const fs::path& entry = context.files.autostartEntry;
    std::error_code error;
    // The error is not looked at here: without the folder the temporary file cannot be opened, and
    // the check after the close reports that.
    fs::create_directories(entry.parent_path(), error);
    // Written beside and renamed over, so a session never reads half an entry.
    const fs::path temporary = entry.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << EntryText(program);
        // Closed before the test, because buffered text may reach the file only now and a failure
        // to write it shows in the stream's state.
        out.close();
        if (!out) {
            context.err << "quibex-tasks: cannot write " << temporary.string() << ": "
                        << std::strerror(errno) << '\n';
            fs::remove(temporary, error);
            return kFailure;
        }
    }
    if (std::rename(temporary.c_str(), entry.c_str()) != 0) {
        context.err << "quibex-tasks: cannot write " << entry.string() << ": "
                    << std::strerror(errno) << '\n';
        fs::remove(temporary, error);
        return kFailure;
    }
    context.out << "Quibex starts at login: " << entry.string() << '\n';
    return kSuccess;
}

int TurnOff(CommandContext& context) {
    const fs::path& entry = context.files.autostartEntry;
    // An entry that is already gone counts as success, so turning off twice is no error.
    if (::unlink(entry.c_str()) != 0 && errno != ENOENT) {
        context.err << "quibex-tasks: cannot remove " << entry.string() << ": "
                    << std::strerror(errno) << '\n';
        return kFailure;
    }
    context.out << "Quibex does not start at login\n";
    return kSuccess;
}

int Status(CommandContext& context) {
    const fs::path& entry = context.files.autostartEntry;
    std::error_code error;
    // Only the presence of the file counts, not its content; a path that cannot be examined reads
    // as off.
    if (fs::exists(entry, error))
        context.out << "on: " << entry.string() << '\n';
    else
        context.out << "off\n";
    return kSuccess;
}

} // namespace

int RunAutostart(CommandContext& context, const Arguments& arguments) {
    // No argument, or more than one, becomes the empty choice, which matches nothing below and
    // ends in the usage text.
    const std::string choice = arguments.size() == 1 ? arguments.front() : "";
    if (choice == "on")
        return TurnOn(context);
    if (choice == "off")
        return TurnOff(context);
    if (choice == "status")
        return Status(context);
    context.err << "Usage: quibex-tasks autostart on|off|status\n";
    return kUsageError;
}

} // namespace cli
