#include "PortalKeyPath.h"

#include "DesktopErrors.h"
#include "Error.h"
#include "GnomeShellWindows.h"
#include "KWinWindows.h"
#include "KeyStrokeRule.h"
#include "KeyboardFailures.h"
#include "PortalBus.h"
#include "PortalKeysyms.h"
#include "RemoteDesktopSession.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <unordered_set>

namespace platform {

namespace portal {

namespace {

using namespace std::chrono_literals;

// KWin answers at once; a service that is not there, too.
constexpr auto kKdeLayoutBound = 2s;

// The key the layout lacks as the sequence writes it: a modifier by its name, else the key the
// stroke sends ("ä", "{BREAK}", "c" of "^C").
std::string Named(const core::KeyStroke& stroke, std::uint32_t keysym) {
    switch (keysym) {
    case XKB_KEY_Shift_L:
        return "Shift";
    case XKB_KEY_Control_L:
        return "Ctrl";
    case XKB_KEY_Alt_L:
        return "Alt";
    default:
        break;
    }
    const core::StrokeToSend sent = core::StrokeToSendFor(stroke);
    return core::DescribeStroke({sent.key, sent.codePoint, 0});
}

// The layout KWin has in use; none when its keyboard service does not answer.
std::optional<xkb_layout_index_t> KdeLayoutInUse(PortalBus& bus) {
    const QDBusMessage reply =
        bus.Call(QDBusMessage::createMethodCall(
                     QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
                     QStringLiteral("org.kde.KeyboardLayouts"), QStringLiteral("getLayout")),
                 kKdeLayoutBound);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    bool ok = false;
    const uint layout = reply.arguments()[0].toUInt(&ok);
    return ok ? std::optional<xkb_layout_index_t>(layout) : std::nullopt;
}

} // namespace

PortalKeyPath::PortalKeyPath(PortalDesktop desktop, Bounds bounds, KeymapSource keymap,
                             RemoteDesktopSession::SeatKeyboardSource seatKeyboard)
    : desktop_(desktop), bounds_(bounds), keymap_(std::move(keymap)),
      seatKeyboard_(std::move(seatKeyboard)) {}

PortalKeyPath::~PortalKeyPath() {
    thread_.Check();
}

PortalBus& PortalKeyPath::Bus() {
    if (!bus_)
        bus_ = std::make_unique<PortalBus>();
    return *bus_;
}

KWinWindows& PortalKeyPath::KWin() {
    if (!kwin_)
        kwin_ = std::make_unique<KWinWindows>(Bus(), bounds_.kwinReport);
    return *kwin_;
}

GnomeShellWindows& PortalKeyPath::GnomeShell() {
    if (!gnomeShell_)
        gnomeShell_ = std::make_unique<GnomeShellWindows>(Bus(), bounds_.gnomeShellAnswer);
    return *gnomeShell_;
}

RemoteDesktopSession& PortalKeyPath::Session() {
    if (!session_)
        session_ = std::make_unique<RemoteDesktopSession>(Bus(), bounds_.consent, seatKeyboard_);
    return *session_;
}

core::TitleMatch PortalKeyPath::FindTitle(const std::string& title, std::stop_token stop) {
    thread_.Check();
    switch (desktop_) {
    case PortalDesktop::Kde:
        return KWin().Run(title, KWinWindows::Activate::No, stop).match;
    case PortalDesktop::Gnome:
        return GnomeShell().Find(title, stop).match;
    case PortalDesktop::Other:
        break;
    }
    FailInvalidCall(kNoTitleReason);
}

void PortalKeyPath::Type(const std::optional<std::string>& title,
                         const std::vector<core::KeyStroke>& strokes, std::stop_token stop) {
    thread_.Check();
    if (title && desktop_ == PortalDesktop::Other)
        FailInvalidCall(kNoTitleReason);
    if (title && title->empty())
        FailInvalidCall("No window title given");
    const auto noWindow = [&] { FailInvalidCall("no window titled \"" + *title + "\""); };
    // GNOME's window is found before the desktop's question, so that a desktop where it cannot
    // be found asks nothing; it is activated after, as KDE Plasma's is.
    GnomeShellWindows::Found gnomeWindow;
    if (title && desktop_ == PortalDesktop::Gnome) {
        gnomeWindow = GnomeShell().Find(*title, stop);
        if (gnomeWindow.match == core::TitleMatch::None)
            noWindow();
        if (gnomeWindow.own)
            FailInvalidCall(core::kOwnWindowReason);
    }
    // The desktop's question first: a window activated before it would lose the focus to it.
    Session().Start(stop);
    RemoteDesktopSession::FocusCheck focusHeld;
    if (title && desktop_ == PortalDesktop::Kde) {
        const auto outcome = KWin().Run(*title, KWinWindows::Activate::Yes, stop);
        if (outcome.match == core::TitleMatch::None)
            noWindow();
        if (outcome.own)
            FailInvalidCall(core::kOwnWindowReason);
        if (!outcome.activated)
            FailInvalidCall("The window \"" + *title + "\" did not take the focus");
    }
    if (title && desktop_ == PortalDesktop::Gnome) {
        if (!GnomeShell().Activate(gnomeWindow.window, stop))
            FailInvalidCall("The window \"" + *title + "\" did not take the focus");
        focusHeld = [this] { return GnomeShell().StillFocused(); };
    }
    // After the session's start: GNOME run headless has no keyboard on its seat, and so no
    // keymap to tell, until a new session has been primed.
    CheckLayout(strokes, stop);
    Session().Type(strokes, stop, focusHeld);
}

void PortalKeyPath::CheckLayout(const std::vector<core::KeyStroke>& strokes, std::stop_token stop) {
    if (desktop_ == PortalDesktop::Other || !keymap_)
        return;
    // Each keysym once, with the stroke it first comes in: the one the reason names.
    std::vector<xkb_keysym_t> keysyms;
    std::vector<std::size_t> strokeOf;
    std::unordered_set<xkb_keysym_t> seen;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        for (const KeysymEvent& event : KeysymEventsOf(strokes[i])) {
            if (event.pressed && seen.insert(event.keysym).second) {
                keysyms.push_back(event.keysym);
                strokeOf.push_back(i);
            }
        }
    }
    if (keysyms.empty())
        return;
    const auto session = keymap_(stop);
    if (!session)
        return;
    // The compositor tells the layout in use only to the window with the focus. KWin's keyboard
    // service tells it anyone; else the first, where a desktop starts (GNOME puts the user's
    // input source there and another only when the user switches).
    std::optional<xkb_layout_index_t> inUse = session->layout;
    if (!inUse && desktop_ == PortalDesktop::Kde)
        inUse = KdeLayoutInUse(Bus());
    if (!inUse || *inUse >= xkb_keymap_num_layouts(session->keymap.get()))
        inUse = 0;
    // KDE Plasma's portal looks keysyms up in the first layout, mutter in the layout in use.
    const KeysymLookup lookup =
        desktop_ == PortalDesktop::Kde ? KeysymLookup::FirstLayout : KeysymLookup::LayoutInUse;
    if (const auto untyped = FirstUntypedKeysym(session->keymap.get(), lookup, *inUse, keysyms))
        FailInvalidCall(
            core::NoKeyInLayoutReason(Named(strokes[strokeOf[*untyped]], keysyms[*untyped])));
}

void PortalKeyPath::BatchEnded() {
    thread_.Check();
    if (session_)
        session_->BatchEnded();
}

} // namespace portal

std::unique_ptr<KeyPath> MakePortalKeyPath(PortalDesktop desktop) {
    return std::make_unique<portal::PortalKeyPath>(
        desktop,
        portal::PortalKeyPath::Bounds{portal::RemoteDesktopSession::kConsentBound,
                                      portal::KWinWindows::kReportBound,
                                      portal::GnomeShellWindows::kAnswerBound},
        [](std::stop_token stop) { return ReadSessionKeymap(kSessionKeymapBound, stop); },
        WatchSeatKeyboard);
}

} // namespace platform
