#pragma once

#include "Error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace core {

// The report of a failed call on a file: the error of its kind, with the path and the reason.
Error ErrnoError(int code, const std::filesystem::path& path);

// What a file that is not a regular one is, for the report; none for a regular file.
std::optional<std::string> NotRegular(mode_t mode);

// Why what lies at path is no file of ours to read, found without waiting on it (a named pipe
// or a device is opened without blocking, checked and closed); none for a regular file, for
// nothing there and for a file that cannot be opened (its reader finds out why).
std::optional<std::string> WhyNotToRead(const std::filesystem::path& path);

// Why what lies at path is no file of ours to replace: only a regular file or nothing may be,
// and a symbolic link only when its target is one of those.
std::optional<std::string> WhyNotToReplace(const std::filesystem::path& path);

} // namespace core
