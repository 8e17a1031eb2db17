// The keysym presses and releases the portal gets for each kind of stroke.
#include "PortalKeysyms.h"
#include "Error.h"

#include <QTest>

using platform::portal::KeysymEvent;
using platform::portal::KeysymEventsOf;

// Checks the exact order of key events that KeysymEventsOf makes from a SendKeys stroke. Qt Test
// pairs typesEachStroke with typesEachStroke_data by the _data suffix and runs it once for each
// row, which holds a sequence and its expected events. Declaring the metatype lets a vector of
// events be a column of that table. The last test builds its stroke by hand and expects an error
// instead of events.
Q_DECLARE_METATYPE(std::vector<KeysymEvent>)

namespace QTest {
// QCOMPARE calls this to print both sides of a mismatch; a tap of "a" reads "+61 -61 ". Qt Test
// frees the result with delete[], so it must be a copy from qstrdup: text itself dies on return.
template <> char* toString(const std::vector<KeysymEvent>& events) {
    QByteArray text;
    for (const auto& event : events)
        text += (event.pressed ? "+" : "-") + QByteArray::number(event.keysym, 16) + " ";
    return qstrdup(text.constData());
}
} // namespace QTest

class PortalKeysymsTest : public QObject {
    Q_OBJECT

private slots:
    void typesEachStroke_data();
    void typesEachStroke();
    void characterWithoutKeysymTypesNothing();
};

void PortalKeysymsTest::typesEachStroke_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<std::vector<KeysymEvent>>("events");

    auto tap = [](std::uint32_t keysym) {
        return std::vector<KeysymEvent>{{keysym, true}, {keysym, false}};
    };
    QTest::newRow("lower case") << QByteArray("a") << tap(0x61);
    QTest::newRow("upper case, no Shift of ours") << QByteArray("A") << tap(0x41);
    QTest::newRow("shifted digit character") << QByteArray("!") << tap(0x21);
    QTest::newRow("umlaut") << QByteArray("\xC3\xA4") << tap(0xe4);
    QTest::newRow("euro") << QByteArray("\xE2\x82\xAC") << tap(0x20ac);
    // Characters without a keysym of their own get 0x1000000 plus the code point: U+1F600 becomes
    // 0x101f600.
    QTest::newRow("no legacy keysym") << QByteArray("\xF0\x9F\x98\x80") << tap(0x101f600);
    QTest::newRow("enter") << QByteArray("~") << tap(0xff0d);
    QTest::newRow("braced plus") << QByteArray("{+}") << tap(0x2b);
    QTest::newRow("named keys") << QByteArray("{BACKSPACE}") << tap(0xff08);
    QTest::newRow("page down") << QByteArray("{PGDN}") << tap(0xff56);
    QTest::newRow("F16") << QByteArray("{F16}") << tap(0xffcd);
    QTest::newRow("shift") << QByteArray("+a")
                           << std::vector<KeysymEvent>{
                                  {0xffe1, true}, {0x61, true}, {0x61, false}, {0xffe1, false}};
    // Ctrl or Alt with a letter is the letter's key: an upper-case keysym would make the
    // desktop add Shift, and "^C" would arrive as Ctrl+Shift+C.
    const auto held = [](std::uint32_t modifier, std::uint32_t keysym) {
        return std::vector<KeysymEvent>{
            {modifier, true}, {keysym, true}, {keysym, false}, {modifier, false}};
    };
    QTest::newRow("ctrl with an upper-case letter") << QByteArray("^C") << held(0xffe3, 0x63);
    QTest::newRow("ctrl with a lower-case letter") << QByteArray("^c") << held(0xffe3, 0x63);
    QTest::newRow("alt with an upper-case letter") << QByteArray("%F") << held(0xffe9, 0x66);
    QTest::newRow("ctrl with a digit") << QByteArray("^1") << held(0xffe3, 0x31);
    // Only ASCII letters are lowered under Ctrl: U+00C4 keeps its own keysym 0xc4 and does not
    // become 0xe4.
    QTest::newRow("ctrl beyond ASCII stays") << QByteArray("^\xC3\x84") << held(0xffe3, 0xc4);
    QTest::newRow("shift and ctrl with a letter")
        << QByteArray("+^C")
        << std::vector<KeysymEvent>{{0xffe1, true}, {0xffe3, true},  {0x63, true},
                                    {0x63, false},  {0xffe3, false}, {0xffe1, false}};
    // Modifiers nest around the key: Shift, Ctrl and Alt go down, Tab is tapped, then Alt, Ctrl
    // and Shift come up.
    QTest::newRow("all three, released in reverse")
        << QByteArray("+^%{TAB}")
        << std::vector<KeysymEvent>{{0xffe1, true},  {0xffe3, true},  {0xffe9, true},
                                    {0xff09, true},  {0xff09, false}, {0xffe9, false},
                                    {0xffe3, false}, {0xffe1, false}};
}

void PortalKeysymsTest::typesEachStroke() {
    QFETCH(QByteArray, keys);
    QFETCH(std::vector<KeysymEvent>, events);
    const auto strokes = core::ParseSendKeys(keys.toStdString());
    // A failed QCOMPARE returns from the test, so strokes[0] below is not read from an empty list.
    QCOMPARE(strokes.size(), std::size_t(1));
    QCOMPARE(KeysymEventsOf(strokes[0]), events);
}

void PortalKeysymsTest::characterWithoutKeysymTypesNothing() {
    core::KeyStroke nonCharacter;
    nonCharacter.character = 0xFFFE;
    try {
        KeysymEventsOf(nonCharacter);
        // Reached only if the call returns normally; without it, a missing exception would pass
        // unnoticed.
        QFAIL("U+FFFE has no keysym");
    } catch (const core::Error& error) {
        QCOMPARE(error.number, core::kInvalidCall);
        QCOMPARE(error.description, std::string("no key types the character U+FFFE"));
    }
}

QTEST_GUILESS_MAIN(PortalKeysymsTest)

#include "PortalKeysymsTest.moc"
