// Untraced walks keep, per lookup, which glyphs its subtables may take from
// one run to the next. An edit of the model between two runs must reach the
// second: each case shapes once, edits, and shapes a fresh run again.
// Lookups that none of a segment's glyphs can start are not walked at all.
#include "ShapingTestFont.h"

#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GSUBSimple.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphAnchors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vt;
using namespace vt::test;

namespace {

// Pair positioning with one lookup that is kept across several runs while a test edits its
// classes, pairs or subtables. Every measurement shapes a fresh run with that same lookup, so an
// answer wrongly kept from the run before shows as an advance of 0 where -50 is due.
struct TKernShaping : TOneLookupShaping {
    TAbstractFeatureSetLookup *lookup = set.AddLookup(2);

    TGPOSPair *AddPair(TAbstractFeatureSetLookupSub *aSub, TGlyphClass *aFirst, TGlyphClass *aSecond, int aXAdvance)
    {
        // The cast is valid only for subtables of a pair lookup, which is what the lookup member
        // creates.
        auto *sub = static_cast<TGPOSPairLookupSub *>(aSub);
        // The list takes ownership of the pair; the returned pointer is only for filling it in.
        TGPOSPair *pair = sub->Items().Add(std::make_unique<TGPOSPair>(&set, aFirst, aSecond));
        TFontMaster *master = font.font.FontMasters().DefaultMaster();
        // Values are held per font master, so the advance is stored for the default one. The
        // second glyph gets a layer too, with its value left as it is.
        pair->LayersFirst().ForceMaster(master, false)->Value().SetXAdvance(aXAdvance);
        pair->LayersSecond().ForceMaster(master, false);
        return pair;
    }
    // The first glyph's advance adjustment after an untraced walk of "eb".
    int KernOfEB()
    {
        // The last argument turns tracing off. It has to stay false, as only untraced walks keep
        // the answers under test.
        ShapeWithLookup(*lookup, nullptr, QStringLiteral("eb"), false);
        return (*run)[0]->Items(0)->fXAdvance;
    }
};

} // namespace

