#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The separator between the window title and the keys of a "Keyboard" detail.
inline constexpr char kKeyboardSeparator = '\x01';

// A "Keyboard" detail with this title activates no window.
inline constexpr std::string_view kActiveWindow = "Active Window";

// A "Keyboard" detail: the window title, the separator, the key sequence. The views are good as
// long as the detail text they were split from.
struct KeyboardDetail {
    std::string_view title;
    std::string_view keys;

    // Split at the first separator, so the keys keep any later one; none without a separator.
    static std::optional<KeyboardDetail> Split(std::string_view detail) {
        const auto separator = detail.find(kKeyboardSeparator);
        if (separator == std::string_view::npos)
            return std::nullopt;
        return KeyboardDetail{detail.substr(0, separator), detail.substr(separator + 1)};
    }

    std::string Joined() const {
        std::string detail(title);
        detail += kKeyboardSeparator;
        detail += keys;
        return detail;
    }

    // The window to activate: none for "Active Window" (exactly, with case).
    std::optional<std::string> WindowToActivate() const {
        if (title == kActiveWindow)
            return std::nullopt;
        return std::string(title);
    }
};

} // namespace core
