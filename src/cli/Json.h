#pragma once

#include <string>
#include <string_view>

namespace cli {

// The text as a JSON string, quotes included. Quote, backslash and control characters (C1 too,
// which a terminal may act on) are escaped; other valid UTF-8 passes as it is, and each byte that is no part of valid UTF-8 becomes
// U+FFFD, so any bytes of a task file give valid JSON.
std::string JsonString(std::string_view text);

} // namespace cli
