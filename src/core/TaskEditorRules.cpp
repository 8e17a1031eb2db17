/*
 * Translates between an entry's texts and the boxes and selections of the task editor, in both
 * directions. DecodeEntry empties the name and detail boxes, then lets DecodeDetail, DecodeRunTime
 * and DecodeSchedule fill the controls from the entry. CheckAndEncode goes the other way: it
 * checks the controls step by step, composes the texts as it goes and returns either them or the
 * first failure. List positions count from 0 and days from 1, so both directions shift by one. No
 * state is kept between calls.
 */
#include "TaskEditorRules.h"

#include "DateTime.h"
#include "DueEvaluation.h"
#include "TaskEntry.h"
#include "TextNumbers.h"

#include <algorithm>
#include <limits>

namespace core {

namespace {

constexpr std::string_view kInvalidDate = "Invalid date setting.";

// The text without its last two characters, or none when it is shorter than that.
std::optional<std::string_view> WithoutLastTwo(std::string_view text) {
    // Sizes are unsigned: for a single character size() - 2 would wrap to a huge count and substr
    // would hand back the whole text.
    if (text.size() < 2)
        return std::nullopt;
    return text.substr(0, text.size() - 2);
}

std::optional<int> DayNumber(std::string_view text) {
    const auto value = WholeNumberValue(text);
    if (!value || *value < 1 || *value > kDayCount)
        return std::nullopt;
    return *value;
}

// An index of -1, no selection, or one past the end gives the empty text instead of a read outside
// the list.
template <std::size_t N>
std::string ListText(const std::array<std::string_view, N>& list, int index) {
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return std::string(list[static_cast<std::size_t>(index)]);
}

// Position 0 gives "1st" and 30 gives "31st"; a position outside the list gives the empty text,
// which CheckAndEncode refuses for a Monthly task.
std::string DayListText(int index) {
    if (index < 0 || index >= kDayCount)
        return {};
    return DayOrdinal(index + 1);
}

void Join(std::string& joined, std::string_view piece) {
    if (!joined.empty())
        joined += ',';
    joined += piece;
}

// Splits at the first colon: "9:05PM" gives hour "9", minute "05" and amPm 1. Both early returns
// come before the first write, so a text of the wrong shape changes nothing, while a numeric hour
// is loaded even if the minute is not numeric.
void DecodeRunTime(std::string_view runTime, EditorValues& values) {
    const auto colon = runTime.find(':');
    if (colon == std::string_view::npos)
        return;
    const auto minute = WithoutLastTwo(runTime.substr(colon + 1));
    if (!minute)
        return;
    const std::string_view hour = runTime.substr(0, colon);
    if (IsNumeric(hour))
        values.hour = hour;
    if (IsNumeric(*minute))
        values.minute = *minute;
    // The minute check has shown that at least two characters follow the colon, so size() - 2
    // cannot wrap. Endings other than "AM" select PM.
    values.amPm = runTime.substr(runTime.size() - 2) == "AM" ? 0 : 1;
}

void DecodeDetail(const TaskTexts& entry, EditorValues& values) {
    // Any text other than "Program" and "Message" selects the Keyboard option.
    values.type = TaskTypeOf(entry.type).value_or(TaskType::Keyboard);
    switch (values.type) {
    case TaskType::Program:
        values.commandLine = entry.detail;
        break;
    case TaskType::Message:
        values.message = entry.detail;
        break;
    case TaskType::Keyboard:
        // Without a separator the boxes keep what ClearForNewTask put there: the active window and
        // no keys.
        if (const auto keyboard = KeyboardDetail::Split(entry.detail)) {
            values.windowTitle = keyboard->title;
            values.keys = keyboard->keys;
        }
        break;
    }
}

void DecodeSchedule(std::string_view schedule, std::string_view runDay, EditorValues& values) {
    const auto kind = ScheduleKindOf(schedule);
    if (!kind)
        return;
    values.schedule = *kind;
    switch (*kind) {
    case ScheduleKind::Every15Minutes:
    case ScheduleKind::Hourly:
    case ScheduleKind::Daily:
        break;
    case ScheduleKind::Weekly:
        values.weeklyDay = WeekdayIndex(runDay);
        break;
    case ScheduleKind::Monthly:
        // The number may lie outside the list, so it is checked before it becomes a position: 15
        // selects 14.
        if (const auto day = MonthlyRunDayNumber(runDay); day && *day >= 1 && *day <= kDayCount)
            values.monthlyDay = *day - 1;
        break;
    case ScheduleKind::Yearly: {
        const auto blank = runDay.find(' ');
        if (blank == std::string_view::npos)
            break;
        // "February 29" is cut at the blank. The month is set first and stays set even if the day
        // is unusable; day 29 selects position 28.
        values.yearlyMonth = MonthIndex(runDay.substr(0, blank));
        if (const auto day = DayNumber(runDay.substr(blank + 1)))
            values.yearlyDay = *day - 1;
        break;
    }
    case ScheduleKind::EveryWeek:
        // Each flag is assigned, not just switched on, so ticks left from an earlier entry are
        // cleared.
        for (std::size_t i = 0; i < kWeekdayTexts.size(); ++i)
            values.everyWeekDays[i] = runDay.find(kWeekdayTexts[i]) != std::string_view::npos;
        break;
    case ScheduleKind::EveryMonth:
        values.everyMonthFirst = runDay.find(kFirstDayToken) != std::string_view::npos;
        values.everyMonthFifteenth = runDay.find(kFifteenthDayToken) != std::string_view::npos;
        values.everyMonthLast = runDay.find(kLastDayToken) != std::string_view::npos;
        break;
    }
}

// A failure on page "Task Schedule".
EditorFailure ScheduleFailure(std::string_view message, EditorControl focus) {
    return {std::string(message), EditorPage::TaskSchedule, focus};
}

EditorFailure DetailsFailure(std::string_view message, EditorControl focus) {
    return {std::string(message), EditorPage::TaskDetails, focus};
}

bool DateExists(int year, int monthIndex, int dayIndex) {
    if (monthIndex < 0 || monthIndex >= static_cast<int>(kMonthTexts.size()) || dayIndex < 0 ||
        dayIndex >= kDayCount)
        return false;
    // The check relies on a day that the month lacks, such as February 30, coming back from
    // MakeMoment as a different day.
    const auto date = CalendarDateOf(MakeMoment(year, monthIndex + 1, dayIndex + 1));
    return static_cast<unsigned>(date.day()) == static_cast<unsigned>(dayIndex + 1);
}

} // namespace

// The days 11, 12 and 13 match no condition and so take "th". Each suffix has two characters,
// which CheckAndEncode relies on when it cuts one off.
std::string DayOrdinal(int day) {
    const char* suffix = "th";
    if (day == 1 || day == 21 || day == 31)
        suffix = "st";
    else if (day == 2 || day == 22)
        suffix = "nd";
    else if (day == 3 || day == 23)
        suffix = "rd";
    return std::to_string(day) + suffix;
}

void ClearForNewTask(EditorValues& values) {
    values.name.clear();
    values.commandLine.clear();
    values.message.clear();
    values.keys.clear();
    values.windowTitle = kActiveWindow;
}

void DecodeEntry(const TaskTexts& entry, EditorValues& values) {
    // Clearing first keeps the previous entry's text out of the boxes that this entry's type does
    // not fill.
    ClearForNewTask(values);
    values.name = entry.name;
    DecodeDetail(entry, values);
    DecodeRunTime(entry.runTime, values);
    DecodeSchedule(entry.schedule, entry.runDay, values);
}

// Checks the schedule page first, then the name and the details. An early return drops the texts
// composed so far, so the caller never gets a half-filled set.
std::variant<EditorFailure, TaskTexts> CheckAndEncode(const EditorValues& values,
                                                      const Clock& clock) {
    TaskTexts texts;

    const auto hour = WholeNumberValue(values.hour);
    if (!hour || *hour < 0 || *hour > 12)
        return ScheduleFailure("Invalid hour setting.", EditorControl::Hour);
    const auto minute = WholeNumberValue(values.minute);
    if (!minute || *minute < 0 || *minute > 59)
        return ScheduleFailure("Invalid minute setting.", EditorControl::Minute);
    // The numbers above serve the checks only; the text takes the boxes as typed, so "07" and "05"
    // keep their zeros: "07:05PM".
    texts.runTime = values.hour + ":" + values.minute + ListText(kAmPmTexts, values.amPm);

    switch (values.schedule) {
    case ScheduleKind::Every15Minutes:
    case ScheduleKind::Hourly:
    case ScheduleKind::Daily:
        break;
    case ScheduleKind::Weekly:
        texts.runDay = ListText(kWeekdayTexts, values.weeklyDay);
        break;
    case ScheduleKind::Monthly:
        texts.runDay = DayListText(values.monthlyDay);
        // An empty day would make an entry that names no day at all.
        if (texts.runDay.empty())
            return ScheduleFailure(kInvalidDate, EditorControl::MonthlyDay);
        break;
    case ScheduleKind::Yearly: {
        // The year matters for February 29 alone, which is refused when the clock's year is not a
        // leap year.
        const int year = static_cast<int>(CalendarDateOf(clock.Now()).year());
        if (!DateExists(year, values.yearlyMonth, values.yearlyDay))
            return ScheduleFailure(kInvalidDate, EditorControl::YearlyDay);
        texts.runDay =
            ListText(kMonthTexts, values.yearlyMonth) + " " + DayListText(values.yearlyDay);
        // Cuts the ordinal's suffix, so "February 28th" becomes "February 28", the form
        // DecodeSchedule splits at the blank. DateExists has ruled out an empty day, so the suffix
        // is there to cut.
        texts.runDay.resize(texts.runDay.size() - 2);
        break;
    }
    case ScheduleKind::EveryWeek:
        for (std::size_t i = 0; i < kWeekdayTexts.size(); ++i)
            if (values.everyWeekDays[i])
                Join(texts.runDay, kWeekdayTexts[i]);
        if (texts.runDay.empty())
            return ScheduleFailure("Please at least select one weekday for every week.",
                                   EditorControl::EveryWeek);
        break;
    case ScheduleKind::EveryMonth:
        if (values.everyMonthFirst)
            Join(texts.runDay, kFirstDayToken);
        if (values.everyMonthFifteenth)
            Join(texts.runDay, kFifteenthDayToken);
        if (values.everyMonthLast)
            Join(texts.runDay, kLastDayToken);
        if (texts.runDay.empty())
            return ScheduleFailure("Please at least select one day for every month.",
                                   EditorControl::EveryMonth);
        break;
    }
    texts.schedule = ScheduleKindText(values.schedule);

    if (values.name.empty())
        return DetailsFailure("Please enter a name for this task.", EditorControl::Name);

    switch (values.type) {
    case TaskType::Program:
        if (values.commandLine.empty())
            return DetailsFailure("Please enter a command line for this task.",
                                  EditorControl::CommandLine);
        texts.detail = values.commandLine;
        break;
    case TaskType::Message:
        if (values.message.empty())
            return DetailsFailure("Please enter a message.", EditorControl::Message);
        texts.detail = values.message;
        break;
    case TaskType::Keyboard:
        if (values.keys.empty())
            return DetailsFailure("Please record a key sequence to send.", EditorControl::Record);
        if (values.windowTitle.empty())
            return DetailsFailure("Please specify a window to send the keys to.",
                                  EditorControl::WindowTitle);
        texts.detail = KeyboardDetail{values.windowTitle, values.keys}.Joined();
        break;
    }
    texts.type = TaskTypeText(values.type);

    texts.name = values.name;
    return texts;
}

} // namespace core
