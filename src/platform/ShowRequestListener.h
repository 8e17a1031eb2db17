#pragma once

#include <QObject>

#include <filesystem>

class QSocketNotifier;

namespace platform {

// The lock holder's end of the second-launch request: a Unix socket beside the lock, in a
// folder only this user can enter, that also checks each caller's user id. Every connection
// is one request to come to the front; the caller gets one byte once it has been handled.
class ShowRequestListener : public QObject {
    Q_OBJECT

public:
    // An empty path listens nowhere (the program runs without a lock).
    explicit ShowRequestListener(const std::filesystem::path& socketPath,
                                 QObject* parent = nullptr);
    ~ShowRequestListener() override;

    bool listening() const { return fd_ >= 0; }

signals:
    void showRequested();

private:
    void Accept();

    std::filesystem::path path_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
