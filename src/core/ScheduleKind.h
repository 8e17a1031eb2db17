#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

// How often a task runs: the eight kinds, in the order the editor offers them.
enum class ScheduleKind : std::uint8_t {
    Every15Minutes,
    Hourly,
    Daily,
    Weekly,
    Monthly,
    Yearly,
    EveryWeek,
    EveryMonth
};

inline constexpr std::string_view kEvery15Minutes = "Every 15 Minutes";
inline constexpr std::string_view kHourly = "Hourly";
inline constexpr std::string_view kDaily = "Daily";
inline constexpr std::string_view kWeekly = "Weekly";
inline constexpr std::string_view kMonthly = "Monthly";
inline constexpr std::string_view kYearly = "Yearly";
inline constexpr std::string_view kEveryWeek = "Every week";
inline constexpr std::string_view kEveryMonth = "Every month";

// Each kind's text, by the kind's value.
inline constexpr std::array<std::string_view, 8> kScheduleKindTexts = {
    kEvery15Minutes, kHourly, kDaily, kWeekly, kMonthly, kYearly, kEveryWeek, kEveryMonth,
};

constexpr std::string_view ScheduleKindText(ScheduleKind kind) {
    return kScheduleKindTexts[static_cast<std::size_t>(kind)];
}

// The kind a schedule text names, compared exactly with case; none for any other text.
std::optional<ScheduleKind> ScheduleKindOf(std::string_view text);

// The days an "Every month" run day can name, joined by ",".
inline constexpr std::string_view kFirstDayToken = "1st";
inline constexpr std::string_view kFifteenthDayToken = "15th";
inline constexpr std::string_view kLastDayToken = "Last day";

// A "Monthly" run day is an ordinal ("1st" ... "31st"): the number before its last two
// characters, read as the editor reads numbers. None when that is not numeric; the number may
// lie outside 1 to 31.
std::optional<int> MonthlyRunDayNumber(std::string_view runDay);

} // namespace core
