#pragma once

#include "Clock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The English names, Monday and January first.
inline constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
};
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// The moment of a calendar date and time. The day runs over into the following months and
// years when it exceeds the month's length (1996-12-32 is 1997-01-01), as do the other parts.
Moment MakeMoment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

std::chrono::local_days DateOf(Moment moment);
TimeOfDay TimeOf(Moment moment);
std::chrono::year_month_day CalendarDateOf(Moment moment);
// 0 = Monday ... 6 = Sunday.
int WeekdayNumber(Moment moment);
// "Monday" for 0 ... "Sunday" for 6.
std::string_view WeekdayName(int weekdayNumber);

// Differences count unit boundaries crossed from a to b, not elapsed time; negative when b
// lies before a. Seconds are the plain difference.
enum class DateUnit { Second, Minute, Hour, Day };
std::int64_t DateDiff(DateUnit unit, Moment a, Moment b);
std::int64_t DateDiff(DateUnit unit, TimeOfDay a, TimeOfDay b);

// The default text of a moment, one fixed locale-independent form that is stored in the task
// file: "12/20/2026 2:58:42 AM". Reading accepts exactly that form and nothing else.
std::string DefaultText(Moment moment);
std::optional<Moment> ReadDefaultText(std::string_view text);

// A run-time text ("12:00PM", "9:05AM", "7:5PM") on the 12-hour clock. Hour and minute are read
// as the editor's test of numbers reads them (" 7", "+7", "07"), so every text the editor stores
// reads as the time it shows. Hour 0 is 12: "0:30AM" is half past midnight, "0:30PM" half past
// noon. The half of the day is exactly "AM" or "PM".
std::optional<TimeOfDay> ReadRunTime(std::string_view text);

// A month-and-day text ("January 21"; the month name exactly with case, as everywhere else) as
// that date in the given year; none when it names no date of that year.
std::optional<std::chrono::year_month_day> ReadMonthAndDay(std::string_view text, int year);

// The format patterns.
std::string FormatDate(Moment moment);         // "mm/dd/yyyy"
std::string FormatTime(Moment moment);         // "hh:mm:ssAMPM"
std::string FormatWeekdayName(Moment moment);  // "dddd"
std::string FormatMessageStamp(Moment moment); // "mmm d yyyy hh:mm:ss AMPM"
std::optional<std::chrono::local_days> ReadDate(std::string_view text); // "mm/dd/yyyy"
std::optional<TimeOfDay> ReadTime(std::string_view text);               // "hh:mm:ssAMPM"

} // namespace core
