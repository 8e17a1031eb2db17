#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The length of the valid UTF-8 sequence at the start of text, or 0 when there is none
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text);

// Whether the valid UTF-8 sequence of the given length at the start of text is a C1 control
// (U+0080 to U+009F), which a terminal may act on as it acts on ESC.
bool IsC1Control(std::string_view text, std::size_t length);

// A task text as a terminal may be given it: each control character (C0, DEL, C1) and each byte
// that is no part of valid UTF-8 becomes \xHH, one per byte; a backslash before an "x" becomes
// \x5c, so that every \x of the result stands for one byte of the text and any other backslash
// for itself. Everything else passes as it is.
std::string TerminalText(std::string_view text);

} // namespace core
