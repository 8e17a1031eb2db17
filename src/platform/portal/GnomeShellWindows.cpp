#include "GnomeShellWindows.h"

#include "DesktopErrors.h"
#include "Error.h"
#include "KeyPath.h"
#include "PortalBus.h"

#include <QDBusArgument>
#include <QDBusVariant>

namespace platform::portal {

namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kPath = QStringLiteral("/io/github/quibex/Windows");
const QString kInterface = QStringLiteral("io.github.quibex.Windows");
const QString kFocusChanged = QStringLiteral("FocusChanged");
const QString kAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
constexpr auto kInfoBound = std::chrono::seconds(5);

// GNOME Shell's states of an extension (org.gnome.Shell.Extensions).
enum ExtensionState { kEnabled = 1, kDisabled = 2, kError = 3, kOutOfDate = 4, kInitialized = 6 };

std::string Uuid() {
    return GnomeShellWindows::kUuid;
}

// What the shell says of our extension, empty when it has none of that name; none when no shell
// answers.
std::optional<QVariantMap> ExtensionInfo(PortalBus& bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kShell, QStringLiteral("/org/gnome/Shell"), QStringLiteral("org.gnome.Shell.Extensions"),
        QStringLiteral("GetExtensionInfo"));
    call << QString::fromStdString(Uuid());
    const QDBusMessage reply = bus.Call(call, kInfoBound);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariantMap info;
    reply.arguments()[0].value<QDBusArgument>() >> info;
    return info;
}

// Whether a focus change the extension counted came after the one it had counted when it
// answered an activation, its counter going round at 2^32.
bool After(quint32 serial, quint32 since) {
    return serial != since && quint32(serial - since) < 0x80000000u;
}

} // namespace

GnomeShellWindows::GnomeShellWindows(PortalBus& bus, std::chrono::milliseconds answerBound)
    : bus_(bus), answerBound_(answerBound) {}

GnomeShellWindows::~GnomeShellWindows() {
    if (watching_)
        bus_.Unsubscribe(kShell, kPath, kInterface, kFocusChanged);
}

void GnomeShellWindows::FailAbsent(const QString& detail) {
    const std::string lead = kNoTitleReason;
    const auto shellSays = ExtensionInfo(bus_);
    if (!shellSays)
        FailInvalidCall(lead);
    const QVariantMap& info = *shellSays;
    if (info.isEmpty())
        FailInvalidCall(lead + ", or install Quibex's GNOME Shell extension " + Uuid());
    switch (info.value(QStringLiteral("state")).toInt()) {
    case kDisabled:
    case kInitialized:
        FailInvalidCall(lead +
                        ", or turn on Quibex's GNOME Shell extension: gnome-extensions enable " +
                        Uuid());
    case kOutOfDate:
        FailInvalidCall(lead +
                        ": GNOME Shell did not load Quibex's extension, which does not list this "
                        "version of GNOME Shell");
    case kError:
        FailInvalidCall(lead + ": GNOME Shell did not load Quibex's extension: " +
                        info.value(QStringLiteral("error")).toString().toStdString());
    case kEnabled:
        break;
    default:
        FailInvalidCall(lead +
                        ", or turn on Quibex's GNOME Shell extension: gnome-extensions enable " +
                        Uuid());
    }
    FailInvalidCall("Quibex's GNOME Shell extension did not answer" +
                    (detail.isEmpty() ? std::string() : ": " + detail.toStdString()));
}

GnomeShellWindows::Found GnomeShellWindows::Find(const std::string& title, std::stop_token) {
    if (title.empty())
        return {};
    if (!bus_.connected())
        FailInvalidCall("there is no session bus to reach GNOME Shell");
    QDBusMessage call = QDBusMessage::createMethodCall(kShell, kPath, kInterface, QStringLiteral("Find"));
    call << QString::fromStdString(title);
    const QDBusMessage reply = bus_.Call(call, answerBound_);
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == kAccessDenied)
        FailInvalidCall(std::string(kNoTitleReason) + ": " + reply.errorMessage().toStdString() +
                        ", not this copy of Quibex");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 3)
        FailAbsent(reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString());
    const QString match = reply.arguments()[0].toString();
    Found found;
    found.match = match == QLatin1String("exact")         ? core::TitleMatch::Exact
                  : match == QLatin1String("begins-with") ? core::TitleMatch::BeginsWith
                                                          : core::TitleMatch::None;
    found.window = reply.arguments()[1].toString();
    found.own = reply.arguments()[2].toBool();
    return found;
}

bool GnomeShellWindows::Activate(const QString& window, std::stop_token) {
    if (!watching_) {
        if (!bus_.Subscribe(kShell, kPath, kInterface, kFocusChanged))
            FailInvalidCall("the session bus would not tell Quibex where the focus goes");
        watching_ = true;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kShell, kPath, kInterface, QStringLiteral("Activate"));
    call << window;
    const QDBusMessage reply = bus_.Call(call, answerBound_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        FailAbsent(reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString());
    focused_ = window;
    activatedAt_ = reply.arguments()[1].toUInt();
    focusHeld_ = reply.arguments()[0].toBool();
    return focusHeld_;
}

bool GnomeShellWindows::StillFocused() {
    const auto isFocusChange = [](const QDBusMessage& message) {
        return message.type() == QDBusMessage::SignalMessage &&
               message.member() == kFocusChanged && message.path() == kPath;
    };
    while (const auto change = bus_.inbox().TakeNow(isFocusChange)) {
        const QVariantList arguments = change->arguments();
        if (arguments.size() != 2 || !After(arguments[1].toUInt(), activatedAt_))
            continue;
        activatedAt_ = arguments[1].toUInt();
        focusHeld_ = arguments[0].toString() == focused_;
    }
    return focusHeld_;
}

std::optional<std::string> DescribeGnomeShellExtension(PortalBus& bus) {
    const auto info = ExtensionInfo(bus);
    if (!info)
        return std::nullopt;
    if (info->isEmpty())
        return "not installed";
    switch (info->value(QStringLiteral("state")).toInt()) {
    case kEnabled:
        return "on";
    case kOutOfDate:
        return "installed, not loaded: it does not list this version of GNOME Shell";
    case kError:
        return "installed, not loaded: " +
               info->value(QStringLiteral("error")).toString().toStdString();
    default:
        return "installed, off (gnome-extensions enable " + Uuid() + ")";
    }
}

} // namespace platform::portal
