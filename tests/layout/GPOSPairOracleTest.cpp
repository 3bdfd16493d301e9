// Pair positioning against fontTools: the kerning lookups of real fonts read,
// prepared and written alone by "vtfont otl-subtables" give every glyph pair
// the values the font gives it, including pairs that a class-based subtable
// takes from later subtables; and kerning whose class subtables stop the
// lookup at their first glyphs, compiled by "vtfont fea-compile" and read
// back by "vtfont otl-roundtrip" from feaLib's build, shapes as feaLib's
// build does (tools/oracle/kern_stops.py).
#include "SubtablesOracle.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt::test;

TEST(GPOSPairOracle, KerningOfRealFontsKeepsEveryPairsValues)
{
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSans-Regular.ttf",
                             "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                             // thousands of glyph pairs in one format 1 subtable
                             "opentype/urw-base35/NimbusSans-Regular.otf"}) {
        SCOPED_TRACE(font);
        EXPECT_EQ(runSubtablesOracle("otl_subtables_oracle.py", "pairs", systemFont(QString::fromLatin1(font))),
                  QByteArray());
    }
}

TEST(GPOSPairOracle, ClassSubtablesKeepTakingPairsFromLaterSubtables)
{
    QTemporaryDir folder;
    const QString font = folder.filePath("pairs.ttf");
    ASSERT_EQ(runOracle("otl_subtables_oracle.py", {"pair-sample", font}), QByteArray());
    EXPECT_EQ(runSubtablesOracle("otl_subtables_oracle.py", "pairs", font), QByteArray());
}

// A class subtable stops the lookup at each of its first glyphs, also where
// its values for that glyph are zero or its classes hold one glyph each: a
// later subtable never kerns A B here.
TEST(GPOSPairOracle, ClassSubtablesStopTheLookupAtTheirFirstGlyphs)
{
    struct Case {
        const char *what;
        const char *rules;
    };
    const Case cases[] = {
        {"a first class whose only pair is zero",
         "pos @FIRST_A @SECOND <0 0 0 0>; pos @FIRST_C @SECOND -50; subtable; pos @FIRST_A [B] -30;"},
        {"classes of one glyph each", "pos @FIRST_A @SECOND -20; subtable; pos @FIRST_A [B] -30;"},
        {"glyph pairs: the later subtable kerns A B", "pos A D -20; subtable; pos A B -30;"},
    };
    const auto tool = [](const QStringList &aArguments) {
        const ProgramRun run = runProgram(vtfontPath(), aArguments);
        EXPECT_EQ(run.exitCode, 0) << run.standardOutput.constData() << run.standardError.constData();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString source = folder.filePath("kern.fea");
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("@FIRST_A = [A]; @FIRST_C = [C]; @SECOND = [D];\nfeature kern { lookup K { ") + c.rules
                   + " } K; } kern;\n");
        file.close();
        const QString base = folder.filePath("base.ttf");
        const QString feaLib = folder.filePath("fealib.ttf");
        runOracle("kern_stops.py", {"fonts", source, base, feaLib});

        const QString compiled = folder.filePath("compiled.ttf");
        tool({"fea-compile", base, source, compiled});
        EXPECT_TRUE(runOracle("kern_stops.py", {"compare", feaLib, compiled}).startsWith("ok "));

        const QString roundtrip = folder.filePath("roundtrip.ttf");
        tool({"otl-roundtrip", feaLib, roundtrip});
        EXPECT_TRUE(runOracle("kern_stops.py", {"compare", feaLib, roundtrip}).startsWith("ok "));
    }
}
