#pragma once

#include "ScheduleKind.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

// One task: the eight texts, in the order of the task file and of the list's columns. They are
// at the same time what the user sees; every part of the system reads and writes them as text.
struct TaskEntry {
    std::string name;
    std::string schedule;
    std::string runDay;
    std::string runTime;
    std::string type;
    std::string detail;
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
    case 0:
        return entry.name;
    case 1:
        return entry.schedule;
    case 2:
        return entry.runDay;
    case 3:
        return entry.runTime;
    case 4:
        return entry.type;
    case 5:
        return entry.detail;
    case 6:
        return entry.lastRun;
    case 7:
        return entry.status;
    default:
        throw std::out_of_range("no such task field");
    }
}
inline std::string_view FieldAt(const TaskView& entry, int field) {
    return FieldAt(const_cast<TaskView&>(entry), field);
}

// The texts of type, compared exactly with case; the schedule's are ScheduleKind's.
inline constexpr std::string_view kProgram = "Program";
inline constexpr std::string_view kMessage = "Message";
inline constexpr std::string_view kKeyboard = "Keyboard";

// The texts of status: a new entry's, and what its last run came to.
inline constexpr std::string_view kStatusNew = "New";
inline constexpr std::string_view kStatusSuccessful = "Successful";
inline constexpr std::string_view kStatusUnsuccessful = "Unsuccessful";
inline constexpr std::string_view kStatusSkipped = "Skipped";

// A "Keyboard" detail with this title activates no window.
inline constexpr std::string_view kActiveWindow = "Active Window";

// The separator between the window title and the keys of a "Keyboard" detail.
inline constexpr char kKeyboardSeparator = '\x01';

// A stable identity for an entry: it survives the deletion of other entries and is never
// reused, so a reference to a deleted entry reads as none.
using EntryId = std::uint64_t;

// 1 "Message", 2 "Program", 3 "Keyboard"; 0 for any other text.
int TypeIconIndex(std::string_view type);

} // namespace core
