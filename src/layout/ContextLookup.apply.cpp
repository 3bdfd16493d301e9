// Matching context rules against a segment and applying their nested
// lookups, with the nesting limit that keeps a rule calling its own lookup
// from recursing without end.
#include "layout/ContextLookup.h"

#include "framework/Format.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"

#include <QVarLengthArray>

namespace vt {

namespace {

// Compared with the depth after entering a rule: counted from 0, 99 nested matches apply their
// records and the 100th only warns.
constexpr int kMaxContextDepth = 100;

// Restores a value of the segment on every way out.
class TRestore {
public:
    // The value is read through the getter at construction, so the object must be created before
    // the segment's value is changed.
    TRestore(TLookupApplication &aSegment, int (TLookupApplication::*aGet)() const,
             void (TLookupApplication::*aSet)(int))
        : fSegment(aSegment), fSet(aSet), fValue((aSegment.*aGet)())
    {
    }
    ~TRestore() { (fSegment.*fSet)(fValue); }
    int Value() const { return fValue; }

private:
    TLookupApplication &fSegment;
    void (TLookupApplication::*fSet)(int);
    int fValue;
};

// Closes the rule's trace node on every way out.
class TRuleNode {
public:
    TRuleNode(TLookupApplication &aSegment, const QString &aName) : fSegment(aSegment)
    {
        fSegment.StoreBeginContextRule(aName);
    }
    ~TRuleNode() { fSegment.StoreEndContextRule(); }

private:
    TLookupApplication &fSegment;
};

// Joins the title and the glyph names with blanks, in the order of aIndices. For back track that
// is nearest glyph first, as MatchRule gathers it.
QString Names(const TLookupApplication &aSegment, const QString &aTitle, const QList<int> &aIndices)
{
    QString text = aTitle;
    for (int index : aIndices)
        text += QLatin1Char(' ') + aSegment.ApplicationGlyphName(index);
    return text;
}

void StoreMatch(TLookupApplication &aSegment, int aIndex, const QList<int> &aBackTrack, const QList<int> &aInput,
                const QList<int> &aLookAhead)
{
    QString text;
    if (!aBackTrack.isEmpty())
        text += Names(aSegment, QStringLiteral(" BackTrack:"), aBackTrack);
    text += Names(aSegment, QStringLiteral(" Input:"), aInput);
    if (!aLookAhead.isEmpty())
        text += Names(aSegment, QStringLiteral(" LookAhead:"), aLookAhead);
    // For a match at 3 on glyphs f and i without context, the text reads "Match index 3 : Input: f
    // i".
    aSegment.StoreRuleMatch(Format(QStringLiteral("Match index %d :%s"), {aIndex, text}));
}

} // namespace

bool TContextSubstTable::ApplyToRun(TLookupApplication &aSegment, int aAlternateIndex, int aInputLength) const
{
    // A record whose lookup is not resolved does nothing.
    if (aSegment.AtBreakPoint() || !fTable)
        return false;
    // The nested lookup must not consume glyphs beyond the matched input.
    TRestore range(aSegment, &TLookupApplication::OperateRangeLength, &TLookupApplication::SetOperateRangeLength);
    // The range is counted from the record's own position: with three input glyphs and fSequence
    // 1, the nested lookup may take two.
    aSegment.SetOperateRangeLength(aInputLength - fSequence);
    // Relies on the sequence that MatchRule stored for this match. Glyphs the lookup ignores are
    // not in it, so the position can lie further on than the start plus fSequence.
    const int target = aSegment.SequenceIndex(fSequence);
    if (target < 0) {
        aSegment.StoreLookupDone();
        aSegment.StoreError(Format(QStringLiteral("%s - Sequence index out of bounds %d"),
                                   {fTable->DisplayName(), int(fSequence)}));
        return false;
    }
    return aSegment.ApplyNestedLookup(*fTable, target, fSequence, aAlternateIndex);
}

bool TAbstractContextBaseLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex)
{
    if (aSegment.AtBreakPoint())
        return false;
    // The node stays open until ApplyRule returns, so whatever the nested lookups trace falls
    // inside the rule. The display name is built only when a trace will show it.
    const auto tryRule = [&](const TContextRule &aRule) {
        const TRuleNode node(aSegment, aSegment.RecordsTrace() ? aRule.DisplayName() : QString());
        return ApplyRule(aSegment, aRule, aIndex, aAlternateIndex);
    };
    // A trace shows failed rules too, so each rule is tried until one matches. An index outside
    // the segment also comes this way, as it has no glyph to look up candidates for.
    if (aSegment.RecordsTrace() || aIndex < 0 || aIndex >= aSegment.ApplicationGlyphCount()) {
        for (const auto &rule : fRules)
            if (tryRule(*rule))
                return true;
        return false;
    }
    // Unseen by any trace, the rules whose first input cannot take the glyph
    // need not be tried.
    const std::vector<int> &candidates = Candidates(aSegment, aSegment.ApplicationGlyphAt(aIndex));
    // The first rule that matches ends the search. Nested lookups run only in a try that then
    // returns true, so the candidate list is not read again after they have changed the segment.
    for (int rule : candidates)
        if (tryRule(*fRules[rule]))
            return true;
    return false;
}

