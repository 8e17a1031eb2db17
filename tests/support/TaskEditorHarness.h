#pragma once

#include "DateTime.h"
#include "TaskEditorDialog.h"
#include "support/SchedulerHarness.h"

namespace testing_support {

// The editor handing its tasks to a real list and a real scheduler as the program does, with the
// clock at 10 January 2028, 9:00.
struct TaskEditorHarness : SchedulerHarness {
    TaskEditorHarness() : SchedulerHarness(core::MakeMoment(2028, 1, 10, 9, 0)) {
        ask.checked = false;
        dialog.addTask = [this](const core::TaskTexts& texts) {
            list.AddTask(texts);
            scheduler.CompareCurTaskWithNextTaskToRun();
        };
        dialog.rewriteTask = [this](const core::TaskTexts& texts) {
            list.ChangeTask(texts);
            scheduler.CompareCurTaskWithNextTaskToRun();
        };
    }

    ui::TaskEditorDialog dialog{clock, notifier};
};

} // namespace testing_support
