/*
 * Gives access to a task's texts by field number, copies a view into an entry that owns its texts,
 * and maps a type text to its icon number.
 */
#include "TaskEntry.h"

#include <array>

namespace core {

namespace {
// The position in this table is the field number, so its order must match the kNameField to
// kStatusField constants.
constexpr std::array<std::string TaskEntry::*, kFieldCount> kFields = {
    &TaskEntry::name, &TaskEntry::schedule, &TaskEntry::runDay,  &TaskEntry::runTime,
    &TaskEntry::type, &TaskEntry::detail,   &TaskEntry::lastRun, &TaskEntry::status,
};
} // namespace

TaskEntry TaskView::ToEntry() const {
    return TaskEntry{{std::string(name), std::string(schedule), std::string(runDay),
                      std::string(runTime), std::string(type), std::string(detail)},
                     std::string(lastRun),
                     std::string(status)};
}

const std::string& FieldAt(const TaskEntry& entry, int field) {
    // at() throws std::out_of_range outside 0 to 7; a negative number converts to a huge index and
    // throws too.
    return entry.*kFields.at(field);
}
std::string& FieldAt(TaskEntry& entry, int field) {
    return entry.*kFields.at(field);
}

int TypeIconIndex(std::string_view type) {
    const auto known = TaskTypeOf(type);
    if (!known)
        return 0;
    switch (*known) {
    case TaskType::Message:
        return 1;
    case TaskType::Program:
        return 2;
    case TaskType::Keyboard:
        return 3;
    }
    return 0;
}

} // namespace core
