#pragma once

#include "Clock.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace instance {

// How much of the event loop the instance socket may take.
struct ShowRequestLimits {
    // Connections taken from the socket in one turn of the event loop.
    int acceptsPerTurn = 8;
    // Connections served per second, at most this many in a burst; the rest are closed at
    // once, unread.
    int perSecond = 4;
    // Served connections waiting for their request at the same time.
    std::size_t waiting = 4;
    // A served connection closed unanswered when its request has not come by then.
    std::chrono::milliseconds deadline{1000};
};

// Which connections to the instance socket the lock holder serves, and for how long, so that a
// flood of them (by the same user: others cannot reach the socket) never keeps the event loop
// from its other work. Connections are known by their descriptors; time is what the caller
// reads from a steady clock.
class ShowRequestGate {
public:
    // What a second launch sends: one byte. The holder reads no more than that.
    static constexpr char kShowRequest = 'S';
    static constexpr std::size_t kRequestBytes = 1;

    explicit ShowRequestGate(ShowRequestLimits limits = {}) : limits_(limits) {}

    const ShowRequestLimits& limits() const { return limits_; }

    // A connection accepted at that moment: true when it is served (it now waits for its
    // request), false when it is to be closed at once.
    bool Admit(int connection, core::SteadyTime now);
    // A waiting connection is done with (answered, refused or gone).
    void Finish(int connection);
    // The waiting connections whose deadline has passed; they are no longer waiting.
    std::vector<int> TakeExpired(core::SteadyTime now);
    // When the first waiting connection expires; none while none waits.
    std::optional<core::SteadyTime> nextDeadline() const;
    std::size_t waitingCount() const { return waiting_.size(); }

private:
    struct Waiting {
        int connection;
        core::SteadyTime deadline;
    };

    ShowRequestLimits limits_;
    // The rate as a virtual schedule: each connection served moves it on by one interval, and
    // a connection is served while the schedule runs less than a burst ahead of the clock.
    std::optional<core::SteadyTime> scheduled_;
    std::vector<Waiting> waiting_;
};

} // namespace instance
