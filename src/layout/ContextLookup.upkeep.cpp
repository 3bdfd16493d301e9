// The housekeeping of context subtables and lookups: merging subtables,
// purging after glyph and class deletion, names, nested records and the
// explorer leaves.
#include "layout/ContextLookup.h"

#include "layout/LayoutExplorer.h"

#include <algorithm>

namespace vt {

namespace {

// Runs aOperation on the contextual subtables; one of another class fails the cast and is passed
// over. The operation must not add or delete subtables, because the loop walks the live list.
template <class F>
void ForEachContextSub(const TAbstractFeatureSetLookup &aLookup, F aOperation)
{
    for (const auto &s : aLookup.SubTables())
        if (auto *sub = dynamic_cast<TAbstractContextBaseLookupSub *>(s.get()))
            aOperation(*sub);
}

} // namespace

// Moves the rules instead of copying them, so aSource ends up without any, while its exclusion
// classes are added here and stay there too. What this subtable already held is kept, ahead of the
// newcomers.
void TAbstractContextBaseLookupSub::Assign(TAbstractContextBaseLookupSub &aSource)
{
    TAbstractFeatureSetObject::Assign(&aSource);
    // Without this return the loop below would never end: each rule taken from the front would be
    // added again at the back.
    if (&aSource == this)
        return;
    while (!aSource.fRules.IsEmpty())
        fRules.Add(aSource.fRules.Extract(0));
    const auto own = Exclusions();
    const auto other = aSource.Exclusions();
    for (int s = 0; s < 3; ++s)
        for (const auto &c : *other[s])
            own[s]->Add(c.get());
}

// Touches only rules with a single record, so two records that both call empty lookups stay. An
// unresolved record stays as well, since it has no lookup to ask.
void TAbstractContextBaseLookupSub::DropEmptyLookupRecords()
{
    for (const auto &rule : fRules) {
        TContextSubstTableList &records = rule->SubstTables();
        if (records.Count() == 1 && records[0]->Table() && records[0]->Table()->Empty())
            records.Delete(0);
    }
}

bool TAbstractContextBaseLookupSub::IsReferencingTables() const
{
    for (const auto &rule : fRules)
        if (!rule->SubstTables().IsEmpty())
            return true;
    return false;
}

void TAbstractContextBaseLookupSub::DeleteMarkedGlyphs()
{
    // The loop below relies on the rule flags, so they have to be brought up to date first.
    RecalcRuleFlags();
    // Going backwards keeps the indexes still to be visited valid when Delete closes the gap.
    for (int i = fRules.Count() - 1; i >= 0; --i)
        if (fRules[i]->Flags().Contains(ccfDelete))
            fRules.Delete(i);
    for (TGlyphClassReferenceList *exclusions : Exclusions())
        for (int i = exclusions->Count() - 1; i >= 0; --i)
            if (exclusions->Items(i)->Flags().Contains(kgfMarkedForDeletion))
                exclusions->Delete(i);
}

void TAbstractContextBaseLookupSub::RemoveInvalidItems()
{
    for (const auto &rule : fRules)
        for (TGlyphClassReferenceList *sequence : rule->Sequences())
            sequence->RemoveAll(nullptr);
    for (TGlyphClassReferenceList *exclusions : Exclusions())
        exclusions->RemoveAll(nullptr);
}

void TAbstractContextBaseLookupSub::BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph,
                                                  const TGlyphClass *aGlyphClass)
{
    for (const auto &rule : fRules) {
        const auto sequences = rule->Sequences();
        // A negative aGlyph switches this test off, as a null aGlyphClass does for the one below.
        const bool holdsGlyph = aGlyph >= 0 && std::any_of(sequences.begin(), sequences.end(), [aGlyph](auto *s) {
            return s->ContainsGlyph(aGlyph);
        });
        if (holdsGlyph)
            aGroup.AddChild<TOTLFExplorerContextRule>(rule.get());
        const bool namesClass = aGlyphClass && std::any_of(sequences.begin(), sequences.end(), [aGlyphClass](auto *s) {
            return s->Contains(aGlyphClass);
        });
        if (namesClass)
            aGroup.AddChild<TOTLFExplorerContextRule>(rule.get());
    }
}

void TAbstractContextBaseLookup::DeleteMarkedGlyphs()
{
    TAbstractFeatureSetLookup::DeleteMarkedGlyphs();
    // Runs after the base class has done its own purge, and drops only contextual subtables that
    // carry ccfDelete themselves.
    for (int i = SubTables().Count() - 1; i >= 0; --i) {
        const auto *sub = dynamic_cast<const TAbstractContextBaseLookupSub *>(SubTables()[i]);
        if (sub && sub->Flags().Contains(ccfDelete))
            SubTables().Delete(i);
    }
}

void TAbstractContextBaseLookup::CreatePrettySubTableNames(bool aForce)
{
    TAbstractFeatureSetLookup::CreatePrettySubTableNames(aForce);
    ForEachContextSub(*this, [aForce](TAbstractContextBaseLookupSub &s) { s.CreatePrettyRuleNames(aForce); });
}

void TAbstractContextBaseLookup::DropEmptyLookupRecords()
{
    ForEachContextSub(*this, [](TAbstractContextBaseLookupSub &s) { s.DropEmptyLookupRecords(); });
}

bool TAbstractContextBaseLookup::IsReferencingTables() const
{
    bool referencing = false;
    // The walk cannot be cut short, but after the first hit the || spares the remaining subtables
    // the check.
    ForEachContextSub(*this, [&referencing](TAbstractContextBaseLookupSub &s) {
        referencing = referencing || s.IsReferencingTables();
    });
    return referencing;
}

} // namespace vt
