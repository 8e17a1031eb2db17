#pragma once

#include "ProcessLauncher.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Keeps the focus where it was while a started program opens its window. Programs that ignore
// their startup identity's "no user action" (xterm does, and so do window managers that focus
// every new window) would take the focus; for a short while after each start the keeper watches
// the active window on a connection of its own and, when a window of the started program's
// session (or with its startup identity) becomes active, gives the focus back to the window that
// had it. It never does so once the user has pressed a key or a button or moved the pointer
// since the start: the X server's idle time tells that apart from the keys we type ourselves,
// which the key sender announces through NoteOwnInput. The input is looked at again right before
// each give-back, and a give-back that crossed the user's input all the same (a click the window
// manager handled before our request) is undone: the window the user clicked gets the focus.
// Everything runs in the event loop on a timer; nothing waits.
class FocusKeeper : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Kept,      // the started program's windows never took the focus
        GaveBack,  // they took it, and it was given back
        UserActed, // the user acted meanwhile, so the focus was left alone
        NoDisplay, // no X display to watch
    };
    // How long a watch lasts after the start; a program whose window shows up late is watched
    // a little after it does, up to the longest watch.
    static constexpr std::chrono::milliseconds kWatchTime{5000};
    static constexpr std::chrono::milliseconds kAfterWindow{1500};
    static constexpr std::chrono::milliseconds kLongestWatch{20000};

    explicit FocusKeeper(std::chrono::milliseconds watchTime = kWatchTime,
                         QObject* parent = nullptr);
    ~FocusKeeper() override;

    void Watch(const StartedProgram& program);
    // Any thread may call this once keys of ours have reached the X server.
    void NoteOwnInput(std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now());

    static const char* Describe(Outcome outcome);

signals:
    void watchEnded(const QString& startupId, platform::FocusKeeper::Outcome outcome);

private:
    struct Connection;
    struct Watched {
        StartedProgram program;
        std::uint32_t previous = 0;
        std::chrono::steady_clock::time_point start;
        std::optional<std::chrono::steady_clock::time_point> inputBefore;
        bool gaveBack = false;
        // The last give-back: the window it took the focus from, and when the user's input was
        // last seen to be none right before it.
        std::uint32_t takenFrom = 0;
        std::chrono::steady_clock::time_point gaveBackAt;
        // When the focus was first seen where the give-back put it: input after that came after
        // the window manager had done it, and its own focus change stands.
        std::optional<std::chrono::steady_clock::time_point> settledAt;
        bool windowSeen = false;
        std::chrono::steady_clock::time_point end;
        std::vector<std::uint32_t> looked; // managed windows already looked at
    };

    // Who moves the focus: the window manager, when it takes activation requests, else we do.
    enum class FocusMover { WindowManager, Ourselves };

    void Poll();
    bool UserActed(const Watched& watch,
                   std::optional<std::chrono::steady_clock::time_point> lastInput,
                   std::chrono::steady_clock::time_point ownInput) const;
    // A give-back that crossed the user's input: the window the user chose gets the focus again.
    void UndoGiveBack(const Watched& watch, FocusMover mover);
    void End(const StartedProgram& program, Outcome outcome);

    std::chrono::milliseconds watchTime_;
    std::unique_ptr<Connection> connection_;
    std::vector<Watched> watches_;
    QTimer poll_;
    std::atomic<std::chrono::steady_clock::rep> ownInputAt_{
        std::chrono::steady_clock::time_point::min().time_since_epoch().count()};
};

} // namespace platform
