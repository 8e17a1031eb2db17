// Windows by title through KWin's scripting interface, against a stand-in KWin on a private
// session bus (the test runs under dbus-run-session): it loads the script file it is given,
// runs it under QJSEngine with a fake workspace, and carries its callDBus onto the bus. Its
// workspace makes a window active at once, or, as KWin does an XWayland window, a moment later,
// or never.
#include "KWinWindows.h"
#include "Error.h"
#include "PortalBus.h"
#include "PortalKeyPath.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJSEngine>
#include <QTest>

#include <map>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using platform::KeyPath;
using platform::portal::KWinWindows;

namespace {

// One loaded script of the stand-in.
class StandInScript final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
public:
    // The parent owns the script object; what running means is left to the callable, so this class
    // knows nothing of files or engines.
    StandInScript(QObject* parent, std::function<void()> run)
        : QObject(parent), run_(std::move(run)) {}
public slots:
    Q_SCRIPTABLE void run() { run_(); }

private:
    std::function<void()> run_;
};

// The scripting interface of KWin as far as Quibex uses it.
class StandInKWin final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public:
    // Where loadScript puts the script's object on the bus: for id 3, /Scripting/Script3 or, with
    // EarlyPlasma5, just /3.
    enum class Paths { Plasma6, EarlyPlasma5 };
    // When the fake workspace grants a request for the active window: inside the assignment, after
    // the script has ended, or not at all.
    enum class Activation { AtOnce, Later, Never };

    // 6 gives the workspace windowList, windowActivated and activeWindow; another value gives the
    // client names of Plasma 5.
    int plasma = 6;
    Paths paths = Paths::Plasma6;
    Activation activation = Activation::AtOnce;
    // When false, Run notes the call and leaves without evaluating the script, so no report goes
    // out.
    bool reports = true;
    // Bottom to top: a caption's index becomes its window's stackingOrder.
    QStringList captions;
    // Each load, run and unload in the order it arrived, with the plugin name for the first and
    // last.
    QStringList calls;
    // Caption of the window active at the end of the last evaluated run, empty when there was
    // none.
    QString activated;
    // Script paths by id. Ids only grow, so the last entry is the newest load even though the map
    // is not cleared between rows.
    std::map<int, QString> files;

    explicit StandInKWin(QDBusConnection connection) : connection_(connection) {}

    void Run(int id);

public slots:
    Q_SCRIPTABLE int loadScript(const QString& path, const QString& plugin) {
        calls << QStringLiteral("loadScript ") + plugin;
        // Ids start at 1 and are not used twice, so a new script's path cannot clash with that of
        // an earlier one, whose object unloadScript leaves in place.
        const int id = ++count_;
        files[id] = path;
        // Only the id is kept; the file is opened when the client calls run, so it has to exist
        // until then.
        auto* script = new StandInScript(this, [this, id] { Run(id); });
        connection_.registerObject(paths == Paths::Plasma6
                                       ? QStringLiteral("/Scripting/Script%1").arg(id)
                                       : QStringLiteral("/%1").arg(id),
                                   script, QDBusConnection::ExportScriptableSlots);
        return id;
    }
    Q_SCRIPTABLE bool unloadScript(const QString& plugin) {
        calls << QStringLiteral("unloadScript ") + plugin;
        return true;
    }

private:
    QDBusConnection connection_;
    int count_ = 0;
};

// What the script's callDBus is given goes onto the bus as a method call.
class Bridge final : public QObject {
    Q_OBJECT
public:
    explicit Bridge(QDBusConnection connection) : connection_(connection) {}
    // The first four arguments are service, path, interface and method, the rest the method's own.
    // A report thus leaves from index 4 on: the run's name, the match, whether it was activated,
    // and what follows.
    Q_INVOKABLE void call(const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            arguments.value(0).toString(), arguments.value(1).toString(),
            arguments.value(2).toString(), arguments.value(3).toString());
        message.setArguments(arguments.mid(4));
        // Sends without waiting for a reply, so the script goes on at once.
        connection_.send(message);
    }

private:
    QDBusConnection connection_;
};

