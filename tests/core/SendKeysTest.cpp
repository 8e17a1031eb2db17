/*
 * Exercises core::ParseSendKeys, which turns a key sequence in the SendKeys notation into a list
 * of strokes, and core::DescribeStroke, which goes the other way. Tables of sequences with the
 * strokes they must give run through one parameterised test, and malformed sequences run through a
 * second that expects a core::Error. Small builders make the expected strokes, so a table row
 * reads almost like the keys it stands for. The limit tests build very long sequences on both
 * sides of core::kMaxKeyStrokes. A failed comparison prints its strokes through DescribeStroke, so
 * a fault there also garbles the messages of the parse tests.
 */
#include "SendKeys.h"
#include "Error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace core {
// Failure messages show strokes in the notation, not as raw bytes.
void PrintTo(const KeyStroke& stroke, std::ostream* os) {
    *os << DescribeStroke(stroke);
}
} // namespace core

namespace {

using core::Key;
using core::KeyStroke;
using Strokes = std::vector<KeyStroke>;

// The tables join these with |, as in kCtrl | kAlt for "^%", so each must occupy its own bit.
constexpr std::uint8_t kShift = core::kShiftModifier;
constexpr std::uint8_t kCtrl = core::kControlModifier;
constexpr std::uint8_t kAlt = core::kAltModifier;

// A printable key is Key::Character plus its code point. The character keeps its case: "A" is
// expected as Ch('A') with no modifier, while "+a" is Ch('a', kShift).
KeyStroke Ch(char32_t c, std::uint8_t modifiers = 0) {
    return {Key::Character, c, modifiers};
}
// A named key carries character 0. "\r" and "{ENTER}" therefore have the same expected stroke,
// Key::Enter, with no trace of the spelling used.
KeyStroke Named(Key key, std::uint8_t modifiers = 0) {
    return {key, 0, modifiers};
}

// Gives one unmodified stroke per code point. The text is UTF-32 so that a character outside the
// 16-bit range is still one element: U"é€😀" gives three strokes, although the same text takes nine
// bytes in UTF-8.
Strokes Text(std::u32string_view text) {
    Strokes strokes;
    for (char32_t c : text)
        strokes.push_back(Ch(c));
    return strokes;
}

// The count must not be negative, because the cast to std::size_t would turn it into an enormous
// size. Zero gives an empty list.
Strokes Repeat(const KeyStroke& stroke, int count) {
    return Strokes(std::size_t(count), stroke);
}

// One row of the parse tables. Both suites below share this type and therefore the same test body.
struct ParseCase {
    // Becomes the suffix of the test's name, so it must be unique within its suite and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Holds UTF-8 bytes, sometimes written as escapes: "\xC3\x9B" is the single character U+00DB,
    // so "^\xC3\x9B" is one stroke with Ctrl.
    std::string keys;
    Strokes expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing row would be shown as a dump of the object's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class SendKeysParseTest : public testing::TestWithParam<ParseCase> {};

// Compares the whole list at once, so a missing, extra or reordered stroke fails as well as a
// wrong modifier.
TEST_P(SendKeysParseTest, GivesTheStrokes) {
    EXPECT_EQ(core::ParseSendKeys(GetParam().keys), GetParam().expected);
}

// Each piece the recorder writes, alone and as whole recorded keystrokes.
INSTANTIATE_TEST_SUITE_P(
    RecorderPieces, SendKeysParseTest,
    testing::Values(
        ParseCase{"PrintableLetter", "a", {Ch('a')}},
        ParseCase{"ShiftedLetterArrivesAsCapital", "A", {Ch('A')}},
        ParseCase{"Space", " ", {Ch(' ')}},
        ParseCase{"Backspace", "{BACKSPACE}", {Named(Key::Backspace)}},
        ParseCase{"Tab", "{TAB}", {Named(Key::Tab)}},
        ParseCase{"Enter", "{ENTER}", {Named(Key::Enter)}},
        ParseCase{"Esc", "{ESC}", {Named(Key::Escape)}},
        ParseCase{"NavigationKeys",
                  "{PGUP}{PGDN}{END}{HOME}{LEFT}{UP}{RIGHT}{DOWN}",
                  {Named(Key::PageUp), Named(Key::PageDown), Named(Key::End), Named(Key::Home),
                   Named(Key::Left), Named(Key::Up), Named(Key::Right), Named(Key::Down)}},
        ParseCase{"InsertAndDel", "{INSERT}{DEL}", {Named(Key::Insert), Named(Key::Delete)}},
        ParseCase{"FunctionKeysOneAndTwelve", "{F1}{F12}", {Named(Key::F1), Named(Key::F12)}},
        ParseCase{"CtrlC", "^C", {Ch('C', kCtrl)}},
        ParseCase{"CtrlAltF5", "^%{F5}", {Named(Key::F5, kCtrl | kAlt)}},
        ParseCase{"CtrlAltHomeWithCaretFirst", "^%{HOME}", {Named(Key::Home, kCtrl | kAlt)}},
        ParseCase{"AltLeft", "%{LEFT}", {Named(Key::Left, kAlt)}},
        ParseCase{"CtrlHGivesBackspaceThenCtrlH",
                  "{BACKSPACE}^H",
                  {Named(Key::Backspace), Ch('H', kCtrl)}},
        ParseCase{"CtrlBracketGivesEscThenCtrlBracketCode",
                  "{ESC}^\xC3\x9B",
                  {Named(Key::Escape), Ch(U'\u00DB', kCtrl)}},
        ParseCase{"CtrlAltQTypingACharacter", "@^%Q", {Ch('@'), Ch('Q', kCtrl | kAlt)}},
        ParseCase{"CtrlKeypadPlusIsLowercaseK", "^k", {Ch('k', kCtrl)}},
        ParseCase{"CtrlKeypadDigitsAreGraveAndSmallLetters",
                  "^`^a^i",
                  {Ch('`', kCtrl), Ch('a', kCtrl), Ch('i', kCtrl)}},
        ParseCase{"CtrlWindowsKeysAreBareBrackets", "^[%]", {Ch('[', kCtrl), Ch(']', kAlt)}},
        ParseCase{"CtrlBackspaceIsBareCodeEight", "^\b", {Named(Key::Backspace, kCtrl)}},
        ParseCase{"AltTabIsBareCodeNine", "%\t", {Named(Key::Tab, kAlt)}},
        ParseCase{"CtrlEnterIsBareCarriageReturn", "^\r", {Named(Key::Enter, kCtrl)}},
        ParseCase{"AltEscapeIsBareCodeTwentySeven", "%\x1b", {Named(Key::Escape, kAlt)}},
        ParseCase{"CtrlAltEnter", "^%\r", {Named(Key::Enter, kCtrl | kAlt)}},
        ParseCase{"BareCarriageReturnAlone", "\r", {Named(Key::Enter)}},
        ParseCase{"RecordedSentence",
                  "Hello, World!{ENTER}",
                  {Ch('H'), Ch('e'), Ch('l'), Ch('l'), Ch('o'), Ch(','), Ch(' '), Ch('W'), Ch('o'),
                   Ch('r'), Ch('l'), Ch('d'), Ch('!'), Named(Key::Enter)}},
        ParseCase{"SaveAs", "%fa^s", {Ch('f', kAlt), Ch('a'), Ch('s', kCtrl)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows for the notation beyond what the recorder writes. In "+(a^(bc)d)e" Shift covers a to d,
// Ctrl is added for b and c alone and ends with the inner group, and e has neither. Inside braces
// the first character is the key even if it is a brace or a space: "{} 2}" is two closing braces,
// and in "{  2}" the first space is the key and the second separates the count. A count of 0 is
// valid and gives no stroke.
INSTANTIATE_TEST_SUITE_P(
    Notation, SendKeysParseTest,
    testing::Values(
        ParseCase{"Empty", "", {}},
        ParseCase{"TildeIsEnter", "a~b", {Ch('a'), Named(Key::Enter), Ch('b')}},
        ParseCase{"PlusIsShiftOnTheNextKeyOnly", "+ab", {Ch('a', kShift), Ch('b')}},
        ParseCase{"ModifiersCombine", "+^%x", {Ch('x', kShift | kCtrl | kAlt)}},
        ParseCase{"ModifierOnABracedName", "+{TAB}", {Named(Key::Tab, kShift)}},
        ParseCase{"ModifierOnTilde", "^~", {Named(Key::Enter, kCtrl)}},
        ParseCase{"ModifierOnALiteral", "^{+}", {Ch('+', kCtrl)}},
        ParseCase{"BracedLiterals", "{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}", Text(U"+^%~(){}[]")},
        ParseCase{"BareBracketsAreCharacters", "[x]", Text(U"[x]")},
        ParseCase{"AnyBracedCharacterIsItself", "{a}{ }{é}", Text(U"a é")},
        ParseCase{"NamesIgnoreCase",
                  "{enter}{Tab}{pgDn}",
                  {Named(Key::Enter), Named(Key::Tab), Named(Key::PageDown)}},
        ParseCase{"OtherSpellings",
                  "{ESCAPE}{BS}{BKSP}{DELETE}{INS}",
                  {Named(Key::Escape), Named(Key::Backspace), Named(Key::Backspace),
                   Named(Key::Delete), Named(Key::Insert)}},
        ParseCase{"FunctionKeysUpToSixteen",
                  "{F9}{F13}{F16}",
                  {Named(Key::F9), Named(Key::F13), Named(Key::F16)}},
        ParseCase{"LockAndSystemKeys",
                  "{BREAK}{CAPSLOCK}{NUMLOCK}{SCROLLLOCK}{PRTSC}{HELP}",
                  {Named(Key::Break), Named(Key::CapsLock), Named(Key::NumLock),
                   Named(Key::ScrollLock), Named(Key::PrintScreen), Named(Key::Help)}},
        ParseCase{"UnicodeCharactersOneStrokeEach", "é€😀", Text(U"é€😀")},
        ParseCase{"GroupHoldsTheModifierForEveryKey",
                  "+(ec)d",
                  {Ch('e', kShift), Ch('c', kShift), Ch('d')}},
        ParseCase{"GroupWithoutModifier", "(ab)", Text(U"ab")},
        ParseCase{
            "ModifierInsideAGroupAddsToIt", "^(a%b)", {Ch('a', kCtrl), Ch('b', kCtrl | kAlt)}},
        ParseCase{"NestedGroups",
                  "+(a^(bc)d)e",
                  {Ch('a', kShift), Ch('b', kShift | kCtrl), Ch('c', kShift | kCtrl),
                   Ch('d', kShift), Ch('e')}},
        ParseCase{"EmptyGroupWithoutModifier", "a()b", Text(U"ab")},
        ParseCase{
            "GroupOfBracedKeys", "%({F4}{TAB})", {Named(Key::F4, kAlt), Named(Key::Tab, kAlt)}},
        ParseCase{"RepeatedName", "{LEFT 3}", Repeat(Named(Key::Left), 3)},
        ParseCase{"RepeatedCharacter", "{a 3}", Repeat(Ch('a'), 3)},
        ParseCase{"RepeatedBraceLiteral", "{} 2}{{ 2}", Text(U"}}{{")},
        ParseCase{"RepeatedSpace", "{  2}", Text(U"  ")},
        ParseCase{"RepeatZero", "a{TAB 0}b", Text(U"ab")},
        ParseCase{"RepeatWithModifierModifiesEach", "+{RIGHT 2}",
                  Repeat(Named(Key::Right, kShift), 2)},
        ParseCase{"RepeatedUnicode", "{€ 2}", Text(U"€€")},
        ParseCase{"LargestRepeat", "{x 32767}", Repeat(Ch('x'), 32767)},
        ParseCase{"ShellCharactersAreJustCharacters", "$HOME;|*&<>'\"\\",
                  Text(U"$HOME;|*&<>'\"\\")}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs over codes 32 to 126, the printable ASCII range. Of these 95 characters 8 are skipped,
// which leaves 87 that must parse to themselves.
TEST(SendKeysParse, EveryPrintableAsciiCharacterOutsideTheNotationIsItself) {
    // The same ten characters as in the braced test below, though two of them, the square
    // brackets, have no special meaning when bare.
    const std::string special = "%()+[]^{}~";
    for (char c = 32; c < 127; ++c) {
        SCOPED_TRACE(std::string(1, c));
        // The brackets stay in the test despite being listed as special: "[" alone is an ordinary
        // character, whereas "+" alone is a modifier with no key to act on.
        if (special.find(c) != std::string::npos && c != '[' && c != ']')
            continue;
        EXPECT_EQ(core::ParseSendKeys(std::string(1, c)), Strokes{Ch(char32_t(c))});
    }
}

// The closing brace is the delicate one. Its sequence is "{}}", so the parser must take the
// character after the opening brace as the key before it looks for the end; otherwise it would see
// empty braces, which are an error.
TEST(SendKeysParse, TheTenBracedCharactersOfTheLegendAreLiterals) {
    for (char c : std::string("%()+[]^{}~")) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_EQ(core::ParseSendKeys("{" + std::string(1, c) + "}"), Strokes{Ch(char32_t(c))});
    }
}

// Has no expected strokes, because each row must fail in the same way: with an exception that
// carries the same error number.
struct MalformedCase {
    const char* name;
    std::string keys;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

// A separate fixture is needed because a parameterised fixture is tied to one parameter type.
class SendKeysMalformedTest : public testing::TestWithParam<MalformedCase> {};

// Catches the error by hand instead of using EXPECT_THROW, since the number and the description
// are examined too. An exception of another type is not caught here, and GoogleTest reports it as
// a failure.
TEST_P(SendKeysMalformedTest, IsErrorFive) {
    try {
        core::ParseSendKeys(GetParam().keys);
        // Reached only when nothing was thrown. Without it a sequence that wrongly parses would
        // pass unnoticed.
        ADD_FAILURE() << "parsed without an error";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.number, core::kInvalidCall);
        EXPECT_FALSE(error.description.empty());
    }
}

// Several rows sit just past a valid one in the tables above: "{F17}" follows {F16}, and a count
// of 32768 follows the largest, 32767. The count of twenty nines exceeds 64 bits, so it must be
// rejected and not wrap round to a small number. "{}}}" is a valid literal followed by a stray
// brace. Of the UTF-8 rows, E2 82 is the euro sign without its last byte, C0 AF is a two-byte form
// of "/", and ED A0 80 encodes the surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SendKeysMalformedTest,
    testing::Values(
        MalformedCase{"OpeningBraceAtEnd", "ab{"}, MalformedCase{"UnclosedName", "{ENTER"},
        MalformedCase{"UnclosedCount", "{a 3"}, MalformedCase{"EmptyBraces", "{}"},
        MalformedCase{"LoneClosingBrace", "a}b"},
        MalformedCase{"ExtraClosingBraceAfterLiteral", "{}}}"},
        MalformedCase{"UnclosedGroup", "+(ab"}, MalformedCase{"LoneClosingParenthesis", "ab)"},
        MalformedCase{"UnknownName", "{ENTRE}"}, MalformedCase{"NameOfTwoCharacters", "{ab}"},
        MalformedCase{"F17IsNotAKey", "{F17}"}, MalformedCase{"CountNotANumber", "{LEFT x}"},
        MalformedCase{"CountNegative", "{LEFT -1}"}, MalformedCase{"CountEmpty", "{LEFT }"},
        MalformedCase{"CountWithTrailingSpace", "{LEFT 2 }"},
        MalformedCase{"CountTooLarge", "{LEFT 32768}"},
        MalformedCase{"CountHuge", "{a 99999999999999999999}"},
        MalformedCase{"ModifierAtEnd", "ab^"}, MalformedCase{"ModifiersAtEnd", "+%"},
        MalformedCase{"ModifierBeforeClosingParenthesis", "(a^)"},
        MalformedCase{"ModifierOnEmptyGroup", "^()"},
        MalformedCase{"OtherControlCharacter", std::string("a\x02")},
        MalformedCase{"LineFeed", "a\nb"}, MalformedCase{"DeleteCharacter", "\x7f"},
        MalformedCase{"NotUtf8", "caf\xE9"}, MalformedCase{"TruncatedUtf8", "\xE2\x82"},
        MalformedCase{"OverlongUtf8", "\xC0\xAF"}, MalformedCase{"Utf16Surrogate", "\xED\xA0\x80"},
        MalformedCase{"NotUtf8InsideBraces", "{\xFF}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Joins n copies of the piece, reserving the full length first so that the large sequences below
// are built without repeated reallocation. Zero copies give an empty string.
std::string Times(std::string_view piece, std::size_t n) {
    std::string text;
    text.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        text += piece;
    return text;
}

// The whole sequence is bounded, however its strokes are written.
TEST(SendKeysLimit, ASequenceOfExactlyTheLimitParses) {
    const std::size_t limit = core::kMaxKeyStrokes;
    // One repeat can give at most 32767 strokes, so the limit is split into full repeats and a
    // remainder. If the limit were 100000, this would be three full repeats, 98301 strokes, and
    // then "{a 1699}". A remainder of 0 would still work, because "{a 0}" is valid and adds
    // nothing.
    const std::string repeats =
        Times("{a 32767}", limit / 32767) + "{a " + std::to_string(limit % 32767) + "}";
    // Reaches the limit by three routes: counted repeats, bare characters, and tildes in a group.
    // The modifier and parentheses of the last one are not strokes and must not count towards the
    // limit.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"repeats", repeats},
        {"plain characters", std::string(limit, 'a')},
        {"tildes in a group", "+(" + std::string(limit, '~') + ")"},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(core::ParseSendKeys(keys).size(), limit);
    }
}

// Together with the test above this pins the boundary: exactly the limit parses, and one more
// stroke fails.
TEST(SendKeysLimit, OneStrokeMoreIsErrorFive) {
    const std::size_t limit = core::kMaxKeyStrokes;
    const std::string repeats =
        Times("{a 32767}", limit / 32767) + "{a " + std::to_string(limit % 32767) + "}";
    // The extra stroke comes after the repeats in one row and before them in another, so both a
    // single key and a counted repeat must be checked against the limit. The 9 is the length of
    // "{a 32767}", which gives 11111 copies. In the two bombs a short text stands for hundreds of
    // millions of strokes, so a parser that checked the total only after expanding would first
    // have to build them all.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"repeats then a character", repeats + "b"},
        {"a character then repeats", "b" + repeats},
        {"repeats then a named key", repeats + "{ENTER}"},
        {"plain characters", std::string(limit + 1, 'a')},
        {"tildes", std::string(limit + 1, '~')},
        // 100 kB of the largest repeat would be 364 million strokes.
        {"a bomb of repeats", Times("{a 32767}", 100000 / 9)},
        {"a bomb inside a group", "^(" + Times("{TAB 32767}", 10000) + ")"},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        try {
            core::ParseSendKeys(keys);
            ADD_FAILURE() << "parsed without an error";
        } catch (const core::Error& error) {
            EXPECT_EQ(error.number, core::kInvalidCall);
            // The error number is the same as for a malformed sequence, so the word in the
            // description is what shows that the limit was the reason.
            EXPECT_NE(error.description.find("keystrokes"), std::string::npos) << error.description;
        }
    }
}

// Covers four forms: a named key in braces with Ctrl written before Alt, a notation character that
// needs braces, a character outside ASCII written as UTF-8, and an unprintable control code
// written as its hexadecimal code point.
TEST(SendKeysParse, DescribingAStrokeWritesItInTheNotation) {
    EXPECT_EQ(core::DescribeStroke(Named(Key::F5, kCtrl | kAlt)), "^%{F5}");
    EXPECT_EQ(core::DescribeStroke(Ch('+', kShift)), "+{+}");
    EXPECT_EQ(core::DescribeStroke(Ch(U'€')), "€");
    EXPECT_EQ(core::DescribeStroke(Ch(0x90)), "{U+0090}");
}

} // namespace
