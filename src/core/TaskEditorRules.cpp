#include "TaskEditorRules.h"

#include "DateTime.h"
#include "DueEvaluation.h"
#include "TaskEntry.h"

#include <algorithm>
#include <limits>

namespace core {

namespace {

constexpr std::string_view kInvalidDate = "Invalid date setting.";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The text without its last two characters, or none when it is shorter than that.
std::optional<std::string_view> WithoutLastTwo(std::string_view text) {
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

template <std::size_t N>
std::string ListText(const std::array<std::string_view, N>& list, int index) {
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return std::string(list[static_cast<std::size_t>(index)]);
}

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
    values.amPm = runTime.substr(runTime.size() - 2) == "AM" ? 0 : 1;
}

void DecodeDetail(const EditorTexts& entry, EditorValues& values) {
    if (entry.type == kProgram) {
        values.type = TypeOption::Program;
        values.commandLine = entry.detail;
        return;
    }
    if (entry.type == kMessage) {
        values.type = TypeOption::Message;
        values.message = entry.detail;
        return;
    }
    values.type = TypeOption::Keyboard;
    const auto separator = entry.detail.find(kKeyboardSeparator);
    if (separator == std::string::npos)
        return;
    values.windowTitle = entry.detail.substr(0, separator);
    values.keys = entry.detail.substr(separator + 1);
}

void DecodeSchedule(std::string_view schedule, std::string_view runDay, EditorValues& values) {
    if (schedule == kEvery15Minutes) {
        values.schedule = ScheduleOption::Every15Minutes;
    } else if (schedule == kHourly) {
        values.schedule = ScheduleOption::Hourly;
    } else if (schedule == kDaily) {
        values.schedule = ScheduleOption::Daily;
    } else if (schedule == kWeekly) {
        values.schedule = ScheduleOption::Weekly;
        values.weeklyDay = WeekdayIndex(runDay);
    } else if (schedule == kMonthly) {
        values.schedule = ScheduleOption::Monthly;
        if (const auto number = WithoutLastTwo(runDay))
            if (const auto day = DayNumber(*number))
                values.monthlyDay = *day - 1;
    } else if (schedule == kYearly) {
        values.schedule = ScheduleOption::Yearly;
        const auto blank = runDay.find(' ');
        if (blank == std::string_view::npos)
            return;
        values.yearlyMonth = MonthIndex(runDay.substr(0, blank));
        if (const auto day = DayNumber(runDay.substr(blank + 1)))
            values.yearlyDay = *day - 1;
    } else if (schedule == kEveryWeek) {
        values.schedule = ScheduleOption::EveryWeek;
        for (std::size_t i = 0; i < kWeekdayTexts.size(); ++i)
            values.everyWeekDays[i] = runDay.find(kWeekdayTexts[i]) != std::string_view::npos;
    } else if (schedule == kEveryMonth) {
        values.schedule = ScheduleOption::EveryMonth;
        values.everyMonthFirst = runDay.find("1st") != std::string_view::npos;
        values.everyMonthFifteenth = runDay.find("15th") != std::string_view::npos;
        values.everyMonthLast = runDay.find("Last day") != std::string_view::npos;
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
    const auto date = CalendarDateOf(MakeMoment(year, monthIndex + 1, dayIndex + 1));
    return static_cast<unsigned>(date.day()) == static_cast<unsigned>(dayIndex + 1);
}

} // namespace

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

bool IsNumeric(std::string_view text) {
    return WholeNumberValue(text).has_value();
}

std::optional<std::int32_t> WholeNumberValue(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t whole = 0;
    std::size_t i = 0;
    bool anyDigit = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        anyDigit = true;
        whole = std::min(kLimit, whole * 10 + (text[i] - '0'));
    }
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t start = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        fraction = text.substr(start, i - start);
        anyDigit = anyDigit || !fraction.empty();
    }
    if (!anyDigit || i != text.size())
        return std::nullopt;

    if (!fraction.empty() && whole < kLimit) {
        const bool aboveHalf = fraction.front() > '5' ||
                               (fraction.front() == '5' &&
                                fraction.find_first_not_of('0', 1) != std::string_view::npos);
        const bool half = fraction.front() == '5' && !aboveHalf;
        if (aboveHalf || (half && whole % 2 == 1))
            ++whole;
    }
    return static_cast<std::int32_t>(negative ? -whole : whole);
}

