#pragma once

#include "RestoreTokenStore.h"
#include "SeatKeyboard.h"
#include "SendKeys.h"

#include "Error.h"
#include "ThreadCheck.h"

#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace platform::portal {

class PortalBus;

// A remote desktop session of the desktop portal (org.freedesktop.portal.RemoteDesktop) with
// the keyboard: opened at the first Start, kept for the run of the program, opened again after
// the desktop closed it. Made, used and ended on one thread; every failure throws core::Error 5
// with the reason.
class RemoteDesktopSession {
public:
    // How long the desktop's question may stay open before the task gives up.
    static constexpr std::chrono::milliseconds kConsentBound{120000};
    // How long a desktop may take to show the keyboard a new session made, and how long its
    // windows then get to take theirs.
    static constexpr std::chrono::milliseconds kKeyboardBound{2000};
    static constexpr std::chrono::milliseconds kKeyboardSettle{500};
    // Where a new session learns whether the seat has a keyboard: WatchSeatKeyboard, or a test's
    // own; it gives none when it cannot tell. Without a source no session is primed.
    using SeatKeyboardSource = std::function<std::unique_ptr<SeatKeyboard>(std::stop_token)>;

    RemoteDesktopSession(PortalBus& bus, std::chrono::milliseconds consentBound,
                         SeatKeyboardSource seatKeyboard = {});
    ~RemoteDesktopSession();

    // Opens the session unless it is open, asking the desktop's question (or restoring an
    // earlier permission). A refusal, or a question left without an answer, holds until
    // BatchEnded.
    void Start(std::stop_token stop);
    // Whether the target still holds the focus, asked before each stroke.
    using FocusCheck = std::function<bool()>;
    // Types the strokes into the window that has the focus; Start first. With a focus check,
    // typing stops once the target lost the focus.
    void Type(const std::vector<core::KeyStroke>& strokes, std::stop_token stop,
              const FocusCheck& focusHeld = {});
    void BatchEnded() {
        thread_.Check();
        refusal_.reset();
    }

private:
    struct Response {
        unsigned code = 0;
        QVariantMap results;
    };

    void Open(std::stop_token stop);
    // A desktop whose seat has no keyboard loses the first keys of a new session, which makes
    // one: the session first sends keys no window acts on, then waits until the windows can
    // have theirs.
    void PrimeNewSession(std::stop_token stop);
    // Calls a method that answers through a Request object, and waits, bounded, for the answer;
    // none when it did not come (the request is then closed).
    std::optional<Response> Ask(const QString& method, QVariantList arguments, QVariantMap options,
                                std::chrono::milliseconds bound, std::stop_token stop);
    unsigned ReadProperty(const QString& name);
    void NoticeClosed();
    void CloseSession();
    // Remembers the failure as the answer to this catch-up's question, and throws it.
    [[noreturn]] void Refuse(const std::string& reason);
    void Notify(std::uint32_t keysym, bool pressed);

    [[no_unique_address]] ThreadCheck thread_;
    PortalBus& bus_;
    std::chrono::milliseconds consentBound_;
    SeatKeyboardSource seatKeyboard_;
    RestoreTokenStore tokens_;
    std::optional<QDBusObjectPath> session_;
    std::optional<core::Error> refusal_;
};

} // namespace platform::portal
