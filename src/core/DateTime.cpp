#include "DateTime.h"

#include "TaskEditorRules.h"

#include <array>
#include <cstdio>

namespace core {

namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// Walks a text from the front; every step either consumes what it expects or fails.
class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    bool Digits(int minCount, int maxCount, int& value) {
        int count = 0;
        value = 0;
        while (count < maxCount && !text_.empty() && IsDigit(text_.front())) {
            value = value * 10 + (text_.front() - '0');
            text_.remove_prefix(1);
            ++count;
        }
        return count >= minCount && (text_.empty() || !IsDigit(text_.front()));
    }

    bool Literal(std::string_view expected) {
        if (!text_.starts_with(expected))
            return false;
        text_.remove_prefix(expected.size());
        return true;
    }

    bool HalfOfDay(bool& pm) {
        if (Literal("AM")) {
            pm = false;
            return true;
        }
        if (Literal("PM")) {
            pm = true;
            return true;
        }
        return false;
    }

    bool AtEnd() const { return text_.empty(); }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

private:
    std::string_view text_;
};

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool pm = false;
};

bool IsValid12HourTime(const ClockTime& time) {
    return time.hour >= 1 && time.hour <= 12 && time.minute <= 59 && time.second <= 59;
}

TimeOfDay ToTimeOfDay(int hour12, int minute, int second, bool pm) {
    return hours{hour12 % 12 + (pm ? 12 : 0)} + minutes{minute} + seconds{second};
}

// The time of day as the 12-hour clock shows it.
ClockTime On12HourClock(TimeOfDay time) {
    const int hour24 = static_cast<int>(floor<hours>(time).count());
    const int hour = hour24 % 12;
    return {hour == 0 ? 12 : hour,
            static_cast<int>((floor<minutes>(time) - floor<hours>(time)).count()),
            static_cast<int>((time - floor<minutes>(time)).count()), hour24 >= 12};
}

std::optional<year_month_day> ValidDate(int y, int m, int d) {
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(d)}};
    if (!date.ok())
        return std::nullopt;
    return date;
}

std::string Printed(const char* format, auto... values) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace

Moment MakeMoment(int year, int month, int day, int hour, int minute, int second) {
    const year_month_day first = std::chrono::year{year} / January / 1;
    const local_days firstOfMonth{first + months{month - 1}};
    return firstOfMonth + days{day - 1} + hours{hour} + minutes{minute} + seconds{second};
}

local_days DateOf(Moment moment) {
    return floor<days>(moment);
}

TimeOfDay TimeOf(Moment moment) {
    return moment - DateOf(moment);
}

year_month_day CalendarDateOf(Moment moment) {
    return year_month_day{DateOf(moment)};
}

int WeekdayNumber(Moment moment) {
    return static_cast<int>(weekday{DateOf(moment)}.iso_encoding()) - 1;
}

std::string_view WeekdayName(int weekdayNumber) {
    return kWeekdayNames.at(weekdayNumber);
}

std::int64_t DateDiff(DateUnit unit, Moment a, Moment b) {
    switch (unit) {
    case DateUnit::Second:
        return (b - a).count();
    case DateUnit::Minute:
        return (floor<minutes>(b) - floor<minutes>(a)).count();
    case DateUnit::Hour:
        return (floor<hours>(b) - floor<hours>(a)).count();
    case DateUnit::Day:
        return (floor<days>(b) - floor<days>(a)).count();
    }
    return 0;
}

std::int64_t DateDiff(DateUnit unit, TimeOfDay a, TimeOfDay b) {
    return DateDiff(unit, Moment{a}, Moment{b});
}

std::string DefaultText(Moment moment) {
    const year_month_day date = CalendarDateOf(moment);
    const TimeOfDay time = TimeOf(moment);
    const ClockTime clock = On12HourClock(time);
    return Printed("%u/%u/%04d %d:%02d:%02d %s", static_cast<unsigned>(date.month()),
                   static_cast<unsigned>(date.day()), static_cast<int>(date.year()), clock.hour,
                   clock.minute, clock.second, clock.pm ? "PM" : "AM");
}

