/*
 * Feeds key events to a KeyRecorderWindow and checks the macro text it builds, its layout and the
 * ways a recording ends. The translation tests just show the window, send events straight to one
 * of its widgets and read keys(). The recording tests go through WhileRecording(), which runs a
 * callback inside the modal Record() and hands back its result: a text, possibly empty, after a
 * stop, and no value after another kind of close. Each test creates its HelpViewer before the
 * recorder that uses it, so the viewer is destroyed last.
 */
#include "KeyRecorderWindow.h"
#include "HelpViewer.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <functional>

using ui::KeyRecorderWindow;

namespace {

// One key event as X11 delivers it through Qt. A held key repeats as pairs of a release and a
// press, both marked as repeats.
struct Step {
    enum Kind { Press, Release, RepeatRelease, RepeatPress } kind;
    int key;
    // What the key types, possibly a control character; empty for releases and for keys that type
    // nothing.
    QString text;
    // The modifiers the event itself reports. X11 gives the state before the event, so pressing
    // Shift carries none and releasing it still carries Shift.
    Qt::KeyboardModifiers modifiers;
};

Step P(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {}) {
    return {Step::Press, key, text, modifiers};
}
Step R(int key, Qt::KeyboardModifiers modifiers = {}) {
    return {Step::Release, key, {}, modifiers};
}
// Held(key, text, 3) makes eight steps: the press, three pairs of repeats and the final release.
// That is four presses in all, so a held "a" types "aaaa". With 0 repeats it is a plain click.
QList<Step> Held(int key, const QString& text, int repeats) {
    QList<Step> steps{P(key, text)};
    for (int i = 0; i < repeats; ++i)
        steps << Step{Step::RepeatRelease, key, {}, {}} << Step{Step::RepeatPress, key, text, {}};
    steps << R(key);
    return steps;
}

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;
constexpr auto Keypad = Qt::KeypadModifier;

// Passes the text on as the step gives it, where QTest::keyClick would make up its own. That
// matters for Ctrl+C, which has to arrive with the text \x03 as it does from a keyboard.
void Send(QWidget* target, const Step& step) {
    const bool press = step.kind == Step::Press || step.kind == Step::RepeatPress;
    const bool repeat = step.kind == Step::RepeatPress || step.kind == Step::RepeatRelease;
    QTest::simulateEvent(target, press, step.key, step.modifiers, step.text, repeat);
}

// Finds the widget a table row names. A name not matched here, the table's "txtKeys" among them,
// means the key box itself.
QWidget* Target(KeyRecorderWindow& recorder, const QString& name) {
    if (name == QLatin1String("cmdStop"))
        return recorder.stopButton();
    if (name == QLatin1String("cmdHelp"))
        return recorder.helpButton();
    if (name == QLatin1String("viewport"))
        return recorder.keysEdit()->viewport();
    if (name == QLatin1String("window"))
        return &recorder;
    return recorder.keysEdit();
}

// Runs `inside` while Record is showing the recorder modally; a recorder still up afterwards is
// closed by force, so that a failure cannot hang the test.
std::optional<QString> WhileRecording(KeyRecorderWindow& recorder, QWidget* owner,
                                      const std::function<void()>& inside) {
    // Record() blocks in its own event loop, so the callback is queued first and runs once that
    // loop turns. With the recorder as its context the call is dropped if the recorder is
    // destroyed before.
    QTimer::singleShot(0, &recorder, [&recorder, inside] {
        QVERIFY(recorder.isVisible());
        recorder.activateWindow();
        // A failed check leaves just this lambda and not the test function. `inside` is then
        // skipped, and the guard below ends the recording.
        QVERIFY(QTest::qWaitForWindowActive(&recorder));
        inside();
    });
    // Local to this call: when Record() returns in time, the timer is destroyed with the function
    // and does not fire into a later recording.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &recorder, [&recorder] {
        if (recorder.isVisible()) {
            qWarning("the recorder stayed open");
            // Makes Record() return no value, so a test that expects a text fails instead of
            // waiting forever.
            recorder.close();
        }
    });
    // Started before Record(), since no line after that call runs until the recorder has closed.
    guard.start(5000);
    return recorder.Record(owner);
}

// The build has to define the macro as a string literal, because QStringLiteral accepts nothing
// else.
const QString kHelpFolder = QStringLiteral(QUIBEX_HELP_SOURCE);

} // namespace

// Makes Step known to the meta-type system, so that a list of steps can be a column of test data.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Step)

