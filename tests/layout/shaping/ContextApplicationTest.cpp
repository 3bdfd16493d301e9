// Chaining context lookups applied to a script segment: which texts a rule
// matches, where its nested lookups act, where the walk goes on after a
// match, and the trace of a rule that calls its own lookup or names an
// input position it does not have.
#include "ShapingTestFont.h"

#include "layout/ContextLookup.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"
#include "model/variations/FontMasters.h"

#include <functional>

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Sets up a substitution lookup and a chaining lookup that can call it. Shape runs just the
// chaining lookup, so a glyph changes only where a rule matched and its record acted.
struct Context : TOneLookupShaping {
    TOpenTypeFeature *feature = set.AddFeature(TagSignature('c', 'a', 'l', 't'));
    TGSUBSingleLookup *single = static_cast<TGSUBSingleLookup *>(set.AddLookup(11));
    TGSUBChainedContextLookup *lookup = static_cast<TGSUBChainedContextLookup *>(set.AddLookup(15));
    TGSUBChainedContextLookupSub *sub = static_cast<TGSUBChainedContextLookupSub *>(lookup->AddSubTable());

    Context()
    {
        auto *singleSub = static_cast<TGSUBSingleLookupSub *>(single->AddSubTable());
        // Both a and b turn into x, so the place of the x in the result shows which input position
        // the nested lookup acted on.
        for (const auto &[from, to] : {std::pair{"a", "x"}, std::pair{"b", "x"}})
            singleSub->AddPair(Glyph(from), Glyph(to));
        single->SetName(QStringLiteral("toX"));
        lookup->SetName(QStringLiteral("chain"));
    }
    TContextRule *Rule(const QList<TGlyphClass *> &aBack, const QList<TGlyphClass *> &aInput,
                       const QList<TGlyphClass *> &aAhead, TAbstractFeatureSetLookup *aNested, int aSequence)
    {
        // aSequence counts input positions from 0 and leaves out the backtrack: with input a b, 1
        // means the b.
        TContextRule *rule = sub->AddRule(aBack, aInput, aAhead);
        rule->SubstTables().Add(aNested, aSequence);
        sub->CreatePrettyRuleNames(false);
        return rule;
    }
    // Shapes the text with the chaining lookup alone; answers the glyph names.
    QString Shape(const QString &aText) { return ShapeWithLookup(*lookup, feature, aText, trace); }
    QStringList Trace() const { return TraceTexts(); }
    // Without a trace, rules whose first input cannot take a glyph are
    // passed over unseen; with one, every rule is tried.
    bool trace = true;
};

} // namespace

