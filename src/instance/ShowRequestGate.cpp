/*
 * Limits accepted connections by rate, by number waiting and by time. Admit enters one in
 * waiting_, and Finish or TakeExpired takes it out again; the gate closes no descriptor, that is
 * left to the caller.
 */
#include "ShowRequestGate.h"

#include <algorithm>

namespace instance {

bool ShowRequestGate::Admit(int connection, core::SteadyTime now) {
    if (limits_.perSecond <= 0 || waiting_.size() >= limits_.waiting)
        return false;
    const core::SteadyTime interval = core::SteadyTime(std::chrono::seconds(1)) / limits_.perSecond;
    const core::SteadyTime scheduled = scheduled_ ? std::max(*scheduled_, now) : now;
    // With perSecond 4 the interval is 250 ms and the schedule may run 750 ms ahead: four
    // connections at one instant pass, and a fifth, 1000 ms ahead, is refused until 250 ms have
    // gone by.
    if (scheduled - now > interval * (limits_.perSecond - 1))
        return false;
    scheduled_ = scheduled + interval;
    waiting_.push_back({connection, now + limits_.deadline});
    return true;
}

void ShowRequestGate::Finish(int connection) {
    std::erase_if(waiting_, [connection](const Waiting& w) { return w.connection == connection; });
}

std::vector<int> ShowRequestGate::TakeExpired(core::SteadyTime now) {
    std::vector<int> expired;
    std::erase_if(waiting_, [&](const Waiting& w) {
        if (w.deadline > now)
            return false;
        expired.push_back(w.connection);
        return true;
    });
    return expired;
}

std::optional<core::SteadyTime> ShowRequestGate::nextDeadline() const {
    if (waiting_.empty())
        return std::nullopt;
    return std::min_element(
               waiting_.begin(), waiting_.end(),
               [](const Waiting& a, const Waiting& b) { return a.deadline < b.deadline; })
        ->deadline;
}

} // namespace instance
