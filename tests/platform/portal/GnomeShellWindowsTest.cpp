// Windows by title through Quibex's GNOME Shell extension, against a stand-in shell on a private
// session bus (the test runs under dbus-run-session): what the user reads when the extension
// cannot be asked, and what it answers. (Word of the focus is tried in the real GNOME Shell.)
#include "GnomeShellWindows.h"
#include "Error.h"
#include "KeyPath.h"
#include "PortalBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

#include <optional>
#include <thread>

using namespace std::chrono_literals;
using platform::portal::GnomeShellWindows;

namespace {

// org.gnome.Shell.Extensions as far as Quibex asks it.
class StandInExtensions final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Extensions")
public:
    // Empty: no extension of that name.
    QVariantMap info;

public slots:
    // Ignores the name it is asked for and gives `info` to whoever asks, so a test picks the
    // extension's state by setting that map alone.
    Q_SCRIPTABLE QVariantMap GetExtensionInfo(const QString&) { return info; }
};

// The extension's object. Without `answering` it is not there (the extension is off).
class StandInWindows final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.quibex.Windows")
public:
    explicit StandInWindows(QDBusConnection connection) : connection_(connection) {}
    // When not empty, Find answers with an AccessDenied error carrying this text; Activate takes
    // no notice of it.
    QString refusal;
    // Second value of Activate's reply, sent as it stands.
    quint32 serial = 0;
    // What Activate tells of the focus.
    bool focused = true;

public slots:
    // QtDBus fills in a trailing QDBusMessage parameter itself, so a caller passes only the title.
    // The slot needs the message to choose between an error and a reply of three values.
    Q_SCRIPTABLE void Find(const QString& title, const QDBusMessage& message) {
        // Without this QtDBus would send its own empty reply when the void slot returns, beside
        // the one made here.
        message.setDelayedReply(true);
        if (!refusal.isEmpty()) {
            connection_.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), refusal));
            return;
        }
        // Only the title "Editor" counts as found: "Mail" gets "none", though the window is still
        // given as "7".
        connection_.send(message.createReply(
            {title == QLatin1String("Editor") ? QStringLiteral("exact") : QStringLiteral("none"),
             QStringLiteral("7"), false}));
    }
    // Takes any window id and answers from the two fields, so a test decides beforehand whether
    // the activation took.
    Q_SCRIPTABLE void Activate(const QString&, const QDBusMessage& message) {
        message.setDelayedReply(true);
        connection_.send(message.createReply({focused, serial}));
    }

private:
    QDBusConnection connection_;
};

} // namespace

class GnomeShellWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saysWhyTheExtensionCannotBeAsked_data();
    void saysWhyTheExtensionCannotBeAsked();
    void findsThroughTheExtension();
    void anActivationThatDidNotTake();

private:
    // Runs the job on a thread without an event loop while this thread serves the stand-in.
    std::optional<core::Error> OnWorker(const std::function<void()>& job) {
        std::optional<core::Error> failure;
        // Atomic because two threads use it. `failure` needs no lock: the worker writes it before
        // setting this flag, and the test thread reads it only after seeing the flag set.
        std::atomic<bool> done = false;
        // Declared after the two locals it refers to, so it is joined before they go away.
        std::jthread worker([&] {
            try {
                job();
            } catch (const core::Error& error) {
                failure = error;
            }
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done.load(); }, 60000))
            qFatal("the job did not end");
        return failure;
    }
    // Starts by taking down whatever the previous row put up, so that each row sees just the parts
    // it asks for, whatever the order of the rows.
    void Serve(bool shell, bool extensionObject) {
        connection_->unregisterObject(QStringLiteral("/org/gnome/Shell"));
        connection_->unregisterObject(QStringLiteral("/io/github/quibex/Windows"));
        connection_->unregisterService(QStringLiteral("org.gnome.Shell"));
        // With the name unowned, calls to org.gnome.Shell have no receiver, as on a desktop
        // without GNOME Shell.
        if (!shell)
            return;
        QVERIFY(connection_->registerService(QStringLiteral("org.gnome.Shell")));
        QVERIFY(connection_->registerObject(QStringLiteral("/org/gnome/Shell"), extensions_,
                                            QDBusConnection::ExportScriptableSlots));
        // The extension's object sits under the shell's own bus name. Left out, the name still
        // answers, but with the error "No such object path".
        if (extensionObject)
            QVERIFY(connection_->registerObject(QStringLiteral("/io/github/quibex/Windows"),
                                                windows_, QDBusConnection::ExportScriptableSlots));
    }

    // Optional because a QDBusConnection cannot be made without a name or a bus; initTestCase
    // fills it before a test uses it.
    std::optional<QDBusConnection> connection_;
    StandInExtensions* extensions_ = nullptr;
    StandInWindows* windows_ = nullptr;
};

void GnomeShellWindowsTest::initTestCase() {
    // A connection of its own name is separate from the shared QDBusConnection::sessionBus().
    connection_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in-shell");
    QVERIFY(connection_->isConnected());
    extensions_ = new StandInExtensions;
    windows_ = new StandInWindows(*connection_);
}

