/*
 * Starts real programs through the launcher and checks what they were given and what they left
 * behind. Most are small shell scripts, written to a temporary directory for each test, that
 * record their arguments, ids, signal settings and descriptors in files. The test waits for such a
 * file, which is renamed into place when complete, and compares its content. The launcher's side
 * is checked through /proc, where no child of the test process may remain. The last group covers
 * command lines that can't be started, with the error each must raise.
 */
#include "ProcessLauncher.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again and the loop ends.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void WriteFile(const fs::path& path, const std::string& bytes, mode_t mode) {
    {
        // The inner scope closes the file before anything runs it; Linux refuses to execute a file
        // that is still open for writing.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // chmod sets the exact mode, whatever the umask made of the new file.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Waits for a result the started program writes; it renames a finished file into place.
std::optional<std::string> WaitForFile(const fs::path& path) {
    // 3000 attempts 10 ms apart give the program about 30 seconds before the test gives up with
    // nullopt.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        std::ifstream in(path, std::ios::binary);
        if (in)
            return std::string(std::istreambuf_iterator<char>(in), {});
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

struct ProcessState {
    pid_t pid;
    char state;
};

// Every process whose parent is this one, read from /proc.
std::vector<ProcessState> ChildrenOfThisProcess() {
    // A child that has ended but was not waited for still has its /proc entry, with state Z, so
    // zombies are found here too.
    std::vector<ProcessState> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        // A process can vanish between the listing and this read; it is then simply left out.
        if (!std::getline(in, stat))
            continue;
        // The program name stands in parentheses and may itself contain blanks and parentheses. In
        // "42 (a) b) S 1" only the last one ends the name, and the state and the parent's id
        // follow it.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid == ::getpid())
            children.push_back({std::stoi(name), state});
    }
    return children;
}

std::string Describe(const std::vector<ProcessState>& processes) {
    std::string text;
    for (const ProcessState& p : processes)
        text += std::to_string(p.pid) + " state " + p.state + "; ";
    return text;
}

// A program that writes down what it was given: its arguments one per line, its process ids,
// its stdin, its open descriptors and its signal mask and ignored signals.
const char* const kRecorder = R"(#!/bin/sh
out='@DIR@/marker'
# Listed from a child shell: a redirection here would add a descriptor of the shell's own.
sh -c 'ls -l "/proc/$1/fd" > "$2"' sh $$ "$out.fds"
{
  echo "argc $#"
  for a in "$@"; do printf 'arg %s\n' "$a"; done
  while read -r key value; do
    case $key in SigBlk:|SigIgn:) echo "$key $value" ;; esac
  done < /proc/$$/status
  read -r stat < /proc/$$/stat
  set -f
  set -- ${stat##*) }
  echo "ppid $2"
  echo "pgid $3"
  echo "sid $4"
  echo "startup ${DESKTOP_STARTUP_ID-unset}"
  echo "canary ${QUIBEX_CANARY-unset}"
} > "$out.part"
mv "$out.part" "$out"
)";

// The recorder's output taken apart. Keys in values are the first word of a line as written, so
// the two signal entries keep their colon: "SigBlk:" and "SigIgn:". The descriptors map a number
// to the target of its link.
struct Record {
    std::vector<std::string> args;
    std::map<std::string, std::string> values;
    std::map<int, std::string> descriptors;
};