TEST(ContextApplication, WhatARuleMatchesAndWhereItsLookupActs)
{
    // Each build function adds its rules to a fresh Context, so no case sees the rules or flags of
    // another.
    const struct {
        const char *label;
        const char *text;
        const char *result;
        std::function<void(Context &)> build;
    } cases[] = {
        // The walk goes on behind the matched input, so "a a" is not
        // matched again at the second a.
        {"a matched input is not matched again inside", "aaa", "x a a",
         [](Context &c) { c.Rule({}, {c.Class("a"), c.Class("a")}, {}, c.single, 0); }},
        {"the record acts on its input position", "ab", "a x",
         [](Context &c) { c.Rule({}, {c.Class("a"), c.Class("b")}, {}, c.single, 1); }},
        {"a backtrack longer than the text does not match", "ea", "e a",
         [](Context &c) { c.Rule({c.Class("e"), c.Class("e")}, {c.Class("a")}, {}, c.single, 0); }},
        {"backtrack and lookahead", "eab", "e x b",
         [](Context &c) { c.Rule({c.Class("e")}, {c.Class("a")}, {c.Class("b")}, c.single, 0); }},
        {"class 0 refuses a class the input names", "aa", "a a",
         [](Context &c) { c.Rule({}, {c.Class("a"), c.set.GlyphClasses().Class0()}, {}, c.single, 0); }},
        {"class 0 takes any other glyph", "ae", "x e",
         [](Context &c) { c.Rule({}, {c.Class("a"), c.set.GlyphClasses().Class0()}, {}, c.single, 0); }},
        {"marks are skipped under IgnoreMarks", "a\u0301b", "a acutecomb x",
         [](Context &c) {
             // With marks ignored the input is a and b, so position 1 is the b although the mark
             // stands between them in the run. The acutecomb stays in the result untouched.
             c.lookup->SetFlags(kLookupFlagIgnoreMarks);
             c.single->SetFlags(kLookupFlagIgnoreMarks);
             c.Rule({}, {c.Class("a"), c.Class("b")}, {}, c.single, 1);
         }},
        {"marks break the input without IgnoreMarks", "a\u0301b", "a acutecomb b",
         [](Context &c) { c.Rule({}, {c.Class("a"), c.Class("b")}, {}, c.single, 1); }},
        {"class 0 first takes a glyph the input does not name", "eb", "e x",
         [](Context &c) { c.Rule({}, {c.set.GlyphClasses().Class0(), c.Class("b")}, {}, c.single, 1); }},
        {"class 0 first refuses a glyph the input names", "bb", "b b",
         [](Context &c) { c.Rule({}, {c.set.GlyphClasses().Class0(), c.Class("b")}, {}, c.single, 1); }},
        {"a later rule matches where the first cannot start", "bab", "b x b",
         [](Context &c) {
             // No e occurs in the text, so this rule never starts. The second rule must still be
             // tried at the a, which has a b before it; the two b glyphs are not its input and
             // stay.
             c.Rule({}, {c.Class("e")}, {}, c.single, 0);
             c.Rule({c.Class("b")}, {c.Class("a")}, {}, c.single, 0);
         }},
    };
    // Every case runs both ways, since without a trace some rules are passed over before they are
    // tried, and that shortcut must not change a result.
    for (const bool trace : {true, false}) {
        for (const auto &test : cases) {
            SCOPED_TRACE(test.label);
            SCOPED_TRACE(trace ? "with a trace" : "without a trace");
            Context c;
            c.trace = trace;
            TGlyphContainer *mark = nullptr;
            ASSERT_TRUE(c.font.font.GlyphByName(QStringLiteral("acutecomb"), mark));
            // The glyph is classed as a mark before the text is shaped; the two IgnoreMarks cases
            // depend on it.
            mark->SetOTType(gotMark);
            test.build(c);
            EXPECT_EQ(c.Shape(QString::fromUtf8(test.text)), QString::fromLatin1(test.result));
        }
    }
}

// The rules that can start at a glyph are kept from one run to the next;
// edits between runs must reach them.
TEST(ContextApplication, EditsBetweenRunsReachTheKeptRuleIndex)
{
    Context c;
    // The trace is turned off because with one every rule is tried, and a stale index would go
    // unnoticed.
    c.trace = false;
    // The class is kept in a variable so that it can be edited after the rule using it has already
    // run.
    TGlyphClass *input = c.set.GlyphClasses().ForceByGlyphIds({c.Glyph("a"), c.Glyph("one")});
    c.Rule({}, {input}, {c.Class("b")}, c.single, 0);
    EXPECT_EQ(c.Shape(QStringLiteral("ab")), QStringLiteral("x b"));
    // The e is not in the class yet, so this run leaves it alone and gives the index a chance to
    // record that no rule starts there.
    EXPECT_EQ(c.Shape(QStringLiteral("eb")), QStringLiteral("e b"));
    input->AddGlyphByID(c.Glyph("e"));
    // The nested lookup must know e as well; otherwise the rule would match and still leave e
    // unchanged, and the result could not show the match.
    static_cast<TGSUBSingleLookupSub *>(c.single->SubTables().Items(0))->AddPair(c.Glyph("e"), c.Glyph("x"));
    EXPECT_EQ(c.Shape(QStringLiteral("eb")), QStringLiteral("x b"));
    // Deleting the rule must reach the index too: the same text that gave x b at first now stays a
    // b.
    c.sub->Rules().Delete(0);
    EXPECT_EQ(c.Shape(QStringLiteral("ab")), QStringLiteral("a b"));
}

