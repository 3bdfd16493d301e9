// The optical commands of the developer tool and the document's automatic
// metrics reaching the optical calculator through "cmd".
#include "OpticalTestFont.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vt {

namespace {

// A non-zero exit is recorded as a failure but does not end the test, and output that is no JSON
// object gives an empty one. Later lookups then read as 0, false or empty text, which is why
// callers assert the array sizes before they index.
QJsonObject runJson(const QStringList &aArguments)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), aArguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

TEST(OpticalCommands, PairsReportRastersGapsAndKerns)
{
    QTemporaryDir dir;
    const QString font = test::MakeOpticalFont(dir, QStringLiteral("HOA"), false);
    // The font is built from H, O and A. The second pair sets H against the space, which has no
    // ink, and the fourth sets H against x, which the font lacks.
    const QJsonObject report = runJson({QStringLiteral("optical-pairs"), font, QStringLiteral("HH,H ,AA,Hx")});
    EXPECT_EQ(report[QStringLiteral("unitsPerEm")].toInt(), 1000);
    // 0.2 pixel per unit puts 1000 units on 200 pixels, so 500 units of ink take 100 columns.
    EXPECT_DOUBLE_EQ(report[QStringLiteral("scale")].toDouble(), 0.2);
    EXPECT_DOUBLE_EQ(report[QStringLiteral("upemPerc")].toDouble(), 0.24);
    const QJsonArray pairs = report[QStringLiteral("pairs")].toArray();
    ASSERT_EQ(pairs.size(), 4);
    const QJsonObject hh = pairs[0].toObject();
    EXPECT_TRUE(hh[QStringLiteral("found")].toBool());
    // H has 50 units on either side.
    EXPECT_EQ(hh[QStringLiteral("kern")].toInt(), hh[QStringLiteral("gap")].toInt() - 100);
    // Entries 1 and 3 are the pairs with the space and with x. They stay in the report at their
    // place in the request, with a null kern instead of a number, so a failed pair cannot be
    // mistaken for a kern of 0.
    for (int i : {1, 3}) {
        EXPECT_FALSE(pairs[i].toObject()[QStringLiteral("found")].toBool()) << i;
        EXPECT_TRUE(pairs[i].toObject()[QStringLiteral("kern")].isNull()) << i;
    }
    const QJsonArray rasters = report[QStringLiteral("rasters")].toArray();
    // Four pairs name H five times, yet the glyph has one raster. The others are the space and A,
    // while x adds none because it has no glyph.
    ASSERT_EQ(rasters.size(), 3);
    // Rasters come in the order in which the pair list first uses their characters: H, then the
    // space from the second pair.
    EXPECT_EQ(rasters[0].toObject()[QStringLiteral("char")].toString(), QStringLiteral("H"));
    EXPECT_EQ(rasters[0].toObject()[QStringLiteral("width")].toInt(), 103);
    EXPECT_EQ(rasters[1].toObject()[QStringLiteral("char")].toString(), QStringLiteral(" "));
    EXPECT_EQ(rasters[1].toObject()[QStringLiteral("width")].toInt(), 4);
}

