// "vtfont info" and "vtfont outlines" read fonts through the importer; the
// oracle script checks them against fontTools. Outlines are compared on a
// sample of glyphs; VT_IMPORTER_ORACLE_ALL=1 compares every glyph.
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

const char *const kScript = "font_info.py";

// Runs vtfont and stores what it printed in aFolder; empty on failure.
QString VtfontOutput(const QStringList &aArguments, const QTemporaryDir &aFolder, const QString &aName)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), aArguments);
    if (run.exitCode != 0) {
        ADD_FAILURE() << "vtfont " << aArguments.join(' ').toStdString() << ": " << run.standardError.toStdString();
        return QString();
    }
    const QString path = aFolder.filePath(aName);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(run.standardOutput);
    return path;
}

TEST(ImporterOracleTest, InfoEqualsFontTools)
{
    QTemporaryDir folder;
    const char *const fonts[] = {"truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSerif-Regular.ttf",
                                 "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                                 "opentype/urw-base35/NimbusSans-Regular.otf", "truetype/inter-vf/Inter-roman.var.ttf"};
    for (const char *font : fonts) {
        SCOPED_TRACE(font);
        const QString path = test::systemFont(QString::fromLatin1(font));
        const QString info = VtfontOutput({"info", path}, folder, "info.json");
        ASSERT_FALSE(info.isEmpty());
        QStringList arguments{"info", path, info};
        // Axes, named instances and masters come from the variation tables.
        if (QString::fromLatin1(font).contains(QLatin1String(".var.")))
            arguments << "--variations";
        EXPECT_EQ(test::runOracle(kScript, arguments), QByteArray("OK\n"));
    }
}

TEST(ImporterOracleTest, GlyfOutlinesEqualFontToolsMovedToTheirSideBearings)
{
    QTemporaryDir folder;
    const bool all = qEnvironmentVariable("VT_IMPORTER_ORACLE_ALL") == QStringLiteral("1");
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSerif-Regular.ttf"}) {
        SCOPED_TRACE(font);
        const QString path = test::systemFont(QString::fromLatin1(font));
        QStringList arguments{"outlines", path, "--json"};
        if (!all) {
            QStringList sample;
            for (int glyph = 0; glyph < 6253; glyph += 7)
                sample << QString::number(glyph);
            arguments << "--glyphs" << sample.join(',');
        }
        const QString outlines = VtfontOutput(arguments, folder, "outlines.json");
        ASSERT_FALSE(outlines.isEmpty());
        EXPECT_EQ(test::runOracle(kScript, {"outlines", path, outlines}), QByteArray("OK\n"));
    }
}

// A font whose head flags leave bit 1 clear has its outlines moved to their
// hmtx side bearings on opening, and a composite follows its components'
// moves; one measured after its component had moved would move twice.
// Exported again, every composite keeps its components, their offsets,
// transforms and flags, and its side bearing: DejaVu Sans as it is (bit 1
// set, nothing moves) and with bit 1 cleared (its 14 glyphs whose hmtx side
// bearing is a unit off their points move, and six composites use them).
TEST(ImporterOracleTest, CompositesKeepTheirOffsetsFlagsAndSideBearings)
{
    QTemporaryDir folder;
    const QString dejaVu = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString atHmtx = folder.filePath(QStringLiteral("DejaVuSansAtHmtx.ttf"));
    test::runOraclePython(R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
font["head"].flags &= ~0x0002
font.save(sys.argv[2])
)",
                          {dejaVu, atHmtx});
    for (const QString &source : {dejaVu, atHmtx}) {
        SCOPED_TRACE(source.toStdString());
        QTemporaryDir out;
        const test::ProgramRun run = test::runProgram(test::vtfontPath(), {"export", "--ttf", source, out.path()});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QStringList written = QString::fromUtf8(run.standardOutput).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(test::runOracle("export_check.py", {"composites", source, written[0]}), QByteArray("OK\n"));
    }
}

} // namespace
} // namespace vt
