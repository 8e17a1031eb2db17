/*
 * Keeps one entry as the next to run, with its wait in seconds from a clock snapshot, and on a
 * timer tick compares the time passed with that wait. A full pass over the list picks the smallest
 * wait; shorter paths rejudge a single entry after a run or an edit. The wait counts from the
 * snapshot's reference time, so code that renews one must adjust the other. Reports and pumped
 * events can change the list midway, so entries are remembered by id, and a busy count keeps ticks
 * out meanwhile.
 */
#include "Scheduler.h"

#include "DateTime.h"
#include "DueEvaluation.h"

#include <algorithm>

namespace core {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Marks the scheduler busy for the length of an operation.
class BusyScope {
public:
    // A count rather than a flag, because scopes nest: Tick holds one while RunNextTaskNow and
    // DoFullReordering each add their own, and the inner ends must not free the scheduler.
    explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
    ~BusyScope() { --busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& busy_;
};

std::int16_t Saturate(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// From 23:59:50 to 00:00:10 the difference is -86380, which becomes 20. Times of day carry no
// date, so a span of a day or more loses its whole days.
std::int64_t SecondsSince(TimeOfDay from, TimeOfDay to) {
    std::int64_t e = (to - from).count();
    if (e < 0)
        e += kSecondsPerDay; // midnight has passed since
    return e;
}

} // namespace

Scheduler::Scheduler(TaskList& list, const Clock& clock, Timer& timer, Notifier& notifier,
                     TaskActions& actions, MessageSink& messages, AskBeforeRunOption& askBeforeRun)
    : list_(list), clock_(clock), timer_(timer), notifier_(notifier), askBeforeRun_(askBeforeRun),
      runner_(list, clock, notifier, actions, messages, [this] { ListChanged(); }) {}

void Scheduler::SetRefTimeNow() {
    snapshot_.refTime = TimeOf(clock_.Now());
}

// A wait of 0 with no next task makes the following tick act at once: RunNextTaskNow finds nothing
// to run, and the full pass after it chooses the first task.
void Scheduler::Reset() {
    idleMinutes_ = 0;
    secondsToRun_ = 0;
    timer_.restart(kFastTick_ms);
    list_.SetCurrent(std::nullopt);
    nextTask_.reset();
    hasRunTask_ = false;
    judgedAt_.reset();
    TakeClockReading();
}

void Scheduler::RestartFast() {
    if (!stopped_)
        timer_.restart(kFastTick_ms);
}

void Scheduler::ListChanged() {
    if (listChanged_)
        listChanged_();
}

void Scheduler::TakeClockReading() {
    lastWall_ = clock_.Now();
    lastSteady_ = clock_.Steady();
}

// Compares how far the wall clock and the steady clock have moved since the last reading. Putting
// the wall clock an hour forward within one second gives a drift of 3599 seconds. The reading is
// renewed on every call, so one step is reported once; without an earlier reading there is nothing
// to compare.
bool Scheduler::ClockJumped() {
    const std::optional<Moment> wall = lastWall_;
    const SteadyTime steady = lastSteady_;
    TakeClockReading();
    if (!wall)
        return false;
    const auto drift = (*lastWall_ - *wall) - (lastSteady_ - steady);
    return std::chrono::abs(drift) > kClockJump;
}

// A failure becomes a wait instead of leaving the method, so a pass over the list goes on to the
// remaining entries.
std::int16_t Scheduler::Judge(EntryId id, std::size_t index) {
    try {
        const std::int16_t q = cache_.GetSecondsToRun(list_, index, snapshot_);
        if (!unjudgeable_.empty())
            unjudgeable_.erase(id);
        return q;
    } catch (const Error& error) {
        notifier_.ReportError(error);
        unjudgeable_.insert(id);
        // As due and expired it runs (or is skipped) once; after that it waits for a change.
        return unjudgeableDone_.contains(id) ? kNotDue : 0;
    }
}

// The first set stops Tick's loop from running an entry twice in one tick; the second makes Judge
// answer kNotDue if the entry fails again.
void Scheduler::MarkRun(EntryId id) {
    ranThisTick_.insert(id);
    if (unjudgeable_.contains(id))
        unjudgeableDone_.insert(id);
}

void Scheduler::DoFullReordering() {
    BusyScope busy(busy_);
    snapshot_ = ReadClock(clock_);
    TakeClockReading();
    JudgeAll();
}

// Judges against the snapshot its caller has just taken, and keeps the waits and ids in list order
// for ReorderAfterRun.
void Scheduler::JudgeAll() {
    secondsToRun_ = kIdle;
    const std::size_t count = list_.size();
    waits_.Clear();
    waitIds_.clear();
    waitIds_.reserve(count);
    cache_.Resize(count);
    // The size is read anew each time: a report's event loop may change the list.
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const EntryId id = list_.idAt(i);
        const std::int16_t q = Judge(id, i);
        waits_.Append(q);
        waitIds_.push_back(id);
        // Strictly less, so the first entry in the list wins a tie: waits of 40, 10 and 10 pick
        // the second. When no wait is below kIdle, nextTask_ keeps its former value.
        if (q < secondsToRun_) {
            nextTask_ = id;
            secondsToRun_ = q;
        }
    }
    // A list that changed size during the pass leaves the kept waits unreliable; without judgedAt_
    // the next reordering is a full one.
    if (list_.size() == count)
        judgedAt_ = snapshot_.now;
    else
        judgedAt_.reset();
    idleMinutes_ = 0;
    RestartFast();
}

void Scheduler::ReorderAfterRun(std::optional<EntryId> ran) {
    BusyScope busy(busy_);
    snapshot_ = ReadClock(clock_);
    const std::optional<std::size_t> index = ran ? list_.indexOf(*ran) : std::nullopt;
    // The kept waits hold only for the moment they were judged at and for the same list. The order
    // of the tests matters: the index must exist and the sizes agree before waitIds_ is read.
    if (!index || snapshot_.now != judgedAt_ || waitIds_.size() != list_.size() ||
        waitIds_[*index] != *ran) {
        JudgeAll();
        return;
    }
    waits_.Set(*index, Judge(*ran, *index));
    // As the full pass takes it: the first of the smallest waits, and none of 3600 or more.
    const std::size_t best = waits_.Smallest();
    secondsToRun_ = kIdle;
    if (waits_.wait(best) < kIdle) {
        nextTask_ = waitIds_[best];
        secondsToRun_ = waits_.wait(best);
    }
    idleMinutes_ = 0;
    RestartFast();
}

void Scheduler::CarryWaitOver(TimeOfDay previousRefTime) {
    // The wait counts from the reference time, which has just been taken anew; keep the kept
    // task's moment. Once that moment has passed it is due without being expired.
    if (secondsToRun_ == kIdle || secondsToRun_ <= 0)
        return;
    // A wait of 100 with the reference time moved on by 30 leaves 70; moved on by 120 it gives -1.
    // That is not 0, because RunNextTaskNow asks the user only at exactly 0.
    const std::int64_t left = secondsToRun_ - SecondsSince(previousRefTime, snapshot_.refTime);
    secondsToRun_ = left > 0 ? Saturate(left) : std::int16_t{-1};
}

void Scheduler::CompareCurTaskWithNextTaskToRun() {
    BusyScope busy(busy_);
    const auto index = list_.currentIndex();
    if (index)
        unjudgeableDone_.erase(list_.idAt(*index)); // changed: judge it afresh
    const std::optional<TaskView> next = nextTask_ ? list_.find(*nextTask_) : std::nullopt;
    ListChanged();
    // When the changed entry is itself the next task, its old wait is void and another entry may
    // now come first, so a single comparison is not enough.
    if (!next || !index || list_.at(*index).name == next->name) {
        DoFullReordering();
        return;
    }
    const TimeOfDay previousRefTime = snapshot_.refTime;
    snapshot_ = ReadClock(clock_);
    CarryWaitOver(previousRefTime);
    const EntryId id = list_.idAt(*index);
    const std::int16_t q = Judge(id, *index);
    // Unlike in the full pass, a tie goes to the entry just changed.
    if (q <= secondsToRun_) {
        nextTask_ = id;
        secondsToRun_ = q;
    }
    judgedAt_.reset(); // the entry changed after the last full pass
    idleMinutes_ = 0;
    RestartFast();
}

void Scheduler::Tick() {
    // Ticks that arrive while an operation is still under way, such as from the pump below, are
    // dropped; a later tick makes up for them.
    if (busy_ > 0 || stopped_)
        return;
    BusyScope busy(busy_);
    if (ClockJumped()) {
        // Judged afresh at the new time; the step is no time that passed.
        DoFullReordering();
        return;
    }
    if (secondsToRun_ == kIdle) {
        timer_.restart(kIdleTick_ms);
        if (idleMinutes_ < INT16_MAX)
            ++idleMinutes_;
        // The 51st idle tick in a row judges the list again, which also resets the count and
        // brings back the fast timer.
        if (idleMinutes_ > 50)
            DoFullReordering();
        return;
    }
    const Moment now = clock_.Now();
    // A present moment before the pass's own can only be a clock set back by less than a jump:
    // no time has passed, and no midnight either.
    const std::int64_t e = now < snapshot_.now ? 0 : SecondsSince(snapshot_.refTime, TimeOf(now));
    if (e < secondsToRun_)
        return;
    ranThisTick_.clear();
    RunNextTaskNow();
    if (stopped_)
        return;
    DoFullReordering();
    // Once a task has been started since the last Reset, the rest of the queue runs without
    // questions. The user's choice is put back after the loop, so the loop must be left by break,
    // not by return.
    const bool kept = askBeforeRun_.isChecked();
    keptAsk_ = kept;
    if (hasRunTask_)
        askBeforeRun_.setChecked(false);
    // Works off only waits of exactly 0, due and expired. A negative wait ends the loop and is
    // taken by a later tick.
    while (secondsToRun_ == 0 && !stopped_) {
        if (nextTask_ && ranThisTick_.contains(*nextTask_))
            break;
        if (pump_) {
            pump_->HandlePendingEvents();
            if (stopped_)
                break;
        }
        // Read after the pump, whose events may change nextTask_, and before the run, which clears
        // it on success.
        const std::optional<EntryId> ran = nextTask_;
        RunNextTaskNow();
        if (stopped_)
            break;
        ReorderAfterRun(ran);
    }
    askBeforeRun_.setChecked(kept);
    keptAsk_.reset();
}

void Scheduler::RunNextTaskNow() {
    BusyScope busy(busy_);
    if (!nextTask_ || !list_.find(*nextTask_)) {
        secondsToRun_ = kIdle;
        return;
    }
    const EntryId id = *nextTask_;
    try {
        if (secondsToRun_ == 0 && askBeforeRun_.isChecked()) {
            const TaskRunner::Answer answer = runner_.AskToRun(id);
            if (answer == TaskRunner::Answer::EntryGone || stopped_)
                return;
            if (answer == TaskRunner::Answer::Skip) {
                runner_.Skip(id);
                MarkRun(id);
                ListChanged();
                return;
            }
        }
        // Marked before the start, so an entry whose start throws also counts as run and is not
        // tried again in this tick.
        hasRunTask_ = true;
        MarkRun(id);
        runner_.Start(id);
        nextTask_.reset();
        ListChanged();
    } catch (const Error& error) {
        runner_.RecordFailure(id, error);
        ListChanged();
    }
}

void Scheduler::RunNow() {
    BusyScope busy(busy_);
    if (list_.empty())
        return;
    const auto index = list_.FirstSelectedEntry();
    if (!index)
        return;
    secondsToRun_ = kIdle; // so that no question is asked
    nextTask_ = list_.idAt(*index);
    RunNextTaskNow();
    DoFullReordering();
}

void Scheduler::OnDeleteTask() {
    BusyScope busy(busy_);
    try {
        if (list_.empty())
            return;
        const auto index = list_.FirstSelectedEntry();
        if (!index)
            return;
        const std::size_t i = *index;
        const std::size_t last = list_.size() - 1;
        // The neighbour is chosen while the indexes still include the entry: with three entries,
        // deleting the first or the last makes index 1 current.
        if (i == last && i == 0)
            list_.SetCurrent(std::nullopt);
        else if (i == last)
            list_.SetCurrent(i - 1);
        else
            list_.SetCurrent(i + 1);
        // Taken before the removal, after which the index no longer stands for this entry.
        const EntryId id = list_.idAt(i);
        list_.Remove(i);
        unjudgeable_.erase(id);
        unjudgeableDone_.erase(id);
        ListChanged();
        DoFullReordering();
    } catch (const Error& error) {
        notifier_.ReportError(error);
    }
}

void Scheduler::UndoDelete() {
    BusyScope busy(busy_);
    try {
        if (!list_.RestoreRemoved())
            return;
        ListChanged();
        // The restored entry may be due before the present next task, so the whole list is judged
        // again.
        DoFullReordering();
    } catch (const Error& error) {
        notifier_.ReportError(error);
    }
}

} // namespace core
