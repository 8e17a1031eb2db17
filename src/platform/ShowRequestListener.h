#pragma once

#include "Clock.h"
#include "ShowRequestGate.h"

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>

class QSocketNotifier;

namespace platform {

// The lock holder's end of the second-launch request: a Unix socket beside the lock, in a
// folder only this user can enter, that also checks each caller's user id. A caller sends one
// byte, the request to come to the front, and gets one byte once it has been handled. The
// socket never holds up the event loop: it takes a few connections per turn, serves a few per
// second, reads one byte of each and waits for it a bounded time (instance::ShowRequestGate).
class ShowRequestListener : public QObject {
    Q_OBJECT

public:
    using SteadyNow = std::function<core::SteadyTime()>;

    // An empty path listens nowhere (the program runs without a lock).
    explicit ShowRequestListener(const std::filesystem::path& socketPath,
                                 QObject* parent = nullptr);
    // With other limits, and a clock of the test's.
    ShowRequestListener(const std::filesystem::path& socketPath, instance::ShowRequestLimits limits,
                        SteadyNow now, QObject* parent = nullptr);
    ~ShowRequestListener() override;

    bool listening() const { return fd_ >= 0; }
    // Served connections whose request has not come yet.
    std::size_t waitingCount() const { return gate_.waitingCount(); }

signals:
    void showRequested();

private:
    void Accept();
    void Read(int connection);
    void End(int connection);
    void CloseExpired();
    void ArmDeadline();

    std::filesystem::path path_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    instance::ShowRequestGate gate_;
    SteadyNow now_;
    std::map<int, QSocketNotifier*> waiting_;
    QTimer deadline_;
};

} // namespace platform
