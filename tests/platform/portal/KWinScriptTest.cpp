// The script that KWin runs for Quibex, under QJSEngine against fake workspaces of both
// Plasma APIs (Plasma 5: clientList and activeClient, Plasma 6: windowList and activeWindow;
// in both each window's stackingOrder, the only stacking that Plasma 5 shows a script):
// every case of the core's title rule must give the same answer from the script's own copy of
// the rule; a window that KWin makes active only a moment after the request, as it does an
// XWayland window, is reported again; and titles built to break out of the data stay data.
#include "KWinWindows.h"
#include "TitleRuleCases.h"

#include <QJSEngine>
#include <QTest>

class KWinScriptTest : public QObject {
    Q_OBJECT

private slots:
    void appliesTheTitleRule_data();
    void appliesTheTitleRule();
    void reportsALateActivation_data();
    void reportsALateActivation();
    void neverActivatesAWindowOfQuibexItself_data();
    void neverActivatesAWindowOfQuibexItself();
    void titleStaysData_data();
    void titleStaysData();
};

namespace {

// The service and run name are only handed in and expected back in the report; nothing is sent to
// a bus here.
const QString kService = QStringLiteral(":1.42");
const QString kRun = QStringLiteral("quibex-run-1");

// The order of the workspace's window list, which as in KWin says nothing of the stacking: a
// script that took either order for it fails one of them.
enum class ListOrder { BottomFirst, TopFirst };
enum class Activation { AtOnce, Later };

// Sets up the fake workspace of one Plasma version, with windows of these captions stacked
// bottom to top, as each window's stackingOrder tells (a caption starting with "dialog:" is a
// dialog, one starting with "dock:" neither a normal window nor a dialog), and a callDBus that
// keeps what it is given. A window asked to become active is active at once, or, Later, only
// when the test calls kwinActivates(index), which tells the workspace's signal.
void SetUpWorkspace(QJSEngine& engine, int plasma, const QStringList& captions, ListOrder order,
                    Activation activation = Activation::AtOnce) {
    QJSValue windows = engine.newArray(uint(captions.size()));
    for (int i = 0; i < captions.size(); ++i) {
        QJSValue window = engine.newObject();
        window.setProperty(QStringLiteral("caption"), captions[i]);
        window.setProperty(QStringLiteral("normalWindow"),
                           !captions[i].startsWith(QLatin1String("dialog:")) &&
                               !captions[i].startsWith(QLatin1String("dock:")));
        window.setProperty(QStringLiteral("dialog"),
                           captions[i].startsWith(QLatin1String("dialog:")));
        window.setProperty(QStringLiteral("index"), i);
        window.setProperty(QStringLiteral("stackingOrder"), i);
        windows.setProperty(quint32(order == ListOrder::BottomFirst ? i : captions.size() - 1 - i),
                            window);
    }
    engine.globalObject().setProperty(QStringLiteral("fakeWindows"), windows);
    const QJSValue setUp = engine.evaluate(
        QStringLiteral(
            "var reports = [];"
            "var evilRan = false;"
            "function evil() { evilRan = true; }"
            "function callDBus() { reports.push(Array.prototype.slice.call(arguments)); }"
            "var late = %1;"
            "var active = null;"
            "var handlers = [];"
            "var activatedSignal = {"
            "  connect: function (f) { handlers.push(f); },"
            "  disconnect: function (f) {"
            "    handlers = handlers.filter(function (g) { return g !== f; }); } };"
            "function kwinActivates(index) {"
            "  active = fakeWindows[index];"
            "  handlers.slice().forEach(function (f) { f(active); }); }"
            "var workspace = { %2: function () { return fakeWindows; }, %3: activatedSignal };"
            "Object.defineProperty(workspace, '%4', {"
            "  get: function () { return active; },"
            "  set: function (w) { if (!late) active = w; } });")
            .arg(activation == Activation::Later ? QStringLiteral("true") : QStringLiteral("false"),
                 plasma == 6 ? QStringLiteral("windowList") : QStringLiteral("clientList"),
                 plasma == 6 ? QStringLiteral("windowActivated")
                             : QStringLiteral("clientActivated"),
                 plasma == 6 ? QStringLiteral("activeWindow") : QStringLiteral("activeClient")));
    QVERIFY2(!setUp.isError(), qPrintable(setUp.toString()));
}

int ActiveIndex(QJSEngine& engine) {
    return engine.evaluate(QStringLiteral("active ? active.index : -1")).toInt();
}

QString MatchName(core::TitleMatch match) {
    switch (match) {
    case core::TitleMatch::Exact:
        return QStringLiteral("exact");
    case core::TitleMatch::BeginsWith:
        return QStringLiteral("begins-with");
    case core::TitleMatch::None:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

void KWinScriptTest::appliesTheTitleRule_data() {
    QTest::addColumn<QStringList>("captions"); // bottom to top
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("match");
    QTest::addColumn<int>("activated"); // index of the window made active, -1 none

    // The most recently active window is the topmost: the core's titles, most recent first,
    // stack from the top down.
    for (const auto& c : test_support::TitleRuleCases()) {
        QStringList captions;
        for (const std::string& title : c.titles)
            captions.prepend(QString::fromStdString(title));
        const int activated = c.chosen ? int(c.titles.size() - 1 - c.chosen->index) : -1;
        QTest::newRow(c.name) << captions << QString::fromStdString(c.wanted)
                              << MatchName(c.chosen ? c.chosen->match : core::TitleMatch::None)
                              << activated;
    }

    // What only the script has to get right: the text of titles, and which windows count.
    QTest::newRow("quotes") << QStringList{QStringLiteral("say \"hi\" 'there'")}
                            << "say \"hi\" 'there'"
                            << "exact" << 0;
    QTest::newRow("backslashes") << QStringList{QStringLiteral("C:\\dir\\file \\n")} << "C:\\dir\\"
                                 << "begins-with" << 0;
    QTest::newRow("newline") << QStringList{QStringLiteral("one\ntwo")} << "one\ntwo"
                             << "exact" << 0;
    QTest::newRow("a line separator") << QStringList{QStringLiteral("Grüße € \u2028 😀")}
                                      << QStringLiteral("Grüße € \u2028 😀") << "exact" << 0;
    QTest::newRow("dialogs count")
        << QStringList{QStringLiteral("dock:Editor"), QStringLiteral("dialog:Editor")} << "dialog:"
        << "begins-with" << 1;
    QTest::newRow("only normal windows and dialogs")
        << QStringList{QStringLiteral("dock:Editor")} << "dock:Editor"
        << "none" << -1;
}

void KWinScriptTest::appliesTheTitleRule() {
    QFETCH(QStringList, captions);
    QFETCH(QString, title);
    QFETCH(QString, match);
    QFETCH(int, activated);

    for (const int plasma : {5, 6}) {
        for (const ListOrder order : {ListOrder::BottomFirst, ListOrder::TopFirst}) {
            for (const bool activate : {false, true}) {
                const QByteArray context =
                    "Plasma " + QByteArray::number(plasma) +
                    (order == ListOrder::BottomFirst ? ", list bottom first" : ", list top first") +
                    (activate ? ", activating" : ", finding");
                QJSEngine engine;
                SetUpWorkspace(engine, plasma, captions, order);
                const QJSValue result = engine.evaluate(
                    platform::portal::KWinScriptFor(title.toStdString(), activate, kService, kRun));
                QVERIFY2(!result.isError(), qPrintable(context + ": " + result.toString()));

                const QJSValue reports = engine.globalObject().property(QStringLiteral("reports"));
                QCOMPARE(reports.property(QStringLiteral("length")).toInt(), 1);
                const QJSValue report = reports.property(0);
                QCOMPARE(report.property(0).toString(), kService);
                QCOMPARE(report.property(1).toString(),
                         QStringLiteral("/io/github/quibex/KWinReport"));
                QCOMPARE(report.property(2).toString(),
                         QStringLiteral("io.github.quibex.KWinReport"));
                QCOMPARE(report.property(3).toString(), QStringLiteral("Report"));
                QCOMPARE(report.property(4).toString(), kRun);
                QVERIFY2(report.property(5).toString() == match,
                         qPrintable(context + ": " + report.property(5).toString()));
                const int expected = activate ? activated : -1;
                QVERIFY2(
                    ActiveIndex(engine) == expected,
                    qPrintable(context + ": window " + QByteArray::number(ActiveIndex(engine))));
                QVERIFY2(report.property(6).toBool() == (expected >= 0), context.constData());
            }
        }
    }
}

void KWinScriptTest::reportsALateActivation_data() {
    QTest::addColumn<bool>("activate");
    QTest::addColumn<QList<int>>("kwinActivates"); // the windows KWin makes active afterwards
    QTest::addColumn<QList<bool>>("reports");      // what each report says of the activation

    QTest::newRow("activated later") << true << QList<int>{0} << QList<bool>{false, true};
    QTest::newRow("never activated") << true << QList<int>{} << QList<bool>{false};
    QTest::newRow("another window only") << true << QList<int>{1} << QList<bool>{false};
    QTest::newRow("another window first") << true << QList<int>{1, 0} << QList<bool>{false, true};
    QTest::newRow("reported once") << true << QList<int>{0, 1, 0} << QList<bool>{false, true};
    QTest::newRow("only finding") << false << QList<int>{0} << QList<bool>{false};
}

void KWinScriptTest::reportsALateActivation() {
    QFETCH(bool, activate);
    QFETCH(QList<int>, kwinActivates);
    QFETCH(QList<bool>, reports);

    for (const int plasma : {5, 6}) {
        const QByteArray context = "Plasma " + QByteArray::number(plasma);
        QJSEngine engine;
        SetUpWorkspace(engine, plasma, {QStringLiteral("Target"), QStringLiteral("Other")},
                       ListOrder::BottomFirst, Activation::Later);
        const QJSValue result =
            engine.evaluate(platform::portal::KWinScriptFor("Target", activate, kService, kRun));
        QVERIFY2(!result.isError(), qPrintable(context + ": " + result.toString()));
        for (const int index : kwinActivates) {
            const QJSValue told = engine.evaluate(QStringLiteral("kwinActivates(%1)").arg(index));
            QVERIFY2(!told.isError(), qPrintable(context + ": " + told.toString()));
        }

        const QJSValue reported = engine.globalObject().property(QStringLiteral("reports"));
        QVERIFY2(reported.property(QStringLiteral("length")).toInt() == reports.size(),
                 context.constData());
        for (int i = 0; i < reports.size(); ++i) {
            const QJSValue report = reported.property(quint32(i));
            QVERIFY2(report.property(4).toString() == kRun, context.constData());
            QVERIFY2(report.property(5).toString() == QLatin1String("exact"), context.constData());
            QVERIFY2(report.property(6).toBool() == reports[i], context.constData());
        }
    }
}

void KWinScriptTest::neverActivatesAWindowOfQuibexItself_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("own");
    QTest::addColumn<int>("activated");
    // Window 0 is this process's, as KWin tells a window's pid.
    QTest::newRow("its own window, exact") << "Quibex Task Scheduler 1.0" << true << -1;
    QTest::newRow("its own window, begins-with") << "Quibex Task" << true << -1;
    QTest::newRow("another program's window") << "Quibex Notes" << false << 1;
}

void KWinScriptTest::neverActivatesAWindowOfQuibexItself() {
    QFETCH(QString, title);
    QFETCH(bool, own);
    QFETCH(int, activated);
    for (const int plasma : {5, 6}) {
        const QByteArray context = "Plasma " + QByteArray::number(plasma);
        QJSEngine engine;
        SetUpWorkspace(engine, plasma,
                       {QStringLiteral("Quibex Task Scheduler 1.0"), QStringLiteral("Quibex Notes")},
                       ListOrder::BottomFirst);
        engine.evaluate(QStringLiteral("fakeWindows[0].pid = %1; fakeWindows[1].pid = %2;")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QCoreApplication::applicationPid() + 1));
        const QJSValue result =
            engine.evaluate(platform::portal::KWinScriptFor(title.toStdString(), true, kService, kRun));
        QVERIFY2(!result.isError(), qPrintable(context + ": " + result.toString()));
        const QJSValue report =
            engine.globalObject().property(QStringLiteral("reports")).property(0);
        QVERIFY2(report.property(7).toBool() == own, context.constData());
        QVERIFY2(report.property(6).toBool() == (activated >= 0), context.constData());
        QVERIFY2(ActiveIndex(engine) == activated, context.constData());
    }
}

void KWinScriptTest::titleStaysData_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("closes the string") << "\"); evil(); (\"";
    QTest::newRow("escaped quote") << "\\\"); evil(); (\"\\";
    QTest::newRow("single quotes") << "'); evil(); ('";
    QTest::newRow("ends the line") << "\n}); evil(); ({\n";
    QTest::newRow("a line separator") << QStringLiteral("\u2028evil();\u2029evil();");
    QTest::newRow("comment") << "*/ evil(); /* // evil();";
    QTest::newRow("template") << "${evil()}`); evil(); (`";
    QTest::newRow("script tag") << "</script><script>evil()</script>";
    QTest::newRow("nul") << QString(QChar(0)) + QStringLiteral("\"; evil(); \"");
}

void KWinScriptTest::titleStaysData() {
    QFETCH(QString, title);
    for (const int plasma : {5, 6}) {
        QJSEngine engine;
        SetUpWorkspace(engine, plasma, {title, QStringLiteral("other")}, ListOrder::BottomFirst);
        const QString script =
            platform::portal::KWinScriptFor(title.toStdString(), true, kService, kRun);
        const QJSValue result = engine.evaluate(script);
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(engine.globalObject().property(QStringLiteral("evilRan")).toBool(), false);
        QCOMPARE(engine.evaluate(QStringLiteral("quibexRequest.title")).toString(), title);
        // The title arrived whole: the window with exactly that caption was the one found.
        const QJSValue report =
            engine.globalObject().property(QStringLiteral("reports")).property(0);
        QCOMPARE(report.property(5).toString(), QStringLiteral("exact"));
        QCOMPARE(ActiveIndex(engine), 0);
    }
}

// QJSEngine needs only a core application, so the tests run without a display.
QTEST_GUILESS_MAIN(KWinScriptTest)

#include "KWinScriptTest.moc"
