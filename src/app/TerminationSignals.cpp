/*
 * Carries termination signals into the Qt event loop through a non-blocking pipe. The handler
 * writes the signal's number as one byte, the socket notifier wakes the loop, and Drain emits
 * received once for each byte. Handler and object share the pipe, which the first successful call
 * of CatchTerminationSignals opens; later calls change nothing while it is open.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler may only write; the event loop reads.
int pipeEnds[2] = {-1, -1};

extern "C" void OnSignal(int signalNumber) {
    // The signal may interrupt code that is about to read errno, so write must not leave its own
    // value there.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

void CatchTerminationSignals() {
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    CatchTerminationSignals();
    if (pipeEnds[0] < 0)
        return;
    // A signal caught before now is already in the pipe and arrives at the first event loop.
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
}

// Default handling comes back before the pipe closes, so the handler cannot write to a closed or
// reused descriptor.
TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    delete notifier_;
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void TerminationSignals::Drain() {
    unsigned char byte = 0;
    // With the pipe empty, the non-blocking read returns -1 and ends the loop instead of stalling
    // the program.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace app
