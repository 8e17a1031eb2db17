/*
 * Exercises the task list through its public calls, with a new list and a new FakeNotifier in each
 * test, so no state passes between them. Inserting or adding makes the new entry current, and
 * ChangeTask rewrites whichever entry is current, so the order of inserts, SetCurrent and changes
 * decides what a test touches. Entries are reached by position, which shifts on removal, and by
 * identity, which does not; several tests check one against the other. A removed entry can be put
 * back until certain later calls forget it, which the RestoreTable cases spell out.
 */
#include "TaskList.h"
#include "support/FakeNotifier.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace {

using testing_support::FakeNotifier;

// Fills the eight texts by position. They are all strings, so a reordered TaskEntry would still
// compile and put the texts in the wrong fields.
core::TaskEntry Entry(std::string name, std::string type = "Program", std::string lastRun = "",
                      std::string status = "New") {
    return {std::move(name),    "Daily",          "", "9:05AM", std::move(type), "detail",
            std::move(lastRun), std::move(status)};
}

// The match is exact and case-sensitive: "Keyboard" gives 3, while "keyboard", an unknown word and
// the empty text all give 0, which stands for no icon.
TEST(TypeIconIndex, MapsTheThreeTypesExactly) {
    EXPECT_EQ(core::TypeIconIndex("Message"), 1);
    EXPECT_EQ(core::TypeIconIndex("Program"), 2);
    EXPECT_EQ(core::TypeIconIndex("Keyboard"), 3);
    EXPECT_EQ(core::TypeIconIndex("keyboard"), 0);
    EXPECT_EQ(core::TypeIconIndex("Batch"), 0);
    EXPECT_EQ(core::TypeIconIndex(""), 0);
}

TEST(TaskList, AddTaskAppendsANewEntryAndMakesItCurrentAndOnlySelected) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    list.InsertTask(Entry("first"));
    // AddTask takes six texts, not eight: the list itself supplies the empty last run and the
    // status "New" checked below.
    list.AddTask({"Keys", "Every week", "Monday,Friday", "7:5PM", "Keyboard",
                  std::string("Active Window") + core::kKeyboardSeparator + "^s"});
    ASSERT_EQ(list.size(), 2u);
    const core::TaskView added = list.at(1);
    EXPECT_EQ(added.name, "Keys");
    EXPECT_EQ(added.runDay, "Monday,Friday");
    EXPECT_EQ(added.lastRun, "");
    EXPECT_EQ(added.status, "New");
    EXPECT_EQ(list.iconAt(1), 3);
    // The first insert had made entry 0 current and selected, so both marks must move to 1 and the
    // old selection must go.
    EXPECT_EQ(list.currentIndex(), 1u);
    EXPECT_EQ(list.FirstSelectedEntry(), 1u);
    EXPECT_FALSE(list.isSelected(0));
    EXPECT_TRUE(notifier.boxes.empty());
}

TEST(TaskList, InsertTaskKeepsAllEightTextsAndGivesAnUnknownTypeNoIcon) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    // InsertTask takes the last run and status from its caller. A stored entry must therefore come
    // back with "Skipped", not be reset to "New" as an added one starts.
    const core::TaskEntry stored = Entry("Batch job", "Batch", "12/20/2026 2:58:42 AM", "Skipped");
    list.InsertTask(stored);
    EXPECT_EQ(list.at(0), stored);
    EXPECT_EQ(list.iconAt(0), 0);
    EXPECT_EQ(list.currentIndex(), 0u);
}

TEST(TaskList, ChangeTaskRewritesTheCurrentEntryInPlaceAndResetsItsRun) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    list.InsertTask(Entry("a"));
    list.InsertTask(Entry("b", "Program", "12/20/2026 2:58:42 AM", "Successful"));
    list.InsertTask(Entry("c"));
    // The last insert left entry 2 current. Without this call the change would rewrite "c".
    list.SetCurrent(1);
    list.ChangeTask({"b2", "Hourly", "", "10:00AM", "Message", "hello"});
    // Comparing the whole entry also shows that the old time and "Successful" are gone.
    EXPECT_EQ(list.at(1),
              (core::TaskEntry{"b2", "Hourly", "", "10:00AM", "Message", "hello", "", "New"}));
    EXPECT_EQ(list.iconAt(1), 1) << "Program becomes Message: icon 2 becomes 1";
    EXPECT_EQ(list.currentIndex(), 1u);
    EXPECT_EQ(list.FirstSelectedEntry(), 1u);
    EXPECT_EQ(list.at(0).name, "a");
    EXPECT_EQ(list.at(2).name, "c");
}

