/*
 * Builds a table of window-title searches with the answer expected for each, so that a test can
 * run through it row by row. An exact title wins over one that only begins with the wanted text,
 * however recent that one is; among equals the lowest index, the most recently active window,
 * wins. Each call returns a new table, so callers share no state.
 */
#pragma once

// The title rule's cases, shared by the core's test and the test of the KWin script, which keeps
// a copy of the rule of its own: both must give every row's answer.
#include "TitleRule.h"

#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct TitleRuleCase {
    const char* name;
    std::vector<std::string> titles; // the windows' titles, most recently active first
    std::string wanted;
    // An index into titles, counted from 0, with the kind of match; nullopt when no window
    // qualifies.
    std::optional<core::TitleChoice> chosen;
};

inline std::vector<TitleRuleCase> TitleRuleCases() {
    using core::TitleChoice;
    using core::TitleMatch;
    // Wanted "Ed" begins titles 0 and 1, so 0 is chosen as the more recent; wanted "Editor" begins
    // title 0 too but equals title 1, so 1 is chosen.
    const std::vector<std::string> editors = {"Editor - notes.txt", "Editor", "Terminal"};
    return {
        {"exact beats a more recent begins-with", editors, "Editor",
         TitleChoice{1, TitleMatch::Exact}},
        {"begins-with", editors, "Term", TitleChoice{2, TitleMatch::BeginsWith}},
        {"the most recent of two that begin with it", editors, "Ed",
         TitleChoice{0, TitleMatch::BeginsWith}},
        {"the most recent of two exact",
         {"Mail - draft", "Mail", "Mail"},
         "Mail",
         TitleChoice{1, TitleMatch::Exact}},
        {"exact after two that begin with it",
         {"Mail - a", "Mail - b", "Mail"},
         "Mail",
         TitleChoice{2, TitleMatch::Exact}},
        {"nothing matches", editors, "Browser", std::nullopt},
        {"case matters", editors, "editor", std::nullopt},
        {"case matters beyond ASCII", {"ÄRGER"}, "ärger", std::nullopt},
        {"the text inside a title is no beginning", {"My Editor"}, "Editor", std::nullopt},
        {"a shorter title does not match a longer wanted one", {"Edit"}, "Editor", std::nullopt},
        {"an empty wanted title matches nothing", {"", "Editor"}, "", std::nullopt},
        {"an empty title matches no wanted one",
         {"", "Editor"},
         "Editor",
         TitleChoice{1, TitleMatch::Exact}},
        {"no windows", {}, "Editor", std::nullopt},
        {"spaces count", {"Editor ", " Editor"}, "Editor", TitleChoice{0, TitleMatch::BeginsWith}},
        {"beyond ASCII",
         {"Grüße €", "Grüße € 😀", "中文"},
         "Grüße € 😀",
         TitleChoice{1, TitleMatch::Exact}},
        {"beyond ASCII, begins-with",
         {"中文", "Grüße € 😀"},
         "Grüße €",
         TitleChoice{1, TitleMatch::BeginsWith}},
    };
}

} // namespace test_support
