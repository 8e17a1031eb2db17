/*
 * Translates between key sequence text and a flat list of keystrokes. Parser reads from left to
 * right: modifier signs gather in pending_ until the next key or group takes them, and groups_
 * holds the modifiers of the open parentheses. Each stroke is stored with its full set of
 * modifiers, so the result carries no trace of groups or repeats. A malformed text throws and
 * yields no partial list. DescribeStroke goes the other way, one stroke at a time.
 */
#include "SendKeys.h"

#include "Error.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

namespace core {

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// Every spelling the notation accepts; the first spelling of a key is its canonical name.
constexpr std::array kNamedKeys{
    NamedKey{"ENTER", Key::Enter},
    NamedKey{"TAB", Key::Tab},
    NamedKey{"ESC", Key::Escape},
    NamedKey{"ESCAPE", Key::Escape},
    NamedKey{"BACKSPACE", Key::Backspace},
    NamedKey{"BS", Key::Backspace},
    NamedKey{"BKSP", Key::Backspace},
    NamedKey{"DEL", Key::Delete},
    NamedKey{"DELETE", Key::Delete},
    NamedKey{"INSERT", Key::Insert},
    NamedKey{"INS", Key::Insert},
    NamedKey{"HOME", Key::Home},
    NamedKey{"END", Key::End},
    NamedKey{"PGUP", Key::PageUp},
    NamedKey{"PGDN", Key::PageDown},
    NamedKey{"LEFT", Key::Left},
    NamedKey{"RIGHT", Key::Right},
    NamedKey{"UP", Key::Up},
    NamedKey{"DOWN", Key::Down},
    NamedKey{"F1", Key::F1},
    NamedKey{"F2", Key::F2},
    NamedKey{"F3", Key::F3},
    NamedKey{"F4", Key::F4},
    NamedKey{"F5", Key::F5},
    NamedKey{"F6", Key::F6},
    NamedKey{"F7", Key::F7},
    NamedKey{"F8", Key::F8},
    NamedKey{"F9", Key::F9},
    NamedKey{"F10", Key::F10},
    NamedKey{"F11", Key::F11},
    NamedKey{"F12", Key::F12},
    NamedKey{"F13", Key::F13},
    NamedKey{"F14", Key::F14},
    NamedKey{"F15", Key::F15},
    NamedKey{"F16", Key::F16},
    NamedKey{"BREAK", Key::Break},
    NamedKey{"CAPSLOCK", Key::CapsLock},
    NamedKey{"NUMLOCK", Key::NumLock},
    NamedKey{"SCROLLLOCK", Key::ScrollLock},
    NamedKey{"PRTSC", Key::PrintScreen},
    NamedKey{"HELP", Key::Help},
};

// Counts are 16-bit like every other counter of the system; a larger one is a typing error,
// not a request for millions of strokes.
constexpr int kMaxRepeat = 32767;

// Positions are reported from 1 and count bytes, not characters: in "é+" the dangling modifier is
// at position 3.
[[noreturn]] void Malformed(const std::string& what, std::size_t position) {
    throw Error(kInvalidCall, kErrorSource,
                "Invalid key sequence: " + what + " at position " + std::to_string(position + 1));
}

// Folds only a to z, independent of the locale, so "Enter" matches ENTER.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

// Holds the state of one parse and serves for one Run, which moves the strokes out.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // In "+(ab)c" the plus goes to the group, a and b both carry Shift, and c carries nothing.
    std::vector<KeyStroke> Run() {
        while (pos_ < text_.size()) {
            element_ = pos_;
            const char c = text_[pos_];
            switch (c) {
            case '+':
                pending_ |= kShiftModifier;
                ++pos_;
                break;
            case '^':
                pending_ |= kControlModifier;
                ++pos_;
                break;
            case '%':
                pending_ |= kAltModifier;
                ++pos_;
                break;
            case '~':
                Emit(Key::Enter, 0, 1);
                ++pos_;
                break;
            case '(':
                // The group takes over the outer modifiers as well, so in "+(a^(b))" b gets Shift
                // and Control. pending_ is then cleared, because the group now carries it.
                groups_.push_back(
                    {std::uint8_t(Held() | pending_), pending_ != 0, strokes_.size(), pos_});
                pending_ = 0;
                ++pos_;
                break;
            case ')':
                CloseGroup();
                ++pos_;
                break;
            case '{':
                Braced();
                break;
            case '}':
                Malformed("a closing brace without an opening one", pos_);
            default: {
                // Kept for error positions, since DecodeCharacter moves pos_.
                const std::size_t at = pos_;
                EmitCharacter(at, DecodeCharacter(), 1);
                break;
            }
            }
        }
        if (pending_ != 0)
            Malformed("a modifier with no key after it", text_.size() - 1);
        // Names the innermost group still open.
        if (!groups_.empty())
            Malformed("an opening parenthesis without a closing one", groups_.back().opened);
        return std::move(strokes_);
    }

private:
    // firstStroke is the number of strokes when the group opened; finding the same number at its
    // end shows that the group typed nothing.
    struct Group {
        std::uint8_t modifiers;
        bool hasOwnModifiers;
        std::size_t firstStroke;
        std::size_t opened;
    };

