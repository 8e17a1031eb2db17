#pragma once

#include "KeyStrokeRule.h"
#include "SendKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace platform {

// The keysym of a named key of the notation; none for a character, which carries its own.
inline xkb_keysym_t KeysymOf(core::Key key) {
    using core::Key;
    switch (key) {
    case Key::Character:
        return XKB_KEY_NoSymbol;
    case Key::Enter:
        return XKB_KEY_Return;
    case Key::Tab:
        return XKB_KEY_Tab;
    case Key::Escape:
        return XKB_KEY_Escape;
    case Key::Backspace:
        return XKB_KEY_BackSpace;
    case Key::Delete:
        return XKB_KEY_Delete;
    case Key::Insert:
        return XKB_KEY_Insert;
    case Key::Home:
        return XKB_KEY_Home;
    case Key::End:
        return XKB_KEY_End;
    case Key::PageUp:
        return XKB_KEY_Prior;
    case Key::PageDown:
        return XKB_KEY_Next;
    case Key::Left:
        return XKB_KEY_Left;
    case Key::Right:
        return XKB_KEY_Right;
    case Key::Up:
        return XKB_KEY_Up;
    case Key::Down:
        return XKB_KEY_Down;
    case Key::Break:
        return XKB_KEY_Break;
    case Key::CapsLock:
        return XKB_KEY_Caps_Lock;
    case Key::NumLock:
        return XKB_KEY_Num_Lock;
    case Key::ScrollLock:
        return XKB_KEY_Scroll_Lock;
    case Key::PrintScreen:
        return XKB_KEY_Print;
    case Key::Help:
        return XKB_KEY_Help;
    default:
        // Each value without a case above lands here and is counted from F1: F5 lies 4 after F1,
        // so it gives XKB_KEY_F1 + 4, which is XKB_KEY_F5. This needs the function keys to stand
        // in unbroken ascending order in core::Key, as their keysyms do. A new named key needs its
        // own case, or it would come out as some offset from F1.
        return XKB_KEY_F1 + xkb_keysym_t(static_cast<int>(key) - static_cast<int>(Key::F1));
    }
}

// The keysym that sends the stroke: the named key's, else the character's (its legacy keysym
// where xkb has one, the Unicode one otherwise); NoSymbol for a character no keysym stands for.
inline xkb_keysym_t KeysymOf(const core::StrokeToSend& send) {
    if (send.key != core::Key::Character)
        return KeysymOf(send.key);
    return xkb_utf32_to_keysym(std::uint32_t(send.codePoint));
}

} // namespace platform
