/*
 * Drives the scheduler with a fake clock and timer, so hours pass at once and results do not
 * depend on the real time. A test fills the list, moves the clock, and then reads the next task,
 * the wait in seconds, the boxes shown and the messages posted. A full pass weighs the whole list,
 * while an added or changed entry can often be weighed against the kept next task alone. Ticks
 * start what has come due. The tables cover weighing, run outcomes and deletions, and the last
 * test lets ticks arrive while a box is open.
 */
#include "Scheduler.h"
#include "DateTime.h"
#include "support/SchedulerHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace std::chrono_literals;
using testing_support::FakeNotifier;
using testing_support::FakeTimer;
using Box = FakeNotifier::Box;

core::Moment At(int year, int month, int day, int hour, int minute, int second = 0) {
    return core::MakeMoment(year, month, day, hour, minute, second);
}

// The arguments are not in the entry's order: the run day is last here and third there. The
// defaults make a message task without a last run, and the status is New.
core::TaskEntry Task(std::string name, std::string schedule, std::string runTime,
                     std::string type = "Message", std::string detail = "hello",
                     std::string lastRun = "", std::string runDay = "") {
    return {std::move(name), std::move(schedule), std::move(runDay),  std::move(runTime),
            std::move(type), std::move(detail),   std::move(lastRun), "New"};
}

// 2026-12-14 is a Monday.
class SchedulerTest : public testing::Test, protected testing_support::SchedulerHarness {
protected:
    // The clock begins at 10:00 in the morning, so a daily entry for 8:00AM has already expired
    // unless the test moves the clock first.
    SchedulerTest() : SchedulerHarness(At(2026, 12, 14, 10, 0, 0)) { TickWithTheClock(); }

    // Time passes until the timer's next tick.
    void TickAfterInterval() { clock.FastForwardBy(std::chrono::seconds(timer.interval / 1000)); }
    // Time passes until the clock reaches the moment, the timer ticking on the way.
    void TickUntil(core::Moment until) { clock.FastForwardTo(until); }
    std::vector<std::string> Questions() const {
        std::vector<std::string> asked;
        for (const auto& box : notifier.boxes)
            if (box.kind == Box::Question)
                asked.push_back(box.text);
        return asked;
    }
    std::size_t Reports() const {
        return std::count_if(notifier.boxes.begin(), notifier.boxes.end(),
                             [](const Box& box) { return box.kind == Box::Error; });
    }
    core::TaskEntry Entry(std::size_t i) const { return list.at(i).ToEntry(); }
};

std::string Question(const std::string& name) {
    return "Task named \"" + name + "\"should have been run. Run it now?";
}