class KeyRecorderWindowTest : public QObject {
    Q_OBJECT
private slots:
    void looksAsDesigned() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        QCOMPARE(recorder.windowTitle(), QStringLiteral("Key Macro Recorder"));
        const Qt::WindowFlags flags = recorder.windowFlags();
        // With this hint Qt leaves out the default title bar buttons and shows just those asked
        // for by flags, so the absence of the flags below is what keeps the buttons away.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        for (const Qt::WindowType hidden :
             {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
              Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            QVERIFY2(!(flags & hidden), "no control box");
        // Equal limits make the window's size fixed.
        QCOMPARE(recorder.minimumSize(), recorder.maximumSize());
        QCOMPARE(recorder.width(), 489);
        // A lower bound, while the width is exact: the legend wraps, and its height depends on the
        // font.
        QVERIFY(recorder.height() >= 164);

        QCOMPARE(recorder.keysLabel()->text(), QStringLiteral("Key(s) to be sent :"));
        QVERIFY(recorder.keysLabel()->font().bold());
        QCOMPARE(recorder.keysLabel()->font().pointSizeF(), 8.25);
        QCOMPARE(recorder.keysLabel()->pos(), QPoint(8, 16));
        QCOMPARE(recorder.helpButton()->text(), QStringLiteral("Help"));
        QCOMPARE(recorder.helpButton()->geometry(), QRect(296, 8, 81, 25));
        QCOMPARE(recorder.stopButton()->text(), QStringLiteral("Stop Record"));
        QCOMPARE(recorder.stopButton()->geometry(), QRect(400, 8, 81, 25));
        for (const QPushButton* button : {recorder.helpButton(), recorder.stopButton()}) {
            // In a dialog, Enter presses such a button; here Enter is a key to be recorded.
            QVERIFY2(!button->isDefault() && !button->autoDefault(), "neither default nor cancel");
            // Tab is recorded as well and must not find a widget to move to.
            QVERIFY2(!(button->focusPolicy() & Qt::TabFocus), "no tab stop");
        }
        QPlainTextEdit* keys = recorder.keysEdit();
        // The box ends at 8 + 473 = 481, level with the Stop Record button at 400 + 81, and leaves
        // a margin of 8 in the width of 489.
        QCOMPARE(keys->geometry(), QRect(8, 40, 473, 81));
        QVERIFY(keys->isReadOnly());
        QVERIFY(!(keys->focusPolicy() & Qt::TabFocus));
        QCOMPARE(keys->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(keys->toPlainText().isEmpty());

        QCOMPARE(recorder.legend()->text(),
                 QStringLiteral("LEGEND: +=Shift, ^=Ctrl, %=Alt, {+}=+, {^}=^, {%}=%, {~}=~, "
                                "{{}={, {}}=}, {[}=[, {]}=], {(}=(, {)}=)"));
        QVERIFY(recorder.legend()->wordWrap());
        QVERIFY(recorder.legend()->frameShape() != QFrame::NoFrame);
        QCOMPARE(recorder.legend()->pos(), QPoint(8, 136));
        // The wrapped text needs this height at the label's actual width; with less, its last line
        // would be cut off.
        QVERIFY2(recorder.legend()->height() >=
                     recorder.legend()->heightForWidth(recorder.legend()->width()),
                 "the whole legend shows");
        // findChildren() also returns nested widgets, such as the box's viewport. Their geometry
        // is relative to their own parent, so only direct children can be compared with the
        // window's rectangle.
        for (const QWidget* child : recorder.findChildren<QWidget*>())
            if (child->parentWidget() == &recorder)
                QVERIFY2(recorder.rect().contains(child->geometry()),
                         qPrintable(child->objectName() + " leaves the window"));
        QVERIFY2(recorder.keysLabel()->width() >= recorder.keysLabel()->sizeHint().width(),
                 "the label is cut off");
    }

    // Each row gives the events, the widget that receives them and the macro text expected. Taken
    // together the rows set the rule: plain characters are recorded at the press, while
    // combinations and keys without a text, such as arrows and function keys, are recorded at the
    // real release with the modifiers that event carries.
    void translatesTheKeyEvents_data() {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("keys");

        const QString box = QStringLiteral("txtKeys");
        QTest::newRow("a") << QList<Step>{P(Qt::Key_A, "a"), R(Qt::Key_A)} << box << "a";
        // Shift leaves no "+" in the text; it shows in the capital letter alone.
        QTest::newRow("Shift+a") << QList<Step>{P(Qt::Key_Shift), P(Qt::Key_A, "A", Shift),
                                                R(Qt::Key_A, Shift), R(Qt::Key_Shift, Shift)}
                                 << box << "A";
        // A bare % means Alt in the macro text, so a typed one is put in braces.
        QTest::newRow("Shift+5 types %")
            << QList<Step>{P(Qt::Key_Shift), P(Qt::Key_Percent, "%", Shift),
                           R(Qt::Key_Percent, Shift), R(Qt::Key_Shift, Shift)}
            << box << "{%}";
        QTest::newRow("Enter") << QList<Step>{P(Qt::Key_Return, "\r"), R(Qt::Key_Return)} << box
                               << "{ENTER}";
        QTest::newRow("keypad Enter")
            << QList<Step>{P(Qt::Key_Enter, "\r", Keypad), R(Qt::Key_Enter, Keypad)} << box
            << "{ENTER}";
        // Shift has no visible effect on a key without a text: the result is the same as for Left
        // alone.
        QTest::newRow("Shift+Left") << QList<Step>{P(Qt::Key_Shift), P(Qt::Key_Left, {}, Shift),
                                                   R(Qt::Key_Left, Shift), R(Qt::Key_Shift, Shift)}
                                    << box << "{LEFT}";
        // Nothing is recorded for \x03 at the press; ^C comes from releasing C while Ctrl is still
        // reported.
        QTest::newRow("Ctrl+C released before Ctrl")
            << QList<Step>{P(Qt::Key_Control), P(Qt::Key_C, "\x03", Ctrl), R(Qt::Key_C, Ctrl),
                           R(Qt::Key_Control, Ctrl)}
            << box << "^C";
        // C's release no longer reports Ctrl, and the press recorded nothing, so the text stays
        // empty.
        QTest::newRow("Ctrl released before C loses the combination")
            << QList<Step>{P(Qt::Key_Control), P(Qt::Key_C, "\x03", Ctrl), R(Qt::Key_Control, Ctrl),
                           R(Qt::Key_C)}
            << box << "";
        QTest::newRow("Ctrl+Shift+C")
            << QList<Step>{P(Qt::Key_C, "\x03", Ctrl | Shift), R(Qt::Key_C, Ctrl | Shift)} << box
            << "^C";
        // Both modifiers are read from F5's release. Ctrl's sign comes before Alt's, and releasing
        // the modifiers afterwards adds nothing.
        QTest::newRow("Ctrl+Alt+F5") << QList<Step>{P(Qt::Key_Control),
                                                    P(Qt::Key_Alt, {}, Ctrl),
                                                    P(Qt::Key_F5, {}, Ctrl | Alt),
                                                    R(Qt::Key_F5, Ctrl | Alt),
                                                    R(Qt::Key_Alt, Ctrl | Alt),
                                                    R(Qt::Key_Control, Ctrl)}
                                     << box << "^%{F5}";
        // Delete loses its modifiers, as Insert does in the next row, whereas Ctrl+Home further
        // down keeps its sign.
        QTest::newRow("Ctrl+Delete")
            << QList<Step>{P(Qt::Key_Delete, "\x7f", Ctrl), R(Qt::Key_Delete, Ctrl)} << box
            << "{DEL}";
        QTest::newRow("Ctrl+Alt+Insert")
            << QList<Step>{P(Qt::Key_Insert, {}, Ctrl | Alt), R(Qt::Key_Insert, Ctrl | Alt)} << box
            << "{INSERT}";
        // Two entries from one click: the press brings the backspace character, recorded as
        // {BACKSPACE}, and the release then adds ^H. Ctrl+I, Ctrl+M and Ctrl+[ work the same way
        // with tab, return and escape.
        QTest::newRow("Ctrl+H") << QList<Step>{P(Qt::Key_H, "\b", Ctrl), R(Qt::Key_H, Ctrl)} << box
                                << "{BACKSPACE}^H";
        QTest::newRow("Ctrl+I") << QList<Step>{P(Qt::Key_I, "\t", Ctrl), R(Qt::Key_I, Ctrl)} << box
                                << "{TAB}^I";
        QTest::newRow("Ctrl+M") << QList<Step>{P(Qt::Key_M, "\r", Ctrl), R(Qt::Key_M, Ctrl)} << box
                                << "{ENTER}^M";
        // After ^ comes the character U+00DB and not the bracket itself; the semicolon row
        // likewise expects U+00BA.
        QTest::newRow("Ctrl+[") << QList<Step>{P(Qt::Key_BracketLeft, "\x1b", Ctrl),
                                               R(Qt::Key_BracketLeft, Ctrl)}
                                << box << QStringLiteral("{ESC}^\u00DB");
        QTest::newRow("Shift+F1") << QList<Step>{P(Qt::Key_F1, {}, Shift), R(Qt::Key_F1, Shift)}
                                  << box << "{F1}";
        QTest::newRow("F12") << QList<Step>{P(Qt::Key_F12), R(Qt::Key_F12)} << box << "{F12}";
        QTest::newRow("Shift alone")
            << QList<Step>{P(Qt::Key_Shift), R(Qt::Key_Shift, Shift)} << box << "";
        QTest::newRow("Ctrl alone")
            << QList<Step>{P(Qt::Key_Control), R(Qt::Key_Control, Ctrl)} << box << "";
        QTest::newRow("Alt alone") << QList<Step>{P(Qt::Key_Alt), R(Qt::Key_Alt, Alt)} << box << "";
        // A typed character outside ASCII is not recorded, neither at the press nor at the
        // release.
        QTest::newRow("e acute typed directly")
            << QList<Step>{P(Qt::Key_Eacute, QStringLiteral("\u00E9")), R(Qt::Key_Eacute)} << box
            << "";
        // One key event that brings more than one character is left out as a whole.
        QTest::newRow("a text of two characters")
            << QList<Step>{P(Qt::Key_E, QStringLiteral("\u00B4e")), R(Qt::Key_E)} << box << "";
        // The keypad flag matters with Ctrl: this gives ^k, and keypad 0 gives ^`, while the digit
        // row's 1 gives ^1. Without Ctrl, keypad 1 is simply "1".
        QTest::newRow("keypad plus with Ctrl")
            << QList<Step>{P(Qt::Key_Plus, "+", Ctrl | Keypad), R(Qt::Key_Plus, Ctrl | Keypad)}
            << box << "^k";
        QTest::newRow("keypad 1") << QList<Step>{P(Qt::Key_1, "1", Keypad), R(Qt::Key_1, Keypad)}
                                  << box << "1";
        QTest::newRow("keypad 0 with Ctrl")
            << QList<Step>{P(Qt::Key_0, "0", Ctrl | Keypad), R(Qt::Key_0, Ctrl | Keypad)} << box
            << "^`";
        // Without Num Lock the key arrives as Home with the keypad flag, which makes no difference
        // here.
        QTest::newRow("keypad 7 without Num Lock")
            << QList<Step>{P(Qt::Key_Home, {}, Keypad), R(Qt::Key_Home, Keypad)} << box << "{HOME}";
        QTest::newRow("held a repeats") << Held(Qt::Key_A, "a", 3) << box << "aaaa";
        // The three repeated releases are ignored and the final one counts, so holding the arrow
        // gives one {RIGHT}, unlike the held letter above.
        QTest::newRow("held Right arrow once") << Held(Qt::Key_Right, {}, 3) << box << "{RIGHT}";
        // Unlike Ctrl+H, the real Backspace key gives no {BACKSPACE} at the press; the raw
        // character follows the sign. Tab, Enter and Escape with Ctrl or Alt do the same.
        QTest::newRow("Ctrl+Backspace")
            << QList<Step>{P(Qt::Key_Backspace, "\b", Ctrl), R(Qt::Key_Backspace, Ctrl)} << box
            << "^\b";
        QTest::newRow("Alt+Tab") << QList<Step>{P(Qt::Key_Tab, "\t", Alt), R(Qt::Key_Tab, Alt)}
                                 << box << "%\t";
        QTest::newRow("Ctrl+Enter")
            << QList<Step>{P(Qt::Key_Return, "\r", Ctrl), R(Qt::Key_Return, Ctrl)} << box << "^\r";
        QTest::newRow("Alt+Escape")
            << QList<Step>{P(Qt::Key_Escape, "\x1b", Alt), R(Qt::Key_Escape, Alt)} << box
            << "%\x1b";
        // The press brings "f", but with Alt held it is not taken as typed text. The F comes from
        // the key, which is why it is a capital.
        QTest::newRow("Alt+F types no f")
            << QList<Step>{P(Qt::Key_F, "f", Alt), R(Qt::Key_F, Alt)} << box << "%F";
        QTest::newRow("Ctrl+1 types no 1")
            << QList<Step>{P(Qt::Key_1, "1", Ctrl), R(Qt::Key_1, Ctrl)} << box << "^1";
        QTest::newRow("Ctrl+semicolon key")
            << QList<Step>{P(Qt::Key_Semicolon, ";", Ctrl), R(Qt::Key_Semicolon, Ctrl)} << box
            << QStringLiteral("^\u00BA");
        // Qt delivers Shift+Tab as a key of its own, Backtab; its tab text makes it {TAB}.
        QTest::newRow("Shift+Tab")
            << QList<Step>{P(Qt::Key_Backtab, "\t", Shift), R(Qt::Key_Backtab, Shift)} << box
            << "{TAB}";
        QTest::newRow("Ctrl+Home")
            << QList<Step>{P(Qt::Key_Home, {}, Ctrl), R(Qt::Key_Home, Ctrl)} << box << "^{HOME}";
        QTest::newRow("Alt+Page Down")
            << QList<Step>{P(Qt::Key_PageDown, {}, Alt), R(Qt::Key_PageDown, Alt)} << box
            << "%{PGDN}";
        // Presses without releases, which is enough because characters are recorded at the press.
        // Each one is wrapped in braces, the braces themselves too: "{" gives "{{}" and "}" gives
        // "{}}".
        QTest::newRow("the ten specials")
            << QList<Step>{P(Qt::Key_Percent, "%", Shift),     P(Qt::Key_ParenLeft, "(", Shift),
                           P(Qt::Key_ParenRight, ")", Shift),  P(Qt::Key_Plus, "+", Shift),
                           P(Qt::Key_BracketLeft, "["),        P(Qt::Key_BracketRight, "]"),
                           P(Qt::Key_AsciiCircum, "^", Shift), P(Qt::Key_BraceLeft, "{", Shift),
                           P(Qt::Key_BraceRight, "}", Shift),  P(Qt::Key_AsciiTilde, "~", Shift)}
            << box << "{%}{(}{)}{+}{[}{]}{^}{{}{}}{~}";
        QTest::newRow("Hi and Enter")
            << QList<Step>{P(Qt::Key_Shift),        P(Qt::Key_H, "H", Shift), R(Qt::Key_H, Shift),
                           R(Qt::Key_Shift, Shift), P(Qt::Key_I, "i"),        R(Qt::Key_I),
                           P(Qt::Key_Return, "\r"), R(Qt::Key_Return)}
            << box << "Hi{ENTER}";
        QTest::newRow("a key with no code")
            << QList<Step>{P(Qt::Key_Launch0), R(Qt::Key_Launch0)} << box << "";
        // In this and the next three rows the event goes to a widget other than the box. The
        // recorder has to catch it before that widget acts on it, or Space would press the button.
        QTest::newRow("key preview: Space at Stop Record")
            << QList<Step>{P(Qt::Key_Space, " "), R(Qt::Key_Space)} << "cmdStop"
            << " ";
        QTest::newRow("key preview: Enter at Help")
            << QList<Step>{P(Qt::Key_Return, "\r"), R(Qt::Key_Return)} << "cmdHelp"
            << "{ENTER}";
        QTest::newRow("key preview: Escape at the window")
            << QList<Step>{P(Qt::Key_Escape, "\x1b"), R(Qt::Key_Escape)} << "window"
            << "{ESC}";
        QTest::newRow("key preview: Tab at the box's viewport")
            << QList<Step>{P(Qt::Key_Tab, "\t"), R(Qt::Key_Tab)} << "viewport"
            << "{TAB}";
    }

    void translatesTheKeyEvents() {
        QFETCH(QList<Step>, steps);
        QFETCH(QString, target);
        QFETCH(QString, keys);
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        // Shown without Record(), so there is no modal loop and the events can be sent one after
        // another.
        recorder.show();
        QSignalSpy stopped(recorder.stopButton(), &QPushButton::clicked);
        QSignalSpy helped(recorder.helpButton(), &QPushButton::clicked);
        QWidget* receiver = Target(recorder, target);
        for (const Step& step : steps)
            Send(receiver, step);
        QCOMPARE(recorder.keys(), keys);
        // The window is still open and neither button was clicked, so the keys were recorded and
        // had no other effect.
        QVERIFY(recorder.isVisible());
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(helped.count(), 0);
    }

    // Here QTest chooses the texts, which differ from those of a keyboard; the recorder has to
    // reach the same macro from them.
    void qtestsOwnKeyClicksGiveTheSameTexts() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        recorder.show();
        QWidget* box = recorder.keysEdit();
        QTest::keyClick(box, 'a');
        QTest::keyClick(box, Qt::Key_Left, Shift);
        QTest::keyClick(box, Qt::Key_F5, Ctrl | Alt);
        QTest::keyClick(box, Qt::Key_S, Ctrl); // QTest gives it the text "s"
        // Press and release sent apart give the same {DEL} as the table's row for Ctrl+Delete.
        QTest::keyPress(box, Qt::Key_Delete, Ctrl);
        QTest::keyRelease(box, Qt::Key_Delete, Ctrl);
        QTest::keyClicks(box, QStringLiteral("x+y"));
        QCOMPARE(recorder.keys(), QStringLiteral("a{LEFT}^%{F5}^S{DEL}x{+}y"));
    }

