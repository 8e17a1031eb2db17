// A measured run, not a timed test: how long the user-interface thread stays busy while a
// Keyboard task types 1,000 characters, 100 of them missing from the keymap, into another
// program's window. It prints the longest timer tick and the longest gap in a 1 ms heartbeat of
// the event loop, and fails only when keys or the outcome go missing, or when the same task aimed
// at a window of this program types anything there. Runs on a private X server (tests/support/with-xvfb.sh), and with a Wayland display
// too (tests/support/with-sway.sh --keep-display) once more on the Wayland path, each world in a
// run of this program of its own, and prints the Wayland figures beside the X11 ones.
// Usage: x11_key_delivery_stall [x11_key_receiver]
#include "DateTime.h"
#include "DesktopTaskActions.h"
#include "FileLocations.h"
#include "Scheduler.h"
#include "TaskList.h"
#include "support/FakeClock.h"
#include "support/FakeNotifier.h"
#include "support/FakeTaskActions.h"
#include "support/SpinUntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using test::SpinUntil;

using namespace std::chrono_literals;

// 900 letters and digits the keymap has, and every tenth character one it lacks (100 distinct
// Cyrillic letters), so that spare key codes are bound.
std::string Keys() {
    std::string keys;
    char32_t missing = 0x0410;
    const std::string present = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 1000; ++i) {
        if (i % 10 == 9) {
            const char32_t c = missing++;
            keys += char(0xC0 | (c >> 6));
            keys += char(0x80 | (c & 0x3F));
        } else {
            keys += present[std::size_t(i) % present.size()];
        }
    }
    return keys;
}

// Counts the characters typed into the application's windows.
class TypedCounter : public QObject {
public:
    int typed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
                ++typed;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The receiver's presses that carry a text: one per typed character.
int TypedLines(const QByteArray& out) {
    int typed = 0;
    for (const QByteArray& line : out.split('\n'))
        typed += line.startsWith("press ") && !line.endsWith(" -") ? 1 : 0;
    return typed;
}

struct Figure {
    double longestTick_ms = 0;
    double longestStall_ms = 0;
    std::string status;
};

// One Keyboard task, due one second after the start, run by the scheduler's tick as the program
// runs it, with the real key delivery.
Figure RunKeyboardTask(const std::string& title, const std::function<bool()>& allArrived) {
    testing_support::FakeNotifier notifier;
    core::TaskList list(notifier);
    testing_support::FakeClock clock(core::MakeMoment(2026, 12, 14, 9, 59, 59));
    testing_support::FakeTimer timer;
    testing_support::FakeMessageSink messages;
    testing_support::FakeAskBeforeRun ask(false);
    platform::DesktopTaskActions actions(messages);
    core::Scheduler scheduler(list, clock, timer, notifier, actions, messages, ask);
    list.InsertTask({"Type", "Daily", "", "10:00AM", "Keyboard",
                     title + core::kKeyboardSeparator + Keys(), "", "New"});
    scheduler.SetRefTimeNow();
    scheduler.Reset();
    scheduler.DoFullReordering();

    Figure figure;
    QElapsedTimer beat;
    beat.start();
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        figure.longestStall_ms = std::max(figure.longestStall_ms, beat.nsecsElapsed() / 1e6);
        beat.restart();
    });
    heartbeat.start(1);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        clock.Advance(1s);
        QElapsedTimer busy;
        busy.start();
        scheduler.Tick();
        figure.longestTick_ms = std::max(figure.longestTick_ms, busy.nsecsElapsed() / 1e6);
    });
    tick.start(1000);
    const bool reported = SpinUntil([&] { return list.at(0).status != "New"; });
    const bool arrived = reported && SpinUntil(allArrived);
    figure.status = !reported ? "no outcome" : !arrived ? "keys missing" : list.at(0).status;
    return figure;
}

void Print(const char* into, const Figure& figure) {
    std::printf("UI stall typing 1000 characters (100 missing from the keymap) into %s: "
                "longest tick %.1f ms, longest event-loop gap %.1f ms, outcome %s\n",
                into, figure.longestTick_ms, figure.longestStall_ms, figure.status.c_str());
    std::fflush(stdout);
}