// Gives each test a directory of its own and restores PATH afterwards, so tests may change PATH
// freely.
class ProcessLauncherTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, which then
        // holds the real path.
        std::string pattern = (fs::temp_directory_path() / "quibex-process-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        if (const char* path = std::getenv("PATH"))
            savedPath_ = path;
    }
    void TearDown() override {
        if (savedPath_)
            ::setenv("PATH", savedPath_->c_str(), 1);
        fs::remove_all(dir_);
    }

    // Test parameters are built before any directory exists, so they carry the placeholder @DIR@
    // and are completed here.
    std::string InDir(const std::string& text) const {
        return ReplaceAll(text, "@DIR@", dir_.string());
    }

    fs::path WriteRecorder(const fs::path& path) {
        WriteFile(path, InDir(kRecorder), 0755);
        return path;
    }

    std::optional<Record> WaitForRecord() {
        const std::optional<std::string> text = WaitForFile(dir_ / "marker");
        if (!text)
            return std::nullopt;
        Record record;
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);) {
            // Only the first blank separates key and value, so "arg a b" keeps "a b" whole and
            // "arg " yields an empty argument.
            const std::size_t blank = line.find(' ');
            const std::string key = line.substr(0, blank);
            const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (key == "arg")
                record.args.push_back(value);
            else
                record.values[key] = value;
        }
        // The recorder writes this listing before it renames the marker into place, so it is
        // complete once the marker exists.
        std::ifstream fds(dir_ / "marker.fds");
        for (std::string line; std::getline(fds, line);) {
            const std::size_t arrow = line.find(" -> ");
            if (arrow == std::string::npos)
                continue;
            // In a line ending in "0 -> /dev/null" the number stands between the last blank before
            // the arrow and the arrow. Lines without an arrow, such as the total, were skipped
            // above.
            const std::size_t number = line.rfind(' ', arrow - 1) + 1;
            record.descriptors[std::stoi(line.substr(number, arrow - number))] =
                line.substr(arrow + 4);
        }
        return record;
    }

    fs::path dir_;
    std::optional<std::string> savedPath_;
    platform::ProcessLauncher launcher_;
};

struct ArgumentCase {
    const char* name;
    std::string arguments;
    std::vector<std::string> expected;
};

// Makes gtest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << c.name;
}

class ArgumentsTest : public ProcessLauncherTest,
                      public testing::WithParamInterface<ArgumentCase> {};

// The command line is split by quoting rules alone. Variables, globs, redirections and command
// substitutions must reach the program as plain text.
TEST_P(ArgumentsTest, ArriveAsTypedWithoutAShell) {
    const fs::path recorder = WriteRecorder(dir_ / "record");
    // With empty arguments the line ends in a blank, which must not turn into an empty argument.
    launcher_.Start(recorder.string() + " " + InDir(GetParam().arguments));
    const std::optional<Record> record = WaitForRecord();
    ASSERT_TRUE(record) << "the program wrote no record";
    std::vector<std::string> expected;
    for (const std::string& arg : GetParam().expected)
        expected.push_back(InDir(arg));
    // The count comes from the program's own $#, independently of how the lines were parsed above.
    EXPECT_EQ(record->values.at("argc"), std::to_string(expected.size()));
    EXPECT_EQ(record->args, expected);
    EXPECT_FALSE(fs::exists(dir_ / "redirected")) << "a > was taken as a redirection";
}

// The backslash row shows the difference inside double quotes: "a\\b" becomes a\b, while "\q"
// keeps its backslash because q needs no escape. Quoted empty words count as arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsTest,
    testing::Values(
        ArgumentCase{"None", "", {}}, ArgumentCase{"PlainWords", "one two", {"one", "two"}},
        ArgumentCase{"Spaces", R"('a b' "c  d" e\ f)", {"a b", "c  d", "e f"}},
        ArgumentCase{"Quotes", R"("it's" 'say "hi"' \" \')", {"it's", R"(say "hi")", "\"", "'"}},
        ArgumentCase{"EmptyQuotedArguments", R"('' x "")", {"", "x", ""}},
        ArgumentCase{"ShellCharacters",
                     R"(; a;b | x|y > @DIR@/redirected & $HOME "$HOME" * `id` $(id) ~ #)",
                     {";", "a;b", "|", "x|y", ">", "@DIR@/redirected", "&", "$HOME", "$HOME", "*",
                      "`id`", "$(id)", "~", "#"}},
        ArgumentCase{"Backslashes",
                     R"('C:\TOOLS\X.EXE' "a\\b" "\q")",
                     {R"(C:\TOOLS\X.EXE)", R"(a\b)", R"(\q)"}},
        ArgumentCase{"Utf8", "é '€ x'", {"é", "€ x"}}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// Sets up descriptors, signal settings and stdin that exec would pass on, starts the recorder,
