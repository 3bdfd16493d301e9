// The Type 2 interpreter on small charstrings: widths, hint masks, closing,
// seac composites and the faults that must fail only their glyph.
#include "CFFTestSupport.h"

#include "model/outlines/CompositeMember.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/TableCmap.h"
#include "sfnt/cff/CFFFont.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Runs single charstrings as glyph 0 of a CFF entry and collects the outline in a glyph of a
// separate container, so a test needs no font file. The data types unit is initialized before the
// entry is made and finalized after each test.
class CFFCharStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeCFFDataTypesUnit();
        fEntry = fFont.AddEntry();
        fGlyph = fContainer.AddGlyph(QStringLiteral("g"));
    }
    void TearDown() override { FinalizeCFFDataTypesUnit(); }

    // Draws aTokens as glyph 0 and returns its contours.
    QString draw(const QString &aTokens, const TTableCmap *aCmap = nullptr)
    {
        // The charstrings and the elements are emptied first, so a test can draw many times, even
        // after a failure. The subroutines in fSubr are left alone and stay for the following
        // draws.
        fEntry->fCharStrings.Clear();
        fEntry->fCharStrings.AddItem(test::CharString(aTokens));
        elements().Clear();
        fEntry->GetGlyphOutline(0, aCmap, elements());
        return test::ContourText(elements());
    }
    QString failure(const QString &aTokens)
    {
        try {
            draw(aTokens);
        } catch (const Exception &error) {
            return error.Message();
        }
        // Tells a charstring that was accepted apart from one that failed with an unexpected
        // message.
        return QStringLiteral("no failure");
    }
    TOutlineElements &elements() { return fGlyph->MainOutline()->Elements(); }

    TCFFFont fFont;
    TCFFFontEntry *fEntry = nullptr;
    TFontContainer fContainer;
    TGlyphContainer *fGlyph = nullptr;
};

TEST_F(CFFCharStringTest, WidthsBeforeTheFirstStackClearingOperatorAreDropped)
{
    const struct {
        const char *tokens;
        const char *contours;
    } cases[] = {
        {"100 200 300 rmoveto endchar", "200,300"},
        {"200 300 rmoveto endchar", "200,300"},
        {"5 hmoveto endchar", "5,0"},
        {"9 5 hmoveto endchar", "5,0"},
        {"9 7 vmoveto endchar", "0,7"},
        {"50 10 20 hstem 1 2 rmoveto endchar", "1,2"},
        {"50 endchar", ""},
    };
    // An operator that takes a fixed number of operands shows a width by one extra at the bottom
    // of the stack: three for rmoveto, two for hmoveto, one for endchar. Stem hints take pairs, so
    // there an odd count shows it, as in 50 10 20 hstem.
    for (const auto &c : cases)
        EXPECT_EQ(draw(QString::fromLatin1(c.tokens)), QString::fromLatin1(c.contours)) << c.tokens;
    // One surplus operand can be the width, but the second cannot be anything, so the glyph fails.
    EXPECT_EQ(failure(QStringLiteral("1 2 3 hmoveto endchar")), QStringLiteral("Problem!"));
}

TEST_F(CFFCharStringTest, EveryOperandEncodingReadsAlikeMidwayAndInTheLastBytes)
{
    // Operands are decoded in place while five bytes remain and through the
    // reader in a charstring's last bytes; both must give the same numbers.
    const struct {
        const char *operands;
        const char *point;
    } cases[] = {
        {"hex:20 hex:f6", "-107,107"},                   // one byte
        {"hex:f700 hex:faff", "108,1131"},               // two bytes, positive
        {"hex:fb00 hex:feff", "-108,-1131"},             // two bytes, negative
        {"hex:1c7fff hex:1c8000", "32767,-32768"},       // 28 and a 16-bit integer
        {"hex:ff00018000 hex:ffffff8000", "1.5,-0.5"},   // 16.16 fixed
        {"hex:ff00018000 hex:8b", "1.5,0"},
        {"hex:8b hex:ffffff8000", "0,-0.5"},
    };
    // Worked values: 20 is 32 - 139 = -107, FA FF is 3 * 256 + 255 + 108 = 1131, FE FF is the same
    // with its sign turned, and FF 00018000 is 0x18000 / 65536 = 1.5.
    for (const auto &c : cases) {
        const QString moveTo = QString::fromLatin1(c.operands) + QStringLiteral(" rmoveto");
        // The tail adds eight bytes after rmoveto, so each operand is read with more than five
        // bytes still to come. Its hints leave the point unchanged.
        EXPECT_EQ(draw(moveTo + QStringLiteral(" 1 2 3 4 5 6 hstem endchar")), QString::fromLatin1(c.point))
            << c.operands;
        // Without the tail the operands are among the last bytes. There is no endchar either, and
        // the contour still has to be delivered.
        EXPECT_EQ(draw(moveTo), QString::fromLatin1(c.point)) << c.operands << " at the end";
    }
    // An operand cut short by the charstring's end reads its missing bytes
    // as zeros and is never used: no operator follows it.
    EXPECT_EQ(draw(QStringLiteral("3 4 rmoveto hex:1c05")), QStringLiteral("3,4"));
    // Here two of the four value bytes are missing; in the line above it is one of two.
    EXPECT_EQ(draw(QStringLiteral("3 4 rmoveto hex:ff0001")), QStringLiteral("3,4"));
}

