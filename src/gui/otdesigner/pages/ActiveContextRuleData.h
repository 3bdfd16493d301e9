// TActiveContextRuleData: what the editing states of the chained and the
// reverse chained context pages share. Both edit one rule at a time - its
// backtrack, lookahead and nested lookups, each with its selected row (-1
// for none) - and differ in where the rule comes from and in their change
// flags. The backtrack is stored nearest the input first, as the font
// stores it, and shown farthest first; SelectedBackTrackReversed converts
// between the two.
#pragma once

#include "gui/otdesigner/pages/ActiveStates.h"

namespace vt {

class TContextRule;
class TContextSubstTableList;
class TGlyphClassReferenceList;

namespace otdesigner {

// The first row of a list; -1 without the list or in an empty one.
template <class TList>
int FirstRowOf(const TList *aList)
{
    return aList && !aList->IsEmpty() ? 0 : -1;
}

template <class TSub, quint32 kRebuildLists, quint32 kUpdateRefs>
class TActiveContextRuleData : public TActiveStateOf<TSub, kRebuildLists | kUpdateRefs> {
public:
    using TActiveStateOf<TSub, kRebuildLists | kUpdateRefs>::TActiveStateOf;

    // The lists of the edited rule; nil without one.
    TGlyphClassReferenceList *BackTrack() const;
    TGlyphClassReferenceList *LookAhead() const;
    TContextSubstTableList *SubstTables() const;

    int SelectedBackTrack() const { return fSelectedBackTrack; }
    int SelectedBackTrackReversed() const;
    void SetSelectedBackTrackReversed(int aRow);
    int SelectedLookAhead() const { return fSelectedLookAhead; }
    void SetSelectedLookAhead(int aRow) { fSelectedLookAhead = aRow; }
    int SelectedSubstTable() const { return fSelectedSubstTable; }
    void SetSelectedSubstTable(int aRow) { fSelectedSubstTable = aRow; }

    void AddBackTrack(TGlyphClass *aClass);
    void AddLookAhead(TGlyphClass *aClass);
    void AddSubstTable(TAbstractFeatureSetLookup *aLookup);
    void DeleteBackTrack();
    void DeleteLookAhead();
    void DeleteSubstTable();
    // Up moves the entry away from the input (one row higher as shown).
    void MoveSelectedBacktrack(bool aUp);
    void MoveLookahead(int aIndex, bool aUp);
    void MoveSubst(int aIndex, bool aUp);
    void ForceRebuildListBoxes() { this->AddAdditionalChanges(kRebuildLists); }

protected:
    // The rule the page edits; nil without one.
    virtual TContextRule *Rule() const = 0;
    // Selects the first row of the rule's backtrack, lookahead and nested
    // lookups; none without a rule or in an empty list.
    void SelectFirstRows();
    // Adds aClass at the end of aList and selects it.
    bool AddClass(TGlyphClassReferenceList *aList, TGlyphClass *aClass, int &aSelection);
    // Deletes the selected class of aList.
    void DeleteClass(TGlyphClassReferenceList *aList, int &aSelection);
    void MoveClass(TGlyphClassReferenceList *aList, int aIndex, bool aUp, int &aSelection);

    int fSelectedBackTrack = -1;
    int fSelectedLookAhead = -1;
    int fSelectedSubstTable = -1;
};

extern template class TActiveContextRuleData<TAbstractContextBaseLookupSub, ccdcRebuildListBoxes, ccdcUpdateRefCounters>;
extern template class TActiveContextRuleData<TGSUBRevChainingContextLookupSub, rccdcRebuildListBoxes,
                                             rccdcUpdateRefCounters>;

} // namespace otdesigner
} // namespace vt
