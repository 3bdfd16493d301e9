// The GSUB, GPOS and GDEF readers against fontTools: "vtfont otl-summary" of
// real fonts (lookups with their flags, filter classes and subtable counts,
// features, merged scripts) equals what tools/oracle/otl_summary.py builds
// from fontTools' tables by the same rules.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace vt::test;

TEST(FeatureSetReaderOracle, SummariesOfRealFontsEqualFontTools)
{
    QStringList arguments{"check", binaryPath("tools/vtfont/vtfont")};
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSerif.ttf",
                             "opentype/fonts-hosny-amiri/Amiri-Regular.ttf", "truetype/ezra/SILEOT.ttf",
                             "truetype/liberation2/LiberationSans-Regular.ttf",
                             // mark filtering sets
                             "opentype/fonts-hosny-amiri/AmiriQuran.ttf"})
        arguments << systemFont(QString::fromLatin1(font));
    EXPECT_EQ(runOracle("otl_summary.py", arguments), QByteArray());
}
