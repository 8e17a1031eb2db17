#pragma once

#include "Clock.h"
#include "ClockSnapshot.h"
#include "TaskEntry.h"
#include "TaskList.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// When the scheduler would next take an entry as due, if it does not run meanwhile.
struct NextRunResult {
    enum class Outcome { Due, NotWithinHorizon, CannotBeJudged };
    Outcome outcome = Outcome::NotWithinHorizon;
    // Due: the first second at which the wait is 0 or less. CannotBeJudged: the first second at
    // which judging the entry fails (the scheduler then takes it as due and expired).
    Moment at{};
    // CannotBeJudged: the failure's description.
    std::string failure;

    bool operator==(const NextRunResult&) const = default;
};

// The snapshot that ReadClock takes when the clock shows that moment.
ClockSnapshot SnapshotAt(Moment moment);

// One year and a day after the moment (a day past the month's end runs over, as dates do).
Moment NextRunHorizon(Moment from);

// The first second at or after from, and before until (by default the horizon), at which
// GetSecondsToRun gives 0 or less or fails, with the snapshot of that second.
NextRunResult NextRun(const TaskEntry& entry, Moment from);
NextRunResult NextRun(const TaskEntry& entry, Moment from, Moment until);

// One run of the scheduler's order: the entry's position in the list, the moment it falls due,
// and the failure's description when it is taken as due because it cannot be judged.
struct UpcomingRun {
    std::size_t index = 0;
    Moment at{};
    std::string failure;

    bool operator==(const UpcomingRun&) const = default;
};

// The next count runs across the list from a moment, within the horizon, in the order in which
// the scheduler takes them. Each run is taken to happen at its due moment, so the entry's next
// run is searched with its last run set to that moment.
std::vector<UpcomingRun> UpcomingRuns(const TaskList& list, Moment from, std::size_t count);

// A moment as a run is shown: the weekday, then the default text ("Monday 12/21/2026 9:05:00 AM").
std::string RunMomentText(Moment moment);

} // namespace core
