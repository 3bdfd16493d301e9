// Matching a reverse chaining rule at one glyph of a segment that is walked
// from its end, and letting its nested single substitutions act there.
#include "layout/GSUBRevChaining.h"

#include "framework/Format.h"
#include "layout/GSUBSingle.h"
#include "layout/LookupApplication.h"

namespace vt {

namespace {

// Compared with the depth the nested lookups would run at. A rule entered at depth 98 runs them at
// 99; one entered at 99 would reach 100 and leaves them out.
constexpr int kMaxContextDepth = 100;

// Closes the rule's trace node and restores the nesting depth on every way out.
class TRevRuleNode {
public:
    // The depth is taken before the trace node opens, so the destructor can put back the caller's
    // value even after ApplyAt has raised it.
    explicit TRevRuleNode(TLookupApplication &aSegment) : fSegment(aSegment), fDepth(aSegment.ContextDepth())
    {
        fSegment.StoreBeginContextRuleRev();
    }
    ~TRevRuleNode()
    {
        fSegment.SetContextDepth(fDepth);
        fSegment.StoreEndContextRule();
    }
    int Depth() const { return fDepth; }

private:
    TLookupApplication &fSegment;
    int fDepth;
};

QString MatchText(const TLookupApplication &aSegment, int aIndex, const QList<int> &aBackTrack,
                  const QList<int> &aLookAhead)
{
    QString text;
    const auto add = [&](const char *aTitle, const QList<int> &aIndices) {
        if (aIndices.isEmpty())
            return;
        text += QLatin1String(aTitle);
        for (int index : aIndices)
            text += QLatin1Char(' ') + aSegment.ApplicationGlyphName(index);
    };
    add(" BackTrack:", aBackTrack);
    add(" Input:", {aIndex});
    add(" LookAhead:", aLookAhead);
    // For a rule with one class on each side the text reads like "Match index 4 : BackTrack: a
    // Input: b LookAhead: c". Backtrack names run from the input glyph outwards, the order in
    // which Matches collects them, and an empty side leaves out its title.
    return Format(QStringLiteral("Match index %d :%s"), {aIndex, text});
}

} // namespace

// The rule has no input class of its own, so a glyph counts as input when a nested single
// substitution includes it. The search ends at the first hit, so an unsupported table in a later
// record is reported only when nothing before it includes the glyph.
bool TGSUBRevChainingContextLookupSub::IsInput(TLookupApplication &aSegment, int aGlyph) const
{
    for (const auto &record : fRule->SubstTables()) {
        const auto *single = dynamic_cast<const TGSUBSingleLookup *>(record->Table());
        if (!single) {
            if (record->Table())
                aSegment.StoreError(Format(QStringLiteral("Invalid substitution table %s as only single "
                                                          "substitution tables are supported here"),
                                           {record->Table()->DisplayName()}));
            continue;
        }
        for (const auto &s : single->SubTables())
            if (static_cast<const TGSUBSingleLookupSub *>(s.get())->IncludesGlyph(aGlyph))
                return true;
    }
    return false;
}

// On false the two lists may already hold some positions, so they mean something only after true.
// ApplyAt passes in fresh lists for that reason.
bool TGSUBRevChainingContextLookupSub::Matches(TLookupApplication &aSegment, int aIndex, QList<int> &aBackTrack,
                                               QList<int> &aLookAhead) const
{
    const quint16 flags = Parent() ? Parent()->Flags() : 0;
    const TGlyphClass *filter = Parent() ? Parent()->FilterClass() : nullptr;
    const TGlyphClassReferenceList &backTrack = fRule->BackTrack();
    const TGlyphClassReferenceList &lookAhead = fRule->LookAhead();
    // Cheap bounds come before the walks. With two backtrack classes and one lookahead class,
    // index 3 needs at least 3 + 1 + 1 = 5 glyphs. Passing this test is not enough, since skipped
    // glyphs can still make a walk run out and return a negative position.
    if (aSegment.IgnoreGlyph(aIndex, flags, filter) || aIndex < backTrack.Count()
        || aSegment.ApplicationGlyphCount() < aIndex + lookAhead.Count() + 1 || fRule->SubstTables().IsEmpty())
        return false;
    if (!IsInput(aSegment, aSegment.ApplicationGlyphAt(aIndex)))
        return false;
    int position = aIndex;
    // Class 0 is the one nearest the input. From index 5, if position 4 is skipped, class 0 is
    // tested at 3 and class 1 goes on from there.
    for (int k = 0; k < backTrack.Count(); ++k) {
        position = aSegment.GetPrevCompGlyph(position, flags, filter);
        if (position < 0 || !backTrack[k]->ContainsGlyph(aSegment.ApplicationGlyphAt(position)))
            return false;
        aBackTrack << position;
    }
    position = aIndex;
    for (int k = 0; k < lookAhead.Count(); ++k) {
        position = aSegment.GetNextCompGlyph(position, flags, filter);
        if (position < 0 || !lookAhead[k]->ContainsGlyph(aSegment.ApplicationGlyphAt(position)))
            return false;
        aLookAhead << position;
    }
    return true;
}

bool TGSUBRevChainingContextLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex)
{
    // Built before the first test, so a failed match also opens and closes a trace node.
    const TRevRuleNode node(aSegment);
    QList<int> backTrack, lookAhead;
    if (aSegment.AtBreakPoint() || !Matches(aSegment, aIndex, backTrack, lookAhead))
        return false;
    aSegment.ResetSequence();
    aSegment.InSequence(aIndex);
    aSegment.SetContextDepth(node.Depth() + 1);
    // Past the depth limit the context still counts as matched; only the
    // substitution is left out.
    if (node.Depth() + 1 >= kMaxContextDepth)
        return true;
    aSegment.StoreRuleMatch(MatchText(aSegment, aIndex, backTrack, lookAhead));
    // The first record that applies ends the loop, so one glyph gets one substitution; Flatten
    // keeps the same precedence for export. The result stays true even when no record applies,
    // because the context has matched.
    for (const auto &record : fRule->SubstTables())
        if (record->ApplyToRun(aSegment, aAlternateIndex, 1))
            break;
    return true;
}

} // namespace vt