TEST(ContextApplication, ARuleCallingItsOwnLookupStopsAtTheDepthLimit)
{
    Context c;
    // The rule's record calls the lookup that holds the rule. Nothing is substituted on the way,
    // so the same a before b matches again at every level, and only the depth limit ends it.
    c.Rule({}, {c.Class("a")}, {c.Class("b")}, c.lookup, 0);
    EXPECT_EQ(c.Shape(QStringLiteral("ab")), QStringLiteral("a b"));
    const QStringList trace = c.Trace();
    EXPECT_EQ(trace.count(QStringLiteral("Warning: Context depth overrun. Be aware of infinite recursion.")), 1);
    // The outer match and 98 nested ones record their match before the
    // 100th level stops.
    EXPECT_EQ(trace.count(QStringLiteral("Match index 0 : Input: a LookAhead: b")), 99);
    // The depth must be back at 0 once the nested calls have unwound, even after the limit was
    // hit.
    EXPECT_EQ((*c.run)[0]->fDepth, 0);
}

TEST(ContextApplication, ASequenceBeyondTheInputIsReported)
{
    Context c;
    // The input has positions 0 and 1, so sequence 2 is the first one past its end. The rule
    // itself matches, yet neither glyph is changed.
    c.Rule({}, {c.Class("a"), c.Class("b")}, {}, c.single, 2);
    EXPECT_EQ(c.Shape(QStringLiteral("ab")), QStringLiteral("a b"));
    // The message names the nested lookup, toX as set in the fixture, and not the chaining one.
    EXPECT_TRUE(c.Trace().contains(QStringLiteral("Error: toX - Sequence index out of bounds 2"))) << c.Trace().join('\n').toStdString();
    EXPECT_EQ((*c.run)[0]->fOperateRangeLength, 0);
}

TEST(ContextApplication, PositioningRulesMoveTheGlyphTheRecordNames)
{
    Context c;
    auto *single = static_cast<TGPOSSingleLookup *>(c.set.AddLookup(1));
    auto *singleSub = static_cast<TGPOSSingleLookupSub *>(single->AddSubTable());
    TGPOSSingle *item = singleSub->Items().Add(std::make_unique<TGPOSSingle>(&c.set, c.Class("b")));
    // Taken alone this item would narrow every b by 40; the rule decides which b it reaches.
    item->Layers().ForceMaster(c.font.font.FontMasters().DefaultMaster(), false)->Value().SetXAdvance(-40);
    auto *chain = static_cast<TGPOSChainedContextLookup *>(c.set.AddLookup(5));
    auto *sub = static_cast<TGPOSChainedContextLookupSub *>(chain->AddSubTable());
    sub->AddRule({c.Class("e")}, {c.Class("a"), c.Class("b")}, {})->SubstTables().Add(single, 1);

    TGlyphRun run(&c.font.font);
    run.AddString(QStringLiteral("eabab"), nullptr);
    run.Prepare(0);
    TScriptSegment &segment = *run[0];
    ApplyLookupToRunFull(*chain, segment, 0);
    QList<int> advances;
    for (int i = 0; i < segment.Count(); ++i)
        advances << segment[i]->fXAdvance;
    // The rule matches a b at positions 1 and 2 because an e stands before them, and record
    // position 1 is the b at index 2. The second a b, at 3 and 4, has a b before it, so its
    // advances stay 0.
    EXPECT_EQ(advances, (QList<int>{0, 0, -40, 0, 0}));
}
