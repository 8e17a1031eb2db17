// The portal key path against a stand-in portal on a private session bus (the test runs under
// dbus-run-session with a configuration that starts no service on demand). The path is used
// from a thread without an event loop, as the key worker uses it.
#include "PortalKeyPath.h"
#include "DesktopTaskActions.h"
#include "Error.h"
#include "FakeTaskActions.h"
#include "KeyboardFailures.h"
#include "RestoreTokenStore.h"
#include "SendKeys.h"
#include "SeatKeyboard.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xkbcommon/xkbcommon.h>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

using namespace std::chrono_literals;
using platform::PortalDesktop;
using platform::portal::PortalKeyPath;

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

// A portal key path on a thread of its own without an event loop, as on the key worker's: made,
// used and ended there, one job at a time.
class PathOnWorker {
public:
    using Job = std::function<void(std::stop_token)>;

    // The arguments are captured by reference, which holds because Run returns only once the
    // worker has finished making the path from them.
    template <class... Arguments> explicit PathOnWorker(Arguments&&... arguments) {
        Run([&](std::stop_token) { path_.emplace(std::forward<Arguments>(arguments)...); });
    }
    // The path is ended by a job while the worker still serves. Only after this body do the
    // members go, starting with the thread, which is then idle and leaves Serve.
    ~PathOnWorker() {
        Run([&](std::stop_token) { path_.reset(); });
    }
    // The thread's function holds this object's address, so the object must stay where it was
    // made.
    PathOnWorker(const PathOnWorker&) = delete;
    PathOnWorker& operator=(const PathOnWorker&) = delete;

    // Only inside a job.
    PortalKeyPath* operator->() { return &*path_; }

    // What the job ended with: none, or the error it threw.
    std::optional<core::Error> Run(Job job) {
        // The caller is held until the job has ended, so a job may refer to the caller's locals.
        Start(std::move(job));
        return Wait();
    }
    // Starts the job without waiting for it; Stop asks it to stop and waits for its end.
    void Start(Job job) {
        {
            // All of a job's state is set in one locked step. Each job gets a stop source of its
            // own, so a stop asked of an earlier job does not reach this one, and running_ is
            // already true before the worker wakes, so Wait cannot return on the state the last
            // job left. The previous job must have ended before the next is started.
            const std::lock_guard lock(mutex_);
            stop_ = std::stop_source();
            job_ = std::move(job);
            failure_.reset();
            running_ = true;
        }
        // Serve and Wait sleep on the same condition variable, so all sleepers are woken and each
        // checks its own condition.
        changed_.notify_all();
    }
    // A stop asked before the worker has picked the job up is not lost: the token it then takes
    // from the same source already says so.
    std::optional<core::Error> Stop() {
        stop_.request_stop();
        return Wait();
    }

private:
    // Waits on running_ and not on job_, because job_ is empty from the moment the worker takes
    // the job, long before it has ended.
    std::optional<core::Error> Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !running_; });
        return failure_;
    }

    // The worker's loop: take the waiting job, run it without the lock, publish how it ended, wake
    // the waiting caller. It goes on until the jthread asks it to quit.
    void Serve(std::stop_token quit) {
        for (;;) {
            Job job;
            std::stop_token stop;
            {
                std::unique_lock lock(mutex_);
                // The wait also ends when quit is requested, without a notify. It then returns
                // what the condition says, so the loop is left only if no job is waiting; one
                // already handed over is still run.
                if (!changed_.wait(lock, quit, [&] { return job_ != nullptr; }))
                    return;
                // The exchange leaves job_ definitely empty. A plain move would leave it in an
                // unspecified state, and the next wait could take the same job for a new one.
                job = std::exchange(job_, nullptr);
                stop = stop_.get_token();
            }
            // The job runs outside the lock, so the caller can enter Wait meanwhile. Only
            // core::Error is carried back to it; an exception of another type would leave the
            // thread's function and end the test program.
            std::optional<core::Error> failure;
            try {
                job(stop);
            } catch (const core::Error& error) {
                failure = error;
            }
            {
                // The outcome and the end of the job are published under one lock, so a caller
                // that sees running_ false also sees the failure that belongs to it.
                const std::lock_guard lock(mutex_);
                failure_ = std::move(failure);
                running_ = false;
            }
            changed_.notify_all();
        }
    }

    // Guards the handover between the caller and the worker: job_, running_ and failure_. The path
    // itself needs no lock, since only jobs touch it.
    std::mutex mutex_;
    // The _any form is needed because only it can wait with a stop token.
    std::condition_variable_any changed_;
    Job job_;
    // True from Start until the outcome is stored, including the time in which the job still waits
    // to be taken.
    bool running_ = false;
    std::optional<core::Error> failure_;
    std::stop_source stop_;
    // Optional so that the worker, not the thread that constructs this object, makes the path and
    // ends it.
    std::optional<PortalKeyPath> path_;
    // Last: it starts once the rest is there, and ends first.
    std::jthread thread_{[this](std::stop_token quit) { Serve(quit); }};
};

