// vtfont clip against fontTools: a copy of DejaVu Sans "a" places the nine
// formats in order, and its PostScript and SVG renderings agree within 0.01
// with the ones tools/oracle/clip_vectors.py computes from fontTools'
// outline; pasted as a new glyph into Liberation Serif and exported, the
// glyph is the source's scaled by the ratio of the units per em within 1
// unit, advance included (tools/oracle/clip_paste_check.py), both from
// DejaVu Sans (2048 units, as Liberation Serif) and from Nimbus Sans (1000).
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// These paths are relative to the system font folders that test::systemFont searches. The paste
// test also compares them by value, to choose the scale it expects.
const QString kDejaVu = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");
const QString kLiberation = QStringLiteral("truetype/liberation2/LiberationSerif-Regular.ttf");
const QString kNimbus = QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf");

// EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a function
// that returns one. When the file cannot be opened the failure is recorded, and the caller gets an
// empty array and carries on.
QJsonArray manifest(const QString &aFolder)
{
    QFile file(QDir(aFolder).filePath(QStringLiteral("manifest.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).array();
}

} // namespace

TEST(ClipOracle, CopyOfDejaVuAPlacesTheFormatsInOrderAndRendersLikeFontTools)
{
    QTemporaryDir dir;
    const QString source = test::systemFont(kDejaVu);
    const QString clip = dir.filePath(QStringLiteral("clip"));
    // ASSERT, since all the checks below read the folder that this run writes.
    ASSERT_EQ(test::runChecked(test::vtfontPath(),
                               {QStringLiteral("clip"), QStringLiteral("copy"), source, clip, QStringLiteral("--select"),
                                QStringLiteral("a")}),
              0);
    QStringList formats;
    for (const QJsonValue &item : manifest(clip)) {
        formats << item[QStringLiteral("format")].toString();
        // QFileInfo gives 0 for a file that does not exist, so an entry without its file fails
        // here too, unless it records size 0.
        EXPECT_EQ(QFileInfo(QDir(clip).filePath(item[QStringLiteral("file")].toString())).size(),
                  item[QStringLiteral("size")].toInt());
    }
    // The comparison covers order and number, so an added, missing or moved format fails.
    EXPECT_EQ(formats, QStringList({"KV Font Identification", "text/plain", "KV Selection", "KV Glyph Data",
                                    "KV Contour Data", "ADOBE AI3", "Encapsulated PostScript",
                                    "Scalable Vector Graphics", "image/x-inkscape-svg"}));
    const QJsonObject report =
        QJsonDocument::fromJson(test::runOracle(QStringLiteral("clip_vectors.py"), {source, QStringLiteral("a"), clip}))
            .object();
    // Keeps the next check from passing on nothing: output that is not JSON becomes an empty
    // object, whose "mismatches" would read as empty, but whose "compared" reads as 0.
    EXPECT_GE(report[QStringLiteral("compared")].toInt(), 9);
    EXPECT_TRUE(report[QStringLiteral("mismatches")].toArray().isEmpty())
        << QJsonDocument(report).toJson().toStdString();
}

TEST(ClipOracle, PastedAsANewGlyphTheOutlineAndAdvanceScaleByTheUnitsPerEm)
{
    for (const QString &font : {kDejaVu, kNimbus}) {
        SCOPED_TRACE(font.toStdString());
        // A folder for each font, so that the export of one round cannot be counted among the
        // files of the other.
        QTemporaryDir dir;
        const QString source = test::systemFont(font);
        const QString clip = dir.filePath(QStringLiteral("clip"));
        const QString project = dir.filePath(QStringLiteral("pasted.qzp"));
        const QString exported = dir.filePath(QStringLiteral("out"));
        ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("clip"), QStringLiteral("copy"), source, clip,
                                                        QStringLiteral("--select"), QStringLiteral("a")}),
                  0);
        // The new glyph takes over U+0061, so that the export keeps it and
        // the check finds it.
        ASSERT_EQ(test::runChecked(test::vtfontPath(),
                                   {QStringLiteral("clip"), QStringLiteral("paste"), test::systemFont(kLiberation),
                                    clip, project, QStringLiteral("--special"),
                                    QStringLiteral("pdNewGlyphs:::cpfOverrule")}),
                  0);
        QDir().mkpath(exported);
        ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("export"), QStringLiteral("--ttf"), project,
                                                        exported}),
                  0);
        const QStringList files = QDir(exported).entryList({QStringLiteral("*.ttf")});
        // ASSERT, because files[0] is read next; two files would leave open which one holds the
        // pasted glyph.
        ASSERT_EQ(files.size(), 1);
        const QJsonObject report =
            QJsonDocument::fromJson(test::runOracle(QStringLiteral("clip_paste_check.py"),
                                                    {source, QStringLiteral("a"),
                                                     QDir(exported).filePath(files[0]), QStringLiteral("0x61")}))
                .object();
        EXPECT_TRUE(report[QStringLiteral("mismatches")].toArray().isEmpty())
            << QJsonDocument(report).toJson().toStdString();
        // 2048 / 1000 = 2.048 for Nimbus Sans and 2048 / 2048 = 1 for DejaVu Sans. An empty report
        // reads as 0 here, so it cannot pass although its list of mismatches would look empty.
        EXPECT_DOUBLE_EQ(report[QStringLiteral("scale")].toDouble(), font == kNimbus ? 2.048 : 1.0);
    }
}

// Runs the command from end to end and tells the kinds of paste apart by the caption in its JSON
// output. The font is source and target at once, so nothing here depends on scaling.
TEST(ClipCommand, ContoursAndMembersPasteThroughTheirOptions)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(kDejaVu);
    const QString contours = dir.filePath(QStringLiteral("contours"));
    const QString glyphs = dir.filePath(QStringLiteral("glyphs"));
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"clip", "copy", font, contours, "--select", "a", "--contours", "1"}),
              0);
    // Two fewer than the nine of a glyph copy: a copy of contours places no selection and no glyph
    // data.
    EXPECT_EQ(manifest(contours).size(), 7);
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"clip", "copy", font, glyphs, "--select", "a,o"}), 0);
    // The last two cases paste the same folder into the same glyph, so --to-glyph alone makes the
    // difference between their captions.
    const struct {
        QString folder;
        QStringList options;
        QString caption;
    } cases[] = {
        {contours, {"--select", "b,c", "--contours", "stGlyphs"}, QStringLiteral("Paste Glyph Contours")},
        {glyphs, {"--select", "b", "--to-glyph"}, QStringLiteral("Paste Glyph Members")},
        {glyphs, {"--select", "b"}, QStringLiteral("Paste")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const test::ProgramRun run = test::runProgram(
            test::vtfontPath(),
            QStringList{"clip", "paste", font, c.folder, dir.filePath(QStringLiteral("out.qzp"))} + c.options);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(QJsonDocument::fromJson(run.standardOutput)[QStringLiteral("caption")].toString(), c.caption);
    }
    // An unknown word after --special has to end in a failing exit code, not in a paste with
    // default options.
    EXPECT_NE(test::runProgram(test::vtfontPath(), {"clip", "paste", font, glyphs,
                                                    dir.filePath(QStringLiteral("bad.qzp")), "--special", "bogus"})
                  .exitCode,
              0);
}
