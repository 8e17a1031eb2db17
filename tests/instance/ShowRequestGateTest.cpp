// Which connections to the instance socket are served: a few per second, a few waiting at once,
// each for a bounded time.
#include "ShowRequestGate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using instance::ShowRequestGate;
using std::chrono::milliseconds;

// One row of the table: the limits, the arrivals and the expected answers, which match the
// arrivals one to one.
struct RateCase {
    const char* name;
    // Both the steady rate and the size of the burst served at once.
    int perSecond;
    // How many served connections may be unfinished at the same time.
    std::size_t waiting;
    // When each connection comes, in milliseconds.
    std::vector<int> arrivals_ms;
    // Whether a served connection is done with at once, or keeps waiting for its request.
    bool finishAtOnce;
    // One letter per connection: y served, n closed at once.
    std::string served;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowRequestRate : public testing::TestWithParam<RateCase> {};

TEST_P(ShowRequestRate, ServesAtMostTheRateInABurstOfTheRate) {
    const RateCase& c = GetParam();
    // The deadline keeps its default, as this table is about admission only.
    ShowRequestGate gate({.perSecond = c.perSecond, .waiting = c.waiting});
    std::string served;
    for (std::size_t i = 0; i < c.arrivals_ms.size(); ++i) {
        // Made-up numbers, distinct so that Finish releases exactly the connection just admitted.
        const int connection = int(i) + 10;
        // The time is passed in, so the table covers whole seconds without sleeping.
        const bool admitted = gate.Admit(connection, milliseconds(c.arrivals_ms[i]));
        served += admitted ? 'y' : 'n';
        // Finishing frees the waiting place, which leaves the rate as the only reason to refuse.
        if (admitted && c.finishAtOnce)
            gate.Finish(connection);
    }
    EXPECT_EQ(served, c.served);
}

// At 4 per second one place returns each 250 ms. After a full burst at 0, the first arrival at 250
// is served and the second is not; 500 is served, and 600 is too early. At 1 per second, 999 is
// still refused and 1000 is served.
INSTANTIATE_TEST_SUITE_P(
    ShowRequestGate, ShowRequestRate,
    testing::Values(
        RateCase{"ABurstOfTheRateAtOnce", 4, 4, {0, 0, 0, 0, 0, 0}, true, "yyyynn"},
        RateCase{"OneMoreEachQuarterSecond",
                 4,
                 4,
                 {0, 0, 0, 0, 0, 250, 250, 500, 600},
                 true,
                 "yyyynynyn"},
        RateCase{"AQuietSecondGivesTheWholeBurstBack",
                 4,
                 4,
                 {0, 0, 0, 0, 1000, 1000, 1000, 1000, 1000},
                 true,
                 "yyyyyyyyn"},
        RateCase{"ASteadyRateIsServedWhole",
                 4,
                 4,
                 {0, 250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2250},
                 true,
                 "yyyyyyyyyy"},
        RateCase{"AFloodAtTheStartOfTheClockToo", 1, 4, {0, 1, 999, 1000}, true, "ynny"},
        RateCase{"ConnectionsStillWaitingCountAgainstTheirLimit", 100, 2, {0, 0, 0}, false, "yyn"},
        RateCase{"NoneAtARateOfNone", 0, 4, {0, 1000}, true, "nn"}),
    [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST(ShowRequestGate, AConnectionWaitsForItsRequestUntilTheDeadlineAndNoLonger) {
    ShowRequestGate gate({.deadline = milliseconds(1000)});
    // With nobody waiting there is no deadline, so a caller has nothing to wake up for.
    EXPECT_FALSE(gate.nextDeadline());
    ASSERT_TRUE(gate.Admit(3, milliseconds(0)));
    ASSERT_TRUE(gate.Admit(4, milliseconds(300)));
    ASSERT_TRUE(gate.Admit(5, milliseconds(400)));
    // The earliest deadline counts: connection 3 came at 0, so 0 + 1000.
    EXPECT_EQ(gate.nextDeadline(), milliseconds(1000));
    EXPECT_TRUE(gate.TakeExpired(milliseconds(999)).empty());
    // The deadline itself is already too late: nothing expires at 999, connection 3 does at 1000.
    EXPECT_EQ(gate.TakeExpired(milliseconds(1000)), std::vector<int>{3});
    EXPECT_EQ(gate.waitingCount(), 2u);
    EXPECT_EQ(gate.nextDeadline(), milliseconds(1300));
    gate.Finish(4); // its request came
    // Finishing 4 drops its deadline of 1300, which leaves 5 with 400 + 1000.
    EXPECT_EQ(gate.nextDeadline(), milliseconds(1400));
    // Only 5 is returned: 3 was handed out before and 4 had finished.
    EXPECT_EQ(gate.TakeExpired(milliseconds(5000)), std::vector<int>{5});
    EXPECT_FALSE(gate.nextDeadline());
    EXPECT_EQ(gate.waitingCount(), 0u);
}

} // namespace