// Only the bound on the consent question differs between the tests: 300 ms where the question is
// meant to run out, 600 s where it must not.
PortalKeyPath::Bounds Bounds(std::chrono::milliseconds consent = 60s) {
    return {consent, 5s, 5s};
}

// The session's keymap as a desktop with these layouts hands it over; none: it hands none over.
PortalKeyPath::KeymapSource KeymapOf(QString layouts, std::optional<xkb_layout_index_t> inUse) {
    // The layouts are kept as a std::string inside the closure, because the source is called later
    // on the worker and xkbcommon reads them through a plain C pointer.
    return [layouts = layouts.toStdString(),
            inUse](std::stop_token) -> std::optional<platform::SessionKeymap> {
        if (layouts.empty())
            return std::nullopt;
        // The flag keeps XKB_DEFAULT_* variables of the machine that runs the tests from taking
        // part in the choice of the keymap. The context may go at the end of the call, since the
        // keymap holds a reference of its own.
        std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
            xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
        // In order: rules, model, layouts, variants, options. A list such as "us,de" gives one
        // keymap with two layouts, where index 0 is the US one and index 1 the German one.
        const xkb_rule_names names{"evdev", "pc105", layouts.c_str(), "", ""};
        platform::XkbKeymapPtr keymap(
            xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!keymap)
            throw core::Error(core::kInvalidCall, core::kErrorSource, "no such layout");
        // The layout in use is handed on as given; without a value the keymap comes with no word
        // on which of its layouts is active.
        return platform::SessionKeymap{std::move(keymap), inUse};
    };
}

// What the seat shows of its keyboard when a session opens.
enum class Seat { KeyboardAlready, KeyboardComes, NoKeyboardComes, CannotTell };

// A seat whose answers are fixed by the row under test. AwaitPresent answers at once instead of
// using up its time, and counts into the test's own variable, so the count outlives the fakes made
// for each session. CannotTell needs no fake: the factory then returns none.
class FakeSeatKeyboard final : public platform::SeatKeyboard {
public:
    FakeSeatKeyboard(Seat seat, int& awaited) : seat_(seat), awaited_(awaited) {}
    bool Present() override { return seat_ == Seat::KeyboardAlready; }
    bool AwaitPresent(std::chrono::milliseconds, std::stop_token) override {
        ++awaited_;
        return seat_ == Seat::KeyboardComes;
    }

private:
    Seat seat_;
    int& awaited_;
};

} // namespace

class PortalKeyPathTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void grantedTypesEveryStrokeInOneSession();
    void refusalHoldsUntilTheBatchEnds();
    void unansweredQuestionGivesUpAfterTheBound();
    void stopEndsTheWaitForTheQuestion();
    void noPortalOnTheBus_data();
    void noPortalOnTheBus();
    void sessionClosedByTheDesktopIsOpenedAgain();
    void newSessionOnASeatWithoutKeyboardIsPrimed_data();
    void newSessionOnASeatWithoutKeyboardIsPrimed();
    void restoreTokenIsKeptPrivateAndUsedAtTheNextStart();
    void versionOneAsksWithoutToken();
    void failedRestoreRemovesTheToken();
    void windowByTitleOnGnome();
    void desktopActionsTypeThroughThePortalOnGnome();
    void keysTheLayoutCannotTypeAreRefusedBeforeAnyIsTyped_data();
    void keysTheLayoutCannotTypeAreRefusedBeforeAnyIsTyped();

