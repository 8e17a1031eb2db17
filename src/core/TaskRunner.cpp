#include "TaskRunner.h"

#include "DateTime.h"
#include "KeyboardDetail.h"
#include "TaskType.h"

#include <string>

namespace core {

TaskRunner::TaskRunner(TaskList& list, const Clock& clock, Notifier& notifier,
                       TaskActions& actions, MessageSink& messages,
                       std::function<void()> listChanged)
    : list_(list), clock_(clock), notifier_(notifier), actions_(actions), messages_(messages),
      listChanged_(std::move(listChanged)) {}

TaskRunner::Answer TaskRunner::AskToRun(EntryId id) {
    const std::optional<TaskView> entry = list_.find(id);
    if (!entry)
        return Answer::EntryGone;
    const bool yes = notifier_.AskYesNo("Task named \"" + std::string(entry->name) +
                                        "\"should have been run. Run it now?");
    if (!list_.find(id)) // the box's event loop may have changed the list
        return Answer::EntryGone;
    return yes ? Answer::Run : Answer::Skip;
}

void TaskRunner::Skip(EntryId id) {
    list_.SetRunOutcome(id, DefaultText(clock_.Now()), std::string(kStatusSkipped));
}

void TaskRunner::Start(EntryId id) {
    list_.SetLastRun(id, DefaultText(clock_.Now()));
    const std::optional<TaskView> entry = list_.find(id);
    if (!entry)
        return;
    const std::optional<TaskType> type = TaskTypeOf(entry->type);
    if (!type)
        return; // a type of no meaning runs nothing
    const std::string detail(entry->detail);
    switch (*type) {
    case TaskType::Program:
        actions_.StartCommandLine(detail);
        list_.SetStatus(id, std::string(kStatusSuccessful));
        return;
    case TaskType::Message:
        messages_.PostTaskMessage(detail);
        list_.SetStatus(id, std::string(kStatusSuccessful));
        return;
    case TaskType::Keyboard: {
        const auto keyboard = KeyboardDetail::Split(detail);
        if (!keyboard)
            throw Error(kInvalidCall, kErrorSource,
                        "The keyboard task has no window title separator");
        actions_.SendKeysToWindow(keyboard->WindowToActivate(), std::string(keyboard->keys),
                                  KeyboardOutcome(id));
        return;
    }
    }
}

void TaskRunner::RecordFailure(EntryId id, const Error& error) {
    switch (error.number) {
    case kFileNotFound:
        if (const std::optional<TaskView> entry = list_.find(id)) {
            const std::string detail(entry->detail);
            messages_.PostTaskMessage("Cannot run command line: " + detail);
        }
        [[fallthrough]];
    case kInvalidCall:
        if (list_.find(id)) { // the message's event loop may have changed the list
            failureReasons_.Record(id, error.description);
            list_.SetStatus(id, std::string(kStatusUnsuccessful));
        }
        break;
    default:
        notifier_.ReportError(error);
        break;
    }
}

KeyboardJobDone TaskRunner::KeyboardOutcome(EntryId id) {
    return [this, alive = std::weak_ptr(alive_), id](const std::optional<Error>& failure) {
        if (alive.expired() || !list_.find(id))
            return; // the entry was deleted meanwhile
        if (failure) {
            RecordFailure(id, *failure);
        } else {
            list_.SetStatus(id, std::string(kStatusSuccessful));
        }
        if (listChanged_)
            listChanged_();
    };
}

} // namespace core
