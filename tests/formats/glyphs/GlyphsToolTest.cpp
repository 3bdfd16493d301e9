// The Glyphs reader through the developer tool against independent
// readings: the token dump against a tokenizer written apart from ours,
// source-dump against glyphsLib's reading of each source, and sources that
// glyphsLib wrote from a UFO (both format versions and a package cut from
// one) against that UFO.
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

QString dataFolder() { return test::sourcePath(QStringLiteral("tests/formats/glyphs/data")); }

QStringList fixtures()
{
    QStringList files;
    for (const QString &name : QDir(dataFolder()).entryList({QStringLiteral("*.glyphs")}, QDir::Files, QDir::Name))
        files.append(QDir(dataFolder()).filePath(name));
    return files;
}

// Runs the tool as a separate process and waits up to five minutes. Standard output comes first
// and standard error after it, so the result does not show the order in which the two were
// written, but a message is found whichever stream it went to.
QByteArray vtfontOutput(const QStringList &aArguments, int &aExitCode)
{
    QProcess process;
    process.start(test::vtfontPath(), aArguments);
    process.waitForFinished(300000);
    aExitCode = process.exitCode();
    return process.readAllStandardOutput() + process.readAllStandardError();
}

TEST(GlyphsTool, TokenDumpsAgreeWithAnIndependentTokenizer)
{
    const QStringList files = fixtures();
    // Without this, an empty or moved data folder would leave the loop nothing to compare and the
    // test would pass.
    ASSERT_GT(files.size(), 20);
    for (const QString &file : files) {
        int code = 0;
        const QByteArray ours = vtfontOutput({QStringLiteral("fc-tokens"), QStringLiteral("glyphs"), file}, code);
        ASSERT_EQ(code, 0) << file.toStdString();
        const QByteArray theirs = test::runOracle(QStringLiteral("glyphs_tokens.py"), {file});
        // The dumps must match byte for byte, and since vtfontOutput joins both streams, a stray
        // warning from the tool fails the test too. A failure names the file but does not print
        // the dumps.
        EXPECT_TRUE(ours == theirs) << file.toStdString();
    }
}

// Sources this glyphsLib cannot read, or that lack what the reader requires.
bool skippedForTheOracle(const QString &aFile)
{
    // Matches the end of the path, so a new fixture whose name ends the same way would be skipped
    // as well. SourcesOutsideTheOracle covers these two.
    return aFile.endsWith(QLatin1String("GlyphsFileFormatv3.glyphs")) || aFile.endsWith(QLatin1String("Italic-G3.glyphs"));
}

TEST(GlyphsTool, SourcesReadAsGlyphsLibReadsThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList files;
    for (const QString &file : fixtures())
        if (!skippedForTheOracle(file))
            files.append(file);
    // The script takes the path of our tool and a scratch folder first, then the sources, and
    // answers with a JSON report.
    const QByteArray out =
        test::runOracle(QStringLiteral("glyphs_check.py"), QStringList{test::vtfontPath(), folder.path()} + files);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    // The two counts give the empty mismatch list its meaning: output that is not JSON parses to
    // an empty object, whose mismatches would be empty as well.
    EXPECT_EQ(result.value(QStringLiteral("sources")).toInt(), files.size()) << out.toStdString();
    EXPECT_GT(result.value(QStringLiteral("glyphs")).toInt(), 300) << out.toStdString();
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
}

