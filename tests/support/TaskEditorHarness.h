#pragma once

#include "DateTime.h"
#include "TaskEditorDialog.h"
#include "support/FakeClock.h"
#include "support/FakeNotifier.h"
#include "support/FakeTaskActions.h"

namespace testing_support {

// The editor over a real list and a real scheduler, with the clock at 10 January 2028, 9:00.
struct TaskEditorHarness {
    FakeClock clock{core::MakeMoment(2028, 1, 10, 9, 0)};
    FakeTimer timer;
    FakeNotifier notifier;
    FakeTaskActions actions;
    FakeMessageSink messages;
    FakeAskBeforeRun ask{false};
    core::TaskList list{notifier};
    core::Scheduler scheduler{list, clock, timer, notifier, actions, messages, ask};
    ui::TaskEditorDialog dialog{list, scheduler, clock, notifier};
};

} // namespace testing_support