private:
    void Configure(unsigned version, const QString& answer);
    QJsonArray Calls(const QString& name);
    static std::vector<core::KeyStroke> Strokes(const char* keys) {
        return core::ParseSendKeys(keys);
    }

    QProcess standIn_;
};

void PortalKeyPathTest::init() {
    // A restore token saved by an earlier test would change what the path asks of the portal in
    // the next.
    QFile::remove(platform::SettingsStore().fileName());
    standIn_.setProcessChannelMode(QProcess::ForwardedChannels);
    standIn_.start(QStringLiteral(QUIBEX_PYTHON), {QStringLiteral(QUIBEX_PORTAL_STAND_IN)});
    QVERIFY2(standIn_.waitForStarted(), qPrintable(standIn_.errorString()));
    // A started process has not yet taken its bus name. A call sent before that would fail, as
    // nothing on this bus starts the service on demand.
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortal), 30000);
}

void PortalKeyPathTest::cleanup() {
    if (standIn_.state() != QProcess::NotRunning) {
        standIn_.terminate();
        // Waiting for the end matters: if the old process still owned the name, the next init
        // could take it for the new one.
        standIn_.waitForFinished(30000);
    }
}

// A call of the stand-in's control interface (plain messages: an interface object would keep
// an introspected description of it for the rest of the process).
static QDBusMessage Control(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("io.github.quibex.PortalStandIn"), method);
    call.setArguments(arguments);
    // Blocks until the reply. A failed call throws nothing but comes back as an error message, so
    // callers that depend on success check the reply's type.
    return QDBusConnection::sessionBus().call(call);
}

void PortalKeyPathTest::Configure(unsigned version, const QString& answer) {
    const QDBusMessage reply = Control(QStringLiteral("Configure"), {version, answer});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

// The recorded calls with this name in the order they came, or all of them for an empty name. Each
// is an array with the name first; for the session calls read here the session handle follows at
// 1, then the options or the keysym at 2, and for a key its state at 3. A reply that holds no JSON
// gives an empty array.
QJsonArray PortalKeyPathTest::Calls(const QString& name) {
    const QDBusMessage reply = Control(QStringLiteral("Calls"));
    QJsonArray matching;
    for (const auto call :
         QJsonDocument::fromJson(reply.arguments().value(0).toString().toUtf8()).array())
        if (name.isEmpty() || call.toArray().at(0).toString() == name)
            matching.append(call);
    return matching;
}

void PortalKeyPathTest::grantedTypesEveryStrokeInOneSession() {
    Configure(1, QStringLiteral("grant"));
    PathOnWorker path(PortalDesktop::Gnome, Bounds());
    // Two separate tasks, so that the counts below show the second one reusing the session and the
    // consent of the first.
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("+a~"), stop); }),
             std::nullopt);
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("^%{F5}"), stop); }),
             std::nullopt);

    QCOMPARE(Calls(QStringLiteral("CreateSession")).size(), 1);
    QCOMPARE(Calls(QStringLiteral("Start")).size(), 1);
    const QJsonArray select = Calls(QStringLiteral("SelectDevices"));
    QCOMPARE(select.size(), 1);
    // Bit 1 of the portal's device types is the keyboard: neither pointer nor touchscreen is asked
    // for.
    QCOMPARE(select[0][2][QStringLiteral("types")].toInt(), 1);
    // Keeping a permission came with version 2 of the portal, so version 1 must not be sent the
    // option.
    QVERIFY(!select[0][2].toObject().contains(QStringLiteral("persist_mode")));

    const QString session = Calls(QStringLiteral("Start"))[0][1].toString();
    QList<QPair<int, int>> events;
    for (const auto call : Calls(QStringLiteral("NotifyKeyboardKeysym"))) {
        QCOMPARE(call[1].toString(), session);
        events.append({call[2].toInt(), call[3].toInt()});
    }
    // Pairs of keysym and state, 1 for pressed and 0 for released. Modifiers go down in the order
    // written and come up in reverse, so ^% presses Ctrl then Alt, and releases Alt then Ctrl.
    const QList<QPair<int, int>> expected = {
        {0xffe1, 1}, {0x61, 1},   {0x61, 0},   {0xffe1, 0}, // +a: Shift_L held around a
        {0xff0d, 1}, {0xff0d, 0},                           // ~: Return
        {0xffe3, 1}, {0xffe9, 1}, {0xffc2, 1}, {0xffc2, 0}, {0xffe9, 0}, {0xffe3, 0}, // ^%{F5}
    };
    QCOMPARE(events, expected);
}

