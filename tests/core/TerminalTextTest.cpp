// Task texts as the companion command prints them: what is escaped, what passes, and that the
// escapes read back to the very bytes.
#include "TerminalText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

// Checks core::TerminalText in two ways: a table of inputs with the exact text each must give,
// then 2000 random byte strings. The random test needs no expected texts, because ReadBack undoes
// the escapes and must return the input, and a walk over the output with core::Utf8SequenceLength
// and core::IsC1Control catches what was left unescaped. The table pins the exact spelling of the
// escapes, which a round trip alone would not.
TEST(TerminalText, EscapesWhatATerminalWouldActOn) {
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "Backup", "Backup"},
        {"empty", "", ""},
        {"escape", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"title change", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"backspace", "ab\bc", "ab\\x08c"},
        {"nul", "a\0b"s, "a\\x00b"},
        {"tab, return", "a\tb\rc", "a\\x09b\\x0dc"},
        {"keyboard separator", "Editor\x01^s", "Editor\\x01^s"},
        {"delete", "a\x7f", "a\\x7f"},
        {"C1 CSI",
         "\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"C1 first and last", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
        {"lone CSI byte",
         "\x9b"
         "2J",
         "\\x9b2J"},
        {"no-break space passes", "\xc2\xa0", "\xc2\xa0"},
        {"letters beyond ASCII pass", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80"},
        {"invalid bytes", "\xff \xc0\xaf \xed\xa0\x80", "\\xff \\xc0\\xaf \\xed\\xa0\\x80"},
        {"cut sequence", "\xe2\x80", "\\xe2\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        // A backslash stays itself unless an x follows, which would read as an escape.
        {"lone backslash", "C:\\temp\\new", "C:\\temp\\new"},
        {"backslash at the end", "a\\", "a\\"},
        {"backslash before x", "\\x1b", "\\x5cx1b"},
        {"backslash before X", "\\X", "\\X"},
        {"two backslashes before x", "\\\\x", "\\\\x5cx"},
        {"backslash before a control", "\\\x1b", "\\\\x1b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::TerminalText(c.text), c.shown) << c.what;
}

// \xHH is one byte; any other backslash is itself.
std::string ReadBack(std::string_view shown) {
    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // i + 3 is the index of the second digit, so a cut escape at the end is copied as it
        // stands. stoi throws where it finds no hex number, so an x after a backslash has to begin
        // an escape. From \x5cx1b this takes 5c as a backslash and then copies x1b, which gives
        // the text \x1b in four characters, not an escape byte.
        if (shown[i] == '\\' && i + 3 < shown.size() && shown[i + 1] == 'x') {
            text += static_cast<char>(std::stoi(std::string(shown.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            text += shown[i];
        }
    }
    return text;
}

TEST(TerminalText, AnyBytesGiveSafeTextThatReadsBackToThem) {
    // The fixed seed repeats the same strings on each run, so a failure can be reproduced.
    std::mt19937 random(27);
    std::uniform_int_distribution<int> byte(0, 255);
    // Backslashes and x's often, so that they meet each other and the escapes.
    const std::string often = "\\x\x1b\xc2\x9b";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // 0 to 23 bytes, so the empty text comes up as well.
        const int length = byte(random) % 24;
        // About three bytes in eight (96 of 256) come from the five in often, where c2 followed by
        // 9b makes a C1 control.
        for (int i = 0; i < length; ++i)
            text += byte(random) < 96 ? often[static_cast<std::size_t>(byte(random)) % often.size()]
                                      : static_cast<char>(byte(random));
        const std::string shown = core::TerminalText(text);
        ASSERT_EQ(ReadBack(shown), text) << shown;
        // Goes by whole sequences, because a byte such as 9b is harmless inside a longer
        // character.
        for (std::size_t i = 0; i < shown.size();) {
            const auto c = static_cast<unsigned char>(shown[i]);
            const std::size_t used = core::Utf8SequenceLength(std::string_view(shown).substr(i));
            // Has to end the test at zero, or i would stop advancing and the loop would never
            // finish.
            ASSERT_NE(used, 0u) << "no valid UTF-8: " << shown;
            ASSERT_FALSE(c < 0x20 || c == 0x7F) << shown;
            ASSERT_FALSE(core::IsC1Control(std::string_view(shown).substr(i), used)) << shown;
            i += used;
        }
    }
}

} // namespace
