/*
 * Checks how key events become SendKeys notation, piece by piece and in whole keystrokes. Tables
 * of cases give the text expected from a character event, from a key release with its shift state,
 * and from sequences of both, where the pieces are simply joined. A second group of tests goes the
 * other way: it parses the recorded text with ParseSendKeys and compares the strokes with a small
 * model of the recorder's rules written here. That model and the tables state the same rules
 * twice, so a change of the recorder's behaviour has to be made in both.
 */
#include "KeyRecorder.h"
#include "Error.h"
#include "SendKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using core::kAltModifier;
using core::kControlModifier;
using core::kShiftModifier;

// One event as the platform delivers it: a character, or a key release with its shift state.
struct Event {
    enum Kind { Character, Release } kind;
    int code;
    // Stays 0 for character events, whose recording takes the code alone.
    int shift = 0;
};

Event Char(int code) {
    return {Event::Character, code};
}
// The shift state is the one reported with the release. Letting go of Shift last is therefore
// Up(16) with no modifier, while a letter released under it is Up(65, kShiftModifier).
Event Up(int keyCode, int shift = 0) {
    return {Event::Release, keyCode, shift};
}

// Sends each event to the recording function of its kind and joins the pieces. Nothing is carried
// from one event to the next, so a combination is found only if a single release still reports its
// modifiers.
std::string Record(const std::vector<Event>& events) {
    std::string text;
    for (const Event& event : events)
        text += event.kind == Event::Character ? core::RecordCharacter(event.code)
                                               : core::RecordKeyRelease(event.code, event.shift);
    return text;
}

struct CharacterCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique in its table and hold only characters that GoogleTest accepts in a name.
    const char* name;
    int code;
    std::string piece;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the struct's
// contents.
void PrintTo(const CharacterCase& c, std::ostream* os) {
    *os << c.name;
}

class CharacterEvent : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterEvent, AppendsThePieceOfTableA) {
    EXPECT_EQ(core::RecordCharacter(GetParam().code), GetParam().piece);
}

// Three groups: the keys that are written by name (8, 9, 13 and 27), the printable characters, of
// which the ones with a meaning in the notation go in braces, and the codes that write nothing.
// The last group holds the remaining control codes, all from 127 upwards, and values outside a
// byte on both sides, -1 and 256.
INSTANTIATE_TEST_SUITE_P(
    KeyRecorder, CharacterEvent,
    testing::Values(CharacterCase{"Backspace", 8, "{BACKSPACE}"}, CharacterCase{"Tab", 9, "{TAB}"},
                    CharacterCase{"CarriageReturn", 13, "{ENTER}"},
                    CharacterCase{"Escape", 27, "{ESC}"}, CharacterCase{"Percent", '%', "{%}"},
                    CharacterCase{"OpenParen", '(', "{(}"}, CharacterCase{"CloseParen", ')', "{)}"},
                    CharacterCase{"Plus", '+', "{+}"}, CharacterCase{"OpenBracket", '[', "{[}"},
                    CharacterCase{"CloseBracket", ']', "{]}"}, CharacterCase{"Caret", '^', "{^}"},
                    CharacterCase{"OpenBrace", '{', "{{}"}, CharacterCase{"CloseBrace", '}', "{}}"},
                    CharacterCase{"Tilde", '~', "{~}"}, CharacterCase{"Space", ' ', " "},
                    CharacterCase{"Exclamation", '!', "!"}, CharacterCase{"Ampersand", '&', "&"},
                    CharacterCase{"SmallA", 'a', "a"}, CharacterCase{"CapitalA", 'A', "A"},
                    CharacterCase{"Digit", '7', "7"}, CharacterCase{"Backslash", '\\', "\\"},
                    CharacterCase{"Quote", '"', "\""}, CharacterCase{"Grave", '`', "`"},
                    CharacterCase{"Nul", 0, ""}, CharacterCase{"Bell", 7, ""},
                    CharacterCase{"LineFeed", 10, ""}, CharacterCase{"FormFeed", 12, ""},
                    CharacterCase{"CtrlC", 3, ""}, CharacterCase{"Code14", 14, ""},
                    CharacterCase{"Code26", 26, ""}, CharacterCase{"Code28", 28, ""},
                    CharacterCase{"Code31", 31, ""}, CharacterCase{"Delete127", 127, ""},
                    CharacterCase{"Code128", 128, ""}, CharacterCase{"EAcute", 0xE9, ""},
                    CharacterCase{"Code255", 255, ""}, CharacterCase{"Negative", -1, ""},
                    CharacterCase{"Code256", 256, ""}),
    [](const testing::TestParamInfo<CharacterCase>& info) { return info.param.name; });

