#pragma once

#include "ScheduleKind.h"

#include <cstdint>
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

inline constexpr int kFieldCount = 8;

// Field i (0 = name ... 7 = status).
const std::string& FieldAt(const TaskEntry& entry, int field);
std::string& FieldAt(TaskEntry& entry, int field);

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
int TypeIconIndex(const std::string& type);

} // namespace core
