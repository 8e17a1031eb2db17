// Shows the task editor for a look under Xvfb: TaskEditorDemo [page [inner page [seconds]]], the
// pages counted from 0; with a fourth argument it loads a Keyboard entry first.
#include "DateTime.h"
#include "QtNotifier.h"
#include "TaskEditorDialog.h"
#include "support/FakeClock.h"
#include "support/FakeTaskActions.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

namespace {

// Accepts any restart and does nothing with it, so whatever wait the scheduler asks for while the
// window is up is never started.
class NoTimer final : public core::Timer {
public:
    void restart(int) override {}
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The fallback covers a missing argument only. Text that is no number becomes 0, since toInt
    // returns 0 when it fails.
    const auto number = [&](int index, int fallback) {
        return argc > index ? QString::fromLocal8Bit(argv[index]).toInt() : fallback;
    };

    testing_support::FakeClock clock(core::MakeMoment(2028, 1, 10, 9, 0));
    platform::QtNotifier notifier;
    NoTimer timer;
    testing_support::FakeTaskActions actions;
    testing_support::FakeMessageSink messages;
    testing_support::FakeAskBeforeRun ask{false};
    core::TaskList list(notifier);
    core::Scheduler scheduler(list, clock, timer, notifier, actions, messages, ask);
    // The dialog is built on the objects above, so they are declared first and outlive it.
    ui::TaskEditorDialog dialog(list, scheduler, clock, notifier);

    dialog.NewTask();
    // The program name counts in argc, so this is the fourth argument. Its value is not read.
    if (argc > 4)
        dialog.ChangeTask({"Save", "Every week", "Monday,Friday", "9:30AM", "Keyboard",
                          std::string("Notepad") + core::kKeyboardSeparator + "^s{ENTER}abc"});
    dialog.findChild<QTabWidget*>(QStringLiteral("tabTask"))->setCurrentIndex(number(1, 0));
    dialog.findChild<QTabWidget*>(QStringLiteral("SSTab2"))->setCurrentIndex(number(2, 0));
    dialog.show();
    // Seconds become milliseconds: without a third argument, 10 gives 10000.
    QTimer::singleShot(number(3, 10) * 1000, &app, &QApplication::quit);
    return QApplication::exec();
}
