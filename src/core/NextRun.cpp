#include "NextRun.h"

#include "DateTime.h"
#include "DueEvaluation.h"
#include "Error.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <tuple>

// How the search jumps, and why it never steps over a due second.
//
// Seen second by second, the wait of one entry is a piecewise function of the moment N. Its
// branches are chosen by T < R, m(T, R) <= 60, h(T, R) < 1, m(L, N) <= 15, <= 60 and < 60, the
// 16-bit bound of a saturated value, and the day (its name, number and date, and whether L lies
// on it or the day before). Each branch's value is a constant (0, 9999, -32768) or falls by one
// a second (R - T, 900 - s(L, N), 3600 - s(L, N)). The branch conditions can only flip at these
// change points: midnight; on the day, R - 32767 s, R - 3600 s, the start of R's clock hour and
// R (R has no seconds, so m(T, R) <= 60 is T >= R - 3600 s); L - 31867 s and L - 29167 s (where
// 900 - s and 3600 - s come within 32767); the start of L's minute plus 16, 60 and 61 minutes.
// Between two change points the wait is therefore constant or a countdown, and from a wait
// q > 0 at t:
// - no second before min(t + q, next change point) is due: a countdown gives q, q - 1, ... 1,
//   a constant gives q;
// - 9999 is nearly always the constant "not due", but it can be a countdown value; the wait at
//   t + 1 tells them apart (9999 constant, 9998 falling), and a constant goes straight to the
//   next change point.
// The day-bound kinds ("Weekly", "Monthly", "Yearly", "Every week", "Every month", and a
// schedule text of none of the eight) give 9999 all day on a day whose name, number, date or
// token does not match the run day, so the search skips such days whole; the matching days come
// from the run day read as the rule reads it (a run day that cannot be read makes every day a
// candidate, and the judging there fails). A failure depends on the texts and on the day alone,
// never on the time of day, so it first shows at `from` or at a midnight, both of which the
// search judges.

