// The segment as the subtables see it: glyphs, the lookup-flag skip test and
// the store operations that record what a subtable did.
#include "layout/shaping/GlyphRun.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "layout/Anchors.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GPOSValue.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/shaping/FeatureApplication.h"

#include <QVarLengthArray>

#include <algorithm>

namespace vt {

namespace {

// Bits of the OpenType lookup flag; a set bit makes a lookup pass over glyphs of that type.
constexpr quint16 kIgnoreBaseGlyphs = 0x0002;
constexpr quint16 kIgnoreLigatures = 0x0004;
constexpr quint16 kIgnoreMarks = 0x0008;

// The lookup kinds whose attachment targets differ.
constexpr int kMarkToBase = 3;
constexpr int kMarkToMark = 4;
constexpr int kMarkToLigature = 6;
constexpr int kCursive = 7;

} // namespace

int TScriptSegment::ApplicationGlyphAt(int aIndex) const
{
    return Items(aIndex)->Glyph()->GetGlyphIndex();
}

bool TScriptSegment::RecordsTrace() const
{
    return fRoot->TraceEnabled();
}

namespace {

// One entry per glyph id, holding the stamp of the walk that answered, shifted left by one, with
// the answer in the lowest bit. An entry with an older stamp counts as unknown.
struct TThreadStartAnswers {
    std::vector<quint32> Answers;
    quint32 LastStamp = 0;
};

TThreadStartAnswers &ThreadStartAnswers()
{
    // Being per thread, the answers need no lock. The segments walked on one thread share them and
    // are told apart by their stamps.
    thread_local TThreadStartAnswers answers;
    return answers;
}

} // namespace

// Starts a walk with no known answers: a fresh stamp outdates the old entries without touching
// them. The segment keeps a pointer into the calling thread's storage, so the walk has to stay on
// that thread.
void TScriptSegment::NextWalkStamp()
{
    TThreadStartAnswers &shared = ThreadStartAnswers();
    fStartAnswers = &shared.Answers;
    // The stamp takes 31 bits; when it comes round, old answers would match.
    if (++shared.LastStamp >= (1u << 31)) {
        std::fill(shared.Answers.begin(), shared.Answers.end(), 0);
        // Stamp 0 is left out, because a cleared or newly grown entry is 0 and would pass for a
        // "no" of the current walk.
        shared.LastStamp = 1;
    }
    fWalkStamp = shared.LastStamp;
}

// Works out an answer that is not known yet and remembers it, in the lookup's own cache when
// BeginLookupStarts has set one, otherwise in the thread's answers under the current stamp.
bool TScriptSegment::AskLookupMayStartWith(TAbstractFeatureSetLookup &aLookup, int aGlyph)
{
    // A negative id cannot index either store. Answering yes merely lets the lookup be tried.
    if (aGlyph < 0)
        return true;
    if (fLookupStarts) {
        const bool may = SubTablesMayStartWith(aLookup, aGlyph);
        fLookupStarts->Store(aGlyph, may);
        return may;
    }
    if (!fStartAnswers)
        NextWalkStamp();
    const std::size_t glyph = std::size_t(aGlyph);
    if (glyph >= fStartAnswers->size())
        fStartAnswers->resize(glyph + 1, 0);
    quint32 &answer = (*fStartAnswers)[glyph];
    const bool may = SubTablesMayStartWith(aLookup, aGlyph);
    // Under stamp 5 a yes is stored as 11 and a no as 10.
    answer = (fWalkStamp << 1) | (may ? 1 : 0);
    return may;
}

bool TScriptSegment::SubTablesMayStartWith(TAbstractFeatureSetLookup &aLookup, int aGlyph)
{
    // One willing subtable is enough, and a lookup without subtables starts nowhere.
    for (int i = 0; i < aLookup.SubTables().Count(); ++i)
        if (aLookup.SubTables().Items(i)->MayStartWith(*this, aGlyph))
            return true;
    return false;
}

// Moves the run index to the next glyph at which the lookup may start and leaves it there, without
// applying anything. False means that the walk ran out of glyphs. Passed glyphs are still counted
// in fSteps.
bool TScriptSegment::SkipToLookupStart(TAbstractFeatureSetLookup &aLookup)
{
    // Asking leaves the glyphs as they are, so the bounds hold for the loop.
    if (fLookupStarts && !fRunModeIsReverse) {
        const int count = Count();
        for (; fRunIndex < count; ++fRunIndex) {
            ++fSteps;
            const int glyph = fGlyphs[std::size_t(fRunIndex)]->Glyph()->GetGlyphIndex();
            // 0 means not asked yet and 2 means yes. What remains is a known no, which passes the
            // glyph without asking the subtables.
            const quint8 known = fLookupStarts->Answer(glyph);
            if (known == 2 || (known == 0 && AskLookupMayStartWith(aLookup, glyph)))
                return true;
        }
        return false;
    }
    // The general path, for reverse walks and for lookups without a cache of their own.
    const int step = fRunModeIsReverse ? -1 : 1;
    for (; Running(); fRunIndex += step, ++fSteps)
        if (LookupMayStartWith(aLookup, Items(fRunIndex)->Glyph()->GetGlyphIndex()))
            return true;
    return false;
}

namespace {

// Which glyph ids one gathering has met: the stamp of the gathering per id,
// so that a new gathering needs no clearing. The walking thread's, like
// the walk's answers.
struct TThreadSeenGlyphs {
    std::vector<quint32> Stamps;
    quint32 LastStamp = 0;
};

} // namespace

// Tells whether a walk over the segment can be spared altogether. It asks once per distinct glyph
// instead of once per position, and gathers the distinct glyphs anew only when the version shows
// that the segment has changed since.
bool TScriptSegment::AnyLookupStart(TAbstractFeatureSetLookup &aLookup)
{
    if (fDistinctGlyphsVersion != fGlyphsVersion) {
        thread_local TThreadSeenGlyphs seen;
        // When the counter wraps to 0, the old stamps are cleared and counting restarts at 1, as 0
        // is the value of an id not yet met.
        if (++seen.LastStamp == 0) {
            std::fill(seen.Stamps.begin(), seen.Stamps.end(), 0);
            seen.LastStamp = 1;
        }
        fDistinctGlyphs.clear();
        // One allocation for the segment's first gathering instead of a
        // growth step per doubling.
        fDistinctGlyphs.reserve(fGlyphs.size());
        fSteps += fGlyphs.size();
        for (const auto &positioning : fGlyphs) {
            const int glyph = positioning->Glyph()->GetGlyphIndex();
            // Negative ids have no place in the stamp table. They are listed unchecked, so repeats
            // can occur, which costs a question and changes no answer.
            if (glyph < 0) {
                fDistinctGlyphs.push_back(glyph);
                continue;
            }
            if (std::size_t(glyph) >= seen.Stamps.size())
                seen.Stamps.resize(std::size_t(glyph) + 1, 0);
            if (seen.Stamps[std::size_t(glyph)] == seen.LastStamp)
                continue;
            seen.Stamps[std::size_t(glyph)] = seen.LastStamp;
            fDistinctGlyphs.push_back(glyph);
        }
        fDistinctGlyphsVersion = fGlyphsVersion;
    }
    for (const int glyph : fDistinctGlyphs)
        if (LookupMayStartWith(aLookup, glyph))
            return true;
    return false;
}

// Called after a glyph has come in, to save a new gathering. Glyphs that left are not taken out,
// so the list may hold more than the segment does: a surplus id can cost a needless walk, whereas
// a missing one would make AnyLookupStart skip a lookup that applies.
void TScriptSegment::KeepDistinctGlyphsWith(int aGlyph)
{
    // Has to be read before the version goes up, or the list would look outdated each time.
    const bool current = fDistinctGlyphsVersion == fGlyphsVersion;
    ++fGlyphsVersion;
    // An outdated list is not patched; the next AnyLookupStart gathers it afresh.
    if (!current)
        return;
    if (std::find(fDistinctGlyphs.begin(), fDistinctGlyphs.end(), aGlyph) == fDistinctGlyphs.end())
        fDistinctGlyphs.push_back(aGlyph);
    fDistinctGlyphsVersion = fGlyphsVersion;
}

void TScriptSegment::BeginLookupStarts(TAbstractFeatureSetLookup &aLookup)
{
    // Cleared first, so that the early return below leaves the lookup without a cache and
    // AskLookupMayStartWith uses the thread's answers instead.
    fLookupStarts = nullptr;
    fStartKey.clear();
    fStartKey.reserve(std::size_t(aLookup.SubTables().Count()));
    for (int i = 0; i < aLookup.SubTables().Count(); ++i) {
        TAbstractFeatureSetLookupSub *sub = aLookup.SubTables().Items(i);
        const quint64 epoch = sub->StartAnswersEpoch(*this);
        // One subtable with epoch 0 rules out the cache for the whole lookup, since an answer
        // covers its subtables together.
        if (epoch == 0)
            return;
        fStartKey.emplace_back(sub, epoch);
    }
    // The cache gets the key, the subtables with their epochs in order, before the pointer is set,
    // so no answer is read or stored ahead of that check.
    aLookup.StartCache().Validate(fStartKey);
    fLookupStarts = &aLookup.StartCache();
}

bool TScriptSegment::IgnoreGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const
{
    const TGlyphPositioning *glyph = Items(aIndex);
    // Most lookups skip nothing: the glyph's type need not be asked.
    if ((aFlags & (kIgnoreBaseGlyphs | kIgnoreLigatures | kIgnoreMarks)) == 0 && !aFilterClass)
        return false;
    switch (glyph->Glyph()->OTTypeUsed()) {
    case gotBase: return (aFlags & kIgnoreBaseGlyphs) != 0;
    case gotLigature: return (aFlags & kIgnoreLigatures) != 0;
    case gotMark:
        // The flag outranks the filter: with 0x0008 set a mark is skipped even if the class
        // contains it. Without the flag, a filter class skips the marks it does not contain. Bases
        // and ligatures are not measured against it.
        if (aFlags & kIgnoreMarks)
            return true;
        return aFilterClass && !aFilterClass->ContainsGlyph(glyph->Glyph()->GetGlyphIndex());
    default: return false;
    }
}

QString TScriptSegment::ValueText(const TOTGPOSValue &aValue) const
{
    // Left to right, a kern is a change of the X advance alone. Otherwise the placement has to
    // move along with the advance: -50 for both reads as "kern value (-50)". An all-zero value
    // would match that second form, which is why callers test for an empty value first.
    const bool kern = LTR() ? aValue.XAdvance() != 0 && aValue.XPlacement() == 0 && aValue.YPlacement() == 0
                                  && aValue.YAdvance() == 0
                            : aValue.YAdvance() == 0 && aValue.YPlacement() == 0
                                  && aValue.XPlacement() == aValue.XAdvance();
    return kern ? QStringLiteral("kern value (%1)").arg(aValue.XAdvance()) : aValue.ToInfoString();
}

void TScriptSegment::StoreSingle(int aIndex, const TGPOSSingle &, const TOTGPOSValue &aValue, int)
{
    TGlyphPositioning *glyph = Items(aIndex);
    glyph->SetLayoutPosValue(aValue);
    if (RecordsTrace()) {
        const QString info = aValue.Empty() ? QStringLiteral("no change") : ValueText(aValue);
        if (TOTLFDebugActionBase *action = fDebugData->StoreSingle(aIndex, glyph->GlyphName(), info))
            glyph->Actions().append(action);
    }
    AdvanceRunIndex(aIndex);
}

// The second glyph's value comes before the first's in the parameters, here and in StorePairTrace;
// both are value references, so the compiler does not notice a swap.
void TScriptSegment::StorePair(int aIndex, int aNextIndex, bool aSecondConsumed, const TOTGPOSValue &aValue2,
                               const TOTGPOSValue &aValue1)
{
    TGlyphPositioning *first = Items(aIndex);
    TGlyphPositioning *second = Items(aNextIndex);
    first->SetLayoutPosValue(aValue1);
    second->SetLayoutPosValue(aValue2);
    // Remembers which glyph the adjustment relates to. SetLayoutPosMark drops this link when the
    // glyph is attached later.
    second->fPlacementGlyphAdjkPos = first;
    if (RecordsTrace())
        StorePairTrace(aIndex, aNextIndex, aValue2, aValue1);
    // If the second glyph is not consumed, the walk moves on from the first, and the second can
    // open the next pair.
    AdvanceRunIndex(aSecondConsumed ? aNextIndex : aIndex);
}

void TScriptSegment::StorePairTrace(int aIndex, int aNextIndex, const TOTGPOSValue &aValue2,
                                    const TOTGPOSValue &aValue1)
{
    TGlyphPositioning *first = Items(aIndex);
    TGlyphPositioning *second = Items(aNextIndex);
    QString info;
    if (aValue1.Empty() && aValue2.Empty())
        info = QStringLiteral("no change");
    else if (aValue2.Empty())
        info = ValueText(aValue1);
    else
        info = aValue1.ToInfoString() + QLatin1Char(' ') + aValue2.ToInfoString();
    if (TOTLFDebugActionBase *action =
            fDebugData->StorePair(aIndex, aNextIndex, first->GlyphName(), second->GlyphName(), info)) {
        first->Actions().append(action);
        second->Actions().append(action);
    }
}

// The glyph at aIndex is the target and stays put; the one at aNextIndex is attached to it. If
// either anchor is invalid nothing is placed, but the trace still gets an entry with "(NULL)" and
// the run index moves on.
void TScriptSegment::StoreMark(int aIndex, int aNextIndex, bool aCursiveAdjust, bool aCursive,
                               const TOTGPOSAnchor *aAnchor, const TOTGPOSAnchor *aTargetAnchor, int aComponentIndex)
{
    TGlyphPositioning *target = Items(aIndex);
    TGlyphPositioning *glyph = Items(aNextIndex);
    QString info = QStringLiteral("(NULL)");
    if (IsValidAnchor(aAnchor) && IsValidAnchor(aTargetAnchor)) {
        const TPoint diff = aTargetAnchor->Diff(*aAnchor);
        glyph->SetLayoutPosMark(target, diff, aCursiveAdjust, aCursive);
        if (RecordsTrace())
            info = QStringLiteral("(%1, %2)").arg(diff.X).arg(diff.Y);
    }
    if (!RecordsTrace()) {
        AdvanceRunIndex(aNextIndex);
        return;
    }
    if (TOTLFDebugActionBase *action = fDebugData->StoreMark(aIndex, aNextIndex, target->GlyphName(),
                                                             glyph->GlyphName(), aComponentIndex, info)) {
        target->Actions().append(action);
        glyph->Actions().append(action);
    }
    AdvanceRunIndex(aNextIndex);
}

void TScriptSegment::StoreTraceInfo(const QString &aInfo)
{
    fDebugData->StoreInfo(aInfo);
}

// Walks back from aIndex to the glyph that an attachment of the given kind would use, or gives -1.
// Take a base at 0 and marks at 1 and 2, with no flags and no filter. From 2, mark to base passes
// over 1 and finds 0, mark to mark finds 1, and mark to ligature passes over 1 and fails at the
// base.
int TScriptSegment::GetPrecedingBaseGlyph(int aIndex, quint16 aFlags, int aLookupKind,
                                          const TGlyphClass *aFilterClass) const
{
    if (aIndex <= 0 || aIndex >= Count())
        return -1;
    for (int i = aIndex - 1; i >= 0; --i) {
        if (IgnoreGlyph(i, aFlags, aFilterClass))
            continue;
        const TGlyphOpenTypeType type = Items(i)->OTTypeUsed();
        switch (aLookupKind) {
        case kMarkToBase:
            // The continue belongs to the loop, not to the switch: marks are passed over, and the
            // first other glyph decides.
            if (type == gotMark)
                continue;
            return type == gotUnassigned || type == gotBase || type == gotLigature || type == gotComponent ? i : -1;
        // Here the nearest glyph not skipped decides at once; a base in that place ends the search
        // with -1.
        case kMarkToMark: return type == gotUnassigned || type == gotMark ? i : -1;
        case kMarkToLigature:
            if (type == gotMark)
                continue;
            return type == gotUnassigned || type == gotLigature ? i : -1;
        case kCursive:
            if (type == gotMark)
                continue;
            return i;
        default: return i;
        }
    }
    return -1;
}

bool TScriptSegment::ValidInputCount(int aCount) const
{
    // With an operate range active, the input may not be longer than the range. Without one, a
    // positive count will do.
    return aCount > 0 && (!OperateRangeActive() || aCount <= fOperateRangeLength);
}

bool TScriptSegment::ValidInputCountExact(int aCount) const
{
    return aCount > 0 && (!OperateRangeActive() || aCount == fOperateRangeLength);
}

void TScriptSegment::ResetSequence()
{
    // A new stamp drops the old sequence without visiting its glyphs. The start is set past the
    // end, which means an empty sequence, and InSequence lowers it.
    ++fSequenceStamp;
    fSequenceStart = Count();
}

void TScriptSegment::InSequence(int aIndex)
{
    Items(aIndex)->fSequenceStamp = fSequenceStamp;
    fSequenceStart = std::min(fSequenceStart, aIndex);
}

int TScriptSegment::SequenceIndex(int aSequence) const
{
    // Counts from 0 over the glyphs of the sequence: with glyphs 2, 4 and 5 in it, aSequence 1
    // gives 4 and aSequence 3 gives -1.
    int seen = 0;
    for (int i = std::max(fSequenceStart, 0); i < Count(); ++i) {
        ++fSteps;
        if (fGlyphs[size_t(i)]->InSequence() && seen++ == aSequence)
            return i;
    }
    return -1;
}

bool TScriptSegment::ApplyNestedLookup(TAbstractFeatureSetLookup &aLookup, int aIndex, int aSequence,
                                       int aAlternateIndex)
{
    // Counted before the lookup runs, so nested lookups that change nothing add to the total too.
    CountOperations();
    fDebugData->StoreLookup(&aLookup, aSequence);
    return ApplyLookupAt(aLookup, *this, aIndex, aAlternateIndex);
}

// Writes the pending ligature and component numbers up to and including aThrough. Pending means
// that the glyphs from fTailStart to the next ligature are due to get fTailLigature and
// fTailComponent but have not yet. With ten glyphs, none a ligature, a tail from 3 and aThrough 5,
// glyphs 3 to 5 are written and the tail then starts at 6.
void TScriptSegment::SettleLigatureNumbers(int aThrough) const
{
    if (fTailStart < 0)
        return;
    // Computed in 64 bits, because aThrough can be the largest int and adding 1 would overflow.
    const int end = int(std::min<qint64>(qint64(aThrough) + 1, Count()));
    int i = fTailStart;
    for (; i < end; ++i) {
        ++fSteps;
        TGlyphPositioning *glyph = fGlyphs[size_t(i)].get();
        // A ligature ends the reach of the numbers, so nothing stays pending behind it.
        if (glyph->OrgOTTypeUsed() == gotLigature) {
            fTailStart = -1;
            return;
        }
        glyph->fLigatureIndex = fTailLigature;
        glyph->fComponentIndex = fTailComponent;
    }
    fTailStart = i < Count() ? i : -1;
}

void TScriptSegment::SetMarkComponentIndexAfter(const TGlyphPositioning *aGlyphPositioning, int aComponentIndex)
{
    const int start = IndexOf(aGlyphPositioning);
    if (start >= 0)
        SetMarkComponentIndexAfter(start, aComponentIndex);
}

// Gives the glyphs after each component the number of that component, so that marks can find their
// part of the ligature. The list must not be empty; StoreSubstitutionLigature returns earlier in
// that case. The indices refer to the segment before the components are replaced.
void TScriptSegment::SetMarkComponentIndexAfter(const QList<int> &aComponents)
{
    const qsizetype count = aComponents.size();
    for (qsizetype k = 1; k < count; ++k) {
        if (aComponents[k] <= aComponents[k - 1]) {
            // Older pending numbers go first, or they would later overwrite the ones set here. Out
            // of ascending order the components are handled one at a time, a later one overwriting
            // an earlier one where they overlap.
            SettleLigatureNumbers();
            for (qsizetype c = 0; c < count; ++c)
                SetMarkComponentIndexAfter(aComponents[c], int(c));
            return;
        }
    }
    // What an earlier ligature left pending before this one's tail is
    // written first. Pending beyond its start (the walk read ahead), this
    // tail covers it, unless a ligature glyph came in between since.
    const int tail = aComponents[count - 1] + 1;
    bool covered = fTailStart > tail;
    for (int g = tail; covered && g < fTailStart; ++g, ++fSteps)
        covered = fGlyphs[size_t(g)]->OrgOTTypeUsed() != gotLigature;
    // Normally the older tail is written up to the last component, as the new tail replaces the
    // rest. If it starts beyond the new tail with a ligature in between, the new tail will not
    // reach it, and it is written in full.
    if (!covered)
        SettleLigatureNumbers(fTailStart > tail ? std::numeric_limits<int>::max() : tail - 1);
    // One pass instead of one per component up to the next ligature: a
    // glyph takes the last component before it unless a ligature stands
    // between them.
    qsizetype k = 0;
    // True while no ligature has been met since the latest component; each component opens it
    // again.
    bool open = true;
    const int end = Count();
    int i = aComponents[0] + 1;
    // With components 2, 4 and 7, glyphs 3 and 4 get component 0 and glyphs 5 to 7 get component
    // 1. The loop then stops at 8, from where component 2 is pending.
    for (; i < end && k + 1 < count; ++i, ++fSteps) {
        TGlyphPositioning *glyph = fGlyphs[size_t(i)].get();
        if (open && glyph->OrgOTTypeUsed() == gotLigature)
            open = false;
        else if (open) {
            glyph->fLigatureIndex = fLigatureIndex;
            glyph->fComponentIndex = int(k);
        }
        if (i == aComponents[k + 1]) {
            ++k;
            open = true;
        }
    }
    // After the last component, up to the next ligature: pending.
    if (!open || i >= end) {
        SettleLigatureNumbers();
        return;
    }
    // Noted instead of written, since writing on to the next ligature at each substitution could
    // walk the rest of a long text again and again. Code that moves glyphs has to settle or shift
    // this tail.
    fTailStart = i;
    fTailLigature = fLigatureIndex;
    fTailComponent = int(k);
}

// Writes at once, up to the next ligature. It uses the current fLigatureIndex, so IncLigatureIndex
// has to come before it.
void TScriptSegment::SetMarkComponentIndexAfter(int aStart, int aComponentIndex)
{
    SettleLigatureNumbers();
    for (int i = aStart + 1; i < Count(); ++i, ++fSteps) {
        TGlyphPositioning *glyph = Items(i);
        if (glyph->OrgOTTypeUsed() == gotLigature)
            break;
        glyph->fLigatureIndex = fLigatureIndex;
        glyph->fComponentIndex = aComponentIndex;
    }
}

void TGlyphPositioning::SetLayoutPosValue(const TOTGPOSValue &aValue)
{
    // Values add up over the lookups: advances of -30 and then -20 leave -50.
    fXAdvance = qint16(fXAdvance + aValue.XAdvance());
    fYAdvance = qint16(fYAdvance + aValue.YAdvance());
    fXPlacementVal = qint16(fXPlacementVal + aValue.XPlacement());
    fYPlacement = qint16(fYPlacement + aValue.YPlacement());
}

void TGlyphPositioning::SetLayoutPosMark(TGlyphPositioning *aBase, const TPoint &aDiffXY, bool aCursiveAdjust,
                                         bool aCursive)
{
    // The glyph now hangs on its anchor, so the link to a pair partner no longer holds.
    fPlacementGlyphAdjkPos = nullptr;
    if (aCursive) {
        // The chain is linked in both directions, and the link must stand before
        // SequenceNeedsCursAlignment walks it back to its first glyph.
        fConnectGlyphCursPrev = aBase;
        aBase->fConnectGlyphCursNext = this;
        fPlacementGlyphMarkPos = nullptr;
        if (aCursiveAdjust) {
            fCursiveAdjust = true;
            SequenceNeedsCursAlignment();
        }
    } else {
        // A glyph attached as a mark leaves its cursive chain. The neighbours are released first,
        // while this glyph still knows them; otherwise they would go on pointing at it.
        if (fConnectGlyphCursPrev)
            fConnectGlyphCursPrev->fConnectGlyphCursNext = nullptr;
        if (fConnectGlyphCursNext)
            fConnectGlyphCursNext->fConnectGlyphCursPrev = nullptr;
        fConnectGlyphCursPrev = nullptr;
        fConnectGlyphCursNext = nullptr;
        fPlacementGlyphMarkPos = aBase;
    }
    // The offsets replace earlier placements instead of adding to them, while the advances stay. A
    // value stored afterwards adds to these offsets.
    fXPlacementMrk = qint16(aDiffXY.X);
    fXPlacementVal = 0;
    fYPlacement = qint16(aDiffXY.Y);
}

// The request is noted on the first glyph of the chain, so however many of its glyphs ask, there
// is one place to look.
void TGlyphPositioning::SequenceNeedsCursAlignment()
{
    TGlyphPositioning *first = this;
    // A chain is a list, but a damaged one must not hang the walk.
    for (int steps = 0; first->fConnectGlyphCursPrev && steps < fScriptSegment->Count(); ++steps)
        first = first->fConnectGlyphCursPrev;
    first->NeedsCursAlignment = true;
}

namespace {

// The glyph at aIndexInput of a class, or its first glyph when the class is
// shorter; -1 for an empty class.
int GlyphOfClass(const TGlyphClass *aClass, int aIndexInput)
{
    if (!aClass || aClass->Empty())
        return -1;
    return aClass->Glyphs()[aIndexInput >= 0 && aIndexInput < aClass->GlyphCount() ? aIndexInput : 0];
}

} // namespace

// Puts new positionings for aGlyphs in place of the one at aIndex. The list must hold at least one
// glyph, since the first output takes the old slot, and the ids must be in the font; both callers
// see to that. With three outputs at index 4, they stand at 4 to 6 and the former glyph 5 moves to
// 7.
void TScriptSegment::ReplaceBy(int aIndex, const QList<int> &aGlyphs)
{
    TFontContainer *font = fRoot->FontContainer();
    const TGlyphPositioning *old = Items(aIndex);
    std::vector<TGlyphPositioningPtr> made;
    made.reserve(std::size_t(aGlyphs.size()));
    for (int glyph : aGlyphs)
        made.push_back(fRoot->NewPositioning(this, old, fLayer, font->Items(glyph)));
    // From the last: the smart character ends at the first output.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        (*it)->TakeOver(*old);
    // The pending tail is shifted by the number of added glyphs, which is 0 for a single
    // substitution.
    MoveTail(aIndex + 1, int(made.size()) - 1);
    // The replaced glyph leaves here; the other outputs go in after it.
    fGlyphs[std::size_t(aIndex)] = std::move(made.front());
    fGlyphs.insert(std::size_t(aIndex) + 1, made.begin() + 1, made.end());
    // The start may only be too low, never too high: SequenceIndex searches from it and would miss
    // a glyph standing before it.
    fSequenceStart = std::min(fSequenceStart, aIndex);
    for (qsizetype k = 0; k < aGlyphs.size(); ++k)
        KeepDistinctGlyphsWith(aGlyphs[k]);
}

void TScriptSegment::StoreSubstitutionSingle(int aIndex, const TGSUBSimpleItem &, int aSubstitute, int)
{
    TFontContainer *font = fRoot->FontContainer();
    // Checked before anything is changed, so a bad id leaves the segment as it was.
    if (aSubstitute < 0 || aSubstitute >= font->Count()) {
        fDebugData->StoreError(QStringLiteral("Substitute glyph %1 is not in the font").arg(aSubstitute));
        return;
    }
    // A new positioning, not an exchanged glyph: the substitute brings its
    // own advance width, side bearing and glyph type.
    const QString input = RecordsTrace() ? Items(aIndex)->GlyphName() : QString();
    // The input name had to be read above, as this call replaces the positioning it comes from.
    ReplaceBy(aIndex, {aSubstitute});
    TGlyphPositioning *inserted = Items(aIndex);
    if (!RecordsTrace()) {
        AdvanceRunIndex(aIndex);
        return;
    }
    if (TOTLFDebugActionBase *action = fDebugData->StoreSubstitution(aIndex, input, inserted->GlyphName()))
        inserted->Actions().append(action);
    AdvanceRunIndex(aIndex);
}

void TScriptSegment::StoreSubstitutionMultiple(int aIndex, const TGSUBSimpleItem &aItem, int aIndexInput)
{
    TFontContainer *font = fRoot->FontContainer();
    QList<int> outputs;
    // The outputs are gathered and checked in full before the first change, so a bad one halfway
    // leaves no partial substitution. The same aIndexInput picks the glyph from each output class.
    for (int k = 0; k < aItem.Output().Count(); ++k) {
        const int glyph = GlyphOfClass(aItem.Output()[k], aIndexInput);
        if (glyph < 0 || glyph >= font->Count()) {
            fDebugData->StoreError(QStringLiteral("Substitute glyph %1 is not in the font").arg(glyph));
            return;
        }
        outputs << glyph;
    }
    CountOperations(int(outputs.size()));
    const QString input = Items(aIndex)->GlyphName();
    QString output;
    if (outputs.isEmpty()) {
        Take(aIndex);
    } else {
        ReplaceBy(aIndex, outputs);
        for (int k = 0; k < outputs.size() && RecordsTrace(); ++k)
            output += Items(aIndex + k)->GlyphName() + QLatin1Char(' ');
    }
    if (outputs.isEmpty()) {
        fDebugData->StoreWarning(QStringLiteral("Substitution (index %1 - %2) is used as delete which is strongly discouraged")
                                     .arg(aIndex)
                                     .arg(input));
        // The glyph that moved into the deleted one's place is tried next
        // by the same lookup, as if the deleted glyph had never been there.
        if (fRunIndex == aIndex && !fRunModeIsReverse) {
            // One step back, so that the forward step of the walk lands on aIndex again: after a
            // deletion at 3 the index is 2, and the next glyph tried is the new 3.
            fRunIndex = aIndex - 1;
            return;
        }
    } else if (TOTLFDebugActionBase *action = fDebugData->StoreSubstitution(aIndex, input, output)) {
        for (int k = 0; k < outputs.size(); ++k)
            Items(aIndex + k)->Actions().append(action);
    }
    // Moves on from the last output, index 6 for three outputs at 4, so that the walk does not
    // feed the outputs to the same lookup again.
    AdvanceRunIndex(aIndex + int(outputs.size()) - 1);
}

void TScriptSegment::StoreSubstitutionLigature(int aIndex, const TGSUBSimpleItem &, int aLigature, bool aAllMarks,
                                               const QList<int> &aComponents)
{
    TFontContainer *font = fRoot->FontContainer();
    if (aLigature < 0 || aLigature >= font->Count()) {
        fDebugData->StoreError(QStringLiteral("Substitute glyph %1 is not in the font").arg(aLigature));
        return;
    }
    // Pointers are taken while the indices still fit; the names, actions and smart characters
    // below are read through them before ReplaceComponents removes the components.
    QVarLengthArray<TGlyphPositioning *, 8> components;
    for (int index : aComponents)
        components.append(Items(index));
    if (components.isEmpty())
        return;
    // With aAllMarks set no new ligature number is drawn and the following glyphs keep theirs.
    // Otherwise the number must be raised before it is handed out, and both steps must come before
    // the components leave, because aComponents holds their present indices.
    if (!aAllMarks) {
        IncLigatureIndex();
        SetMarkComponentIndexAfter(aComponents);
    }
    QString input;
    if (RecordsTrace()) {
        for (const TGlyphPositioning *component : components)
            input += component->GlyphName() + QLatin1Char(' ');
    }
    auto made = fRoot->NewPositioning(this, components.front(), fLayer, font->Items(aLigature));
    TGlyphPositioning *ligature = made.get();
    // The ligature inherits the trace of its components, and their smart characters now lead to
    // it.
    for (TGlyphPositioning *component : components) {
        ligature->Actions().append(component->Actions());
        if (component->SmartChar())
            component->SmartChar()->fDestination = ligature;
    }
    if (!aAllMarks)
        ligature->fLigatureIndex = fLigatureIndex;
    // The ligature takes the first component's place; skipped glyphs
    // between the components stay where they were, after it.
    ReplaceComponents(aIndex, aComponents, std::move(made));
    if (TOTLFDebugActionBase *action = fDebugData->StoreSubstitution(aIndex, input, ligature->GlyphName()))
        ligature->Actions().append(action);
    AdvanceRunIndex(aIndex);
}

void TScriptSegment::ReplaceComponents(int aIndex, const QList<int> &aComponents, TGlyphPositioningPtr aLigature)
{
    const qsizetype count = aComponents.size();
    // The single pass needs aIndex as the first component and the rest ascending inside the
    // segment; otherwise the slower path below is taken.
    bool ordered = aComponents[0] == aIndex;
    for (qsizetype k = 1; k < count && ordered; ++k)
        ordered = aComponents[k] > aComponents[k - 1] && aComponents[k] < Count();
    if (ordered) {
        // Numbers due up to the last component are written while the positions still hold. A tail
        // that remains lies behind it and moves down by one less than the number of components, as
        // the ligature fills one slot.
        SettleLigatureNumbers(aComponents[count - 1]);
        if (fTailStart >= 0)
            fTailStart -= int(count - 1);
        // One pass up to the last component closes the gaps between them.
        std::size_t write = std::size_t(aIndex) + 1;
        const std::size_t last = std::size_t(aComponents[count - 1]);
        qsizetype k = 1;
        fSteps += last + 1 - write;
        // With components 2, 4 and 7, glyph 3 stays, 5 and 6 move to 4 and 5, and slots 6 and 7
        // are erased. The ligature then goes into slot 2.
        for (std::size_t read = write; read <= last; ++read) {
            if (k < count && read == std::size_t(aComponents[k])) {
                fGlyphs[read].reset();
                ++k;
                continue;
            }
            if (write != read)
                fGlyphs[write] = std::move(fGlyphs[read]);
            ++write;
        }
        fGlyphs.erase(write, last + 1 - write);
        fGlyphs[std::size_t(aIndex)] = std::move(aLigature);
        fSequenceStart = std::min(fSequenceStart, aIndex);
        // The glyph is read from its slot, because aLigature has been moved from by now.
        KeepDistinctGlyphsWith(fGlyphs[std::size_t(aIndex)]->Glyph()->GetGlyphIndex());
        return;
    }
    // Components out of order: the ligature goes after the first one, and
    // the components leave one by one from the last, each moved up by one
    // for the ligature when it stood after it.
    QVarLengthArray<TGlyphPositioning *, 8> components;
    for (int index : aComponents)
        components.append(Items(index));
    // Settled completely, so no tail position has to follow the insertion and the removals.
    SettleLigatureNumbers();
    fGlyphs.insert(std::size_t(aIndex) + 1, std::move(aLigature));
    Changed(aIndex);
    for (qsizetype k = count - 1; k >= 0; --k) {
        const int at = aComponents[k] + (aComponents[k] > aIndex ? 1 : 0);
        // Removing components in a mixed order can shift the others. If the expected slot does not
        // hold the component, it is searched for by pointer.
        Take(ValidIndex(at) && fGlyphs[size_t(at)].get() == components[k] ? at : IndexOf(components[k]));
    }
}

int TScriptSegment::RandomIndex(int aCount)
{
    // Gives 0 to aCount - 1, so a draw of 7 with three choices picks 1, and 0 when there is
    // nothing to choose from. The generator belongs to the run, so the order of the calls affects
    // the result.
    return aCount > 0 ? int(fRoot->Random()() % quint32(aCount)) : 0;
}

} // namespace vt
