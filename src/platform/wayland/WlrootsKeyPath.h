#pragma once

#include "KeyPath.h"

#include <memory>

namespace platform {

// The key path of wlroots compositors: the window is found by its title and activated through
// foreign-toplevel management, and the keys go through a virtual keyboard of ours with a keymap
// of ours. Null when there is no Wayland display ($WAYLAND_DISPLAY) or its compositor lacks
// either protocol. The path keeps its connection (and so the order in which windows were
// activated) between jobs, and makes a new one when the compositor dropped it.
std::unique_ptr<KeyPath> MakeWlrootsKeyPath();

} // namespace platform
