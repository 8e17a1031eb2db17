#pragma once

#include "Error.h"

#include <string>

namespace platform {

// Error 5, the one failure of every operation on the desktop: its description is the reason
// the user reads in the entry's tooltip.
[[noreturn]] inline void FailInvalidCall(const std::string& description) {
    throw core::Error(core::kInvalidCall, core::kErrorSource, description);
}

// Error 5 when there is no X display to open at all: keys can reach no X11 window anywhere.
struct NoXDisplay : core::Error {
    NoXDisplay() : core::Error(core::kInvalidCall, core::kErrorSource, "no X display") {}
};

} // namespace platform
