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

std::int64_t SecondsSince(TimeOfDay from, TimeOfDay to) {
    std::int64_t e = (to - from).count();
    if (e < 0)
        e += kSecondsPerDay; // midnight has passed since
    return e;
}

} // namespace

Scheduler::Scheduler(TaskList& list, const Clock& clock, Timer& timer, Notifier& notifier,
                     TaskActions& actions, MessageSink& messages, AskBeforeRunOption& askBeforeRun)
    : list_(list), clock_(clock), timer_(timer), notifier_(notifier), actions_(actions),
      messages_(messages), askBeforeRun_(askBeforeRun) {}

void Scheduler::SetRefTimeNow() {
    snapshot_.refTime = TimeOf(clock_.Now());
}

void Scheduler::Reset() {
    idleMinutes_ = 0;
    secondsToRun_ = 0;
    timer_.restart(kFastTick_ms);
    list_.SetCurrent(std::nullopt);
    nextTask_.reset();
    hasRunTask_ = false;
}

std::int16_t Scheduler::Judge(EntryId id, const TaskEntry& entry) {
    try {
        const std::int16_t q = GetSecondsToRun(entry, snapshot_);
        unjudgeable_.erase(id);
        return q;
    } catch (const Error& error) {
        notifier_.ReportError(error);
        unjudgeable_.insert(id);
        // As due and expired it runs (or is skipped) once; after that it waits for a change.
        return unjudgeableDone_.contains(id) ? kNotDue : 0;
    }
}

void Scheduler::MarkRun(EntryId id) {
    ranThisTick_.insert(id);
    if (unjudgeable_.contains(id))
        unjudgeableDone_.insert(id);
}

void Scheduler::DoFullReordering() {
    BusyScope busy(busy_);
    snapshot_ = ReadClock(clock_);
    secondsToRun_ = kIdle;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const EntryId id = list_.idAt(i);
        const TaskEntry entry =
            list_.at(i).ToEntry(); // a report's event loop may let the tick write it
        const std::int16_t q = Judge(id, entry);
        if (q < secondsToRun_) {
            nextTask_ = id;
            secondsToRun_ = q;
        }
    }
    idleMinutes_ = 0;
    timer_.restart(kFastTick_ms);
}

void Scheduler::CarryWaitOver(TimeOfDay previousRefTime) {
    // The wait counts from the reference time, which has just been taken anew; keep the kept
    // task's moment. Once that moment has passed it is due without being expired.
    if (secondsToRun_ == kIdle || secondsToRun_ <= 0)
        return;
    const std::int64_t left = secondsToRun_ - SecondsSince(previousRefTime, snapshot_.refTime);
    secondsToRun_ = left > 0 ? Saturate(left) : std::int16_t{-1};
}

void Scheduler::CompareCurTaskWithNextTaskToRun() {
    BusyScope busy(busy_);
    const auto index = list_.currentIndex();
    if (index)
        unjudgeableDone_.erase(list_.idAt(*index)); // changed: judge it afresh
    const std::optional<TaskView> next = nextTask_ ? list_.find(*nextTask_) : std::nullopt;
    if (!next || !index || list_.at(*index).name == next->name) {
        DoFullReordering();
        return;
    }
    const TimeOfDay previousRefTime = snapshot_.refTime;
    snapshot_ = ReadClock(clock_);
    CarryWaitOver(previousRefTime);
    const EntryId id = list_.idAt(*index);
    const std::int16_t q = Judge(id, list_.at(*index).ToEntry());
    if (q <= secondsToRun_) {
        nextTask_ = id;
        secondsToRun_ = q;
    }
    idleMinutes_ = 0;
    timer_.restart(kFastTick_ms);
}

