// Steps of the wall clock while the program runs: daylight saving in Europe/Berlin (moments are
// local wall-clock time, so the fake clock shows the step as the local clock does), a clock set
// back by hand and a suspend. The step is no time that passed: no task runs early or twice, and
// a suspend's due tasks are found at the first tick after it.
#include "DateTime.h"
#include "Scheduler.h"
#include "support/SchedulerHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::FakeClock;

core::Moment At(int year, int month, int day, int hour, int minute, int second = 0) {
    return core::MakeMoment(year, month, day, hour, minute, second);
}

struct RunMoment {
    core::Moment wall;
    core::SteadyTime steady;
};

// Each run's wall and steady moment, by the message (the task's name).
struct RunClock final : core::MessageSink {
    explicit RunClock(const FakeClock& clock) : clock_(clock) {}
    void PostTaskMessage(const std::string& text) override {
        runs[text].push_back({clock_.Now(), clock_.Steady()});
    }
    std::map<std::string, std::vector<RunMoment>> runs;

private:
    const FakeClock& clock_;
};

struct Change {
    const char* name;
    // The wall clock at the step, the step, and the end of the run.
    core::Moment before;
    std::chrono::seconds step;
    core::Moment until;
    // The runs expected of each task at their wall-clock times of day.
    std::vector<std::string> quarter;
    std::vector<std::string> hourly;
    std::vector<std::string> daily;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

class ClockJump : public testing::TestWithParam<Change>,
                  protected testing_support::SchedulerHarnessWith<RunClock> {
protected:
    ClockJump() {
        ask.checked = false;
        TickWithTheClock();
    }

    RunClock& log = messages;
};

std::vector<std::string> Walls(const std::vector<RunMoment>& runs) {
    std::vector<std::string> walls;
    for (const RunMoment& run : runs)
        walls.push_back(core::FormatTime(run.wall));
    return walls;
}

// The program starts an hour and a half before the step; the quarter has just run, the hourly
// task half an hour ago, the daily one yesterday.
TEST_P(ClockJump, NoTaskRunsEarlyOrTwice) {
    const Change& change = GetParam();
    const core::Moment start = change.before + 1s - 90min;
    clock.SetNow(start);
    list.InsertTask({"quarter", "Every 15 Minutes", "", "12:00AM", "Message", "quarter",
                     core::DefaultText(start), "Successful"});
    list.InsertTask({"hourly", "Hourly", "", "12:00AM", "Message", "hourly",
                     core::DefaultText(start - 30min), "Successful"});
    list.InsertTask({"daily", "Daily", "", "2:30AM", "Message", "daily",
                     core::DefaultText(start - 24h), "Successful"});
    scheduler.SetRefTimeNow();
    scheduler.Reset();
    clock.FastForwardTo(change.before);
    clock.Step(change.step);
    clock.FastForwardBy(std::chrono::seconds((change.until - clock.Now()).count()));

    EXPECT_EQ(Walls(log.runs["quarter"]), change.quarter);
    EXPECT_EQ(Walls(log.runs["hourly"]), change.hourly);
    EXPECT_EQ(Walls(log.runs["daily"]), change.daily);
    // Never early: the steady time between two runs is at least the period.
    for (const auto& [name, period] :
         std::map<std::string, std::chrono::seconds>{{"quarter", 15min}, {"hourly", 1h}}) {
        const std::vector<RunMoment>& runs = log.runs[name];
        for (std::size_t i = 1; i < runs.size(); ++i)
            EXPECT_GE(runs[i].steady - runs[i - 1].steady, period) << name << " run " << i;
    }
}

// 2026-03-29 and 2026-10-25 are the days of the change in Europe/Berlin. The step is answered by
// a full pass at the tick that sees it; what that pass finds due runs at the next tick.
INSTANTIATE_TEST_SUITE_P(
    Table, ClockJump,
    testing::Values(
        // 02:00 becomes 03:00: the quarter goes on at 03:00, once; the hourly task runs at 01:00,
        // then 03:00; 2:30 never comes, so the daily task runs at 03:00 as an expired task.
        Change{"SpringForward",
               At(2026, 3, 29, 1, 59, 59),
               3600s,
               At(2026, 3, 29, 3, 40),
               {"12:45:00AM", "01:00:00AM", "01:15:00AM", "01:30:00AM", "01:45:00AM", "03:00:01AM",
                "03:15:01AM", "03:30:01AM"},
               {"01:00:00AM", "03:00:01AM"},
               {"03:00:01AM"}},
        // 03:00 becomes 02:00: nothing runs in the repeated hour, since every last run lies
        // ahead of the clock; the quarter and the hourly task resume at 03:00 as their rules
        // give, and the second 2:30 sees "ran today".
        Change{"FallBack",
               At(2026, 10, 25, 2, 59, 59),
               -3600s,
               At(2026, 10, 25, 3, 40),
               {"01:45:00AM", "02:00:00AM", "02:15:00AM", "02:30:00AM", "02:45:00AM", "03:00:00AM",
                "03:15:00AM", "03:30:00AM"},
               {"02:00:00AM", "03:00:00AM"},
               {"02:30:00AM"}},
        // Set back an hour by hand on an ordinary day: as the fall back.
        Change{"SetBackAnHour",
               At(2026, 12, 14, 2, 59, 59),
               -3600s,
               At(2026, 12, 14, 3, 40),
               {"01:45:00AM", "02:00:00AM", "02:15:00AM", "02:30:00AM", "02:45:00AM", "03:00:00AM",
                "03:15:00AM", "03:30:00AM"},
               {"02:00:00AM", "03:00:00AM"},
               {"02:30:00AM"}}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// Suspended while idle: the idle countdown would find the due task up to 50 minutes late.
TEST_F(ClockJump, ASuspendsDueTasksAreFoundAtTheFirstTickAfterIt) {
    clock.SetNow(At(2026, 12, 14, 12, 0));
    list.InsertTask({"daily", "Daily", "", "2:00PM", "Message", "daily", "", "New"});
    scheduler.SetRefTimeNow();
    scheduler.Reset();
    clock.FastForwardBy(5min); // idle: one tick a minute
    ASSERT_EQ(scheduler.secondsToRun(), core::Scheduler::kIdle);
    clock.Step(3h);           // suspended from 12:05 to 15:05
    clock.FastForwardBy(62s); // the first idle tick after it, and one second more
    EXPECT_EQ(log.runs["daily"].size(), 1u);
}

} // namespace