void ClearForNewTask(EditorValues& values) {
    values.name.clear();
    values.commandLine.clear();
    values.message.clear();
    values.keys.clear();
    values.windowTitle = kActiveWindow;
}

void DecodeEntry(const EditorTexts& entry, EditorValues& values) {
    ClearForNewTask(values);
    values.name = entry.name;
    DecodeDetail(entry, values);
    DecodeRunTime(entry.runTime, values);
    DecodeSchedule(entry.schedule, entry.runDay, values);
}

std::variant<EditorFailure, EditorTexts> CheckAndEncode(const EditorValues& values,
                                                        const Clock& clock) {
    EditorTexts texts;

    const auto hour = WholeNumberValue(values.hour);
    if (!hour || *hour < 0 || *hour > 12)
        return ScheduleFailure("Invalid hour setting.", EditorControl::Hour);
    const auto minute = WholeNumberValue(values.minute);
    if (!minute || *minute < 0 || *minute > 59)
        return ScheduleFailure("Invalid minute setting.", EditorControl::Minute);
    texts.runTime = values.hour + ":" + values.minute + ListText(kAmPmTexts, values.amPm);

    switch (values.schedule) {
    case ScheduleOption::Every15Minutes:
        texts.schedule = kEvery15Minutes;
        break;
    case ScheduleOption::Hourly:
        texts.schedule = kHourly;
        break;
    case ScheduleOption::Daily:
        texts.schedule = kDaily;
        break;
    case ScheduleOption::Weekly:
        texts.schedule = kWeekly;
        texts.runDay = ListText(kWeekdayTexts, values.weeklyDay);
        break;
    case ScheduleOption::Monthly:
        texts.schedule = kMonthly;
        texts.runDay = DayListText(values.monthlyDay);
        // An empty day would make an entry that names no day at all.
        if (texts.runDay.empty())
            return ScheduleFailure(kInvalidDate, EditorControl::MonthlyDay);
        break;
    case ScheduleOption::Yearly: {
        const int year = static_cast<int>(CalendarDateOf(clock.Now()).year());
        if (!DateExists(year, values.yearlyMonth, values.yearlyDay))
            return ScheduleFailure(kInvalidDate, EditorControl::YearlyDay);
        texts.schedule = kYearly;
        texts.runDay =
            ListText(kMonthTexts, values.yearlyMonth) + " " + DayListText(values.yearlyDay);
        texts.runDay.resize(texts.runDay.size() - 2);
        break;
    }
    case ScheduleOption::EveryWeek:
        texts.schedule = kEveryWeek;
        for (std::size_t i = 0; i < kWeekdayTexts.size(); ++i)
            if (values.everyWeekDays[i])
                Join(texts.runDay, kWeekdayTexts[i]);
        if (texts.runDay.empty())
            return ScheduleFailure("Please at least select one weekday for every week.",
                                   EditorControl::EveryWeek);
        break;
    case ScheduleOption::EveryMonth:
        texts.schedule = kEveryMonth;
        if (values.everyMonthFirst)
            Join(texts.runDay, "1st");
        if (values.everyMonthFifteenth)
            Join(texts.runDay, "15th");
        if (values.everyMonthLast)
            Join(texts.runDay, "Last day");
        if (texts.runDay.empty())
            return ScheduleFailure("Please at least select one day for every month.",
                                   EditorControl::EveryMonth);
        break;
    }

    if (values.name.empty())
        return DetailsFailure("Please enter a name for this task.", EditorControl::Name);

    switch (values.type) {
    case TypeOption::Program:
        if (values.commandLine.empty())
            return DetailsFailure("Please enter a command line for this task.",
                                  EditorControl::CommandLine);
        texts.type = kProgram;
        texts.detail = values.commandLine;
        break;
    case TypeOption::Message:
        if (values.message.empty())
            return DetailsFailure("Please enter a message.", EditorControl::Message);
        texts.type = kMessage;
        texts.detail = values.message;
        break;
    case TypeOption::Keyboard:
        if (values.keys.empty())
            return DetailsFailure("Please record a key sequence to send.", EditorControl::Record);
        if (values.windowTitle.empty())
            return DetailsFailure("Please specify a window to send the keys to.",
                                  EditorControl::WindowTitle);
        texts.type = kKeyboard;
        texts.detail = values.windowTitle + kKeyboardSeparator + values.keys;
        break;
    }

    texts.name = values.name;
    return texts;
}

} // namespace core
