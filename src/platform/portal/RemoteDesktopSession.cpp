#include "RemoteDesktopSession.h"

#include "DesktopErrors.h"
#include "KeyboardFailures.h"
#include "PortalBus.h"
#include "PortalKeysyms.h"
#include "WaitingForAnswer.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QRandomGenerator>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <condition_variable>
#include <mutex>

namespace platform::portal {

namespace {

using namespace std::chrono_literals;

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kResponse = QStringLiteral("Response");
const QString kClosed = QStringLiteral("Closed");

// A bit of the portal's device mask, tested both in what the portal offers and in what the
// finished start grants.
constexpr unsigned kKeyboardDevice = 1;
// Keep the permission until the user takes it back.
constexpr unsigned kPersistUntilRevoked = 2;
// Portal methods answer at once; the user's answer comes later in a Response signal.
constexpr auto kCallBound = 10s;

[[noreturn]] void FailCall(const QDBusMessage& reply) {
    static const QStringList kAbsent = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
    };
    if (kAbsent.contains(reply.errorName()))
        FailInvalidCall("the desktop offers no remote desktop portal");
    FailInvalidCall("the desktop portal failed (" + reply.errorName().toStdString() + ")");
}

// A fresh last element of a request or session path: letters and digits only.
QString NewToken() {
    // 128 random bits, written as 32 hex digits: each word is padded to eight, so 0x1f becomes
    // 0000001f.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token = QStringLiteral("quibex");
    for (quint32 word : words)
        token += QString::number(word, 16).rightJustified(8, QLatin1Char('0'));
    return token;
}

// The path of a request or session object the portal makes for us: our unique name without
// its colon, dots as underscores, then the token.
QString ObjectPath(const PortalBus& bus, const char* kind, const QString& token) {
    // For the unique name :1.42 and the kind "request" the path ends in /request/1_42/ and the
    // token.
    QString sender = bus.uniqueName().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/') + sender +
           QLatin1Char('/') + token;
}

// The session handle is accepted as an object path or as plain text. A missing entry gives an
// empty string, which Open takes as "keep the path we computed".
QString PathText(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// Rounded up, so a short bound is not told as 0 seconds: 800 ms reads "1 second" and 1500 ms "2
// seconds".
std::string NoAnswerReason(std::chrono::milliseconds bound) {
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(bound).count();
    return "the desktop's question whether Quibex may type had no answer within " +
           std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

} // namespace

RemoteDesktopSession::RemoteDesktopSession(PortalBus& bus, std::chrono::milliseconds consentBound,
                                           SeatKeyboardSource seatKeyboard)
    : bus_(bus), consentBound_(consentBound), seatKeyboard_(std::move(seatKeyboard)) {}

RemoteDesktopSession::~RemoteDesktopSession() {
    thread_.Check();
}

void RemoteDesktopSession::Start(std::stop_token stop) {
    thread_.Check();
    NoticeClosed();
    if (session_)
        return;
    if (refusal_)
        throw *refusal_;
    Open(stop);
}

void RemoteDesktopSession::Refuse(const std::string& reason) {
    refusal_ = core::Error(core::kInvalidCall, core::kErrorSource, reason);
    throw *refusal_;
}

unsigned RemoteDesktopSession::ReadProperty(const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kRemoteDesktop << name;
    const QDBusMessage reply = bus_.Call(get, kCallBound);
    // A portal none of whose backends offers remote desktops has no such interface; GDBus says
    // so with InvalidArgs.
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs"))
        FailInvalidCall("the desktop offers no remote desktop portal");
    if (reply.type() != QDBusMessage::ReplyMessage)
        FailCall(reply);
    return reply.arguments().value(0).value<QDBusVariant>().variant().toUInt();
}

std::optional<RemoteDesktopSession::Response>
RemoteDesktopSession::Ask(const QString& method, QVariantList arguments, QVariantMap options,
                          std::chrono::milliseconds bound, std::stop_token stop) {
    const QString token = NewToken();
    options.insert(QStringLiteral("handle_token"), token);
    // Listening before the call: the answer may come before the call returns.
    const QString expected = ObjectPath(bus_, "request", token);
    if (!bus_.Subscribe(kService, expected, kRequest, kResponse))
        FailInvalidCall("the session bus did not let Quibex hear the desktop portal");
    QString handle = expected;
    struct Unsubscribe {
        PortalBus& bus;
        const QString& expected;
        const QString& handle;
        ~Unsubscribe() {
            bus.Unsubscribe(kService, expected, kRequest, kResponse);
            if (handle != expected)
                bus.Unsubscribe(kService, handle, kRequest, kResponse);
        }
    } unsubscribe{bus_, expected, handle};

    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPortalPath, kRemoteDesktop, method);
    arguments << options;
    call.setArguments(arguments);
    const QDBusMessage reply = bus_.Call(call, kCallBound);
    if (reply.type() != QDBusMessage::ReplyMessage)
        FailCall(reply);
    // Portals older than the token scheme choose the path themselves.
    if (const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        !path.isEmpty() && path != expected) {
        handle = path;
        bus_.Subscribe(kService, handle, kRequest, kResponse);
    }

    const auto answer = bus_.inbox().Take(
        [&](const QDBusMessage& message) {
            return message.type() == QDBusMessage::SignalMessage && message.member() == kResponse &&
                   (message.path() == expected || message.path() == handle);
        },
        std::chrono::steady_clock::now() + bound, stop);
    if (!answer) {
        // Takes the question off the screen.
        bus_.Call(
            QDBusMessage::createMethodCall(kService, handle, kRequest, QStringLiteral("Close")),
            kCallBound);
        return std::nullopt;
    }
    return Response{answer->arguments().value(0).toUInt(),
                    qdbus_cast<QVariantMap>(answer->arguments().value(1))};
}

void RemoteDesktopSession::Open(std::stop_token stop) {
    if (!bus_.connected())
        FailInvalidCall("there is no session bus to reach the desktop portal");
    const unsigned version = ReadProperty(QStringLiteral("version"));
    if (!(ReadProperty(QStringLiteral("AvailableDeviceTypes")) & kKeyboardDevice))
        FailInvalidCall("the desktop's remote desktop portal offers no keyboard");

    const std::string restoreToken = version >= 2 ? tokens_.Load() : std::string();
    bool tokenSent = false;
    const QString sessionToken = NewToken();
    session_ = QDBusObjectPath(ObjectPath(bus_, "session", sessionToken));
    bus_.Subscribe(kService, session_->path(), kSession, kClosed);
    try {
        const auto created =
            Ask(QStringLiteral("CreateSession"), {},
                {{QStringLiteral("session_handle_token"), sessionToken}}, kCallBound, stop);
        if (!created)
            FailInvalidCall("the desktop portal did not open a session");
        if (created->code != 0)
            Refuse("the desktop portal refused a remote desktop session");
        if (const QString path = PathText(created->results.value(QStringLiteral("session_handle")));
            !path.isEmpty() && path != session_->path()) {
            bus_.Unsubscribe(kService, session_->path(), kSession, kClosed);
            session_ = QDBusObjectPath(path);
            bus_.Subscribe(kService, path, kSession, kClosed);
        }

        QVariantMap select{{QStringLiteral("types"), kKeyboardDevice}};
        if (version >= 2) {
            select.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
            if (!restoreToken.empty())
                select.insert(QStringLiteral("restore_token"),
                              QString::fromStdString(restoreToken));
        }
        tokenSent = !restoreToken.empty();
        const auto selected = Ask(QStringLiteral("SelectDevices"), {QVariant::fromValue(*session_)},
                                  select, kCallBound, stop);
        if (!selected)
            FailInvalidCall("the desktop portal did not take the keyboard request");
        if (selected->code != 0)
            Refuse("the desktop portal refused the keyboard");

        const auto started = [&] {
            const WaitingForAnswer question;
            return Ask(QStringLiteral("Start"), {QVariant::fromValue(*session_), QString()}, {},
                       consentBound_, stop);
        }();
        if (!started && stop.stop_requested())
            FailInvalidCall("the wait for the desktop's question was stopped");
        if (!started)
            Refuse(NoAnswerReason(consentBound_));
        if (started->code == 1)
            Refuse("the desktop refused to let Quibex type");
        if (started->code != 0)
            Refuse("the desktop's question ended without letting Quibex type");
        if (!(started->results.value(QStringLiteral("devices")).toUInt() & kKeyboardDevice))
            Refuse("the desktop did not let Quibex use the keyboard");

        // The token is used up by this start: keep the new one, or none.
        const QString newToken = started->results.value(QStringLiteral("restore_token")).toString();
        if (version >= 2 && !newToken.isEmpty())
            tokens_.Save(newToken.toStdString());
        else if (tokenSent)
            tokens_.Remove();
        PrimeNewSession(stop);
    } catch (...) {
        if (tokenSent)
            tokens_.Remove();
        CloseSession();
        throw;
    }
}

void RemoteDesktopSession::PrimeNewSession(std::stop_token stop) {
    if (!seatKeyboard_)
        return;
    const auto seat = seatKeyboard_(stop);
    // The windows have their keyboards already, and the session's keys join them.
    if (seat && seat->Present())
        return;
    // No shortcut is made of modifiers alone, and Shift inside a held Ctrl is no lone tap of
    // either: input methods switch on a lone Shift, the desktop shows the pointer at a lone Ctrl.
    for (const auto& [keysym, pressed] :
         {std::pair{XKB_KEY_Control_L, true}, std::pair{XKB_KEY_Shift_L, true},
          std::pair{XKB_KEY_Shift_L, false}, std::pair{XKB_KEY_Control_L, false}})
        Notify(keysym, pressed);
    if (seat)
        seat->AwaitPresent(kKeyboardBound, stop);
    // Each window asks for its keyboard when it hears of the new one; none tells us it has.
    std::mutex mutex;
    std::condition_variable_any settled;
    std::unique_lock lock(mutex);
    settled.wait_for(lock, stop, kKeyboardSettle, [] { return false; });
}

// Looks for a Closed signal already in the inbox. Each session path carries a fresh token, so a
// late signal from an earlier session does not match and cannot end the present one.
void RemoteDesktopSession::NoticeClosed() {
    if (!session_)
        return;
    const QString path = session_->path();
    const auto closed = bus_.inbox().TakeNow([&](const QDBusMessage& message) {
        return message.type() == QDBusMessage::SignalMessage && message.member() == kClosed &&
               message.path() == path;
    });
    if (!closed)
        return;
    // No Close call is needed here, as the desktop has ended the session itself.
    bus_.Unsubscribe(kService, path, kSession, kClosed);
    session_.reset();
}

// The reply is not looked at: the session may be gone already, and session_ is reset in either
// case.
void RemoteDesktopSession::CloseSession() {
    if (!session_)
        return;
    bus_.Call(QDBusMessage::createMethodCall(kService, session_->path(), kSession,
                                             QStringLiteral("Close")),
              kCallBound);
    bus_.Unsubscribe(kService, session_->path(), kSession, kClosed);
    session_.reset();
}

// Needs session_ to be set, which Type ensures through Start. Each event waits for its reply, so a
// failure is known at the very press or release it belongs to.
void RemoteDesktopSession::Notify(std::uint32_t keysym, bool pressed) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPortalPath, kRemoteDesktop,
                                                       QStringLiteral("NotifyKeyboardKeysym"));
    call << QVariant::fromValue(*session_) << QVariantMap() << int(keysym) << uint(pressed ? 1 : 0);
    const QDBusMessage reply = bus_.Call(call, kCallBound);
    if (reply.type() != QDBusMessage::ReplyMessage)
        FailCall(reply);
}

