#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace core {

// Error numbers keep the meaning users and handlers rely on.
enum ErrorNumber : std::int32_t {
    kInvalidCall = 5,
    kOverflow = 6,
    kTypeMismatch = 13,
    kFileNotFound = 53,
    kDiskFull = 61,
    kInputPastEnd = 62,
    kPermissionDenied = 70,
    kPathFileAccess = 75,
    kModalWindowOpen = 401,
};

// The one error type of the system: every fallible operation throws it, and the procedure
// that owns a failure handler catches it and reports, warns or carries on.
struct Error : std::runtime_error {
    Error(std::int32_t number, std::string source, std::string description,
          std::string helpFile = {}, std::int32_t helpContext = 0)
        : std::runtime_error(description), number(number), source(std::move(source)),
          description(std::move(description)), helpFile(std::move(helpFile)),
          helpContext(helpContext) {}

    std::int32_t number;
    std::string source;
    std::string description;
    std::string helpFile;
    std::int32_t helpContext;
};

inline constexpr const char* kErrorSource = "Quibex";

// "Error", the number with its sign position, " occurred in ", the source, ":", a lone CR,
// the description, "!".
std::string ComposeErrorReport(const Error& error);

} // namespace core
