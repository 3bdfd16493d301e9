// Chaining context lookups against fontTools: the subtables of real fonts
// read, prepared and written alone by "vtfont otl-subtables" decode to the
// font's own rules, glyph by glyph. Plain context lookups of a made font are
// written as chaining subtables with the same rules, and its reverse
// chaining lookup keeps every context and mapping.
#include "SubtablesOracle.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt::test;

TEST(ChainedContextOracle, SubtablesOfRealFontsDecodeToTheFontsRules)
{
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                             "truetype/ezra/SILEOT.ttf"}) {
        for (const char *table : {"GSUB", "GPOS"}) {
            SCOPED_TRACE(std::string(font) + " " + table);
            EXPECT_EQ(runSubtablesOracle("otl_chaining_oracle.py", "check", systemFont(QString::fromLatin1(font)),
                                         {QString::fromLatin1(table)}),
                      QByteArray());
        }
    }
}

TEST(ChainedContextOracle, PlainContextOfARealFontDecodesToItsRules)
{
    EXPECT_EQ(runSubtablesOracle("otl_chaining_oracle.py", "check-context",
                                 systemFont("truetype/inter-vf/Inter-roman.var.ttf"), {"GSUB"}),
              QByteArray());
}

TEST(ChainedContextOracle, PlainContextAndReverseChainingOfAMadeFont)
{
    QTemporaryDir folder;
    const QString font = folder.filePath("context.ttf");
    ASSERT_EQ(runOracle("otl_chaining_oracle.py",
                        {"context-sample", systemFont("truetype/dejavu/DejaVuSerif.ttf"), font}),
              QByteArray());
    for (const char *table : {"GSUB", "GPOS"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(runSubtablesOracle("otl_chaining_oracle.py", "check-context", font, {QString::fromLatin1(table)}),
                  QByteArray());
    }
    EXPECT_EQ(runSubtablesOracle("otl_chaining_oracle.py", "check-reverse", font), QByteArray());
    // The single substitutions made for the reverse subtables come after the
    // GSUB lookups and leave the table's lookup indices alone.
    EXPECT_EQ(runOracle("otl_summary.py", {"check", vtfontPath(), font}), QByteArray());
}
