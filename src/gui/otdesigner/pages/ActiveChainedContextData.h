// TActiveChainedContextData: the editing state of the chained context page.
// It edits one rule of a contextual subtable at a time: the rule's three
// class sequences and nested lookups, and the subtable's three include
// lists, each with its selected row (-1 for none). The backtrack is stored
// nearest the input first, as the font stores it, and shown farthest first;
// SelectedBackTrackReversed converts between the two.
#pragma once

#include "gui/otdesigner/pages/ActiveStates.h"

namespace vt {

class TContextRule;
class TContextSubstTableList;
class TGlyphClassReferenceList;

namespace otdesigner {

class TActiveChainedContextData
    : public TActiveStateOf<TAbstractContextBaseLookupSub, ccdcUpdateRefCounters | ccdcRebuildListBoxes> {
public:
    using TActiveStateOf::TActiveStateOf;

    void Init() override;

    // The lists of the selected rule (nil without one) and of the subtable.
    TGlyphClassReferenceList *BackTrack() const;
    TGlyphClassReferenceList *Input() const;
    TGlyphClassReferenceList *LookAhead() const;
    TContextSubstTableList *SubstTables() const;
    TGlyphClassReferenceList *BackTrackExcl() const;
    TGlyphClassReferenceList *InputExcl() const;
    TGlyphClassReferenceList *LookAheadExcl() const;

    TContextRule *SelectedRule() const;
    int SelectedRuleIndex() const { return fSelectedRuleIndex; }
    // Every selection goes back to the first row of its list.
    void SetSelectedRuleIndex(int aIndex);
    int SelectedBackTrack() const { return fSelectedBackTrack; }
    int SelectedBackTrackReversed() const;
    void SetSelectedBackTrackReversed(int aRow);
    int SelectedBackTrackExcl() const { return fSelectedBackTrackExcl; }
    void SetSelectedBackTrackExcl(int aRow) { fSelectedBackTrackExcl = aRow; }
    int SelectedInput() const { return fSelectedInput; }
    void SetSelectedInput(int aRow) { fSelectedInput = aRow; }
    int SelectedInputExcl() const { return fSelectedInputExcl; }
    void SetSelectedInputExcl(int aRow) { fSelectedInputExcl = aRow; }
    int SelectedLookAhead() const { return fSelectedLookAhead; }
    void SetSelectedLookAhead(int aRow) { fSelectedLookAhead = aRow; }
    int SelectedLookAheadExcl() const { return fSelectedLookAheadExcl; }
    void SetSelectedLookAheadExcl(int aRow) { fSelectedLookAheadExcl = aRow; }
    int SelectedSubstTable() const { return fSelectedSubstTable; }
    void SetSelectedSubstTable(int aRow) { fSelectedSubstTable = aRow; }
    // The selected nested lookup's sequence index; -1 without one.
    int Sequence() const;
    void SetSequence(int aSequence);

    void AddBackTrack(TGlyphClass *aClass);
    void AddInput(TGlyphClass *aClass);
    void AddLookAhead(TGlyphClass *aClass);
    void AddBackTrackExcl(TGlyphClass *aClass);
    void AddInputExcl(TGlyphClass *aClass);
    void AddLookAheadExcl(TGlyphClass *aClass);
    void AddSubstTable(TAbstractFeatureSetLookup *aLookup);
    void DeleteBackTrack();
    void DeleteInput();
    void DeleteLookAhead();
    void DeleteBackTrackExcl();
    void DeleteInputExcl();
    void DeleteLookAheadExcl();
    void DeleteSubstTable();
    // Up moves the entry away from the input (one row higher as shown).
    void MoveSelectedBacktrack(bool aUp);
    void MoveInput(int aIndex, bool aUp);
    void MoveLookahead(int aIndex, bool aUp);
    void MoveSubst(int aIndex, bool aUp);
    void ForceRebuildListBoxes() { AddAdditionalChanges(ccdcRebuildListBoxes); }

    // "/name" per class of the rule, backtrack as read, then input, then
    // lookahead. A class with no glyph of its own (class 0, an emptied
    // class) has no glyph to show and is left out.
    QString SelectionToPreviewText() const override;

private:
    void AddClass(TGlyphClassReferenceList *aList, TGlyphClass *aClass, int &aSelection);
    void DeleteClass(TGlyphClassReferenceList *aList, int &aSelection);
    void MoveClass(TGlyphClassReferenceList *aList, int aIndex, bool aUp, int &aSelection);

    int fSelectedRuleIndex = -1;
    int fSelectedBackTrack = -1;
    int fSelectedBackTrackExcl = -1;
    int fSelectedInput = -1;
    int fSelectedInputExcl = -1;
    int fSelectedLookAhead = -1;
    int fSelectedLookAheadExcl = -1;
    int fSelectedSubstTable = -1;
};

// "/name" for each class of the list that has glyphs, in list order or reversed.
QString ClassesPreviewText(const TGlyphClassReferenceList &aList, bool aReversed);

} // namespace otdesigner
} // namespace vt
