#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

// Numbers written as text, read the same way wherever the system reads them, independent of the
// locale.

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text without the given blanks at either end.
std::string_view Trimmed(std::string_view text, std::string_view blanks = " ");

// Digits with an optional sign and one optional ".", blanks around them allowed; the empty text
// is not numeric.
bool IsNumeric(std::string_view text);
// The nearest whole number of a numeric text, a half going to the even neighbour; values beyond
// the 32-bit range saturate. None when the text is not numeric.
std::optional<std::int32_t> WholeNumberValue(std::string_view text);

// A number with an optional sign, digits with one optional ".", and an optional exponent; blanks
// and tabs around it allowed. None for anything else ("inf", "nan" and hex digits included).
std::optional<double> ReadNumericText(std::string_view text);

// To the nearest whole number, a half going to the even neighbour.
double RoundHalfToEven(double value);

} // namespace core
