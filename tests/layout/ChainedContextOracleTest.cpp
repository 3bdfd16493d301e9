// Chaining context lookups against fontTools: the subtables of real fonts
// read, prepared and written alone by "vtfont otl-subtables" decode to the
// font's own rules, glyph by glyph.
#include "SubtablesOracle.h"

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
