// "vtfont export --cff" on real TrueType fonts (two at 2048 units per em, one
// at 1000), checked by ots-sanitize and by fontTools and hb-shape against the
// source: every charstring decompiles, the Private and Top DICT values, glyph
// bounds within a unit, advances and shaping. The TrueType export of the same
// font gives the source's glyph names in the export's glyph order. Glyph
// bounds are checked for every VT_CFF_ORACLE_EVERY-th glyph (default 5).
#include "ExportedFiles.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Written;

QString ExportOne(const QString &aSource, const QString &aFolder, const QStringList &aArguments)
{
    QDir().mkpath(aFolder);
    const test::ProgramRun run =
        test::runProgram(test::vtfontPath(), QStringList{"export"} + aArguments + QStringList{aSource, aFolder});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList written = Written(run);
    EXPECT_EQ(written.size(), 1);
    return written.value(0);
}

TEST(CFFExportOracle, FontsWithCFFOutlinesMatchTheirTrueTypeSources)
{
    const QString every = qEnvironmentVariable("VT_CFF_ORACLE_EVERY", QStringLiteral("5"));
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSerif-Regular.ttf",
                             "opentype/fonts-hosny-amiri/Amiri-Regular.ttf"}) {
        SCOPED_TRACE(font);
        const QString source = test::systemFont(QLatin1String(font));
        QTemporaryDir folder;
        const QString cff = ExportOne(source, folder.filePath(QStringLiteral("cff")), {"--cff"});
        const QString named =
            ExportOne(source, folder.filePath(QStringLiteral("ttf")), {"--ttf", "--names", "production"});
        ASSERT_FALSE(cff.isEmpty());
        ASSERT_FALSE(named.isEmpty());
        EXPECT_TRUE(cff.endsWith(QStringLiteral(".otf"))) << cff.toStdString();
        const test::ProgramRun ots = test::runProgram("ots-sanitize", {cff});
        EXPECT_EQ(ots.exitCode, 0) << ots.standardError.toStdString();
        EXPECT_EQ(test::runOracle("cff_export_check.py", {source, named, cff, every}), QByteArray("OK\n"));
    }
}

TEST(CFFExportOracle, OneFormatIsNamedAndHelpListsBoth)
{
    const QString source = test::systemFont(QStringLiteral("truetype/liberation2/LiberationSerif-Regular.ttf"));
    QTemporaryDir folder;
    const test::ProgramRun run =
        test::runProgram(test::vtfontPath(), {"export", "--ttf", "--cff", source, folder.path()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.standardError.contains("export needs one format: --ttf or --cff or --variable"))
        << run.standardError.toStdString();
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    const test::ProgramRun help = test::runProgram(test::vtfontPath(), {"help"});
    EXPECT_TRUE(help.standardOutput.contains("export --ttf|--cff|--variable IN OUTDIR")) << help.standardOutput.toStdString();
}

} // namespace
} // namespace vt