TEST_F(CFFCharStringTest, ClosingDropsARepeatedStartAndCurvesKeepTheirControls)
{
    EXPECT_EQ(draw(QStringLiteral("0 0 rmoveto 100 0 rlineto 0 100 rlineto -100 -100 rlineto endchar")),
              QStringLiteral("0,0 100,0 100,100"));
    // The curve ends at 30 - 20, 20 - 20, which is the start 10,0. That point is dropped, but both
    // controls stay and lead back to the start.
    EXPECT_EQ(draw(QStringLiteral("10 0 rmoveto 10 10 10 10 -20 -20 rrcurveto endchar")),
              QStringLiteral("10,0 (20,10) (30,20)"));
    // The second rmoveto closes the first contour, which is kept with its single point, and moves
    // on from 1,1 to 6,6.
    EXPECT_EQ(draw(QStringLiteral("1 1 rmoveto 5 5 rmoveto 10 hlineto endchar")),
              QStringLiteral("1,1 | 6,6 16,6"));
    // hvcurveto leaves horizontally and arrives vertically: the controls are 10,0 and 10 + 20, 0 +
    // 30, and the end is 40 above the second one.
    EXPECT_EQ(draw(QStringLiteral("0 0 rmoveto 10 20 30 40 hvcurveto endchar")),
              QStringLiteral("0,0 (10,0) (30,30) 30,70"));
}

TEST_F(CFFCharStringTest, HintMasksSkipOneByteForEveryEightStems)
{
    // hex:0E would end the glyph if it were read as an operator.
    EXPECT_EQ(draw(QStringLiteral("0 10 20 10 40 10 hstemhm 1 2 3 4 hintmask hex:0E 7 8 rmoveto endchar")),
              QStringLiteral("7,8"));
    // Nine stems need a second mask byte. If one byte were skipped, the other 0E would end the
    // glyph before its moveto.
    EXPECT_EQ(draw(QStringLiteral("0 1 2 1 4 1 6 1 8 1 10 1 12 1 14 1 16 1 hstemhm hintmask hex:0E0E 7 8 rmoveto "
                                  "endchar")),
              QStringLiteral("7,8"));
    // Again nine stems, but four of them are the operands left before hintmask, which count as
    // vertical stems without an operator of their own.
    EXPECT_EQ(draw(QStringLiteral("0 1 2 1 4 1 6 1 8 1 hstemhm 10 1 12 1 14 1 16 1 hintmask hex:0E0E 7 8 rmoveto "
                                  "endchar")),
              QStringLiteral("7,8"));
}

TEST_F(CFFCharStringTest, SeacBecomesTwoComponentsThroughTheCmap)
{
    TTableCmap cmap;
    TCmapEncodingSubTable *unicode = cmap.AddNewPlatform(3, 1);
    unicode->SetSubTableFormat(4);
    // The glyph index comes first and the character second. The standard codes in the charstring
    // are turned into characters and looked up here, which gives the glyphs 5 and 9.
    unicode->AddCharacterToGlyphIndexMappings(5, 0x41);  // A, standard code 65
    unicode->AddCharacterToGlyphIndexMappings(9, 0xB4);  // acute, standard code 194
    // The operands are the width 300, the accent's offset 120, 200 and the standard codes of base
    // and accent.
    draw(QStringLiteral("300 120 200 65 194 endchar"), &cmap);
    ASSERT_EQ(elements().Count(), 2);
    const TCompositeMember &base = elements()[0]->AsComponent()->Component();
    const TCompositeMember &accent = elements()[1]->AsComponent()->Component();
    EXPECT_EQ(base.GlyphIndexOrg, 5);
    EXPECT_EQ(base.offsetX, 0);
    EXPECT_EQ(accent.GlyphIndexOrg, 9);
    EXPECT_EQ(accent.offsetX, 120);
    EXPECT_EQ(accent.offsetY, 200);
    try {
        // The same without a width, so four operands are also taken as a composite. Code 195 is
        // the circumflex, for which the cmap has no glyph.
        draw(QStringLiteral("120 200 65 195 endchar"), &cmap);
        FAIL() << "a seac without its accent glyph was accepted";
    } catch (const FontException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("CFF - Can't create composite for encodings 195 and 65."));
    }
}

TEST_F(CFFCharStringTest, HostileCharstringsFailTheirGlyphWithAMessage)
{
    // A subroutine calling itself once overflowed the machine stack.
    fEntry->fSubr.AddItem(test::CharString(QStringLiteral("-107 callsubr")));
    // With one subroutine the bias for type 2 charstrings is 107, so -107 calls number 0, which
    // calls itself, and 5 calls number 112, which does not exist.
    fEntry->fSubr.CalculateBias(2);
    const struct {
        const char *tokens;
        const char *message;
    } cases[] = {
        {"-107 callsubr", "Subroutine stack limit exceeded 10"},
        {"1 40 esc:20", "Transient array index 40 out of range"},
        {"-1 esc:21", "Transient array index -1 out of range"},
        {"1 2 esc:10", "Arithmetic Operators not implemented yet!"},
        {"1 2 esc:3", "Conditional Operators not implemented yet!"},
        {"1 2 3 4 5 6 endchar", "Expected empty stack but still 6 items left"},
        {"esc:40", "Wrong Type 2 Operator bytes 12 40"},
        {"rmoveto", "Stack underflow"},
        {"5 callsubr", "Argument out of range"},
    };
    // Six operands before endchar fit neither a lone width nor a composite with or without one,
    // hence the message about items left. The other cases break one rule each: nesting depth,
    // array index, unsupported or unknown operators, and missing operands.
    for (const auto &c : cases)
        EXPECT_EQ(failure(QString::fromLatin1(c.tokens)), QString::fromLatin1(c.message)) << c.tokens;
    // Stores 3 at index 1 and fetches it again as the x of the moveto. It also shows that the
    // entry still draws after the failures above.
    EXPECT_EQ(draw(QStringLiteral("3 1 esc:20 1 esc:21 4 rmoveto endchar")), QStringLiteral("3,4"));
}

} // namespace
} // namespace vt
