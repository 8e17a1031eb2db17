#include "PortalKeysyms.h"

#include "DesktopErrors.h"
#include "Error.h"
#include "KeyStrokeRule.h"
#include "XkbKeysyms.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>

namespace platform::portal {

namespace {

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
    const core::StrokeToSend send = core::StrokeToSendFor(stroke);
    const xkb_keysym_t keysym = KeysymOf(send);
    if (keysym == XKB_KEY_NoSymbol) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(send.codePoint));
        FailInvalidCall(std::string("no key types the character ") + code);
    }
    std::vector<KeysymEvent> events;
    for (const auto& [modifier, modifierKeysym] : kModifierKeysyms)
        if (send.modifiers & modifier)
            events.push_back({modifierKeysym, true});
    events.push_back({keysym, true});
    events.push_back({keysym, false});
    for (auto it = std::rbegin(kModifierKeysyms); it != std::rend(kModifierKeysyms); ++it)
        if (send.modifiers & it->modifier)
            events.push_back({it->keysym, false});
    return events;
}

} // namespace platform::portal
