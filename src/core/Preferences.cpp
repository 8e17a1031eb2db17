#include "Preferences.h"

#include <charconv>
#include <cmath>

namespace core {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Checks the grammar itself: from_chars alone would also take "inf", "nan" and hex digits.
bool IsNumericForm(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == text.size();
}

} // namespace

bool AskBeforeRunFromText(std::string_view text) {
    return text != "N";
}

std::string AskBeforeRunText(bool checked) {
    return checked ? "Y" : "N";
}

std::optional<double> ReadNumericText(std::string_view text) {
    text = Trimmed(text);
    if (!IsNumericForm(text))
        return std::nullopt;
    // from_chars takes no leading plus.
    const bool negative = text.front() == '-';
    if (text.front() == '+' || negative)
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

double RoundHalfToEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

ViewType ViewTypeFromText(std::string_view text) {
    const std::optional<double> value = ReadNumericText(text);
    if (!value)
        return ViewType::Details;
    const double whole = RoundHalfToEven(*value);
    if (whole < 0 || whole >= kViewTypeCount)
        return ViewType::Details;
    const int index = static_cast<int>(whole);
    return static_cast<ViewType>(index);
}

std::string ViewTypeText(ViewType viewType) {
    return std::to_string(static_cast<int>(viewType));
}

} // namespace core
