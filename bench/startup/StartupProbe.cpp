// Times a program's start-up and close from X events, for bench/startup/measure.sh.
//
//   startup_probe run [--name TITLE] [--settle MS] [--hold MS] -- PROGRAM [ARGS...]
//     Watches the root window (SubstructureNotify), starts PROGRAM, and takes its first mapped
//     top-level window (with the title, if given) as the main window: the map is its MapNotify,
//     the first paint its first Damage report after the map, so no polling stands between the
//     event and the reading. At both it reads the process's CPU time (all threads, in ns). It
//     reads the CPU time again MS after the paint (--settle, default 400), and the CPU time and
//     RSS --hold MS after the paint (default 3000), then sends SIGTERM and times until the
//     process has ended. Prints one line of name=value pairs (times in ms, RSS in kB).
//   startup_probe save FILE [COUNT]
//     The physical cost of an atomic save of FILE's bytes beside it: a temporary, one write,
//     fsync, rename, fsync of the folder; COUNT times (default 1), prints each time in ms.
//
// Needs an X server without a window manager (the main window must be a child of the root).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "startup_probe: %s\n", what.c_str());
    std::exit(2);
}

double MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The CPU time of the whole process (every thread, also those that have ended), in ms.
double ProcessCpuMs(pid_t pid) {
    clockid_t clock = 0;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

std::optional<long> WindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

std::string WindowTitle(Display* display, Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

// A window may be gone by the time we ask about it.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

int Run(int argc, char** argv) {
    std::string title;
    double settleMs = 400;
    double holdMs = 3000;
    int i = 0;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc)
            Fail("missing value after " + std::string(argv[i]));
        if (std::strcmp(argv[i], "--name") == 0)
            title = argv[++i];
        else if (std::strcmp(argv[i], "--settle") == 0)
            settleMs = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--hold") == 0)
            holdMs = std::atof(argv[++i]);
        else
            Fail("unknown option " + std::string(argv[i]));
    }
    if (i + 1 >= argc)
        Fail("no program after --");
    char** program = argv + i + 1;

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        Fail("cannot open the display");
    XSetErrorHandler(IgnoreXErrors);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError))
        Fail("the X server has no Damage extension");
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double started = MonotonicMs();
    const pid_t child = fork();
    if (child < 0)
        Fail("fork failed");
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(program[0], program);
        std::fprintf(stderr, "startup_probe: cannot start %s: %s\n", program[0],
                     std::strerror(errno));
        _exit(127);
    }

    Window main = 0;
    double mapMs = -1, mapCpu = -1, paintMs = -1, paintCpu = -1;
    double settledCpu = -1, holdCpu = -1;
    long rss = -1;
    constexpr double kGiveUpMs = 60000;
    const auto over = [&](const char* why) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        Fail(why);
    };
    for (;;) {
        const double now = MonotonicMs();
        if (paintMs >= 0 && settledCpu < 0 && now - started >= paintMs + settleMs)
            settledCpu = ProcessCpuMs(child);
        if (paintMs >= 0 && now - started >= paintMs + holdMs) {
            holdCpu = ProcessCpuMs(child);
            rss = ResidentKb(child);
            break;
        }
        if (paintMs < 0 && now - started > kGiveUpMs)
            over("no main window was painted within a minute");
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            Fail("the program ended before its window was painted");

        double wait = 50;
        if (paintMs >= 0)
            wait = std::min(wait, (settledCpu < 0 ? paintMs + settleMs : paintMs + holdMs) -
                                      (now - started));
        if (!XPending(display)) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, std::max(0, static_cast<int>(wait)));
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            const double at = MonotonicMs() - started;
            if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
                !event.xcreatewindow.override_redirect) {
                // Before the window can be painted: its first paint is then reported.
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(display);
            } else if (event.type == MapNotify && main == 0 && event.xmap.event == root &&
                       !event.xmap.override_redirect) {
                const Window window = event.xmap.window;
                if (WindowPid(display, window) == static_cast<long>(child) &&
                    (title.empty() || WindowTitle(display, window) == title)) {
                    mapCpu = ProcessCpuMs(child);
                    main = window;
                    mapMs = at;
                }
            } else if (event.type == damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (main != 0 && damage.drawable == main && paintMs < 0) {
                    paintCpu = ProcessCpuMs(child);
                    paintMs = at;
                }
                XDamageSubtract(display, damage.damage, None, None);
            }
        }
    }

    const double term = MonotonicMs();
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    while ((ended = wait4(child, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    const double closeMs = MonotonicMs() - term;
    const double totalCpu =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("map_ms=%.2f paint_ms=%.2f cpu_map_ms=%.2f cpu_paint_ms=%.2f cpu_settled_ms=%.2f "
                "cpu_hold_ms=%.2f rss_kb=%ld close_ms=%.2f cpu_total_ms=%.2f peak_rss_kb=%ld "
                "exit=%d\n",
                mapMs, paintMs, mapCpu, paintCpu, settledCpu, holdCpu, rss, closeMs, totalCpu,
                usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    XCloseDisplay(display);
    return 0;
}

void Check(bool ok, const char* what) {
    if (!ok)
        Fail(std::string(what) + ": " + std::strerror(errno));
}

int Save(int argc, char** argv) {
    if (argc < 1)
        Fail("save needs a file");
    const std::string path = argv[0];
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Check(static_cast<bool>(in) || in.eof(), "read");
    const std::string slash = path.find('/') == std::string::npos ? "./" + path : path;
    const std::string folder = slash.substr(0, slash.rfind('/'));
    const std::string target = path + ".raw-save";
    for (int n = 0; n < count; ++n) {
        const double start = MonotonicMs();
        std::string pattern = target + ".XXXXXX";
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        Check(fd >= 0, "mkostemp");
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
            Check(written > 0, "write");
            done += static_cast<std::size_t>(written);
        }
        Check(fsync(fd) == 0, "fsync");
        Check(close(fd) == 0, "close");
        Check(rename(pattern.c_str(), target.c_str()) == 0, "rename");
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(dir >= 0, "open folder");
        fsync(dir);
        close(dir);
        std::printf("%.2f\n", MonotonicMs() - start);
    }
    unlink(target.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "run") == 0)
        return Run(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "save") == 0)
        return Save(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: startup_probe run [--name TITLE] [--settle MS] [--hold MS] -- "
                         "PROGRAM [ARGS...]\n       startup_probe save FILE [COUNT]\n");
    return 2;
}
