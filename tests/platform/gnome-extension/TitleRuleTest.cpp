// The GNOME Shell extension's copy of the title rule (title-rule.js), run by gjs, the
// interpreter GNOME Shell runs it in: every case of the core's title rule must give the same
// answer from it. The cases go to gjs as JSON, so that titles beyond ASCII arrive as they are.
#include "TitleRuleCases.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class GnomeTitleRuleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void appliesTheTitleRule_data();
    void appliesTheTitleRule();

private:
    // What the extension's rule answered for each case, in the table's order.
    QJsonArray answers_;
};

namespace {

// The names title-rule.js gives the matches; it answers no match with null.
QString MatchName(core::TitleMatch match) {
    return match == core::TitleMatch::Exact ? QStringLiteral("exact")
                                            : QStringLiteral("begins-with");
}

} // namespace

void GnomeTitleRuleTest::initTestCase() {
    const QString gjs = QStringLiteral(QUIBEX_GJS);
    if (gjs.isEmpty() || !QFileInfo(gjs).isExecutable()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("gjs was not found, and CI has it (scripts/install-deps.sh)");
        QSKIP("gjs was not found");
    }

    QJsonArray cases;
    for (const auto& c : test_support::TitleRuleCases()) {
        QJsonArray titles;
        for (const std::string& title : c.titles)
            titles.append(QString::fromStdString(title));
        cases.append(QJsonObject{{QStringLiteral("titles"), titles},
                                 {QStringLiteral("wanted"), QString::fromStdString(c.wanted)}});
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString casesPath = dir.filePath(QStringLiteral("cases.json"));
    const QString answersPath = dir.filePath(QStringLiteral("answers.json"));
    QFile casesFile(casesPath);
    QVERIFY(casesFile.open(QIODevice::WriteOnly));
    QVERIFY(casesFile.write(QJsonDocument(cases).toJson()) > 0);
    casesFile.close();

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(gjs, {QStringLiteral(QUIBEX_TITLE_RULE_HARNESS),
                        QStringLiteral(QUIBEX_TITLE_RULE_JS), casesPath, answersPath});
    // A generous bound, for a loaded machine.
    QVERIFY2(process.waitForFinished(120000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QFile answersFile(answersPath);
    QVERIFY(answersFile.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument answers = QJsonDocument::fromJson(answersFile.readAll(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(answers.isArray());
    answers_ = answers.array();
    QCOMPARE(answers_.size(), cases.size());
}

void GnomeTitleRuleTest::appliesTheTitleRule_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QJsonValue>("chosen"); // null or {index, match}, as the rule answers

    int row = 0;
    for (const auto& c : test_support::TitleRuleCases()) {
        const QJsonValue chosen =
            c.chosen
                ? QJsonValue(QJsonObject{{QStringLiteral("index"), int(c.chosen->index)},
                                         {QStringLiteral("match"), MatchName(c.chosen->match)}})
                : QJsonValue(QJsonValue::Null);
        QTest::newRow(c.name) << row++ << chosen;
    }
}

void GnomeTitleRuleTest::appliesTheTitleRule() {
    QFETCH(int, row);
    QFETCH(QJsonValue, chosen);

    const QJsonValue answer = answers_.at(row);
    const auto text = [](const QJsonValue& value) {
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    };
    const QByteArray told = "got " + text(answer) + ", wanted " + text(chosen);
    QVERIFY2(answer == chosen, told.constData());
}

QTEST_GUILESS_MAIN(GnomeTitleRuleTest)

#include "TitleRuleTest.moc"
