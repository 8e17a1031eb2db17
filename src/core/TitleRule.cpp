#include "TitleRule.h"

namespace core {

TitleMatch MatchTitle(std::string_view title, std::string_view wanted) {
    if (wanted.empty())
        return TitleMatch::None;
    if (title == wanted)
        return TitleMatch::Exact;
    if (title.starts_with(wanted))
        return TitleMatch::BeginsWith;
    return TitleMatch::None;
}

std::optional<TitleChoice> ChooseTitle(std::span<const std::string> titles,
                                       std::string_view wanted) {
    std::optional<TitleChoice> best;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const TitleMatch match = MatchTitle(titles[i], wanted);
        if (match == TitleMatch::Exact)
            return TitleChoice{i, match};
        if (match == TitleMatch::BeginsWith && !best)
            best = TitleChoice{i, match};
    }
    return best;
}

std::optional<WindowWorld> WorldOfBestTitle(TitleMatch x11, TitleMatch wayland) {
    if (x11 == TitleMatch::Exact)
        return WindowWorld::X11;
    if (wayland == TitleMatch::Exact)
        return WindowWorld::Wayland;
    if (x11 == TitleMatch::BeginsWith)
        return WindowWorld::X11;
    if (wayland == TitleMatch::BeginsWith)
        return WindowWorld::Wayland;
    return std::nullopt;
}

} // namespace core
