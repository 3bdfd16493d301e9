// The shaping trace: where records go, numbering and break-point states,
// pruning, and the run without a trace.
#include "layout/shaping/ShapingTestFont.h"

#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Feeds a segment's trace by hand, without applying a lookup to its glyphs, and reads back the
// tree that results. Run supplies a segment whose trace is still empty, and the tests then store
// features, lookups, subtables and actions on it. A record lands under whatever the calls before
// it left open, so the order of the Store calls decides the nesting. Texts reads one level of the
// tree as display names; deeper levels are reached by casting nodes to TOTLFDebugActions.
QStringList Texts(const TOTLFDebugActions &aNode)
{
    QStringList texts;
    for (const auto &child : aNode.Actions())
        texts << child->DisplayName();
    return texts;
}

// The features and the lookup are not linked: the trace records the pointers it is handed. The
// font and set sit in a base class, which is constructed before these members, so set is ready
// when their initializers run.
struct Trace : ::testing::Test, TShapingFeatureSet {
    TOpenTypeFeature *liga = set.AddFeature(TagSignature('l', 'i', 'g', 'a'));
    TOpenTypeFeature *kern = set.AddFeature(TagSignature('k', 'e', 'r', 'n'));
    TAbstractFeatureSetLookup *lookup = set.AddLookup(11);
    TAbstractFeatureSetLookupSub *sub = lookup->AddSubTable();

    // Adds the text again after clearing, this time without Prepare, so that the segment handed
    // out has an empty trace. The tests index its records from 0 and would be off if earlier steps
    // had left some there.
    std::unique_ptr<TGlyphRun> Run(bool aTrace = true)
    {
        auto run = std::make_unique<TGlyphRun>(&font.font, aTrace);
        run->AddString(QStringLiteral("ab"), nullptr);
        run->Prepare(0);
        run->ClearAndInit(false);
        run->AddString(QStringLiteral("ab"), nullptr);
        return run;
    }
};

TEST_F(Trace, RecordsNestUnderFeatureLookupAndSubtable)
{
    auto run = Run();
    TOTLFDebugData &data = (*run)[0]->DebugData();
    data.Start();
    data.StoreWarning(QStringLiteral("early"));
    data.StoreFeature(liga);
    data.StoreLookup(lookup);
    data.StoreLookup(lookup); // once per feature
    data.StoreLookupSub(sub);
    EXPECT_NE(data.StoreSubstitution(0, QStringLiteral("a b "), QStringLiteral("a_b")), nullptr);
    data.StoreLookupDone();
    data.StoreFeature(kern);
    data.StoreLookup(lookup);
    data.StoreSingle(1, QStringLiteral("b"), QStringLiteral("no change")); // no subtable open
    EXPECT_EQ(Texts(data), (QStringList{"Warning: early", liga->DisplayName(), kern->DisplayName()}));
    // The casts are unchecked, so the indices must follow the calls above: 0 is the warning, 1 is
    // liga, 2 is kern.
    const auto &feature = static_cast<const TOTLFDebugActions &>(*data.Actions()[1]);
    ASSERT_EQ(feature.Actions().size(), 1u);
    const auto &lookupNode = static_cast<const TOTLFDebugActions &>(*feature.Actions()[0]);
    EXPECT_TRUE(lookupNode.DisplayName().endsWith(QStringLiteral("(SingleSubstitution)")));
    const auto &subNode = static_cast<const TOTLFDebugActions &>(*lookupNode.Actions()[0]);
    EXPECT_EQ(Texts(subNode), (QStringList{"Index 0 : a b  -> a_b"}));
    const auto &second = static_cast<const TOTLFDebugActions &>(*data.Actions()[2]);
    const auto &secondLookup = static_cast<const TOTLFDebugActions &>(*second.Actions()[0]);
    EXPECT_EQ(Texts(secondLookup), (QStringList{"Error: Failed to store single"}));
    EXPECT_EQ(data.CurrentFeatureTag(), kern->Tag());

    // Pruning keeps messages and actions, drops what recorded nothing.
    data.StoreFeature(liga);
    // The second liga record has nothing under it and goes, while the first stays because its
    // subtable holds a substitution. The kern record stays for the error stored under its lookup.
    data.RemoveUnused();
    EXPECT_EQ(Texts(data), (QStringList{"Warning: early", liga->DisplayName(), kern->DisplayName()}));
}

