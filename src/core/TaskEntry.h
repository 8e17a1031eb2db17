#pragma once

#include "KeyboardDetail.h"
#include "ScheduleKind.h"
#include "TaskType.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

// The six texts of a task that the user edits, in the order of the task file: what the editor
// composes and reads back, and what adding or changing an entry takes.
struct TaskTexts {
    std::string name;
    std::string schedule;
    std::string runDay;
    std::string runTime;
    std::string type;
    std::string detail;

    bool operator==(const TaskTexts&) const = default;
};

// One task: the eight texts, in the order of the task file and of the list's columns. They are
// at the same time what the user sees; every part of the system reads and writes them as text.
// The list supplies the last two.
struct TaskEntry : TaskTexts {
    std::string lastRun;
    std::string status;

    bool operator==(const TaskEntry&) const = default;
};

// The eight texts of an entry as views, for reading without a copy: what the task list hands
// out, and what a TaskEntry turns into where a reader takes one. A view is good until the
// entry's texts change or the entry is removed.
struct TaskView {
    std::string_view name;
    std::string_view schedule;
    std::string_view runDay;
    std::string_view runTime;
    std::string_view type;
    std::string_view detail;
    std::string_view lastRun;
    std::string_view status;

    TaskView() = default;
    TaskView(const TaskEntry& entry) // NOLINT(google-explicit-constructor): reads as the entry
        : name(entry.name), schedule(entry.schedule), runDay(entry.runDay), runTime(entry.runTime),
          type(entry.type), detail(entry.detail), lastRun(entry.lastRun), status(entry.status) {}

    // A copy that owns its texts.
    TaskEntry ToEntry() const;

    bool operator==(const TaskView&) const = default;
};

inline constexpr int kFieldCount = 8;
// The fields by number, as FieldAt and the task file count them.
inline constexpr int kNameField = 0;
inline constexpr int kScheduleField = 1;
inline constexpr int kRunDayField = 2;
inline constexpr int kRunTimeField = 3;
inline constexpr int kTypeField = 4;
inline constexpr int kDetailField = 5;
inline constexpr int kLastRunField = 6;
inline constexpr int kStatusField = 7;

// Field i (0 = name ... 7 = status).
const std::string& FieldAt(const TaskEntry& entry, int field);
std::string& FieldAt(TaskEntry& entry, int field);
// Inline, so that a loop over the fields is the fields: the load and the list read through it.
inline std::string_view& FieldAt(TaskView& entry, int field) {
    switch (field) {
    case kNameField:
        return entry.name;
    case kScheduleField:
        return entry.schedule;
    case kRunDayField:
        return entry.runDay;
    case kRunTimeField:
        return entry.runTime;
    case kTypeField:
        return entry.type;
    case kDetailField:
        return entry.detail;
    case kLastRunField:
        return entry.lastRun;
    case kStatusField:
        return entry.status;
    default:
        throw std::out_of_range("no such task field");
    }
}
inline std::string_view FieldAt(const TaskView& entry, int field) {
    return FieldAt(const_cast<TaskView&>(entry), field);
}

// The texts of status: a new entry's, and what its last run came to.
inline constexpr std::string_view kStatusNew = "New";
inline constexpr std::string_view kStatusSuccessful = "Successful";
inline constexpr std::string_view kStatusUnsuccessful = "Unsuccessful";
inline constexpr std::string_view kStatusSkipped = "Skipped";

// A stable identity for an entry: it survives the deletion of other entries and is never
// reused, so a reference to a deleted entry reads as none.
using EntryId = std::uint64_t;

// 1 "Message", 2 "Program", 3 "Keyboard"; 0 for any other text.
int TypeIconIndex(std::string_view type);

} // namespace core
