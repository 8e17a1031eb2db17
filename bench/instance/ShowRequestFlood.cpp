// The lock holder's event loop under a flood of second-launch requests by the same user: a
// shown main window brought to the front for each request served, as the program does, and a
// 1 ms heartbeat timer whose worst gap is measured, first idle, then while a number of threads
// connect to the instance socket as fast as they can (each connection sends the request and
// closes). Prints both worst gaps, their ratio, the connections made and the requests served.
//
// Usage: tests/support/with-xvfb.sh --wm build/bench/show_request_flood [seconds] [threads]
// (defaults: 3 seconds each phase, 4 threads; any Qt platform works, X11 is the real one)

#include "Desktop.h"
#include "ShowRequestListener.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The worst gap between two beats of a 1 ms timer while the event loop runs for that long.
double WorstGap_ms(std::chrono::milliseconds phase) {
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    Clock::time_point last = Clock::now();
    Clock::duration worst{};
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        worst = std::max(worst, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(phase, &loop, &QEventLoop::quit);
    beat.start();
    last = Clock::now();
    loop.exec();
    return std::chrono::duration<double, std::milli>(worst).count();
}

// Connects, sends the request and closes, until the end; counts the connections made. A connect
// waits at most 100 ms for room in the holder's queue, so the flood ends on time even while the
// holder's event loop stands still.
void Flood(const std::string& socketPath, Clock::time_point end, std::atomic<long>& connections) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    const timeval patience{0, 100000};
    while (Clock::now() < end) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const char request = 'S';
            [[maybe_unused]] const auto sent = ::send(fd, &request, 1, MSG_NOSIGNAL);
            connections.fetch_add(1, std::memory_order_relaxed);
        }
        ::close(fd);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const std::chrono::milliseconds phase(seconds * 1000);
    QApplication app(argc, argv);

    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    ::chmod(folder.path().toLocal8Bit().constData(), 0700);
    const std::string socketPath = folder.path().toStdString() + "/flood.socket";

    QWidget window;
    window.resize(458, 320);
    window.show();
    platform::ShowRequestListener listener(socketPath);
    if (!listener.listening()) {
        std::fprintf(stderr, "show_request_flood: cannot listen on %s\n", socketPath.c_str());
        return 1;
    }
    long served = 0;
    QObject::connect(&listener, &platform::ShowRequestListener::showRequested, &window, [&] {
        ++served;
        app::BringToFront(window);
    });

    WorstGap_ms(std::chrono::milliseconds(500)); // the window shows meanwhile
    const double idle = WorstGap_ms(phase);

    std::atomic<long> connections{0};
    std::vector<std::thread> flood;
    const Clock::time_point end = Clock::now() + phase;
    for (int i = 0; i < threads; ++i)
        flood.emplace_back(Flood, socketPath, end, std::ref(connections));
    const double flooded = WorstGap_ms(phase);
    for (std::thread& thread : flood)
        thread.join();
    QCoreApplication::processEvents();

    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("idle    %d s: worst heartbeat gap %.2f ms\n", seconds, idle);
    std::printf("flood   %d s: worst heartbeat gap %.2f ms, %ld connections from %d threads, "
                "%ld requests served\n",
                seconds, flooded, connections.load(), threads, served);
    std::printf("ratio   flood / idle worst gap: %.2f\n", flooded / idle);
    return 0;
}
