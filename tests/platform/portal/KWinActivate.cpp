// Finds and activates a window of the running KWin by title through Quibex's own window script,
// as the keyboard tasks do, and prints what the script reported: "exact|begins-with|none" and
// "activated|not activated". For the tests against the real KDE desktop; status 1 when KWin
// could not be asked.
// Usage: kwin_activate TITLE
#include "Error.h"
#include "KWinWindows.h"
#include "PortalBus.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwin_activate TITLE\n");
        return 2;
    }
    using platform::portal::KWinWindows;
    platform::portal::PortalBus bus;
    KWinWindows kwin(bus, KWinWindows::kReportBound);
    try {
        const KWinWindows::Outcome outcome = kwin.Run(argv[1], KWinWindows::Activate::Yes, {});
        const char* match = outcome.match == core::TitleMatch::Exact        ? "exact"
                            : outcome.match == core::TitleMatch::BeginsWith ? "begins-with"
                                                                            : "none";
        std::printf("%s %s\n", match, outcome.activated ? "activated" : "not activated");
        return 0;
    } catch (const core::Error& error) {
        std::fprintf(stderr, "kwin_activate: %s\n", error.description.c_str());
        return 1;
    }
}
