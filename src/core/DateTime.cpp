/*
 * Converts moments to and from calendar parts, clock parts and fixed texts, and counts differences
 * between them. The strict readers run a TextReader through one short-circuit chain, then check
 * the fields before building a value, so a well-formed text that names 2/30 still gives nothing.
 * ReadRunTime is laxer and takes its numbers from RunTimeNumber instead. The writers split a
 * moment into date and time of day, bring the hour onto the 12-hour clock and print into a small
 * fixed buffer.
 */
#include "DateTime.h"

#include "TextNumbers.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace core {

namespace {

using namespace std::chrono;

// Walks a text from the front; every step either consumes what it expects or fails.
class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    // Takes digits up to maxCount, then fails if one more follows, so "123" read as one or two
    // digits is refused instead of giving 12. What was consumed stays consumed on failure, so a
    // caller must drop the whole read.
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

    bool Literal(char expected) {
        if (text_.empty() || text_.front() != expected)
            return false;
        text_.remove_prefix(1);
        return true;
    }

    bool HalfOfDay(bool& pm) {
        if (text_.size() < 2 || text_[1] != 'M' || (text_[0] != 'A' && text_[0] != 'P'))
            return false;
        pm = text_[0] == 'P';
        text_.remove_prefix(2);
        return true;
    }

    bool AtEnd() const { return text_.empty(); }

private:
    // A view only: the text must outlive the reader.
    std::string_view text_;
};

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool pm = false;
};

// Minute and second need no lower bound because Digits yields no negative number. The hour does,
// as "00" passes Digits but is no hour of this clock.
bool IsValid12HourTime(const ClockTime& time) {
    return time.hour >= 1 && time.hour <= 12 && time.minute <= 59 && time.second <= 59;
}

TimeOfDay ToTimeOfDay(int hour12, int minute, int second, bool pm) {
    // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12
    // and 7 PM gives 19.
    return hours{hour12 % 12 + (pm ? 12 : 0)} + minutes{minute} + seconds{second};
}

// The time of day as the 12-hour clock shows it.
ClockTime On12HourClock(TimeOfDay time) {
    const int hour24 = static_cast<int>(floor<hours>(time).count());
    const int hour = hour24 % 12;
    // Midnight and noon both leave remainder 0 and show as 12. 14:58:42 gives 2, 58, 42 and pm.
    return {hour == 0 ? 12 : hour,
            static_cast<int>((floor<minutes>(time) - floor<hours>(time)).count()),
            static_cast<int>((time - floor<minutes>(time)).count()), hour24 >= 12};
}

// Parts of at most two digits for month and day; the result may name no date (check ok()).
year_month_day DateFrom(int y, int m, int d) {
    return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
}

// An hour or minute of a run time as the editor's test of numbers reads it, so that every text
// the editor stores reads as the time it shows; -1 when it is not numeric. Plain digits, by far
// the most common, go first.
int RunTimeNumber(std::string_view text) {
    if (text.size() == 1 && IsDigit(text[0]))
        return text[0] - '0';
    if (text.size() == 2 && IsDigit(text[0]) && IsDigit(text[1]))
        return (text[0] - '0') * 10 + (text[1] - '0');
    const auto value = WholeNumberValue(text);
    // Cutting at 99 still leaves a number beyond both limits in ReadRunTime, 12 and 59, so large
    // values are refused there. Negative numbers share the -1 of texts that are not numeric.
    return value && *value >= 0 ? static_cast<int>(std::min<std::int32_t>(*value, 99)) : -1;
}