// Evaluates the script to its end within the D-Bus call of run, on the test thread. The fake
// workspace and callDBus must be in the engine first, because the script uses them as soon as it
// is evaluated.
void StandInKWin::Run(int id) {
    // Noted before the early return, so a script that stays silent still counts as run.
    calls << QStringLiteral("run");
    QFile file(files[id]);
    if (!file.open(QIODevice::ReadOnly) || !reports)
        return;
    // A new engine for each run, so no handler or active window is left over from the run before.
    QJSEngine engine;
    QJSValue windows = engine.newArray(uint(captions.size()));
    for (int i = 0; i < captions.size(); ++i) {
        QJSValue window = engine.newObject();
        window.setProperty(QStringLiteral("caption"), captions[i]);
        window.setProperty(QStringLiteral("normalWindow"), true);
        window.setProperty(QStringLiteral("stackingOrder"), i);
        windows.setProperty(quint32(i), window);
    }
    engine.globalObject().setProperty(QStringLiteral("fakeWindows"), windows);
    // A Bridge without a parent belongs to the engine and is deleted with it.
    engine.globalObject().setProperty(QStringLiteral("bridge"),
                                      engine.newQObject(new Bridge(connection_)));
    // Turns the arguments object into a real array, which converts to the QVariantList that call
    // takes.
    engine.evaluate(QStringLiteral(
        "function callDBus() { bridge.call(Array.prototype.slice.call(arguments)); }"));
    // The setter always remembers the window in `asked` but changes `active` only when atOnce is
    // true. That lets activateAsked grant the request later and tell the connected handlers. The
    // empty disconnect is enough, as the signal is raised at most once in a run.
    engine.evaluate(
        QStringLiteral(
            "var atOnce = %1;"
            "var active = null;"
            "var asked = null;"
            "var handlers = [];"
            "var workspace = { %2: function () { return fakeWindows; },"
            "  %3: { connect: function (f) { handlers.push(f); }, disconnect: function () {} } };"
            "Object.defineProperty(workspace, '%4', {"
            "  get: function () { return active; },"
            "  set: function (w) { asked = w; if (atOnce) active = w; } });"
            "function activateAsked() {"
            "  active = asked;"
            "  handlers.slice().forEach(function (f) { f(active); }); }")
            .arg(
                activation == Activation::AtOnce ? QStringLiteral("true") : QStringLiteral("false"),
                plasma == 6 ? QStringLiteral("windowList") : QStringLiteral("clientList"),
                plasma == 6 ? QStringLiteral("windowActivated") : QStringLiteral("clientActivated"),
                plasma == 6 ? QStringLiteral("activeWindow") : QStringLiteral("activeClient")));
    // The file name is passed along so that a script error names its source.
    const QJSValue result = engine.evaluate(QString::fromUtf8(file.readAll()), file.fileName());
    if (result.isError())
        qWarning("the script failed: %s", qPrintable(result.toString()));
    // Comes after the script's first report, so the client hears of the window twice: first as not
    // activated, then from the handler as active. When the script found nothing to activate,
    // `asked` is null and nothing happens.
    if (activation == Activation::Later)
        engine.evaluate(QStringLiteral("if (asked) activateAsked();"));
    // `active` is still null when nothing was granted, which leaves the caption empty.
    const QJSValue active = engine.evaluate(QStringLiteral("active"));
    activated =
        active.isObject() ? active.property(QStringLiteral("caption")).toString() : QString();
}

} // namespace

class KWinWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void findsAndActivatesThroughKWin_data();
    void findsAndActivatesThroughKWin();
    void aWindowActiveOnlyLater_data();
    void aWindowActiveOnlyLater();
    void aScriptThatNeverReportsGivesUp();
    void noKWinOnTheBus();

private:
    // Runs the job on a thread without an event loop while this thread serves the stand-in.
    std::optional<core::Error> OnWorker(const std::function<void(std::stop_token)>& job) {
        std::optional<core::Error> failure;
        // Set last by the worker, so `failure` is complete once this thread sees it as true.
        std::atomic<bool> done = false;
        // The token is the thread's own. Nothing asks it to stop while the wait below runs, so a
        // job ends by its own result or its own time bound.
        std::jthread worker([&](std::stop_token stop) {
            try {
                job(stop);
            } catch (const core::Error& error) {
                failure = error;
            }
            done = true;
        });
        // Serves loadScript, run and unloadScript from this thread's event loop while the job
        // waits for their answers. The 60 seconds exceed the 30 that the longest bounds allow.
        if (!QTest::qWaitFor([&] { return done.load(); }, 60000))
            qFatal("the job did not end");
        return failure;
    }

    std::optional<QDBusConnection> connection_;
    StandInKWin* kwin_ = nullptr;
};