// puts everything back and only then looks at the record.
TEST_F(ProcessLauncherTest, ProgramIsDetachedWithNullStdinAndNothingOfOurs) {
    // A descriptor and signal settings of ours that a careless start would hand on.
    const int canary = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(canary, 0);
    struct sigaction ignore {};
    // Ignored signals stay ignored across exec, whereas handlers are reset; that makes SIG_IGN the
    // setting to test with.
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldPipe {};
    struct sigaction oldFileSize {};
    ::sigaction(SIGPIPE, &ignore, &oldPipe);
    ::sigaction(SIGXFSZ, &ignore, &oldFileSize);
    // The mask of blocked signals survives exec too. A program started with SIGTERM blocked would
    // not react to a normal request to end.
    sigset_t blocked;
    sigset_t oldMask;
    ::sigemptyset(&blocked);
    ::sigaddset(&blocked, SIGUSR1);
    ::sigaddset(&blocked, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &oldMask);

    // Our stdin is something other than /dev/null for the start.
    WriteFile(dir_ / "our-stdin", "", 0644);
    // Kept so that the test's own stdin can be put back after the start.
    const int savedStdin = ::dup(STDIN_FILENO);
    const int ourStdin = ::open((dir_ / "our-stdin").c_str(), O_RDONLY);
    ASSERT_GE(ourStdin, 0);
    ::dup2(ourStdin, STDIN_FILENO);
    ::close(ourStdin);

    // A path with a blank, quoted, exercises the program word too.
    fs::create_directory(dir_ / "my tools");
    // The blank in "my tools" would split the program word if the quotes were not honoured.
    const fs::path recorder = WriteRecorder(dir_ / "my tools" / "record");
    launcher_.Start("'" + recorder.string() + "'");

    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);

    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGPIPE, &oldPipe, nullptr);
    ::sigaction(SIGXFSZ, &oldFileSize, nullptr);
    ::close(canary);

    const std::optional<Record> record = WaitForRecord();
    ASSERT_TRUE(record) << "the program wrote no record";
    EXPECT_NE(record->values.at("sid"), std::to_string(::getsid(0)));
    // The leader of a new session also leads its process group, so both ids are equal; the check
    // above shows that the session is not the test's.
    EXPECT_EQ(record->values.at("pgid"), record->values.at("sid")) << "not in a session of its own";
    EXPECT_NE(record->values.at("ppid"), std::to_string(::getpid())) << "left to us as a child";
    // The kernel prints the mask as 16 hex digits, one bit per signal; all zeros means that none
    // is blocked, and in the next check that none is ignored.
    EXPECT_EQ(record->values.at("SigBlk:"), "0000000000000000");
    EXPECT_EQ(record->values.at("SigIgn:"), "0000000000000000");

    // Without this check a missing stdin would make at(0) throw instead of failing with a clear
    // message.
    ASSERT_TRUE(record->descriptors.count(0));
    EXPECT_EQ(record->descriptors.at(0), "/dev/null");
    for (const auto& [fd, target] : record->descriptors) {
        // stdout and stderr are shared with us; the shell keeps its script open.
        if (fd <= 2 || target == recorder.string())
            continue;
        ADD_FAILURE() << "descriptor " << fd << " -> " << target << " was inherited";
    }
}

