// Multiple, alternate and ligature substitutions applied to a script
// segment: the walk over deleted glyphs, marks left alone under IgnoreMarks,
// and ligatures that form across skipped marks.
#include "ShapingTestFont.h"

#include "layout/GSUBAlternate.h"
#include "layout/GSUBLigature.h"
#include "layout/GSUBMultiple.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Substitution lookups are built by hand in a small test font, applied to a shaped string, and
// judged by the glyph names left in the segment. A test first sets any glyph properties it needs,
// then creates a lookup with Lookup and passes it to Shape, which returns the segment after
// substitution. Each object serves a single Shape call, since the text is added to its one run and
// exactly one segment is expected. The segment belongs to that run, so it must not outlive the
// object.
struct AppliedSubstitutions : TShapingFeatureSet {
    TGlyphRun run{&font.font};

    AppliedSubstitutions()
    {
        TGlyphContainer *mark = nullptr;
        // EXPECT and not ASSERT, because a failing ASSERT returns from the function, which a
        // constructor cannot do with a value expression.
        EXPECT_TRUE(font.font.GlyphByName(QStringLiteral("acutecomb"), mark));
        // Lookups with IgnoreMarks skip glyphs by this type, so it has to be in place before
        // shaping.
        mark->SetOTType(gotMark);
    }
    void SetAdvance(const char *aGlyph, double aWidth)
    {
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(font.font.GlyphByName(QString::fromLatin1(aGlyph), glyph));
        glyph->Layers().DefaultMaster()->Metrics().InitAW(aWidth);
    }
    // An item of single-glyph classes in a new lookup of the kind.
    TAbstractFeatureSetLookup *Lookup(int aKind, quint16 aFlags, const QList<const char *> &aInput,
                                      const QList<const char *> &aOutput)
    {
        // 11 is single, 12 multiple, 13 alternate and 14 ligature substitution. The cast below
        // relies on the subtables of these kinds sharing the simple base class.
        TAbstractFeatureSetLookup *lookup = set.AddLookup(aKind);
        lookup->SetFlags(aFlags);
        auto *sub = static_cast<TAbstractGSUBSimpleLookupSub *>(lookup->AddSubTable());
        auto item = std::make_unique<TGSUBSimpleItem>(&set);
        // One class per position: {"x", "b"} means an x followed by a b. Outputs are a sequence
        // for a multiple substitution but a list of choices for an alternate one, and an empty
        // list deletes the input.
        for (const char *g : aInput)
            item->Input().Add(Class(g));
        for (const char *g : aOutput)
            item->Output().Add(Class(g));
        sub->Items().Add(std::move(item));
        return lookup;
    }
    TScriptSegment &Shape(const QString &aText, TAbstractFeatureSetLookup *aLookup, int aAlternate = 0)
    {
        run.AddString(aText, nullptr);
        run.Prepare(0);
        // ASSERT needs a void function, and this one returns a reference.
        EXPECT_EQ(run.Count(), 1);
        TScriptSegment &segment = *run[0];
        segment.Start();
        ApplyLookupToRunFull(*aLookup, segment, aAlternate);
        return segment;
    }
};

QStringList Messages(const TScriptSegment &aSegment)
{
    QStringList result;
    for (const auto &action : aSegment.DebugData().Actions())
        result << action->DisplayName();
    return result;
}

} // namespace

TEST(GSUBApplication, AGlyphMovedIntoADeletedOnesPlaceIsTriedNext)
{
    AppliedSubstitutions s;
    // Deleting the first a moves the second into index 0, where it must be tried again; then x
    // arrives there and stays.
    TScriptSegment &segment = s.Shape(QStringLiteral("aaxb"), s.Lookup(12, 0, {"a"}, {}));
    EXPECT_EQ(Names(segment), "x b");
    const QStringList messages = Messages(segment);
    EXPECT_FALSE(messages.join('\n').contains("Illegal run index update!")) << messages.join('\n').toStdString();
    // One warning for each deleted a.
    EXPECT_EQ(messages.filter("is used as delete which is strongly discouraged").size(), 2);
}