void PortalKeyPathTest::refusalHoldsUntilTheBatchEnds() {
    Configure(1, QStringLiteral("refuse"));
    PathOnWorker path(PortalDesktop::Gnome, Bounds());
    // The second round must fail with the same error without a second question, which the single
    // Start below shows.
    for (int task = 0; task < 2; ++task) {
        const auto failure =
            path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); });
        QVERIFY(failure);
        QCOMPARE(failure->number, core::kInvalidCall);
        QCOMPARE(failure->description, std::string("the desktop refused to let Quibex type"));
    }
    QCOMPARE(Calls(QStringLiteral("Start")).size(), 1);
    QVERIFY(Calls(QStringLiteral("NotifyKeyboardKeysym")).isEmpty());

    // The new answer alone would not show, because the path still remembers the refusal;
    // BatchEnded makes it ask again. The total of Start calls then goes from 1 to 2, and the "a"
    // adds one press and one release.
    Configure(1, QStringLiteral("grant"));
    path.Run([&](std::stop_token) { path->BatchEnded(); });
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); }),
             std::nullopt);
    QCOMPARE(Calls(QStringLiteral("Start")).size(), 2);
    QCOMPARE(Calls(QStringLiteral("NotifyKeyboardKeysym")).size(), 2);
}

void PortalKeyPathTest::unansweredQuestionGivesUpAfterTheBound() {
    Configure(1, QStringLiteral("silent"));
    PathOnWorker path(PortalDesktop::Gnome, Bounds(300ms));
    for (int task = 0; task < 2; ++task) {
        const auto failure =
            path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); });
        QVERIFY(failure);
        // The bound of 300 ms is named as 1 second, not as 0. The second task gets the same error
        // although only one question was put, and the session opened for that question is closed
        // with it.
        QCOMPARE(failure->description,
                 std::string("the desktop's question whether Quibex may type had no answer "
                             "within 1 second"));
    }
    // One question, taken off the screen when the task gave up on it.
    QCOMPARE(Calls(QStringLiteral("Start")).size(), 1);
    QCOMPARE(Calls(QStringLiteral("Request.Close")).size(), 1);
    QCOMPARE(Calls(QStringLiteral("Session.Close")).size(), 1);
}

void PortalKeyPathTest::stopEndsTheWaitForTheQuestion() {
    Configure(1, QStringLiteral("silent"));
    // With a bound of ten minutes, an early end can only come from the stop request.
    PathOnWorker path(PortalDesktop::Gnome, Bounds(600s));
    path.Start([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); });
    QTRY_COMPARE_WITH_TIMEOUT(Calls(QStringLiteral("Start")).size(), 1, 30000);
    const auto failure = path.Stop();
    QVERIFY(failure);
    QCOMPARE(failure->number, core::kInvalidCall);
    // Stopping also withdraws the question, so no dialog is left for a task that is over.
    QCOMPARE(Calls(QStringLiteral("Request.Close")).size(), 1);
}

void PortalKeyPathTest::noPortalOnTheBus_data() {
    QTest::addColumn<bool>("portalRuns");
    QTest::newRow("no portal") << false;
    QTest::newRow("a portal without remote desktops") << true;
}

