// The judging that keeps what it parsed against the plain judging that parses every time: the
// same wait or the same failure for random entries, random moments and random changes of the
// texts between passes, in place and of the same length too.
#include "DateTime.h"
#include "DueEvaluation.h"
#include "Error.h"
#include "NextRun.h"
#include "TaskList.h"
#include "support/FakeNotifier.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

using Outcome = std::variant<std::int16_t, std::string>;

// Folds both endings of a judging into one value: the wait is alternative 0, the description of a
// thrown core::Error is alternative 1. Two judgings can then be compared with a single ==, failure
// texts included. An exception of another type passes through.
template <typename Judging> Outcome Judged(Judging judging) {
    try {
        return judging();
    } catch (const core::Error& error) {
        return error.description;
    }
}

constexpr std::array kSchedules = {"Every 15 Minutes", "Hourly",      "Daily",
                                   "Weekly",           "Monthly",     "Yearly",
                                   "Every week",       "Every month", "Dayly"};
constexpr std::array kRunDays = {"",         "Monday",        "Friday",           "14th",
                                 "15th",     "xth",           "December 14",      "February 29",
                                 "Smarch 3", "Monday,Friday", "1st,15th,Last day"};
constexpr std::array kRunTimes = {"9:05AM", "10:00AM", "10:15AM", "11:59PM", "12:00AM",
                                  "7:5PM",  "13:00PM", "",        "9:05XM"};

class Texts {
public:
    explicit Texts(unsigned seed) : random_(seed) {}

    template <typename Array> const char* Pick(const Array& choices) {
        return choices[random_() % choices.size()];
    }
    core::Moment Moment() {
        // 40 * 86400 seconds is forty days, so the moments run from December 1, 2026 to January 9,
        // 2027 at 23:59:59 and cross the end of a month and of a year.
        return core::MakeMoment(2026, 12, 1) + std::chrono::seconds(random_() % (40 * 86400));
    }
    std::string LastRun() {
        // About a quarter of the last runs are empty, a quarter cannot be read and half are
        // moments from the same range as the snapshots, so a last run can also lie after the
        // moment it is judged at.
        switch (random_() % 4) {
        case 0:
            return "";
        case 1:
            return "12/40/2026 1:00:00 AM"; // unreadable
        default:
            return core::DefaultText(Moment());
        }
    }
    core::TaskEntry Entry() {
        // The elements of a braced list are evaluated from left to right, which fixes the order of
        // the draws.
        return {"task",    Pick(kSchedules), Pick(kRunDays), Pick(kRunTimes),
                "Message", "hello",          LastRun(),      "New"};
    }
    // One text changed; half the time in place, keeping its length.
    void Change(core::TaskEntry& entry) {
        std::string* texts[] = {&entry.schedule, &entry.runDay, &entry.runTime, &entry.lastRun};
        std::string& text = *texts[random_() % 4];
        if (random_() % 2 == 0 && !text.empty()) {
            char& c = text[random_() % text.size()];
            c = static_cast<char>(c == '9' ? '1' : (c == '1' ? '9' : c ^ 1));
            return;
        }
        const core::TaskEntry other = Entry();
        if (&text == &entry.schedule)
            text = other.schedule;
        else if (&text == &entry.runDay)
            text = other.runDay;
        else if (&text == &entry.runTime)
            text = other.runTime;
        else
            text = other.lastRun;
    }
    unsigned Below(unsigned n) { return random_() % n; }

private:
    // The one source of all draws; a draw added or removed shifts those that follow.
    std::mt19937 random_;
};

// The cache over a task list, whose entries change only through its operations: a run's last
// run, an edit, a deletion that moves every entry behind it to another slot, an insertion.
TEST(JudgingCache, OverTheListGivesWhatThePlainJudgingGives) {
    Texts texts(2718);
    testing_support::FakeNotifier notifier;
    core::TaskList list(notifier);
    constexpr std::size_t kEntries = 40;
    for (std::size_t i = 0; i < kEntries; ++i)
        list.InsertTask(texts.Entry());
    // Lives through all passes, so that what it kept in one pass meets the changed entries of the
    // next. Built anew in each pass, it would have nothing old to give back.
    core::JudgingCache cache;
    int failures = 0;
    for (int pass = 0; pass < 2000; ++pass) {
        const core::ClockSnapshot snapshot = core::SnapshotAt(texts.Moment());
        for (int change = 0; change < 3; ++change) {
            const std::size_t index = texts.Below(static_cast<unsigned>(list.size()));
            const core::TaskEntry other = texts.Entry();
            switch (texts.Below(4)) {
            case 0:
                list.SetLastRun(list.idAt(index), other.lastRun);
                break;
            case 1:
                // ChangeTask takes no index, so the entry must be made the current one first.
                list.SetCurrent(index);
                list.ChangeTask(other);
                break;
            case 2:
                // Removing and inserting go together and keep the list at 40 entries, which the
                // bounds on the failures at the end rely on.
                list.Remove(index);
                list.InsertTask(other);
                break;
            default:
                // Writes the last run the entry already has and a new status, so the texts printed
                // below for a judging stay as they were.
                list.SetRunOutcome(list.idAt(index), list.at(index).ToEntry().lastRun, "Skipped");
                break;
            }
        }
        // Comes after the changes and before the first question, so the cache has a slot for each
        // index asked about.
        cache.Resize(list.size());
        for (std::size_t index = 0; index < list.size(); ++index) {
            const core::TaskView entry = list.at(index);
            const Outcome plain = Judged([&] { return core::GetSecondsToRun(entry, snapshot); });
            const Outcome kept =
                Judged([&] { return cache.GetSecondsToRun(list, index, snapshot); });
            ASSERT_EQ(kept, plain)
                << "pass " << pass << ", index " << index << ": " << entry.schedule << " / "
                << entry.runDay << " / " << entry.runTime << " / " << entry.lastRun;
            failures += plain.index() == 1;
        }
    }
    // 2000 passes over 40 entries make 80000 judgings. The two bounds demand more than 1000
    // failures and more than 1000 waits, so the agreement above is shown for both endings.
    EXPECT_GT(failures, 1000);
    EXPECT_LT(failures, 2000 * 40 - 1000);
}

} // namespace