TEST(TaskList, ChangeToAnUnknownTypeKeepsTheIcon) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    list.InsertTask(Entry("a", "Keyboard"));
    // "Batch" maps to 0, but a change applies only a known type's icon, so the 3 from "Keyboard"
    // stays. An insert of the same type would give 0.
    list.ChangeTask({"a", "Daily", "", "1:00AM", "Batch", "x"});
    EXPECT_EQ(list.iconAt(0), 3);
}

TEST(TaskList, ChangeWithoutACurrentEntryThrowsToItsCaller) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    // An empty list has no current entry to rewrite, so the call throws core::Error.
    EXPECT_THROW(list.ChangeTask({"a", "Daily", "", "1:00AM", "Program", "x"}), core::Error);
}

TEST(TaskList, EntriesOfTheSameNameStayDistinct) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    list.InsertTask(Entry("twin"));
    list.InsertTask(Entry("twin"));
    // Names are not keys: two equal names get two identities, and a change reaches only the
    // current one.
    EXPECT_NE(list.idAt(0), list.idAt(1));
    list.SetCurrent(0);
    list.ChangeTask({"twin", "Hourly", "", "1:00AM", "Program", "x"});
    EXPECT_EQ(list.at(0).schedule, "Hourly");
    EXPECT_EQ(list.at(1).schedule, "Daily");
}

TEST(TaskList, IdentitiesSurviveDeletionAndADeletedEntryReadsAsNone) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    for (const char* name : {"a", "b", "c"})
        list.InsertTask(Entry(name));
    // Identities are read before the removal because positions move: "c" goes from 2 to 1 while
    // its identity stays valid.
    const core::EntryId b = list.idAt(1), c = list.idAt(2);
    list.Remove(1);
    EXPECT_FALSE(list.find(b));
    EXPECT_FALSE(list.indexOf(b).has_value());
    ASSERT_TRUE(list.find(c));
    EXPECT_EQ(list.find(c)->name, "c");
    EXPECT_EQ(list.indexOf(c), 1u);
    // The list is now a, c, d, so the new entry sits at 2 and must not receive the identity "b"
    // gave up.
    list.InsertTask(Entry("d"));
    EXPECT_NE(list.idAt(2), b) << "identities are never reused";
}

TEST(TaskList, RemovingTheCurrentEntryClearsCurrentAndSelection) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    list.InsertTask(Entry("a"));
    list.Remove(0);
    EXPECT_FALSE(list.current().has_value());
    EXPECT_FALSE(list.FirstSelectedEntry().has_value());
}

