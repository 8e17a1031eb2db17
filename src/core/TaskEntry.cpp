#include "TaskEntry.h"

#include <array>

namespace core {

namespace {
constexpr std::array<std::string TaskEntry::*, kFieldCount> kFields = {
    &TaskEntry::name, &TaskEntry::schedule, &TaskEntry::runDay,  &TaskEntry::runTime,
    &TaskEntry::type, &TaskEntry::detail,   &TaskEntry::lastRun, &TaskEntry::status,
};
}

const std::string& FieldAt(const TaskEntry& entry, int field) {
    return entry.*kFields.at(field);
}
std::string& FieldAt(TaskEntry& entry, int field) {
    return entry.*kFields.at(field);
}

int TypeIconIndex(const std::string& type) {
    if (type == kMessage)
        return 1;
    if (type == kProgram)
        return 2;
    if (type == kKeyboard)
        return 3;
    return 0;
}

} // namespace core
