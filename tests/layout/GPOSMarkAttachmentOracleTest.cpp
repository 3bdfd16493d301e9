// Mark attachment against fontTools: the mark-to-base and mark-to-mark
// subtables of real fonts read, prepared and written alone by
// "vtfont otl-subtables" decode to the font's own mark and base anchors for
// every (mark, base) pair that attaches.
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