TEST(GSUBApplication, MultipleOutputsStandInOrderAndAreNotTriedAgain)
{
    AppliedSubstitutions s;
    // If the new a glyphs were tried again, the rule would feed on its own output and the segment
    // would keep growing.
    TScriptSegment &segment = s.Shape(QStringLiteral("ab"), s.Lookup(12, 0, {"a"}, {"a", "a", "e"}));
    EXPECT_EQ(Names(segment), "a a e b");
}

TEST(GSUBApplication, IgnoreMarksLeavesAMarkAlone)
{
    for (const int kind : {11, 12, 13}) {
        AppliedSubstitutions s;
        TScriptSegment &segment = s.Shape(QStringLiteral("x\u0301"), s.Lookup(kind, kLookupFlagIgnoreMarks,
                                                                                {"acutecomb"}, {"b", "e"}));
        EXPECT_EQ(Names(segment), "x acutecomb") << kind;
    }
    AppliedSubstitutions s;
    // The same rule without the flag does replace the mark, so it is the flag that protected it
    // above.
    TScriptSegment &segment = s.Shape(QStringLiteral("x\u0301"), s.Lookup(12, 0, {"acutecomb"}, {"b", "e"}));
    EXPECT_EQ(Names(segment), "x b e");
}

TEST(GSUBApplication, LigatureFormsAcrossASkippedMark)
{
    for (const bool ignoreMarks : {true, false}) {
        AppliedSubstitutions s;
        TScriptSegment &segment =
            s.Shape(QStringLiteral("x\u0301b"),
                    s.Lookup(14, ignoreMarks ? kLookupFlagIgnoreMarks : 0, {"x", "b"}, {"two"}));
        // Without the flag the mark stands between x and b, so the input sequence does not match.
        if (!ignoreMarks) {
            EXPECT_EQ(Names(segment), "x acutecomb b");
            continue;
        }
        EXPECT_EQ(Names(segment), "two acutecomb");
        // The mark keeps the number of the component before it.
        EXPECT_GT(segment[0]->fLigatureIndex, 0);
        EXPECT_EQ(segment[1]->fLigatureIndex, segment[0]->fLigatureIndex);
        // Component 0 is the x, the glyph the mark followed before the ligature formed.
        EXPECT_EQ(segment[1]->fComponentIndex, 0);
    }
}

TEST(GSUBApplication, RandomAlternatesComeFromTheRunsGenerator)
{
    QStringList picks;
    for (int k = 0; k < 2; ++k) {
        AppliedSubstitutions s;
        // An alternate index of -1 asks for a random choice at each glyph.
        TScriptSegment &segment = s.Shape(QStringLiteral("aaaaaaaa"), s.Lookup(13, 0, {"a"}, {"b", "e", "x"}), -1);
        picks << Names(segment);
        // A plain substring test is enough, as none of the names b, e and x contains an a.
        EXPECT_FALSE(Names(segment).contains('a'));
    }
    // Each run starts its own generator from the same seed.
    EXPECT_EQ(picks[0], picks[1]);
}

TEST(GSUBApplication, ASubstituteBringsItsOwnAdvanceWidthAndType)
{
    // Single and alternate substitutions record through the same store.
    struct Case {
        int kind;
        const char *output;
        int advance;
        TGlyphOpenTypeType type;
    };
    for (const Case &c : {Case{11, "b", 700, gotUnassigned}, Case{13, "b", 700, gotUnassigned},
                          Case{11, "acutecomb", 0, gotMark}}) {
        AppliedSubstitutions s;
        // The widths differ, so a result of 500 would show that the replaced glyph's advance had
        // been kept.
        s.SetAdvance("a", 500);
        s.SetAdvance("b", 700);
        TScriptSegment &segment = s.Shape(QStringLiteral("ax"), s.Lookup(c.kind, 0, {"a"}, {c.output}));
        ASSERT_EQ(Names(segment), QString::fromLatin1(c.output) + " x") << c.kind;
        EXPECT_EQ(segment[0]->AdvanceWidth(), c.advance) << c.kind << c.output;
        EXPECT_EQ(segment[0]->OrgOTTypeUsed(), c.type) << c.kind << c.output;
    }
}