void KWinWindowsTest::initTestCase() {
    connection_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in-kwin");
    QVERIFY(connection_->isConnected());
    kwin_ = new StandInKWin(*connection_);
    // The object stays registered throughout; the tests take or drop only the bus name
    // org.kde.KWin.
    QVERIFY(connection_->registerObject(QStringLiteral("/Scripting"), kwin_,
                                        QDBusConnection::ExportScriptableSlots));
}

void KWinWindowsTest::findsAndActivatesThroughKWin_data() {
    QTest::addColumn<int>("plasma");
    QTest::addColumn<bool>("earlyPaths");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("activate");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("activated");

    // The enum travels as int through the columns and the comparisons.
    const auto exact = int(core::TitleMatch::Exact);
    const auto beginsWith = int(core::TitleMatch::BeginsWith);
    const auto none = int(core::TitleMatch::None);
    // The window is found but nothing may become active, hence the empty last column.
    QTest::newRow("Plasma 6, find exact") << 6 << false << "Editor" << false << exact << "";
    // No caption equals "Term", so the one that begins with it is taken: Terminal "1".
    QTest::newRow("Plasma 6, activate prefix")
        << 6 << false << "Term" << true << beginsWith << "Terminal \"1\"";
    QTest::newRow("Plasma 5, activate exact")
        << 5 << false << "Editor" << true << exact << "Editor";
    // The client must also reach a script whose object sits at /N.
    QTest::newRow("early Plasma 5 paths") << 5 << true << "Editor" << true << exact << "Editor";
    QTest::newRow("none") << 6 << false << "Browser" << true << none << "";
    // The quotes have to survive the way into the script's text, or no caption would match
    // exactly.
    QTest::newRow("quotes and backslashes as data")
        << 6 << false << "Terminal \"1\"" << true << exact << "Terminal \"1\"";
}

void KWinWindowsTest::findsAndActivatesThroughKWin() {
    QFETCH(int, plasma);
    QFETCH(bool, earlyPaths);
    QFETCH(QString, title);
    QFETCH(bool, activate);
    QFETCH(int, match);
    QFETCH(QString, activated);
    // Each row asks for the name again; the bus grants it to a connection that already owns it.
    QVERIFY(connection_->registerService(QStringLiteral("org.kde.KWin")));
    kwin_->plasma = plasma;
    kwin_->paths = earlyPaths ? StandInKWin::Paths::EarlyPlasma5 : StandInKWin::Paths::Plasma6;
    kwin_->activation = StandInKWin::Activation::AtOnce;
    kwin_->reports = true;
    // "Editor" equals the second caption and is also the beginning of the first, so an exact
    // result shows that the whole title was compared.
    kwin_->captions = {QStringLiteral("Editor - notes"), QStringLiteral("Editor"),
                       QStringLiteral("Terminal \"1\"")};
    kwin_->calls.clear();
    kwin_->activated.clear();

    KWinWindows::Outcome outcome;
    QCOMPARE(OnWorker([&](std::stop_token stop) {
                 platform::portal::PortalBus bus;
                 KWinWindows windows(bus, 30s);
                 outcome = windows.Run(
                     title.toStdString(),
                     activate ? KWinWindows::Activate::Yes : KWinWindows::Activate::No, stop);
             }),
             std::nullopt);
    QCOMPARE(int(outcome.match), match);
    // One column serves two checks: an empty caption means that the client must report no
    // activation.
    QCOMPARE(outcome.activated, !activated.isEmpty());
    QCOMPARE(kwin_->activated, activated);
    // Loaded, run and unloaded under one name; the file is gone afterwards.
    QCOMPARE(kwin_->calls.size(), 3);
    QVERIFY(kwin_->calls[0].startsWith(QLatin1String("loadScript quibex-")));
    QCOMPARE(kwin_->calls[1], QStringLiteral("run"));
    // "loadScript " is 11 characters long, so mid(11) leaves the plugin name, which must be the
    // one unloaded.
    QCOMPARE(kwin_->calls[2], QStringLiteral("unloadScript ") + kwin_->calls[0].mid(11));
    QVERIFY(!QFile::exists(kwin_->files.rbegin()->second));
}

