// Keyboard jobs through the real task actions into native Wayland windows under a headless
// sway with no X display (tests/support/with-sway.sh): a Qt window of ours on Wayland records
// every key event, and a table of sequences is typed into it by title and into the active
// window. Usage: wayland_keyboard_tests <x11_key_receiver> <wayland_test_keyboard> [gtest flags]
#include "DesktopTaskActions.h"
#include "KeyboardFailures.h"
#include "support/FakeTaskActions.h"
#include "support/SpinUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using test::SpinUntil;

QString receiverProgram;
QString keyboardProgram;

// One of the receiving windows, with what it has said so far.
class Receiver {
public:
    // What the window does at a key of its own besides reporting it.
    enum class Reaction { None, CloseOnF12, AnotherApplication };

    explicit Receiver(const QString& title, Reaction reaction = Reaction::None) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUIBEX_RECEIVER_PLATFORM"), QStringLiteral("wayland"));
        if (reaction == Reaction::CloseOnF12)
            environment.insert(QStringLiteral("QUIBEX_RECEIVER_CLOSE_ON_F12"), QStringLiteral("1"));
        if (reaction == Reaction::AnotherApplication)
            environment.insert(QStringLiteral("QUIBEX_RECEIVER_APP_ID"), QStringLiteral("other"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(receiverProgram, {title});
    }
    ~Receiver() {
        process_.terminate();
        process_.waitForFinished(10000);
    }

    bool WaitUntil(const QByteArray& line) {
        return SpinUntil([&] { return Read().contains("\n" + line) || out_.startsWith(line); });
    }
    const QByteArray& Read() {
        out_ += process_.readAllStandardOutput();
        return out_;
    }
    void Forget() { out_.clear(); }
    // The texts of the presses up to the Help key that ends each sequence.
    std::string Typed() {
        std::string typed;
        for (const QByteArray& line : Read().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 4 || fields[0] != "press")
                continue;
            if (fields[1] == "1000058")
                break;
            if (fields[3] != "-")
                typed += QByteArray::fromHex(fields[3]).toStdString();
        }
        return typed;
    }
    // The presses of keys that are no modifiers, other than the Help key, in lines that begin
    // with the prefix ("" for the window's own, "thief " for the window it opened).
    std::size_t Presses(const QByteArray& prefix) {
        std::size_t count = 0;
        for (const QByteArray& line : Read().split('\n')) {
            if (!line.startsWith(prefix + "press "))
                continue;
            const QList<QByteArray> fields = line.mid(prefix.size()).split(' ');
            bool ok = false;
            const int key = fields.size() == 4 ? fields[1].toInt(&ok, 16) : 0;
            const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control ||
                                  key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr;
            if (ok && !modifier && key != Qt::Key_Help)
                ++count;
        }
        return count;
    }
    bool Running() const { return process_.state() == QProcess::Running; }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QByteArray out_;
};

class WaylandKeyboard : public testing::Test {
protected:
    testing_support::FakeMessageSink messages_;
    platform::DesktopTaskActions actions_{messages_};

    std::optional<core::Error> Run(const std::optional<std::string>& title,
                                   const std::string& keys) {
        bool ended = false;
        std::optional<core::Error> outcome;
        actions_.SendKeysToWindow(title, keys, [&](const std::optional<core::Error>& failure) {
            outcome = failure;
            ended = true;
        });
        EXPECT_TRUE(SpinUntil([&] { return ended; })) << "the job never ended";
        return outcome;
    }
};

struct Row {
    const char* name;
    std::optional<std::string> title; // none: "Active Window"
    const char* keys;
    const char* typed; // the texts of the presses
    const char* press; // a press line the receiver must report ("" for none)
};

const Row kRows[] = {
    {"plain, by title", "Quibex Wayland Receiver", "hello world", "hello world", ""},
    {"shifted characters", "Quibex Wayland Receiver", "Hello, World! {(}#1{)}",
     "Hello, World! (#1)", "press 21 S 21"},
    {"characters the layout lacks", "Quibex Wayland Receiver", "ä€Ωж", "ä€Ωж", ""},
    {"a title it begins with", "Quibex Wayland Rec", "prefix", "prefix", ""},
    {"the active window", std::nullopt, "active", "active", ""},
    {"a Shift group", "Quibex Wayland Receiver", "+(abc)d", "ABCd", "press 41 S 41"},
    {"Ctrl with a letter", "Quibex Wayland Receiver", "x^a", "x\x01", "press 41 C 01"},
    {"Alt with a letter", "Quibex Wayland Receiver", "%f", "f", "press 46 A 66"},
    {"named keys", std::nullopt, "a{TAB}b~{BACKSPACE}{F5}", "a\tb\r\b", "press 1000034 -"},
    {"repeats", "Quibex Wayland Receiver", "{a 5}{+ 2}{ENTER 2}", "aaaaa++\r\r", ""},
    {"braced characters", "Quibex Wayland Receiver", "{^}{%}{~}{(}{)}{{}{}}", "^%~(){}", ""},
};

