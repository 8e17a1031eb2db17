// The title rule: how one title matches, which of several titles wins, and which world's window
// wins in a Wayland session with X11 windows beside the native ones.
#include "TitleRule.h"
#include "support/TitleRuleCases.h"

#include <gtest/gtest.h>

#include <ostream>

namespace core {
// Checks the title rule in three steps: how core::MatchTitle grades one title, which of a list
// core::ChooseTitle picks, and which world core::WorldOfBestTitle picks from two grades. The list
// cases come from test_support::TitleRuleCases, which the GNOME extension's test runs too; the
// other tables are local. The printers are in namespace core so that GoogleTest finds them by
// argument-dependent lookup and failures show names.
void PrintTo(TitleMatch match, std::ostream* os) {
    *os << (match == TitleMatch::Exact        ? "Exact"
            : match == TitleMatch::BeginsWith ? "BeginsWith"
                                              : "None");
}
void PrintTo(const TitleChoice& choice, std::ostream* os) {
    *os << "window " << choice.index << ", ";
    // Uses the overload for TitleMatch, which has to be declared before this function.
    PrintTo(choice.match, os);
}
void PrintTo(WindowWorld world, std::ostream* os) {
    *os << (world == WindowWorld::X11 ? "X11" : "Wayland");
}
} // namespace core

namespace {

using core::TitleMatch;
using core::WindowWorld;

// The comparison heeds case and starts at the first character. An empty wanted title gives None
// even for an empty title, although it would equal that one and begin every other.
TEST(TitleRule, OneTitleMatchesExactlyOrByItsBeginning) {
    const struct {
        const char* title;
        const char* wanted;
        TitleMatch match;
    } cases[] = {
        {"Editor", "Editor", TitleMatch::Exact},
        {"Editor - notes.txt", "Editor", TitleMatch::BeginsWith},
        {"Editor", "Editor - notes.txt", TitleMatch::None},
        {"editor", "Editor", TitleMatch::None},
        {"My Editor", "Editor", TitleMatch::None},
        {"", "Editor", TitleMatch::None},
        {"Editor", "", TitleMatch::None},
        {"", "", TitleMatch::None},
        {"Grüße", "Grü", TitleMatch::BeginsWith},
        {"Grüße", "Grüße", TitleMatch::Exact},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::MatchTitle(c.title, c.wanted), c.match)
            << '"' << c.title << "\" for \"" << c.wanted << '"';
}

TEST(TitleRule, TheBestTitleIsExactFirstThenTheMostRecent) {
    // An empty chosen in a case means that no title matches.
    for (const auto& c : test_support::TitleRuleCases())
        EXPECT_EQ(core::ChooseTitle(c.titles, c.wanted), c.chosen) << c.name;
}

// The rows are all nine pairs of grades. Wayland wins only with the strictly better grade:
// BeginsWith on X11 against Exact on Wayland gives Wayland, but BeginsWith on both gives X11.
TEST(TitleRule, AcrossWorldsExactBeatsBeginsWithAndX11BeatsWaylandAmongEquals) {
    const std::optional<WindowWorld> x11 = WindowWorld::X11;
    const std::optional<WindowWorld> wayland = WindowWorld::Wayland;
    const std::optional<WindowWorld> neither;
    const struct {
        // In the struct x11 and wayland are grades; in the last column of the rows the same names
        // are the optionals declared above.
        TitleMatch x11;
        TitleMatch wayland;
        std::optional<WindowWorld> world;
    } cases[] = {
        {TitleMatch::Exact, TitleMatch::Exact, x11},
        {TitleMatch::Exact, TitleMatch::BeginsWith, x11},
        {TitleMatch::Exact, TitleMatch::None, x11},
        {TitleMatch::BeginsWith, TitleMatch::Exact, wayland},
        {TitleMatch::BeginsWith, TitleMatch::BeginsWith, x11},
        {TitleMatch::BeginsWith, TitleMatch::None, x11},
        {TitleMatch::None, TitleMatch::Exact, wayland},
        {TitleMatch::None, TitleMatch::BeginsWith, wayland},
        {TitleMatch::None, TitleMatch::None, neither},
    };
    for (const auto& c : cases) {
        // Names both grades of the failing row, which the compared worlds alone would not tell.
        SCOPED_TRACE(testing::PrintToString(c.x11) + " on X11, " +
                     testing::PrintToString(c.wayland) + " on Wayland");
        EXPECT_EQ(core::WorldOfBestTitle(c.x11, c.wayland), c.world);
    }
}

} // namespace