// One world's two runs, in a process whose only display is that world's.
int RunInWorld(int argc, char** argv, const QString& receiverProgram, bool wayland) {
    qputenv("QT_QPA_PLATFORM", wayland ? "wayland" : "xcb");
    QApplication app(argc, argv);
    // Quibex's own app id on Wayland, so that its windows are told as its own there too.
    QGuiApplication::setDesktopFileName(QString::fromStdString(core::kDesktopId));
    bool ok = true;

    {
        QWidget own;
        own.setWindowTitle(QStringLiteral("Quibex Stall Own Window"));
        own.setFocusPolicy(Qt::StrongFocus);
        own.resize(320, 120);
        own.move(40, 40);
        TypedCounter counter;
        app.installEventFilter(&counter);
        own.show();
        if (!SpinUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }))
            return 2;
        // Keys into the scheduler itself would press its own buttons: refused, nothing typed.
        const Figure figure = RunKeyboardTask("Quibex Stall Own Window", [] { return true; });
        // Whatever had been typed is in the queue by now.
        QCoreApplication::processEvents();
        std::printf("Typing into a window of this program: outcome %s, %d keys arrived\n",
                    figure.status.c_str(), counter.typed);
        ok = ok && figure.status == "Unsuccessful" && counter.typed == 0;
        app.removeEventFilter(&counter);
    }

    {
        QProcess receiver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (wayland)
            environment.insert(QStringLiteral("QUIBEX_RECEIVER_PLATFORM"),
                               QStringLiteral("wayland"));
        receiver.setProcessEnvironment(environment);
        receiver.start(receiverProgram, {QStringLiteral("Quibex Stall Receiver"),
                                         QStringLiteral("400"), QStringLiteral("40")});
        QByteArray out;
        if (!SpinUntil([&] {
                out += receiver.readAllStandardOutput();
                return out.contains("ready ");
            }))
            return 2;
        const Figure figure = RunKeyboardTask("Quibex Stall Receiver", [&] {
            out += receiver.readAllStandardOutput();
            return TypedLines(out) >= 1000;
        });
        Print("another program's window", figure);
        ok = ok && figure.status == "Successful";
        receiver.terminate();
        receiver.waitForFinished(10000);
    }
    return ok ? 0 : 1;
}

// Runs this program once in a world and prints what it says, each line marked with the world;
// the longest event-loop gaps, in the order printed. Empty when the run failed.
std::vector<double> RunWorld(const char* self, const QString& receiverProgram, bool wayland,
                             bool& ok) {
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(wayland ? QStringLiteral("DISPLAY") : QStringLiteral("WAYLAND_DISPLAY"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QString::fromLocal8Bit(self),
              {wayland ? QStringLiteral("--world=wayland") : QStringLiteral("--world=x11"),
               receiverProgram});
    run.waitForFinished(3 * test::kSpinDeadline_ms);
    std::vector<double> gaps;
    const QRegularExpression gap(QStringLiteral("longest event-loop gap ([0-9.]+) ms"));
    for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        std::printf("%s %s\n", wayland ? "Wayland:" : "X11:    ", line.constData());
        if (const auto match = gap.match(QString::fromUtf8(line)); match.hasMatch())
            gaps.push_back(match.captured(1).toDouble());
    }
    std::fflush(stdout);
    const bool passed = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    ok = ok && passed;
    return passed ? gaps : std::vector<double>{};
}

} // namespace

int main(int argc, char** argv) {
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first == QStringLiteral("--world=x11") || first == QStringLiteral("--world=wayland")) {
        const QString receiver =
            argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QUIBEX_KEY_RECEIVER);
        return RunInWorld(argc, argv, receiver, first == QStringLiteral("--world=wayland"));
    }
    const QString receiver = argc > 1 ? first : QStringLiteral(QUIBEX_KEY_RECEIVER);
    bool ok = true;
    const std::vector<double> x11 = RunWorld(argv[0], receiver, false, ok);
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::printf("Wayland: not run (no Wayland display)\n");
        return ok ? 0 : 1;
    }
    const std::vector<double> wayland = RunWorld(argv[0], receiver, true, ok);
    if (!x11.empty() && !wayland.empty())
        std::printf("Longest event-loop gap into another program's window: Wayland %.1f ms, "
                    "X11 %.1f ms, ratio %.2f\n",
                    wayland[0], x11[0], x11[0] > 0 ? wayland[0] / x11[0] : 0.0);
    return ok ? 0 : 1;
}
