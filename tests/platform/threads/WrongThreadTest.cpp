// Objects that belong to the thread that uses them, called from another. The checks run in
// debug and sanitizer builds; elsewhere these cases skip.
#include "PortalBus.h"
#include "PortalKeyPath.h"
#include "ThreadCheck.h"
#include "X11KeyPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

using namespace std::chrono_literals;

namespace {

void OnAnotherThread(const std::function<void()>& call) {
    std::thread(call).join();
}

constexpr platform::portal::PortalKeyPath::Bounds kBounds{5s, 5s, 5s};

struct WrongThreadCase {
    const char* name;
    // Uses an object on a thread of its own, then calls it here.
    std::function<void()> calls;
};

void PrintTo(const WrongThreadCase& c, std::ostream* os) {
    *os << c.name;
}

const WrongThreadCase kCases[] = {
    {"PortalPathAskedForATitle",
     [] {
         platform::portal::PortalKeyPath path(platform::PortalDesktop::Other, kBounds);
         OnAnotherThread([&] { path.BatchEnded(); });
         path.FindTitle("Editor", {});
     }},
    {"PortalPathEndedOnAnotherThread",
     [] {
         auto path = std::make_unique<platform::portal::PortalKeyPath>(platform::PortalDesktop::Kde,
                                                                       kBounds);
         OnAnotherThread([&] { path->BatchEnded(); });
         path.reset();
     }},
    {"X11PathTypingOnAnotherThread",
     [] {
         platform::X11KeyPath path({}, ":65001");
         OnAnotherThread([&] { path.FindTitle("Editor", {}); });
         path.Type(std::nullopt, {}, {});
     }},
    {"PortalBusEndedOnAnotherThread",
     [] {
         // No session bus to reach: the bus stays unconnected.
         ::setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);
         ::setenv("XDG_RUNTIME_DIR", "", 1);
         std::unique_ptr<platform::portal::PortalBus> bus;
         OnAnotherThread([&] { bus = std::make_unique<platform::portal::PortalBus>(); });
         bus.reset();
     }},
};

class WrongThreadTest : public testing::TestWithParam<WrongThreadCase> {};

TEST_P(WrongThreadTest, EndsTheProcess) {
    if (!platform::ThreadCheck::kOn)
        GTEST_SKIP() << "thread checks are off in this build";
    // The threadsafe style runs the case in a fresh process: the parent has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetParam().calls(), "called on a thread the object does not belong to");
}

INSTANTIATE_TEST_SUITE_P(Objects, WrongThreadTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
