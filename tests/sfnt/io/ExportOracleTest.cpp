// "vtfont export --ttf" on real fonts, checked by ots-sanitize, fontTools
// (every table decompiled, every checksum verified, the whole-file sum, no
// legacy data) and hb-shape (Latin and Arabic texts give the source's glyph
// names, clusters, advances and offsets); auto-hinting through ttfautohint,
// with and without the program on PATH; web output; a saved project exports
// like its font; composites keep their transforms, instructions and metrics
// (a fixture and DejaVu Sans).
#include "ExportedFiles.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::ExpectOtsAccepts;
using test::FilesIn;
using test::Written;

const QString kDejaVu = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");
const QString kLiberation = QStringLiteral("truetype/liberation2/LiberationSerif-Regular.ttf");
const QString kAmiri = QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf");

test::ProgramRun Export(const QString &aSource, const QString &aFolder, const QStringList &aOptions)
{
    return test::runProgram(test::vtfontPath(), QStringList{"export", "--ttf", aSource, aFolder} + aOptions);
}

TEST(ExportOracle, DesktopFontsShapeLikeTheirSources)
{
    for (const QString &font : {kDejaVu, kLiberation, kAmiri}) {
        SCOPED_TRACE(font.toStdString());
        QTemporaryDir folder;
        const QString source = test::systemFont(font);
        const test::ProgramRun run = Export(source, folder.path(), {"--names", "production"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QStringList written = Written(run);
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(FilesIn(folder.path()), QStringList{QFileInfo(written[0]).fileName()});
        ExpectOtsAccepts(written[0]);
        EXPECT_EQ(test::runOracle("export_check.py", {"desktop", source, written[0]}), QByteArray("OK\n"));
    }
}

// The export works on a copy of every field of the layers, so the source's
// ROUND_XY_TO_GRID, USE_MY_METRICS and offset-scaling component flags reach
// the exported composites.
TEST(ExportOracle, CompositesKeepTheirComponentFlags)
{
    QTemporaryDir folder;
    const QString source = test::systemFont(kDejaVu);
    const test::ProgramRun run = Export(source, folder.path(), {});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList written = Written(run);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(test::runOracle("export_check.py", {"component-flags", source, written[0]}), QByteArray("OK\n"));
}

// TrueType composites carry any 2x2 matrix, so a desktop export keeps every
// composite as it is: flipped, scaled, stretched and turned components, their
// offsets and kept flags, the composite's own instructions and its metrics.
TEST(ExportOracle, CompositesStayCompositesWithTheirTransformsInstructionsAndMetrics)
{
    QTemporaryDir folder;
    const QString fixture = folder.filePath("composites.ttf");
    ASSERT_EQ(test::runOracle("composite_check.py", {"fixture", fixture}), QByteArray("OK\n"));
    for (const QString &source : {fixture, test::systemFont(kDejaVu)}) {
        SCOPED_TRACE(source.toStdString());
        QTemporaryDir out;
        const test::ProgramRun run = Export(source, out.path(), {});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QStringList written = Written(run);
        ASSERT_EQ(written.size(), 1);
        ExpectOtsAccepts(written[0]);
        EXPECT_EQ(test::runOracle("composite_check.py", {"compare", source, written[0]}), QByteArray("OK\n"));
    }
}

// DejaVu Sans is left out: its required feature has no place in the
// project's feature-set record, so its project exports it as an ordinary one.
// A project holds no component flags, so its composites export without them.
TEST(ExportOracle, ASavedProjectExportsLikeItsFont)
{
    for (const QString &font : {kLiberation, kAmiri}) {
        SCOPED_TRACE(font.toStdString());
        QTemporaryDir folder;
        const QString source = test::systemFont(font);
        const QString project = folder.filePath(QStringLiteral("font.qzp"));
        const test::ProgramRun save = test::runProgram(test::vtfontPath(), {"project", "save", source, project});
        ASSERT_EQ(save.exitCode, 0) << save.standardError.toStdString();
        QDir(folder.path()).mkdir(QStringLiteral("font"));
        QDir(folder.path()).mkdir(QStringLiteral("project"));
        const test::ProgramRun fromFont = Export(source, folder.filePath(QStringLiteral("font")), {});
        const test::ProgramRun fromProject = Export(project, folder.filePath(QStringLiteral("project")), {});
        ASSERT_EQ(fromFont.exitCode, 0) << fromFont.standardError.toStdString();
        ASSERT_EQ(fromProject.exitCode, 0) << fromProject.standardError.toStdString();
        const QStringList a = Written(fromFont), b = Written(fromProject);
        ASSERT_EQ(a.size(), 1);
        ASSERT_EQ(b.size(), 1);
        EXPECT_EQ(QFileInfo(a[0]).fileName(), QFileInfo(b[0]).fileName());
        EXPECT_EQ(test::runOracle("export_check.py", {"same-but-component-flags", a[0], b[0]}),
                  QByteArray("OK\n"));
    }
}

// A font with COLR and CPAL is opened with the colour setting "COLR", as
// the program opens it, and the export writes its colour layers again.
TEST(ExportOracle, AColourFontKeepsItsColourLayers)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("colour.ttf"));
    test::runOraclePython(
        "import sys\n"
        "from fontTools.fontBuilder import FontBuilder\n"
        "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
        "def box(x, w):\n"
        "    pen = TTGlyphPen(None)\n"
        "    pen.moveTo((x, 0)); pen.lineTo((x, 500)); pen.lineTo((x + w, 500)); pen.lineTo((x + w, 0))\n"
        "    pen.closePath()\n"
        "    return pen.glyph()\n"
        "order = ['.notdef', 'A', 'A.layer0', 'A.layer1']\n"
        "fb = FontBuilder(1000, isTTF=True)\n"
        "fb.setupGlyphOrder(order)\n"
        "fb.setupCharacterMap({0x41: 'A'})\n"
        "fb.setupGlyf({'.notdef': box(0, 400), 'A': box(0, 600), 'A.layer0': box(0, 300), 'A.layer1': box(300, 300)})\n"
        "fb.setupHorizontalMetrics({name: (600, 0) for name in order})\n"
        "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
        "fb.setupNameTable({'familyName': 'Colour Test', 'styleName': 'Regular'})\n"
        "fb.setupOS2()\n"
        "fb.setupPost()\n"
        "fb.setupCPAL([[(1, 0, 0, 1), (0, 0, 1, 1)]])\n"
        "fb.setupCOLR({'A': [('A.layer0', 0), ('A.layer1', 1)]})\n"
        "fb.save(sys.argv[1])\n",
        {source});
    for (const QStringList &options : {QStringList{}, QStringList{"--web", "2"}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        QTemporaryDir out;
        const test::ProgramRun run = Export(source, out.path(), options);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QStringList written = Written(run);
        ASSERT_EQ(written.size(), 1);
        const QByteArray layers = test::runOraclePython(
            "import sys\n"
            "from fontTools.ttLib import TTFont\n"
            "f = TTFont(sys.argv[1])\n"
            "base = f['cmap'].getBestCmap()[0x41]\n"
            "print([(f.getGlyphID(l.name), l.colorID) for l in f['COLR'].ColorLayers[base]], len(f['CPAL'].palettes[0]))\n",
            {written[0]});
        EXPECT_EQ(layers, QByteArray("[(2, 0), (3, 1)] 2\n"));
    }
}

TEST(ExportOracle, AutoHintingAddsProgramsOrReportsItsFailure)
{
    const QString source = test::systemFont(kLiberation);
    if (QStandardPaths::findExecutable("ttfautohint").isEmpty())
        GTEST_SKIP() << "ttfautohint is not on PATH";
    QTemporaryDir folder;
    const test::ProgramRun run = Export(source, folder.path(), {"--hinting", "auto"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
    const QStringList written = Written(run);
    ASSERT_EQ(written.size(), 1);
    ExpectOtsAccepts(written[0]);
    EXPECT_EQ(test::runOracle("export_check.py", {"hinted", written[0]}), QByteArray("OK\n"));
}

TEST(ExportOracle, WithoutTheHinterTheFontIsWrittenAndTheFailureReported)
{
    const QString source = test::systemFont(kLiberation);
    QTemporaryDir folder;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");
    const test::ProgramRun run = test::runProgram(
        test::vtfontPath(), {"export", "--ttf", source, folder.path(), "--hinting", "auto"});
    qputenv("PATH", path);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardError, QByteArray("hinting failed: (FFFFFFFF) ttfautohint not found\n"));
    const QStringList written = Written(run);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(FilesIn(folder.path()), QStringList{"LiberationSerif-Regular.ttf"});
    EXPECT_EQ(test::runOracle("export_check.py", {"unhinted", written[0]}), QByteArray("OK\n"));
}

TEST(ExportOracle, WebFontsPassTheSanitizer)
{
    const QString source = test::systemFont(kLiberation);
    QTemporaryDir folder;
    const test::ProgramRun run = Export(source, folder.path(), {"--web", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList written = Written(run);
    EXPECT_EQ(FilesIn(folder.path()),
              (QStringList{"LiberationSerif-Regular.woff", "LiberationSerif-Regular.woff2"}));
    ASSERT_EQ(written.size(), 2);
    for (const QString &file : written)
        ExpectOtsAccepts(file);
}

TEST(ExportOracle, ErrorsEndWithExitCodeOne)
{
    QTemporaryDir folder;
    for (const QStringList &arguments :
         {QStringList{"export", "--ttf", folder.filePath("missing.ttf"), folder.path()},
          QStringList{"export", "--ttf", test::systemFont(kLiberation), folder.path(), "--hinting", "maybe"},
          QStringList{"export", test::systemFont(kLiberation), folder.path()}}) {
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.standardError.startsWith("vtfont: ")) << run.standardError.toStdString();
    }
    EXPECT_EQ(FilesIn(folder.path()), QStringList());
}

} // namespace
} // namespace vt