TEST_F(SchedulerTest, AnEmptyListGoesIdleAndRecomputesFiftyMinutesAndOneSecondAfterEachPass) {
    Start();
    EXPECT_EQ(scheduler.secondsToRun(), 0);
    EXPECT_EQ(timer.interval, 1000);
    TickAfterInterval(); // the first tick: no next task, then the first full pass
    EXPECT_EQ(scheduler.secondsToRun(), core::Scheduler::kIdle);
    EXPECT_EQ(timer.interval, 1000);
    const core::TimeOfDay pass = scheduler.refTime();
    TickAfterInterval(); // the next tick, one second later, slows down
    EXPECT_EQ(timer.interval, 60000);
    EXPECT_EQ(scheduler.idleMinutes(), 1);
    // The first idle tick came one second after the pass and the other 49 come a minute apart, so
    // the 50th falls at 1 + 49 * 60 = 2941 seconds.
    for (int minute = 2; minute <= 50; ++minute)
        TickAfterInterval();
    EXPECT_EQ(scheduler.idleMinutes(), 50);
    EXPECT_EQ(scheduler.refTime(), pass) << "no pass before the 51st idle tick";
    TickAfterInterval();
    EXPECT_EQ(scheduler.idleMinutes(), 0);
    // The 51st idle tick adds one more minute: 1 + 50 * 60 = 3001 seconds from pass to pass.
    EXPECT_EQ((scheduler.refTime() - pass).count(), 50 * 60 + 1);
    EXPECT_EQ(timer.interval, 1000);
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST_F(SchedulerTest, AFullPassTakesTheEarlierOfEqualWaitsAndNeverAWaitOf3600) {
    clock.SetNow(At(2026, 12, 14, 9, 0, 0));
    // From 9:00 to 10:00 is exactly 3600 seconds. Both daily entries are 1800 seconds away, and
    // the one at index 1 wins by coming first in the list.
    list.InsertTask(Task("in an hour", "Hourly", "10:00AM"));
    list.InsertTask(Task("first", "Daily", "9:30AM"));
    list.InsertTask(Task("second", "Daily", "9:30AM"));
    scheduler.DoFullReordering();
    EXPECT_EQ(scheduler.nextTask(), list.idAt(1));
    EXPECT_EQ(scheduler.secondsToRun(), 1800);

    // A second list without nearer rivals shows that 3600 itself is refused: above, that entry
    // would have lost to 1800 anyway.
    core::TaskList alone(notifier);
    core::Scheduler idle(alone, clock, timer, notifier, actions, messages, ask);
    alone.InsertTask(Task("in an hour", "Hourly", "10:00AM"));
    idle.DoFullReordering();
    EXPECT_EQ(idle.secondsToRun(), core::Scheduler::kIdle);
    EXPECT_FALSE(idle.nextTask().has_value());
}

// Weighing an added entry against the kept next task: one entry kept from a full pass, one added
// later, and which of the two is next, with the wait counted from the moment of the weighing.
struct WeighingCase {
    const char* name;
    core::Moment passAt;
    const char* keptRunTime;
    core::Moment addedAt;
    const char* addedRunTime;
    bool addedWins;
    // Seconds from addedAt, not from passAt.
    std::int16_t wait;
};

class SchedulerWeighingTest : public SchedulerTest,
                              public testing::WithParamInterface<WeighingCase> {};

TEST_P(SchedulerWeighingTest, PicksTheNearerAndRunsItWhenItIsDue) {
    const WeighingCase& c = GetParam();
    clock.SetNow(c.passAt);
    list.InsertTask(Task("kept", "Daily", c.keptRunTime, "Message", "kept"));
    scheduler.DoFullReordering();
    clock.SetNow(c.addedAt);
    list.AddTask({"added", "Daily", "", c.addedRunTime, "Message", "added"});
    scheduler.CompareCurTaskWithNextTaskToRun();
    EXPECT_EQ(scheduler.nextTask(), list.idAt(c.addedWins ? 1 : 0));
    EXPECT_EQ(scheduler.secondsToRun(), c.wait);

    const core::Moment due = c.addedAt + std::chrono::seconds(c.wait);
    // Stopping one second short and then on the due second pins the run to the exact second, so a
    // wait counted from the wrong moment fails here.
    TickUntil(due - std::chrono::seconds(1));
    EXPECT_TRUE(messages.posted.empty()) << "nothing runs before the winner is due";
    TickUntil(due);
    ASSERT_FALSE(messages.posted.empty());
    // Both entries may be due together, as in the equal case at 9:30, so just the first message is
    // checked.
    EXPECT_EQ(messages.posted.front(), c.addedWins ? "added" : "kept");
    EXPECT_TRUE(Questions().empty());
}

// In the last case the wait was 600 seconds at the pass, and nine minutes later 60 are left. The
// added entry is 120 seconds away, so comparing it with the stale 600 would pick it wrongly.
INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerWeighingTest,
    testing::Values(
        // Equal waits: the changed entry wins.
        WeighingCase{"TheAddedEntryWinsOnEqualWaits", At(2026, 12, 14, 9, 0, 0), "9:30AM",
                     At(2026, 12, 14, 9, 0, 0), "9:30AM", true, 1800},
        // The kept wait counts from the new reference, and the kept task runs when it was due.
        WeighingCase{"TheKeptTaskStaysAtTheMomentItWasDue", At(2026, 12, 14, 9, 50, 0), "10:00AM",
                     At(2026, 12, 14, 9, 55, 0), "10:30AM", false, 300},
        // 60 s are left of the kept wait: an entry due in two minutes does not win.
        WeighingCase{"WhatIsLeftOfTheKeptWaitIsCompared", At(2026, 12, 14, 9, 50, 0), "10:00AM",
                     At(2026, 12, 14, 9, 59, 0), "10:01AM", false, 60}),
    [](const testing::TestParamInfo<WeighingCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ChangingTheNextTaskOrAddingOneOfItsNameMakesAFullPass) {
    clock.SetNow(At(2026, 12, 14, 9, 50, 0));
    list.InsertTask(Task("twin", "Daily", "10:00AM"));
    list.InsertTask(Task("other", "Daily", "10:05AM"));
    scheduler.DoFullReordering();
    ASSERT_EQ(scheduler.nextTask(), list.idAt(0));
    // The new entry shares the next task's name, and that is what calls for a full pass.
    list.AddTask({"twin", "Daily", "", "11:30AM", "Message", "m"});
    scheduler.CompareCurTaskWithNextTaskToRun();
    EXPECT_EQ(scheduler.nextTask(), list.idAt(0)) << "a full pass, not a weighing";
    list.SetCurrent(0);
    // The next task moves from 10:00 to 11:00, which leaves the entry at 10:05 nearest, 900
    // seconds from 9:50. Comparing the changed entry with the kept task would miss it, because it
    // is neither of the two.
    list.ChangeTask({"twin", "Daily", "", "11:00AM", "Message", "m"});
    scheduler.CompareCurTaskWithNextTaskToRun();
    EXPECT_EQ(scheduler.nextTask(), list.idAt(1));
    EXPECT_EQ(scheduler.secondsToRun(), 900);
}

TEST_F(SchedulerTest, ExpiredTasksAtStartAreAskedOneByOneInListOrder) {
    list.InsertTask(Task("Backup", "Daily", "8:00AM"));
    list.InsertTask(Task("Report", "Daily", "9:00AM"));
    // The answers are used in the order of the questions: yes to Backup, no to Report.
    notifier.answers = {true, false};
    Start();
    TickAfterInterval();
    EXPECT_EQ(Questions(), (std::vector<std::string>{Question("Backup"), Question("Report")}));
    EXPECT_EQ(Entry(0).status, "Successful");
    EXPECT_EQ(Entry(1).status, "Skipped");
    // A skip stamps the last run as a real run does, though nothing was started.
    EXPECT_EQ(Entry(1).lastRun, core::DefaultText(clock.Now()));
    EXPECT_EQ(messages.posted, std::vector<std::string>{"hello"}) << "No starts nothing";
    EXPECT_TRUE(scheduler.hasRunTask());
    EXPECT_TRUE(ask.checked);
}

TEST_F(SchedulerTest, ExpiredTasksRunWithoutAQuestionWhenTheBoxIsClear) {
    ask.checked = false;
    list.InsertTask(Task("Backup", "Daily", "8:00AM"));
    Start();
    TickAfterInterval();
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(Entry(0).status, "Successful");
}

TEST_F(SchedulerTest, ASkipDoesNotCountAsARun) {
    list.InsertTask(Task("Backup", "Daily", "8:00AM"));
    notifier.answers = {false};
    Start();
    TickAfterInterval();
    EXPECT_EQ(Entry(0).status, "Skipped");
    EXPECT_FALSE(scheduler.hasRunTask());
    EXPECT_EQ(scheduler.nextTask(), list.idAt(0)) << "a skip keeps the next task";
}

TEST_F(SchedulerTest, TwoTasksDueAtTheSameMinuteRunWithoutAQuestion) {
    clock.SetNow(At(2026, 12, 14, 9, 59, 0));
    list.InsertTask(Task("one", "Daily", "10:00AM", "Message", "first"));
    list.InsertTask(Task("two", "Daily", "10:00AM", "Message", "second"));
    Start();
    TickAfterInterval();
    ASSERT_EQ(scheduler.nextTask(), list.idAt(0));
    // Earlier ticks may have written to the box, and the check below wants just the changes made
    // at 10:00.
    ask.history.clear();
    TickUntil(At(2026, 12, 14, 10, 0, 0));
    EXPECT_EQ(messages.posted, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(ask.checked);
    // The second task is also due at 10:00 when the first runs, and clearing the box lets it run
    // without being asked about.
    EXPECT_EQ(ask.history, (std::vector<bool>{false, true})) << "cleared, then given back";
}

TEST_F(SchedulerTest, ANextTaskTakenBeforeMidnightRunsAfterIt) {
    clock.SetNow(At(2026, 12, 14, 23, 55, 0));
    // Fifteen minutes after 23:50 is 00:05 on the next day, 600 seconds from 23:55. The reference
    // is a time of day, which drops back to zero on the way, so the wait has to be counted across
    // midnight.
    list.InsertTask(Task("quarter", "Every 15 Minutes", "12:00AM", "Message", "tick",
                         core::DefaultText(At(2026, 12, 14, 23, 50, 0))));
    scheduler.DoFullReordering();
    ASSERT_EQ(scheduler.secondsToRun(), 600);
    TickUntil(At(2026, 12, 15, 0, 4, 59));
    EXPECT_TRUE(messages.posted.empty());
    TickUntil(At(2026, 12, 15, 0, 5, 0));
    EXPECT_EQ(messages.posted, std::vector<std::string>{"tick"});
    EXPECT_EQ(Entry(0).lastRun, core::DefaultText(At(2026, 12, 15, 0, 5, 0)));
}

TEST_F(SchedulerTest, ANegativeWaitRunsAtTheNextTickWithoutAQuestion) {
    clock.SetNow(At(2026, 12, 14, 10, 15, 30));
    // Fifteen minutes after 10:00:00 is 10:15:00, half a minute before the pass, so the wait comes
    // out negative and the entry is not treated as an expired one to ask about.
    list.InsertTask(Task("quarter", "Every 15 Minutes", "9:00AM", "Message", "tick",
                         core::DefaultText(At(2026, 12, 14, 10, 0, 0))));
    scheduler.DoFullReordering();
    ASSERT_LT(scheduler.secondsToRun(), 0);
    TickAfterInterval();
    EXPECT_EQ(messages.posted, std::vector<std::string>{"tick"});
    EXPECT_TRUE(Questions().empty());
}

TEST_F(SchedulerTest, RunNowRunsTheSelectedEntryAtOnceWithoutAQuestion) {
    // At 10:00 this entry has expired and would be asked about on a normal tick; running it by
    // hand skips the question.
    list.InsertTask(Task("long past", "Daily", "1:00AM", "Message", "now"));
    list.InsertTask(Task("other", "Daily", "11:00PM"));
    list.SetCurrent(0);
    scheduler.RunNow();
    EXPECT_EQ(messages.posted, std::vector<std::string>{"now"});
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(Entry(0).status, "Successful");
    EXPECT_TRUE(scheduler.hasRunTask());
    EXPECT_EQ(timer.interval, 1000) << "followed by a full pass";
}

TEST_F(SchedulerTest, RunNowDoesNothingWithoutASelection) {
    // The first call meets an empty list, the second a list with an entry but no selection. The
    // untouched timer shows that neither made a full pass.
    scheduler.RunNow();
    list.InsertTask(Task("a", "Daily", "1:00AM"));
    list.SetSelected(std::nullopt);
    scheduler.RunNow();
    EXPECT_TRUE(messages.posted.empty());
    EXPECT_TRUE(timer.restarts.empty());
}

struct OutcomeCase {
    const char* what;
    std::string type;
    std::string detail;
    // Command line or window title to the error number that the fake reports for it; what is not
    // listed succeeds.
    std::map<std::string, std::int32_t> failures;
    std::vector<std::string> calls;
    std::vector<std::string> posted;
    std::string status;
    std::size_t reports;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.what;
}

class RunnerOutcome : public SchedulerTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(RunnerOutcome, WritesTheMomentAndTheOutcome) {
    const OutcomeCase& c = GetParam();
    actions.failures = c.failures;
    list.InsertTask(Task("task", "Daily", "1:00AM", c.type, c.detail));
    scheduler.RunNow();
    EXPECT_EQ(actions.calls, c.calls);
    EXPECT_EQ(messages.posted, c.posted);
    EXPECT_EQ(Entry(0).status, c.status);
    EXPECT_EQ(Entry(0).lastRun, core::DefaultText(clock.Now()))
        << "written before the start, kept when it fails";
    EXPECT_EQ(Reports(), c.reports);
}

// A string and not a char, because adding a char to a literal would move a pointer, not append.
const std::string kSep(1, core::kKeyboardSeparator);

// The error number decides the outcome of a program: 53 posts a message and marks the entry
// Unsuccessful, 5 just marks it, and 70 is reported and leaves the status at New. For keys, a
// title that cannot be activated stops the run before any key is sent, and a detail without a
// separator makes no call at all. Later separators belong to the keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerOutcome,
    testing::Values(
        OutcomeCase{"ProgramStarted",
                    "Program",
                    "backup --all",
                    {},
                    {"start backup --all"},
                    {},
                    "Successful",
                    0},
        OutcomeCase{"ProgramNotFound",
                    "Program",
                    "nosuch -x",
                    {{"nosuch -x", 53}},
                    {"start nosuch -x"},
                    {"Cannot run command line: nosuch -x"},
                    "Unsuccessful",
                    0},
        OutcomeCase{"ProgramUnusable",
                    "Program",
                    "./notexec",
                    {{"./notexec", 5}},
                    {"start ./notexec"},
                    {},
                    "Unsuccessful",
                    0},
        OutcomeCase{"OtherErrorIsReportedAndKeepsTheStatus",
                    "Program",
                    "odd",
                    {{"odd", 70}},
                    {"start odd"},
                    {},
                    "New",
                    1},
        OutcomeCase{"MessagePosted", "Message", "Stand up", {}, {}, {"Stand up"}, "Successful", 0},
        OutcomeCase{"KeysToTheActiveWindow",
                    "Keyboard",
                    "Active Window" + kSep + "^s",
                    {},
                    {"keys ^s"},
                    {},
                    "Successful",
                    0},
        OutcomeCase{"KeysToANamedWindow",
                    "Keyboard",
                    "Editor" + kSep + "abc",
                    {},
                    {"activate Editor", "keys abc"},
                    {},
                    "Successful",
                    0},
        OutcomeCase{"OnlyTheExactTitleMeansNone",
                    "Keyboard",
                    "active window" + kSep + "x",
                    {},
                    {"activate active window", "keys x"},
                    {},
                    "Successful",
                    0},
        OutcomeCase{"SplitAtTheFirstSeparator",
                    "Keyboard",
                    "W" + kSep + "a" + kSep + "b",
                    {},
                    {"activate W", "keys a" + kSep + "b"},
                    {},
                    "Successful",
                    0},
        OutcomeCase{"WindowNotOpen",
                    "Keyboard",
                    "Gone" + kSep + "abc",
                    {{"Gone", 5}},
                    {"activate Gone"},
                    {},
                    "Unsuccessful",
                    0},
        OutcomeCase{"NoSeparator", "Keyboard", "abc", {}, {}, {}, "Unsuccessful", 0},
        OutcomeCase{"UnknownTypeStartsNothing", "Batch", "x", {}, {}, {}, "New", 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SchedulerTest, AnEntryThatCannotBeJudgedRunsOnceNotEverySecond) {
    // No time can be read from this text, so the entry has no moment at which it is due.
    list.InsertTask(Task("broken", "Daily", "half past ten", "Message", "broken"));
    list.InsertTask(Task("fine", "Every 15 Minutes", "9:00AM", "Message", "fine"));
    // No answers are queued, and the fake then says yes, so both expired entries run at the start.
    Start();
    const core::Moment end = clock.Now() + 1h;
    while (clock.Now() < end)
        TickAfterInterval();
    EXPECT_EQ(std::count(messages.posted.begin(), messages.posted.end(), "broken"), 1);
    EXPECT_GE(std::count(messages.posted.begin(), messages.posted.end(), "fine"), 4)
        << "the other tasks keep running";
    EXPECT_EQ(Questions(), (std::vector<std::string>{Question("broken"), Question("fine")}))
        << "both expired at start; the repeats of the fine one follow without a question";
    // A report on each one-second tick could come to thousands within the hour.
    EXPECT_LT(Reports(), 20u) << "reported on full passes, not on every tick";

    // Changing the entry lets it be judged (and run) afresh.
    list.SetCurrent(0);
    // The new time is just as unreadable, so it is the change itself that allows one more run, not
    // a better text.
    list.ChangeTask({"broken", "Daily", "", "still broken", "Message", "broken"});
    scheduler.CompareCurTaskWithNextTaskToRun();
    TickAfterInterval();
    EXPECT_EQ(std::count(messages.posted.begin(), messages.posted.end(), "broken"), 2);
}

TEST_F(SchedulerTest, ANextTaskWhoseEntryWasDeletedReadsAsNone) {
    clock.SetNow(At(2026, 12, 14, 9, 50, 0));
    list.InsertTask(Task("soon", "Daily", "10:00AM"));
    scheduler.DoFullReordering();
    // Removing through the list goes past the scheduler, which still holds the id of an entry that
    // is gone.
    list.Remove(0);
    scheduler.RunNextTaskNow();
    EXPECT_EQ(scheduler.secondsToRun(), core::Scheduler::kIdle);
    EXPECT_TRUE(messages.posted.empty());
    list.AddTask({"soon", "Daily", "", "10:30AM", "Message", "m"});
    scheduler.CompareCurTaskWithNextTaskToRun(); // names compared with none: a full pass
    EXPECT_EQ(scheduler.nextTask(), list.idAt(0));
}

struct DeleteCase {
    const char* what;
    std::size_t entries;
    // Counts from 0, while the names count from 1: deleting 1 of three removes t2.
    std::size_t deleted;
    std::optional<std::string> current; // name of the current and selected entry afterwards
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.what;
}

class DeleteTable : public SchedulerTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTable, ChoosesTheNextCurrentEntryAndRecomputes) {
    const DeleteCase& c = GetParam();
    for (std::size_t i = 0; i < c.entries; ++i)
        list.InsertTask(Task("t" + std::to_string(i + 1), "Daily", "11:00PM"));
    list.SetCurrent(c.deleted);
    scheduler.OnDeleteTask();
    EXPECT_EQ(list.size(), c.entries - 1);
    const auto current = list.currentIndex();
    // Stops the test if just one of them is empty, so that the expected name below can be read.
    ASSERT_EQ(current.has_value(), c.current.has_value());
    if (current) {
        EXPECT_EQ(list.at(*current).name, *c.current);
        EXPECT_EQ(list.FirstSelectedEntry(), current);
    }
    EXPECT_EQ(timer.restarts.size(), 1u) << "one full pass";
}

// The entry that moves into the gap becomes current. Deleting the last one leaves no such entry,
// so the new last one is taken, and an empty list has none.
INSTANTIATE_TEST_SUITE_P(Positions, DeleteTable,
                         testing::Values(DeleteCase{"OneOfOne", 1, 0, std::nullopt},
                                         DeleteCase{"OneOfThree", 3, 0, "t2"},
                                         DeleteCase{"TwoOfThree", 3, 1, "t3"},
                                         DeleteCase{"ThreeOfThree", 3, 2, "t2"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SchedulerTest, DeleteWithoutASelectionChangesNothing) {
    scheduler.OnDeleteTask();
    list.InsertTask(Task("a", "Daily", "11:00PM"));
    list.SetSelected(std::nullopt);
    scheduler.OnDeleteTask();
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(timer.restarts.empty()) << "no full pass";
}

TEST_F(SchedulerTest, DeletingTheNextTaskWithNothingElseDueLeavesTheSchedulerIdle) {
    clock.SetNow(At(2026, 12, 14, 9, 50, 0));
    list.InsertTask(Task("soon", "Daily", "10:00AM"));
    scheduler.DoFullReordering();
    // Inserting left the entry selected, so this deletes the next task itself.
    scheduler.OnDeleteTask();
    EXPECT_EQ(scheduler.secondsToRun(), core::Scheduler::kIdle);
    TickUntil(At(2026, 12, 14, 10, 5, 0));
    EXPECT_TRUE(messages.posted.empty());
}

TEST_F(SchedulerTest, UndoDeletePutsTheEntryBackScheduledAndSaysTheListChanged) {
    clock.SetNow(At(2026, 12, 14, 9, 50, 0));
    list.InsertTask(Task("other", "Daily", "11:00PM"));
    list.InsertTask(Task("soon", "Daily", "10:00AM", "Message", "tea"));
    list.InsertTask(Task("last", "Daily", "11:00PM"));
    int changes = 0;
    // Counts the notices by reference; the count is set back to zero before each undo so that the
    // delete's own notices stay out.
    scheduler.setListChanged([&] { ++changes; });
    scheduler.DoFullReordering();
    list.SetCurrent(1);
    scheduler.OnDeleteTask();
    // Two entries remain, but both are due at 11:00PM, more than 13 hours away, so the pass picks
    // neither.
    EXPECT_EQ(scheduler.secondsToRun(), core::Scheduler::kIdle);
    changes = 0;
    const std::size_t restarts = timer.restarts.size();
    scheduler.UndoDelete();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(timer.restarts.size(), restarts + 1) << "one full pass";
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(1).name, "soon");
    EXPECT_EQ(list.currentIndex(), 1u);
    EXPECT_EQ(scheduler.nextTask(), list.idAt(1));
    // The clock has stood still since 9:50, so the wait to 10:00 is 600 seconds again.
    EXPECT_EQ(scheduler.secondsToRun(), 600);
    TickUntil(At(2026, 12, 14, 10, 0, 30));
    EXPECT_EQ(messages.posted, std::vector<std::string>{"tea"});

    changes = 0;
    scheduler.UndoDelete();
    EXPECT_EQ(list.size(), 3u) << "nothing left to undo";
    EXPECT_EQ(changes, 0);
}

TEST_F(SchedulerTest, ARunAfterTheDeleteEndsTheUndo) {
    list.InsertTask(Task("a", "Daily", "11:00PM"));
    list.InsertTask(Task("b", "Daily", "11:00PM"));
    list.SetCurrent(1);
    scheduler.OnDeleteTask();
    // With b gone, a is selected and gets run, and that run drops the kept entry: the undo below
    // adds nothing.
    scheduler.RunNow();
    scheduler.UndoDelete();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0).name, "a");
}

// A notifier whose boxes let timer ticks through, as a modal box's event loop does.
class TickingNotifier final : public core::Notifier {
public:
    // Has to be set before the first box, because calling an empty function throws.
    std::function<void()> duringBox;
    int questions = 0;
    void ShowWarning(const std::string&) override { duringBox(); }
    bool AskYesNo(const std::string&) override {
        ++questions;
        duringBox();
        return true;
    }
    void ReportError(const core::Error&) override { duringBox(); }
    void ShowInformation(const std::string&) override { duringBox(); }
};

TEST_F(SchedulerTest, ATickIsNeverEnteredWhileAnotherWaitsInABox) {
    TickingNotifier boxes;
    core::TaskList tasks(boxes);
    FakeTimer nestedTimer;
    core::Scheduler nested(tasks, clock, nestedTimer, boxes, actions, messages, ask);
    clock.Attach(nestedTimer);
    nestedTimer.onTick = [&] { nested.Tick(); };
    // The box holds the outer tick while five seconds pass, so the one-second timer fires inside
    // it. If such a tick were let in, it would find the same entry still expired and ask again.
    boxes.duringBox = [&] { clock.FastForwardBy(5s); };
    tasks.InsertTask(Task("expired", "Daily", "8:00AM", "Message", "once"));
    // Start() readies the fixture's own scheduler, so this one is given its reference time and
    // reset by hand.
    nested.SetRefTimeNow();
    nested.Reset();
    clock.FastForwardBy(1s);
    EXPECT_EQ(boxes.questions, 1);
    EXPECT_EQ(messages.posted, std::vector<std::string>{"once"});
}

} // namespace