// Qt Test runs this before each test function and each data row, so a refusal or a lost focus set
// by one does not reach the next.
void GnomeShellWindowsTest::init() {
    extensions_->info.clear();
    windows_->refusal.clear();
    windows_->focused = true;
    windows_->serial = 0;
}

void GnomeShellWindowsTest::saysWhyTheExtensionCannotBeAsked_data() {
    QTest::addColumn<bool>("shell");
    QTest::addColumn<bool>("object");
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("reason");
    // Most reasons open with this general text and add what the user can do; the row without an
    // object shows one that does not.
    const QString lead = QLatin1String(platform::kNoTitleReason);
    // The state is a double in the map, and `error` is present even when empty.
    const auto state = [](double value, QString error = {}) {
        return QVariantMap{{QStringLiteral("state"), value}, {QStringLiteral("error"), error}};
    };
    QTest::newRow("no GNOME Shell") << false << false << QVariantMap() << QString() << lead;
    // An empty map stands for an extension the shell does not know, which calls for the advice to
    // install it.
    QTest::newRow("not installed")
        << true << false << QVariantMap() << QString()
        << lead + ", or install Quibex's GNOME Shell extension windows@quibex.github.io";
    // Both states must give the same advice; the number in the row's name tells them apart in the
    // output.
    for (const double off : {2.0, 6.0})
        QTest::addRow("off (state %g)", off)
            << true << false << state(off) << QString()
            << lead + ", or turn on Quibex's GNOME Shell extension: gnome-extensions enable "
                      "windows@quibex.github.io";
    QTest::newRow("a shell it does not list")
        << true << false << state(4) << QString()
        << lead + ": GNOME Shell did not load Quibex's extension, which does not list this "
                  "version of GNOME Shell";
    // Unlike state 4, which has a fixed explanation, state 3 must carry the shell's own error text
    // to the user.
    QTest::newRow("failed to load")
        << true << false << state(3, QStringLiteral("SyntaxError: oops")) << QString()
        << lead + ": GNOME Shell did not load Quibex's extension: SyntaxError: oops";
    // State 1 gives no reason for the failure, so the text of the bus error itself must reach the
    // user.
    QTest::newRow("on, yet no object")
        << true << false << state(1) << QString()
        << QStringLiteral("Quibex's GNOME Shell extension did not answer: ") +
               "No such object path '/io/github/quibex/Windows'";
    // Same state as the row before, but here the object exists and refuses: its text is kept and
    // "not this copy of Quibex" is added.
    QTest::newRow("another copy of Quibex")
        << true << true << state(1)
        << QStringLiteral("Quibex's GNOME Shell extension answers only /usr/bin/quibex")
        << lead + ": Quibex's GNOME Shell extension answers only /usr/bin/quibex, not this copy "
                  "of Quibex";
}

void GnomeShellWindowsTest::saysWhyTheExtensionCannotBeAsked() {
    QFETCH(bool, shell);
    QFETCH(bool, object);
    QFETCH(QVariantMap, info);
    QFETCH(QString, refusal);
    QFETCH(QString, reason);
    Serve(shell, object);
    extensions_->info = info;
    windows_->refusal = refusal;
    // The bus object is built inside the job, so it is made, used and destroyed on the worker
    // thread.
    const auto failure = OnWorker([&] {
        platform::portal::PortalBus bus;
        GnomeShellWindows windows(bus, 5s);
        windows.Find("Editor", {});
    });
    // Ends the test when Find threw nothing; the lines below dereference the optional.
    QVERIFY(failure);
    QCOMPARE(failure->number, core::kInvalidCall);
    QCOMPARE(QString::fromStdString(failure->description), reason);
}

void GnomeShellWindowsTest::findsThroughTheExtension() {
    // `info` is still empty, as init left it, and Find must succeed all the same: an extension
    // that answers needs no look at its state.
    Serve(true, true);
    GnomeShellWindows::Found found, none;
    QCOMPARE(OnWorker([&] {
                 platform::portal::PortalBus bus;
                 GnomeShellWindows windows(bus, 5s);
                 found = windows.Find("Editor", {});
                 none = windows.Find("Mail", {});
             }),
             std::nullopt);
    QCOMPARE(found.match, core::TitleMatch::Exact);
    QCOMPARE(found.window, QStringLiteral("7"));
    QCOMPARE(none.match, core::TitleMatch::None);
}

void GnomeShellWindowsTest::anActivationThatDidNotTake() {
    Serve(true, true);
    windows_->focused = false;
    // Both start as true, so the false checked below can only come from the calls.
    bool activated = true;
    bool stillFocused = true;
    QCOMPARE(OnWorker([&] {
                 platform::portal::PortalBus bus;
                 GnomeShellWindows windows(bus, 5s);
                 activated = windows.Activate(QStringLiteral("7"), {});
                 // Asked of the same object after the failed Activate: a window that never got the
                 // focus must not count as still having it.
                 stillFocused = windows.StillFocused();
             }),
             std::nullopt);
    QVERIFY(!activated);
    QVERIFY(!stillFocused);
}

QTEST_GUILESS_MAIN(GnomeShellWindowsTest)
#include "GnomeShellWindowsTest.moc"
