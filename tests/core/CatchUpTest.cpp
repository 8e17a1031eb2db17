// The tick's catch-up loop: every due task once, in the order of the plain loop (a full pass after
// each run), with the clock moving on during the loop or not; a stop between runs or in a
// question ends it at once; the user's choice for "ask before running" stays readable while the
// loop has cleared the box.
#include "ClockSnapshot.h"
#include "DateTime.h"
#include "DueEvaluation.h"
#include "Scheduler.h"
#include "support/SchedulerHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::FakeAskBeforeRun;
using testing_support::FakeClock;
using testing_support::FakeTaskActions;
using testing_support::FakeTimer;

// Every run's text; after each the hook may move the clock or stop the scheduler.
struct RunLog final : core::MessageSink {
    void PostTaskMessage(const std::string& text) override {
        posted.push_back(text);
        if (afterRun)
            afterRun(posted.size());
    }
    std::vector<std::string> posted;
    std::function<void(std::size_t runs)> afterRun;
};

struct CountingPump final : core::EventPump {
    void HandlePendingEvents() override {
        ++calls;
        if (onPump)
            onPump(calls);
    }
    int calls = 0;
    std::function<void(int calls)> onPump;
};

// Monday 10:00.
const core::Moment kStart = core::MakeMoment(2026, 12, 14, 10, 0, 0);

struct Harness : testing_support::SchedulerHarnessWith<RunLog> {
    explicit Harness(bool askFirst = false) : SchedulerHarnessWith(kStart) {
        ask.checked = askFirst;
        scheduler.setEventPump(&pump);
    }

    RunLog& runs = messages;
    CountingPump pump;
};

// The loop as written out: a full pass with the plain judging after every run.
std::vector<std::string> PlainCatchUp(std::vector<core::TaskEntry> entries, core::Moment start,
                                      const std::function<bool(std::size_t runs)>& secondPasses) {
    FakeClock clock(start);
    std::vector<std::string> order;
    std::vector<bool> ran(entries.size(), false);
    for (;;) {
        const core::ClockSnapshot snapshot = core::ReadClock(clock);
        std::int16_t best = core::Scheduler::kIdle;
        std::size_t next = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::int16_t q = core::GetSecondsToRun(entries[i], snapshot);
            if (q < best) {
                best = q;
                next = i;
            }
        }
        if (best != 0 || ran[next])
            return order;
        ran[next] = true;
        entries[next].lastRun = core::DefaultText(clock.Now());
        order.push_back(entries[next].detail);
        if (secondPasses(order.size()))
            clock.Advance(1s);
    }
}

TEST(CatchUp, AFullListOfDueTasksRunsEachOnceInListOrder) {
    Harness h;
    const std::size_t count = core::TaskList::kMaxEntries;
    h.list.Reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        h.list.InsertTask({"Task " + std::to_string(i), "Daily", "", "8:00AM", "Message",
                           std::to_string(i), "", "New"});
    h.StartAndTick();
    ASSERT_EQ(h.runs.posted.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(h.runs.posted[i], std::to_string(i));
        ASSERT_EQ(h.list.at(i).status, "Successful");
    }
    EXPECT_TRUE(h.notifier.boxes.empty());
    // Between runs the program had its turn.
    EXPECT_GE(h.pump.calls, static_cast<int>(count) - 1);
}

// Lists of every kind, due or not, with the clock standing still or moving a second now and
// then during the loop: the same runs in the same order as the loop with full passes.
TEST(CatchUp, RunsWhatThePlainLoopRunsInItsOrder) {
    const char* schedules[] = {"Every 15 Minutes", "Hourly", "Daily", "Weekly", "Every week"};
    const char* runDays[] = {"", "", "", "Monday", "Monday,Friday"};
    std::mt19937 random(14);
    std::size_t runs = 0;
    // A few seconds before 10:00, so that tasks fall due while the loop runs and the clock moves.
    const core::Moment start = kStart - 3s;
    const char* nearTimes[] = {"9:59AM", "10:00AM", "10:01AM"};
    for (int round = 0; round < 200; ++round) {
        std::vector<core::TaskEntry> entries;
        const int count = 5 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            const std::size_t kind = random() % 5;
            const int hour = 9 + static_cast<int>(random() % 3); // 9, 10 or 11 o'clock
            const int minute = static_cast<int>(random() % 60);
            std::string runTime = std::to_string(hour) + ":" + std::to_string(minute) + "AM";
            if (random() % 2 == 0)
                runTime = nearTimes[random() % 3];
            std::string lastRun;
            if (random() % 3 == 0) // within the last hour or so, to the second
                lastRun = core::DefaultText(start - std::chrono::seconds(random() % 4000));
            entries.push_back({"Task " + std::to_string(i), schedules[kind], runDays[kind], runTime,
                               "Message", std::to_string(i), lastRun, "New"});
        }
        const unsigned every = 1 + random() % 4;
        const bool moves = round % 2 == 1;
        const auto secondPasses = [every, moves](std::size_t runs) {
            return moves && runs % every == 0;
        };
        // Started one second before, as the program's first tick is.
        const std::vector<std::string> expected = PlainCatchUp(entries, start + 1s, secondPasses);

        Harness h;
        h.clock.SetNow(start);
        for (const core::TaskEntry& entry : entries)
            h.list.InsertTask(entry);
        h.runs.afterRun = [&h, &secondPasses](std::size_t runs) {
            if (secondPasses(runs))
                h.clock.Advance(1s);
        };
        h.StartAndTick();
        ASSERT_EQ(h.runs.posted, expected) << "round " << round;
        runs += expected.size();
    }
    EXPECT_GT(runs, 300u) << "most rounds ran a catch-up";
}

