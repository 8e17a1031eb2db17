#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

// Xlib defines None as a macro; the names below must survive being seen after it.
#pragma push_macro("None")
#undef None

// How well a window's title matches the title a task names, worst first.
enum class TitleMatch { None, BeginsWith, Exact };

// The same text (case matters) is exact; a title that begins with the wanted one begins with
// it. An empty wanted title matches nothing.
TitleMatch MatchTitle(std::string_view title, std::string_view wanted);

// The title the rule picks and how well it matches.
struct TitleChoice {
    std::size_t index = 0; // into the titles given
    TitleMatch match = TitleMatch::None;

    bool operator==(const TitleChoice&) const = default;
};

// The best of the titles, given most recently active first: an exact title before one that
// begins with the wanted one, and among equals the first. Nothing when none matches.
std::optional<TitleChoice> ChooseTitle(std::span<const std::string> titles,
                                       std::string_view wanted);

// The two kinds of windows of a Wayland session: X11 ones (under XWayland) and native ones.
enum class WindowWorld { X11, Wayland };

// Which world's best window a task's title goes to, from how well each world's best matches:
// X11 exact, then Wayland exact, then X11 begins-with, then Wayland begins-with. Nothing when
// neither matches.
std::optional<WindowWorld> WorldOfBestTitle(TitleMatch x11, TitleMatch wayland);

#pragma pop_macro("None")

} // namespace core