const std::vector<int> &TAbstractContextBaseLookupSub::Candidates(TLookupApplication &aSegment, int aGlyph)
{
    TLookupRunMemo &index = fGlyphIndex.Answers(aSegment, [this](TLookupFingerprint &aPrint) { Fingerprint(aPrint); });
    // The condition is the same test MatchRule makes on the first input glyph, exclusions
    // included, so leaving a rule out cannot lose a match. If one of the two changes, the other
    // must follow.
    return index.Entries(this, 0, aGlyph, fRules.Count(), [&](int aRule) {
        const TContextRule &rule = *fRules[aRule];
        return !rule.Input().IsEmpty() && rule.Input().ClassContainsGlyph(0, &fInputExcl, aGlyph);
    });
}

bool TAbstractContextBaseLookupSub::MayStartWith(TLookupApplication &aSegment, int aGlyph)
{
    // True says only that some rule accepts the glyph as its first input; the rest of that rule
    // may still fail.
    return !Candidates(aSegment, aGlyph).empty();
}

quint64 TAbstractContextBaseLookupSub::StartAnswersEpoch(TLookupApplication &aSegment)
{
    // Called for its effect alone: the index must be given the current fingerprint before its
    // epoch is read.
    fGlyphIndex.Answers(aSegment, [this](TLookupFingerprint &aPrint) { Fingerprint(aPrint); });
    return fGlyphIndex.Epoch();
}

void TAbstractContextBaseLookupSub::Fingerprint(TLookupFingerprint &aPrint) const
{
    // Covers what the condition in Candidates reads: the rule list, the input exclusions and the
    // input classes. Back track and look ahead play no part there and are left out. A new
    // condition in Candidates needs its data added here, or remembered answers would outlive a
    // change.
    aPrint.Add(fRules.Revision());
    aPrint.AddClasses(fInputExcl);
    for (const auto &rule : fRules)
        aPrint.AddClasses(rule->Input());
}

bool TAbstractContextBaseLookupSub::ApplyRule(TLookupApplication &aSegment, const TContextRule &aRule, int aIndex,
                                              int aAlternateIndex) const
{
    if (aSegment.AtBreakPoint())
        return false;
    // A rule with neither context nor records is passed over. One with context but no records does
    // match, and so keeps later rules from applying at this place.
    if (aRule.BackTrack().IsEmpty() && aRule.LookAhead().IsEmpty() && aRule.SubstTables().IsEmpty())
        return false;
    QList<int> backTrack, input, lookAhead;
    if (!MatchRule(aSegment, aRule, aIndex, backTrack, input, lookAhead))
        return false;

    const TRestore depth(aSegment, &TLookupApplication::ContextDepth, &TLookupApplication::SetContextDepth);
    aSegment.SetContextDepth(depth.Value() + 1);
    // Taken before the nested lookups run, since they may add or remove glyphs.
    const int countBefore = aSegment.ApplicationGlyphCount();
    // At the limit only the records are skipped: the rule still counts as matched and the run
    // index still moves on.
    if (depth.Value() + 1 >= kMaxContextDepth) {
        aSegment.StoreWarning(QStringLiteral("Context depth overrun. Be aware of infinite recursion."));
    } else {
        if (aSegment.RecordsTrace())
            StoreMatch(aSegment, aIndex, backTrack, input, lookAhead);
        // The records run in stored order, each on the segment as the one before left it. Their
        // results are not used, so one that fails does not stop the next.
        for (const auto &record : aRule.SubstTables())
            record->ApplyToRun(aSegment, aAlternateIndex, aRule.Input().Count());
    }
    // The walk goes on behind the matched input (as the nested lookups left
    // it), so the lookup cannot match again inside what it just matched; a
    // nested store that moved the run index further keeps its place.
    const int end = input.last() + aSegment.ApplicationGlyphCount() - countBefore;
    // If the last input was at 5 and the nested lookups cut ten glyphs to eight, end is 5 + 8 - 10
    // = 3. The run index is only ever moved forward here.
    if (end > aSegment.RunIndex())
        aSegment.AdvanceRunIndex(end);
    return true;
}