void PortalKeyPathTest::noPortalOnTheBus() {
    QFETCH(bool, portalRuns);
    if (portalRuns) {
        Configure(0, QStringLiteral("grant"));
    } else {
        standIn_.terminate();
        QVERIFY(standIn_.waitForFinished(30000));
        // The bus drops the name a little after the process has gone; until then the path could
        // still find an owner.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortal), 30000);
    }
    PathOnWorker path(PortalDesktop::Gnome, Bounds());
    const auto failure =
        path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); });
    QVERIFY(failure);
    QCOMPARE(failure->number, core::kInvalidCall);
    QCOMPARE(failure->description, std::string("the desktop offers no remote desktop portal"));
}

void PortalKeyPathTest::sessionClosedByTheDesktopIsOpenedAgain() {
    Configure(1, QStringLiteral("grant"));
    PathOnWorker path(PortalDesktop::Kde, Bounds());
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); }),
             std::nullopt);
    // The session is closed between two tasks, while the worker runs nothing and has no event loop
    // to deliver the signal. The path must find out within the next Type.
    QCOMPARE(Control(QStringLiteral("CloseSessions")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("b"), stop); }),
             std::nullopt);

    QCOMPARE(Calls(QStringLiteral("CreateSession")).size(), 2);
    QCOMPARE(Calls(QStringLiteral("Start")).size(), 2);
    const QJsonArray typed = Calls(QStringLiteral("NotifyKeyboardKeysym"));
    // Two events for each letter, so index 2 is the press of "b". It must carry the handle of the
    // second Start, not that of the closed session.
    QCOMPARE(typed.size(), 4);
    QCOMPARE(typed[2][2].toInt(), int('b'));
    QCOMPARE(typed[2][1].toString(), Calls(QStringLiteral("Start"))[1][1].toString());
}

// A wait is expected once for each of the two sessions and none for the second sequence in the
// first session, hence 2. With a keyboard already there, neither wait nor priming is needed; if
// none comes, or nothing can tell, the session is primed all the same.
void PortalKeyPathTest::newSessionOnASeatWithoutKeyboardIsPrimed_data() {
    QTest::addColumn<Seat>("seat");
    QTest::addColumn<bool>("primed");
    QTest::addColumn<int>("awaited");
    QTest::newRow("a keyboard already") << Seat::KeyboardAlready << false << 0;
    QTest::newRow("the session's keyboard comes") << Seat::KeyboardComes << true << 2;
    QTest::newRow("no keyboard comes") << Seat::NoKeyboardComes << true << 2;
    QTest::newRow("no compositor tells") << Seat::CannotTell << true << 0;
}

void PortalKeyPathTest::newSessionOnASeatWithoutKeyboardIsPrimed() {
    QFETCH(Seat, seat);
    QFETCH(bool, primed);
    QFETCH(int, awaited);
    Configure(1, QStringLiteral("grant"));
    // Declared before the path, so it outlives the fakes that count into it from the worker.
    // Reading it after Run is in order, since the job has ended by then.
    int waits = 0;
    PathOnWorker path(PortalDesktop::Gnome, Bounds(), PortalKeyPath::KeymapSource(),
                      [&](std::stop_token) -> std::unique_ptr<platform::SeatKeyboard> {
                          if (seat == Seat::CannotTell)
                              return nullptr;
                          return std::make_unique<FakeSeatKeyboard>(seat, waits);
                      });
    // Two sequences in one session, then one in the session that follows the desktop's close.
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); }),
             std::nullopt);
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("b"), stop); }),
             std::nullopt);
    QCOMPARE(Control(QStringLiteral("CloseSessions")).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("c"), stop); }),
             std::nullopt);

    // Ctrl pressed, Shift pressed and released, Ctrl released: modifiers alone, which type no
    // character.
    const QList<QPair<int, int>> prime = {{0xffe3, 1}, {0xffe1, 1}, {0xffe1, 0}, {0xffe3, 0}};
    QList<QPair<int, int>> expected;
    // Priming belongs to a new session, so it comes before "a" and "c" but not before "b". A
    // primed row thus expects 4+2+2+4+2 = 14 events, and the row with a keyboard 6.
    for (const int key : {'a', 'b', 'c'}) {
        if (primed && key != 'b')
            expected += prime;
        expected += {{key, 1}, {key, 0}};
    }
    QList<QPair<int, int>> events;
    for (const auto call : Calls(QStringLiteral("NotifyKeyboardKeysym")))
        events.append({call[2].toInt(), call[3].toInt()});
    QCOMPARE(events, expected);
    QCOMPARE(waits, awaited);
}

