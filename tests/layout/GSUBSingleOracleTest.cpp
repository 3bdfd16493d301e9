// Single, multiple, alternate and ligature substitution against fontTools:
// the subtables of real fonts read (extension lookups unwrapped), prepared
// and written alone by "vtfont otl-subtables" decode to the font's own
// substitutes, sequences, alternates and ligatures, single substitutions in
// format 1 exactly when every delta is the same.
#include "SubtablesOracle.h"

#include <gtest/gtest.h>

using namespace vt::test;

TEST(GSUBSingleOracle, SubtablesOfRealFontsDecodeToTheFontsSubstitutes)
{
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                             "truetype/ezra/SILEOT.ttf"}) {
        SCOPED_TRACE(font);
        EXPECT_EQ(runSubtablesOracle("otl_subtables_oracle.py", "check", systemFont(QString::fromLatin1(font)),
                                     {QStringLiteral("GSUB")}),
                  QByteArray());
    }
}

TEST(GSUBSingleOracle, ExtensionLookupsReadIntoTheirRealKind)
{
    EXPECT_EQ(runSubtablesOracle("otl_subtables_oracle.py", "check",
                                 systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), {QStringLiteral("GSUBEXT")}),
              QByteArray());
}
