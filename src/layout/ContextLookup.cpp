/*
 * Keeps the rules of context subtables, along with three exclusion lists that all rules of a
 * subtable share, and reads them from fonts, project files and undo data. A font subtable is read
 * by its format, and the set readers build each rule completely before handing it to the rule
 * list, which owns it. Records read from a font hold lookup numbers, which ResolveLookupReferences
 * is given the lookup list to settle. Deletion works in two steps: RecalcRuleFlags marks what is
 * affected, and the undo writer stores only the marked subtables.
 */
#include "layout/ContextLookup.h"

#include "framework/UnitWarningCollector.h"
#include "layout/FeatureSetStream.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

namespace {

// Before this project version a subtable held one rule without a count and
// no exclusion lists.
constexpr int kFirstRuleListVersion = 8;

} // namespace

TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub(TOpenTypeFeatureSet *aFeatureSet,
                                                             TAbstractFeatureSetLookup *aParent)
    : TAbstractFeatureSetLookupSub(aFeatureSet, aParent), fBackTrackExcl(aFeatureSet), fInputExcl(aFeatureSet),
      fLookAheadExcl(aFeatureSet), fRules(aFeatureSet)
{
}

TContextRule *TAbstractContextBaseLookupSub::AddRule(const QList<TGlyphClass *> &aBackTrack,
                                                     const QList<TGlyphClass *> &aInput,
                                                     const QList<TGlyphClass *> &aLookAhead)
{
    // The rule is filled before the list takes it over. The pointer returned belongs to the list
    // and lasts only as long as the rule stays there.
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    for (TGlyphClass *c : aBackTrack)
        rule->BackTrack().Add(c);
    for (TGlyphClass *c : aInput)
        rule->Input().Add(c);
    for (TGlyphClass *c : aLookAhead)
        rule->LookAhead().Add(c);
    return fRules.Add(std::move(rule));
}

void TAbstractContextBaseLookupSub::CreatePrettyRuleNames(bool aForce)
{
    // The number is the position plus one, and names already present are kept unless aForce is
    // set, so names can repeat: if "Rule 2" has moved to the front, a nameless rule behind it also
    // becomes "Rule 2".
    for (int i = 0; i < fRules.Count(); ++i)
        if (aForce || fRules[i]->Name().trimmed().isEmpty())
            fRules[i]->SetName(QStringLiteral("Rule %1").arg(i + 1));
}

void TAbstractContextBaseLookupSub::RecalcRuleFlags()
{
    fFlags.Clear();
    // Stays true for a subtable without rules, which is therefore marked ccfDelete. With three
    // rules, one marked gives ccfChanged alone; all three give ccfChanged and ccfDelete.
    bool all = true;
    for (const auto &rule : fRules) {
        // Has to run before the rule's flags are read on the next line.
        rule->CalculateDeletionFlags();
        if (rule->Flags().Contains(ccfDelete))
            fFlags.Include(ccfChanged);
        else
            all = false;
    }
    if (all)
        fFlags.Include(ccfDelete);
    // Exclusions are judged apart from the rules: a marked class here neither changes nor deletes
    // the subtable's rules, but sets a flag of its own.
    for (const TGlyphClassReferenceList *exclusions : Exclusions())
        for (const auto &c : *exclusions)
            if (c->Flags().Contains(kgfMarkedForDeletion))
                fFlags.Include(ccfExclusionChanged);
}

void TAbstractContextBaseLookupSub::RemoveRulesCalling(const TAbstractFeatureSetLookup *aLookup)
{
    // Backwards, so that a deletion does not shift the rules still to be visited.
    for (int i = fRules.Count() - 1; i >= 0; --i)
        for (const auto &record : fRules[i]->SubstTables())
            if (record->Table() == aLookup) {
                fRules.Delete(i);
                // Needed because the deletion has destroyed the rule whose records this loop
                // walks; one call is enough to remove it.
                break;
            }
}

bool TAbstractContextBaseLookupSub::Empty() const
{
    // A rule without input cannot match, so a subtable holding only such rules counts as empty.
    for (const auto &rule : fRules)
        if (!rule->Input().IsEmpty())
            return false;
    return true;
}

void TAbstractContextBaseLookupSub::Clear()
{
    TAbstractFeatureSetLookupSub::Clear();
    fBackTrackExcl.Clear();
    fInputExcl.Clear();
    fLookAheadExcl.Clear();
    fRules.Clear();
}