    void everyLetterDigitAndFunctionKeyWithCtrl() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        recorder.show();
        QString expected;
        for (int i = 0; i < 26; ++i) {
            // With Ctrl a letter types the control character of its place in the alphabet: A gives
            // 1 and Z gives 26.
            Send(recorder.keysEdit(), P(Qt::Key_A + i, QString(QChar(1 + i)), Ctrl));
            Send(recorder.keysEdit(), R(Qt::Key_A + i, Ctrl));
            expected += QStringLiteral("^") + QChar('A' + i);
        }
        for (int i = 0; i < 10; ++i) {
            Send(recorder.keysEdit(), P(Qt::Key_0 + i, QString(QChar('0' + i)), Ctrl));
            Send(recorder.keysEdit(), R(Qt::Key_0 + i, Ctrl));
            expected += QStringLiteral("^") + QChar('0' + i);
        }
        for (int i = 0; i < 12; ++i) {
            Send(recorder.keysEdit(), P(Qt::Key_F1 + i, {}, Ctrl));
            Send(recorder.keysEdit(), R(Qt::Key_F1 + i, Ctrl));
            // The key codes follow one another from F1, while the names count from 1: i = 0 is
            // {F1} and i = 11 is {F12}.
            expected += QStringLiteral("^{F%1}").arg(i + 1);
        }
        // Ctrl+H, Ctrl+I and Ctrl+M also type their control characters.
        expected.replace(QStringLiteral("^H"), QStringLiteral("{BACKSPACE}^H"));
        // The replacements cannot disturb each other, as none of the inserted texts contains a
        // later search text. Ctrl+J gets none: its line feed adds nothing to ^J.
        expected.replace(QStringLiteral("^I"), QStringLiteral("{TAB}^I"));
        expected.replace(QStringLiteral("^M"), QStringLiteral("{ENTER}^M"));
        QCOMPARE(recorder.keys(), expected);
    }

    void aCarriageReturnInTheKeysShowsWithoutBreakingTheLine() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        recorder.show();
        Send(recorder.keysEdit(), P(Qt::Key_A, "a"));
        Send(recorder.keysEdit(), P(Qt::Key_Return, "\r", Ctrl));
        Send(recorder.keysEdit(), R(Qt::Key_Return, Ctrl));
        Send(recorder.keysEdit(), P(Qt::Key_B, "b"));
        // keys() keeps the raw return character, which is what the recording hands over.
        QCOMPARE(recorder.keys(), QStringLiteral("a^\rb"));
        // The box shows the symbol U+240D in its place. A real return would start a new block, and
        // the text would appear on two lines.
        QCOMPARE(recorder.keysEdit()->toPlainText(), QStringLiteral("a^\u240Db"));
        QCOMPARE(recorder.keysEdit()->blockCount(), 1);
    }

    void stopRecordRightAfterOpeningHandsOverAnEmptyText() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        const std::optional<QString> keys =
            WhileRecording(recorder, nullptr, [&] { recorder.stopButton()->click(); });
        // A value that is empty, and not a missing value: the caller can tell a recording of
        // nothing from one that was abandoned.
        QVERIFY(keys.has_value());
        QVERIFY(keys->isEmpty());
        QVERIFY(!recorder.isVisible());
    }

    void stopRecordHidesTheRecorderAndHandsOverItsText() {
        platform::HelpViewer help({kHelpFolder});
        QWidget owner;
        owner.show();
        KeyRecorderWindow recorder(help);
        // Noted inside the callback and checked after Record() returns, because a failed check in
        // the callback would not leave the test function.
        bool modal = false;
        QPoint place;
        const std::optional<QString> keys = WhileRecording(recorder, &owner, [&] {
            modal = QApplication::activeModalWidget() == &recorder;
            place = recorder.pos();
            // The keys go to whatever widget holds the focus at opening, so the test also proves
            // that recording works without a click into the box.
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClicks(focus, QStringLiteral("ok"));
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::mouseClick(recorder.stopButton(), Qt::LeftButton);
        });
        QVERIFY(modal);
        QCOMPARE(place, QPoint(173, 97));
        QCOMPARE(keys, std::optional<QString>(QStringLiteral("ok{ENTER}")));
        QVERIFY(!recorder.isVisible());
        // The text outlives the recording; it is cleared at the next opening and not at the stop.
        QCOMPARE(recorder.keys(), QStringLiteral("ok{ENTER}"));
        // The owner is linked at the level of native windows only. As a QWidget the recorder stays
        // without a parent, so the owner neither owns nor deletes it.
        QCOMPARE(recorder.windowHandle()->transientParent(), owner.windowHandle());
        QCOMPARE(recorder.parentWidget(), nullptr);
    }

    void anyOtherCloseHandsOverNothing() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        const std::optional<QString> keys = WhileRecording(recorder, nullptr, [&] {
            // Something is recorded first, to show that the missing value comes from the way of
            // closing and not from an empty text.
            QTest::keyClicks(recorder.keysEdit(), QStringLiteral("lost"));
            recorder.close();
        });
        QVERIFY(!keys.has_value());
        QVERIFY(!recorder.isVisible());
    }

    void eachOpeningStartsEmpty() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        WhileRecording(recorder, nullptr, [&] {
            QTest::keyClicks(recorder.keysEdit(), QStringLiteral("first"));
            recorder.stopButton()->click();
        });
        // A start value that the recorder would not show, so an empty result proves that the
        // callback ran and found the box empty.
        QString shownAtOpening = QStringLiteral("?");
        const std::optional<QString> keys = WhileRecording(recorder, nullptr, [&] {
            shownAtOpening = recorder.keysEdit()->toPlainText();
            QTest::keyClicks(recorder.keysEdit(), QStringLiteral("second"));
            recorder.stopButton()->click();
        });
        QCOMPARE(shownAtOpening, QString());
        QCOMPARE(keys, std::optional<QString>(QStringLiteral("second")));
    }

    void tabEnterAndEscapeNeitherMoveTheFocusNorCloseTheRecorder() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        QWidget* focusBefore = nullptr;
        QWidget* focusAfter = nullptr;
        bool open = false;
        const std::optional<QString> keys = WhileRecording(recorder, nullptr, [&] {
            focusBefore = QApplication::focusWidget();
            // The focus widget is looked up again for each key, so the keys follow the focus if
            // one of them moves it.
            for (const Qt::Key key :
                 {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter, Qt::Key_Backtab})
                QTest::keyClick(QApplication::focusWidget(), key);
            focusAfter = QApplication::focusWidget();
            open = recorder.isVisible();
            recorder.stopButton()->click();
        });
        QCOMPARE(focusBefore, recorder.keysEdit());
        QCOMPARE(focusAfter, focusBefore);
        QVERIFY(open);
        // Five keys give four entries: Backtab, sent here without Shift, adds nothing, while the
        // table's Shift+Tab row sends it with a tab as its text.
        QCOMPARE(keys, std::optional<QString>(QStringLiteral("{TAB}{ENTER}{ESC}{ENTER}")));
    }

    void pauseStopsTheRecordingAndKeepsItsKeys() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        // Keys are recorded instead of operating the window, so the tooltip has to tell the user
        // which one stops it; the next check gives the same words to screen readers.
        QVERIFY(recorder.stopButton()->toolTip().contains(QStringLiteral("Pause/Break")));
        QCOMPARE(recorder.stopButton()->accessibleDescription(), recorder.stopButton()->toolTip());
        bool openAfterCtrlPause = false;
        const std::optional<QString> keys = WhileRecording(recorder, nullptr, [&] {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClicks(focus, QStringLiteral("ok"));
            for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab})
                QTest::keyClick(focus, key);
            // With Ctrl or Alt held the key is recorded like any other.
            QTest::keyClick(focus, Qt::Key_Pause, Qt::ControlModifier);
            QTest::keyClick(focus, Qt::Key_Pause, Qt::AltModifier);
            // Taken before the plain Pause, which ends the recording.
            openAfterCtrlPause = recorder.isVisible();
            // Pause without a modifier acts like Stop Record: the keys so far are handed over, and
            // Pause itself leaves no entry.
            QTest::keyClick(focus, Qt::Key_Pause);
        });
        QVERIFY(openAfterCtrlPause);
        QVERIFY(!recorder.isVisible());
        QCOMPARE(keys,
                 std::optional<QString>(QStringLiteral("ok{ESC}{ENTER}{TAB}^{BREAK}%{BREAK}")));
    }

    void theCaretHidesOnKeyDownAndShowsAgainOnClose() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        // -1 is no possible width, so a callback that did not run cannot pass for a hidden caret,
        // which has width 0.
        int atOpening = -1;
        int afterKeyDown = -1;
        WhileRecording(recorder, nullptr, [&] {
            atOpening = recorder.keysEdit()->cursorWidth();
            // Shift types nothing, yet its press is enough to hide the caret; it does not wait for
            // recorded text.
            QTest::keyPress(recorder.keysEdit(), Qt::Key_Shift);
            afterKeyDown = recorder.keysEdit()->cursorWidth();
            recorder.close();
        });
        QVERIFY(atOpening > 0);
        QCOMPARE(afterKeyDown, 0);
        // Closing the window brings the caret back at its former width.
        QCOMPARE(recorder.keysEdit()->cursorWidth(), atOpening);

        // After Stop Record it stays hidden until the next opening shows it again.
        WhileRecording(recorder, nullptr, [&] {
            QTest::keyClick(recorder.keysEdit(), 'x');
            recorder.stopButton()->click();
        });
        QCOMPARE(recorder.keysEdit()->cursorWidth(), 0);
        WhileRecording(recorder, nullptr, [&] {
            afterKeyDown = recorder.keysEdit()->cursorWidth();
            recorder.stopButton()->click();
        });
        QCOMPARE(afterKeyDown, atOpening);
    }

    void noShortcutTakesAKeyAwayFromTheRecorder() {
        platform::HelpViewer help({kHelpFolder});
        QWidget owner;
        owner.show();
        QShortcut save(QKeySequence(QStringLiteral("Ctrl+S")), &owner);
        // Makes the shortcut valid in all of the application's windows and not just the owner's,
        // so it would compete for Ctrl+S in the recorder.
        save.setContext(Qt::ApplicationShortcut);
        QSignalSpy activated(&save, &QShortcut::activated);
        KeyRecorderWindow recorder(help);
        const std::optional<QString> keys = WhileRecording(recorder, &owner, [&] {
            // Sent with the text \x13, as a keyboard gives it. Before a press is delivered, Qt
            // offers it as a possible shortcut; the recorder has to claim it there.
            Send(recorder.keysEdit(), P(Qt::Key_S, "\x13", Ctrl));
            Send(recorder.keysEdit(), R(Qt::Key_S, Ctrl));
            recorder.stopButton()->click();
        });
        QCOMPARE(activated.count(), 0);
        QCOMPARE(keys, std::optional<QString>(QStringLiteral("^S")));
    }

    void helpOpensTheTopicOnRecordingKeys() {
        platform::HelpViewer help({kHelpFolder});
        KeyRecorderWindow recorder(help);
        bool stillRecording = false;
        const std::optional<QString> keys = WhileRecording(recorder, nullptr, [&] {
            QTest::keyClick(recorder.keysEdit(), 'k');
            QTest::mouseClick(recorder.helpButton(), Qt::LeftButton);
            // Opening the help must neither end the recording nor take over as the modal window.
            stillRecording = recorder.isVisible() && QApplication::activeModalWidget() == &recorder;
            // A key pressed after the help was opened still joins the same recording: "k" before
            // and "m" after give "km".
            QTest::keyClick(recorder.keysEdit(), 'm');
            recorder.stopButton()->click();
        });
        QVERIFY(help.window());
        QVERIFY(help.window()->isVisible());
        // The page is opened at the anchor of this topic and not at its beginning.
        QCOMPARE(help.browser()->source().fragment(), QStringLiteral("context-1001"));
        QVERIFY(stillRecording);
        QCOMPARE(keys, std::optional<QString>(QStringLiteral("km")));
    }

    void helpWithoutItsFileLeavesTheRecorderAsItWas() {
        // A folder that does not exist, so the viewer finds no help file and shows a message in
        // its browser instead.
        platform::HelpViewer help({QStringLiteral("/nonexistent")});
        KeyRecorderWindow recorder(help);
        const std::optional<QString> keys = WhileRecording(recorder, nullptr, [&] {
            QTest::keyClick(recorder.keysEdit(), 'k');
            recorder.helpButton()->click();
            QTest::keyClick(recorder.keysEdit(), 'm');
            recorder.stopButton()->click();
        });
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("cannot be found")));
        // The failed help call costs no keys: those from before and after it are both handed over.
        QCOMPARE(keys, std::optional<QString>(QStringLiteral("km")));
    }
};

QTEST_MAIN(KeyRecorderWindowTest)
#include "KeyRecorderWindowTest.moc"
