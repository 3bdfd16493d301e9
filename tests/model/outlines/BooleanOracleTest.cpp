// Union and intersection of overlapping glyphs of TrueType and CFF fonts (and
// of whole self-overlapping glyphs and stars) checked by
// tools/oracle/boolean_fixtures.py with fontTools' pens:
// fills by winding rule on a sample grid, areas and contour directions. The
// fixtures are made at test time; one Python call makes them, one checks all
// results. A failing fixture is printed in full so that it can be kept.
#include "model/outlines/ContourMSIManager.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace vt;

namespace {

void contoursFrom(const QJsonArray &aContours, TBezierCurve aKind, TOutlineContours &out)
{
    for (const QJsonValue &c : aContours) {
        auto contour = std::make_unique<TContour>(aKind);
        for (const QJsonValue &p : c.toArray()) {
            const QJsonArray a = p.toArray();
            contour->AddNewPointDouble(a[0].toDouble(), a[1].toDouble(), a[2].toBool());
        }
        out.Add(contour.release());
    }
}

QJsonArray toJson(const TOutlineContours &aContours)
{
    QJsonArray out;
    for (int i = 0; i < aContours.Count(); ++i) {
        QJsonArray pts;
        for (const TTrueTypePoint *p : *aContours.Items(i))
            pts.append(QJsonArray{p->Coordinate.X, p->Coordinate.Y, p->OnCurve});
        out.append(pts);
    }
    return out;
}

// Runs one operation; the error text when it raised or reported false.
QString runOperation(const QJsonArray &aContours, TBezierCurve aKind, TMSIOperation aOperation, QJsonArray &aResult)
{
    TOutlineContours source;
    contoursFrom(aContours, aKind, source);
    TContourMSIManager manager(aKind, 0);
    try {
        if (!manager.OverlapAdd(source, aOperation))
            return QStringLiteral("the operation reported false");
    } catch (const Exception &e) {
        return e.Message();
    }
    aResult = toJson(manager.OutlineContours);
    return {};
}

QString writeJson(const QString &aPath, const QByteArray &aJson)
{
    QFile f(aPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(aJson) != aJson.size())
        ADD_FAILURE() << "cannot write " << aPath.toStdString();
    return aPath;
}

// Union and intersection of every fixture, in the form the oracle checks.
QByteArray runFixtures(const QJsonArray &aFixtures)
{
    QJsonArray results;
    for (const QJsonValue &v : aFixtures) {
        const QJsonObject f = v.toObject();
        const TBezierCurve kind = f.value("kind").toString() == "cubic" ? bcCubicCFF : bcQuadraticTTF;
        const QJsonArray contours = f.value("contours").toArray();
        QJsonObject r{{"name", f.value("name")}};
        QJsonArray united, common;
        QString error = runOperation(contours, kind, opUnion, united);
        if (error.isEmpty()) {
            error = runOperation(contours, kind, opIntersection, common);
            if (!error.isEmpty())
                error = "intersection: " + error;
        } else {
            error = "union: " + error;
        }
        r.insert("union", united);
        r.insert("intersection", common);
        if (!error.isEmpty())
            r.insert("error", error);
        results.append(r);
    }
    return QJsonDocument(QJsonObject{{"results", results}}).toJson(QJsonDocument::Compact);
}

// The oracle's failures for results saved beside the fixtures.
QJsonArray checkResults(const QString &aFixturesPath, const QString &aResultsPath, int aCount, bool aAnyDirection)
{
    QStringList args{"check", aFixturesPath, aResultsPath};
    if (aAnyDirection)
        args << "--any-direction";
    const QJsonObject report = QJsonDocument::fromJson(test::runOracle("boolean_fixtures.py", args, 1800000)).object();
    EXPECT_EQ(report.value("checked").toInt(), aCount) << aResultsPath.toStdString();
    return report.value("failures").toArray();
}

QString dataDir()
{
    const QString dir = test::binaryPath("test-data/boolean");
    QDir().mkpath(dir);
    return dir;
}

// Runs union and intersection on every fixture and has the oracle check the
// results; each failure is reported with its fixture.
void runAndCheck(const QByteArray &aFixturesJson, const QString &aTag)
{
    const QJsonArray fixtures = QJsonDocument::fromJson(aFixturesJson).object().value("fixtures").toArray();
    ASSERT_FALSE(fixtures.isEmpty());
    const QString fixturesPath = writeJson(dataDir() + "/" + aTag + "-fixtures.json", aFixturesJson);
    const QString resultsPath = writeJson(dataDir() + "/" + aTag + "-results.json", runFixtures(fixtures));
    const QJsonArray failures = checkResults(fixturesPath, resultsPath, fixtures.size(), false);
    for (const QJsonValue &v : failures) {
        const QJsonObject f = v.toObject();
        QStringList reasons;
        for (const QJsonValue &r : f.value("reasons").toArray())
            reasons << r.toString();
        ADD_FAILURE() << f.value("name").toString().toStdString() << ": " << reasons.join("; ").toStdString() << "\n"
                      << QJsonDocument(f.value("fixture").toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    EXPECT_EQ(failures.size(), 0) << "of " << fixtures.size() << " fixtures";
}

QByteArray readFile(const QString &aPath)
{
    QFile f(aPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Every font of the sweep: the CFF fonts of fonts-urw-base35 and every DejaVu
// and Liberation style.
QStringList sweepFonts()
{
    QStringList fonts;
    const std::pair<const char *, const char *> folders[] = {
        {"opentype/urw-base35", "*.otf"}, {"truetype/dejavu", "*.ttf"}, {"truetype/liberation2", "*.ttf"}};
    for (const auto &[folder, pattern] : folders) {
        const QDir dir(test::systemFont(QLatin1String(folder)));
        for (const QString &name : dir.entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name))
            fonts << dir.filePath(name);
    }
    return fonts;
}

} // namespace

TEST(BooleanOracleTest, UnionAndIntersectionOfOverlappingGlyphs)
{
    // VT_BOOLEAN_ORACLE_FONT and VT_BOOLEAN_ORACLE_COUNT run a larger set by
    // hand (e.g. DejaVuSerif.ttf and 1500); VT_BOOLEAN_ORACLE_FIXTURES reruns
    // fixtures saved from a failure report. The default set stays quick: a
    // TrueType sample and a CFF sample.
    const QString saved = qEnvironmentVariable("VT_BOOLEAN_ORACLE_FIXTURES");
    if (!saved.isEmpty()) {
        const QByteArray json = readFile(saved);
        ASSERT_FALSE(json.isEmpty()) << saved.toStdString();
        runAndCheck(json, QFileInfo(saved).completeBaseName() + QStringLiteral("-saved"));
        return;
    }
    const QString fontOverride = qEnvironmentVariable("VT_BOOLEAN_ORACLE_FONT");
    const QString countOverride = qEnvironmentVariable("VT_BOOLEAN_ORACLE_COUNT");
    QList<std::pair<QString, QString>> runs;
    if (!fontOverride.isEmpty())
        runs.append({fontOverride, countOverride.isEmpty() ? QStringLiteral("240") : countOverride});
    else
        runs = {{test::systemFont("truetype/dejavu/DejaVuSans.ttf"), QStringLiteral("200")},
                {test::systemFont("opentype/urw-base35/Z003-MediumItalic.otf"), QStringLiteral("40")},
                {test::systemFont("truetype/liberation2/LiberationSerif-Bold.ttf"), QStringLiteral("40")}};
    for (const auto &[font, count] : runs) {
        SCOPED_TRACE(font.toStdString());
        const QByteArray json = test::runOracle("boolean_fixtures.py", {"make", font, count});
        ASSERT_EQ(QJsonDocument::fromJson(json).object().value("fixtures").toArray().size(), count.toInt());
        runAndCheck(json, QFileInfo(font).completeBaseName());
    }
}

// The whole sweep, run by hand: VT_BOOLEAN_ORACLE_SWEEP=1200 (fixtures per
// font) checks every font of sweepFonts() and the same fixtures done by
// python3-booleanoperations, prints the failure counts of both per font, keeps
// each font's failing fixtures in test-data/boolean/<font>-failures.json, and
// fails where this code fails on more fixtures than the peer.
// VT_BOOLEAN_ORACLE_SWEEP_FONTS narrows it to the fonts whose file names
// contain one of its comma-separated words.
TEST(BooleanOracleTest, SweepAgainstThePeer)
{
    const int count = qEnvironmentVariableIntValue("VT_BOOLEAN_ORACLE_SWEEP");
    if (count <= 0)
        GTEST_SKIP() << "set VT_BOOLEAN_ORACLE_SWEEP to the fixtures per font";
    const QStringList only = qEnvironmentVariable("VT_BOOLEAN_ORACLE_SWEEP_FONTS").split(',', Qt::SkipEmptyParts);
    int oursTotal = 0, peerTotal = 0;
    for (const QString &font : sweepFonts()) {
        const QString tag = QFileInfo(font).completeBaseName();
        if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString &w) { return tag.contains(w); }))
            continue;
        const QByteArray json = test::runOracle("boolean_fixtures.py", {"make", font, QString::number(count)}, 600000);
        const QJsonArray fixtures = QJsonDocument::fromJson(json).object().value("fixtures").toArray();
        const QString fixturesPath = writeJson(dataDir() + "/" + tag + "-fixtures.json", json);
        // The peer is slow; it runs while this code does the same fixtures.
        QProcess peer;
        peer.setStandardOutputFile(dataDir() + "/" + tag + "-peer.json");
        peer.start(test::oraclePython(), {test::sourcePath("tools/oracle/boolean_fixtures.py"), "peer", fixturesPath});
        const QString resultsPath = writeJson(dataDir() + "/" + tag + "-results.json", runFixtures(fixtures));
        peer.waitForFinished(-1);
        const QJsonArray ours = checkResults(fixturesPath, resultsPath, fixtures.size(), false);
        const QJsonArray theirs = checkResults(fixturesPath, dataDir() + "/" + tag + "-peer.json", fixtures.size(), true);
        QJsonArray kept;
        for (const QJsonValue &v : ours)
            kept.append(v.toObject().value("fixture"));
        writeJson(dataDir() + "/" + tag + "-failures.json",
                  QJsonDocument(QJsonObject{{"fixtures", kept}}).toJson(QJsonDocument::Compact));
        std::printf("%-36s %5d fixtures  ours %3d  booleanOperations %3d\n", qPrintable(tag), int(fixtures.size()),
                    int(ours.size()), int(theirs.size()));
        std::fflush(stdout);
        EXPECT_LE(ours.size(), theirs.size()) << tag.toStdString();
        oursTotal += int(ours.size());
        peerTotal += int(theirs.size());
    }
    std::printf("total  ours %d  booleanOperations %d\n", oursTotal, peerTotal);
}

// Pairs that once came out wrong. Rotated DejaVu pairs: a short curve piece
// beside a crossing whose half-way sample fell on the wrong side of the other
// contour; result contours starting at one of two points a fraction of a unit
// apart, which lost a corner to the redundant-point removal; curves grazing
// another contour (two crossings a few millionths apart); quadratic curves
// running a few units beside another contour. Liberation Serif Bold, C059 and
// Z003 pairs: a counter kept whole in the union with the other glyph's parts
// inside it dropped (Q over u), serif and bar sharing horizontal cubic edges
// (I over 7), an intersection filling a counter that lies inside the other
// glyph (g over U), contours doubled or left out by the region walks, and
// cubics with coincident control points whose crossings were never found
// (script capitals). A star whose three curves cross in one point.
TEST(BooleanOracleTest, KeptRegressionFixtures)
{
    const QByteArray json = readFile(test::sourcePath("tests/model/outlines/data/boolean-regressions.json"));
    ASSERT_FALSE(json.isEmpty());
    runAndCheck(json, QStringLiteral("regressions"));
}
