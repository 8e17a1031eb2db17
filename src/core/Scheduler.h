#pragma once

#include "AskBeforeRunOption.h"
#include "ClockSnapshot.h"
#include "DueEvaluation.h"
#include "EventPump.h"
#include "FailureReasons.h"
#include "MessageSink.h"
#include "Notifier.h"
#include "TaskActions.h"
#include "TaskList.h"
#include "TaskRunner.h"
#include "Timer.h"
#include "WaitTree.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace core {

// The scheduler: keeps the next task and its wait, counts the wait down on each tick and has
// the runner run each task when it is due.
class Scheduler {
public:
    static constexpr std::int16_t kIdle = 3600;
    static constexpr int kFastTick_ms = 1000;
    static constexpr int kIdleTick_ms = 60000;
    // Between two ticks the wall clock may gain or lose this much against the steady clock
    // before it counts as set (or stepped by daylight saving, or moved on by a suspend). The
    // wall clock shows whole seconds, so a reading is up to a second off.
    static constexpr std::chrono::seconds kClockJump{2};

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
    // Put the last deleted entry back at its place as the current entry and recompute; nothing
    // when the list has none to put back.
    void UndoDelete();

    // Handled between the runs of a catch-up; none: the runs follow each other directly.
    void setEventPump(EventPump* pump) { pump_ = pump; }
    // Told after every run, skip, outcome, weighing of an edited entry and deletion: the list
    // has changed and is worth saving.
    void setListChanged(std::function<void()> changed) { listChanged_ = std::move(changed); }
    // The close sequence has run: no further runs, questions or timer restarts; a catch-up loop
    // ends after the run in progress.
    void Stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    // The "ask before running" choice of the user: while a catch-up loop has cleared the box,
    // the value it will give back.
    bool askBeforeRunChoice() const { return keptAsk_ ? *keptAsk_ : askBeforeRun_.isChecked(); }

    std::optional<EntryId> nextTask() const { return nextTask_; }
    std::int16_t secondsToRun() const { return secondsToRun_; }
    TimeOfDay refTime() const { return snapshot_.refTime; }
    std::int16_t idleMinutes() const { return idleMinutes_; }
    bool hasRunTask() const { return hasRunTask_; }
    const ClockSnapshot& snapshot() const { return snapshot_; }
    const FailureReasons& failureReasons() const { return runner_.failureReasons(); }

private:
    std::int16_t Judge(EntryId id, std::size_t index);
    // A full pass with the snapshot already taken.
    void JudgeAll();
    // After a run in the catch-up loop: with the clock still at the second of the last full
    // pass only the entry that ran can have a new wait, so only it is judged again.
    void ReorderAfterRun(std::optional<EntryId> ran);
    void RestartFast();
    void ListChanged();
    // Whether the wall clock has moved against the steady clock since the last reading.
    bool ClockJumped();
    void TakeClockReading();
    void MarkRun(EntryId id);
    void CarryWaitOver(TimeOfDay previousRefTime);

    TaskList& list_;
    const Clock& clock_;
    Timer& timer_;
    Notifier& notifier_;
    AskBeforeRunOption& askBeforeRun_;
    TaskRunner runner_;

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
    // The waits of the last full pass by position, with the entries they belong to and the
    // moment they were judged at; stale once judgedAt_ is none.
    WaitTree waits_;
    std::vector<EntryId> waitIds_;
    std::optional<Moment> judgedAt_;
    JudgingCache cache_;
    EventPump* pump_ = nullptr;
    std::function<void()> listChanged_;
    bool stopped_ = false;
    std::optional<bool> keptAsk_;
    std::optional<Moment> lastWall_;
    SteadyTime lastSteady_{};
};

} // namespace core