// DejaVu Sans at factor 24: the diagonal and overhanging pairs close up
// against the straight ones, and round against round stays near no kerning.
TEST(OpticalCommands, DejaVuSansPairsKernAsTheirShapesAsk)
{
    const QString font = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QJsonObject report = runJson({QStringLiteral("optical-pairs"), font, QStringLiteral("HH,AV,VA,To,LT,OO,oo")});
    // Held as a double because the limits below are fractions of it. At DejaVu's 2048 units, 0.05
    // em is 102.4 units and 0.04 em is 81.92.
    const double em = report[QStringLiteral("unitsPerEm")].toInt();
    QHash<QString, int> kerns;
    for (const QJsonValue pair : report[QStringLiteral("pairs")].toArray())
        kerns.insert(pair[QStringLiteral("pair")].toString(), pair[QStringLiteral("kern")].toInt());
    // These limits are relative to HH, not to zero, so they measure the effect of the shapes and
    // not the general tightness of the factor. Kerns are whole numbers, so a pair has to come out
    // at least 103 units tighter than HH.
    for (const char *pair : {"AV", "VA", "To", "LT"})
        EXPECT_LE(kerns.value(QString::fromLatin1(pair)), kerns.value(QStringLiteral("HH")) - 0.05 * em) << pair;
    // Here the limit is absolute and holds in both directions: a kern of 81 units either way
    // passes, one of 82 does not.
    for (const char *pair : {"OO", "oo"})
        EXPECT_LE(std::abs(kerns.value(QString::fromLatin1(pair))), 0.04 * em) << pair;
    for (const QJsonValue raster : report[QStringLiteral("rasters")].toArray()) {
        const QString character = raster[QStringLiteral("char")].toString();
        // The ink is scaled to 200 pixels per em, rounded, and given three extra columns. For 500
        // units in an em of 1000 that is 100 + 3 = 103, the width the built H has above.
        EXPECT_EQ(raster[QStringLiteral("width")].toInt(),
                  qRound(raster[QStringLiteral("inkWidth")].toDouble() * 200 / em) + 3)
            << character.toStdString();
        // Both letters are close to their own mirror image, so the measure has to come near 1, the
        // value a plain rectangle reaches exactly.
        if (character == u"H" || character == u"O")
            EXPECT_GE(raster[QStringLiteral("symmetric")].toDouble(), 0.99);
    }
}

// The same calculation is reached in two ways. "optical-metrics" reports the bearings directly,
// "cmd" applies them to the document and saves a project, and the advance widths dumped from that
// project must equal ink plus reported bearings.
TEST(OpticalCommands, CmdAutoMetricsWritesTheOpticalBearingsOfTheStoredFactor)
{
    QTemporaryDir dir;
    const QString font = test::MakeOpticalFont(dir, QStringLiteral("HOnA"), true);
    // Factor 24 and figures 1 have to match the two settings given to "cmd" below, or the two runs
    // would calculate different bearings.
    const QJsonArray results =
        runJson({QStringLiteral("optical-metrics"), font, QStringLiteral("--factor"), QStringLiteral("24"),
                 QStringLiteral("--figures"), QStringLiteral("1")})[QStringLiteral("results")]
            .toArray();
    ASSERT_FALSE(results.isEmpty());
    const QString project = dir.filePath(QStringLiteral("out.qzp"));
    const QJsonObject cmd =
        runJson({QStringLiteral("cmd"), font, project, QStringLiteral("ShowAutoMetrics"),
                 QStringLiteral("amoOpticalMetrics"), QStringLiteral("true"), QStringLiteral("stActiveLayer"),
                 QStringLiteral("0,0,0,0,0"), QStringLiteral("--setting"), QStringLiteral("AutoMetricsOpticalFactor=24"),
                 QStringLiteral("--setting"), QStringLiteral("AutoMetricsOpticalFigures=1")});
    // The whole action has to show as exactly one step, whatever the number of glyphs it changes.
    EXPECT_EQ(cmd[QStringLiteral("steps")].toArray(), QJsonArray{QStringLiteral("Auto Metrics")});
    const QString dump = dir.filePath(QStringLiteral("dump.json"));
    // The dump is read back below, so a failure here ends the test.
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("project"), QStringLiteral("dump"), project, dump,
                                                    QStringLiteral("--glyphs")}),
              0);
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, int> advances;
    // The dump identifies glyphs by name. The advance is taken from the first layer of each.
    for (const QJsonValue glyph : QJsonDocument::fromJson(file.readAll())[QStringLiteral("font")][QStringLiteral("glyphs")].toArray())
        advances.insert(glyph[QStringLiteral("name")].toString(),
                        glyph[QStringLiteral("layers")].toArray()[0][QStringLiteral("advanceWidth")].toInt());
    // Links the code points of the report to the glyph names of the dump and to the ink widths of
    // the built shapes. An H with bearings of 40 and 45, for example, must have an advance of 500
    // + 40 + 45 = 585.
    const QHash<int, std::pair<QString, int>> inks = {{'H', {QStringLiteral("H"), 500}},
                                                       {'n', {QStringLiteral("n"), 400}},
                                                       {'1', {QStringLiteral("one"), 420}}};
    int checked = 0;
    for (const QJsonValue entry : results) {
        const auto ink = inks.find(entry[QStringLiteral("codePoint")].toInt());
        // The report also covers characters without a row in the table, which are passed over.
        if (ink == inks.end())
            continue;
        EXPECT_EQ(advances.value(ink->first),
                  ink->second + entry[QStringLiteral("lsb")].toInt() + entry[QStringLiteral("rsb")].toInt())
            << ink->first.toStdString();
        ++checked;
    }
    // Without this count the loop would also pass if the report held none of the three characters.
    EXPECT_EQ(checked, 3);
}

