#include "Error.h"

namespace core {

std::string ComposeErrorReport(const Error& error) {
    std::string text = "Error ";
    // The number brings its own sign position: a blank for zero and positive numbers.
    text += error.number < 0 ? "-" : " ";
    const auto magnitude = error.number < 0 ? -static_cast<std::int64_t>(error.number)
                                            : static_cast<std::int64_t>(error.number);
    text += std::to_string(magnitude);
    text += " occurred in ";
    text += error.source;
    text += ":";
    text += '\r';
    text += error.description;
    text += "!";
    return text;
}

} // namespace core
