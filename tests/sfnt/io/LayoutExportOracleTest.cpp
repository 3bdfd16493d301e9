// Layout that a font opened and exported with "vtfont export --ttf" must
// keep, on small fonts made by tools/oracle/layout_export_check.py: marks on
// every component of ligatures in a font without GDEF, and GPOS kerning
// beside a kern table, which adds none of its pairs.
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

} // namespace
} // namespace vt
