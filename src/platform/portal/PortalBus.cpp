#include "PortalBus.h"

#include <QFileInfo>

#include <cctype>
#include <cstring>

#include <atomic>

namespace platform::portal {

namespace {

// How long the bus may take to answer the call that the inbox's end waits behind.
constexpr std::chrono::seconds kFlushBound{5};

// Qt hands back the existing connection when a name is used twice, so each PortalBus needs a new
// name to have a connection of its own.
QString NextConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("quibex-portal-%1").arg(++count);
}

// The user's session bus: the one the environment names, else the usual socket in the runtime
// folder. Never one started on demand (libdbus would start a bus of its own, left running).
QDBusConnection ConnectToSessionBus() {
    const QString name = NextConnectionName();
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo socket(runtime + QStringLiteral("/bus"));
    if (!runtime.startsWith(u'/') || !socket.exists() || socket.isFile() || socket.isDir())
        return QDBusConnection(name);
    // A D-Bus address escapes every byte beyond a few safe ones.
    QString address = QStringLiteral("unix:path=");
    for (const char byte : QFile::encodeName(socket.filePath())) {
        if (std::isalnum(static_cast<unsigned char>(byte)) ||
            (byte != 0 && std::strchr("-_/.\\*", byte)))
            address += QLatin1Char(byte);
        else
            address += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16,
                                                 QLatin1Char('0'));
    }
    return QDBusConnection::connectToBus(address, name);
}

} // namespace

// The caller must hold mutex_. The search runs from the oldest message, and match is called under
// the lock, so it must not call back into the inbox.
std::optional<QDBusMessage> MessageInbox::TakeLocked(const Match& match) {
    for (auto it = messages_.begin(); it != messages_.end(); ++it) {
        if (match(*it)) {
            QDBusMessage message = std::move(*it);
            messages_.erase(it);
            return message;
        }
    }
    return std::nullopt;
}

std::optional<QDBusMessage> MessageInbox::Take(const Match& match,
                                               std::chrono::steady_clock::time_point deadline,
                                               std::stop_token stop) {
    std::unique_lock lock(mutex_);
    std::optional<QDBusMessage> message;
    // The condition itself removes the message from the queue. It is tested before any waiting, so
    // a message that came earlier is returned at once, even when stop has already been requested.
    arrived_.wait_until(lock, stop, deadline,
                        [&] { return (message = TakeLocked(match)).has_value(); });
    return message;
}

std::optional<QDBusMessage> MessageInbox::TakeNow(const Match& match) {
    std::lock_guard lock(mutex_);
    return TakeLocked(match);
}

void MessageInbox::Drop(const Match& match) {
    std::lock_guard lock(mutex_);
    std::erase_if(messages_, match);
}

void MessageInbox::Keep(const QDBusMessage& message) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    // Waiters may look for different messages, so all are woken and each tests its own match.
    arrived_.notify_all();
}

void MessageInbox::Report(const QString&, const QString&, bool, bool, const QDBusMessage& message) {
    Keep(message);
}

PortalBus::PortalBus()
    : inbox_(std::make_unique<MessageInbox>()), connection_(ConnectToSessionBus()) {
    thread_.Check();
    inboxThread_.setObjectName(QStringLiteral("quibex-portal-bus"));
    inbox_->moveToThread(&inboxThread_);
    inboxThread_.start();
    if (connection_.isConnected())
        connection_.registerObject(QLatin1String(kReportPath), inbox_.get(),
                                   QDBusConnection::ExportScriptableSlots);
}

// Qt's D-Bus thread makes and undoes our subscriptions later, on the inbox itself: the inbox
// must not go before that thread is done with it, nor after the connection it hooks into.
PortalBus::~PortalBus() {
    thread_.Check();
    if (connection_.isConnected()) {
        connection_.unregisterObject(QLatin1String(kReportPath));
        // A call's answer comes only after the D-Bus thread has handled all we asked before.
        connection_.call(QDBusMessage::createMethodCall(
                             QStringLiteral("org.freedesktop.DBus"),
                             QStringLiteral("/org/freedesktop/DBus"),
                             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
                         QDBus::Block, int(std::chrono::milliseconds(kFlushBound).count()));
    }
    inboxThread_.quit();
    inboxThread_.wait();
    // Its thread has ended: nothing is delivered to it any more, and its going takes its
    // remaining subscriptions off the D-Bus thread while the connection is still open.
    inbox_.reset();
    const QString name = connection_.name();
    connection_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

bool PortalBus::Subscribe(const QString& service, const QString& path, const QString& interface,
                          const QString& name) {
    thread_.Check();
    return connection_.connect(service, path, interface, name, inbox_.get(),
                               SLOT(Keep(QDBusMessage)));
}

void PortalBus::Unsubscribe(const QString& service, const QString& path, const QString& interface,
                            const QString& name) {
    thread_.Check();
    connection_.disconnect(service, path, interface, name, inbox_.get(), SLOT(Keep(QDBusMessage)));
    inbox_->Drop([&](const QDBusMessage& message) {
        return message.type() == QDBusMessage::SignalMessage && message.path() == path &&
               message.member() == name;
    });
}

QDBusMessage PortalBus::Call(const QDBusMessage& message, std::chrono::milliseconds timeout) {
    thread_.Check();
    return connection_.call(message, QDBus::Block, int(timeout.count()));
}

} // namespace platform::portal