    // The innermost group is enough, as it already includes those around it.
    std::uint8_t Held() const { return groups_.empty() ? 0 : groups_.back().modifiers; }

    void Emit(Key key, char32_t character, int count) {
        const KeyStroke stroke{key, key == Key::Character ? character : 0,
                               std::uint8_t(Held() | pending_)};
        // Signs outside a group hold for one element: "+ab" shifts only a, while "+{TAB 3}" shifts
        // all three tabs. A count of 0 adds no stroke but still uses them up.
        pending_ = 0;
        // Counted before it is expanded, so a bomb of repeats is refused without its memory.
        if (std::size_t(count) > kMaxKeyStrokes - strokes_.size())
            Malformed("more than " + std::to_string(kMaxKeyStrokes) + " keystrokes", element_);
        strokes_.insert(strokes_.end(), std::size_t(count), stroke);
    }

    // A character standing for itself; the control characters the recorder writes after ^ or %
    // stand for their keys.
    void EmitCharacter(std::size_t at, char32_t character, int count) {
        switch (character) {
        case 8:
            return Emit(Key::Backspace, 0, count);
        case 9:
            return Emit(Key::Tab, 0, count);
        case 13:
            return Emit(Key::Enter, 0, count);
        case 27:
            return Emit(Key::Escape, 0, count);
        default:
            // A line feed is among the refused characters, so a line end has to be written as a
            // carriage return alone or as ~.
            if (character < 0x20 || character == 0x7f)
                Malformed("a control character that no key types", at);
            return Emit(Key::Character, character, count);
        }
    }

    void CloseGroup() {
        if (groups_.empty())
            Malformed("a closing parenthesis without an opening one", pos_);
        // Catches "(a+)", where the sign stands directly before the parenthesis.
        if (pending_ != 0)
            Malformed("a modifier with no key after it", pos_ - 1);
        const Group group = groups_.back();
        groups_.pop_back();
        // "+()" is refused because its Shift reaches no key, whereas a plain "()" is accepted and
        // types nothing.
        if (group.hasOwnModifiers && strokes_.size() == group.firstStroke)
            Malformed("a modifier with no key after it", group.opened);
    }

    // {NAME}, {NAME n}, {c}, {c n}: the first character always belongs to the name, so that
    // "{}}" and "{{}" are the braces themselves.
    void Braced() {
        const std::size_t open = pos_++;
        if (pos_ >= text_.size())
            Malformed("an opening brace without a closing one", open);
        const std::size_t nameStart = pos_;
        // Decoded before the search for the end, so a brace or a space can be the name. In "{}}"
        // the first closing brace is the name and the second ends the element.
        const char32_t first = DecodeCharacter();
        const std::size_t firstEnd = pos_;
        while (pos_ < text_.size() && text_[pos_] != '}' && text_[pos_] != ' ')
            ++pos_;
        if (pos_ >= text_.size())
            Malformed("an opening brace without a closing one", open);
        const std::string_view name = text_.substr(nameStart, pos_ - nameStart);

        int count = 1;
        if (text_[pos_] == ' ') {
            // Exactly one space is skipped; "{TAB  3}" with two leaves " 3" as the count, which
            // ParseCount refuses.
            const std::size_t countStart = ++pos_;
            const std::size_t close = text_.find('}', countStart);
            if (close == std::string_view::npos)
                Malformed("an opening brace without a closing one", open);
            count = ParseCount(text_.substr(countStart, close - countStart), countStart);
            pos_ = close;
        }
        ++pos_; // the closing brace

        // Compared with the end of the first character and not with a length of 1, so that "{é}",
        // two bytes long, is a character too.
        if (nameStart + name.size() == firstEnd)
            return EmitCharacter(nameStart, first, count);
        for (const NamedKey& named : kNamedKeys) {
            if (EqualsIgnoringAsciiCase(name, named.name))
                return Emit(named.key, 0, count);
        }
        Malformed("the unknown key name \"" + std::string(name) + "\"", nameStart);
    }