bool TAbstractContextBaseLookupSub::MatchRule(TLookupApplication &aSegment, const TContextRule &aRule, int aIndex,
                                              QList<int> &aBackTrack, QList<int> &aInput,
                                              QList<int> &aLookAhead) const
{
    const quint16 flags = Parent() ? Parent()->Flags() : 0;
    const TGlyphClass *filter = Parent() ? Parent()->FilterClass() : nullptr;
    const int backTrackLength = aRule.BackTrack().Count();
    const int inputLength = aRule.Input().Count();
    const int lookAheadLength = aRule.LookAhead().Count();
    const int range = aSegment.OperateRangeLength();
    // Rejects by counts alone what cannot fit: with 9 glyphs, index 7, two inputs and one look
    // ahead need 10. Ignored glyphs may take up more room, which the walks below find out when a
    // position comes back negative. A range of 0 sets no limit.
    if (inputLength == 0 || aIndex < backTrackLength
        || aIndex + inputLength + lookAheadLength > aSegment.ApplicationGlyphCount() || (range > 0 && inputLength > range)
        || aSegment.IgnoreGlyph(aIndex, flags, filter))
        return false;
    const auto accepts = [&](const TGlyphClassReferenceList &aSequence, const TGlyphClassReferenceList &aExclusions,
                             int aPosition, int aIndexInSegment) {
        return aSequence.ClassContainsGlyph(aPosition, &aExclusions, aSegment.ApplicationGlyphAt(aIndexInSegment));
    };
    if (!accepts(aRule.Input(), fInputExcl, 0, aIndex))
        return false;

    // Most attempts fail on the way: the positions gather on the stack and
    // reach the caller's lists only for a match.
    QVarLengthArray<int, 16> backTrack, input, lookAhead;
    int position = aIndex;
    // Walks away from the input, so entry 0 of the back track is the glyph nearest to it.
    for (int k = 0; k < backTrackLength; ++k) {
        position = aSegment.GetPrevCompGlyph(position, flags, filter);
        if (position < 0 || !accepts(aRule.BackTrack(), fBackTrackExcl, k, position))
            return false;
        backTrack.append(position);
    }
    input.append(aIndex);
    position = aIndex;
    // Starts at 1 because the first input was tested above.
    for (int k = 1; k < inputLength; ++k) {
        position = aSegment.GetNextCompGlyph(position, flags, filter);
        if (position < 0 || !accepts(aRule.Input(), fInputExcl, k, position))
            return false;
        input.append(position);
    }
    // The position carries on from the last input glyph and must not be reset between the two
    // loops.
    for (int k = 0; k < lookAheadLength; ++k) {
        position = aSegment.GetNextCompGlyph(position, flags, filter);
        if (position < 0 || !accepts(aRule.LookAhead(), fLookAheadExcl, k, position))
            return false;
        lookAhead.append(position);
    }
    aBackTrack = QList<int>(backTrack.cbegin(), backTrack.cend());
    aInput = QList<int>(input.cbegin(), input.cend());
    aLookAhead = QList<int>(lookAhead.cbegin(), lookAhead.cend());
    // Only a matched rule's nested lookups read the sequence, and resetting
    // it walks the whole segment: a failed attempt leaves it alone.
    aSegment.ResetSequence();
    // The order of these calls gives the sequence numbers: with inputs at 4 and 6 around an
    // ignored glyph, a record for sequence 1 acts on 6.
    for (int index : std::as_const(aInput))
        aSegment.InSequence(index);
    return true;
}

} // namespace vt