TEST(CatchUp, AStopBetweenRunsEndsTheLoopAndKeepsTheUsersChoice) {
    Harness h;
    for (int i = 0; i < 100; ++i)
        h.list.InsertTask(
            {"Task " + std::to_string(i), "Daily", "", "8:00AM", "Message", "m", "", "New"});
    h.ask.checked = true;
    h.StartAndTick(); // the first tick asks for each expired task
    ASSERT_EQ(h.runs.posted.size(), 100u);

    // All ran yesterday: once the first has run after its question, the rest follow without
    // one, the box cleared meanwhile.
    h.runs.posted.clear();
    for (std::size_t i = 0; i < h.list.size(); ++i)
        h.list.SetLastRun(h.list.idAt(i), core::DefaultText(kStart - 24h));
    h.scheduler.DoFullReordering();
    bool choiceWhileCleared = false;
    h.pump.calls = 0;
    h.pump.onPump = [&h, &choiceWhileCleared](int calls) {
        if (calls == 10) {
            choiceWhileCleared = h.scheduler.askBeforeRunChoice() && !h.ask.checked;
            h.scheduler.Stop();
        }
    };
    h.scheduler.Tick();
    EXPECT_TRUE(choiceWhileCleared);
    EXPECT_EQ(h.runs.posted.size(), 10u);
    EXPECT_TRUE(h.ask.checked) << "the box shows the user's choice again";

    const std::size_t restarts = h.timer.restarts.size();
    h.clock.FastForwardBy(5s);
    h.scheduler.Tick();
    EXPECT_EQ(h.runs.posted.size(), 10u) << "no tick runs anything once stopped";
    EXPECT_EQ(h.timer.restarts.size(), restarts) << "nor restarts the timer";
}

// A box whose event loop is ended by the close answers false: that is no "No" of the user.
struct StoppingNotifier final : core::Notifier {
    void ShowWarning(const std::string&) override {}
    bool AskYesNo(const std::string&) override {
        ++questions;
        if (scheduler)
            scheduler->Stop();
        return false;
    }
    void ReportError(const core::Error&) override {}
    void ShowInformation(const std::string&) override {}
    core::Scheduler* scheduler = nullptr;
    int questions = 0;
};

TEST(CatchUp, AStopDuringAQuestionSkipsNothingAndAsksNoMore) {
    StoppingNotifier notifier;
    core::TaskList list{notifier};
    FakeClock clock{kStart};
    FakeTimer timer;
    FakeTaskActions actions;
    RunLog runs;
    FakeAskBeforeRun ask(true);
    core::Scheduler scheduler{list, clock, timer, notifier, actions, runs, ask};
    notifier.scheduler = &scheduler;
    for (int i = 0; i < 5; ++i)
        list.InsertTask(
            {"Task " + std::to_string(i), "Daily", "", "8:00AM", "Message", "m", "", "New"});
    scheduler.SetRefTimeNow();
    scheduler.Reset();
    clock.Advance(1s);
    scheduler.Tick(); // asks for the first expired task and is stopped meanwhile
    clock.FastForwardBy(2s);
    scheduler.Tick();
    EXPECT_EQ(notifier.questions, 1);
    EXPECT_TRUE(runs.posted.empty());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.at(i).status, "New");
        EXPECT_EQ(list.at(i).lastRun, "");
    }
}

} // namespace
