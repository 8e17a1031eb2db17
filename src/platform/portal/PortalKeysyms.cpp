#include "PortalKeysyms.h"

#include "Error.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>

namespace platform::portal {

namespace {

xkb_keysym_t KeysymOf(core::Key key) {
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
        return XKB_KEY_F1 + (static_cast<int>(key) - static_cast<int>(Key::F1));
    }
}

struct ModifierKeysym {
    std::uint8_t modifier;
    xkb_keysym_t keysym;
};

constexpr ModifierKeysym kModifierKeysyms[] = {
    {core::kShiftModifier, XKB_KEY_Shift_L},
    {core::kControlModifier, XKB_KEY_Control_L},
    {core::kAltModifier, XKB_KEY_Alt_L},
};

} // namespace

std::vector<KeysymEvent> KeysymEventsOf(const core::KeyStroke& stroke) {
    const xkb_keysym_t keysym = stroke.key == core::Key::Character
                                    ? xkb_utf32_to_keysym(std::uint32_t(stroke.character))
                                    : KeysymOf(stroke.key);
    if (keysym == XKB_KEY_NoSymbol) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(stroke.character));
        throw core::Error(core::kInvalidCall, core::kErrorSource,
                          std::string("no key types the character ") + code);
    }
    std::vector<KeysymEvent> events;
    for (const auto& [modifier, modifierKeysym] : kModifierKeysyms)
        if (stroke.modifiers & modifier)
            events.push_back({modifierKeysym, true});
    events.push_back({keysym, true});
    events.push_back({keysym, false});
    for (auto it = std::rbegin(kModifierKeysyms); it != std::rend(kModifierKeysyms); ++it)
        if (stroke.modifiers & it->modifier)
            events.push_back({it->keysym, false});
    return events;
}

} // namespace platform::portal
