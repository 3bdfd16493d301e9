// "vtfont export --variable" on Inter's roman variable font, checked by
// ots-sanitize and fontTools (fvar axes and named instances as the source's,
// outlines at the named instances within a unit of the source's) and hb-shape
// (advances across the weight range, with and without kerning); a static
// export of it, which keeps STAT but no other variation table; and a small
// font whose kerning varies towards one end of its axis only, which must keep
// the variation at that end. VT_VAREXPORT_ORACLE_ALL=1 compares every named
// instance and glyph instead of a sample.
#include "ExportedFiles.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::ExpectOtsAccepts;

const QString kInter = QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf");

QStringList Export(const QString &aSource, const QString &aFolder, const QString &aFormat, const QStringList &aOptions)
{
    const test::ProgramRun run =
        test::runProgram(test::vtfontPath(), QStringList{"export", aFormat, aSource, aFolder} + aOptions);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return QString::fromUtf8(run.standardOutput).split('\n', Qt::SkipEmptyParts);
}

TEST(VarExportOracle, AVariableFontKeepsItsAxesInstancesAndOutlines)
{
    QTemporaryDir folder;
    const QString source = test::systemFont(kInter);
    const QStringList written = Export(source, folder.path(), "--variable", {"--names", "production"});
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QFileInfo(written[0]).fileName(), "Inter-VF.ttf");
    ExpectOtsAccepts(written[0]);
    QStringList arguments{"variable", source, written[0]};
    if (qEnvironmentVariableIntValue("VT_VAREXPORT_ORACLE_ALL") == 1)
        arguments << "all";
    EXPECT_EQ(test::runOracle("varexport_check.py", arguments, 600000), QByteArray("OK\n"));
}

// The outlines vary towards both ends, so both ends get a master, and both
// are unnamed; the kerning varies only towards the heavy end.
TEST(VarExportOracle, KerningThatVariesAtOneEndStaysAtThatEnd)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("kern-fixture.ttf");
    ASSERT_EQ(test::runOracle("varexport_check.py", {"kern-fixture", source}), QByteArray("OK\n"));
    const QStringList written = Export(source, folder.path(), "--variable", {"--names", "production"});
    ASSERT_EQ(written.size(), 1);
    ExpectOtsAccepts(written[0]);
    EXPECT_EQ(test::runOracle("varexport_check.py", {"kerning", source, written[0]}), QByteArray("OK\n"));
}

// The kerning also varies at 250, where the outlines make no master, so
// reading GPOS adds one after the outlines' masters. An upright font's layout
// is read beside its outlines, deltas and master layers; a slanted one's
// after them, as its masters' caret offsets follow from those layers. Both
// must come out the same, and as the source shapes.
TEST(VarExportOracle, KerningBetweenTheOutlinesMastersReadsTheSameBesideTheirLayers)
{
    QTemporaryDir folder;
    QStringList exported;
    for (const char *angle : {"0", "-10"}) {
        SCOPED_TRACE(angle);
        const QString source = folder.filePath(QStringLiteral("between%1.ttf").arg(angle));
        ASSERT_EQ(test::runOracle("varexport_check.py", {"between-fixture", source, angle}), QByteArray("OK\n"));
        const test::ProgramRun info = test::runProgram(test::vtfontPath(), {"info", source});
        ASSERT_EQ(info.exitCode, 0) << info.standardError.toStdString();
        const QJsonObject object = QJsonDocument::fromJson(info.standardOutput).object();
        EXPECT_EQ(object.value("masters").toInt(), 4); // the default, both ends and 250
        EXPECT_EQ(object.value("warnings").toArray().size(), 0);
        const QString into = folder.filePath(QStringLiteral("out%1").arg(angle));
        QDir().mkpath(into);
        const QStringList written = Export(source, into, "--variable", {"--names", "production"});
        ASSERT_EQ(written.size(), 1);
        ExpectOtsAccepts(written[0]);
        EXPECT_EQ(test::runOracle("varexport_check.py", {"kerning", source, written[0]}), QByteArray("OK\n"));
        exported << written[0];
    }
    EXPECT_EQ(test::runOracle("varexport_check.py",
                              {"same-tables", exported[0], exported[1], "GDEF", "GPOS", "gvar", "fvar", "glyf"}),
              QByteArray("OK\n"));
}

// Inter's STAT names nine weights on its one axis: exporting from the axis
// values writes one font per value, as its named instances are written.
TEST(VarExportOracle, AxisValuesExportOneFontPerCombination)
{
    QTemporaryDir fromValues, fromInstances;
    const QString source = test::systemFont(kInter);
    const QStringList written = Export(source, fromValues.path(), "--ttf", {"--instances", "axis-values"});
    ASSERT_EQ(written.size(), 9);
    for (const QString &file : written)
        ExpectOtsAccepts(file);
    const auto names = [](const QStringList &aFiles) {
        QStringList result;
        for (const QString &file : aFiles)
            result << QFileInfo(file).fileName();
        result.sort();
        return result;
    };
    EXPECT_EQ(names(written), names(Export(source, fromInstances.path(), "--ttf", {"--instances", "instances"})));
}

TEST(VarExportOracle, AStaticExportKeepsOnlySTAT)
{
    QTemporaryDir folder;
    const QStringList written =
        Export(test::systemFont(kInter), folder.path(), "--ttf", {"--instances", "single"});
    ASSERT_EQ(written.size(), 1);
    ExpectOtsAccepts(written[0]);
    EXPECT_EQ(test::runOracle("varexport_check.py", {"static", written[0]}), QByteArray("OK\n"));
}

} // namespace
} // namespace vt
