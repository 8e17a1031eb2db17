#include "ShowRequestListener.h"

#include <QSocketNotifier>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

ShowRequestListener::ShowRequestListener(const std::filesystem::path& socketPath, QObject* parent)
    : QObject(parent) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.native().size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        return;
    // We hold the lock, so a socket file left here is a killed holder's.
    ::unlink(socketPath.c_str());
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    path_ = socketPath;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ShowRequestListener::Accept);
}

ShowRequestListener::~ShowRequestListener() {
    if (fd_ < 0)
        return;
    delete notifier_;
    ::close(fd_);
    ::unlink(path_.c_str());
}

void ShowRequestListener::Accept() {
    for (;;) {
        const int caller = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (caller < 0)
            return;
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool ours = ::getsockopt(caller, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                          peer.uid == ::getuid();
        if (ours) {
            emit showRequested();
            const char answer = 1;
            [[maybe_unused]] const auto written = ::send(caller, &answer, 1, MSG_NOSIGNAL);
        }
        ::close(caller);
    }
}

} // namespace platform