void TAbstractContextBaseLookupSub::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetLookupSub::AssignVX14(aSource);
    // The common part has already been assigned by now; a source of another kind leaves the rules
    // and exclusions as they were.
    const auto *source = dynamic_cast<const TAbstractContextBaseLookupSub *>(aSource);
    if (!source)
        return;
    fBackTrackExcl.AssignVX14(source->fBackTrackExcl);
    fInputExcl.AssignVX14(source->fInputExcl);
    fLookAheadExcl.AssignVX14(source->fLookAheadExcl);
    fRules.AssignVX14(source->fRules);
}

void TAbstractContextBaseLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetLookupSub::LoadFromProjectStreamVX13(aStream, aVersion);
    Clear();
    if (aVersion >= kFirstRuleListVersion) {
        // The rules come before the exclusion lists, in the order SaveToProjectStreamVX14 writes
        // them.
        fRules.LoadFromProjectStream(aStream, aVersion);
        fBackTrackExcl.LoadFromProjectStream(aStream);
        fInputExcl.LoadFromProjectStream(aStream);
        fLookAheadExcl.LoadFromProjectStream(aStream);
        return;
    }
    // The older form is the three sequences and the records of a single rule. It has no name to
    // read, so one is given below.
    TContextRule *rule = fRules.Add(std::make_unique<TContextRule>(FeatureSet()));
    rule->BackTrack().LoadFromProjectStream(aStream);
    rule->Input().LoadFromProjectStream(aStream);
    rule->LookAhead().LoadFromProjectStream(aStream);
    rule->SubstTables().LoadFromProjectStream(aStream);
    rule->SetName(QStringLiteral("Rule 1"));
}

void TAbstractContextBaseLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetLookupSub::SaveToProjectStreamVX14(aStream);
    fRules.SaveToProjectStream(aStream);
    fBackTrackExcl.SaveToProjectStream(aStream);
    fInputExcl.SaveToProjectStream(aStream);
    fLookAheadExcl.SaveToProjectStream(aStream);
}

void TAbstractContextBaseLookupSub::RemoveClass(TGlyphClass *aClass)
{
    fBackTrackExcl.RemoveAll(aClass);
    fInputExcl.RemoveAll(aClass);
    fLookAheadExcl.RemoveAll(aClass);
    // Rules stay even when they lose their last input class; Empty and MatchRule then treat them
    // as unable to match.
    for (const auto &rule : fRules)
        for (TGlyphClassReferenceList *sequence : rule->Sequences())
            sequence->Remove(aClass);
}

int TAbstractContextBaseLookupSub::GetItemCount() const
{
    int result = 0;
    for (const auto &rule : fRules)
        result += rule->GetItemCount();
    return result;
}

int TAbstractContextBaseLookupSub::GetMaxContext() const
{
    int result = 0;
    // Back track is not counted: two back track, three input and one look ahead glyph give 4.
    for (const auto &rule : fRules)
        result = std::max(result, rule->Input().Count() + rule->LookAhead().Count());
    return result;
}

bool TAbstractContextBaseLookupSub::Matches(const TAbstractFeatureSetLookupSub *aSub) const
{
    const auto *other = dynamic_cast<const TAbstractContextBaseLookupSub *>(aSub);
    // A subtable does not match itself. Both need a parent because the lookup kind is read from
    // there, and differing flags also rule out a match.
    if (!other || other == this || !Parent() || !other->Parent()
        || Parent()->LookupKind() != other->Parent()->LookupKind() || fFlags != other->fFlags)
        return false;
    return fBackTrackExcl.Matches(other->fBackTrackExcl) && fInputExcl.Matches(other->fInputExcl)
        && fLookAheadExcl.Matches(other->fLookAheadExcl) && fRules.Matches(other->fRules);
}

void TAbstractContextBaseLookupSub::ReferenceClasses(bool aIncludeSingle)
{
    for (const auto &rule : fRules)
        rule->ReferenceClasses(aIncludeSingle);
    // aIncludeSingle affects only the rules; the exclusion classes are referenced in either case.
    for (TGlyphClassReferenceList *exclusions : {&fBackTrackExcl, &fInputExcl, &fLookAheadExcl})
        exclusions->ReferenceAll();
}

void TAbstractContextBaseLookupSub::ReferenceLookups(bool aIncludeRev)
{
    for (const auto &rule : fRules)
        rule->SubstTables().ReferenceLookups(aIncludeRev);
}

