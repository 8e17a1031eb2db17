#pragma once

#include "DateTime.h"
#include "TaskEditorDialog.h"
#include "support/SchedulerHarness.h"

namespace testing_support {

// The editor over a real list and a real scheduler, with the clock at 10 January 2028, 9:00.
struct TaskEditorHarness : SchedulerHarness {
    TaskEditorHarness() : SchedulerHarness(core::MakeMoment(2028, 1, 10, 9, 0)) {
        ask.checked = false;
    }

    ui::TaskEditorDialog dialog{list, scheduler, clock, notifier};
};

} // namespace testing_support