// The program inherits the environment, except that DESKTOP_STARTUP_ID is replaced by a new id for
// each start. The returned StartedProgram must name the same id and session the program itself
// sees.
TEST_F(ProcessLauncherTest, ProgramGetsOurEnvironmentWithAStartupIdOfItsOwn) {
    // The identity we were started with belongs to our own start, not to the program's.
    ::setenv("DESKTOP_STARTUP_ID", "given-to-us_TIME123", 1);
    ::setenv("QUIBEX_CANARY", "kept", 1);
    const fs::path recorder = WriteRecorder(dir_ / "record");
    std::vector<platform::StartedProgram> starts;
    for (int i = 0; i < 2; ++i) {
        // Without this the second round would find the first round's record at once and compare it
        // with the new id.
        fs::remove(dir_ / "marker");
        starts.push_back(launcher_.Start(recorder.string()));
        const std::optional<Record> record = WaitForRecord();
        ASSERT_TRUE(record) << "the program wrote no record";
        EXPECT_EQ(record->values.at("canary"), "kept");
        EXPECT_EQ(record->values.at("startup"), starts.back().startupId);
        EXPECT_EQ(record->values.at("sid"), std::to_string(starts.back().session));
    }
    ::unsetenv("DESKTOP_STARTUP_ID");
    ::unsetenv("QUIBEX_CANARY");
    for (const platform::StartedProgram& start : starts) {
        EXPECT_TRUE(start.startupId.starts_with("quibex-" + std::to_string(::getpid()) + "-"))
            << start.startupId;
        // Time 0: no user action led to this start.
        EXPECT_TRUE(start.startupId.ends_with("_TIME0")) << start.startupId;
    }
    // The process id in the prefix is the same for both starts, so something else in the id has to
    // tell them apart.
    EXPECT_NE(starts[0].startupId, starts[1].startupId);
}

