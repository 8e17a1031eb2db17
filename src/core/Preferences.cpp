/*
 * Turns two preferences into text and back; text it cannot use gives a default, not an error.
 */
#include "Preferences.h"

#include "TextNumbers.h"

namespace core {

// Only an exact "N" gives false; empty text or "n" gives true.
bool AskBeforeRunFromText(std::string_view text) {
    return text != "N";
}

std::string AskBeforeRunText(bool checked) {
    return checked ? "Y" : "N";
}

ViewType ViewTypeFromText(std::string_view text) {
    const std::optional<double> value = ReadNumericText(text);
    if (!value)
        return ViewType::Details;
    const double whole = RoundHalfToEven(*value);
    // Tested after rounding, so -0.5 becomes 0 and passes.
    if (whole < 0 || whole >= kViewTypeCount)
        return ViewType::Details;
    const int index = static_cast<int>(whole);
    return static_cast<ViewType>(index);
}

std::string ViewTypeText(ViewType viewType) {
    return std::to_string(static_cast<int>(viewType));
}

} // namespace core
