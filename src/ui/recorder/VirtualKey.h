#pragma once

#include <Qt>

#include <optional>

class QKeyEvent;

namespace ui {

// The recorder's view of Qt's key events: the numbering and the events of the platform whose
// notation it writes.

// The virtual-key code of a Qt key on a US layout (letters 65 to 90, digits 48 to 57, the
// numeric keypad 96 to 111, F1 112 ...), or 0 for a key that has none.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The shift state: core::KeyModifier bits.
int ShiftState(Qt::KeyboardModifiers modifiers);

// The character event a key press delivers, if any: its text's one character, code 0 to 255.
// With Alt held there is none, and with Ctrl only the control character of a letter or bracket
// key, as the platform delivers them; X11 also gives such presses their plain text, which would
// record a stray keystroke in front of the combination.
std::optional<int> CharacterCode(const QKeyEvent& press);

} // namespace ui