// The program blocks on a FIFO until the test writes to it. That gives a span in which it surely
// runs, during which Start must have returned and the test process must have no child.
TEST_F(ProcessLauncherTest, StartReturnsWhileTheProgramRunsAndLeavesNoChild) {
    ASSERT_EQ(::mkfifo((dir_ / "gate").c_str(), 0600), 0);
    const fs::path waiter = dir_ / "wait-at-gate";
    WriteFile(waiter, InDir(R"(#!/bin/sh
echo $$ > '@DIR@/started.part' && mv '@DIR@/started.part' '@DIR@/started'
read -r line < '@DIR@/gate'
echo "$line" > '@DIR@/done.part' && mv '@DIR@/done.part' '@DIR@/done'
)"),
              0755);
    // Started from a thread of its own so that a start that waited for the program fails here
    // instead of hanging: the gate below lets the program go in either case.
    std::promise<void> returned;
    std::future<void> startReturned = returned.get_future();
    std::thread starter([&] {
        try {
            launcher_.Start(waiter.string());
            returned.set_value();
        } catch (...) {
            // Carries an error from Start to the get() below; leaving the thread function it would
            // end the test program.
            returned.set_exception(std::current_exception());
        }
    });
    const bool returnedFirst = startReturned.wait_for(30s) == std::future_status::ready;
    EXPECT_TRUE(returnedFirst) << "Start waited for the program";
    if (returnedFirst) {
        // Checked only if Start came back: while it is still running, a child of this process
        // could be a normal part of the start.
        EXPECT_EQ(ChildrenOfThisProcess().size(), 0u) << Describe(ChildrenOfThisProcess());
    }

    const std::optional<std::string> started = WaitForFile(dir_ / "started");
    const std::string pid = started ? started->substr(0, started->find('\n')) : "";
    if (returnedFirst && started) {
        EXPECT_TRUE(fs::exists(fs::path("/proc") / pid / "stat")) << "the program did not wait";
    }

    int gate = -1;
    for (int attempt = 0; attempt < 3000 && gate < 0; ++attempt) {
        // Opening the write end with O_NONBLOCK fails as long as nobody reads the FIFO, so it is
        // retried for about 30 seconds. A blocking open would hang for good if the program never
        // got there.
        gate = ::open((dir_ / "gate").c_str(), O_WRONLY | O_NONBLOCK);
        if (gate < 0)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(gate, 0) << "the program never opened its gate";
    if (gate >= 0) {
        EXPECT_EQ(::write(gate, "go\n", 3), 3);
        ::close(gate);
    }
    // Joined only after the gate was opened, so even a Start that waits for the program can
    // finish.
    starter.join();
    ASSERT_NO_THROW(startReturned.get());
    ASSERT_TRUE(started) << "the program did not start";
    const std::optional<std::string> done = WaitForFile(dir_ / "done");
    ASSERT_TRUE(done);
    EXPECT_EQ(*done, "go\n");

    // Waits until the program has really gone, so the last check also covers what remains after
    // its end.
    for (int attempt = 0; attempt < 3000 && fs::exists(fs::path("/proc") / pid); ++attempt)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(ChildrenOfThisProcess().size(), 0u) << Describe(ChildrenOfThisProcess());
}

TEST_F(ProcessLauncherTest, ProgramsThatEndAtOnceLeaveNoZombies) {
    for (int i = 0; i < 5; ++i)
        launcher_.Start("true");
    launcher_.Start("false");
    // There is no waiting before this check: whatever helper process a start uses must be reaped
    // before Start returns. The nonzero exit status of "false" is no error of the start.
    EXPECT_EQ(ChildrenOfThisProcess().size(), 0u) << Describe(ChildrenOfThisProcess());
}

// The first match in PATH lacks the execute bit. The search must go on to bin2 instead of
// reporting the first file as not executable.
TEST_F(ProcessLauncherTest, PathSearchPassesOverAProgramThatCannotBeExecuted) {
    fs::create_directory(dir_ / "bin1");
    fs::create_directory(dir_ / "bin2");
    WriteFile(dir_ / "bin1" / "tool", "#!/bin/sh\nexit 0\n", 0644);
    WriteRecorder(dir_ / "bin2" / "tool");
    ::setenv("PATH", InDir("@DIR@/bin1:@DIR@/bin2:/usr/bin:/bin").c_str(), 1);
    // PATH still ends in the system directories because the recorder inherits it and needs ls and
    // mv.
    launcher_.Start("tool 'from path'");
    const std::optional<Record> record = WaitForRecord();
    ASSERT_TRUE(record) << "the program on PATH did not run";
    EXPECT_EQ(record->args, std::vector<std::string>{"from path"});
}

struct FailureCase {
    const char* name;
    std::string commandLine;
    std::int32_t number;
    // Set as PATH for the start when not null.
    const char* path = nullptr;
    // The description, which says why after "Last attempt failed: ", when not null.
    const char* reason = nullptr;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds files that can't be started, each for a different reason, and one that can, for the command
// lines that are wrong in themselves.
class StartFailureTest : public ProcessLauncherTest,
                         public testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        // The base class creates dir_, so it has to run first.
        ProcessLauncherTest::SetUp();
        // If this were run after all, for example by handing it to a shell, it would leave the
        // file "ran" behind.
        WriteFile(dir_ / "no-execute-bit", "#!/bin/sh\ntouch '" + (dir_ / "ran").string() + "'\n",
                  0644);
        fs::create_directory(dir_ / "a-directory");
        WriteFile(dir_ / "missing-interpreter", "#!/nonexistent/quibex-interpreter\n", 0755);
        // Executable, but with neither a script line nor a known binary format. The literal is
        // split because the E would otherwise be read as another hex digit of \x7f; the 12 is its
        // length, 1 + 4 + 7 bytes.
        WriteFile(dir_ / "no-interpreter-line",
                  std::string("\x7f"
                              "ELG\x01garbage",
                              12),
                  0755);
        WriteFile(dir_ / "plain-file", "text\n", 0644);
        WriteFile(dir_ / "runs", "#!/bin/sh\ntouch '" + (dir_ / "ran").string() + "'\n", 0755);
        fs::create_directory(dir_ / "bin");
        WriteFile(dir_ / "bin" / "no-execute-bit", "#!/bin/sh\n", 0644);
        fs::create_directory(dir_ / "bin" / "a-directory");
    }
};