std::string Printed(const char* format, auto... values) {
    char buffer[64];
    // snprintf returns the length the text needs, not what it wrote, so a format must stay within
    // 63 characters. The longest here, the message stamp, takes 23 with a four-digit year.
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace

Moment MakeMoment(int year, int month, int day, int hour, int minute, int second) {
    const year_month_day first = std::chrono::year{year} / January / 1;
    // Months are added to the first of January, a day that exists in each month, and carry into
    // the year: month 13 of 1996 is January 1997. The day is added afterwards as plain days, which
    // lets it run over.
    const local_days firstOfMonth{first + months{month - 1}};
    return firstOfMonth + days{day - 1} + hours{hour} + minutes{minute} + seconds{second};
}

local_days DateOf(Moment moment) {
    // floor goes to the earlier midnight even for moments before 1970, where truncation would go
    // to the later one. TimeOf relies on this to stay between 0 and 24 hours.
    return floor<days>(moment);
}

TimeOfDay TimeOf(Moment moment) {
    return moment - DateOf(moment);
}

year_month_day CalendarDateOf(Moment moment) {
    return year_month_day{DateOf(moment)};
}

int WeekdayNumber(Moment moment) {
    // The ISO encoding runs from 1 for Monday to 7 for Sunday, so one less is the index into
    // kWeekdayNames.
    return static_cast<int>(weekday{DateOf(moment)}.iso_encoding()) - 1;
}

std::string_view WeekdayName(int weekdayNumber) {
    // at() throws std::out_of_range for a number outside 0 to 6.
    return kWeekdayNames.at(weekdayNumber);
}

std::int64_t DateDiff(DateUnit unit, Moment a, Moment b) {
    switch (unit) {
    case DateUnit::Second:
        return (b - a).count();
    case DateUnit::Minute:
        // Both ends are floored before subtracting: 10:59:59 to 11:00:00 is one minute and one
        // hour, while 10:00:00 to 10:59:59 is no hour.
        return (floor<minutes>(b) - floor<minutes>(a)).count();
    case DateUnit::Hour:
        return (floor<hours>(b) - floor<hours>(a)).count();
    case DateUnit::Day:
        return (floor<days>(b) - floor<days>(a)).count();
    }
    return 0;
}

std::int64_t DateDiff(DateUnit unit, TimeOfDay a, TimeOfDay b) {
    // Both times land on the same day, so a span over midnight comes out negative: 23:00 to 01:00
    // is -22 hours.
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
    // The chain stops at the first mismatch, and AtEnd refuses trailing text. A leading zero in
    // month, day or hour passes too.
    if (!(reader.Digits(1, 2, m) && reader.Literal('/') && reader.Digits(1, 2, d) &&
          reader.Literal('/') && reader.Digits(4, 4, y) && reader.Literal(' ') &&
          reader.Digits(1, 2, time.hour) && reader.Literal(':') &&
          reader.Digits(2, 2, time.minute) && reader.Literal(':') &&
          reader.Digits(2, 2, time.second) && reader.Literal(' ') && reader.HalfOfDay(time.pm) &&
          reader.AtEnd())) [[unlikely]]
        return std::nullopt;
    const year_month_day date = DateFrom(y, m, d);
    // This check must come before local_days, which would turn February 30 into a day in March.
    if (!date.ok() || !IsValid12HourTime(time)) [[unlikely]]
        return std::nullopt;
    return local_days{date} + ToTimeOfDay(time.hour, time.minute, time.second, time.pm);
}

std::optional<TimeOfDay> ReadRunTime(std::string_view text) {
    const std::size_t size = text.size();
    if (size < 2 || text[size - 1] != 'M' || (text[size - 2] != 'A' && text[size - 2] != 'P'))
        [[unlikely]]
        return std::nullopt;
    const bool pm = text[size - 2] == 'P';
    const std::string_view clock = text.substr(0, size - 2);
    const std::size_t colon = clock.find(':');
    if (colon == std::string_view::npos) [[unlikely]]
        return std::nullopt;
    const int hour = RunTimeNumber(clock.substr(0, colon));
    // "7:5PM" leaves "7:5" as the clock, so hour 7 and minute 5 give 19:05.
    const int minute = RunTimeNumber(clock.substr(colon + 1));
    if (hour < 0 || hour > 12 || minute < 0 || minute > 59) [[unlikely]]
        return std::nullopt;
    // Hour 0 reads as 12: "0:30AM" is half past midnight, "0:30PM" half past noon.
    return ToTimeOfDay(hour, minute, 0, pm);
}

std::optional<year_month_day> ReadMonthAndDay(std::string_view text, int year) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = text.substr(0, blank);
    // Months count from 1, so 0 is free to mean that no name matched.
    int monthNumber = 0;
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        if (kMonthNames[i] == name)
            monthNumber = static_cast<int>(i) + 1;
    }
    TextReader reader(text.substr(blank + 1));
    int d = 0;
    if (monthNumber == 0 || !reader.Digits(1, 2, d) || !reader.AtEnd())
        return std::nullopt;
    // The year decides on February 29: it is a date in 2000 and none in 2025.
    const year_month_day date = DateFrom(year, monthNumber, d);
    if (!date.ok())
        return std::nullopt;
    return date;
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
    // The precision stops the print after three characters, so "December" gives "Dec" and the view
    // needs no terminator.
    return Printed("%.3s %u %04d %02d:%02d:%02d %s", monthName.data(),
                   static_cast<unsigned>(date.day()), static_cast<int>(date.year()), clock.hour,
                   clock.minute, clock.second, clock.pm ? "PM" : "AM");
}

std::optional<local_days> ReadDate(std::string_view text) {
    TextReader reader(text);
    int m = 0, d = 0, y = 0;
    // Month and day need two digits each, as FormatDate writes them: "1/5/2026" is refused.
    if (!(reader.Digits(2, 2, m) && reader.Literal('/') && reader.Digits(2, 2, d) &&
          reader.Literal('/') && reader.Digits(4, 4, y) && reader.AtEnd()))
        return std::nullopt;
    const year_month_day date = DateFrom(y, m, d);
    if (!date.ok())
        return std::nullopt;
    return local_days{date};
}

std::optional<TimeOfDay> ReadTime(std::string_view text) {
    TextReader reader(text);
    ClockTime time;
    if (!(reader.Digits(2, 2, time.hour) && reader.Literal(':') &&
          reader.Digits(2, 2, time.minute) && reader.Literal(':') &&
          reader.Digits(2, 2, time.second) && reader.HalfOfDay(time.pm) && reader.AtEnd()))
        return std::nullopt;
    // "00:30:00AM" has the right shape but fails here, unlike hour 0 in a run time.
    if (!IsValid12HourTime(time))
        return std::nullopt;
    return ToTimeOfDay(time.hour, time.minute, time.second, time.pm);
}

} // namespace core
