// GetSecondsToRun and the date readers on any texts: no exception but core::Error, no wait
// beyond the hour where the rules give none, and each reader's form reads back as the value
// written.
#include "DateTime.h"
#include "DueEvaluation.h"
#include "Error.h"
#include "FuzzInput.h"
#include "support/FakeClock.h"

#include <chrono>

namespace {

void CheckReaders(const std::string& text) {
    if (const auto moment = core::ReadDefaultText(text)) {
        if (core::ReadDefaultText(core::DefaultText(*moment)) != moment)
            fuzzing::Broken("a default text does not read back as its moment");
    }
    if (const auto time = core::ReadRunTime(text)) {
        if (time->count() < 0 || time->count() >= 86400)
            fuzzing::Broken("a run time outside the day");
    }
    for (const int year : {1999, 2000, 2026}) {
        if (const auto date = core::ReadMonthAndDay(text, year)) {
            if (!date->ok() || int(date->year()) != year)
                fuzzing::Broken("a month and day that names no date of the year");
        }
    }
    if (const auto date = core::ReadDate(text)) {
        const core::Moment moment{*date};
        if (core::ReadDate(core::FormatDate(moment)) != date)
            fuzzing::Broken("a date does not read back");
    }
    if (const auto time = core::ReadTime(text)) {
        const core::Moment moment = core::MakeMoment(2026, 1, 1) + *time;
        if (core::ReadTime(core::FormatTime(moment)) != time)
            fuzzing::Broken("a time does not read back");
    }
}

} // namespace

// Lines: the present moment in the default text, schedule, run day, run time, last run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = fuzzing::Fields(fuzzing::Bytes(data, size), 5);
    for (const std::string& field : fields)
        CheckReaders(field);

    // A present moment that does not read is still some moment of the years the clock gives.
    core::Moment now = core::MakeMoment(2026, 12, 20, 2, 58, 42);
    if (const auto moment = core::ReadDefaultText(fields[0]))
        now = *moment;
    else
        now += std::chrono::seconds(std::hash<std::string>{}(fields[0]) % (200LL * 366 * 86400));

    core::TaskEntry entry;
    entry.name = "fuzz";
    entry.schedule = fields[1];
    entry.runDay = fields[2];
    entry.runTime = fields[3];
    entry.type = "Message";
    entry.lastRun = fields[4];
    const testing_support::FakeClock clock(now);
    try {
        const std::int16_t wait = core::GetSecondsToRun(entry, core::ReadClock(clock));
        // Beyond the hour only "Every 15 Minutes" before its run time counts the seconds, and
        // any repeat counts from a last run that lies ahead of the clock.
        const auto lastRun = core::ReadDefaultText(entry.lastRun);
        if (wait > 3600 && wait != core::kNotDue && entry.schedule != core::kEvery15Minutes &&
            !(lastRun && *lastRun > now))
            fuzzing::Broken("a wait beyond the hour that is not 9999");
    } catch (const core::Error& error) {
        if (error.number != core::kTypeMismatch)
            fuzzing::Broken("an error other than type mismatch");
    }
    return 0;
}