TEST_F(Trace, ContextRulesNestTheirMatchesAndLookups)
{
    auto run = Run();
    TOTLFDebugData &data = (*run)[0]->DebugData();
    // No rule is open yet, so this leaves an error as the first record and the feature comes at
    // index 1.
    data.StoreRuleMatch(QStringLiteral("orphan"));
    data.StoreFeature(liga);
    data.StoreLookup(lookup);
    data.StoreLookupSub(sub);
    for (int match = 0; match < 2; ++match) {
        data.StoreBeginContextRule(QStringLiteral("rule"));
        data.StoreRuleMatch(QStringLiteral("match"));
        // The lookup is already open further up, yet inside a match it gets a node of its own,
        // labelled with the sequence index passed here.
        data.StoreLookup(lookup, 0);
        data.StoreLookupSub(sub);
        data.StoreSubstitution(match, QStringLiteral("a "), QStringLiteral("b"));
        // Ending the rule makes the outer subtable current again, which is why the second pass
        // puts its rule beside the first.
        data.StoreEndContextRule();
    }
    EXPECT_EQ(Texts(data).first(), QStringLiteral("Error: Failed to store substitution"));
    const auto *subNode = static_cast<const TOTLFDebugActions *>(
        static_cast<const TOTLFDebugActions &>(
            *static_cast<const TOTLFDebugActions &>(*data.Actions()[1]).Actions()[0]).Actions()[0].get());
    EXPECT_EQ(Texts(*subNode), (QStringList{"rule", "rule"}));
    const auto &rule = static_cast<const TOTLFDebugActions &>(*subNode->Actions()[0]);
    const auto &match = static_cast<const TOTLFDebugActions &>(*rule.Actions()[0]);
    EXPECT_EQ(match.DisplayName(), QStringLiteral("match"));
    EXPECT_TRUE(match.Actions()[0]->DisplayName().endsWith(QStringLiteral(" (SequenceIndex = 0)")));
}

TEST_F(Trace, NumbersAndBreakPointStates)
{
    auto run = Run();
    TOTLFDebugData &data = (*run)[0]->DebugData();
    data.Start();
    data.StoreFeature(liga);
    data.StoreLookup(lookup);
    data.StoreLookupSub(sub);
    const TOTLFDebugBase &feature = *data.Actions()[0];
    const TOTLFDebugBase &lookupNode = *static_cast<const TOTLFDebugActions &>(feature).Actions()[0];
    EXPECT_LT(data.InternalIndex(), feature.InternalIndex());
    EXPECT_LT(feature.InternalIndex(), lookupNode.InternalIndex());
    EXPECT_EQ(feature.BreakPointState(), bpsNone);
    // With the break point on the feature's number, the lower number of the data counts as
    // processed and the higher one of the lookup as ignored.
    run->SetBreakPoint(feature.InternalIndex());
    EXPECT_EQ(data.BreakPointState(), bpsProcessed);
    EXPECT_EQ(feature.BreakPointState(), bpsAtBreakPoint);
    EXPECT_EQ(lookupNode.BreakPointState(), bpsIgnored);
    EXPECT_FALSE(run->AtBreakPoint()); // not enabled
}

TEST_F(Trace, WithoutATraceNothingIsBuiltButTheFeatureIsKnown)
{
    auto run = Run(false);
    TOTLFDebugData &data = (*run)[0]->DebugData();
    data.Start();
    data.StoreFeature(liga);
    data.StoreLookup(lookup);
    data.StoreLookupSub(sub);
    // Without a trace there is no record to return, so a caller must expect null here.
    EXPECT_EQ(data.StoreSubstitution(0, QStringLiteral("a"), QStringLiteral("b")), nullptr);
    data.StoreWarning(QStringLiteral("x"));
    data.StoreNormalization(QStringLiteral("y"));
    (*run)[0]->StoreGlyphNames(QStringLiteral("Input"), true);
    EXPECT_TRUE(run->DebugRoot().Actions().empty());
    EXPECT_TRUE(data.Actions().empty());
    // The current tag does not depend on the records, so it can be asked for with the trace off.
    EXPECT_EQ(data.CurrentFeatureTag(), liga->Tag());
    run->ClearAndInit(true);
    run->SetBreakPoint(0);
    EXPECT_FALSE(run->AtBreakPoint());
}

TEST_F(Trace, GlyphNamesAndMessageTexts)
{
    auto run = Run();
    TScriptSegment &segment = *(*run)[0];
    segment.DebugData().StoreScriptLanguage(nullptr, nullptr, segment.Script());
    segment.StoreGlyphNames(QStringLiteral("Input"), true);
    segment.DebugData().StoreInfo(QStringLiteral("i"));
    segment.DebugData().StoreCharacterLevelMirroring(QStringLiteral("m"));
    // The second mirroring call adds no second heading: four records are stored here, but the list
    // shows three.
    segment.DebugData().StoreCharacterLevelMirroring(QStringLiteral("n"));
    EXPECT_EQ(Texts(segment.DebugData()),
              (QStringList{"Input: /a/b", "Info: i", "Character Level Mirroring"}));
    EXPECT_EQ(segment.DebugData().DisplayName(),
              QStringLiteral("Cluster: Latin - no OpenType layout features available."));
    EXPECT_EQ(segment[0]->PositioningToText(), QStringLiteral("a (Unassigned) :xy (0, 0) wh (0, 0)"));
}

} // namespace
