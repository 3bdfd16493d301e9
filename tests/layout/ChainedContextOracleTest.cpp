// Chaining context lookups against fontTools: the subtables of real fonts
// read, prepared and written alone by "vtfont otl-subtables" decode to the
// font's own rules, glyph by glyph.
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt::test;

TEST(ChainedContextOracle, SubtablesOfRealFontsDecodeToTheFontsRules)
{
    const QString vtfont = binaryPath("tools/vtfont/vtfont");
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                             "truetype/ezra/SILEOT.ttf"}) {
        for (const char *table : {"GSUB", "GPOS"}) {
            SCOPED_TRACE(std::string(font) + " " + table);
            QTemporaryDir folder;
            EXPECT_EQ(runOracle("otl_chaining_oracle.py", {"check", systemFont(QString::fromLatin1(font)), vtfont,
                                                           folder.filePath("out"), QString::fromLatin1(table)}),
                      QByteArray());
        }
    }
}
