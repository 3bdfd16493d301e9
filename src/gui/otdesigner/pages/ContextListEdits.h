// The list edits the two contextual pages' states share: a selected entry
// deleted or moved with its selection, and the backtrack, which is stored
// nearest the input first but shown farthest first. Each answers whether
// the list changed.
#pragma once

#include "layout/GlyphClass.h"

#include <algorithm>

namespace vt::otdesigner {

// Removes the selected entry; a selection past the new end moves back to
// the new last entry (-1 for an emptied list).
template <class TList>
bool DeleteSelectedEntry(TList *aList, int &aSelection)
{
    if (!aList || !aList->ValidIndex(aSelection))
        return false;
    aList->Delete(aSelection);
    aSelection = std::min(aSelection, aList->Count() - 1);
    return true;
}

// Moves the entry at aIndex one place up (towards 0) or down; the selection
// goes with it.
template <class TList>
bool MoveEntry(TList *aList, int aIndex, bool aUp, int &aSelection)
{
    const int target = aIndex + (aUp ? -1 : 1);
    if (!aList || !aList->ValidIndex(aIndex) || !aList->ValidIndex(target))
        return false;
    aList->Move(aIndex, target);
    aSelection = target;
    return true;
}

// The shown row of a stored backtrack position and back; -1 for none.
inline int BackTrackRow(const TGlyphClassReferenceList *aList, int aStored)
{
    return aList && aStored >= 0 ? aList->Count() - aStored - 1 : -1;
}

inline int BackTrackStored(const TGlyphClassReferenceList *aList, int aRow)
{
    return aList && aRow >= 0 ? aList->Count() - aRow - 1 : -1;
}

// The new class stands next to the input, shown last.
inline bool AddBackTrackEntry(TGlyphClassReferenceList *aList, TGlyphClass *aClass, int &aStored)
{
    if (!aList || !aClass)
        return false;
    aList->Insert(0, aClass);
    aStored = 0;
    return true;
}

// The row shown where the deleted one was keeps the selection, or the new
// last row when the deleted one was last.
inline bool DeleteBackTrackEntry(TGlyphClassReferenceList *aList, int &aStored)
{
    if (!aList || !aList->ValidIndex(aStored))
        return false;
    const int row = BackTrackRow(aList, aStored);
    aList->Delete(aStored);
    aStored = BackTrackStored(aList, aList->IsEmpty() ? -1 : std::min(row, aList->Count() - 1));
    return true;
}

// Up moves the entry away from the input: one row higher as shown, one
// stored position further.
inline bool MoveBackTrackEntry(TGlyphClassReferenceList *aList, bool aUp, int &aStored)
{
    return aList && MoveEntry(aList, aStored, !aUp, aStored);
}

} // namespace vt::otdesigner
