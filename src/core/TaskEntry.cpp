#include "TaskEntry.h"

#include <array>

namespace core {

namespace {
constexpr std::array<std::string TaskEntry::*, kFieldCount> kFields = {
    &TaskEntry::strName,   &TaskEntry::strSchedule, &TaskEntry::strRunDay,
    &TaskEntry::strRunTime, &TaskEntry::strType,    &TaskEntry::strDetail,
    &TaskEntry::strLastRun, &TaskEntry::strStatus,
};
}

const std::string& FieldAt(const TaskEntry& entry, int field) { return entry.*kFields.at(field); }
std::string& FieldAt(TaskEntry& entry, int field) { return entry.*kFields.at(field); }

int TypeIconIndex(const std::string& strType) {
    if (strType == kMessage)
        return 1;
    if (strType == kProgram)
        return 2;
    if (strType == kKeyboard)
        return 3;
    return 0;
}

} // namespace core