    static int ParseCount(std::string_view digits, std::size_t at) {
        int count = 0;
        // Checked separately because from_chars would accept a minus sign, as in "-3". Numbers too
        // large for int come back as its error.
        const bool allDigits =
            !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (!allDigits || error != std::errc{} || end != digits.data() + digits.size() ||
            count > kMaxRepeat)
            Malformed("the bad repeat count \"" + std::string(digits) + "\"", at);
        return count;
    }

    // One UTF-8 character at pos_, which moves past it.
    char32_t DecodeCharacter() {
        // Callers make sure that pos_ is inside the text.
        const std::size_t at = pos_;
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
        const unsigned char lead = byte(at);
        int length = 0;
        char32_t value = 0;
        // The smallest value that needs this length; a lower one was encoded with too many bytes.
        char32_t least = 0;
        if (lead < 0x80) {
            ++pos_;
            return lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, least = 0x10000;
        } else {
            Malformed("a byte that is not UTF-8", at);
        }
        // Must precede the loop, which would otherwise read beyond the end of a cut-off character.
        if (at + length > text_.size())
            Malformed("a byte that is not UTF-8", at);
        for (int i = 1; i < length; ++i) {
            const unsigned char next = byte(at + i);
            if ((next & 0xC0) != 0x80)
                Malformed("a byte that is not UTF-8", at);
            // Each following byte adds six bits: "é" is C3 A9, so 3 shifted by six with 0x29 added
            // gives 0xE9.
            value = (value << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, values beyond Unicode and the surrogate range, none of which is
        // valid UTF-8.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            Malformed("a byte that is not UTF-8", at);
        pos_ += std::size_t(length);
        return value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t element_ = 0; // where the brace, character or ~ being read begins
    std::uint8_t pending_ = 0;
    std::vector<Group> groups_;
    std::vector<KeyStroke> strokes_;
};

// The reverse of DecodeCharacter, without its checks: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::vector<KeyStroke> ParseSendKeys(std::string_view keys) {
    return Parser(keys).Run();
}

std::string_view KeyName(Key key) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key)
            return named.name;
    }
    // Reached for Key::Character, which has no entry in the table.
    return "CHARACTER";
}

// Gives "+{DEL}" for Shift with Delete, and "{+}" for a typed plus sign.
std::string DescribeStroke(const KeyStroke& stroke) {
    std::string text;
    if (stroke.modifiers & kShiftModifier)
        text += '+';
    if (stroke.modifiers & kControlModifier)
        text += '^';
    if (stroke.modifiers & kAltModifier)
        text += '%';
    if (stroke.key != Key::Character) {
        text += '{';
        text += KeyName(stroke.key);
        text += '}';
        return text;
    }
    const char32_t c = stroke.character;
    // The test for c < 0x80 is needed because char(c) drops the high bits: 0x12B would shrink to
    // 0x2B and pass for a plus sign.
    if (std::string_view("%()+[]^{}~").find(char(c)) != std::string_view::npos && c < 0x80) {
        text += '{';
        text += char(c);
        text += '}';
    } else if ((c >= 0x20 && c < 0x7f) || c >= 0xA0) {
        AppendUtf8(text, c);
    } else {
        // Room for the longest case: four characters of frame, eight hex digits and the
        // terminating zero make 13.
        char code[16];
        std::snprintf(code, sizeof code, "{U+%04X}", unsigned(c));
        text += code;
    }
    return text;
}

} // namespace core