void RemoteDesktopSession::Type(const std::vector<core::KeyStroke>& strokes, std::stop_token stop,
                                const FocusCheck& focusHeld) {
    thread_.Check();
    // Every stroke becomes keysyms first: a sequence with a character no keysym stands for
    // types nothing.
    std::vector<std::vector<KeysymEvent>> events;
    events.reserve(strokes.size());
    for (const auto& stroke : strokes)
        events.push_back(KeysymEventsOf(stroke));
    Start(stop);

    const std::string total = std::to_string(strokes.size());
    bool reopened = false;
    for (std::size_t typed = 0; typed < events.size(); ++typed) {
        if (stop.stop_requested())
            FailInvalidCall("typing was stopped after " + std::to_string(typed) + " of " + total +
                            " keys");
        if (focusHeld && !focusHeld())
            FailInvalidCall(core::LostFocusReason(typed, events.size()));
        std::vector<std::uint32_t> held;
        try {
            for (const auto& event : events[typed]) {
                Notify(event.keysym, event.pressed);
                if (event.pressed)
                    held.push_back(event.keysym);
                else
                    std::erase(held, event.keysym);
            }
        } catch (const core::Error&) {
            // Nothing stays pressed behind us.
            for (auto it = held.rbegin(); it != held.rend(); ++it) {
                try {
                    Notify(*it, false);
                } catch (const core::Error&) {
                    break;
                }
            }
            // A session that failed a key is not trusted with the next one.
            CloseSession();
            // Refused before anything was typed: the desktop may have closed it a moment ago,
            // before its Closed signal reached us. A new one takes the task.
            if (typed == 0 && held.empty() && !reopened) {
                reopened = true;
                Start(stop);
                typed = std::size_t(-1);
                continue;
            }
            FailInvalidCall("the desktop took only " + std::to_string(typed) + " of " + total +
                            " keys");
        }
    }
}

} // namespace platform::portal