namespace core {

namespace {

using namespace std::chrono;

// ReadClock on a clock that shows one moment, so the snapshot is the scheduler's own.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Moment now) : now_(now) {}
    Moment Now() const override { return now_; }

private:
    Moment now_;
};

// The wait at a moment, or the failure's description.
struct Judged {
    std::int16_t wait = 0;
    std::optional<std::string> failure;
};

Judged JudgeAt(const TaskEntry& entry, Moment at) {
    try {
        return {GetSecondsToRun(entry, SnapshotAt(at)), std::nullopt};
    } catch (const Error& error) {
        return {0, error.description};
    }
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

unsigned DaysInMonth(year_month ym) {
    return static_cast<unsigned>((ym / last).day());
}

// The days on which a day-bound kind can be due; every other day gives 9999 all day.
class DayGate {
public:
    explicit DayGate(const TaskEntry& entry) {
        const std::string& runDay = entry.runDay;
        const bool hasRun = !entry.lastRun.empty();
        if (entry.schedule == kEvery15Minutes || entry.schedule == kHourly ||
            entry.schedule == kDaily) {
            kind_ = Kind::EveryDay;
        } else if (entry.schedule == kWeekly) {
            kind_ = Kind::Weekdays;
            // Never run: today's name equals the run day; run before: WeekdayIndex, which reads
            // any other text as Monday.
            for (int w = 0; w < 7; ++w) {
                if (hasRun ? WeekdayIndex(runDay) == w : runDay == WeekdayName(w))
                    weekdays_ |= 1u << w;
            }
        } else if (entry.schedule == kEveryWeek) {
            kind_ = Kind::Weekdays;
            for (int w = 0; w < 7; ++w) {
                if (Contains(runDay, WeekdayName(w)))
                    weekdays_ |= 1u << w;
            }
        } else if (entry.schedule == kMonthly) {
            const auto number = MonthlyRunDayNumber(runDay);
            if (!number) {
                kind_ = Kind::EveryDay; // fails on every day it is judged
            } else {
                kind_ = Kind::DayOfMonth;
                day_ = *number;
            }
        } else if (entry.schedule == kYearly) {
            // A leap year reads every date there is; February 29 then matches in leap years only.
            const auto date = ReadMonthAndDay(runDay, 2000);
            if (!date) {
                kind_ = Kind::EveryDay; // fails on every day it is judged
            } else {
                kind_ = Kind::Date;
                month_ = static_cast<unsigned>(date->month());
                day_ = static_cast<int>(static_cast<unsigned>(date->day()));
            }
        } else if (entry.schedule == kEveryMonth) {
            kind_ = Kind::Tokens;
            first_ = Contains(runDay, kFirstDayToken);
            fifteenth_ = Contains(runDay, kFifteenthDayToken);
            lastDay_ = Contains(runDay, kLastDayToken);
        } else {
            kind_ = Kind::Never;
        }
    }

    // The first day at or after d on which the entry can be due, if there is one up to until.
    std::optional<local_days> NextCandidate(local_days d, local_days until) const {
        const std::optional<local_days> day = Candidate(d);
        if (!day || *day > until)
            return std::nullopt;
        return day;
    }

private:
    enum class Kind { EveryDay, Never, Weekdays, DayOfMonth, Date, Tokens };

    std::optional<local_days> Candidate(local_days d) const {
        const year_month_day date{d};
        switch (kind_) {
        case Kind::EveryDay:
            return d;
        case Kind::Never:
            return std::nullopt;
        case Kind::Weekdays:
            for (int i = 0; i < 7; ++i) {
                const local_days day = d + days{i};
                if (weekdays_ & (1u << (weekday{day}.iso_encoding() - 1)))
                    return day;
            }
            return std::nullopt;
        case Kind::DayOfMonth: {
            if (day_ < 1 || day_ > 31)
                return std::nullopt;
            const auto wanted = static_cast<unsigned>(day_);
            year_month ym = date.year() / date.month();
            if (wanted < static_cast<unsigned>(date.day()))
                ym += months{1};
            // Every month of 31 days comes within two months.
            for (int i = 0; i < 3; ++i, ym += months{1}) {
                if (wanted <= DaysInMonth(ym))
                    return local_days{ym / day{wanted}};
            }
            return std::nullopt;
        }
        case Kind::Date:
            // February 29 comes within eight years.
            for (int i = 0; i <= 8; ++i) {
                const year_month_day candidate{date.year() + years{i}, month{month_},
                                               day{static_cast<unsigned>(day_)}};
                if (candidate.ok() && local_days{candidate} >= d)
                    return local_days{candidate};
            }
            return std::nullopt;
        case Kind::Tokens: {
            if (!first_ && !fifteenth_ && !lastDay_)
                return std::nullopt;
            year_month ym = date.year() / date.month();
            for (int i = 0; i < 2; ++i, ym += months{1}) {
                const unsigned lastOfMonth = DaysInMonth(ym);
                for (const unsigned dayNumber :
                     {first_ ? 1u : 0u, fifteenth_ ? 15u : 0u, lastDay_ ? lastOfMonth : 0u}) {
                    if (dayNumber == 0)
                        continue;
                    const local_days candidate{ym / day{dayNumber}};
                    if (candidate >= d)
                        return candidate;
                }
            }
            return std::nullopt;
        }
        }
        return d;
    }

    Kind kind_ = Kind::EveryDay;
    unsigned weekdays_ = 0; // bit 0 Monday ... bit 6 Sunday
    int day_ = 0;
    unsigned month_ = 0;
    bool first_ = false;
    bool fifteenth_ = false;
    bool lastDay_ = false;
};

// The moments after which a rule's branch can change (see the top of the file).
class ChangePoints {
public:
    explicit ChangePoints(const TaskEntry& entry) {
        runTime_ = ReadRunTime(entry.runTime);
        if (!entry.lastRun.empty()) {
            if (const auto lastRun = ReadDefaultText(entry.lastRun)) {
                const Moment minute = floor<minutes>(*lastRun);
                fromLastRun_ = {*lastRun - seconds{31867}, *lastRun - seconds{29167},
                                minute + minutes{16}, minute + minutes{60}, minute + minutes{61}};
                hasLastRun_ = true;
            }
        }
    }

    // The first change point after t; there is always the next midnight.
    Moment After(Moment t) const {
        const local_days today = DateOf(t);
        Moment next = today + days{1};
        const auto consider = [&](Moment point) {
            if (point > t && point < next)
                next = point;
        };
        if (runTime_) {
            const Moment runTime = today + *runTime_;
            consider(runTime - seconds{32767});
            consider(runTime - seconds{3600});
            consider(today + floor<hours>(*runTime_));
            consider(runTime);
        }
        if (hasLastRun_) {
            for (const Moment point : fromLastRun_)
                consider(point);
        }
        return next;
    }

private:
    std::optional<TimeOfDay> runTime_;
    bool hasLastRun_ = false;
    std::array<Moment, 5> fromLastRun_{};
};

struct Found {
    NextRunResult result;
    std::int16_t wait = 0; // at the moment found; 0 for a failure
};

Found Search(const TaskEntry& entry, Moment from, Moment until) {
    const DayGate gate(entry);
    const ChangePoints changePoints(entry);
    const auto due = [](Moment at, std::int16_t wait) {
        return Found{{NextRunResult::Outcome::Due, at, {}}, wait};
    };
    const auto failed = [](Moment at, std::string failure) {
        return Found{{NextRunResult::Outcome::CannotBeJudged, at, std::move(failure)}, 0};
    };
    const Found notWithin{{NextRunResult::Outcome::NotWithinHorizon, {}, {}}, 0};

    Moment t = from;
    // `from` is always judged: failures of the run time or last run show there.
    bool judgeHere = true;
    while (t < until) {
        if (!judgeHere) {
            const local_days today = DateOf(t);
            const auto candidate = gate.NextCandidate(today, DateOf(until));
            if (!candidate)
                return notWithin;
            if (*candidate != today) {
                t = *candidate;
                continue;
            }
        }
        judgeHere = false;
        const Judged here = JudgeAt(entry, t);
        if (here.failure)
            return failed(t, *here.failure);
        if (here.wait <= 0)
            return due(t, here.wait);
        const Moment next = changePoints.After(t);
        if (here.wait == kNotDue && t + seconds{1} < next) {
            const Judged after = JudgeAt(entry, t + seconds{1});
            if (after.failure)
                return failed(t + seconds{1}, *after.failure);
            if (after.wait <= 0)
                return due(t + seconds{1}, after.wait);
            if (after.wait == kNotDue) {
                t = next; // constant up to the change point
                continue;
            }
            if (after.wait != kNotDue - 1) {
                t += seconds{1}; // not a piece as described above: go on a second at a time
                continue;
            }
        }
        t = std::min(t + seconds{here.wait}, next);
    }
    return notWithin;
}

} // namespace

ClockSnapshot SnapshotAt(Moment moment) {
    return ReadClock(FixedClock(moment));
}

Moment NextRunHorizon(Moment from) {
    const year_month_day date = CalendarDateOf(from);
    return MakeMoment(static_cast<int>(date.year()) + 1, static_cast<int>(unsigned(date.month())),
                      static_cast<int>(unsigned(date.day())) + 1) +
           TimeOf(from);
}

NextRunResult NextRun(const TaskEntry& entry, Moment from) {
    return NextRun(entry, from, NextRunHorizon(from));
}

NextRunResult NextRun(const TaskEntry& entry, Moment from, Moment until) {
    return Search(entry, from, until).result;
}

std::vector<UpcomingRun> UpcomingRuns(const TaskList& list, Moment from, std::size_t count) {
    const Moment until = NextRunHorizon(from);
    // The scheduler takes the smallest wait, and of equal waits the entry earlier in the list;
    // after a run it judges the list again at the same moment, so runs due at one moment follow
    // one another in that order.
    using Key = std::tuple<Moment, std::int16_t, std::size_t>;
    std::priority_queue<Key, std::vector<Key>, std::greater<>> queue;
    std::vector<TaskEntry> entries;
    std::vector<std::string> failures(list.size());
    std::vector<char> unjudgeable(list.size(), 0);
    entries.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        entries.push_back(list.at(i).ToEntry());
        const Found found = Search(entries[i], from, until);
        if (found.result.outcome == NextRunResult::Outcome::NotWithinHorizon)
            continue;
        failures[i] = found.result.failure;
        unjudgeable[i] = found.result.outcome == NextRunResult::Outcome::CannotBeJudged;
        queue.emplace(found.result.at, found.wait, i);
    }
    std::vector<UpcomingRun> runs;
    while (runs.size() < count && !queue.empty()) {
        const auto [at, wait, i] = queue.top();
        queue.pop();
        runs.push_back({i, at, failures[i]});
        // An entry that cannot be judged runs once and then waits until it is changed.
        if (unjudgeable[i])
            continue;
        entries[i].lastRun = DefaultText(at);
        const Found found = Search(entries[i], at + seconds{1}, until);
        if (found.result.outcome == NextRunResult::Outcome::NotWithinHorizon)
            continue;
        failures[i] = found.result.failure;
        unjudgeable[i] = found.result.outcome == NextRunResult::Outcome::CannotBeJudged;
        queue.emplace(found.result.at, found.wait, i);
    }
    return runs;
}

std::string RunMomentText(Moment moment) {
    return std::string(WeekdayName(WeekdayNumber(moment))) + " " + DefaultText(moment);
}

} // namespace core
