#pragma once

#include "TitleRule.h"

#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

namespace platform::portal {

class PortalBus;

// Windows of GNOME found by title through Quibex's own GNOME Shell extension, which the user
// enables: it answers whether a native Wayland window has the title (under the one title rule),
// activates it, and says where the focus goes, by opaque ids and to Quibex alone. Every failure
// throws core::Error 5 whose reason says what to do (enable the extension, why the shell did not
// load it).
class GnomeShellWindows {
public:
    static constexpr const char* kUuid = "windows@quibex.github.io";
    static constexpr std::chrono::milliseconds kAnswerBound{5000};

    struct Found {
        core::TitleMatch match = core::TitleMatch::None;
        QString window; // the extension's id of it
        // The window is one of Quibex's own.
        bool own = false;
    };

    GnomeShellWindows(PortalBus& bus, std::chrono::milliseconds answerBound);
    ~GnomeShellWindows();

    Found Find(const std::string& title, std::stop_token stop);
    // True when the window holds the focus afterwards. Word of the focus is kept from now on.
    bool Activate(const QString& window, std::stop_token stop);
    // Whether the window activated last still holds the focus, as far as the extension has said
    // by now (a dialog of it counts as its own).
    bool StillFocused();

private:
    // Why the extension could not be asked, from what the shell says of it.
    [[noreturn]] void FailAbsent(const QString& detail);

    PortalBus& bus_;
    std::chrono::milliseconds answerBound_;
    bool watching_ = false;
    QString focused_;
    // The extension's count of focus changes when it answered the activation, or at the latest
    // word of one since.
    quint32 activatedAt_ = 0;
    bool focusHeld_ = false;
};

// What a user reads of the extension on this desktop: not installed, installed but off, refused
// by the shell and why, or on. None where no GNOME Shell answers.
std::optional<std::string> DescribeGnomeShellExtension(PortalBus& bus);

} // namespace platform::portal