// Takes the two fixtures that skippedForTheOracle leaves out: one must import without any message,
// the other must fail with a known error.
TEST(GlyphsTool, SourcesOutsideTheOracle)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int code = 0;
    const QString dump = folder.filePath(QStringLiteral("v3.json"));
    vtfontOutput({QStringLiteral("source-dump"), QDir(dataFolder()).filePath(QStringLiteral("GlyphsFileFormatv3.glyphs")), dump},
                 code);
    ASSERT_EQ(code, 0);
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    QStringList names;
    for (const QJsonValue &glyph : report.value(QStringLiteral("font")).toObject().value(QStringLiteral("glyphs")).toArray())
        names.append(glyph.toObject().value(QStringLiteral("name")).toString());
    for (const char *made : {"B.BRACKET", "C.BRACKET", "C.clr0", "C.clr1"})
        EXPECT_TRUE(names.contains(QLatin1String(made))) << made;
    EXPECT_TRUE(report.value(QStringLiteral("messages")).toArray().isEmpty());

    const QByteArray failed = vtfontOutput(
        {QStringLiteral("source-dump"), QDir(dataFolder()).filePath(QStringLiteral("Italic-G3.glyphs")),
         folder.filePath(QStringLiteral("italic.json"))},
        code);
    // The source has no familyName, a key the reader requires. The error has the short form used
    // for keys missing at the root, and the exit code is 1.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(failed.contains("Key familyName not found.")) << failed.toStdString();
}

TEST(GlyphsTool, FeatureCodeThatFailsIsReportedAndTheImportGoesOn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("bad.glyphs"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A small source that carries familyName and one glyph, so that the faulty part is the feature
    // code, where the substitution has nothing after "by".
    file.write("{\n.formatVersion = 3;\nfamilyName = Bad;\nfontMaster = ({id = m1;});\n"
               "features = ({tag = liga; code = \"sub a by ;\";});\n"
               "glyphs = ({glyphname = a; layers = ({layerId = m1; width = 500;});});\n"
               "unitsPerEm = 1000;\nversionMajor = 1;\nversionMinor = 0;\n}\n");
    // Closing flushes the text to disk before the other process opens it.
    file.close();
    int code = 0;
    const QString dump = folder.filePath(QStringLiteral("bad.json"));
    vtfontOutput({QStringLiteral("source-dump"), source, dump}, code);
    ASSERT_EQ(code, 0);
    QFile out(dump);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(out.readAll()).object();
    EXPECT_EQ(report.value(QStringLiteral("status")).toString(), QStringLiteral("arSucceeded"));
    EXPECT_EQ(report.value(QStringLiteral("messages")).toArray(),
              QJsonArray{QStringLiteral("[Error] (2: 10): Syntax error: Unexpected \";\"")});
}

// Each script reads what the one before it wrote, so the order is fixed: font to UFO, UFO to
// Glyphs sources, then the checks. The DejaVu Sans font has to be installed on the system.
TEST(GlyphsTool, GlyphsLibSourcesOfAUfoReadAsTheUfo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString ufo = folder.filePath(QStringLiteral("DejaVuSans.ufo"));
    test::runOracle(QStringLiteral("ufo_from_font.py"),
                    {test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), ufo, QStringLiteral("300")});
    const QString sources = folder.filePath(QStringLiteral("sources"));
    test::runOracle(QStringLiteral("glyphs_from_ufo.py"), {ufo, sources});
    // These names must match what glyphs_from_ufo.py writes into the folder.
    const QStringList made{sources + QStringLiteral("/v2.glyphs"), sources + QStringLiteral("/v3.glyphs"),
                           sources + QStringLiteral("/v3.glyphspackage")};
    // First compares our reading with glyphsLib's. The next script compares it with the UFO
    // itself, which would also show an error that both readers share.
    const QByteArray checked =
        test::runOracle(QStringLiteral("glyphs_check.py"), QStringList{test::vtfontPath(), folder.path()} + made);
    EXPECT_TRUE(QJsonDocument::fromJson(checked).object().value(QStringLiteral("mismatches")).toArray().isEmpty())
        << checked.toStdString();
    const QByteArray out = test::runOracle(QStringLiteral("glyphs_vs_ufo.py"),
                                           QStringList{test::vtfontPath(), folder.path(), ufo} + made);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    // All three sources must have been read, and enough glyphs compared, before an empty mismatch
    // list counts as agreement.
    EXPECT_EQ(result.value(QStringLiteral("sources")).toInt(), 3) << out.toStdString();
    EXPECT_GT(result.value(QStringLiteral("glyphs")).toInt(), 800) << out.toStdString();
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
}

} // namespace
} // namespace vt
