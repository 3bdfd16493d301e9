// TActiveGSUBReverseData: the editing state of the reverse chained context
// page. The subtable has one rule: backtrack and lookahead classes around
// one input glyph, and the single substitution lookups that give the input
// glyphs and their substitutes. The backtrack is stored nearest the input
// first and shown farthest first, as on the chained context page.
#pragma once

#include "gui/otdesigner/pages/ActiveStates.h"

namespace vt {

class TContextRule;
class TContextSubstTableList;
class TGlyphClassReferenceList;

namespace otdesigner {

// The lookup kind a reverse chaining rule applies: single substitution.
inline constexpr int kReverseSubstitutionKind = 11;

class TActiveGSUBReverseData
    : public TActiveStateOf<TGSUBRevChainingContextLookupSub, rccdcRebuildListBoxes | rccdcUpdateRefCounters> {
public:
    using TActiveStateOf::TActiveStateOf;

    void Init() override;

    // The lists of the subtable's rule; nil without a subtable.
    TGlyphClassReferenceList *BackTrack() const;
    TGlyphClassReferenceList *LookAhead() const;
    TContextSubstTableList *SubstTables() const;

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
    void MoveSelectedBacktrack(bool aUp);
    void MoveLookahead(int aIndex, bool aUp);
    void MoveSubst(int aIndex, bool aUp);
    void ForceRebuildListBoxes() { AddAdditionalChanges(rccdcRebuildListBoxes); }

    // The backtrack as read, the input glyph the first substitution gives
    // (when it is a single substitution with an item), then the lookahead;
    // classes without glyphs are left out.
    QString SelectionToPreviewText() const override;

private:
    TContextRule *Rule() const;

    int fSelectedBackTrack = -1;
    int fSelectedLookAhead = -1;
    int fSelectedSubstTable = -1;
};

} // namespace otdesigner
} // namespace vt
