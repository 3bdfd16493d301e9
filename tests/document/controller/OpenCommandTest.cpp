// vtfont open, roundtrip and test: every kind of path the program opens, the
// messages of the ones it refuses, web fonts, the export settings seeded from the
// source (colour, outline format, glyph names), collection members, and a
// font saved as a project, reopened and exported, checked with ots-sanitize,
// fontTools and hb-shape.
#include "LoadingFixtures.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Runs vtfont as a separate process and judges it by its exit code, its output and the files it
// leaves. The open tests share two helpers: one runs the command and parses the JSON report from
// standard output, the other digs a single export setting out of that report. The roundtrip test
// hands the written font to outside checkers instead, and the last two tests look at what the
// desktop and web previews leave on disk.
const QString kOpenedSans = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");

// A wrong exit code is recorded with the program's error text but does not stop the test. Output
// that is not a JSON object yields an empty one, so lookups in it give empty values.
QJsonObject open(const QString &aPath, int aExpectedExit)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), {QStringLiteral("open"), aPath});
    EXPECT_EQ(run.exitCode, aExpectedExit) << aPath.toStdString() << ": " << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

// A missing section, a missing key or a value that is not text all come back as an empty string,
// which keeps an unset setting distinct from "0".
QString setting(const QJsonObject &aReport, const QString &aSection, const QString &aKey)
{
    return aReport["export"].toObject()[aSection].toObject()[aKey].toString();
}

// The fixture folder is made once for the suite, so tests that need further files write them to
// temporary folders of their own.
class OpenCommand : public test::LoadingFixtures {};

TEST_F(OpenCommand, RefusedPathsGiveTheirMessages)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("bare.ufo"));
    QFile woff(dir.filePath(QStringLiteral("short.woff2")));
    ASSERT_TRUE(woff.open(QIODevice::WriteOnly));
    // 99 bytes in all, of which only the first four look like a web font.
    woff.write(QByteArray("wOF2") + QByteArray(95, '\0'));
    // Closing flushes the bytes to disk before the other process reads the file.
    woff.close();
    // A backup whose font offset lies past its end.
    const QString backup = dir.filePath(QStringLiteral("font.bak"));
    QFile bak(backup);
    ASSERT_TRUE(bak.open(QIODevice::WriteOnly));
    // The explicit length 4 is needed because the offset starts with a zero byte, where a plain C
    // string would end. The file is 4 + 4 + 32 = 40 bytes long, and the offset exceeds that in
    // either byte order (4096 or 1048576).
    bak.write(QByteArray("BAK1") + QByteArray("\x00\x10\x00\x00", 4) + QByteArray(32, '\0'));
    bak.close();
    const QString sans = test::systemFont(kOpenedSans);
    const QString missing = dir.filePath(QStringLiteral("nothing.ttf"));
    // A plain font is no collection, so even member 0 of it is refused. The collection fixture
    // holds two fonts, numbered 0 and 1, which makes #2 the first index out of bounds.
    const struct {
        QString path;
        QString status;
        QString message;
    } cases[] = {
        {missing, "arError", "File not found: " + missing},
        {dir.filePath("bare.ufo"), "arError", dir.filePath("bare.ufo") + " cannot be identified as a font folder."},
        // Too short for a web font, so it is read as an sfnt font and fails as one.
        {dir.filePath("short.woff2"), "arFailed", "The font is not valid, as the head table is missing."},
        {sans + "#0", "arError", "Failed to load font 0 from collection " + sans + "."},
        {backup, "arError", "Cannot read font data from file " + backup + "."},
        {fixture("sans-serif.ttc#2"), "arError", "Font collection index out of bounds 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A refused path exits with 1 yet still writes its report, which carries the status and
        // messages.
        const QJsonObject report = open(c.path, 1);
        EXPECT_EQ(report["status"].toString(), c.status);
        // Only the final message is compared, so others may come before it.
        EXPECT_EQ(report["messages"].toArray().last().toString(), c.message);
    }
}

TEST_F(OpenCommand, SeedsTheExportSettingsFromTheSource)
{
    const QJsonObject dejavu = open(test::systemFont(kOpenedSans), 0);
    // The desktop and web export sections are seeded separately, so each setting is checked in
    // both.
    EXPECT_EQ(setting(dejavu, "options.ttf", "contours"), "0");
    EXPECT_EQ(setting(dejavu, "options.woff", "contours"), "0");
    EXPECT_TRUE(dejavu["clean"].toBool());
    EXPECT_EQ(dejavu["state"].toString(), "psProjectFromFont");
    EXPECT_EQ(dejavu["fileName"].toString(), test::systemFont(kOpenedSans));

    const QJsonObject nimbus = open(test::systemFont("opentype/urw-base35/NimbusSans-Regular.otf"), 0);
    EXPECT_EQ(setting(nimbus, "options.ttf", "outlinefmt"), "1");
    EXPECT_EQ(setting(nimbus, "options.woff", "outlinefmt"), "1");

    const QJsonObject quran = open(test::systemFont("opentype/fonts-hosny-amiri/AmiriQuranColored.ttf"), 0);
    EXPECT_EQ(setting(quran, "options.ttf", "color"), "1");
    EXPECT_EQ(setting(quran, "options.woff", "color"), "1");

    // Both colour tables keep both, so the next export drops neither.
    const struct {
        const char *font;
        const char *color;
    } colour[] = {{"colr-svg.ttf", "4"}, {"svg-cpal.ttf", "3"}, {"svg.ttf", "2"}};
    for (const auto &c : colour) {
        SCOPED_TRACE(c.font);
        const QJsonObject report = open(fixture(c.font), 0);
        EXPECT_EQ(setting(report, "options.ttf", "color"), c.color);
        EXPECT_EQ(setting(report, "options.woff", "color"), c.color);
    }
    // Empty rather than "0": a font without colour tables gets no colour setting at all.
    EXPECT_EQ(setting(dejavu, "options.ttf", "color"), "");
    EXPECT_EQ(setting(open(fixture("post3.ttf"), 0), "options.ttf", "psnames"), "0");
}

