#pragma once

#include "Clock.h"
#include "DateTime.h"
#include "TaskEntry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace core {

// The value lists of the editor, filled once and never changed.
inline constexpr std::array<std::string_view, 2> kAmPmTexts = {"AM", "PM"};
inline constexpr const auto& kWeekdayTexts = kWeekdayNames;
inline constexpr const auto& kMonthTexts = kMonthNames;
inline constexpr int kDayCount = 31;

// "1st", "2nd", "3rd", "4th" ... "21st" ... "31st" for the days 1 to 31.
std::string DayOrdinal(int day);

// What the editor's controls hold. A list selection is the entry's position, -1 for none. The
// defaults are the dialog just after it was created.
struct EditorValues {
    std::string name;
    TaskType type = TaskType::Program;
    std::string commandLine;
    std::string message;
    std::string windowTitle = std::string(kActiveWindow);
    std::string keys;

    std::string hour = "12";
    std::string minute = "00";
    int amPm = 1;
    ScheduleKind schedule = ScheduleKind::Yearly;
    int weeklyDay = 0;
    int monthlyDay = 0;
    int yearlyDay = 0;
    int yearlyMonth = 0;
    std::array<bool, 7> everyWeekDays{}; // Monday ... Sunday
    bool everyMonthFirst = false;
    bool everyMonthFifteenth = false;
    bool everyMonthLast = false;

    bool operator==(const EditorValues&) const = default;
};

enum class EditorPage { TaskDetails = 0, TaskSchedule = 1 };
enum class EditorControl {
    Hour,
    Minute,
    MonthlyDay,
    YearlyDay,
    EveryWeek,
    EveryMonth,
    Name,
    CommandLine,
    Message,
    Record,
    WindowTitle,
};

// The first check that failed: the warning, the page to show and the control to focus.
struct EditorFailure {
    std::string message;
    EditorPage page;
    EditorControl focus;

    bool operator==(const EditorFailure&) const = default;
};

// A new task: the name, detail and key boxes emptied, the window box "Active Window"; nothing
// else changes.
void ClearForNewTask(EditorValues& values);

// Load an entry: first ClearForNewTask, then the type with its detail, the run time and the
// controls of the entry's own schedule kind. A part that is not in its proper form (a run time
// without ":" and two characters after it, a Keyboard detail without the separator, a Yearly
// run day without a blank, a Monthly run day shorter than two characters, a day number outside
// 1..31, an hour or minute that is not numeric) leaves its controls as they were.
void DecodeEntry(const TaskTexts& entry, EditorValues& values);

// Check the controls in the fixed order and compose the six texts, exactly as the controls
// hold them. The Yearly date is checked against the clock's current year.
std::variant<EditorFailure, TaskTexts> CheckAndEncode(const EditorValues& values,
                                                      const Clock& clock);

} // namespace core
