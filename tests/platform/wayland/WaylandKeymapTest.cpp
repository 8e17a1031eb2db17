// The keymaps of ours that the wlroots key path hands to the compositor, read back with
// libxkbcommon as a client reads them; and which desktop's portal a session names.
#include "WaylandKeymap.h"
#include "DesktopTaskActions.h"
#include "SendKeys.h"

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Compiles the keymap text made by PlanKeymaps with libxkbcommon and looks up the planned keys in
// it, so the tests judge what a client would receive and not the text itself. Type gives the
// characters a planned key produces with its modifiers held; where Ctrl, Alt or a function key is
// involved, the tests read the key's keysym instead. The last test stands apart and checks how a
// desktop name is turned into a PortalDesktop value.
struct Keymap {
    explicit Keymap(const std::string& text)
        : context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), xkb_context_unref),
          keymap(xkb_keymap_new_from_string(context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                            XKB_KEYMAP_COMPILE_NO_FLAGS),
                 xkb_keymap_unref) {}
    // The text a client gets for the key with the modifiers (core::KeyModifier bits) held.
    std::string Type(const platform::PlannedKey& key) const {
        // A fresh state for each key, so that no modifier carries over from the key before.
        std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()),
                                                                     xkb_state_unref);
        // The planned modifiers use core's bits, while xkbcommon needs the keymap's modifier mask,
        // so each bit is translated.
        std::uint32_t mask = 0;
        mask |= (key.modifiers & core::kShiftModifier) ? platform::kShiftMask : 0;
        mask |= (key.modifiers & core::kControlModifier) ? platform::kControlMask : 0;
        mask |= (key.modifiers & core::kAltModifier) ? platform::kAltMask : 0;
        // The mask goes in as depressed modifiers; nothing is latched or locked, and the zeros at
        // the end select the first layout.
        xkb_state_update_mask(state.get(), mask, 0, 0, 0, 0, 0);
        // Zeroed, so a key that yields no text gives an empty string.
        char text[16] = {};
        xkb_state_key_get_utf8(state.get(), key.keycode, text, sizeof text);
        return text;
    }
    // Must stay declared before keymap: members are initialized in this order and the keymap is
    // compiled from this context.
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context;
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap;
};

// Writes one to three bytes, which covers characters up to U+FFFF. For the euro sign, 0x20AC, the
// three parts are 0x2, 0x02 and 0x2C, giving E2 82 AC.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

struct Case {
    const char* name;
    std::string keys;
    std::size_t keymaps;
};

// 300 distinct characters, U+4E00 to U+4F2B, are more than key codes up to 255 can hold at one
// character a key, which forces a second keymap.
std::string ManyCharacters() {
    std::string keys;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c)
        keys += Utf8(c);
    return keys;
}

