#include "WaylandKeymap.h"

#include "DesktopErrors.h"
#include "Error.h"
#include "KeyStrokeRule.h"
#include "XkbKeysyms.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

namespace platform {

namespace {

// Codes 9 to 12 belong to the modifier keys and Caps Lock, so 13 to 255 leaves 243 symbol keys for
// one keymap.
constexpr std::uint32_t kFirstSymbolKeycode = 13;
// Key codes above 255 do not reach X11 clients under XWayland.
constexpr std::uint32_t kLastKeycode = 255;

// The unshifted and shifted characters of a US keyboard's punctuation keys.
constexpr std::string_view kUnshiftedPunctuation = "`1234567890-=[]\\;',./";
// The same index in both strings is the same key, as with "1" and "!" at index 1, so the two must
// keep equal length and order.
constexpr std::string_view kShiftedPunctuation = "~!@#$%^&*()_+{}|:\"<>?";

enum class KeyKind { OneLevel, TwoLevel, Alphabetic };

// KeymapBuilder finds keys by base, so characters that share a key must come with the same base.
struct Key {
    xkb_keysym_t base;
    xkb_keysym_t shifted; // NoSymbol on a one-level key
    KeyKind kind;
};

// The key a keysym is typed on, and whether it sits on the second level.
std::pair<Key, bool> KeyFor(xkb_keysym_t sym) {
    // Both cases lead to one key: "a" and "A" give the base "a", and "A" is on the second level.
    const xkb_keysym_t lower = xkb_keysym_to_lower(sym);
    const xkb_keysym_t upper = xkb_keysym_to_upper(sym);
    if (lower != upper)
        return {{lower, upper, KeyKind::Alphabetic}, sym != lower};
    // The limit keeps the conversion to char exact. "!" gives the "1" key on its second level; a
    // space is in neither string and gets a one-level key.
    if (sym < 0x80) {
        if (const auto at = kShiftedPunctuation.find(char(sym)); at != std::string_view::npos)
            return {{xkb_keysym_t(kUnshiftedPunctuation[at]), sym, KeyKind::TwoLevel}, true};
        if (const auto at = kUnshiftedPunctuation.find(char(sym)); at != std::string_view::npos)
            return {{sym, xkb_keysym_t(kShiftedPunctuation[at]), KeyKind::TwoLevel}, false};
    }
    return {{sym, XKB_KEY_NoSymbol, KeyKind::OneLevel}, false};
}

xkb_keysym_t KeysymFor(const core::KeyStroke& stroke, const core::StrokeToSend& send) {
    const xkb_keysym_t sym = KeysymOf(send);
    if (sym == XKB_KEY_NoSymbol)
        FailInvalidCall("No key can type " + core::DescribeStroke(stroke));
    return sym;
}

// Falls back to the number in hex when the library has no name to give.
std::string KeysymName(xkb_keysym_t sym) {
    char name[64];
    if (xkb_keysym_get_name(sym, name, sizeof name) <= 0)
        std::snprintf(name, sizeof name, "0x%08x", unsigned(sym));
    return name;
}

// Three digits cover codes up to 255: 13 gives <K013>, which fits the buffer with its end mark.
std::string KeyName(std::uint32_t keycode) {
    char name[8];
    std::snprintf(name, sizeof name, "<K%03u>", unsigned(keycode));
    return name;
}

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

class KeymapBuilder {
public:
    bool Full() const { return next_ > kLastKeycode; }
    bool Has(xkb_keysym_t base) const { return codes_.contains(base); }

    // A base seen before keeps its code, so "aAa" takes up one key.
    std::uint32_t Add(const Key& key) {
        if (const auto found = codes_.find(key.base); found != codes_.end())
            return found->second;
        const std::uint32_t code = next_++;
        codes_.emplace(key.base, code);
        keys_.emplace_back(code, key);
        return code;
    }

