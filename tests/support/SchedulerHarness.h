#pragma once

#include "DateTime.h"
#include "Scheduler.h"
#include "TaskList.h"
#include "support/FakeClock.h"
#include "support/FakeNotifier.h"
#include "support/FakeTaskActions.h"

#include <chrono>
#include <memory>
#include <type_traits>

namespace testing_support {

// A scheduler over a list of its own, with a fake for everything it reaches: the clock, the
// timer, the notifier, the task actions, the message sink (Messages, built with the clock when it
// takes one) and the "ask before running" box (checked, as in a new installation).
template <typename Messages = FakeMessageSink> struct SchedulerHarnessWith {
    explicit SchedulerHarnessWith(core::Moment start = {}) : clock(start) {}

    // The program's load step: the reference time and the scheduler state set.
    void Start() {
        scheduler.SetRefTimeNow();
        scheduler.Reset();
    }
    // The load step, then the first tick a second later.
    void StartAndTick() {
        Start();
        clock.Advance(std::chrono::seconds(1));
        scheduler.Tick();
    }
    // From now on the timer ticks the scheduler whenever the clock passes its interval.
    void TickWithTheClock() {
        clock.Attach(timer);
        timer.onTick = [this] { scheduler.Tick(); };
    }
    // The scheduler goes, as when the program ends; the fakes stay.
    void DestroyScheduler() { ownedScheduler.reset(); }

    FakeNotifier notifier;
    core::TaskList list{notifier};
    FakeClock clock;
    FakeTimer timer;
    FakeTaskActions actions;
    Messages messages = MakeMessages(clock);
    FakeAskBeforeRun ask;
    std::unique_ptr<core::Scheduler> ownedScheduler =
        std::make_unique<core::Scheduler>(list, clock, timer, notifier, actions, messages, ask);
    core::Scheduler& scheduler = *ownedScheduler;

private:
    static Messages MakeMessages(const FakeClock& clock) {
        if constexpr (std::is_constructible_v<Messages, const FakeClock&>)
            return Messages(clock);
        else
            return Messages();
    }
};

struct SchedulerHarness : SchedulerHarnessWith<> {
    using SchedulerHarnessWith::SchedulerHarnessWith;
};

} // namespace testing_support
