/*
 * Listens on a Unix socket for one-byte requests from processes of the same user and emits
 * showRequested for each valid one. Accept passes connections through the gate and gives each
 * admitted one a notifier; then either Read finishes it or the single-shot timer lets CloseExpired
 * drop it. The gate and waiting_ track the same descriptors, so both must forget one before it is
 * closed and its number can be reused.
 */
#include "ShowRequestListener.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

core::SteadyTime ReadSteadyClock() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

bool SameUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

} // namespace

ShowRequestListener::ShowRequestListener(const std::filesystem::path& socketPath, QObject* parent)
    : ShowRequestListener(socketPath, {}, ReadSteadyClock, parent) {}

ShowRequestListener::ShowRequestListener(const std::filesystem::path& socketPath,
                                         instance::ShowRequestLimits limits, SteadyNow now,
                                         QObject* parent)
    : QObject(parent), gate_(limits), now_(std::move(now)) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &ShowRequestListener::CloseExpired);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves room for the terminating zero that the cleared address supplies: with the 108-byte
    // sun_path of Linux, 107 bytes fit and 108 are refused.
    if (socketPath.empty() || socketPath.native().size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size());
    // Non-blocking: an accept that finds nothing returns at once.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        return;
    // We hold the lock, so a socket file left here is a killed holder's.
    ::unlink(socketPath.c_str());
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, limits.acceptsPerTurn) != 0) {
        ::close(fd_);
        // With fd_ back at -1, listening() is false and the destructor neither closes the number
        // again nor unlinks a path.
        fd_ = -1;
        return;
    }
    path_ = socketPath;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ShowRequestListener::Accept);
}

ShowRequestListener::~ShowRequestListener() {
    for (const auto& [connection, notifier] : waiting_) {
        delete notifier;
        ::close(connection);
    }
    if (fd_ < 0)
        return;
    delete notifier_;
    ::close(fd_);
    ::unlink(path_.c_str());
}

void ShowRequestListener::Accept() {
    CloseExpired();
    // A few per turn: whatever waits beyond them comes at the next turn, after the others.
    for (int taken = 0; taken < gate_.limits().acceptsPerTurn; ++taken) {
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0)
            break;
        if (!SameUser(connection) || !gate_.Admit(connection, now_())) {
            ::close(connection);
            // A refused connection still counts towards the turn's limit, which keeps the loop
            // bounded.
            continue;
        }
        auto* notifier = new QSocketNotifier(connection, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, connection] { Read(connection); });
        waiting_.emplace(connection, notifier);
    }
    ArmDeadline();
}

void ShowRequestListener::Read(int connection) {
    char request = 0;
    const ssize_t read =
        ::recv(connection, &request, instance::ShowRequestGate::kRequestBytes, MSG_DONTWAIT);
    // Nothing has arrived yet, so the connection stays waiting under its old deadline. A caller
    // that hung up gives 0 instead and is closed below without an answer.
    if (read < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Out of the waiting ones before anything is done for it: a slot may run an event loop.
    const bool shown = read == 1 && request == instance::ShowRequestGate::kShowRequest;
    if (const auto found = waiting_.find(connection); found != waiting_.end()) {
        // This call comes from the notifier's own signal, so the notifier is only disabled here
        // and deleted later.
        found->second->setEnabled(false);
        found->second->deleteLater();
        waiting_.erase(found);
    }
    gate_.Finish(connection);
    if (shown) {
        // Directly connected slots finish before the answer goes out. MSG_NOSIGNAL keeps a caller
        // that has left from raising SIGPIPE.
        emit showRequested();
        const char answer = 1;
        [[maybe_unused]] const auto written = ::send(connection, &answer, 1, MSG_NOSIGNAL);
    }
    ::close(connection);
    ArmDeadline();
}

void ShowRequestListener::End(int connection) {
    if (const auto found = waiting_.find(connection); found != waiting_.end()) {
        delete found->second;
        waiting_.erase(found);
    }
    gate_.Finish(connection);
    ::close(connection);
}

void ShowRequestListener::CloseExpired() {
    for (const int connection : gate_.TakeExpired(now_()))
        End(connection);
    ArmDeadline();
}

void ShowRequestListener::ArmDeadline() {
    const auto next = gate_.nextDeadline();
    if (!next) {
        deadline_.stop();
        return;
    }
    // Rounded up so that the timer does not aim short of the deadline: 2.3 ms left becomes 3. A
    // deadline already past gives 0, which fires at the next turn of the event loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - now_());
    deadline_.start(std::max(left, std::chrono::milliseconds(0)));
}

} // namespace platform
