// Reverse chaining substitutions applied to a script segment: the walk runs
// from the end, so a substitute made at one glyph is the lookahead of the
// glyph before it; backtrack and lookahead skip what the flags ignore; and
// the trace records the match.
#include "ShapingTestFont.h"

#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"

#include <functional>

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// A reverse chaining lookup whose rule hands the actual substitution to a separate single lookup
// that turns a into x. The members are initialised in the order written, and the subtable is
// created from the lookup, so that order matters. Tests add only backtrack and lookahead classes,
// and then shape a text with the reverse lookup alone.
struct Reverse : TOneLookupShaping {
    TOpenTypeFeature *feature = set.AddFeature(TagSignature('r', 'c', 'l', 't'));
    TGSUBSingleLookup *single = static_cast<TGSUBSingleLookup *>(set.AddLookup(11));
    TGSUBRevChainingContextLookup *lookup = static_cast<TGSUBRevChainingContextLookup *>(set.AddLookup(17));
    TGSUBRevChainingContextLookupSub *sub = static_cast<TGSUBRevChainingContextLookupSub *>(lookup->AddSubTable());

    Reverse()
    {
        static_cast<TGSUBSingleLookupSub *>(single->AddSubTable())->AddPair(Glyph("a"), Glyph("x"));
        // The rule gets no input class of its own here, so it is the nested lookup that makes a
        // the only glyph to be replaced.
        sub->Rule().SubstTables().Add(single, 0);
    }
    // The names become one class for one position, so they are alternatives and not a sequence.
    TGlyphClass *Classes(const QList<const char *> &aNames)
    {
        QList<int> glyphs;
        for (const char *name : aNames)
            glyphs << Glyph(name);
        return set.GlyphClasses().ForceByGlyphIds(glyphs);
    }
    QString Shape(const QString &aText) { return ShapeWithLookup(*lookup, feature, aText); }
    QStringList Trace() const { return TraceTexts(); }
};

} // namespace

TEST(RevChainingApplication, WhatARuleMatchesWalkingFromTheEnd)
{
    // In aab with b or x as lookahead, the second a sees b and becomes x, then the first a sees
    // that x and changes as well. In eaa with e as backtrack, the last a has an a before it and
    // stays, while the middle one follows e and changes.
    const struct {
        const char *label;
        const char *text;
        const char *result;
        std::function<void(Reverse &)> build;
    } cases[] = {
        // Forwards the first a would still see an a after it and stay.
        {"a substitute is the lookahead of the glyph before it", "aab", "x x b",
         [](Reverse &r) { r.sub->Rule().LookAhead().Add(r.Classes({"b", "x"})); }},
        {"without context every input glyph is substituted", "aba", "x b x", [](Reverse &) {}},
        {"a glyph at position 0 never matches a backtrack", "a", "a",
         [](Reverse &r) { r.sub->Rule().BackTrack().Add(r.Class("e")); }},
        {"the backtrack is the glyph before", "eaa", "e x a",
         [](Reverse &r) { r.sub->Rule().BackTrack().Add(r.Class("e")); }},
        {"an ignored mark between the glyph and its lookahead", "a\u0301b", "x acutecomb b",
         [](Reverse &r) {
             // The flag goes on the reverse chaining lookup, as that is the one that searches the
             // context. The skipped mark stays in the text, between x and b.
             r.lookup->SetFlags(kLookupFlagIgnoreMarks);
             r.sub->Rule().LookAhead().Add(r.Class("b"));
         }},
        {"a mark breaks the lookahead without IgnoreMarks", "a\u0301b", "a acutecomb b",
         [](Reverse &r) { r.sub->Rule().LookAhead().Add(r.Class("b")); }},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        Reverse r;
        TGlyphContainer *mark = nullptr;
        ASSERT_TRUE(r.font.font.GlyphByName(QStringLiteral("acutecomb"), mark));
        // The mark type is set in every case, so the last two differ only in the lookup flag.
        mark->SetOTType(gotMark);
        // The rule must be completed before shaping, as each case starts with one that has no
        // context.
        test.build(r);
        EXPECT_EQ(r.Shape(QString::fromUtf8(test.text)), QString::fromLatin1(test.result));
    }
}

TEST(RevChainingApplication, TheTraceRecordsTheMatch)
{
    Reverse r;
    r.sub->Rule().BackTrack().Add(r.Class("e"));
    r.sub->Rule().LookAhead().Add(r.Class("b"));
    EXPECT_EQ(r.Shape(QStringLiteral("eab")), QStringLiteral("e x b"));
    const QStringList trace = r.Trace();
    // The index is the position of the replaced glyph in the segment, and the input is named as it
    // was before the substitution, so a and not x.
    EXPECT_TRUE(trace.contains(QStringLiteral("Match index 1 : BackTrack: e Input: a LookAhead: b")))
        << trace.join('\n').toStdString();
}

TEST(RevChainingApplication, ANestedLookupOfAnotherKindIsReportedAndNeverActs)
{
    Reverse r;
    auto *other = static_cast<TGSUBRevChainingContextLookup *>(r.set.AddLookup(17));
    // The error text quotes the lookup by name, so it needs one that can be recognised.
    other->SetName(QStringLiteral("notSingle"));
    // The single lookup from the constructor has to go, or it would still turn a into x and hide
    // that the other one does nothing.
    r.sub->Rule().SubstTables().Clear();
    r.sub->Rule().SubstTables().Add(other, 0);
    // The unsupported nested lookup leaves the text unchanged, and the trace is the only sign that
    // it was refused.
    EXPECT_EQ(r.Shape(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_TRUE(r.Trace().contains(QStringLiteral(
        "Error: Invalid substitution table notSingle as only single substitution tables are supported here")))
        << r.Trace().join('\n').toStdString();
}
