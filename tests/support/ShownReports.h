/*
 * Each helper runs the load or save, passes the finished outcome with the notifier to the matching
 * report function, and returns that same outcome, so a test can check both the result and the
 * messages. The rvalue overloads let a test pass a temporary store in one expression.
 */
#pragma once

#include "TaskFileStore.h"

// A load or a save with the reports a user would be shown for its outcome.
namespace testing_support {

inline core::LoadOutcome LoadShown(core::TaskFileStore& file, core::TaskList& list,
                                   core::Notifier& notifier) {
    core::LoadOutcome outcome = file.Load(list);
    core::ShowLoadReport(outcome, notifier);
    return outcome;
}
inline core::LoadOutcome LoadShown(core::TaskFileStore&& file, core::TaskList& list,
                                   core::Notifier& notifier) {
    // A named rvalue reference is an lvalue here, so this picks the overload above and does not
    // recurse.
    return LoadShown(file, list, notifier);
}

inline core::SaveOutcome SaveShown(core::TaskFileStore& file, const core::TaskList& list,
                                   core::Notifier& notifier) {
    core::SaveOutcome outcome = file.Save(list);
    core::ShowSaveReport(outcome, notifier);
    return outcome;
}
inline core::SaveOutcome SaveShown(core::TaskFileStore&& file, const core::TaskList& list,
                                   core::Notifier& notifier) {
    return SaveShown(file, list, notifier);
}

} // namespace testing_support
