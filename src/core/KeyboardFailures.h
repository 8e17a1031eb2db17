#pragma once

#include <cstddef>
#include <string>

namespace core {

// Why typing stopped part-way: the target no longer held the focus.
inline std::string LostFocusReason(std::size_t typed, std::size_t total) {
    return "the window lost the focus after " + std::to_string(typed) + " of " +
           std::to_string(total) + " keys";
}

} // namespace core