// What forgets the kept entry, and what does not.
struct RestoreCase {
    // Also becomes the test's name, so it must be unique and made of characters GoogleTest accepts
    // there.
    const char* what;
    // Runs after the removal and before the restore, on a list that holds "a" and "c".
    std::function<void(core::TaskList&)> between;
    bool restored;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RestoreCase. Without it a failure would print raw bytes.
void PrintTo(const RestoreCase& c, std::ostream* os) {
    *os << c.what;
}

class RestoreTable : public testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreTable, PutsTheRemovedEntryBackAtItsPlaceUntilTheListMovesOn) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    list.KeepBytes("kept");
    for (const char* name : {"a", "b", "c"})
        list.InsertTask(Entry(name));
    // Gives "b" a run before it is removed, so that the restore can be seen to bring back the last
    // run and status too.
    list.SetRunOutcome(list.idAt(1), "12/20/2026 9:05:00 AM", "Successful");
    const core::EntryId b = list.idAt(1);
    list.Remove(1);
    GetParam().between(list);
    const auto index = list.RestoreRemoved();
    ASSERT_EQ(index.has_value(), GetParam().restored);
    // Holds in both outcomes: either the step in between forgot the entry, or the restore just
    // used it up.
    EXPECT_FALSE(list.canRestoreRemoved()) << "one removal is put back once";
    if (!index)
        return;
    EXPECT_EQ(*index, 1u);
    // The old identity returns with the entry, so whoever still holds it finds the entry again.
    EXPECT_EQ(list.idAt(1), b);
    EXPECT_EQ(list.indexOf(b), 1u);
    EXPECT_EQ(list.at(1).name, "b");
    EXPECT_EQ(list.at(1).lastRun, "12/20/2026 9:05:00 AM");
    EXPECT_EQ(list.at(1).status, "Successful");
    // The restored entry becomes current and selected even where the step in between chose entry
    // 0.
    EXPECT_EQ(list.currentIndex(), 1u);
    EXPECT_EQ(list.FirstSelectedEntry(), 1u);
    EXPECT_EQ(list.at(2).name, "c");
    // "c" had moved up to 1 and is pushed back to 2; the lookup by identity must follow.
    EXPECT_EQ(list.indexOf(list.idAt(2)), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Between, RestoreTable,
    testing::Values(
        RestoreCase{"Nothing", [](core::TaskList&) {}, true},
        RestoreCase{"Selection", [](core::TaskList& l) { l.SetCurrent(0); }, true},
        RestoreCase{"LaterOutcome", [](core::TaskList& l) { l.SetStatus(l.idAt(0), "Successful"); },
                    true},
        RestoreCase{"Add", [](core::TaskList& l) { l.InsertTask(Entry("d")); }, false},
        RestoreCase{"Change",
                    [](core::TaskList& l) {
                        // ChangeTask needs a current entry. Choosing one does not forget the
                        // removal, as the Selection case shows, so the change itself does.
                        l.SetCurrent(0);
                        l.ChangeTask({"a2", "Daily", "", "1:00AM", "Program", "x"});
                    },
                    false},
        RestoreCase{"Run",
                    [](core::TaskList& l) { l.SetLastRun(l.idAt(0), "12/20/2026 9:06:00 AM"); },
                    false},
        RestoreCase{"Skip",
                    [](core::TaskList& l) {
                        // Recording a run forgets the removal, whereas setting only the status, as
                        // in LaterOutcome, does not.
                        l.SetRunOutcome(l.idAt(0), "12/20/2026 9:06:00 AM", "Skipped");
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TaskList, OnlyTheLastRemovalIsKeptAndNothingKeptRestoresNothing) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    EXPECT_FALSE(list.RestoreRemoved());
    for (const char* name : {"a", "b", "c"})
        list.InsertTask(Entry(name));
    list.Remove(0);
    // After "a" is gone the list is b, c, so position 1 is "c". Its removal replaces "a" as the
    // kept entry.
    list.Remove(1);
    ASSERT_EQ(list.RestoreRemoved(), 1u);
    EXPECT_EQ(list.at(1).name, "c");
    EXPECT_EQ(list.size(), 2u);
    // The kept "c" is used up, and "a" does not come back in its place.
    EXPECT_FALSE(list.RestoreRemoved());
    EXPECT_EQ(list.size(), 2u);
}

TEST(TaskList, FirstSelectedEntryIsNoneWithoutSelection) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    EXPECT_FALSE(list.FirstSelectedEntry().has_value());
    list.InsertTask(Entry("a"));
    list.InsertTask(Entry("b"));
    // Selection and current entry are separate: this clears the first only, while SetCurrent with
    // no value leaves neither.
    list.SetSelected(std::nullopt);
    EXPECT_FALSE(list.FirstSelectedEntry().has_value());
    EXPECT_EQ(list.currentIndex(), 1u) << "deselecting keeps the current entry";
    list.SetCurrent(std::nullopt);
    EXPECT_FALSE(list.FirstSelectedEntry().has_value());
}

TEST(TaskList, AFullListReportsAndLosesNothing) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    // Fills the list to the limit with t0 to t32766, which makes 32767 entries.
    for (std::size_t i = 0; i < core::TaskList::kMaxEntries; ++i)
        list.InsertTask(Entry("t" + std::to_string(i)));
    const auto lastId = list.idAt(list.size() - 1);
    // Both ways in are tried against the full list. Each must refuse, report one box, and leave
    // the last stored entry current.
    list.AddTask({"one too many", "Daily", "", "1:00AM", "Program", "x"});
    list.InsertTask(Entry("and another"));
    EXPECT_EQ(list.size(), core::TaskList::kMaxEntries);
    EXPECT_EQ(list.at(list.size() - 1).name, "t32766");
    EXPECT_EQ(list.current(), lastId);
    ASSERT_EQ(notifier.boxes.size(), 2u);
    EXPECT_EQ(notifier.boxes[0].kind, FakeNotifier::Box::Error);
    EXPECT_EQ(notifier.boxes[0].error.number, core::kOverflow);
    EXPECT_NE(notifier.boxes[0].text.find("at most 32767 tasks"), std::string::npos);
    EXPECT_NE(notifier.boxes[0].text.find("one too many"), std::string::npos);
}

} // namespace
