// The program between load and close: the list saved about a second after changes, once for
// many, a failing save reported once; a close in the middle of a catch-up saves the user's own
// "ask before running" choice and ends the loop.
#include "support/MainWindowHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>

using testing_support::MainWindowHarness;

namespace {

core::TaskEntry DailyAt(std::string name, std::string runTime) {
    return {std::move(name), "Daily", "", std::move(runTime), "Message", "hello", "", "New"};
}

std::size_t Errors(const testing_support::FakeNotifier& notifier) {
    return std::count_if(notifier.boxes.begin(), notifier.boxes.end(), [](const auto& box) {
        return box.kind == testing_support::FakeNotifier::Box::Error;
    });
}

// Closes the window at its nth turn between runs.
struct ClosingPump final : core::EventPump {
    void HandlePendingEvents() override {
        if (++calls == closeAt) {
            choiceWhileCleared =
                program->scheduler().askBeforeRunChoice() &&
                !program->window().askBeforeRunBox->isChecked();
            program->window().close();
        }
    }
    app::Program* program = nullptr;
    int closeAt = 0;
    int calls = 0;
    bool choiceWhileCleared = false;
};

} // namespace

class ProgramLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testing_support::ForgetPreferences(); }

    void runsAreSavedOnceAboutASecondLater() {
        MainWindowHarness h({DailyAt("a", "9:00AM"), DailyAt("b", "9:00AM")});
        h.window->askBeforeRunBox->setChecked(false);
        h.LoadAndShow();
        const std::string loaded = h.TaskFileBytes();
        h.program->Tick(); // both expired: both run
        QCOMPARE(h.messages.posted.size(), std::size_t(2));
        QCOMPARE(h.TaskFileBytes(), loaded); // not once per run
        QVERIFY(h.saveTimer.running);
        h.clock.FastForwardBy(std::chrono::seconds(1));
        QVERIFY(h.TaskFileBytes() != loaded);
        QVERIFY(h.TaskFileBytes().find("Successful") != std::string::npos);
        QVERIFY(h.notifier.boxes.empty());
    }

    void aFailingSaveBetweenIsReportedOnceUntilOneSucceeds() {
        MainWindowHarness h({DailyAt("a", "9:00AM"), DailyAt("b", "11:00AM")});
        h.LoadAndShow();
        // The task file's place taken by a folder: every save fails.
        std::filesystem::remove(h.taskFile.path());
        std::filesystem::create_directory(h.taskFile.path());
        for (int run = 0; run < 3; ++run) {
            h.list.SetCurrent(0);
            h.list.SetSelected(0);
            QTest::mouseClick(h.window->runNowButton, Qt::LeftButton);
            QVERIFY(h.saveTimer.running);
            h.clock.FastForwardBy(std::chrono::seconds(1));
            QVERIFY(!h.saveTimer.running);
        }
        QCOMPARE(Errors(h.notifier), std::size_t(1));

        std::filesystem::remove(h.taskFile.path());
        QTest::mouseClick(h.window->runNowButton, Qt::LeftButton);
        h.clock.FastForwardBy(std::chrono::seconds(1));
        QVERIFY(std::filesystem::is_regular_file(h.taskFile.path()));
        std::filesystem::remove(h.taskFile.path());
        std::filesystem::create_directory(h.taskFile.path());
        QTest::mouseClick(h.window->runNowButton, Qt::LeftButton);
        h.clock.FastForwardBy(std::chrono::seconds(1));
        QVERIFY(!h.saveTimer.running);
        QCOMPARE(Errors(h.notifier), std::size_t(2)); // failing again after a success is news
    }

    void aCloseInTheCatchUpEndsItAndSavesTheUsersChoice() {
        std::vector<core::TaskEntry> tasks;
        for (int i = 0; i < 20; ++i)
            tasks.push_back(DailyAt("task " + std::to_string(i), "10:00AM"));
        MainWindowHarness h(tasks, core::MakeMoment(2026, 12, 16, 9, 59, 50));
        ClosingPump pump;
        pump.program = h.program.get();
        pump.closeAt = 5;
        h.program->scheduler().setEventPump(&pump);
        h.LoadAndShow();
        QVERIFY(h.window->askBeforeRunBox->isChecked());
        h.clock.Advance(std::chrono::seconds(1));
        h.program->Tick(); // the schedule: all due at 10:00
        h.clock.Advance(std::chrono::seconds(9));
        h.program->Tick(); // the first on its time, the others behind it, the box cleared
        QVERIFY(pump.choiceWhileCleared);
        QCOMPARE(h.messages.posted.size(), std::size_t(5));
        QVERIFY(h.notifier.boxes.empty());
        QFile ini(h.settings.fileName());
        QVERIFY2(ini.open(QIODevice::ReadOnly), qPrintable(ini.errorString()));
        const QString text = QString::fromUtf8(ini.readAll());
        QVERIFY2(text.contains(QStringLiteral("AskBeforeRun=Y")), qPrintable(text));
        const std::string saved = h.TaskFileBytes();
        std::size_t successes = 0;
        for (auto at = saved.find("Successful"); at != std::string::npos;
             at = saved.find("Successful", at + 1))
            ++successes;
        QCOMPARE(successes, std::size_t(5));
    }
};

int main(int argc, char* argv[]) {
    return testing_support::RunWindowTest<ProgramLifetimeTest>(argc, argv);
}

#include "ProgramLifetimeTest.moc"