TEST(WaylandKeymap, EveryCharacterTypesItselfWithTheUsualModifiers) {
    // The tilde is braced because a bare one means Enter.
    const Case cases[] = {
        {"letters of both cases", "aZ", 1},
        {"punctuation as a US keyboard pairs it", "1!/?{~}`", 1},
        {"characters no layout of the user's need have", "ä€Ωж✓", 1},
        {"more distinct characters than one keymap has keys", ManyCharacters() + "a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto strokes = core::ParseSendKeys(c.keys);
        const auto keymaps = platform::PlanKeymaps(strokes);
        ASSERT_EQ(keymaps.size(), c.keymaps);
        // Counts strokes across all keymaps of a case. Each keymap must start at the stroke where
        // the one before ended, and the final count must equal the number of strokes, so none is
        // skipped or typed twice.
        std::size_t i = 0;
        for (const auto& planned : keymaps) {
            ASSERT_EQ(planned.first, i);
            const Keymap keymap(planned.text);
            ASSERT_TRUE(keymap.keymap) << planned.text;
            for (const auto& key : planned.keys) {
                EXPECT_LE(key.keycode, 255u);
                EXPECT_EQ(keymap.Type(key), Utf8(strokes[i].character))
                    << core::DescribeStroke(strokes[i]);
                ++i;
            }
        }
        EXPECT_EQ(i, strokes.size());
    }
    // Shift only where a client expects it: "A" and "!" with it, "a" and "1" without.
    const auto keymaps = platform::PlanKeymaps(core::ParseSendKeys("aA1!"));
    ASSERT_EQ(keymaps.size(), 1u);
    const auto& keys = keymaps.front().keys;
    EXPECT_EQ(keys[0].modifiers, 0);
    EXPECT_EQ(keys[1].modifiers, core::kShiftModifier);
    // Both cases of a letter share one key, and Shift alone picks between them; the same holds for
    // "1" and "!" below.
    EXPECT_EQ(keys[0].keycode, keys[1].keycode);
    EXPECT_EQ(keys[2].modifiers, 0);
    EXPECT_EQ(keys[3].modifiers, core::kShiftModifier);
    EXPECT_EQ(keys[2].keycode, keys[3].keycode);
}

TEST(WaylandKeymap, CtrlAndAltWithALetterPressTheLowerCaseKeyWithoutShift) {
    const struct {
        const char* keys;
        xkb_keysym_t keysym;
        std::uint8_t modifiers;
    } cases[] = {
        {"^C", 'c', core::kControlModifier},
        {"^c", 'c', core::kControlModifier},
        {"%F", 'f', core::kAltModifier},
        {"^%Z", 'z', core::kControlModifier | core::kAltModifier},
        {"+^C", 'c', core::kShiftModifier | core::kControlModifier},
        {"^1", '1', core::kControlModifier},
        // Beyond ASCII the character stays: Shift for the upper-case one, as without Ctrl.
        {"^\xC3\x84", XKB_KEY_adiaeresis, core::kControlModifier | core::kShiftModifier},
    };
    // Modifiers and keysym are checked apart: "+^C" keeps the Shift it asks for, yet its key still
    // carries "c" on the unshifted level.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto keymaps = platform::PlanKeymaps(core::ParseSendKeys(c.keys));
        ASSERT_EQ(keymaps.size(), 1u);
        const Keymap keymap(keymaps.front().text);
        const platform::PlannedKey& key = keymaps.front().keys.at(0);
        EXPECT_EQ(key.modifiers, c.modifiers);
        const xkb_keysym_t* syms = nullptr;
        // Layout 0, level 0 is what the key gives without Shift. The array belongs to the keymap,
        // so keymap must outlive syms.
        ASSERT_EQ(xkb_keymap_key_get_syms_by_level(keymap.keymap.get(), key.keycode, 0, 0, &syms),
                  1);
        EXPECT_EQ(syms[0], c.keysym);
    }
}

TEST(WaylandKeymap, NamedKeysKeepTheirModifiers) {
    const auto strokes = core::ParseSendKeys("%{F4}{ENTER}");
    const auto keymaps = platform::PlanKeymaps(strokes);
    ASSERT_EQ(keymaps.size(), 1u);
    const Keymap keymap(keymaps.front().text);
    const auto& keys = keymaps.front().keys;
    const xkb_keysym_t* syms = nullptr;
    ASSERT_EQ(xkb_keymap_key_get_syms_by_level(keymap.keymap.get(), keys[0].keycode, 0, 0, &syms),
              1);
    // F4 has no text to compare, so its keysym is checked; Enter does have one, a carriage return.
    EXPECT_EQ(syms[0], xkb_keysym_t(XKB_KEY_F4));
    EXPECT_EQ(keys[0].modifiers, core::kAltModifier);
    EXPECT_EQ(keymap.Type(keys[1]), "\r");
}

TEST(WaylandSession, ThePortalDesktopComesFromTheItemsOfTheCurrentDesktop) {
    using platform::PortalDesktop;
    // The name is a colon-separated list whose items must match whole: "ubuntu:GNOME" is Gnome
    // through its second item, while "GNOMEISH" only begins like one and gives Other.
    const struct {
        const char* currentDesktop;
        PortalDesktop desktop;
    } cases[] = {
        {"GNOME", PortalDesktop::Gnome},
        {"ubuntu:GNOME", PortalDesktop::Gnome},
        {"GNOME-Classic:GNOME", PortalDesktop::Gnome},
        {"KDE", PortalDesktop::Kde},
        {"X-Cinnamon", PortalDesktop::Other},
        {"", PortalDesktop::Other},
        {"GNOMEISH", PortalDesktop::Other},
        {"sway", PortalDesktop::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DesktopTaskActions::PortalDesktopOf(c.currentDesktop), c.desktop)
            << c.currentDesktop;
}

} // namespace
