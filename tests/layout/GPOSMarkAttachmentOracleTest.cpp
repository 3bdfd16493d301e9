// Mark and cursive attachment against fontTools: subtables of real fonts
// read, prepared and written alone by "vtfont otl-subtables" decode to the
// font's own anchors: mark and base anchors for every (mark, base) pair that
// attaches, entry and exit anchors, and ligature component anchors.
#include "SubtablesOracle.h"

#include <gtest/gtest.h>

using namespace vt::test;

TEST(GPOSMarkAttachmentOracle, SubtablesOfRealFontsDecodeToTheFontsAnchors)
{
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                             "truetype/ezra/SILEOT.ttf"}) {
        SCOPED_TRACE(font);
        EXPECT_EQ(runSubtablesOracle("otl_subtables_oracle.py", "check-marks", systemFont(QString::fromLatin1(font))),
                  QByteArray());
    }
}

// Cursive attachment on Amiri and mark-to-ligature on DejaVu Sans: every
// glyph's entry and exit anchor and every ligature component's anchors.
TEST(GPOSMarkAttachmentOracle, CursiveAndLigatureSubtablesDecodeToTheFontsAnchors)
{
    for (const char *font : {"opentype/fonts-hosny-amiri/Amiri-Regular.ttf", "truetype/dejavu/DejaVuSans.ttf"}) {
        SCOPED_TRACE(font);
        EXPECT_EQ(runSubtablesOracle("otl_subtables_oracle.py", "check-cursive-ligature",
                                     systemFont(QString::fromLatin1(font))),
                  QByteArray());
    }
}
