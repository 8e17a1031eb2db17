/*
 * Builds a quoted JSON string in one pass, taking either one byte or one whole UTF-8 sequence off
 * the front of the text each round.
 */
#include "Json.h"

#include "TerminalText.h"

namespace cli {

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
            } else if (const std::size_t length = core::Utf8SequenceLength(text)) {
                if (core::IsC1Control(text, length)) {
                    const auto point = static_cast<unsigned char>(text[1]);
                    out += "\\u00";
                    out += kHex[point >> 4];
                    out += kHex[point & 0xF];
                } else {
                    out.append(text.substr(0, length));
                }
                used = length;
            } else {
                // One byte is used up here, so decoding resumes at the very next byte.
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
