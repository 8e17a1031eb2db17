/*
 * Turns arbitrary bytes into a quoted JSON string. JsonString walks the text from the front,
 * escaping one byte at a time, and asks Utf8SequenceLength only about bytes from 0x80 up, to
 * decide between copying a whole sequence and replacing a single byte.
 */
#include "Json.h"

#include <cstdint>

namespace cli {

namespace {

// The length of the valid UTF-8 sequence at the start of text, or 0 when there is none
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so the text must not be empty; the loop in JsonString sees
    // to that.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t point = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        point = point << 6 | (byte(i) & 0x3Fu);
    }
    // The lead byte alone cannot rule these out: E0 80 80 gives 0, ED A0 80 gives 0xD800 and F4 90
    // 80 80 gives 0x110000.
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    if (overlong || surrogate || point > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        std::size_t used = 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (const std::size_t length = Utf8SequenceLength(text)) {
                out.append(text.substr(0, length));
                used = length;
            } else {
                // Only one byte is used up here, so the cut sequence E2 82 gives two replacements
                // and reading resumes at the very next byte.
                out += "\\ufffd";
            }
            break;
        }
        text.remove_prefix(used);
    }
    out += '"';
    return out;
}

} // namespace cli