void PortalKeyPathTest::restoreTokenIsKeptPrivateAndUsedAtTheNextStart() {
    Configure(2, QStringLiteral("grant"));
    const QString file = platform::SettingsStore().fileName();
    {
        // The block ends the first path before the file is read, as the end of a program run
        // would.
        PathOnWorker path(PortalDesktop::Gnome, Bounds());
        QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); }),
                 std::nullopt);
    }
    const QJsonArray firstSelect = Calls(QStringLiteral("SelectDevices"));
    // Mode 2 asks the portal to keep the permission until it is revoked. No token goes along yet,
    // because none has been saved.
    QCOMPARE(firstSelect[0][2][QStringLiteral("persist_mode")].toInt(), 2);
    QVERIFY(!firstSelect[0][2].toObject().contains(QStringLiteral("restore_token")));
    QSettings ini(file, QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("RemoteDesktop/RestoreToken")).toString(),
             QStringLiteral("token-1"));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    // The mask removes the file type from the mode, leaving the permission bits: read and write
    // for the owner, nothing for others.
    QCOMPARE(status.st_mode & 07777, 0600u);

    // The preferences written at close keep the token and the mode.
    platform::SettingsStore().SaveSetting("ViewType", "2");
    QCOMPARE(platform::portal::RestoreTokenStore().Load(), std::string("token-1"));
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0600u);

    // The next run of the program: the desktop restores the permission without a question.
    Configure(2, QStringLiteral("silent"));
    PathOnWorker next(PortalDesktop::Gnome, Bounds(300ms));
    QCOMPARE(next.Run([&](std::stop_token stop) { next->Type({}, Strokes("b"), stop); }),
             std::nullopt);
    const QJsonArray select = Calls(QStringLiteral("SelectDevices"));
    // The record covers both runs, so index 1 is the call of the second. A restore token serves
    // once: the desktop hands out token-2 in exchange, and it must replace token-1 without
    // touching the other settings.
    QCOMPARE(select.size(), 2);
    QCOMPARE(select[1][2][QStringLiteral("restore_token")].toString(), QStringLiteral("token-1"));
    QCOMPARE(platform::portal::RestoreTokenStore().Load(), std::string("token-2"));
    QCOMPARE(platform::SettingsStore().GetSetting("ViewType", ""), std::string("2"));
}

void PortalKeyPathTest::versionOneAsksWithoutToken() {
    // Saved beforehand, so that the missing option below comes from the portal's version and not
    // from the lack of a token.
    platform::portal::RestoreTokenStore().Save("token-kept");
    Configure(1, QStringLiteral("grant"));
    PathOnWorker path(PortalDesktop::Gnome, Bounds());
    QCOMPARE(path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); }),
             std::nullopt);
    const QJsonObject options = Calls(QStringLiteral("SelectDevices"))[0][2].toObject();
    QVERIFY(!options.contains(QStringLiteral("restore_token")));
    QVERIFY(!options.contains(QStringLiteral("persist_mode")));
}

void PortalKeyPathTest::failedRestoreRemovesTheToken() {
    platform::portal::RestoreTokenStore().Save("token-the-desktop-forgot");
    Configure(2, QStringLiteral("refuse"));
    PathOnWorker path(PortalDesktop::Gnome, Bounds());
    const auto failure =
        path.Run([&](std::stop_token stop) { path->Type({}, Strokes("a"), stop); });
    QVERIFY(failure);
    // The saved token was indeed offered; only then does its removal below follow from the failed
    // restore.
    QCOMPARE(
        Calls(QStringLiteral("SelectDevices"))[0][2][QStringLiteral("restore_token")].toString(),
        QStringLiteral("token-the-desktop-forgot"));
    QCOMPARE(platform::portal::RestoreTokenStore().Load(), std::string());
    // Load gives an empty string when there is no token. This looks at the file itself, where the
    // key must be gone and not just blank.
    QSettings ini(platform::SettingsStore().fileName(), QSettings::IniFormat);
    QVERIFY(!ini.contains(QStringLiteral("RemoteDesktop/RestoreToken")));
}