// Two hundred letters, each its own class on either side, kern in a class
// subtable too large for its offsets: the written lookup is split, kerns
// every glyph pair as the run reported, and the font's other kerning and
// language systems stay.
TEST(OpticalCommands, AutoKernWritesALookupTooLargeForOneSubtable)
{
    QTemporaryDir dir;
    const QString font = test::MakeLatinRowsFont(dir, 200);
    const QString out = dir.filePath(QStringLiteral("kerned.ttf"));
    // The run writes the kerned font to a file and its report to standard output. The report is
    // the reference against which the written font is checked.
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), {QStringLiteral("auto-kern"), font, out});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString report = dir.filePath(QStringLiteral("report.json"));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(run.standardOutput);
    // Closing flushes the report to disk before the script opens it in another process.
    file.close();
    // As many first classes as letters means that no two letters were merged, which is what makes
    // the class table large.
    EXPECT_EQ(QJsonDocument::fromJson(run.standardOutput)[QStringLiteral("firstClasses")].toArray().size(), 200);
    const QByteArray checked = test::runOracle(QStringLiteral("auto_kern_check.py"),
                                               {QStringLiteral("check"), font, out, report, QStringLiteral("0"),
                                                QStringLiteral("0")});
    // Two hundred first letters against two hundred second ones give 200 * 200 = 40000 pairs.
    EXPECT_TRUE(checked.contains("ok 40000 glyph pairs")) << checked.constData();
    const qsizetype at = checked.indexOf("subtables ");
    // indexOf gives -1 when the word is absent, and the offset below would then cut out unrelated
    // text.
    ASSERT_GE(at, 0) << checked.constData();
    // The 10 skips "subtables " with its trailing space. Text that is no number converts to 0 and
    // fails the comparison, and a count of 1 would mean that the lookup was not split.
    EXPECT_GT(checked.mid(at + 10).split('\n').first().toInt(), 1) << checked.constData();
}

TEST(OpticalCommands, UnknownSettingsAndValuesAreRefused)
{
    QTemporaryDir dir;
    const QString font = test::MakeOpticalFont(dir, QStringLiteral("H"), false);
    const QString project = dir.filePath(QStringLiteral("out.qzp"));
    // One row for each way a setting is refused: a name that does not exist, a known name with a
    // value it cannot take, and text without an equals sign.
    const struct {
        const char *setting, *message;
    } rows[] = {{"NoSuchSetting=1", "not a setting: NoSuchSetting"},
                {"FilledOutline=maybe", "not a valid setting value: FilledOutline=maybe"},
                {"FontTestID", "a setting is NAME=VALUE: FontTestID"}};
    for (const auto &row : rows) {
        // The rest of the command is the same in each row, so the setting is what decides the
        // result.
        const test::ProgramRun run = test::runProgram(
            test::vtfontPath(), {QStringLiteral("cmd"), font, project, QStringLiteral("ShowAutoMetrics"),
                                 QStringLiteral("amoFixedBearings"), QStringLiteral("true"),
                                 QStringLiteral("stActiveLayer"), QStringLiteral("0,0,0,0,0"),
                                 QStringLiteral("--setting"), QString::fromLatin1(row.setting)});
        EXPECT_EQ(run.exitCode, 1) << row.setting;
        EXPECT_TRUE(run.standardError.contains(row.message)) << run.standardError.toStdString();
    }
}

} // namespace

} // namespace vt