    // The text, compiled once here so that a fault of ours shows before the compositor sees it,
    // and written out again as libxkbcommon writes a complete keymap.
    std::string Text() const {
        std::string text =
            "xkb_keymap {\nxkb_keycodes \"quibex\" {\n minimum = 8;\n maximum = 255;\n";
        for (std::uint32_t code = kShiftKeycode; code < next_; ++code)
            text += " " + KeyName(code) + " = " + std::to_string(code) + ";\n";
        text += "};\n"
                "xkb_types \"quibex\" {\n"
                " type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n"
                " type \"TWO_LEVEL\" { modifiers = Shift; map[Shift] = Level2;"
                " level_name[Level1] = \"Base\"; level_name[Level2] = \"Shift\"; };\n"
                " type \"ALPHABETIC\" { modifiers = Shift+Lock; map[Shift] = Level2;"
                " map[Lock] = Level2; level_name[Level1] = \"Base\"; level_name[Level2] = "
                "\"Caps\"; };\n"
                "};\n"
                "xkb_compat \"quibex\" {\n"
                " interpret Shift_L { action = SetMods(modifiers = Shift); };\n"
                " interpret Control_L { action = SetMods(modifiers = Control); };\n"
                " interpret Alt_L { action = SetMods(modifiers = Mod1); };\n"
                " interpret Caps_Lock { action = LockMods(modifiers = Lock); };\n"
                "};\n"
                "xkb_symbols \"quibex\" {\n";
        text += " key " + KeyName(kShiftKeycode) + " { [ Shift_L ] };\n";
        text += " key " + KeyName(kControlKeycode) + " { [ Control_L ] };\n";
        text += " key " + KeyName(kAltKeycode) + " { [ Alt_L ] };\n";
        text += " key " + KeyName(kCapsLockKeycode) + " { [ Caps_Lock ] };\n";
        text += " modifier_map Shift { " + KeyName(kShiftKeycode) + " };\n";
        text += " modifier_map Control { " + KeyName(kControlKeycode) + " };\n";
        text += " modifier_map Mod1 { " + KeyName(kAltKeycode) + " };\n";
        text += " modifier_map Lock { " + KeyName(kCapsLockKeycode) + " };\n";
        for (const auto& [code, key] : keys_) {
            text += " key " + KeyName(code) + " { ";
            switch (key.kind) {
            case KeyKind::OneLevel:
                text += "[ " + KeysymName(key.base) + " ]";
                break;
            case KeyKind::TwoLevel:
                text += "type = \"TWO_LEVEL\", [ " + KeysymName(key.base) + ", " +
                        KeysymName(key.shifted) + " ]";
                break;
            case KeyKind::Alphabetic:
                text += "type = \"ALPHABETIC\", [ " + KeysymName(key.base) + ", " +
                        KeysymName(key.shifted) + " ]";
                break;
            }
            text += " };\n";
        }
        text += "};\n};\n";

        const std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(
            xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
        if (!context)
            FailInvalidCall("Cannot make a keymap (no memory)");
        const std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(xkb_keymap_new_from_string(
            context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap)
            FailInvalidCall("The keymap for the keys could not be made");
        const std::unique_ptr<char, decltype(&std::free)> written(
            xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
        if (!written)
            FailInvalidCall("The keymap for the keys could not be made");
        return written.get();
    }

private:
    std::uint32_t next_ = kFirstSymbolKeycode;
    // Finds a code by base, while keys_ keeps the keys in code order for writing.
    std::map<xkb_keysym_t, std::uint32_t> codes_;
    std::vector<std::pair<std::uint32_t, Key>> keys_;
};

} // namespace

std::vector<PlannedKeymap> PlanKeymaps(const std::vector<core::KeyStroke>& strokes) {
    std::vector<PlannedKeymap> keymaps;
    KeymapBuilder builder;
    PlannedKeymap current;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const core::StrokeToSend send = core::StrokeToSendFor(strokes[i]);
        PlannedKey planned{0, send.modifiers};
        if (send.key == core::Key::CapsLock) {
            planned.keycode = kCapsLockKeycode;
        } else {
            const auto [key, shifted] = KeyFor(KeysymFor(strokes[i], send));
            if (!builder.Has(key.base) && builder.Full()) {
                current.text = builder.Text();
                keymaps.push_back(std::move(current));
                current = PlannedKeymap{};
                current.first = i;
                builder = KeymapBuilder();
            }
            planned.keycode = builder.Add(key);
            if (shifted)
                planned.modifiers |= core::kShiftModifier;
        }
        current.keys.push_back(planned);
    }
    current.text = builder.Text();
    keymaps.push_back(std::move(current));
    return keymaps;
}

} // namespace platform