TEST(LookupStartCache, EditsBetweenRunsReachTheKeptPairAnswers)
{
    using TEdit = std::function<void(TKernShaping &, TGlyphClass *aFirst)>;
    const struct {
        const char *name;
        TEdit edit;
    } cases[] = {
        {"a glyph added to the pair's first class",
         [](TKernShaping &k, TGlyphClass *aFirst) { aFirst->AddGlyphByID(k.Glyph("e")); }},
        {"a pair added", [](TKernShaping &k, TGlyphClass *) {
             // The pair goes into the subtable that was already walked, so the number of subtables
             // stays the same and only the content of one changes.
             k.AddPair(k.lookup->SubTables().Items(0), k.Class("e"), k.Class("b"), -50);
         }},
        {"a subtable added", [](TKernShaping &k, TGlyphClass *) {
             // The first subtable still does not take e, so the kern can come only from the new
             // one.
             k.AddPair(k.lookup->AddSubTable(), k.Class("e"), k.Class("b"), -50);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is built anew for each case, so no edit or kept answer carries over to the
        // next.
        TKernShaping k;
        // The class leaves out e, the first glyph of the text, so the pair cannot apply before the
        // edit.
        TGlyphClass *first = k.set.GlyphClasses().ForceByGlyphIds({k.Glyph("a"), k.Glyph("x")});
        k.AddPair(k.lookup->AddSubTable(), first, k.Class("b"), -50);
        // This first walk is needed, not just a check of the start state: it lets the lookup keep
        // the answer that e starts nothing. Without it the second walk would have nothing outdated
        // to fall for.
        EXPECT_EQ(k.KernOfEB(), 0);
        c.edit(k, first);
        EXPECT_EQ(k.KernOfEB(), -50);
    }
}

TEST(LookupStartCache, EditsBetweenRunsReachTheKeptMarkAnswers)
{
    TOneLookupShaping s;
    TGlyphContainer *acute = nullptr;
    ASSERT_TRUE(s.font.font.GlyphByName(QStringLiteral("acutecomb"), acute));
    // The attachment needs the glyph to count as a mark.
    acute->SetOTType(gotMark);
    TAbstractFeatureSetLookup *lookup = s.set.AddLookup(3);
    auto *sub = static_cast<TGPOSMarkToXXXLookupSub *>(lookup->AddSubTable());
    TAnchorClass *top = s.set.AnchorClasses().CreateClass(QStringLiteral("top"));
    // A mark class that does not hold the text's mark yet.
    TGlyphClass *marks = s.set.GlyphClasses().ForceByGlyphIds({s.Glyph("x"), s.Glyph("two")});
    sub->Base().Add(s.Class("a"));
    sub->AddMark(marks, top);
    s.set.Anchors().ForceAnchor(s.Glyph("a"), top, false, 0, nullptr)->SetXCoord(300);
    // All three glyphs get their mark anchor before the first walk, including the one not yet in
    // the class. Class membership is then the only thing that changes between the runs.
    for (const int glyph : {s.Glyph("x"), s.Glyph("two"), s.Glyph("acutecomb")})
        s.set.Anchors().ForceAnchor(glyph, top, true, 0, nullptr)->SetXCoord(100);
    // Each call shapes a new run and looks at the link of the second glyph, so the result does not
    // depend on anchor coordinates.
    const auto attached = [&] {
        s.ShapeWithLookup(*lookup, nullptr, QStringLiteral("a\u0301"), false);
        return (*s.run)[0]->Items(1)->fPlacementGlyphMarkPos != nullptr;
    };
    EXPECT_FALSE(attached());
    // The class is edited in place and the subtable that refers to it is not touched, so the
    // change has to be noticed through the class.
    marks->AddGlyphByID(s.Glyph("acutecomb"));
    EXPECT_TRUE(attached());
}

namespace {

// The substitution counterpart of the kerning fixture: each item turns its input glyph into two,
// so the glyph names alone tell whether an item applied.
struct TSubstShaping : TOneLookupShaping {
    TAbstractFeatureSetLookup *lookup = set.AddLookup(11);
    // Made before any shaping, so that no edit of the class list itself
    // happens between the runs.
    TGlyphClass *e = Class("e");

    TGSUBSimpleItem *AddItem(TAbstractFeatureSetLookupSub *aSub, TGlyphClass *aInput)
    {
        auto item = std::make_unique<TGSUBSimpleItem>(&set);
        item->Input().Add(aInput);
        item->Output().Add(Class("two"));
        // Ownership moves to the subtable's list. The pointer handed back lets a test edit the
        // item later.
        return static_cast<TAbstractGSUBSimpleLookupSub *>(aSub)->Items().Add(std::move(item));
    }
    QString ShapeEB() { return ShapeWithLookup(*lookup, nullptr, QStringLiteral("eb"), false); }
};

} // namespace

TEST(LookupStartCache, EditsBetweenRunsReachTheKeptSubstitutionAnswers)
{
    using TEdit = std::function<void(TSubstShaping &, TGSUBSimpleItem *aItem)>;
    const struct {
        const char *name;
        TEdit edit;
    } cases[] = {
        {"a glyph added to the item's input class",
         [](TSubstShaping &s, TGSUBSimpleItem *aItem) { aItem->Input()[0]->AddGlyphByID(s.Glyph("e")); }},
        {"the item's input class exchanged",
         [](TSubstShaping &s, TGSUBSimpleItem *aItem) {
             // One class is removed and one added, so the input list has the same length as
             // before. A comparison of counts alone would miss this edit.
             aItem->Input().Delete(0);
             aItem->Input().Add(s.e);
         }},
        {"an item added",
         [](TSubstShaping &s, TGSUBSimpleItem *) { s.AddItem(s.lookup->SubTables().Items(0), s.e); }},
        {"a subtable added", [](TSubstShaping &s, TGSUBSimpleItem *) { s.AddItem(s.lookup->AddSubTable(), s.e); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSubstShaping s;
        TGlyphClass *input = s.set.GlyphClasses().ForceByGlyphIds({s.Glyph("a"), s.Glyph("x")});
        TGSUBSimpleItem *item = s.AddItem(s.lookup->AddSubTable(), input);
        // The item takes only a and x, so this walk changes nothing but leaves its answers behind
        // for the next one.
        EXPECT_EQ(s.ShapeEB(), QStringLiteral("e b"));
        c.edit(s, item);
        EXPECT_EQ(s.ShapeEB(), QStringLiteral("two b"));
    }
}

TEST(LookupStartCache, AWalkAfterSubstitutionsSeesTheNewGlyphs)
{
    // The first lookup makes the only glyph the second can take.
    TSubstShaping s;
    s.AddItem(s.lookup->AddSubTable(), s.e);
    TAbstractFeatureSetLookup *second = s.set.AddLookup(11);
    // This lookup takes only two, a glyph that the text eb does not contain.
    static_cast<TGSUBSingleLookupSub *>(second->AddSubTable())->AddPair(s.Glyph("two"), s.Glyph("x"));
    // The second round repeats the steps with the answers kept from the first, which must give the
    // same result.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // On its own the second lookup finds nothing to start on in eb, which is the answer that
        // must not be reused for the changed segment below.
        s.ShapeWithLookup(*second, nullptr, QStringLiteral("eb"), false);
        EXPECT_EQ(Names(*(*s.run)[0]), QStringLiteral("e b"));
        TScriptSegment &segment = *(*s.run)[0];
        // Both lookups work on the same segment: e becomes two, then two becomes x. If the second
        // walk still judged by the glyphs from before the first, it would be passed over and the
        // names would stay two b.
        ApplyLookupToRunFull(*s.lookup, segment, 0);
        ApplyLookupToRunFull(*second, segment, 0);
        EXPECT_EQ(Names(segment), QStringLiteral("x b"));
    }
}
