#pragma once

#include "TitleRule.h"

#include <QString>

#include <chrono>
#include <stop_token>
#include <string>

namespace platform::portal {

class PortalBus;

// Windows of KDE Plasma found by title through KWin's scripting interface on D-Bus: a small
// script of ours runs inside KWin, applies the title rule, activates the window when asked and
// reports back to our object on the bus. The title reaches the script as data only.
class KWinWindows {
public:
    static constexpr std::chrono::milliseconds kReportBound{5000};

    struct Outcome {
        core::TitleMatch match = core::TitleMatch::None;
        bool activated = false;
        // The window found is one of Quibex's own; it was not activated.
        bool own = false;
    };
    enum class Activate { No, Yes };

    KWinWindows(PortalBus& bus, std::chrono::milliseconds reportBound);

    // Waits, bounded, for the script's report; no KWin, or no report, throws core::Error 5.
    Outcome Run(const std::string& title, Activate activate, std::stop_token stop);

private:
    PortalBus& bus_;
    std::chrono::milliseconds reportBound_;
};

// The script's own text, as KWin and the tests run it.
QString KWinScriptText();
// The script for one run: the request as a JSON object literal (ASCII only, so no character of
// the title can end the literal or the line), then the script's text.
QString KWinScriptFor(const std::string& title, bool activate, const QString& service,
                      const QString& run);

} // namespace platform::portal
