/*
 * Turns schedule texts into values: a whole text into its kind, and the leading part of an ordinal
 * into a day number, with none as the answer for what does not fit.
 */
#include "ScheduleKind.h"

#include "TextNumbers.h"

namespace core {

std::optional<ScheduleKind> ScheduleKindOf(std::string_view text) {
    // The length picks the candidates, so that one pass over a long list does not compare every
    // schedule text with all eight.
    switch (text.size()) {
    // Each label is the length of the texts under it, 16 for "Every 15 Minutes"; a text changed
    // without its label would no longer be recognised.
    case 16:
        if (text == kEvery15Minutes)
            return ScheduleKind::Every15Minutes;
        break;
    case 6:
        if (text == kHourly)
            return ScheduleKind::Hourly;
        if (text == kWeekly)
            return ScheduleKind::Weekly;
        if (text == kYearly)
            return ScheduleKind::Yearly;
        break;
    case 5:
        if (text == kDaily)
            return ScheduleKind::Daily;
        break;
    case 7:
        if (text == kMonthly)
            return ScheduleKind::Monthly;
        break;
    case 10:
        if (text == kEveryWeek)
            return ScheduleKind::EveryWeek;
        break;
    case 11:
        if (text == kEveryMonth)
            return ScheduleKind::EveryMonth;
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<int> MonthlyRunDayNumber(std::string_view runDay) {
    // Keeps size() - 2 from wrapping round. The two dropped characters are not checked: "15th" and
    // "15xx" both give 15.
    if (runDay.size() < 2)
        return std::nullopt;
    const auto value = WholeNumberValue(runDay.substr(0, runDay.size() - 2));
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace core
