#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Why typing stopped part-way: the target no longer held the focus.
inline std::string LostFocusReason(std::size_t typed, std::size_t total) {
    return "the window lost the focus after " + std::to_string(typed) + " of " +
           std::to_string(total) + " keys";
}

// Why nothing was typed: the keys would have pressed Quibex's own buttons (Exit, About).
inline constexpr const char* kOwnWindowReason =
    "the keys would go to a window of Quibex itself, so none were sent; give the task the title "
    "of the window you mean, or let it run at its time with that window in front";

// Why nothing was typed: the desktop drops a key its keyboard layout has none for, so the
// sequence could not arrive whole. The key as the sequence writes it.
inline std::string NoKeyInLayoutReason(std::string_view key) {
    return "this desktop's keyboard layout has no key for \"" + std::string(key) + "\"";
}

} // namespace core
