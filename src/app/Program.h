#pragma once

#include "Clock.h"
#include "EventPump.h"
#include "MainWindow.h"
#include "MessageSink.h"
#include "Notifier.h"
#include "Scheduler.h"
#include "Settings.h"
#include "TaskActions.h"
#include "TaskFileStore.h"
#include "TaskList.h"
#include "Timer.h"

namespace app {

// The running program: the scheduler over the task list, the main window that shows both, and
// the sequences around them: the load at start, the save about a second after a change, and the
// close, which saves the list and the two preferences.
class Program {
public:
    // What the program works with; all of it outlives the program.
    struct Parts {
        core::TaskList& list;
        core::TaskFileStore& taskFile;
        core::Settings& settings;
        const core::Clock& clock;
        // Its ticks must reach Tick() below.
        core::Timer& timer;
        // The save after a change; its ticks must reach SaveBetween() below.
        core::Timer& saveTimer;
        core::Notifier& notifier;
        core::TaskActions& actions;
        core::MessageSink& messages;
        // Handled between the runs of a catch-up; none: the runs follow each other directly.
        core::EventPump* betweenRuns = nullptr;
    };

    explicit Program(Parts parts);

    // The load step from its second step on; the caller has made sure it runs alone. A close
    // asked for meanwhile (a termination signal while a report is open) ends the load's boxes
    // and runs once the load is done, so that a list read from the file is saved.
    void Load();
    // The close sequence has run: the program ends.
    bool closeSequenceDone() const { return closeSequenceDone_; }
    // One tick of the scheduling timer.
    void Tick();
    // The tick of the save timer: the list changed about a second ago.
    void SaveBetween();

    // The task editor's OK: a new entry from the texts, or the current entry rewritten with
    // them; either is weighed against the next task.
    void AddTask(const core::TaskTexts& texts);
    void RewriteTask(const core::TaskTexts& texts);

    ui::MainWindow& window() { return window_; }
    core::Scheduler& scheduler() { return scheduler_; }

private:
    // After a run, skip or edit: save within about a second, once for many changes.
    void SaveSoon();
    // Whether the window may close now; during the load the close waits for the load's end.
    bool Closing();
    void CloseSequence();

    Parts parts_;
    ui::MainWindow window_;
    core::Scheduler scheduler_;
    bool taskFileLoaded_ = false;
    bool closeSequenceDone_ = false;
    bool loading_ = false;
    bool closeRequested_ = false;
    bool savePending_ = false;
    // A failed save between closes is reported once, until a save succeeds again.
    bool saveFailureReported_ = false;
};

} // namespace app
