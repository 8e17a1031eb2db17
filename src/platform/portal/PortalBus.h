#pragma once

#include "ThreadCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace platform::portal {

// Keeps the signals and calls that reach us until a waiting thread takes them. Lives on the
// bus's own thread; its slots run there.
class MessageInbox final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.quibex.KWinReport")
public:
    using Match = std::function<bool(const QDBusMessage&)>;

    // Takes the first message that matches, waiting until the deadline or a stop request.
    std::optional<QDBusMessage>
    Take(const Match& match, std::chrono::steady_clock::time_point deadline, std::stop_token stop);
    // Takes the first message that matches, if one has come.
    std::optional<QDBusMessage> TakeNow(const Match& match);
    // Forgets the messages that match.
    void Drop(const Match& match);

public slots:
    void Keep(const QDBusMessage& message);
    // Called by our KWin script through callDBus: the outcome of one of its runs.
    Q_SCRIPTABLE void Report(const QString& run, const QString& match, bool activated, bool own,
                             const QDBusMessage& message);

private:
    std::optional<QDBusMessage> TakeLocked(const Match& match);

    std::mutex mutex_;
    std::condition_variable_any arrived_;
    std::deque<QDBusMessage> messages_;
};

// A private connection to the session bus whose signals and incoming calls are handled on a
// thread of its own: the key worker's thread has no event loop, and blocks while it waits, so
// nothing could be delivered there. Method calls are made from the caller's thread (Qt's D-Bus
// calls are thread-safe and block without an event loop). Made, used and ended on one thread.
class PortalBus {
public:
    // An object path Quibex serves, for the reports of its KWin scripts.
    static constexpr const char* kReportPath = "/io/github/quibex/KWinReport";
    static constexpr const char* kReportInterface = "io.github.quibex.KWinReport";

    PortalBus();
    ~PortalBus();
    PortalBus(const PortalBus&) = delete;
    PortalBus& operator=(const PortalBus&) = delete;

    bool connected() const {
        thread_.Check();
        return connection_.isConnected();
    }
    QDBusConnection& connection() {
        thread_.Check();
        return connection_;
    }
    // Our unique name on the bus, ":1.42".
    QString uniqueName() const {
        thread_.Check();
        return connection_.baseService();
    }

    // Delivers the signal into the inbox from now on; true when the bus accepted the match.
    bool Subscribe(const QString& service, const QString& path, const QString& interface,
                   const QString& name);
    void Unsubscribe(const QString& service, const QString& path, const QString& interface,
                     const QString& name);
    MessageInbox& inbox() {
        thread_.Check();
        return *inbox_;
    }

    // A blocking call; the reply, which may be an error reply.
    QDBusMessage Call(const QDBusMessage& message, std::chrono::milliseconds timeout);

private:
    [[no_unique_address]] ThreadCheck thread_;
    QThread inboxThread_;
    // Ended after its thread: nothing can be delivered to it any more.
    std::unique_ptr<MessageInbox> inbox_;
    QDBusConnection connection_;
};

} // namespace platform::portal
