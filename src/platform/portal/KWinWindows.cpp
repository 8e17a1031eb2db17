#include "KWinWindows.h"

#include "DesktopErrors.h"
#include "Error.h"
#include "PortalBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryFile>

// Outside any namespace, as the resource's initializer is.
static void InitScriptResource() {
    // Registers the embedded script explicitly, since a linker may drop a resource's own
    // initializer when it comes from a static library.
    Q_INIT_RESOURCE(kwin_script);
}

namespace platform::portal {

namespace {

using namespace std::chrono_literals;

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
const QString kScript = QStringLiteral("org.kde.kwin.Script");
// Limits each blocking call to KWin on its own. A stop request does not cut such a call short; it
// ends just the wait for the report.
constexpr auto kCallBound = 5s;

// Makes a name from 128 random bits, so that a late report of one run is not taken for another's.
// Padding each word to 8 digits keeps the length fixed: 0x2a becomes 0000002a.
QString NewRun() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString run = QStringLiteral("quibex-");
    for (quint32 word : words)
        run += QString::number(word, 16).rightJustified(8, QLatin1Char('0'));
    return run;
}

// JSON text with every character beyond ASCII as a \u escape: JSON's own escapes already cover
// quotes, backslashes and control characters, and this leaves no line separator (U+2028) or
// encoding question to the script's reader.
QString AsciiJson(const QJsonObject& object) {
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QString ascii;
    ascii.reserve(json.size());
    for (const QChar unit : json) {
        if (unit.unicode() < 0x7F)
            ascii += unit;
        else
            ascii += QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
    }
    return ascii;
}

// The script reports again once KWin says the window became active (an XWayland window does a
// moment after the request); true when that report came within the bound.
bool LateActivation(MessageInbox& inbox, const MessageInbox::Match& ofThisRun,
                    std::chrono::milliseconds bound, std::stop_token stop) {
    const auto again = inbox.Take(ofThisRun, std::chrono::steady_clock::now() + bound, stop);
    return again && again->arguments().value(2).toBool();
}

QDBusMessage Scripting(const QString& method) {
    return QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"), kScripting, method);
}

} // namespace

QString KWinScriptText() {
    InitScriptResource();
    QFile file(QStringLiteral(":/quibex/kwin-window-by-title.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString KWinScriptFor(const std::string& title, bool activate, const QString& service,
                      const QString& run) {
    const QJsonObject request{
        {QStringLiteral("title"), QString::fromStdString(title)},
        {QStringLiteral("activate"), activate},
        {QStringLiteral("service"), service},
        {QStringLiteral("path"), QLatin1String(PortalBus::kReportPath)},
        {QStringLiteral("interface"), QLatin1String(PortalBus::kReportInterface)},
        {QStringLiteral("run"), run},
        {QStringLiteral("ownPid"), QCoreApplication::applicationPid()},
    };
    return QStringLiteral("var quibexRequest = ") + AsciiJson(request) + QStringLiteral(";\n") +
           KWinScriptText();
}

KWinWindows::KWinWindows(PortalBus& bus, std::chrono::milliseconds reportBound)
    : bus_(bus), reportBound_(reportBound) {}

KWinWindows::Outcome KWinWindows::Run(const std::string& title, Activate activate,
                                      std::stop_token stop) {
    if (title.empty())
        return {};
    if (!bus_.connected())
        FailInvalidCall("there is no session bus to reach KWin");
    const QString run = NewRun();
    // Reports of earlier runs that came after their wait gave up.
    bus_.inbox().Drop([](const QDBusMessage& message) {
        return message.type() == QDBusMessage::MethodCallMessage &&
               message.member() == QLatin1String("Report");
    });

    // KWin reads the script from a file: one of ours, readable by the user alone.
    // A relative runtime folder is ignored, as the base-directory rules say.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = runtime.startsWith(u'/') ? runtime : QDir::tempPath();
    QTemporaryFile file(folder + QStringLiteral("/quibex-kwin-XXXXXX.js"));
    if (!file.open())
        FailInvalidCall("the window script for KWin could not be written");
    file.write(KWinScriptFor(title, activate == Activate::Yes, bus_.uniqueName(), run).toUtf8());
    file.flush();

    QDBusMessage load = Scripting(QStringLiteral("loadScript"));
    load << file.fileName() << run;
    const QDBusMessage loaded = bus_.Call(load, kCallBound);
    if (loaded.type() != QDBusMessage::ReplyMessage)
        FailInvalidCall("KWin's scripting interface is not available");
    const int id = loaded.arguments().value(0).toInt();
    if (id < 0)
        FailInvalidCall("KWin did not load the window script");
    struct Unload {
        PortalBus& bus;
        const QString& run;
        ~Unload() {
            QDBusMessage unload = Scripting(QStringLiteral("unloadScript"));
            unload << run;
            bus.Call(unload, kCallBound);
        }
    } unload{bus_, run};

    // Plasma 6 and later Plasma 5 put the script at /Scripting/Script<id>, earlier ones at /<id>.
    QDBusMessage started = bus_.Call(
        QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting/Script%1").arg(id),
                                       kScript, QStringLiteral("run")),
        kCallBound);
    if (started.type() != QDBusMessage::ReplyMessage)
        started = bus_.Call(QDBusMessage::createMethodCall(kKWin, QStringLiteral("/%1").arg(id),
                                                           kScript, QStringLiteral("run")),
                            kCallBound);
    if (started.type() != QDBusMessage::ReplyMessage)
        FailInvalidCall("KWin did not run the window script");

    const auto ofThisRun = [&](const QDBusMessage& message) {
        return message.type() == QDBusMessage::MethodCallMessage &&
               message.member() == QLatin1String("Report") &&
               message.arguments().value(0).toString() == run;
    };
    const auto report =
        bus_.inbox().Take(ofThisRun, std::chrono::steady_clock::now() + reportBound_, stop);
    if (!report)
        FailInvalidCall("KWin's window script did not answer");
    const QString match = report->arguments().value(1).toString();
    Outcome outcome;
    outcome.match = match == QLatin1String("exact")         ? core::TitleMatch::Exact
                    : match == QLatin1String("begins-with") ? core::TitleMatch::BeginsWith
                                                            : core::TitleMatch::None;
    outcome.activated = report->arguments().value(2).toBool();
    outcome.own = report->arguments().value(3).toBool();
    if (activate == Activate::Yes && outcome.match != core::TitleMatch::None &&
        !outcome.activated && !outcome.own)
        outcome.activated = LateActivation(bus_.inbox(), ofThisRun, reportBound_, stop);
    return outcome;
}

} // namespace platform::portal
