// TActiveChainedContextData: the editing state of the chained context page.
// It edits one rule of a contextual subtable at a time: the rule's three
// class sequences and nested lookups, and the subtable's three include
// lists, each with its selected row (-1 for none). The backtrack is stored
// nearest the input first, as the font stores it, and shown farthest first;
// SelectedBackTrackReversed converts between the two.
#pragma once

#include "gui/otdesigner/pages/ActiveContextRuleData.h"

namespace vt {

class TContextRule;

namespace otdesigner {

class TActiveChainedContextData
    : public TActiveContextRuleData<TAbstractContextBaseLookupSub, ccdcRebuildListBoxes, ccdcUpdateRefCounters> {
public:
    using TActiveContextRuleData::TActiveContextRuleData;

    void Init() override;

    // The selected rule's input (nil without one) and the subtable's
    // include lists; its other lists come with TActiveContextRuleData.
    TGlyphClassReferenceList *Input() const;
    TGlyphClassReferenceList *BackTrackExcl() const;
    TGlyphClassReferenceList *InputExcl() const;
    TGlyphClassReferenceList *LookAheadExcl() const;

    TContextRule *SelectedRule() const;
    int SelectedRuleIndex() const { return fSelectedRuleIndex; }
    // Every selection goes back to the first row of its list.
    void SetSelectedRuleIndex(int aIndex);
    int SelectedBackTrackExcl() const { return fSelectedBackTrackExcl; }
    void SetSelectedBackTrackExcl(int aRow) { fSelectedBackTrackExcl = aRow; }
    int SelectedInput() const { return fSelectedInput; }
    void SetSelectedInput(int aRow) { fSelectedInput = aRow; }
    int SelectedInputExcl() const { return fSelectedInputExcl; }
    void SetSelectedInputExcl(int aRow) { fSelectedInputExcl = aRow; }
    int SelectedLookAheadExcl() const { return fSelectedLookAheadExcl; }
    void SetSelectedLookAheadExcl(int aRow) { fSelectedLookAheadExcl = aRow; }
    // The selected nested lookup's sequence index; -1 without one.
    int Sequence() const;
    void SetSequence(int aSequence);

    void AddInput(TGlyphClass *aClass);
    void AddBackTrackExcl(TGlyphClass *aClass);
    void AddInputExcl(TGlyphClass *aClass);
    void AddLookAheadExcl(TGlyphClass *aClass);
    void DeleteInput();
    void DeleteBackTrackExcl();
    void DeleteInputExcl();
    void DeleteLookAheadExcl();
    void MoveInput(int aIndex, bool aUp);

    // "/name" per class of the rule, backtrack as read, then input, then
    // lookahead. A class with no glyph of its own (class 0, an emptied
    // class) has no glyph to show and is left out.
    QString SelectionToPreviewText() const override;

protected:
    TContextRule *Rule() const override { return SelectedRule(); }

private:
    int fSelectedRuleIndex = -1;
    int fSelectedBackTrackExcl = -1;
    int fSelectedInput = -1;
    int fSelectedInputExcl = -1;
    int fSelectedLookAheadExcl = -1;
};

// "/name" for each class of the list that has glyphs, in list order or reversed.
QString ClassesPreviewText(const TGlyphClassReferenceList &aList, bool aReversed);

} // namespace otdesigner
} // namespace vt
