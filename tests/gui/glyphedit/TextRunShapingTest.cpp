// Picking a glyph of the shaped line whose item became other glyphs: the
// item gives way to the glyphs of its segment, in order, and every item that
// was merged into the picked glyph goes with it.
#include "gui/glyphedit/TextRunShaping.h"

#include "layout/GSUBLigature.h"
#include "layout/GSUBMultiple.h"
#include "layout/shaping/ShapingTestFont.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The run's items as the characters and glyph names they hold.
QString RunItems(const TSmartText &aText)
{
    QStringList words;
    for (int i = 0; i < aText.Count(); ++i)
        words << (aText[i].fCharType == ctGlyph ? aText[i].fGlyphName : QString(QChar(aText[i].fCodePoint)));
    return words.join(u' ');
}

struct TShapedText : test::TShapingFeatureSet {
    TSmartText text;
    TGlyphRun run{&font.font};

    // The text shaped with one substitution of single-glyph classes.
    TScriptSegment &Shape(const QString &aText, int aKind, const QList<const char *> &aInput,
                          const QList<const char *> &aOutput)
    {
        TAbstractFeatureSetLookup *lookup = set.AddLookup(aKind);
        auto *sub = static_cast<TAbstractGSUBSimpleLookupSub *>(lookup->AddSubTable());
        auto item = std::make_unique<TGSUBSimpleItem>(&set);
        for (const char *g : aInput)
            item->Input().Add(Class(g));
        for (const char *g : aOutput)
            item->Output().Add(Class(g));
        sub->Items().Add(std::move(item));
        text.AddText(aText);
        run.AddSmartText(text, nullptr);
        run.Prepare(0);
        TScriptSegment &segment = *run[0];
        segment.Start();
        ApplyLookupToRunFull(*lookup, segment, 0);
        return segment;
    }
};

TEST(TextRunShaping, PickingOneOfSeveralGlyphsOfAnItemSpellsThemOut)
{
    TShapedText shaped;
    TScriptSegment &segment = shaped.Shape(QStringLiteral("ab"), 12, {"a"}, {"a", "orn", "e"});
    ASSERT_EQ(test::Names(segment), QStringLiteral("a orn e b"));
    ForceCharacter(shaped.text, *segment[1]);
    EXPECT_EQ(RunItems(shaped.text), QStringLiteral("a orn e b"));
    EXPECT_EQ(shaped.text.CurrentChar()->fGlyphName, QStringLiteral("orn"));
    EXPECT_EQ(shaped.text.CurrentChar()->fCharType, ctGlyph);
}

TEST(TextRunShaping, PickingALigatureRemovesTheItemsMergedIntoIt)
{
    TShapedText shaped;
    TScriptSegment &segment = shaped.Shape(QStringLiteral("xbe"), 14, {"x", "b"}, {"two"});
    ASSERT_EQ(test::Names(segment), QStringLiteral("two e"));
    ForceCharacter(shaped.text, *segment[0]);
    EXPECT_EQ(RunItems(shaped.text), QStringLiteral("2 e"));
    EXPECT_EQ(shaped.text.Current(), 0);
}

} // namespace
} // namespace vt
