// The runner's side of keyboard jobs: handed over at once, their outcome written when they come
// back, in the order handed over, and dropped for entries deleted meanwhile.
#include "DateTime.h"
#include "Scheduler.h"
#include "support/SchedulerHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

// A string of one character, so that it can be joined between the title and the keys.
const std::string kSep(1, core::kKeyboardSeparator);

// The title and the keys share one field of the entry, with the separator between them. The last
// run is empty, so a task whose run time has passed is due at the first tick.
core::TaskEntry KeyboardTask(std::string name, std::string runTime, std::string title,
                             std::string keys) {
    return {std::move(name),     "Daily", "",   std::move(runTime), "Keyboard",
            title + kSep + keys, "",      "New"};
}

// Keeps the positions the list reports, in the order of the reports, so a test can tell both which
// entry changed and how often.
struct ChangeCounter final : core::TaskListObserver {
    void changed(std::size_t index) override { changes.push_back(index); }
    std::vector<std::size_t> changes;
};

// 2026-12-14 10:00, both tasks expired at 9:00 and 9:30, nothing asked.
class KeyboardJobTest : public testing::Test, protected testing_support::SchedulerHarness {
protected:
    KeyboardJobTest() : SchedulerHarness(core::MakeMoment(2026, 12, 14, 10, 0, 0)) {
        ask.checked = false;
        // Keeps the jobs waiting in heldJobs until a test ends them, which makes the time between
        // the hand-over and the outcome visible.
        actions.holdKeyboardJobs = true;
        list.setObserver(&observer);
        list.InsertTask(KeyboardTask("first", "9:00AM", "Editor", "one"));
        list.InsertTask(KeyboardTask("second", "9:30AM", "Active Window", "two"));
    }
    // Reads the list anew at each call, so a value taken before a job ends does not hide the
    // change.
    core::TaskEntry Entry(std::size_t i) const { return list.at(i).ToEntry(); }

    ChangeCounter observer;
};

TEST_F(KeyboardJobTest, TheLastRunIsWrittenAtOnceAndTheStatusWhenTheJobReportsBack) {
    StartAndTick();
    ASSERT_EQ(actions.heldJobs.size(), 2u) << "both handed over by one catch-up";
    EXPECT_EQ(Entry(0).lastRun, core::DefaultText(clock.Now()));
    EXPECT_EQ(Entry(1).lastRun, core::DefaultText(clock.Now()));
    EXPECT_EQ(Entry(0).status, "New") << "the status keeps its text until the job is done";
    EXPECT_EQ(Entry(1).status, "New");
    EXPECT_TRUE(actions.calls.empty()) << "nothing typed inside the tick";

    // Drops what was reported up to here, so the comparison below sees only the end of the first
    // job.
    observer.changes.clear();
    // Ends one job, the one handed over first; the second entry must still read "New" afterwards.
    actions.EndKeyboardJob();
    EXPECT_EQ(Entry(0).status, "Successful");
    EXPECT_EQ(Entry(1).status, "New");
    EXPECT_EQ(observer.changes, std::vector<std::size_t>{0}) << "the list is told";
    actions.EndKeyboardJob();
    EXPECT_EQ(Entry(1).status, "Successful");
}

TEST_F(KeyboardJobTest, JobsAreHandedOverInTheOrderTheyRunAndEndInThatOrder) {
    StartAndTick();
    ASSERT_EQ(actions.heldJobs.size(), 2u);
    EXPECT_EQ(actions.heldJobs[0].title, std::optional<std::string>("Editor"));
    EXPECT_EQ(actions.heldJobs[0].keys, "one");
    EXPECT_EQ(actions.heldJobs[1].title, std::nullopt) << "\"Active Window\" activates none";
    EXPECT_EQ(actions.heldJobs[1].keys, "two");
    // Lets both jobs run to their end. The first activates its window before it types; the second
    // has no title and goes straight to its keys.
    actions.FinishKeyboardJobs();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"activate Editor", "keys one", "keys two"}));
}

struct FailureCase {
    const char* what;
    // The error number raised when the window is activated. The case also gives the status
    // expected afterwards and how many boxes the notifier must have shown.
    std::int32_t number;
    std::string status;
    std::size_t reports;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class KeyboardJobFailure : public KeyboardJobTest,
                           public testing::WithParamInterface<FailureCase> {};

TEST_P(KeyboardJobFailure, IsWrittenWhenTheJobReportsBack) {
    // Failures are looked up by the text of the action: "Editor" is the window title, so the
    // activation fails and not the hand-over.
    actions.failures["Editor"] = GetParam().number;
    StartAndTick();
    EXPECT_EQ(Entry(0).status, "New");
    actions.EndKeyboardJob();
    EXPECT_EQ(Entry(0).status, GetParam().status);
    EXPECT_EQ(notifier.boxes.size(), GetParam().reports);
    EXPECT_TRUE(messages.posted.empty());
    EXPECT_EQ(actions.calls, std::vector<std::string>{"activate Editor"}) << "no keys typed";
}

// Error 5 marks the entry "Unsuccessful" without a box. Error 70 shows one box and leaves the
// status as it was.
INSTANTIATE_TEST_SUITE_P(Errors, KeyboardJobFailure,
                         testing::Values(FailureCase{"NoSuchWindow", 5, "Unsuccessful", 0},
                                         FailureCase{"OtherErrorIsReported", 70, "New", 1}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(KeyboardJobTest, ASequenceRefusedAtTheHandOverIsUnsuccessfulAtOnce) {
    // "one" is the key sequence of the first task. Its failure strikes at the hand-over, so the
    // status is there after the tick and no job is held for it.
    actions.failures["one"] = 5;
    StartAndTick();
    EXPECT_EQ(Entry(0).status, "Unsuccessful");
    ASSERT_EQ(actions.heldJobs.size(), 1u) << "the next task is still handed over";
    EXPECT_EQ(actions.heldJobs[0].keys, "two");
}

TEST_F(KeyboardJobTest, AJobWhoseEntryWasDeletedIsFinishedAndItsResultDropped) {
    actions.failures["Editor"] = 70; // would be reported, were the entry still there
    StartAndTick();
    // OnDeleteTask takes no index and deletes the current entry. The second task then moves from
    // slot 1 to slot 0 while its job is still waiting, so its outcome has to follow the entry and
    // not the slot.
    list.SetCurrent(0);
    scheduler.OnDeleteTask();
    ASSERT_EQ(list.size(), 1u);
    observer.changes.clear();
    actions.FinishKeyboardJobs();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"activate Editor", "keys two"}))
        << "both jobs ran to their end";
    EXPECT_TRUE(notifier.boxes.empty());
    EXPECT_EQ(Entry(0).name, "second");
    EXPECT_EQ(Entry(0).status, "Successful");
    EXPECT_EQ(observer.changes, std::vector<std::size_t>{0}) << "only the remaining entry";
}

// The jobs outlive the scheduler that handed them over. When they finish, they must neither reach
// it nor change the list, so both entries keep "New".
TEST_F(KeyboardJobTest, AnOutcomeThatComesBackAfterTheSchedulerIsGoneIsDropped) {
    StartAndTick();
    DestroyScheduler();
    actions.FinishKeyboardJobs();
    EXPECT_EQ(Entry(0).status, "New");
    EXPECT_EQ(Entry(1).status, "New");
}

} // namespace
