#pragma once

#include "AskBeforeRunOption.h"
#include "ClockSnapshot.h"
#include "FailureReasons.h"
#include "MessageSink.h"
#include "Notifier.h"
#include "TaskActions.h"
#include "TaskList.h"
#include "Timer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

namespace core {

// The scheduler: keeps the next task and its wait, counts the wait down on each tick, runs
// tasks through the task actions and writes each run's moment and outcome into the entry.
class Scheduler {
public:
    static constexpr std::int16_t kIdle = 3600;
    static constexpr int kFastTick_ms = 1000;
    static constexpr int kIdleTick_ms = 60000;

    Scheduler(TaskList& list, const Clock& clock, Timer& timer, Notifier& notifier,
              TaskActions& actions, MessageSink& messages, AskBeforeRunOption& askBeforeRun);

    // The load step: the reference time first, then the reset of the state with the timer on.
    void SetRefTimeNow();
    void Reset();

    void DoFullReordering();
    // Weigh the list's current entry (just added or changed) against the next task.
    void CompareCurTaskWithNextTaskToRun();
    // One tick of the timer. Never entered twice: a tick that arrives while one waits in a
    // message box returns at once.
    void Tick();
    void RunNextTaskNow();
    // Run the first selected entry at once, without a question.
    void RunNow();
    // Delete the first selected entry, choose the next current one and recompute.
    void OnDeleteTask();

    std::optional<EntryId> nextTask() const { return nextTask_; }
    std::int16_t secondsToRun() const { return secondsToRun_; }
    TimeOfDay refTime() const { return snapshot_.refTime; }
    std::int16_t idleMinutes() const { return idleMinutes_; }
    bool hasRunTask() const { return hasRunTask_; }
    const ClockSnapshot& snapshot() const { return snapshot_; }
    const FailureReasons& failureReasons() const { return failureReasons_; }

private:
    std::int16_t Judge(EntryId id, const TaskEntry& entry);
    void MarkRun(EntryId id);
    // The outcome of a failed run, by the error's number.
    void RecordFailure(std::optional<EntryId> id, const Error& error);
    // Writes a keyboard job's outcome when it comes back, unless the entry or the scheduler is
    // gone by then.
    KeyboardJobDone KeyboardOutcome(EntryId id);
    void CarryWaitOver(TimeOfDay previousRefTime);

    TaskList& list_;
    const Clock& clock_;
    Timer& timer_;
    Notifier& notifier_;
    TaskActions& actions_;
    MessageSink& messages_;
    AskBeforeRunOption& askBeforeRun_;

    ClockSnapshot snapshot_;
    std::optional<EntryId> nextTask_;
    std::int16_t secondsToRun_ = 0;
    std::int16_t idleMinutes_ = 0;
    bool hasRunTask_ = false;
    // Set while an operation runs; a tick that arrives meanwhile (from the nested event loop
    // of a message box) returns at once.
    int busy_ = 0;
    // Entries run or skipped by the current tick, so none runs twice in its catch-up loop.
    std::unordered_set<EntryId> ranThisTick_;
    // Entries whose latest judging failed, and those of them that have since been run or
    // skipped once: these are not run again until they are changed or the program restarts.
    std::unordered_set<EntryId> unjudgeable_;
    std::unordered_set<EntryId> unjudgeableDone_;
    FailureReasons failureReasons_;
    // Outlived only by the keyboard jobs' callbacks, which check it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace core