std::optional<Moment> ReadDefaultText(std::string_view text) {
    TextReader reader(text);
    int m = 0, d = 0, y = 0;
    ClockTime time;
    if (!(reader.Digits(1, 2, m) && reader.Literal("/") && reader.Digits(1, 2, d) &&
          reader.Literal("/") && reader.Digits(4, 4, y) && reader.Literal(" ") &&
          reader.Digits(1, 2, time.hour) && reader.Literal(":") &&
          reader.Digits(2, 2, time.minute) && reader.Literal(":") &&
          reader.Digits(2, 2, time.second) && reader.Literal(" ") && reader.HalfOfDay(time.pm) &&
          reader.AtEnd()))
        return std::nullopt;
    const auto date = ValidDate(y, m, d);
    if (!date || !IsValid12HourTime(time))
        return std::nullopt;
    return local_days{*date} + ToTimeOfDay(time.hour, time.minute, time.second, time.pm);
}

std::optional<TimeOfDay> ReadRunTime(std::string_view text) {
    if (text.size() < 2)
        return std::nullopt;
    const std::string_view half = text.substr(text.size() - 2);
    if (half != "AM" && half != "PM")
        return std::nullopt;
    const std::string_view clock = text.substr(0, text.size() - 2);
    const std::size_t colon = clock.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    // As the editor's test of numbers reads them, so every text it stores reads as it shows it.
    const auto hour = WholeNumberValue(clock.substr(0, colon));
    const auto minute = WholeNumberValue(clock.substr(colon + 1));
    if (!hour || !minute || *hour < 0 || *hour > 12 || *minute < 0 || *minute > 59)
        return std::nullopt;
    // Hour 0 reads as 12: "0:30AM" is half past midnight, "0:30PM" half past noon.
    return ToTimeOfDay(static_cast<int>(*hour), static_cast<int>(*minute), 0, half == "PM");
}

std::optional<year_month_day> ReadMonthAndDay(std::string_view text, int year) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = text.substr(0, blank);
    int monthNumber = 0;
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        if (kMonthNames[i] == name)
            monthNumber = static_cast<int>(i) + 1;
    }
    TextReader reader(text.substr(blank + 1));
    int d = 0;
    if (monthNumber == 0 || !reader.Digits(1, 2, d) || !reader.AtEnd())
        return std::nullopt;
    return ValidDate(year, monthNumber, d);
}

std::string FormatDate(Moment moment) {
    const year_month_day date = CalendarDateOf(moment);
    return Printed("%02u/%02u/%04d", static_cast<unsigned>(date.month()),
                   static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
}

std::string FormatTime(Moment moment) {
    const TimeOfDay time = TimeOf(moment);
    const ClockTime clock = On12HourClock(time);
    return Printed("%02d:%02d:%02d%s", clock.hour, clock.minute, clock.second,
                   clock.pm ? "PM" : "AM");
}

std::string FormatWeekdayName(Moment moment) {
    return std::string(WeekdayName(WeekdayNumber(moment)));
}

std::string FormatMessageStamp(Moment moment) {
    const year_month_day date = CalendarDateOf(moment);
    const std::string_view monthName = kMonthNames[static_cast<unsigned>(date.month()) - 1];
    const TimeOfDay time = TimeOf(moment);
    const ClockTime clock = On12HourClock(time);
    return Printed("%.3s %u %04d %02d:%02d:%02d %s", monthName.data(),
                   static_cast<unsigned>(date.day()), static_cast<int>(date.year()), clock.hour,
                   clock.minute, clock.second, clock.pm ? "PM" : "AM");
}

std::optional<local_days> ReadDate(std::string_view text) {
    TextReader reader(text);
    int m = 0, d = 0, y = 0;
    if (!(reader.Digits(2, 2, m) && reader.Literal("/") && reader.Digits(2, 2, d) &&
          reader.Literal("/") && reader.Digits(4, 4, y) && reader.AtEnd()))
        return std::nullopt;
    const auto date = ValidDate(y, m, d);
    if (!date)
        return std::nullopt;
    return local_days{*date};
}

std::optional<TimeOfDay> ReadTime(std::string_view text) {
    TextReader reader(text);
    ClockTime time;
    if (!(reader.Digits(2, 2, time.hour) && reader.Literal(":") &&
          reader.Digits(2, 2, time.minute) && reader.Literal(":") &&
          reader.Digits(2, 2, time.second) && reader.HalfOfDay(time.pm) && reader.AtEnd()))
        return std::nullopt;
    if (!IsValid12HourTime(time))
        return std::nullopt;
    return ToTimeOfDay(time.hour, time.minute, time.second, time.pm);
}

} // namespace core
