/*
 * Reads numbers from text by its own grammar, so the locale plays no part. There are two separate
 * paths: WholeNumberValue adds up the digits in integers and rounds the fraction into a saturated
 * 32-bit value, while ReadNumericText checks the form first and leaves the conversion to
 * from_chars. IsNumeric follows the first path, so "1e3" is not numeric there although
 * ReadNumericText takes it as 1000.
 */
#include "TextNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace core {

namespace {

// Checks the grammar itself: from_chars alone would also take "inf", "nan" and hex digits.
bool IsNumericForm(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." and
    // "+" do not.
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

std::string_view Trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    // Empty or nothing but blanks: substr would throw for npos.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool IsNumeric(std::string_view text) {
    return WholeNumberValue(text).has_value();
}

std::optional<std::int32_t> WholeNumberValue(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t whole = 0;
    std::size_t i = 0;
    bool anyDigit = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        anyDigit = true;
        // Clamping at each digit keeps the product far inside 64 bits, however long the text is.
        whole = std::min(kLimit, whole * 10 + (text[i] - '0'));
    }
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t start = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        fraction = text.substr(start, i - start);
        anyDigit = anyDigit || !fraction.empty();
    }
    if (!anyDigit || i != text.size())
        return std::nullopt;

    // At the limit the fraction is ignored, since rounding 2147483647.9 up would leave the 32-bit
    // range.
    if (!fraction.empty() && whole < kLimit) {
        // The digits may be more than a double holds; only how the fraction lies against one
        // half matters, so a quarter, a half or three quarters stands for it, exactly.
        const bool aboveHalf = fraction.front() > '5' ||
                               (fraction.front() == '5' &&
                                fraction.find_first_not_of('0', 1) != std::string_view::npos);
        // "2.50" is a half and goes to 2, "3.5" goes to 4, and "2.501" is above half and goes to
        // 3.
        const bool half = fraction.front() == '5' && !aboveHalf;
        const double standIn = static_cast<double>(whole) + (aboveHalf ? 0.75 : half ? 0.5 : 0.25);
        whole = static_cast<std::int64_t>(RoundHalfToEven(standIn));
    }
    return static_cast<std::int32_t>(negative ? -whole : whole);
}

std::optional<double> ReadNumericText(std::string_view text) {
    text = Trimmed(text, " \t");
    if (!IsNumericForm(text))
        return std::nullopt;
    // from_chars takes no leading plus.
    const bool negative = text.front() == '-';
    if (text.front() == '+' || negative)
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A well-formed number can still lie outside a double's range, as "1e999" does; that gives
    // none, not infinity.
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
    // This also holds below zero: for -2.5, below is -3 and the fraction 0.5, and since -3 is odd
    // the result is -2.
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

} // namespace core