TEST_F(OpenCommand, OpensTheMemberOfACollection)
{
    // Members count from 0, so this is the second and last font of the collection.
    const QJsonObject serif = open(fixture("sans-serif.ttc#1"), 0);
    EXPECT_EQ(serif["status"].toString(), "arSucceeded");
    EXPECT_TRUE(serif["clean"].toBool());
    EXPECT_EQ(serif["masters"].toArray().size(), 1);
    EXPECT_EQ(setting(serif, "options.ttf", "contours"), "0");
}

TEST_F(OpenCommand, OpensAWebFontThroughItsRebuiltFont)
{
    QTemporaryDir dir;
    // Works on a copy because woff2_compress writes Sans.woff2 beside its input, which must not
    // happen in the system font folder.
    const QString copy = dir.filePath(QStringLiteral("Sans.ttf"));
    ASSERT_TRUE(QFile::copy(test::systemFont(kOpenedSans), copy));
    ASSERT_EQ(test::runProgram(QStringLiteral("woff2_compress"), {copy}).exitCode, 0);
    const QJsonObject report = open(dir.filePath(QStringLiteral("Sans.woff2")), 0);
    EXPECT_EQ(report["glyphCount"].toInt(), open(copy, 0)["glyphCount"].toInt());
    EXPECT_EQ(setting(report, "options.woff", "contours"), "0");
    EXPECT_TRUE(report["clean"].toBool());
}

TEST(RoundtripCommand, ProjectAndExportKeepTheFont)
{
    for (const QString &font : {kOpenedSans, QStringLiteral("truetype/liberation2/LiberationSerif-Regular.ttf"),
                                QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf")}) {
        SCOPED_TRACE(font.toStdString());
        QTemporaryDir dir;
        const QString source = test::systemFont(font);
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), {"roundtrip", source, dir.path()});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        // The output is one path per line, the project first and then the exported font. Skipping
        // empty parts drops the piece after the final newline, which would otherwise make the
        // count 3.
        const QStringList written = QString::fromUtf8(run.standardOutput).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(written.size(), 2);
        EXPECT_TRUE(written[0].endsWith(".qzp"));
        const test::ProgramRun ots = test::runProgram("ots-sanitize", {written[1]});
        EXPECT_EQ(ots.exitCode, 0) << ots.standardError.toStdString();
        // The sanitizer looks at the exported file alone; this step compares it with the source
        // font.
        EXPECT_EQ(test::runOracle("roundtrip_check.py", {source, written[1]}), QByteArray("OK\n"));
    }
}

TEST(TestCommand, DesktopTestRegistersTheFontWhileShownAndLeavesNoFile)
{
    const test::ProgramRun run =
        test::runProgram(test::vtfontPath(), {"test", test::systemFont(kOpenedSans), "--desktop"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.standardOutput).object();
    EXPECT_TRUE(report["registered"].toBool()) << run.standardOutput.toStdString();
    // The family carries a suffix starting with 1, unlike the plain name in the web test; only the
    // start is compared, so more may follow.
    EXPECT_TRUE(report["family"].toString().startsWith("DejaVu Sans1"));
    const QString file = report["file"].toString();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("VX"));
    // The report still names the file, but it must be gone once the program has ended.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(report["colorWarning"].toBool());
}

TEST(TestCommand, WebTestWritesThePageBesideTheFont)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), {"test", test::systemFont(kOpenedSans), "--web"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.standardOutput).object();
    const QFileInfo font(report["file"].toString());
    // Only the last extension is cut, so a name such as A.b.ttf keeps A.b. The page and the files
    // removed below share this base.
    const QString base = font.absolutePath() + '/' + font.completeBaseName();
    QFile page(base + ".html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << run.standardOutput.toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    // This font has no variation axes, so both the axes and the instances are written as empty
    // objects.
    EXPECT_TRUE(html.contains("axes: {},"));
    EXPECT_TRUE(html.contains("instances: {}"));
    // The page refers to the font by bare file name, so it works only while both stay in the same
    // folder.
    EXPECT_TRUE(html.contains("url('" + font.fileName() + "')"));
    EXPECT_EQ(report["family"].toString(), "DejaVu Sans");
    EXPECT_EQ(report["axes"].toString(), "{}");
    // The web test's files outlive the program, so they are removed here; removing one that does
    // not exist merely returns false.
    for (const char *extension : {".woff", ".woff2", ".html"})
        QFile::remove(base + extension);
}

} // namespace
} // namespace vt
