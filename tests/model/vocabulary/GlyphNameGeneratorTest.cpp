/*
 * Checks the glyph names that are generated from Unicode character data. The fixture loads the
 * character names, scripts and glyph list once for the whole suite, then points the process-wide
 * variables at them before each test and resets those to null afterwards. A test looks up the
 * entry of a code point, hands it to the generator and compares the name; the generator finds the
 * scripts and the glyph list through the global pointers, so these must be set before it is
 * called.
 */
#include "model/vocabulary/GlyphNameGenerator.h"

#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// The Unicode data, scripts and glyph list of the repository in the
// process-wide instances the generator reads.
class GeneratedGlyphNames : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture, so the large data files are parsed a single
    // time and shared. Tests must therefore leave the loaded objects unchanged.
    static void SetUpTestSuite()
    {
        sNames = new TUnicodeNames;
        sScripts = new TUnicodeScripts;
        sGlyphList = new TGlyphNames;
        sNames->LoadFromFile(test::sourcePath("data/Unicode/UnicodeData.txt"));
        sScripts->LoadFromFile(test::sourcePath("data/Unicode/Scripts.txt"));
        sGlyphList->LoadFromFile(test::sourcePath("data/glyphlist.dat"));
    }
    // By now TearDown has reset the globals, so none of them is left pointing at a deleted object.
    static void TearDownTestSuite()
    {
        delete sNames;
        delete sScripts;
        delete sGlyphList;
    }
    // Runs before each test, which lets a test replace a global pointer without affecting the next
    // one.
    void SetUp() override
    {
        GlobalUnicodeNames = sNames;
        GlobalUnicodeScripts = sScripts;
        GlobalGlyphList = sGlyphList;
    }
    void TearDown() override
    {
        GlobalUnicodeNames = nullptr;
        GlobalUnicodeScripts = nullptr;
        GlobalGlyphList = nullptr;
    }
    // A code point without an entry gives a text that matches no expected name, so the case fails
    // with a readable message instead of dereferencing null.
    static QString NameOf(qint32 aCodePoint)
    {
        const TUnicodeMapping *entry = sNames->GetUnicodeCodePointInfo(aCodePoint);
        return entry ? GenerateGlyphName(*entry) : QStringLiteral("<no entry>");
    }

    static inline TUnicodeNames *sNames = nullptr;
    static inline TUnicodeScripts *sScripts = nullptr;
    static inline TGlyphNames *sGlyphList = nullptr;
};

} // namespace

TEST_F(GeneratedGlyphNames, NamesOfTheUnicodeData)
{
    // The cases cover different ways to a name: a script suffix as in be-cyrl, a positional form
    // as in alef-arab.fina, marks ending in comb, and capitals shown by the first letter, as in
    // DZcaron.
    const std::pair<qint32, const char *> cases[] = {
        {0x0100, "Amacron"},       {0x0431, "be-cyrl"},          {0x0391, "Alpha-grek"},
        {0xFE8E, "alef-arab.fina"}, {0x0300, "gravecomb"},        {0x02B0, "hsmallmod"},
        {0x2070, "zerosuperior"},  {0x1D00, "asmallcapital"},    {0x1F30D, "globeeuropeafrica"},
        {0x0141, "Lslash"},        {0x0110, "Dcroat"},           {0x00C0, "Agrave"},
        {0x002D, "hyphenminus"},      {0x1E9E, "Germandbls"},
        {0x0127, "hbar"},          {0x01C4, "DZcaron"},          {0x2160, "Oneromannumeral"},
        {0x1F6BC, "babysymbol"},   {0x1F6BD, "toilet"},          {0x0307, "dotaccentcomb"},
    };
    for (const auto &[cp, expected] : cases)
        EXPECT_EQ(NameOf(cp), QString::fromLatin1(expected)) << "U+" << std::hex << cp;
    // The first ranges take the glyph list's name as it is, even none.
    for (qint32 cp : {0x00B2, 0x00C0, 0x2030, 0x2070 - 1})
        EXPECT_EQ(NameOf(cp), sGlyphList->GetGlyphName(cp)) << "U+" << std::hex << cp;
}

TEST_F(GeneratedGlyphNames, ControlsAndRangesGetNone)
{
    for (qint32 cp : {0x0001, 0x009F, 0x4E00, 0xAC00}) {
        const TUnicodeMapping *entry = sNames->GetUnicodeCodePointInfo(cp);
        // Stops the test here if the entry is missing, because the next line dereferences it.
        ASSERT_NE(entry, nullptr);
        if (entry->UnicodeName.contains(u'>'))
            EXPECT_EQ(GlyphNameFromUnicodeName(*entry), QString()) << std::hex << cp;
    }
    // Built by hand so that the result for a control character does not depend on what the data
    // file holds for it.
    TUnicodeMapping control;
    control.UnicodeValue = 0x85;
    control.UnicodeName = QStringLiteral("<control>");
    control.GeneralCategory = gcControl;
    EXPECT_EQ(GlyphNameFromUnicodeName(control), QString());
    // Without the glyph list, the first range has no names to give.
    GlobalGlyphList = nullptr;
    // The cleared pointer only matters within this test, as SetUp installs the list again for the
    // next one.
    EXPECT_EQ(NameOf(0x41), QString());
}

TEST_F(GeneratedGlyphNames, EveryEntryGivesAPlainName)
{
    int named = 0;
    for (int i = 0; i < sNames->Count(); ++i) {
        // An empty name is a valid answer, for example for controls, so such entries are skipped
        // and not counted.
        const QString name = GenerateGlyphName(*sNames->Item(i));
        if (name.isEmpty())
            continue;
        ++named;
        EXPECT_FALSE(name.contains(u' ')) << name.toStdString();
    }
    // Without this lower bound the test would also pass if the generator returned nothing but
    // empty names.
    EXPECT_GT(named, 30000);
}

TEST(UpperFirst, OnlyAsciiLetters)
{
    // Only a to z is raised: U+00E9 stays as it is although it has a capital form, and an empty
    // text comes back empty.
    EXPECT_EQ(UpperFirst(QStringLiteral("alpha")), QStringLiteral("Alpha"));
    EXPECT_EQ(UpperFirst(QStringLiteral("\u00e9t")), QStringLiteral("\u00e9t"));
    EXPECT_EQ(UpperFirst(QString()), QString());
}
