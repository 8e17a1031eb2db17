// What each kind of stroke sends before any keyboard layout: Ctrl and Alt with a letter mean the
// letter's key, everything else goes as the notation names it.
#include "KeyStrokeRule.h"
#include "SendKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace core {
void PrintTo(const StrokeToSend& send, std::ostream* os) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(send.codePoint));
    *os << (send.key == Key::Character ? std::string(code) : std::string(KeyName(send.key)))
        << " with modifiers " << int(send.modifiers);
}
} // namespace core

namespace {

using core::Key;
using core::StrokeToSend;

constexpr std::uint8_t kShift = core::kShiftModifier;
constexpr std::uint8_t kCtrl = core::kControlModifier;
constexpr std::uint8_t kAlt = core::kAltModifier;

StrokeToSend Sends(char32_t codePoint, std::uint8_t modifiers = 0) {
    return {Key::Character, codePoint, modifiers};
}
StrokeToSend SendsKey(Key key, std::uint8_t modifiers = 0) {
    return {key, 0, modifiers};
}

TEST(KeyStrokeRule, EachStrokeSendsItsKeyOrCharacter) {
    const struct {
        const char* keys;
        StrokeToSend sent;
    } cases[] = {
        // Letters alone and with Shift alone: as written.
        {"a", Sends(U'a')},
        {"A", Sends(U'A')},
        {"+a", Sends(U'a', kShift)},
        {"+A", Sends(U'A', kShift)},
        // With Ctrl or Alt, the letter's key: lower case, whatever the case written.
        {"^a", Sends(U'a', kCtrl)},
        {"^C", Sends(U'c', kCtrl)},
        {"%A", Sends(U'a', kAlt)},
        {"%z", Sends(U'z', kAlt)},
        {"^%Z", Sends(U'z', kCtrl | kAlt)},
        {"+^C", Sends(U'c', kShift | kCtrl)},
        {"+%C", Sends(U'c', kShift | kAlt)},
        {"+^%Q", Sends(U'q', kShift | kCtrl | kAlt)},
        // The characters around the letters are no letters.
        {"^@", Sends(U'@', kCtrl)},
        {"^{[}", Sends(U'[', kCtrl)},
        {"^`", Sends(U'`', kCtrl)},
        // Digits and punctuation with Ctrl: as written.
        {"^1", Sends(U'1', kCtrl)},
        {"^!", Sends(U'!', kCtrl)},
        {"%-", Sends(U'-', kAlt)},
        {"^/", Sends(U'/', kCtrl)},
        {"+1", Sends(U'1', kShift)},
        // Named keys.
        {"{ENTER}", SendsKey(Key::Enter)},
        {"~", SendsKey(Key::Enter)},
        {"^{F5}", SendsKey(Key::F5, kCtrl)},
        {"%{F4}", SendsKey(Key::F4, kAlt)},
        {"+{TAB}", SendsKey(Key::Tab, kShift)},
        {"{CAPSLOCK}", SendsKey(Key::CapsLock)},
        // Braced characters are the characters.
        {"{+}", Sends(U'+')},
        {"{%}", Sends(U'%')},
        {"{~}", Sends(U'~')},
        {"{{}", Sends(U'{')},
        {"^{^}", Sends(U'^', kCtrl)},
        // Beyond ASCII: the code point, with Ctrl and Alt too.
        {"ä", Sends(U'ä')},
        {"^ä", Sends(U'ä', kCtrl)},
        {"%Ä", Sends(U'Ä', kAlt)},
        {"€", Sends(U'€')},
        {"^€", Sends(U'€', kCtrl)},
        {"中", Sends(U'中')},
        {"+%中", Sends(U'中', kShift | kAlt)},
    };
    for (const auto& c : cases) {
        const auto strokes = core::ParseSendKeys(c.keys);
        ASSERT_EQ(strokes.size(), 1u) << c.keys;
        EXPECT_EQ(core::StrokeToSendFor(strokes[0]), c.sent) << c.keys;
    }
}

} // namespace
