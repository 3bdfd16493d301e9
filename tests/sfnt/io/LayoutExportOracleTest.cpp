// Layout that a font opened and exported with "vtfont export --ttf" must
// keep, on small fonts made by tools/oracle/layout_export_check.py: marks on
// every component of ligatures in a font without GDEF, and GPOS kerning
// beside a kern table, which adds none of its pairs; and on real fonts
// whose layout is large.
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Makes the fixture aFixture in a folder, exports it there and answers
// the oracle's verdict on aCheck of the source and the written font.
QByteArray ExportAndCheck(const QString &aFixture, const QString &aCheck)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("source.ttf");
    const QByteArray made = test::runOracle("layout_export_check.py", {aFixture, source});
    if (made != "ok\n")
        return "fixture: " + made;
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), {"export", "--ttf", source, folder.path()});
    if (run.exitCode != 0)
        return "export: " + run.standardError;
    const QString written = QString::fromUtf8(run.standardOutput).trimmed();
    return test::runOracle("layout_export_check.py", {aCheck, source, written});
}

// One way a font's layout is written again: vtfont commands run in turn, the
// last one's font (its path, or the path it prints when aWritten is empty)
// checked by an oracle.
struct TWriteRoute {
    const char *what;
    QList<QStringList> commands;
    QString written;
};

// Runs each route and checks its font with aOracle's aCheck against aSource.
void ExpectRoutesAgree(const QList<TWriteRoute> &aRoutes, const QString &aOracle, const QString &aCheck,
                       const QString &aSource)
{
    for (const TWriteRoute &route : aRoutes) {
        SCOPED_TRACE(route.what);
        test::ProgramRun run;
        for (const QStringList &command : route.commands) {
            run = test::runProgram(test::vtfontPath(), command);
            ASSERT_EQ(run.exitCode, 0) << run.standardError.constData() << run.standardOutput.right(400).constData();
        }
        const QString written =
            route.written.isEmpty() ? QString::fromUtf8(run.standardOutput).trimmed() : route.written;
        const QByteArray report = test::runOracle(aOracle, {aCheck, aSource, written});
        EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
    }
}

// Without GDEF glyph classes a ligature reached through its code point is
// calculated as a base; its mark-to-ligature anchors still come back for
// every component.
TEST(LayoutExportOracle, MarksKeepTheirLigatureComponentsWithoutGlyphClasses)
{
    const QByteArray report = ExportAndCheck("ligatures", "ligature-marks");
    EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
}

// GPOS kerning wins over the kern table: the export kerns every pair as the
// source's GPOS alone does, none of the kern table's 53 other pairs added.
TEST(LayoutExportOracle, AKernTableAddsNothingToGPOSKerning)
{
    const QByteArray report = ExportAndCheck("both-kernings", "gpos-kerning");
    EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
}

// 1 184 lookups in a GSUB of just under 64 KiB without Extension lookups
// (tools/oracle/many_lookups_check.py): the export, the layout round trip
// and the feature file written and compiled again each write a font that
// passes the sanitizer and shapes as the source does.
TEST(LayoutExportOracle, AThousandLookupsNearSixtyFourKilobytesAreWrittenBack)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("many.ttf");
    const QByteArray made = test::runOracle("many_lookups_check.py", {"font", source});
    ASSERT_TRUE(made.startsWith("ok ")) << made.constData();
    const QString fea = folder.filePath("many.fea");
    ExpectRoutesAgree(
        {
            {"export", {{"export", "--ttf", source, folder.path()}}, QString()},
            {"otl-roundtrip", {{"otl-roundtrip", source, folder.filePath("roundtrip.ttf")}},
             folder.filePath("roundtrip.ttf")},
            {"fea-write and fea-compile",
             {{"fea-write", source, fea}, {"fea-compile", source, fea, folder.filePath("compiled.ttf")}},
             folder.filePath("compiled.ttf")},
        },
        "many_lookups_check.py", "same", source);
}

// A stacking script's layout whose base anchors fit their offsets only when
// equal ones are written once: the export and the feature file written and
// compiled again, in the feature-file language and the program's own, each
// write a font that passes the sanitizer and shapes as the source does.
TEST(LayoutExportOracle, AStackingScriptsLayoutIsWrittenByEveryRoute)
{
    QTemporaryDir folder;
    const QString source = test::systemFont("truetype/noto/NotoSerifTibetan-Regular.ttf");
    const QString fea = folder.filePath("source.fea");
    const QString otlfd = folder.filePath("source.otlfd");
    ExpectRoutesAgree(
        {
            {"export", {{"export", "--ttf", source, folder.path(), "--names", "production"}}, QString()},
            {"feature file",
             {{"fea-write", source, fea}, {"fea-compile", source, fea, folder.filePath("fea.ttf")}},
             folder.filePath("fea.ttf")},
            {"own language",
             {{"fea-write", source, otlfd, "--lang", "otlfd"},
              {"fea-compile", source, otlfd, folder.filePath("otlfd.ttf"), "--lang", "otlfd"}},
             folder.filePath("otlfd.ttf")},
        },
        "otl_roundtrip.py", "shaping", source);
}

} // namespace
} // namespace vt