void TAbstractContextBaseLookupSub::ReplaceLookups(const TLookupReplacements &aReplacements)
{
    for (const auto &rule : fRules)
        rule->SubstTables().ReplaceLookups(aReplacements);
}

void TAbstractContextBaseLookupSub::ResolveLookupReferences(const TFeatureSetLookupList *aLookups)
{
    for (const auto &rule : fRules)
        rule->SubstTables().ResolveLookupReferences(aLookups);
}

// ---- reading ----

void TAbstractContextBaseLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    // The caller has already read the format word. The offsets inside the subtable count from that
    // word, so start must point at it, two bytes back.
    const qint64 start = aStream.Position() - 2;
    aStream.Seek(start);
    const quint16 format = aStream.ReadUInt16();
    switch (format) {
    case 1: ReadFormat1(aStream, start); break;
    case 2: ReadFormat2(aStream, start); break;
    case 3: ReadFormat3(aStream, start); break;
    default: RaiseError(QStringLiteral("Unknown (chaining) context format (%d): not supported"), {int(format)});
    }
}

void TAbstractContextBaseLookupSub::ReadFormat1(TByteReader &aStream, qint64 aStart)
{
    const quint16 coverageOffset = aStream.ReadUInt16();
    const quint16 setCount = aStream.ReadUInt16();
    aStream.Require(setCount, 2, "rule sets");
    QList<quint16> offsets;
    // The offsets are all read before the coverage, because reading that moves the stream
    // elsewhere.
    for (int i = 0; i < setCount; ++i)
        offsets << aStream.ReadUInt16();
    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(aStart + coverageOffset);
    coverage.LoadFromStream(aStream);
    // A mismatch is only reported. Sets and covered glyphs pair up by index, so the smaller count
    // is read: five glyphs with four sets give four.
    if (coverage.Count() != setCount)
        LogWarning(QStringLiteral("Coverage table count (%d) does not match ChainSubRulSetCount (%d)"),
                   {coverage.Count(), int(setCount)});
    const int count = std::min<int>(coverage.Count(), setCount);
    // An offset of 0 means the glyph has no rules.
    for (int i = 0; i < count; ++i)
        if (offsets[i] != 0)
            ReadRuleSet(aStream, aStart + offsets[i], coverage[i]);
}

void TAbstractContextBaseLookupSub::ReadRuleSet(TByteReader &aStream, qint64 aPosition, int aFirstGlyph)
{
    aStream.Seek(aPosition);
    const quint16 ruleCount = aStream.ReadUInt16();
    aStream.Require(ruleCount, 2, "rules");
    QList<quint16> offsets;
    for (int i = 0; i < ruleCount; ++i)
        offsets << aStream.ReadUInt16();
    // The font stores only the inputs after the first. The first comes from the coverage, and one
    // class for it serves all rules of the set.
    TGlyphClass *first = FeatureSet()->GlyphClasses().ForceByGlyphId(aFirstGlyph);
    for (quint16 offset : offsets) {
        auto rule = std::make_unique<TContextRule>(FeatureSet());
        rule->Input().Add(first);
        // Rule offsets count from the start of the rule set, not of the subtable.
        aStream.Seek(aPosition + offset);
        // A rule that ReadRule refuses is destroyed at the end of this pass, and the next one is
        // still read.
        if (ReadRule(aStream, *rule))
            fRules.Add(std::move(rule));
    }
}

void TAbstractContextBaseLookupSub::ReadClassSet(TByteReader &aStream, qint64 aPosition,
                                                 const TChainedContextFormat2Helper &aHelper, int aInputClass)
{
    aStream.Seek(aPosition);
    const quint16 ruleCount = aStream.ReadUInt16();
    aStream.Require(ruleCount, 2, "class rules");
    QList<quint16> offsets;
    for (int i = 0; i < ruleCount; ++i)
        offsets << aStream.ReadUInt16();
    for (quint16 offset : offsets) {
        auto rule = std::make_unique<TContextRule>(FeatureSet());
        // The first class is not in the rule's own data: it is the number of the class set, looked
        // up among the input classes.
        rule->Input().Add(aHelper.fInput[aInputClass]);
        aStream.Seek(aPosition + offset);
        if (ReadClassRule(aStream, *rule, aHelper)) {
            fRules.Add(std::move(rule));
            continue;
        }
        // Matching a shortened rule would apply its records to glyphs the
        // font never meant; the rule goes.
        TWarningCollector::AddFmt(QStringLiteral("Lookup %s: a class rule names a class the subtable does not "
                                                 "define; the rule is dropped"),
                                  {Parent() ? Parent()->DisplayName() : QString()});
    }
}

