// Pair positioning against fontTools: the kerning lookups of real fonts read,
// prepared and written alone by "vtfont otl-subtables" give every glyph pair
// the values the font gives it, including pairs that a class-based subtable
// takes from later subtables.
#include "SubtablesOracle.h"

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
