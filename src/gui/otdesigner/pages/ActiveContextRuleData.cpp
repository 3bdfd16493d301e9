/*
 * Carries out the list edits that both context pages share. Each edit gets its list through the
 * virtual Rule(), changes the list together with its selected row, and records refresh flags only
 * when something was changed. A missing rule shows up as a null list, which leaves the edit
 * without effect. The flags are template parameters because each page has its own set. Backtrack
 * edits use helpers of their own, since that list is shown in the opposite order to the one it is
 * stored in.
 */
#include "gui/otdesigner/pages/ActiveContextRuleData.h"

#include "gui/otdesigner/pages/ContextListEdits.h"
#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GlyphClass.h"

namespace vt::otdesigner {

// Asks Rule() on each call rather than keeping a pointer, so the result follows the current rule
// selection.
template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
TGlyphClassReferenceList *TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::BackTrack() const
{
    TContextRule *rule = Rule();
    return rule ? &rule->BackTrack() : nullptr;
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
TGlyphClassReferenceList *TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::LookAhead() const
{
    TContextRule *rule = Rule();
    return rule ? &rule->LookAhead() : nullptr;
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
TContextSubstTableList *TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::SubstTables() const
{
    TContextRule *rule = Rule();
    return rule ? &rule->SubstTables() : nullptr;
}

// The derived state must have its rule selection in place before calling this. For the backtrack,
// stored row 0 is the class nearest the input, which is shown last: with three classes it appears
// as row 2.
template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::SelectFirstRows()
{
    fSelectedBackTrack = FirstRowOf(BackTrack());
    fSelectedLookAhead = FirstRowOf(LookAhead());
    fSelectedSubstTable = FirstRowOf(SubstTables());
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
int TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::SelectedBackTrackReversed() const
{
    return BackTrackRow(BackTrack(), fSelectedBackTrack);
}

// fSelectedBackTrack holds the stored index, so a row taken from the list box has to come in
// through here. With four classes, shown row 0 is stored index 3.
template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::SetSelectedBackTrackReversed(int aRow)
{
    fSelectedBackTrack = BackTrackStored(BackTrack(), aRow);
}

// Returns false and changes nothing when the list or the class is null. Otherwise the selection
// becomes the last index, so adding to a list of two selects row 2.
template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
bool TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::AddClass(TGlyphClassReferenceList *aList,
                                                                        TGlyphClass *aClass, int &aSelection)
{
    if (!aList || !aClass)
        return false;
    aList->Add(aClass);
    aSelection = aList->Count() - 1;
    this->AddAdditionalChanges(kRebuildLists);
    return true;
}

// Does not go through AddClass, which treats stored and shown order as the same.
template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::AddBackTrack(TGlyphClass *aClass)
{
    if (AddBackTrackEntry(BackTrack(), aClass, fSelectedBackTrack))
        this->AddAdditionalChanges(kRebuildLists);
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::AddLookAhead(TGlyphClass *aClass)
{
    AddClass(LookAhead(), aClass, fSelectedLookAhead);
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::AddSubstTable(TAbstractFeatureSetLookup *aLookup)
{
    TContextSubstTableList *tables = SubstTables();
    if (!tables || !aLookup)
        return;
    tables->Add(aLookup, 0);
    fSelectedSubstTable = tables->Count() - 1;
    // A nested lookup entry refers to another lookup, so adding or deleting one also asks for the
    // reference counters to be updated; MoveSubst only reorders entries and leaves that flag out.
    this->AddAdditionalChanges(kUpdateRefs | kRebuildLists);
    this->ForceInvalidateTree();
}

// Unlike adding a class, deleting one also marks the tree for a refresh. That request goes into
// the common change set, while kRebuildLists goes into the additional one.
template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::DeleteClass(TGlyphClassReferenceList *aList,
                                                                           int &aSelection)
{
    if (!DeleteSelectedEntry(aList, aSelection))
        return;
    this->AddAdditionalChanges(kRebuildLists);
    this->ForceInvalidateTree();
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::DeleteBackTrack()
{
    if (!DeleteBackTrackEntry(BackTrack(), fSelectedBackTrack))
        return;
    this->AddAdditionalChanges(kRebuildLists);
    this->ForceInvalidateTree();
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::DeleteLookAhead()
{
    DeleteClass(LookAhead(), fSelectedLookAhead);
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::DeleteSubstTable()
{
    if (!DeleteSelectedEntry(SubstTables(), fSelectedSubstTable))
        return;
    this->AddAdditionalChanges(kUpdateRefs | kRebuildLists);
    this->ForceInvalidateTree();
}

// Moves the selected entry, whereas MoveLookahead and MoveSubst take the row to move from the
// caller.
template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::MoveSelectedBacktrack(bool aUp)
{
    if (MoveBackTrackEntry(BackTrack(), aUp, fSelectedBackTrack))
        this->AddAdditionalChanges(kRebuildLists);
}

// aSelection is the caller's own field passed by reference, so MoveEntry can update it along with
// the list.
template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::MoveClass(TGlyphClassReferenceList *aList, int aIndex,
                                                                         bool aUp, int &aSelection)
{
    if (MoveEntry(aList, aIndex, aUp, aSelection))
        this->AddAdditionalChanges(kRebuildLists);
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::MoveLookahead(int aIndex, bool aUp)
{
    MoveClass(LookAhead(), aIndex, aUp, fSelectedLookAhead);
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
void TActiveContextRuleData<TSub, kRebuildLists, kUpdateRefs>::MoveSubst(int aIndex, bool aUp)
{
    if (MoveEntry(SubstTables(), aIndex, aUp, fSelectedSubstTable))
        this->AddAdditionalChanges(kRebuildLists);
}

// The member functions are defined in this source file, so other files can link only against the
// specialisations instantiated here. A further page type needs a line here and a matching extern
// declaration in the header.
template class TActiveContextRuleData<TAbstractContextBaseLookupSub, ccdcRebuildListBoxes, ccdcUpdateRefCounters>;
template class TActiveContextRuleData<TGSUBRevChainingContextLookupSub, rccdcRebuildListBoxes, rccdcUpdateRefCounters>;

} // namespace vt::otdesigner