void PortalKeyPathTest::windowByTitleOnGnome() {
    Configure(1, QStringLiteral("grant"));
    PathOnWorker path(PortalDesktop::Gnome, Bounds());
    const std::string reason = platform::kNoTitleReason;
    const auto found = path.Run([&](std::stop_token stop) { path->FindTitle("Editor", stop); });
    QVERIFY(found);
    QCOMPARE(found->description, reason);
    const auto typed =
        path.Run([&](std::stop_token stop) { path->Type("Editor", Strokes("a"), stop); });
    QVERIFY(typed);
    QCOMPARE(typed->description, reason);
    // Nothing was asked of the desktop.
    QVERIFY(Calls(QString()).isEmpty());
}

void PortalKeyPathTest::desktopActionsTypeThroughThePortalOnGnome() {
    Configure(1, QStringLiteral("grant"));
    // A GNOME Wayland session: a Wayland display without the wlroots protocols (here none that
    // answers at all), no X display.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "quibex-test-no-such-display");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // Puts the environment back in its destructor, because a failed check returns from the test at
    // once. It is declared before the actions, so they are gone before the variables change. An
    // empty DISPLAY counts as not set and stays unset.
    struct Restore {
        QByteArray display;
        ~Restore() {
            qunsetenv("WAYLAND_DISPLAY");
            qunsetenv("XDG_CURRENT_DESKTOP");
            if (!display.isEmpty())
                qputenv("DISPLAY", display);
        }
    } restore{display};

    testing_support::FakeMessageSink messages;
    platform::DesktopTaskActions actions(messages);
    std::vector<std::optional<core::Error>> outcomes;
    const auto record = [&](const std::optional<core::Error>& failure) {
        outcomes.push_back(failure);
    };
    // Both tasks are handed over without waiting; the outcomes arrive while the check below runs
    // the event loop. The first must type, and the second must fail for its title without adding a
    // key.
    actions.SendKeysToWindow(std::nullopt, "hi", record);
    actions.SendKeysToWindow("Editor", "x", record);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), std::size_t(2), 60000);

    QCOMPARE(outcomes[0], std::nullopt);
    QVERIFY(outcomes[1]);
    QCOMPARE(outcomes[1]->number, core::kInvalidCall);
    QCOMPARE(outcomes[1]->description, std::string(platform::kNoTitleReason));
    // Only the keysyms are kept, so each key appears twice, once for its press and once for its
    // release.
    QList<int> typed;
    for (const auto call : Calls(QStringLiteral("NotifyKeyboardKeysym")))
        typed.append(call[2].toInt());
    // No compositor answers, so none tells whether the seat has a keyboard: the new session is
    // primed with Shift inside a held Ctrl.
    QCOMPARE(typed, (QList<int>{0xffe3, 0xffe1, 0xffe1, 0xffe3, 'h', 'h', 'i', 'i'}));
    QCOMPARE(messages.posted, std::vector<std::string>{});
}

