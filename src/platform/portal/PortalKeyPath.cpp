#include "PortalKeyPath.h"

#include "Error.h"
#include "KWinWindows.h"
#include "PortalBus.h"
#include "RemoteDesktopSession.h"

namespace platform {

namespace portal {

namespace {

[[noreturn]] void Fail(const std::string& reason) {
    throw core::Error(core::kInvalidCall, core::kErrorSource, reason);
}

} // namespace

PortalKeyPath::PortalKeyPath(PortalDesktop desktop, Bounds bounds)
    : desktop_(desktop), bounds_(bounds) {}

PortalKeyPath::~PortalKeyPath() = default;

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

RemoteDesktopSession& PortalKeyPath::Session() {
    if (!session_)
        session_ = std::make_unique<RemoteDesktopSession>(Bus(), bounds_.consent);
    return *session_;
}

core::TitleMatch PortalKeyPath::FindTitle(const std::string& title, std::stop_token stop) {
    if (desktop_ != PortalDesktop::Kde)
        Fail(kNoTitleReason);
    return KWin().Run(title, KWinWindows::Activate::No, stop).match;
}

void PortalKeyPath::Type(const std::optional<std::string>& title,
                         const std::vector<core::KeyStroke>& strokes, std::stop_token stop) {
    if (title && desktop_ != PortalDesktop::Kde)
        Fail(kNoTitleReason);
    // The desktop's question first: a window activated before it would lose the focus to it.
    Session().Start(stop);
    if (title) {
        if (title->empty())
            Fail("No window title given");
        const auto outcome = KWin().Run(*title, KWinWindows::Activate::Yes, stop);
        if (outcome.match == core::TitleMatch::None)
            Fail("no window titled \"" + *title + "\"");
        if (!outcome.activated)
            Fail("The window \"" + *title + "\" did not take the focus");
    }
    Session().Type(strokes, stop);
}

void PortalKeyPath::BatchEnded() {
    if (session_)
        session_->BatchEnded();
}

} // namespace portal

std::unique_ptr<WaylandKeyPath> MakePortalKeyPath(PortalDesktop desktop) {
    return std::make_unique<portal::PortalKeyPath>(
        desktop, portal::PortalKeyPath::Bounds{portal::RemoteDesktopSession::kConsentBound,
                                               portal::KWinWindows::kReportBound});
}

} // namespace platform
