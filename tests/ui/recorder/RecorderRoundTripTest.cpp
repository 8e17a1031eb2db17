// Keys typed on a real X server into the recorder, then sent with the runner's sender to another
// window of ours, must arrive as the keys that were typed. Runs under tests/support/with-xvfb.sh.
#include "Error.h"
#include "HelpViewer.h"
#include "KeyRecorderWindow.h"
#include "X11Keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// X.h names two event types as macros that Qt's QEvent uses too.
#undef KeyPress
#undef KeyRelease

#include <atomic>
#include <thread>

namespace {

// One physical keystroke: a keysym with the modifiers held around it.
struct Stroke {
    KeySym sym;
    bool ctrl = false;
    bool alt = false;
};

// Presses the keys through XTest, as a user's keyboard would, adding Shift where the keymap
// needs it for the keysym.
class PhysicalKeyboard {
public:
    PhysicalKeyboard() : display_(XOpenDisplay(nullptr)) {}
    ~PhysicalKeyboard() {
        if (display_)
            XCloseDisplay(display_);
    }
    PhysicalKeyboard(const PhysicalKeyboard&) = delete;
    PhysicalKeyboard& operator=(const PhysicalKeyboard&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    // False when the keymap has no key for the keysym.
    bool Type(const Stroke& stroke) {
        const KeyCode code = XKeysymToKeycode(display_, stroke.sym);
        if (code == 0)
            return false;
        const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != stroke.sym;
        QList<KeyCode> held;
        if (stroke.ctrl)
            held << XKeysymToKeycode(display_, XK_Control_L);
        if (stroke.alt)
            held << XKeysymToKeycode(display_, XK_Alt_L);
        if (shift)
            held << XKeysymToKeycode(display_, XK_Shift_L);
        for (KeyCode modifier : held)
            XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            XTestFakeKeyEvent(display_, *it, False, CurrentTime);
        XSync(display_, False);
        return true;
    }

private:
    Display* display_;
};

// Every key press that reaches a window, modifier keys left out.
class PressLog : public QObject {
public:
    QStringList presses;
    QWidget* consumeFor = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool modifierKey = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control ||
                                 key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
        auto* widget = qobject_cast<QWidget*>(watched);
        // One entry per event: the filter sees it again at each parent it travels to.
        if (event->type() == QEvent::KeyPress && !modifierKey && widget &&
            widget == QApplication::focusWidget()) {
            QString modifiers;
            if (key->modifiers() & Qt::ShiftModifier)
                modifiers += QLatin1Char('S');
            if (key->modifiers() & Qt::ControlModifier)
                modifiers += QLatin1Char('C');
            if (key->modifiers() & Qt::AltModifier)
                modifiers += QLatin1Char('A');
            presses << QStringLiteral("%1 %2 %3")
                           .arg(key->key(), 0, 16)
                           .arg(modifiers.isEmpty() ? QStringLiteral("-") : modifiers)
                           .arg(QString::fromLatin1(key->text().toUtf8().toHex()));
        }
        return consumeFor && widget && widget->window() == consumeFor;
    }
};

// clang-format off
const QList<Stroke> kTyped = {
    {XK_h}, {XK_e}, {XK_l}, {XK_l}, {XK_o}, {XK_W}, {XK_o}, {XK_r}, {XK_l}, {XK_d}, {XK_space},
    {XK_1}, {XK_2}, {XK_3}, {XK_0},
    // The ten characters of the notation, which the recorder braces.
    {XK_percent}, {XK_parenleft}, {XK_parenright}, {XK_plus}, {XK_bracketleft},
    {XK_bracketright}, {XK_asciicircum}, {XK_braceleft}, {XK_braceright}, {XK_asciitilde},
    // The other punctuation, unshifted and shifted.
    {XK_comma}, {XK_period}, {XK_slash}, {XK_semicolon}, {XK_apostrophe}, {XK_minus}, {XK_equal},
    {XK_backslash}, {XK_grave}, {XK_exclam}, {XK_at}, {XK_numbersign}, {XK_dollar},
    {XK_ampersand}, {XK_asterisk}, {XK_underscore}, {XK_colon}, {XK_quotedbl}, {XK_less},
    {XK_greater}, {XK_question}, {XK_bar},
    // The keys with names.
    {XK_Return}, {XK_Tab}, {XK_BackSpace}, {XK_Escape}, {XK_Left}, {XK_Right}, {XK_Up},
    {XK_Down}, {XK_Home}, {XK_End}, {XK_Prior}, {XK_Next}, {XK_Insert}, {XK_Delete},
    {XK_F1}, {XK_F2}, {XK_F3}, {XK_F4}, {XK_F5}, {XK_F6}, {XK_F7}, {XK_F8}, {XK_F9}, {XK_F10},
    {XK_F11}, {XK_F12},
    // Combinations; not Ctrl+Alt with a function key, which the X keymap turns into a switch
    // of virtual terminals.
    {XK_s, true}, {XK_f, false, true}, {XK_End, true, true}, {XK_Home, true},
    {XK_Return, true}, {XK_BackSpace, false, true},
};
// clang-format on

const QString kRecorded = QStringLiteral(
    "helloWorld 1230{%}{(}{)}{+}{[}{]}{^}{{}{}}{~},./;'-=\\`!@#$&*_:\"<>?|"
    "{ENTER}{TAB}{BACKSPACE}{ESC}{LEFT}{RIGHT}{UP}{DOWN}{HOME}{END}{PGUP}{PGDN}{INSERT}{DEL}"
    "{F1}{F2}{F3}{F4}{F5}{F6}{F7}{F8}{F9}{F10}{F11}{F12}"
    "^S%F^%{END}^{HOME}^\r%\b");

} // namespace

class RecorderRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: run under tests/support/with-xvfb.sh");
    }

    void keysRecordedFromTheKeyboardArriveAsTyped() {
        PhysicalKeyboard keyboard;
        QVERIFY(keyboard.isOpen());
        platform::HelpViewer help{QStringList()};
        PressLog typed;
        qApp->installEventFilter(&typed);

        // Record: the user's keystrokes into the recorder, then Stop Record.
        ui::KeyRecorderWindow recorder(help);
        bool allTyped = true;
        QTimer::singleShot(0, &recorder, [&] {
            recorder.activateWindow();
            QTRY_VERIFY(QGuiApplication::focusWindow() == recorder.windowHandle());
            for (const Stroke& stroke : kTyped)
                allTyped = keyboard.Type(stroke) && allTyped;
            QTRY_COMPARE_WITH_TIMEOUT(typed.presses.size(), kTyped.size(), 10000);
            QTRY_COMPARE(recorder.keys(), kRecorded);
            recorder.stopButton()->click();
        });
        QTimer::singleShot(30000, &recorder, [&] { recorder.close(); });
        const std::optional<QString> keys = recorder.Record(nullptr);
        qApp->removeEventFilter(&typed);
        QVERIFY2(allTyped, "the keymap lacks a key of the test");
        QCOMPARE(keys, std::optional<QString>(kRecorded));

        // Send: the runner's sender types them into another window of ours.
        QWidget receiver;
        receiver.setWindowTitle(QStringLiteral("Quibex Round Trip Receiver"));
        receiver.setFocusPolicy(Qt::StrongFocus);
        receiver.resize(320, 120);
        receiver.show();
        QVERIFY(QTest::qWaitForWindowExposed(&receiver));
        receiver.setFocus();
        PressLog arrived;
        arrived.consumeFor = &receiver;
        qApp->installEventFilter(&arrived);
        std::atomic<bool> sent = false;
        std::string failure;
        std::thread sender([&] {
            try {
                platform::X11Keyboard x11;
                x11.ActivateWindow("Quibex Round Trip Receiver");
                x11.SendKeys(keys->toStdString());
            } catch (const core::Error& error) {
                failure = error.description;
            }
            sent = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(sent, 30000);
        sender.join();
        QVERIFY2(failure.empty(), failure.c_str());
        QTRY_COMPARE_WITH_TIMEOUT(arrived.presses.size(), typed.presses.size(), 10000);
        qApp->removeEventFilter(&arrived);
        for (qsizetype i = 0; i < typed.presses.size(); ++i)
            QVERIFY2(arrived.presses.at(i) == typed.presses.at(i),
                     qPrintable(QStringLiteral("keystroke %1: typed %2, arrived %3")
                                    .arg(i)
                                    .arg(typed.presses.at(i), arrived.presses.at(i))));
    }
};

QTEST_MAIN(RecorderRoundTripTest)
#include "RecorderRoundTripTest.moc"