TEST_F(WaylandKeyboard, TypesEachSequenceIntoTheWindow) {
    Receiver receiver(QStringLiteral("Quibex Wayland Receiver"));
    ASSERT_TRUE(receiver.WaitUntil("ready")) << "the receiver never showed";
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        receiver.Forget();
        const auto failure = Run(row.title, std::string(row.keys) + "{HELP}");
        ASSERT_FALSE(failure) << failure->description;
        ASSERT_TRUE(receiver.WaitUntil("press 1000058 ")) << receiver.Read().toStdString();
        EXPECT_EQ(receiver.Typed(), row.typed) << receiver.Read().toStdString();
        if (*row.press) {
            EXPECT_TRUE(receiver.Read().contains(row.press)) << receiver.Read().toStdString();
        }
    }

    // Our keymap is ours alone: another keyboard of the seat, with a plain us keymap, types as
    // it always does afterwards (key code 38 is "a").
    QProcess keyboard;
    keyboard.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    keyboard.start(keyboardProgram);
    QByteArray said;
    ASSERT_TRUE(
        SpinUntil([&] { return (said += keyboard.readAllStandardOutput()).contains("ready"); }));
    receiver.Forget();
    keyboard.write("key 38\n");
    ASSERT_TRUE(
        SpinUntil([&] { return (said += keyboard.readAllStandardOutput()).contains("sent 38"); }));
    ASSERT_TRUE(receiver.WaitUntil("release 41 ")) << receiver.Read().toStdString();
    EXPECT_TRUE(receiver.Read().contains("press 41 - 61")) << receiver.Read().toStdString();
    keyboard.closeWriteChannel();
    keyboard.waitForFinished(10000);
}

TEST_F(WaylandKeyboard, FailsWithTheReason) {
    Receiver receiver(QStringLiteral("Quibex Wayland Receiver"));
    ASSERT_TRUE(receiver.WaitUntil("ready"));
    struct Failing {
        const char* name;
        std::string title;
        const char* reason;
    };
    for (const Failing& row : {Failing{"a title nothing has", "Nothing Has This Title",
                                       "no window titled \"Nothing Has This Title\""},
                               Failing{"an empty title", "", "No window title given"}}) {
        SCOPED_TRACE(row.name);
        receiver.Forget();
        const auto failure = Run(row.title, "abc");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->number, core::kInvalidCall);
        EXPECT_EQ(failure->description, row.reason);
        EXPECT_EQ(receiver.Typed(), "");
    }
}

TEST_F(WaylandKeyboard, StopsWhenTheWindowGoesAway) {
    Receiver other(QStringLiteral("Quibex Other Window"));
    ASSERT_TRUE(other.WaitUntil("ready"));
    Receiver closing(QStringLiteral("Quibex Closing Window"), Receiver::Reaction::CloseOnF12);
    ASSERT_TRUE(closing.WaitUntil("ready"));
    // Long enough that typing cannot end before the window has read its F12, however slow the
    // machine (a window that stops reading for good is dropped by the compositor: gone too).
    const std::string tail(20000, 'x');
    const auto failure = Run("Quibex Closing Window", "abc{F12}" + tail);
    ASSERT_TRUE(failure) << "typing went on into whatever came next";
    EXPECT_EQ(failure->number, core::kInvalidCall);
    const QRegularExpression reason(
        QStringLiteral("^the window lost the focus after (\\d+) of 20004 keys$"));
    const auto match = reason.match(QString::fromStdString(failure->description));
    ASSERT_TRUE(match.hasMatch()) << failure->description;
    EXPECT_LT(match.captured(1).toInt(), 20004);
    EXPECT_EQ(failure->description, core::LostFocusReason(match.captured(1).toUInt(), 20004));
}

TEST_F(WaylandKeyboard, AtMostOneKeyReachesAWindowThatTakesTheFocusAndTheReasonCountsTheKeysSent) {
    for (const char* keys : {"{a 20000}", "^+({a 20000})"}) {
        SCOPED_TRACE(keys);
        Receiver target(QStringLiteral("Quibex Focus Target"));
        ASSERT_TRUE(target.WaitUntil("ready"));
        bool ended = false;
        std::optional<core::Error> failure;
        actions_.SendKeysToWindow("Quibex Focus Target", keys,
                                  [&](const std::optional<core::Error>& outcome) {
                                      failure = outcome;
                                      ended = true;
                                  });
        // Another program's new window, which sway focuses, once the target has some keys.
        ASSERT_TRUE(SpinUntil([&] { return target.Presses("") >= 5; }));
        Receiver other(QStringLiteral("Quibex Other Program"),
                       Receiver::Reaction::AnotherApplication);
        ASSERT_TRUE(SpinUntil([&] { return ended; })) << "the job never ended";
        ASSERT_TRUE(failure) << "typing went on into the window that took the focus";
        const QRegularExpression reason(
            QStringLiteral("^the window lost the focus after (\\d+) of 20000 keys$"));
        const auto match = reason.match(QString::fromStdString(failure->description));
        ASSERT_TRUE(match.hasMatch()) << failure->description;
        const std::size_t sent = match.captured(1).toUInt();

        // The Help key, typed into the window that took the focus, comes after its keys and finds
        // no modifier held.
        ASSERT_TRUE(other.WaitUntil("activated"));
        ASSERT_FALSE(Run(std::nullopt, "{HELP}"));
        ASSERT_TRUE(other.WaitUntil("press 1000058 ")) << other.Read().toStdString();
        EXPECT_TRUE(other.Read().contains("press 1000058 - ")) << "a modifier was left pressed";
        const std::size_t stolen = other.Presses("");
        EXPECT_LE(stolen, 1u) << "keys that went to the window that took the focus";
        EXPECT_TRUE(SpinUntil([&] { return target.Presses("") + stolen >= sent; }));
        EXPECT_EQ(target.Presses("") + stolen, sent)
            << "the target got " << target.Presses("") << ", the other window " << stolen;
    }
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: wayland_keyboard_tests <receiver> <test keyboard>\n");
        return 2;
    }
    receiverProgram = QString::fromLocal8Bit(argv[1]);
    keyboardProgram = QString::fromLocal8Bit(argv[2]);
    return RUN_ALL_TESTS();
}