void PortalKeyPathTest::keysTheLayoutCannotTypeAreRefusedBeforeAnyIsTyped_data() {
    QTest::addColumn<PortalDesktop>("desktop");
    QTest::addColumn<QString>("layouts"); // empty: the desktop hands no keymap over
    QTest::addColumn<int>("told");        // the layout in use the compositor told; -1: none
    QTest::addColumn<int>("kwinSays");    // what KWin's keyboard service says; -1: not there
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("missing"); // empty: typed
    const auto gnome = PortalDesktop::Gnome;
    const auto kde = PortalDesktop::Kde;
    // Both "ü" and "ß" are missing from the US layout; the error names the first one in the order
    // of typing.
    QTest::newRow("GNOME, a US layout") << gnome << "us" << 0 << -1 << "Grüße"
                                        << "ü";
    QTest::newRow("GNOME, the German layout of two in use")
        << gnome << "us,de" << 1 << -1 << "Grüße"
        << "";
    QTest::newRow("GNOME, the German one not in use") << gnome << "us,de" << 0 << -1 << "ä"
                                                      << "ä";
    QTest::newRow("GNOME, untold: the first layout") << gnome << "de,us" << -1 << -1 << "ä"
                                                     << "";
    QTest::newRow("GNOME, untold: not the second") << gnome << "us,de" << -1 << -1 << "ä"
                                                   << "ä";
    // On KDE a letter must be on the first layout and that layout must be in use. Here "ä" is on
    // the active layout, yet it is refused because the first one lacks it.
    QTest::newRow("KDE, the German one in use but not first") << kde << "us,de" << 1 << -1 << "ä"
                                                              << "ä";
    QTest::newRow("KDE, the German one first and in use") << kde << "de,us" << 0 << -1 << "ä"
                                                          << "";
    // "a" sits on the same key in both layouts and passes. The US key for "y" types "z" on the
    // German layout, so only "y" is named as missing.
    QTest::newRow("KDE, a key of the first layout types another letter in the second")
        << kde << "us,de" << -1 << 1 << "ay"
        << "y";
    QTest::newRow("KDE, KWin says the first is in use") << kde << "us,de" << -1 << 0 << "ay"
                                                        << "";
    // The Russian layout has no Latin letters. The error names "c" and not "C", because Ctrl with
    // a letter goes by the unshifted key.
    QTest::newRow("Ctrl with a letter names the key it sends") << gnome << "ru" << 0 << -1 << "^C"
                                                               << "c";
    QTest::newRow("Break is Ctrl with Pause, a level no Shift reaches")
        << gnome << "us" << 0 << -1 << "a{BREAK}"
        << "{BREAK}";
    QTest::newRow("no keymap handed over: typed unchecked") << gnome << "" << 0 << -1 << "ä"
                                                            << "";
}

void PortalKeyPathTest::keysTheLayoutCannotTypeAreRefusedBeforeAnyIsTyped() {
    QFETCH(PortalDesktop, desktop);
    QFETCH(QString, layouts);
    QFETCH(int, told);
    QFETCH(int, kwinSays);
    QFETCH(QString, keys);
    QFETCH(QString, missing);
    Configure(1, QStringLiteral("grant"));
    // The layout service has to be there before the path types. With -1 it is left out, and the
    // path must manage without its answer.
    if (kwinSays >= 0) {
        const QDBusMessage reply = Control(QStringLiteral("ServeKdeLayout"), {uint(kwinSays)});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
    PathOnWorker path(
        desktop, Bounds(),
        KeymapOf(layouts, told < 0 ? std::nullopt : std::optional<xkb_layout_index_t>(told)));
    const auto strokes = Strokes(keys.toUtf8().constData());
    const auto failure = path.Run([&](std::stop_token stop) { path->Type({}, strokes, stop); });
    if (missing.isEmpty()) {
        QCOMPARE(failure, std::nullopt);
        // Each character of the typed rows is one press and one release, so "Grüße" makes 10
        // events. The capital "G" goes out as a keysym of its own, without the Shift events that
        // "+a" brings.
        QCOMPARE(Calls(QStringLiteral("NotifyKeyboardKeysym")).size(), 2 * keys.size());
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->number, core::kInvalidCall);
    QCOMPARE(QString::fromStdString(failure->description),
             QString::fromStdString(core::NoKeyInLayoutReason(missing.toStdString())));
    // The session was opened and granted before the check refused the keys. The refusal covers the
    // whole sequence: in "ay" not even the "a" was sent.
    QCOMPARE(Calls(QStringLiteral("Start")).size(), 1);
    QVERIFY(Calls(QStringLiteral("NotifyKeyboardKeysym")).isEmpty());
}

int main(int argc, char** argv) {
    // Before the first QSettings: the settings file lives in a folder of the test's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Needed for the event loop that the waiting checks run and for the session bus connection.
    QCoreApplication app(argc, argv);
    PortalKeyPathTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PortalKeyPathTest.moc"
