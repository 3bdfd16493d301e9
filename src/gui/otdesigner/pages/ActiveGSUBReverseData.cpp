#include "gui/otdesigner/pages/ActiveGSUBReverseData.h"

#include "gui/otdesigner/pages/ActiveChainedContextData.h"
#include "gui/otdesigner/pages/ContextListEdits.h"
#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSimple.h"

namespace vt::otdesigner {

void TActiveGSUBReverseData::Init()
{
    TActiveStateOf::Init();
    fSelectedBackTrack = fSelectedLookAhead = fSelectedSubstTable = -1;
    if (!Rule())
        return;
    fSelectedBackTrack = BackTrack()->IsEmpty() ? -1 : 0;
    fSelectedLookAhead = LookAhead()->IsEmpty() ? -1 : 0;
    fSelectedSubstTable = SubstTables()->IsEmpty() ? -1 : 0;
}

TContextRule *TActiveGSUBReverseData::Rule() const
{
    TGSUBRevChainingContextLookupSub *sub = SubTable();
    return sub ? &sub->Rule() : nullptr;
}

TGlyphClassReferenceList *TActiveGSUBReverseData::BackTrack() const
{
    TContextRule *rule = Rule();
    return rule ? &rule->BackTrack() : nullptr;
}

TGlyphClassReferenceList *TActiveGSUBReverseData::LookAhead() const
{
    TContextRule *rule = Rule();
    return rule ? &rule->LookAhead() : nullptr;
}

TContextSubstTableList *TActiveGSUBReverseData::SubstTables() const
{
    TContextRule *rule = Rule();
    return rule ? &rule->SubstTables() : nullptr;
}

int TActiveGSUBReverseData::SelectedBackTrackReversed() const
{
    return BackTrackRow(BackTrack(), fSelectedBackTrack);
}

void TActiveGSUBReverseData::SetSelectedBackTrackReversed(int aRow)
{
    fSelectedBackTrack = BackTrackStored(BackTrack(), aRow);
}

void TActiveGSUBReverseData::AddBackTrack(TGlyphClass *aClass)
{
    if (AddBackTrackEntry(BackTrack(), aClass, fSelectedBackTrack))
        AddAdditionalChanges(rccdcRebuildListBoxes);
}

void TActiveGSUBReverseData::AddLookAhead(TGlyphClass *aClass)
{
    TGlyphClassReferenceList *list = LookAhead();
    if (!list || !aClass)
        return;
    list->Add(aClass);
    fSelectedLookAhead = list->Count() - 1;
    AddAdditionalChanges(rccdcRebuildListBoxes);
}

void TActiveGSUBReverseData::AddSubstTable(TAbstractFeatureSetLookup *aLookup)
{
    TContextSubstTableList *tables = SubstTables();
    if (!tables || !aLookup)
        return;
    tables->Add(aLookup, 0);
    fSelectedSubstTable = tables->Count() - 1;
    AddAdditionalChanges(rccdcUpdateRefCounters | rccdcRebuildListBoxes);
    ForceInvalidateTree();
}

void TActiveGSUBReverseData::DeleteBackTrack()
{
    if (!DeleteBackTrackEntry(BackTrack(), fSelectedBackTrack))
        return;
    AddAdditionalChanges(rccdcRebuildListBoxes);
    ForceInvalidateTree();
}

void TActiveGSUBReverseData::DeleteLookAhead()
{
    if (!DeleteSelectedEntry(LookAhead(), fSelectedLookAhead))
        return;
    AddAdditionalChanges(rccdcRebuildListBoxes);
    ForceInvalidateTree();
}

void TActiveGSUBReverseData::DeleteSubstTable()
{
    if (!DeleteSelectedEntry(SubstTables(), fSelectedSubstTable))
        return;
    AddAdditionalChanges(rccdcUpdateRefCounters | rccdcRebuildListBoxes);
    ForceInvalidateTree();
}

void TActiveGSUBReverseData::MoveSelectedBacktrack(bool aUp)
{
    if (MoveBackTrackEntry(BackTrack(), aUp, fSelectedBackTrack))
        AddAdditionalChanges(rccdcRebuildListBoxes);
}

void TActiveGSUBReverseData::MoveLookahead(int aIndex, bool aUp)
{
    if (MoveEntry(LookAhead(), aIndex, aUp, fSelectedLookAhead))
        AddAdditionalChanges(rccdcRebuildListBoxes);
}

void TActiveGSUBReverseData::MoveSubst(int aIndex, bool aUp)
{
    if (MoveEntry(SubstTables(), aIndex, aUp, fSelectedSubstTable))
        AddAdditionalChanges(rccdcRebuildListBoxes);
}

QString TActiveGSUBReverseData::SelectionToPreviewText() const
{
    const TContextRule *rule = Rule();
    if (!rule)
        return {};
    QString text = ClassesPreviewText(rule->BackTrack(), true);
    const TContextSubstTableList &tables = rule->SubstTables();
    const TAbstractFeatureSetLookup *first = tables.IsEmpty() ? nullptr : tables.Items(0)->Table();
    if (first && first->LookupKind() == kReverseSubstitutionKind && !first->SubTables().IsEmpty()) {
        const auto *sub = dynamic_cast<const TAbstractGSUBSimpleLookupSub *>(first->SubTables().Items(0));
        if (sub && !sub->Items().IsEmpty())
            text += ClassesPreviewText(sub->Items().Items(0)->Input(), false);
    }
    return text + ClassesPreviewText(rule->LookAhead(), false);
}

} // namespace vt::otdesigner
