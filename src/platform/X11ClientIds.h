#pragma once

namespace platform {

// The ids the X server gave one client's connection: every window that client makes carries
// them, whichever connection looks at it.
struct ClientIds {
    unsigned long base = 0;
    unsigned long mask = 0; // none: no client

    bool Made(unsigned long window) const { return mask != 0 && (window & ~mask) == base; }
};

} // namespace platform
