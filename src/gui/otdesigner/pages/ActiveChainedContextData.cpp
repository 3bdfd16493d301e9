#include "gui/otdesigner/pages/ActiveChainedContextData.h"

#include "gui/otdesigner/pages/ContextListEdits.h"
#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

namespace vt::otdesigner {

namespace {

int FirstRowOf(int aCount)
{
    return aCount > 0 ? 0 : -1;
}

} // namespace

QString ClassesPreviewText(const TGlyphClassReferenceList &aList, bool aReversed)
{
    QString text;
    for (int i = 0; i < aList.Count(); ++i) {
        const TGlyphClass *glyphClass = aList.Items(aReversed ? aList.Count() - 1 - i : i);
        const int glyph = glyphClass->GetPrimaryGlyphIndex();
        const TOpenTypeFeatureSet *set = glyphClass->FeatureSet() ? glyphClass->FeatureSet() : aList.FeatureSet();
        if (glyph < 0 || !set || !set->Font())
            continue;
        text += QLatin1Char('/') + set->Font()->GlyphName(glyph);
    }
    return text;
}

void TActiveChainedContextData::Init()
{
    TActiveStateOf::Init();
    fSelectedSubstTable = -1;
    TAbstractContextBaseLookupSub *sub = SubTable();
    SetSelectedRuleIndex(sub && !sub->Rules().IsEmpty() ? 0 : -1);
}

TContextRule *TActiveChainedContextData::SelectedRule() const
{
    TAbstractContextBaseLookupSub *sub = SubTable();
    return sub && sub->Rules().ValidIndex(fSelectedRuleIndex) ? sub->Rules().Items(fSelectedRuleIndex) : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::BackTrack() const
{
    TContextRule *rule = SelectedRule();
    return rule ? &rule->BackTrack() : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::Input() const
{
    TContextRule *rule = SelectedRule();
    return rule ? &rule->Input() : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::LookAhead() const
{
    TContextRule *rule = SelectedRule();
    return rule ? &rule->LookAhead() : nullptr;
}

TContextSubstTableList *TActiveChainedContextData::SubstTables() const
{
    TContextRule *rule = SelectedRule();
    return rule ? &rule->SubstTables() : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::BackTrackExcl() const
{
    TAbstractContextBaseLookupSub *sub = SubTable();
    return sub ? &sub->BackTrackExcl() : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::InputExcl() const
{
    TAbstractContextBaseLookupSub *sub = SubTable();
    return sub ? &sub->InputExcl() : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::LookAheadExcl() const
{
    TAbstractContextBaseLookupSub *sub = SubTable();
    return sub ? &sub->LookAheadExcl() : nullptr;
}

void TActiveChainedContextData::SetSelectedRuleIndex(int aIndex)
{
    fSelectedRuleIndex = aIndex;
    fSelectedBackTrack = fSelectedBackTrackExcl = fSelectedInput = fSelectedInputExcl = fSelectedLookAhead =
        fSelectedLookAheadExcl = fSelectedSubstTable = -1;
    AddAdditionalChanges(ccdcRebuildListBoxes);
    if (aIndex < 0 || !SelectedRule())
        return;
    fSelectedBackTrack = FirstRowOf(BackTrack()->Count());
    fSelectedInput = FirstRowOf(Input()->Count());
    fSelectedLookAhead = FirstRowOf(LookAhead()->Count());
    fSelectedSubstTable = FirstRowOf(SubstTables()->Count());
    fSelectedBackTrackExcl = FirstRowOf(BackTrackExcl()->Count());
    fSelectedInputExcl = FirstRowOf(InputExcl()->Count());
    fSelectedLookAheadExcl = FirstRowOf(LookAheadExcl()->Count());
}

int TActiveChainedContextData::SelectedBackTrackReversed() const
{
    return BackTrackRow(BackTrack(), fSelectedBackTrack);
}

void TActiveChainedContextData::SetSelectedBackTrackReversed(int aRow)
{
    fSelectedBackTrack = BackTrackStored(BackTrack(), aRow);
}

int TActiveChainedContextData::Sequence() const
{
    TContextSubstTableList *tables = SubstTables();
    return tables && tables->ValidIndex(fSelectedSubstTable) ? tables->Items(fSelectedSubstTable)->Sequence() : -1;
}

void TActiveChainedContextData::SetSequence(int aSequence)
{
    TContextSubstTableList *tables = SubstTables();
    if (tables && tables->ValidIndex(fSelectedSubstTable))
        tables->Items(fSelectedSubstTable)->SetSequence(aSequence);
}

void TActiveChainedContextData::AddClass(TGlyphClassReferenceList *aList, TGlyphClass *aClass, int &aSelection)
{
    if (!aList || !aClass)
        return;
    aList->Add(aClass);
    aSelection = aList->Count() - 1;
    AddAdditionalChanges(ccdcRebuildListBoxes);
}

void TActiveChainedContextData::AddBackTrack(TGlyphClass *aClass)
{
    if (AddBackTrackEntry(BackTrack(), aClass, fSelectedBackTrack))
        AddAdditionalChanges(ccdcRebuildListBoxes);
}

void TActiveChainedContextData::AddInput(TGlyphClass *aClass)
{
    AddClass(Input(), aClass, fSelectedInput);
}

void TActiveChainedContextData::AddLookAhead(TGlyphClass *aClass)
{
    AddClass(LookAhead(), aClass, fSelectedLookAhead);
}

void TActiveChainedContextData::AddBackTrackExcl(TGlyphClass *aClass)
{
    AddClass(BackTrackExcl(), aClass, fSelectedBackTrackExcl);
}

void TActiveChainedContextData::AddInputExcl(TGlyphClass *aClass)
{
    AddClass(InputExcl(), aClass, fSelectedInputExcl);
}

void TActiveChainedContextData::AddLookAheadExcl(TGlyphClass *aClass)
{
    AddClass(LookAheadExcl(), aClass, fSelectedLookAheadExcl);
}

void TActiveChainedContextData::AddSubstTable(TAbstractFeatureSetLookup *aLookup)
{
    TContextSubstTableList *tables = SubstTables();
    if (!tables || !aLookup)
        return;
    tables->Add(aLookup, 0);
    fSelectedSubstTable = tables->Count() - 1;
    AddAdditionalChanges(ccdcUpdateRefCounters | ccdcRebuildListBoxes);
    ForceInvalidateTree();
}

void TActiveChainedContextData::DeleteClass(TGlyphClassReferenceList *aList, int &aSelection)
{
    if (!DeleteSelectedEntry(aList, aSelection))
        return;
    AddAdditionalChanges(ccdcRebuildListBoxes);
    ForceInvalidateTree();
}

void TActiveChainedContextData::DeleteBackTrack()
{
    if (!DeleteBackTrackEntry(BackTrack(), fSelectedBackTrack))
        return;
    AddAdditionalChanges(ccdcRebuildListBoxes);
    ForceInvalidateTree();
}

void TActiveChainedContextData::DeleteInput()
{
    DeleteClass(Input(), fSelectedInput);
}

void TActiveChainedContextData::DeleteLookAhead()
{
    DeleteClass(LookAhead(), fSelectedLookAhead);
}

void TActiveChainedContextData::DeleteBackTrackExcl()
{
    DeleteClass(BackTrackExcl(), fSelectedBackTrackExcl);
}

void TActiveChainedContextData::DeleteInputExcl()
{
    DeleteClass(InputExcl(), fSelectedInputExcl);
}

void TActiveChainedContextData::DeleteLookAheadExcl()
{
    DeleteClass(LookAheadExcl(), fSelectedLookAheadExcl);
}

void TActiveChainedContextData::DeleteSubstTable()
{
    if (!DeleteSelectedEntry(SubstTables(), fSelectedSubstTable))
        return;
    AddAdditionalChanges(ccdcUpdateRefCounters | ccdcRebuildListBoxes);
    ForceInvalidateTree();
}

void TActiveChainedContextData::MoveSelectedBacktrack(bool aUp)
{
    if (MoveBackTrackEntry(BackTrack(), aUp, fSelectedBackTrack))
        AddAdditionalChanges(ccdcRebuildListBoxes);
}

void TActiveChainedContextData::MoveClass(TGlyphClassReferenceList *aList, int aIndex, bool aUp, int &aSelection)
{
    if (MoveEntry(aList, aIndex, aUp, aSelection))
        AddAdditionalChanges(ccdcRebuildListBoxes);
}

void TActiveChainedContextData::MoveInput(int aIndex, bool aUp)
{
    MoveClass(Input(), aIndex, aUp, fSelectedInput);
}

void TActiveChainedContextData::MoveLookahead(int aIndex, bool aUp)
{
    MoveClass(LookAhead(), aIndex, aUp, fSelectedLookAhead);
}

void TActiveChainedContextData::MoveSubst(int aIndex, bool aUp)
{
    if (MoveEntry(SubstTables(), aIndex, aUp, fSelectedSubstTable))
        AddAdditionalChanges(ccdcRebuildListBoxes);
}

QString TActiveChainedContextData::SelectionToPreviewText() const
{
    const TContextRule *rule = SelectedRule();
    if (!rule)
        return {};
    return ClassesPreviewText(rule->BackTrack(), true) + ClassesPreviewText(rule->Input(), false) +
           ClassesPreviewText(rule->LookAhead(), false);
}

} // namespace vt::otdesigner
