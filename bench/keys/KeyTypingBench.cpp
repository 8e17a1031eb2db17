// How fast keys reach a window: 2,000 characters typed by the key path of Quibex and by
// `xdotool type --delay 0` into the same window, timed until the typing returns and until the
// window has read the last of them (the window's own pace bounds the second).
// Run it on a private X server with a window manager, from a Release build:
//   tests/support/with-xvfb.sh --wm build/bench/key_typing_bench
//       build/tests/platform/x11/x11_key_receiver --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving
// The ratio lines tell how many times faster Quibex is (real time; xdotool's CPU time is its
// own process's, not counted here).
#include "RatioReport.h"
#include "X11Keyboard.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

const char* receiverProgram = nullptr;
constexpr const char* kTitle = "Quibex Typing Bench";

// Letters, digits and punctuation of every keymap, none of them special in the key notation.
std::string Characters() {
    const std::string pool =
        "The quick brown fox jumps over 13 lazy dogs. Pack MY BOX, 5 jugs; ok? yes!";
    std::string text;
    while (text.size() < 2000)
        text += pool;
    text.resize(2000);
    return text;
}

class Receiver {
public:
    Receiver() {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        char* argv[] = {const_cast<char*>(receiverProgram), const_cast<char*>(kTitle), nullptr};
        if (posix_spawn(&pid_, receiverProgram, &actions, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start the receiver");
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
        if (!ReadUntil("ready "))
            throw std::runtime_error("the receiver did not show");
    }
    ~Receiver() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        ::close(fd_);
    }
    // Reads until `count` lines have begun with the text, the releases of Shift not counted;
    // false after 30 s of silence.
    bool ReadUntil(const std::string& start, std::size_t count = 1) {
        static const std::string kShiftRelease = "release 1000020 ";
        for (;;) {
            std::size_t newline;
            while ((newline = buffer_.find('\n')) != std::string::npos) {
                const bool found = buffer_.compare(0, start.size(), start) == 0 &&
                                   buffer_.compare(0, kShiftRelease.size(), kShiftRelease) != 0;
                buffer_.erase(0, newline + 1);
                if (found && --count == 0)
                    return true;
            }
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 30000) <= 0)
                return false;
            char chunk[65536];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            buffer_.append(chunk, std::size_t(got));
        }
    }

private:
    pid_t pid_ = 0;
    int fd_ = -1;
    std::string buffer_;
};

Receiver& TheReceiver() {
    static Receiver receiver;
    static const bool activated = [] {
        platform::X11Keyboard().ActivateWindow(kTitle);
        return true;
    }();
    (void)activated;
    return receiver;
}

// Until the typing has returned (Quibex: the server has every key; xdotool: the process has
// ended), or until the window has read the last key as well. The window's reading is waited for
// in both, outside the time of the first.
enum class Until { Typed, Read };

void Wait(benchmark::State& state, Receiver& receiver, Until until, std::size_t keys) {
    if (until == Until::Typed)
        state.PauseTiming();
    if (!receiver.ReadUntil("release ", keys))
        state.SkipWithError("the keys never all arrived");
    if (until == Until::Typed)
        state.ResumeTiming();
}

void Quibex(benchmark::State& state, Until until) {
    Receiver& receiver = TheReceiver();
    const std::string keys = Characters();
    for (auto _ : state) {
        platform::X11Keyboard().SendKeys(keys);
        Wait(state, receiver, until, keys.size());
    }
}

void Xdotool(benchmark::State& state, Until until) {
    Receiver& receiver = TheReceiver();
    const std::string text = Characters();
    char* argv[] = {const_cast<char*>("xdotool"),    const_cast<char*>("type"),
                    const_cast<char*>("--delay"),    const_cast<char*>("0"),
                    const_cast<char*>(text.c_str()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("xdotool is not installed");
            break;
        }
        ::waitpid(pid, nullptr, 0);
        Wait(state, receiver, until, text.size());
    }
}

BENCHMARK_CAPTURE(Quibex, Typed, Until::Typed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Xdotool, Typed, Until::Typed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Quibex, Read, Until::Read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Xdotool, Read, Until::Read)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: key_typing_bench <x11_key_receiver> [benchmark flags]\n");
        return 2;
    }
    receiverProgram = argv[1];
    argv[1] = argv[0];
    return bench_support::RunWithRatios(
        argc - 1, argv + 1,
        {{"Xdotool/Typed/real_time", "Quibex/Typed/real_time",
          "xdotool type --delay 0 / Quibex, 2,000 characters typed"},
         {"Xdotool/Read/real_time", "Quibex/Read/real_time",
          "xdotool type --delay 0 / Quibex, 2,000 characters read by the window"}});
}
