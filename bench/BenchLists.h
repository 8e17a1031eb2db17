#pragma once

// The two shapes of a full list that every benchmark runs on side by side.
// - The shared shape: the list of bench/startup/measure.sh, whose entries share their schedule,
//   run day, run time and last run (what a parse memo favours): weekly, the three types in turn.
// - A realistic list: all eight schedule kinds, and names, run days, run times, last runs and
//   details that differ from entry to entry, every type; nothing of it falls due at the moment
//   given (each entry last ran after its run time today, the periodic ones minutes ago).

#include "DateTime.h"
#include "TaskEditorRules.h"
#include "TaskEntry.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace bench_lists {

inline std::vector<core::TaskEntry> SharedShape(std::size_t count, const char* runDay) {
    const char* types[] = {"Program", "Message", "Keyboard"};
    const char* details[] = {"/bin/true ", "Message number ", "Active Window\x01^s"};
    std::vector<core::TaskEntry> list;
    list.reserve(count);
    for (std::size_t i = 1; i <= count; ++i) {
        const std::size_t type = (i - 1) % 3;
        list.push_back({"Task number " + std::to_string(i), "Weekly", runDay, "9:05AM", types[type],
                        details[type] + (type == 2 ? "" : std::to_string(i)),
                        "12/18/2026 9:05:00 AM", "Successful"});
    }
    return list;
}

inline std::string RunTimeText(int minuteOfDay) {
    const int hour = minuteOfDay / 60;
    const int minute = minuteOfDay % 60;
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(twelve) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute) +
           (hour < 12 ? "AM" : "PM");
}

// Realistic entries judged at now, which must be at least 20 minutes after midnight.
inline std::vector<core::TaskEntry> Realistic(std::size_t count, core::Moment now) {
    static constexpr std::array<const char*, 8> kKinds = {
        "Every 15 Minutes", "Hourly", "Daily",      "Weekly",
        "Monthly",          "Yearly", "Every week", "Every month"};
    static constexpr std::array<const char*, 7> kWeekdays = {
        "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static constexpr std::array<const char*, 12> kMonths = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    static constexpr std::array<const char*, 6> kMonthDays = {
        "1st", "15th", "Last day", "1st,15th", "15th,Last day", "1st,15th,Last day"};
    static constexpr std::array<const char*, 5> kTexts = {
        "Water the plants", "Call the dentist about Tuesday", "Back up the photos",
        "Pay the electricity bill", "Stand up and stretch"};
    const core::Moment midnight = std::chrono::floor<std::chrono::days>(now);
    const auto nowSecond = static_cast<int>((now - midnight).count());
    std::vector<core::TaskEntry> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto n = static_cast<int>(i);
        const std::size_t kind = i % kKinds.size();
        std::string runDay;
        switch (kind) {
        case 3:
            runDay = kWeekdays[i / 8 % 7];
            break;
        case 4:
            runDay = core::DayOrdinal(1 + n / 8 % 28);
            break;
        case 5:
            runDay = std::string(kMonths[i / 8 % 12]) + " " + std::to_string(1 + n / 96 % 28);
            break;
        case 6: {
            for (std::size_t d = 0; d < 7; ++d) {
                if ((i / 8 + 1) >> d & 1)
                    runDay += (runDay.empty() ? "" : ",") + std::string(kWeekdays[d]);
            }
            break;
        }
        case 7:
            runDay = kMonthDays[i / 8 % kMonthDays.size()];
            break;
        default:
            break;
        }
        // A run time before now, and a last run between it and a minute ago; the periodic
        // kinds ran within the last quarter of an hour.
        const int runMinute = (n * 37) % (nowSecond / 60 - 2);
        const int lastSecond =
            kind < 2 ? nowSecond - 60 - (n * 53) % 780
                     : runMinute * 60 + 60 + (n * 53) % (nowSecond - 60 - runMinute * 60 - 60);
        const std::string type = i % 3 == 0 ? "Program" : i % 3 == 1 ? "Message" : "Keyboard";
        const std::string text = kTexts[i / 3 % kTexts.size()];
        const std::string detail =
            type == "Program"   ? "/usr/bin/backup-tool --profile " + std::to_string(n)
            : type == "Message" ? text + ", reminder " + std::to_string(n)
                                : "Untitled - Editor " + std::to_string(n) + "\x01" + "^s";
        list.push_back({text + " " + std::to_string(n), kKinds[kind], std::move(runDay),
                        RunTimeText(runMinute), type, detail,
                        core::DefaultText(midnight + std::chrono::seconds(lastSecond)),
                        "Successful"});
    }
    return list;
}

} // namespace bench_lists