void Scheduler::Tick() {
    if (busy_ > 0)
        return;
    BusyScope busy(busy_);
    if (secondsToRun_ == kIdle) {
        timer_.restart(kIdleTick_ms);
        if (idleMinutes_ < INT16_MAX)
            ++idleMinutes_;
        if (idleMinutes_ > 50)
            DoFullReordering();
        return;
    }
    const std::int64_t e = SecondsSince(snapshot_.refTime, TimeOf(clock_.Now()));
    if (e < secondsToRun_)
        return;
    ranThisTick_.clear();
    RunNextTaskNow();
    DoFullReordering();
    const bool kept = askBeforeRun_.isChecked();
    if (hasRunTask_)
        askBeforeRun_.setChecked(false);
    while (secondsToRun_ == 0) {
        if (nextTask_ && ranThisTick_.contains(*nextTask_))
            break;
        RunNextTaskNow();
        DoFullReordering();
    }
    askBeforeRun_.setChecked(kept);
}

void Scheduler::RunNextTaskNow() {
    BusyScope busy(busy_);
    const std::optional<EntryId> id = nextTask_;
    try {
        std::optional<TaskView> entry = id ? list_.find(*id) : std::nullopt;
        if (!entry) {
            secondsToRun_ = kIdle;
            return;
        }
        if (secondsToRun_ == 0 && askBeforeRun_.isChecked()) {
            const bool yes = notifier_.AskYesNo("Task named \"" + std::string(entry->name) +
                                                "\"should have been run. Run it now?");
            entry = list_.find(*id); // the box's event loop may have changed the list
            if (!entry)
                return;
            if (!yes) {
                list_.SetRunOutcome(*id, DefaultText(clock_.Now()), std::string(kStatusSkipped));
                MarkRun(*id);
                return;
            }
        }
        hasRunTask_ = true;
        list_.SetLastRun(*id, DefaultText(clock_.Now()));
        MarkRun(*id);
        entry = list_.find(*id);
        const std::string type(entry->type);
        const std::string detail(entry->detail);
        if (type == kProgram) {
            actions_.StartCommandLine(detail);
        } else if (type == kMessage) {
            messages_.PostTaskMessage(detail);
        } else if (type == kKeyboard) {
            const auto separator = detail.find(kKeyboardSeparator);
            if (separator == std::string::npos)
                throw Error(kInvalidCall, kErrorSource,
                            "The keyboard task has no window title separator");
            const std::string title = detail.substr(0, separator);
            actions_.SendKeysToWindow(title != kActiveWindow ? std::optional(title) : std::nullopt,
                                      detail.substr(separator + 1), KeyboardOutcome(*id));
        }
        if (type == kProgram || type == kMessage) {
            list_.SetStatus(*id, std::string(kStatusSuccessful));
        }
        nextTask_.reset();
    } catch (const Error& error) {
        RecordFailure(id, error);
    }
}

void Scheduler::RecordFailure(std::optional<EntryId> id, const Error& error) {
    const std::optional<TaskView> entry = id ? list_.find(*id) : std::nullopt;
    switch (error.number) {
    case kFileNotFound:
        if (entry) {
            const std::string detail(entry->detail);
            messages_.PostTaskMessage("Cannot run command line: " + detail);
        }
        [[fallthrough]];
    case kInvalidCall:
        if (id && list_.find(*id)) {
            failureReasons_.Record(*id, error.description);
            list_.SetStatus(*id, std::string(kStatusUnsuccessful));
        }
        break;
    default:
        notifier_.ReportError(error);
        break;
    }
}

KeyboardJobDone Scheduler::KeyboardOutcome(EntryId id) {
    return [this, alive = std::weak_ptr(alive_), id](const std::optional<Error>& failure) {
        if (alive.expired() || !list_.find(id))
            return; // the entry was deleted meanwhile
        if (failure) {
            RecordFailure(id, *failure);
        } else {
            list_.SetStatus(id, std::string(kStatusSuccessful));
        }
    };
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
        if (i == last && i == 0)
            list_.SetCurrent(std::nullopt);
        else if (i == last)
            list_.SetCurrent(i - 1);
        else
            list_.SetCurrent(i + 1);
        const EntryId id = list_.idAt(i);
        list_.Remove(i);
        unjudgeable_.erase(id);
        unjudgeableDone_.erase(id);
        DoFullReordering();
    } catch (const Error& error) {
        notifier_.ReportError(error);
    }
}

} // namespace core
