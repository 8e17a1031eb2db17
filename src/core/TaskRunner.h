#pragma once

#include "Clock.h"
#include "Error.h"
#include "FailureReasons.h"
#include "MessageSink.h"
#include "Notifier.h"
#include "TaskActions.h"
#include "TaskList.h"

#include <functional>
#include <memory>
#include <optional>

namespace core {

// What running an entry does: the question for a task that should have run already, the run's
// moment, the action of the entry's type, and the outcome written into the entry, at once or
// when a keyboard job reports back. Which entry runs, and when, is the scheduler's.
class TaskRunner {
public:
    // listChanged is told when a keyboard job's outcome has been written.
    TaskRunner(TaskList& list, const Clock& clock, Notifier& notifier, TaskActions& actions,
               MessageSink& messages, std::function<void()> listChanged);

    enum class Answer { Run, Skip, EntryGone };
    // Asks whether the task, which should have run already, runs now. EntryGone: the entry
    // went while the question was open.
    Answer AskToRun(EntryId id);
    // The user said No: the entry shows the moment as its last run, and that it was skipped.
    void Skip(EntryId id);
    // Writes the run's moment and does what the entry's type says. Throws the action's error,
    // which goes to RecordFailure.
    void Start(EntryId id);
    // The outcome of a failed run, by the error's number.
    void RecordFailure(EntryId id, const Error& error);

    const FailureReasons& failureReasons() const { return failureReasons_; }

private:
    // Writes a keyboard job's outcome when it comes back, unless the entry or the runner is
    // gone by then.
    KeyboardJobDone KeyboardOutcome(EntryId id);

    TaskList& list_;
    const Clock& clock_;
    Notifier& notifier_;
    TaskActions& actions_;
    MessageSink& messages_;
    std::function<void()> listChanged_;
    FailureReasons failureReasons_;
    // Outlived only by the keyboard jobs' callbacks, which check it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace core