// Covers all 95 codes from 32 to 126: ten are expected in braces and the other 85 as they are. The
// table above has only samples of the plain ones.
TEST(KeyRecorderCharacters, EveryPrintableCodeButTheTenSpecialsStandsForItself) {
    const std::string specials = "%()+[]^{}~";
    for (int code = 32; code <= 126; ++code) {
        const char c = static_cast<char>(code);
        // The braced initialiser makes a string of three characters, so '%' is expected as "{%}"
        // and '}' as "{}}".
        const std::string expected =
            specials.find(c) == std::string::npos ? std::string(1, c) : std::string{'{', c, '}'};
        EXPECT_EQ(core::RecordCharacter(code), expected) << "code " << code;
    }
}

TEST(KeyRecorderCharacters, NoCodeAbove126WritesAnything) {
    for (int code = 127; code <= 255; ++code)
        EXPECT_EQ(core::RecordCharacter(code), "") << "code " << code;
}

struct ReleaseCase {
    const char* name;
    int keyCode;
    // A combination of the modifier bits, as held at the moment of the release.
    int shift;
    std::string piece;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(KeyRelease, AppendsThePiecesOfTableB) {
    EXPECT_EQ(core::RecordKeyRelease(GetParam().keyCode, GetParam().shift), GetParam().piece);
}

// Ctrl is written as "^" and Alt as "%", in that order, and Shift is not written. Arrow, paging
// and function keys have names and show even without a modifier; Insert and Delete drop the
// modifiers they had. Other keys write something only with Ctrl or Alt, and then the character
// whose code equals the key code: Ctrl with key 124 gives "^|", and Ctrl with keypad 1, key code
// 97, gives "^a". Codes 16 to 18, the modifier keys themselves, write nothing even while another
// modifier is held.
INSTANTIATE_TEST_SUITE_P(
    KeyRecorder, KeyRelease,
    testing::Values(
        ReleaseCase{"ShiftAlone", 16, kShiftModifier, ""},
        ReleaseCase{"CtrlAlone", 17, kControlModifier, ""},
        ReleaseCase{"AltAlone", 18, kAltModifier, ""},
        ReleaseCase{"CtrlReleasedWithAltHeld", 17, kControlModifier | kAltModifier, ""},
        ReleaseCase{"PageUp", 33, 0, "{PGUP}"}, ReleaseCase{"PageDown", 34, 0, "{PGDN}"},
        ReleaseCase{"End", 35, 0, "{END}"}, ReleaseCase{"Home", 36, 0, "{HOME}"},
        ReleaseCase{"Left", 37, 0, "{LEFT}"}, ReleaseCase{"Up", 38, 0, "{UP}"},
        ReleaseCase{"Right", 39, 0, "{RIGHT}"}, ReleaseCase{"Down", 40, 0, "{DOWN}"},
        ReleaseCase{"ShiftLeft", 37, kShiftModifier, "{LEFT}"},
        ReleaseCase{"CtrlHome", 36, kControlModifier, "^{HOME}"},
        ReleaseCase{"AltPageDown", 34, kAltModifier, "%{PGDN}"},
        ReleaseCase{"CtrlAltShiftDown", 40, kControlModifier | kAltModifier | kShiftModifier,
                    "^%{DOWN}"},
        ReleaseCase{"Insert", 45, 0, "{INSERT}"},
        ReleaseCase{"CtrlAltInsert", 45, kControlModifier | kAltModifier, "{INSERT}"},
        ReleaseCase{"Delete", 46, 0, "{DEL}"},
        ReleaseCase{"CtrlDelete", 46, kControlModifier, "{DEL}"},
        ReleaseCase{"AltDelete", 46, kAltModifier, "{DEL}"}, ReleaseCase{"F1", 112, 0, "{F1}"},
        ReleaseCase{"ShiftF1", 112, kShiftModifier, "{F1}"}, ReleaseCase{"F9", 120, 0, "{F9}"},
        ReleaseCase{"F10", 121, 0, "{F10}"}, ReleaseCase{"F12", 123, 0, "{F12}"},
        ReleaseCase{"CtrlAltF5", 116, kControlModifier | kAltModifier, "^%{F5}"},
        ReleaseCase{"AltF4", 115, kAltModifier, "%{F4}"},
        ReleaseCase{"F13IsNoFunctionKeyOfTheTable", 124, 0, ""},
        ReleaseCase{"CtrlF13WritesItsCodeCharacter", 124, kControlModifier, "^|"},
        ReleaseCase{"LetterAlone", 65, 0, ""}, ReleaseCase{"ShiftLetter", 65, kShiftModifier, ""},
        ReleaseCase{"CtrlC", 67, kControlModifier, "^C"},
        ReleaseCase{"CtrlShiftC", 67, kControlModifier | kShiftModifier, "^C"},
        ReleaseCase{"AltF", 70, kAltModifier, "%F"},
        ReleaseCase{"CtrlAltQ", 81, kControlModifier | kAltModifier, "^%Q"},
        ReleaseCase{"CtrlDigit", 49, kControlModifier, "^1"}, ReleaseCase{"SpaceAlone", 32, 0, ""},
        ReleaseCase{"CtrlSpace", 32, kControlModifier, "^ "},
        ReleaseCase{"CtrlKeypad0GivesGrave", 96, kControlModifier, "^`"},
        ReleaseCase{"CtrlKeypad1GivesSmallA", 97, kControlModifier, "^a"},
        ReleaseCase{"AltKeypad9GivesSmallI", 105, kAltModifier, "%i"},
        ReleaseCase{"CtrlKeypadPlusGivesSmallK", 107, kControlModifier, "^k"},
        ReleaseCase{"CtrlBackspace", 8, kControlModifier, "^\b"},
        ReleaseCase{"AltTab", 9, kAltModifier, "%\t"},
        ReleaseCase{"CtrlEnter", 13, kControlModifier, "^\r"},
        ReleaseCase{"AltEscape", 27, kAltModifier, "%\x1b"}, ReleaseCase{"EnterAlone", 13, 0, ""},
        ReleaseCase{"BackspaceAlone", 8, 0, ""},
        // Codes above 127 are Latin-1 characters, kept as UTF-8 like every text.
        ReleaseCase{"CtrlSemicolonKey", 186, kControlModifier, "^\u00BA"},
        ReleaseCase{"AltQuoteKey", 222, kAltModifier, "%\u00DE"},
        ReleaseCase{"CtrlNumLock", 144, kControlModifier, "^\u0090"},
        // Code characters that are notation themselves go in braces; control characters that
        // no key types become the key's name, or nothing where the notation has none.
        ReleaseCase{"CtrlSelectBracesItsParenthesis", 41, kControlModifier, "^{)}"},
        ReleaseCase{"AltExecuteBracesItsPlus", 43, kAltModifier, "%{+}"},
        ReleaseCase{"CtrlCode94BracesItsCaret", 94, kControlModifier, "^{^}"},
        ReleaseCase{"CtrlF14BracesItsBrace", 125, kControlModifier, "^{}}"},
        ReleaseCase{"CtrlAltF15BracesItsTilde", 126, kControlModifier | kAltModifier, "^%{~}"},
        ReleaseCase{"CtrlF16IsNamed", 127, kControlModifier, "^{F16}"},
        ReleaseCase{"CtrlPauseIsBreak", 19, kControlModifier, "^{BREAK}"},
        ReleaseCase{"AltCapsLockIsNamed", 20, kAltModifier, "%{CAPSLOCK}"},
        ReleaseCase{"CtrlClearHasNoNameAndWritesNothing", 12, kControlModifier, ""},
        ReleaseCase{"CtrlWindowsKeyStaysABareBracket", 91, kControlModifier, "^["},
        ReleaseCase{"CodeAboveAByte", 256, kControlModifier, ""},
        ReleaseCase{"NegativeCode", -1, kControlModifier, ""}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

struct StopCase {
    const char* name;
    int keyCode;
    int shiftState;
    bool stops;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopKey : public testing::TestWithParam<StopCase> {};

// Shift makes no difference to Pause, but Ctrl or Alt turns it into a keystroke that can be
// recorded: the release table expects "^{BREAK}" for Ctrl with key code 19.
TEST_P(StopKey, OnlyPauseWithoutCtrlOrAltEndsTheRecording) {
    EXPECT_EQ(core::StopsRecording(GetParam().keyCode, GetParam().shiftState), GetParam().stops);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StopKey,
    testing::Values(StopCase{"Pause", 19, 0, true},
                    StopCase{"ShiftPause", 19, kShiftModifier, true},
                    StopCase{"CtrlPause", 19, kControlModifier, false},
                    StopCase{"AltPause", 19, kAltModifier, false},
                    StopCase{"CtrlAltPause", 19, kControlModifier | kAltModifier, false},
                    StopCase{"Escape", 27, 0, false}, StopCase{"Enter", 13, 0, false},
                    StopCase{"Tab", 9, 0, false}, StopCase{"F1", 112, 0, false},
                    StopCase{"CapsLock", 20, 0, false}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// Key code 112 is F1 and 123 is F12, so 111 + n gives the code of key n.
TEST(KeyRecorderReleases, EachFunctionKeyWritesItsNumber) {
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(core::RecordKeyRelease(111 + n, 0), "{F" + std::to_string(n) + "}");
}

TEST(KeyRecorderReleases, LetterAndDigitKeysShowOnlyWithCtrlOrAltAsTheirCapitalOrDigit) {
    // The codes from '0' (48) to 'Z' (90) also take in ':' to '@', 58 to 64, which are neither
    // digits nor letters and are skipped.
    for (int code = '0'; code <= 'Z'; ++code) {
        if (code > '9' && code < 'A')
            continue;
        // For these keys the key code is the character code of the digit or capital, so the cast
        // gives the text expected after the modifiers.
        const std::string bare(1, static_cast<char>(code));
        // With Shift alone the release must stay silent, because the character event has already
        // written the letter; otherwise typing "A" would be recorded twice.
        EXPECT_EQ(core::RecordKeyRelease(code, kShiftModifier), "") << "code " << code;
        EXPECT_EQ(core::RecordKeyRelease(code, kControlModifier), "^" + bare) << "code " << code;
        EXPECT_EQ(core::RecordKeyRelease(code, kAltModifier), "%" + bare) << "code " << code;
        EXPECT_EQ(core::RecordKeyRelease(code, kControlModifier | kAltModifier), "^%" + bare)
            << "code " << code;
    }
}

// What the recorder means by a piece, as a stroke: the key the event names, with the Ctrl and
// Alt that were held. A key whose code character is notation of its own is still that
// character; a code character that no key types is no stroke at all.
std::optional<core::KeyStroke> CodeStroke(int code, std::uint8_t modifiers) {
    using core::Key;
    // The cases come before the default because their codes would otherwise be turned away as
    // control characters or, for 127, be taken as a character. Codes 19, 20 and 127 get here only
    // from a release with Ctrl or Alt; CharacterStrokes does not let them through.
    switch (code) {
    case 8:
        return core::KeyStroke{Key::Backspace, 0, modifiers};
    case 9:
        return core::KeyStroke{Key::Tab, 0, modifiers};
    case 13:
        return core::KeyStroke{Key::Enter, 0, modifiers};
    case 27:
        return core::KeyStroke{Key::Escape, 0, modifiers};
    case 19:
        return core::KeyStroke{Key::Break, 0, modifiers};
    case 20:
        return core::KeyStroke{Key::CapsLock, 0, modifiers};
    case 127:
        return core::KeyStroke{Key::F16, 0, modifiers};
    default:
        // Control codes without a case of their own, such as 12, have no stroke, which matches the
        // empty piece expected of the recorder.
        if (code < 32)
            return std::nullopt;
        // Codes up to 255 are Latin-1 and equal their Unicode code points, so key code 186 becomes
        // the character U+00BA without a table.
        return core::KeyStroke{Key::Character, char32_t(code), modifiers};
    }
}

// Models what a release should send, in the same terms ParseSendKeys answers in. The order of the
// tests matters: keys with a name are picked out first, because their codes are also printable
// characters. Key code 37 is Left, but would be '%' as a character, and 112 is F1, but would be
// 'p'.
std::vector<core::KeyStroke> ReleaseStrokes(int code, int shift) {
    using core::Key;
    // Shift is left out on purpose of the comparison, since the recorded text does not carry it;
    // Shift with F1 is expected to send a bare F1.
    const std::uint8_t modifiers = ((shift & kControlModifier) ? core::kControlModifier : 0) |
                                   ((shift & kAltModifier) ? core::kAltModifier : 0);
    // In the order of the key codes 33 to 40, so code - 33 is the index: 37 gives index 4, Left.
    constexpr Key kNavigation[] = {Key::PageUp, Key::PageDown, Key::End,   Key::Home,
                                   Key::Left,   Key::Up,       Key::Right, Key::Down};
    // The upper bound is needed here, because 256 with Ctrl would otherwise reach CodeStroke and
    // come back as a character.
    if (code < 0 || code > 255 || (code >= 16 && code <= 18))
        return {};
    // Insert and Delete carry no modifiers even when Ctrl or Alt was held, and must be handled
    // before the general rule, which would take 45 for '-' and 46 for '.'.
    if (code == 45)
        return {{Key::Insert, 0, 0}};
    if (code == 46)
        return {{Key::Delete, 0, 0}};
    if (code >= 33 && code <= 40)
        return {{kNavigation[code - 33], 0, modifiers}};
    // Counts on the enumerators F1 to F12 following one another: key code 116 gives F1 + 4, which
    // is F5.
    if (code >= 112 && code <= 123)
        return {{Key(int(Key::F1) + code - 112), 0, modifiers}};
    // A key without a name and without Ctrl or Alt sends nothing at its release; what it types
    // comes with its character event.
    if (modifiers == 0)
        return {};
    if (const auto stroke = CodeStroke(code, modifiers))
        return {*stroke};
    return {};
}

// Lets through only codes for which CodeStroke has an answer, so the optional can be dereferenced
// without a check. Code 127 is kept out although CodeStroke knows it, because as a character it
// writes nothing.
std::vector<core::KeyStroke> CharacterStrokes(int code) {
    if (code == 8 || code == 9 || code == 13 || code == 27 || (code >= 32 && code <= 126))
        return {*CodeStroke(code, 0)};
    return {};
}

// Whatever the recorder writes, the runner can send, and it sends the keys recorded.
TEST(KeyRecorderParses, EveryKeyReleaseWithEveryShiftStateSendsTheKeyRecorded) {
    std::string all;
    std::vector<core::KeyStroke> allStrokes;
    // Runs one step past both ends of a byte.
    for (int code = -1; code <= 256; ++code) {
        // Each combination of the three bits is a number no greater than all of them joined, so
        // counting up to that value passes through every combination.
        for (int shift = 0; shift <= (kShiftModifier | kControlModifier | kAltModifier); ++shift) {
            const std::string piece = core::RecordKeyRelease(code, shift);
            const std::vector<core::KeyStroke> expected = ReleaseStrokes(code, shift);
            // Adds the code, the shift state and the piece to any failure in this round; without
            // it a failure in the loop would not tell which key it was.
            SCOPED_TRACE("code " + std::to_string(code) + ", shift " + std::to_string(shift) +
                         ": \"" + piece + "\"");
            // Text that cannot be parsed counts as a failure of this key alone, with the parser's
            // own description, and the loop goes on to the next one.
            try {
                EXPECT_EQ(core::ParseSendKeys(piece), expected);
            } catch (const core::Error& error) {
                ADD_FAILURE() << error.description;
            }
            all += piece;
            // Grows together with the joined text, in the same order, so that the last comparison
            // can hold the whole recording against it.
            allStrokes.insert(allStrokes.end(), expected.begin(), expected.end());
        }
    }
    // Pieces stand alone: one never changes how the next one reads.
    EXPECT_EQ(core::ParseSendKeys(all), allStrokes);
}

// Does for characters what the test above does for releases: each piece is parsed alone, then all
// of them in one text. A brace or a "%" written bare would change the reading of its neighbours
// and show up in the second comparison.
TEST(KeyRecorderParses, EveryCharacterEventSendsItsCharacter) {
    std::string all;
    std::vector<core::KeyStroke> allStrokes;
    for (int code = -1; code <= 256; ++code) {
        const std::string piece = core::RecordCharacter(code);
        const std::vector<core::KeyStroke> expected = CharacterStrokes(code);
        SCOPED_TRACE("code " + std::to_string(code) + ": \"" + piece + "\"");
        EXPECT_EQ(core::ParseSendKeys(piece), expected);
        all += piece;
        allStrokes.insert(allStrokes.end(), expected.begin(), expected.end());
    }
    EXPECT_EQ(core::ParseSendKeys(all), allStrokes);
}

// Whole keystrokes: the events in the order the platform delivers them.
struct KeystrokeCase {
    const char* name;
    // In the order they arrive, which decides the text: a character event comes before the release
    // of its key.
    std::vector<Event> events;
    std::string text;
};

void PrintTo(const KeystrokeCase& c, std::ostream* os) {
    *os << c.name;
}

class Keystroke : public testing::TestWithParam<KeystrokeCase> {};

TEST_P(Keystroke, AppendsThePiecesInTheOrderOfTheEvents) {
    EXPECT_EQ(Record(GetParam().events), GetParam().text);
}

// With C released first, the events give "", "^C" and "", so the combination is kept; with Ctrl
// released first, the release of C reports no modifier and all three pieces are empty. Ctrl with H
// shows both sources at work: the character event 8 writes "{BACKSPACE}" and the release of key 72
// adds "^H". A held letter repeats its character event and is written each time, while an arrow
// key is written once, at its release.
INSTANTIATE_TEST_SUITE_P(
    KeyRecorder, Keystroke,
    testing::Values(
        KeystrokeCase{"SmallA", {Char('a'), Up(65)}, "a"},
        KeystrokeCase{
            "ShiftA", {Up(16, kShiftModifier), Char('A'), Up(65, kShiftModifier), Up(16)}, "A"},
        KeystrokeCase{"Shift5TypesPercent", {Char('%'), Up(53, kShiftModifier), Up(16)}, "{%}"},
        KeystrokeCase{"Enter", {Char(13), Up(13)}, "{ENTER}"},
        KeystrokeCase{"ShiftLeft", {Up(37, kShiftModifier), Up(16)}, "{LEFT}"},
        KeystrokeCase{"CtrlCWithCReleasedFirst", {Char(3), Up(67, kControlModifier), Up(17)}, "^C"},
        KeystrokeCase{"CtrlReleasedBeforeCLosesTheCombination", {Char(3), Up(17), Up(67)}, ""},
        KeystrokeCase{"CtrlAltF5",
                      {Up(116, kControlModifier | kAltModifier), Up(18, kControlModifier), Up(17)},
                      "^%{F5}"},
        KeystrokeCase{"CtrlDelete", {Up(46, kControlModifier), Up(17)}, "{DEL}"},
        KeystrokeCase{"CtrlH", {Char(8), Up(72, kControlModifier), Up(17)}, "{BACKSPACE}^H"},
        KeystrokeCase{"CtrlI", {Char(9), Up(73, kControlModifier), Up(17)}, "{TAB}^I"},
        KeystrokeCase{"CtrlM", {Char(13), Up(77, kControlModifier), Up(17)}, "{ENTER}^M"},
        KeystrokeCase{
            "CtrlOpenBracket", {Char(27), Up(219, kControlModifier), Up(17)}, "{ESC}^\u00DB"},
        KeystrokeCase{"CtrlShiftC", {Char(3), Up(67, kControlModifier | kShiftModifier)}, "^C"},
        KeystrokeCase{"ShiftF1", {Up(112, kShiftModifier)}, "{F1}"},
        KeystrokeCase{"ShiftAloneWritesNothing", {Up(16, kShiftModifier)}, ""},
        KeystrokeCase{"HeldPrintableKeyRepeatsItsCharacter",
                      {Char('x'), Char('x'), Char('x'), Up(88)},
                      "xxx"},
        KeystrokeCase{"HeldArrowWritesItsNameOnceAtTheRelease", {Up(39)}, "{RIGHT}"},
        KeystrokeCase{"AccentedLetterTypedDirectly", {Char(0xE9), Up(222)}, ""},
        KeystrokeCase{"CtrlAltQTypingACharacter",
                      {Char('@'), Up(81, kControlModifier | kAltModifier)},
                      "@^%Q"},
        KeystrokeCase{"CtrlAltKeyTypingABracedCharacter",
                      {Char('{'), Up(55, kControlModifier | kAltModifier)},
                      "{{}^%7"},
        KeystrokeCase{"CtrlKeypadPlus", {Up(107, kControlModifier), Up(17)}, "^k"},
        KeystrokeCase{
            "WordThenEnter",
            {Char('H'), Up(72, kShiftModifier), Up(16), Char('i'), Up(73), Char(13), Up(13)},
            "Hi{ENTER}"}),
    [](const testing::TestParamInfo<KeystrokeCase>& info) { return info.param.name; });

} // namespace