void TAbstractContextBaseLookupSub::ReadLookupRecords(TByteReader &aStream, TContextRule &aRule)
{
    // For rules where the record count is the next word; the other overload serves callers that
    // already hold it.
    ReadLookupRecords(aStream, aRule, aStream.ReadUInt16());
}

void TAbstractContextBaseLookupSub::ReadLookupRecords(TByteReader &aStream, TContextRule &aRule, int aCount)
{
    const int count = aCount;
    // Each record takes 4 bytes: two 16-bit words.
    aStream.Require(count, 4, "SequenceLookupRecords");
    for (int i = 0; i < count; ++i) {
        const quint16 sequence = aStream.ReadUInt16();
        const quint16 lookup = aStream.ReadUInt16();
        // The stream has the sequence position first, while Add takes the lookup first.
        aRule.SubstTables().Add(qint32(lookup), qint32(sequence));
    }
}

// ---- lookup ----

void TAbstractContextBaseLookup::RemoveLookup(const TAbstractFeatureSetLookup *aLookup)
{
    // Backwards, because subtables may be deleted on the way.
    for (int i = SubTables().Count() - 1; i >= 0; --i) {
        auto *sub = dynamic_cast<TAbstractContextBaseLookupSub *>(SubTables()[i]);
        if (!sub)
            continue;
        sub->RemoveRulesCalling(aLookup);
        // This also removes a subtable that had no rules before the call.
        if (sub->Rules().IsEmpty())
            SubTables().Delete(i);
    }
}

void TAbstractContextBaseLookup::GetUsedLookups(TLookupList &aLookups, int aDepth) const
{
    // The depth ends the recursion when lookups call each other. A depth of 2 collects the
    // directly called lookups, 3 also those they call, and 1 or less nothing.
    if (aDepth - 1 <= 0)
        return;
    for (const auto &s : SubTables()) {
        const auto *sub = dynamic_cast<const TAbstractContextBaseLookupSub *>(s.get());
        if (!sub)
            continue;
        for (const auto &rule : sub->Rules())
            for (const auto &record : rule->SubstTables()) {
                TAbstractFeatureSetLookup *lookup = record->Table();
                if (!lookup)
                    continue;
                // Taking the lookup out before putting it in front keeps it in the list once and
                // ahead of its callers: if this lookup calls B and B calls C, the list becomes C,
                // B.
                aLookups.removeAll(lookup);
                aLookups.prepend(lookup);
                lookup->GetUsedLookups(aLookups, aDepth - 1);
            }
    }
}

void TAbstractContextBaseLookup::SaveToUndoStream(QIODevice &aStream) const
{
    TAbstractFeatureSetObject::SaveToUndoStream(aStream);
    fss::WriteI32(aStream, -1);
    fss::WriteI32(aStream, FilterClass() ? FilterClass()->Id234() : -1);
    // The number of subtables is known only after the loop, so four bytes are held here and filled
    // in at the end.
    const qint64 countAt = aStream.pos();
    fss::WriteU32(aStream, 0);
    qint32 written = 0;
    for (int i = 0; i < SubTables().Count(); ++i) {
        const auto *sub = dynamic_cast<const TAbstractContextBaseLookupSub *>(SubTables()[i]);
        // Unflagged subtables are skipped, so RecalcRuleFlags must have run before this for the
        // changes to be stored.
        if (!sub || sub->Flags().IsEmpty())
            continue;
        // The index is kept because skipped subtables leave gaps: with only the third one flagged,
        // 2 is written and the count is 1.
        fss::WriteI32(aStream, i);
        fss::WriteU8(aStream, sub->Flags().Contains(ccfDelete) ? 1 : 0);
        sub->SaveToUndoStream(aStream);
        ++written;
    }
    fss::WriteI32At(aStream, countAt, written);
}

void TAbstractContextBaseLookup::LoadFromUndoStream(QIODevice &aStream)
{
    // The common part comes first, as in SaveToUndoStream; the shared reader then takes up the
    // stream where that part ends.
    TAbstractFeatureSetObject::LoadFromUndoStream(aStream);
    LoadPlacedSubTablesFromUndoStream(aStream);
}

} // namespace vt
