// Which characters a desktop that types keysyms through the portal would drop, on keymaps
// compiled here as the desktops compile theirs: the lookup each desktop does, its layout group
// and the levels it reaches.
#include "SessionKeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using platform::KeysymLookup;

// Compiles real XKB keymaps from layout names and checks which character FirstUntypedKeysym
// reports as the first one that cannot be typed. Each case gives the lookup to imitate, a
// comma-separated layout list and the zero-based index of the layout in use. One test walks the
// table: it compiles the keymap, turns the characters into keysyms and maps the reported position
// back to a character.
struct Case {
    const char* name;
    KeysymLookup lookup;
    const char* layouts;
    xkb_layout_index_t inUse;
    std::u32string keys;
    std::u32string missing; // the first one the desktop would drop; empty: none
};

platform::XkbKeymapPtr Compile(const char* layouts) {
    // The flag keeps XKB names set in the environment from changing the layouts under test. The
    // context may be released on return, as the keymap holds its own reference to it.
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
    const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    return platform::XkbKeymapPtr(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

TEST(SessionKeymap, ACharacterCountsOnlyWhereTheDesktopFindsItsKeyInTheLayoutInUse) {
    constexpr auto mutter = KeysymLookup::LayoutInUse;
    constexpr auto kde = KeysymLookup::FirstLayout;
    const Case cases[] = {
        {"plain and shifted keys", mutter, "us", 0, U"aZ1!~ ", U""},
        {"a letter the layout lacks", mutter, "us", 0, U"aä", U"ä"},
        {"a letter only of the layout not in use", mutter, "us,de", 0, U"ä", U"ä"},
        {"the second layout in use", mutter, "us,de", 1, U"äöüßz", U""},
        {"the third level through the layout's own AltGr", mutter, "de", 0, U"€@", U""},
        {"no fourth level: nothing presses it", mutter, "de", 0, U"¡", U"¡"},
        {"Latin letters while Russian is in use", mutter, "us,ru", 1, U"фa", U"a"},
        {"KDE's portal looks in the first layout only", kde, "us,de", 1, U"ä", U"ä"},
        {"and the key it finds there types another letter in the layout in use", kde, "us,de", 1,
         U"ay", U"y"},
        {"a letter of the first layout while the second is in use", kde, "de,us", 1, U"ä", U"ä"},
        {"the first layout in use", kde, "us,de", 0, U"ay!", U""},
        {"its second and third levels", kde, "de", 0, U"ä€@", U""},
        {"a Russian first layout in use", kde, "ru,us", 0, U"ф", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::XkbKeymapPtr keymap = Compile(c.layouts);
        // A null keymap ends the whole test here, before the lookup can use it.
        ASSERT_TRUE(keymap);
        std::vector<xkb_keysym_t> keysyms;
        for (const char32_t key : c.keys)
            keysyms.push_back(xkb_utf32_to_keysym(key));
        // Keysyms are pushed one for each character, so the returned position also indexes c.keys.
        // For "aä" on "us" it is 1, and substr(1, 1) gives "ä"; no position gives an empty string,
        // which matches an empty missing.
        const auto untyped = platform::FirstUntypedKeysym(keymap.get(), c.lookup, c.inUse, keysyms);
        EXPECT_EQ(untyped ? c.keys.substr(*untyped, 1) : std::u32string(), c.missing);
    }
}

} // namespace