void KWinWindowsTest::aWindowActiveOnlyLater_data() {
    QTest::addColumn<int>("plasma");
    QTest::addColumn<bool>("later"); // KWin makes it active a moment later, else never
    QTest::addColumn<bool>("activated");

    QTest::newRow("Plasma 5, later") << 5 << true << true;
    QTest::newRow("Plasma 6, later") << 6 << true << true;
    QTest::newRow("Plasma 5, never") << 5 << false << false;
    QTest::newRow("Plasma 6, never") << 6 << false << false;
}

void KWinWindowsTest::aWindowActiveOnlyLater() {
    QFETCH(int, plasma);
    QFETCH(bool, later);
    QFETCH(bool, activated);
    QVERIFY(connection_->registerService(QStringLiteral("org.kde.KWin")));
    kwin_->plasma = plasma;
    kwin_->paths = StandInKWin::Paths::Plasma6;
    // In both cases the script's first report says that the window is not yet active; only Later
    // brings a second one.
    kwin_->activation = later ? StandInKWin::Activation::Later : StandInKWin::Activation::Never;
    kwin_->reports = true;
    kwin_->captions = {QStringLiteral("Editor"), QStringLiteral("XWayland Editor")};
    kwin_->calls.clear();

    KWinWindows::Outcome outcome;
    QCOMPARE(OnWorker([&](std::stop_token stop) {
                 platform::portal::PortalBus bus;
                 // Long enough for a report that comes, short for the one that never does.
                 KWinWindows windows(bus, later ? 30s : 300ms);
                 // With Never the bound runs out after a first report has come, and that is a
                 // result, not an error: the match stands and activated is false.
                 outcome = windows.Run("XWayland Editor", KWinWindows::Activate::Yes, stop);
             }),
             std::nullopt);
    QCOMPARE(int(outcome.match), int(core::TitleMatch::Exact));
    QCOMPARE(outcome.activated, activated);
    QCOMPARE(kwin_->activated, activated ? QStringLiteral("XWayland Editor") : QString());
}

void KWinWindowsTest::aScriptThatNeverReportsGivesUp() {
    QVERIFY(connection_->registerService(QStringLiteral("org.kde.KWin")));
    // The fields left unset here do not matter to the run, which ends before it builds a
    // workspace.
    kwin_->reports = false;
    kwin_->calls.clear();
    // Goes through PortalKeyPath instead of KWinWindows, so the checks cover the error as a caller
    // of FindTitle gets it.
    const auto failure = OnWorker([&](std::stop_token stop) {
        platform::portal::PortalKeyPath path(platform::PortalDesktop::Kde, {30s, 300ms, 5s});
        path.FindTitle("Editor", stop);
    });
    QVERIFY(failure);
    QCOMPARE(failure->number, core::kInvalidCall);
    QCOMPARE(failure->description, std::string("KWin's window script did not answer"));
    // Load, run and unload: giving up must still take the script out of KWin.
    QCOMPARE(kwin_->calls.size(), 3);
}

void KWinWindowsTest::noKWinOnTheBus() {
    connection_->unregisterService(QStringLiteral("org.kde.KWin"));
    const auto failure = OnWorker([&](std::stop_token stop) {
        platform::portal::PortalKeyPath path(platform::PortalDesktop::Kde, {30s, 5s, 5s});
        path.FindTitle("Editor", stop);
    });
    // Must hold before the description is read, since the optional is empty when FindTitle threw
    // nothing.
    QVERIFY(failure);
    QCOMPARE(failure->description, std::string("KWin's scripting interface is not available"));
}

// Runs the tests under a QCoreApplication, which gives the event loop that OnWorker relies on
// without needing a display.
QTEST_GUILESS_MAIN(KWinWindowsTest)

#include "KWinWindowsTest.moc"
