#pragma once

class QWidget;

namespace app {

inline constexpr const char* kNoDisplayText =
    "quibex: no X11 or Wayland display to show its windows on\n";

// No DISPLAY, no WAYLAND_DISPLAY and no platform the user chose through QT_QPA_PLATFORM: Qt
// would abort while it starts, so the program says so itself first.
bool NoDisplayToShowOn();

// What a second launch asks for: the main window restored if minimised, raised and active; an
// open modal window stays in front of it.
void BringToFront(QWidget& window);

} // namespace app