TEST_P(StartFailureTest, ThrowsItsNumberAndStartsNothing) {
    const FailureCase& c = GetParam();
    if (c.path)
        ::setenv("PATH", InDir(c.path).c_str(), 1);
    const std::string commandLine = InDir(c.commandLine);
    try {
        launcher_.Start(commandLine);
        ADD_FAILURE() << "no error for " << commandLine;
    } catch (const core::Error& error) {
        EXPECT_EQ(error.number, c.number) << error.description;
        EXPECT_EQ(error.source, core::kErrorSource);
        // A "not found" error has to name the program. The cases with this number have no blank in
        // the program word, so cutting at the first one gives the word; without a blank the whole
        // line is used.
        if (c.number == core::kFileNotFound) {
            const std::string program = commandLine.substr(0, commandLine.find(' '));
            EXPECT_NE(error.description.find(program), std::string::npos) << error.description;
        }
        if (c.reason) {
            EXPECT_EQ(error.description, InDir(c.reason));
        }
    }
    // The cases with an unclosed quote or a trailing backslash name a program that works, so the
    // missing file shows that the line was rejected before anything started.
    EXPECT_FALSE(fs::exists(dir_ / "ran"));
    EXPECT_EQ(ChildrenOfThisProcess().size(), 0u) << Describe(ChildrenOfThisProcess());
}

// A program that isn't there, also when its path leads through a plain file, gives kFileNotFound.
// One that is there but can't be executed, and a command line that can't be parsed or names no
// program, give kInvalidCall. An empty quoted first word counts as the program and is not skipped
// in favour of the next word.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    testing::Values(
        FailureCase{"MissingProgramOnPath", "quibex-no-such-program-4711 arg", core::kFileNotFound,
                    nullptr, "program not found on PATH: quibex-no-such-program-4711"},
        FailureCase{"MissingOnOurPath", "absent", core::kFileNotFound, "@DIR@/bin",
                    "program not found on PATH: absent"},
        FailureCase{"MissingPath", "@DIR@/missing", core::kFileNotFound, nullptr,
                    "program not found: @DIR@/missing"},
        FailureCase{"MissingRelativePath", "./quibex-no-such-program-4711", core::kFileNotFound},
        FailureCase{"PathThroughAFile", "@DIR@/plain-file/prog", core::kFileNotFound},
        FailureCase{"NoExecuteBit", "@DIR@/no-execute-bit", core::kInvalidCall, nullptr,
                    "program not executable: @DIR@/no-execute-bit"},
        FailureCase{"OnlyWithoutExecuteBitOnPath", "no-execute-bit", core::kInvalidCall,
                    "@DIR@/bin", "program not executable: no-execute-bit"},
        FailureCase{"Directory", "@DIR@/a-directory", core::kInvalidCall},
        FailureCase{"OnlyADirectoryOnPath", "a-directory", core::kInvalidCall, "@DIR@/bin"},
        FailureCase{"MissingInterpreter", "@DIR@/missing-interpreter", core::kInvalidCall},
        FailureCase{"NoInterpreterLine", "@DIR@/no-interpreter-line", core::kInvalidCall},
        FailureCase{"EmptyCommandLine", "", core::kInvalidCall},
        FailureCase{"OnlyBlanks", "  \t ", core::kInvalidCall},
        FailureCase{"EmptyProgramWord", "'' @DIR@/runs", core::kInvalidCall},
        FailureCase{"UnclosedQuote", "@DIR@/runs 'abc", core::kInvalidCall},
        FailureCase{"TrailingBackslash", "@DIR@/runs abc\\", core::kInvalidCall}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
