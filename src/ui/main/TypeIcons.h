#pragma once

#include <QIcon>

#include <array>

namespace ui {

// The type icons by image index (1 "Message", 2 "Program", 3 "Keyboard"), each with a 32 x 32
// and a 16 x 16 picture. Index 0, no icon, is a blank one: the text keeps its place.
std::array<QIcon, 4> TypeIcons();

// The program's own icon: a clock face with a check mark, 32 x 32 and 16 x 16.
QIcon ProgramIcon();

} // namespace ui
