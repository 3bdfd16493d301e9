/*
 * Keeps the neighbour links, both ends and the count of a list in step while items are added,
 * moved or freed. Each adding operation first unlinks the item from the list that held it. The
 * list also remembers the last position read by index, and changes that can shift indexes drop it.
 */
#include "featurecode/lists.linkedlist.h"

namespace vt {

TLinkedListItem::~TLinkedListItem()
{
    Unlink();
}

void TLinkedListItem::Unlink()
{
    if (fPrev)
        fPrev->fNext = fNext;
    if (fNext)
        fNext->fPrev = fPrev;
    if (fParent) {
        if (fParent->fFirst == this)
            fParent->fFirst = fNext;
        if (fParent->fLast == this)
            fParent->fLast = fPrev;
        --fParent->fCount;
        fParent->fIndex = -1;
        fParent->fCurrent = nullptr;
        fParent = nullptr;
    }
    fNext = nullptr;
    fPrev = nullptr;
}

void TLinkedListBase::Clear()
{
    // Deleting an item unlinks it, which moves fFirst on; that is what ends the loop.
    while (fFirst)
        delete fFirst;
}

void TLinkedListBase::AddItem(TLinkedListItem *aLink)
{
    aLink->Unlink();
    aLink->fParent = this;
    if (!fFirst)
        fFirst = aLink;
    // The remembered position is left alone, since appending shifts no index.
    aLink->fPrev = fLast;
    aLink->fNext = nullptr;
    if (fLast)
        fLast->fNext = aLink;
    fLast = aLink;
    ++fCount;
}

void TLinkedListBase::InsertItem(TLinkedListItem *aLink)
{
    aLink->Unlink();
    aLink->fParent = this;
    aLink->fPrev = nullptr;
    aLink->fNext = fFirst;
    if (fFirst)
        fFirst->fPrev = aLink;
    fFirst = aLink;
    if (!fLast)
        fLast = aLink;
    ++fCount;
    fIndex = -1;
    fCurrent = nullptr;
}

void TLinkedListBase::AddItemAfter(TLinkedListItem *aAfterLink, TLinkedListItem *aLink)
{
    if (!fFirst || !aAfterLink) {
        InsertItem(aLink);
        return;
    }
    if (aAfterLink == aLink)
        return;
    // Must come before aAfterLink->fNext is read, because aLink may itself be that next item.
    aLink->Unlink();
    aLink->fParent = this;
    aLink->fPrev = aAfterLink;
    aLink->fNext = aAfterLink->fNext;
    if (aAfterLink->fNext)
        aAfterLink->fNext->fPrev = aLink;
    else
        fLast = aLink;
    aAfterLink->fNext = aLink;
    ++fCount;
    fIndex = -1;
    fCurrent = nullptr;
}

TLinkedListItem *TLinkedListBase::ItemAt(int aIndex)
{
    if (aIndex < 0 || aIndex >= fCount)
        RaiseError(QStringLiteral("GetItem: List index out of bounds \"%d\""), {aIndex});
    if (fIndex == -1) {
        fIndex = 0;
        fCurrent = fFirst;
    }
    // With the cursor at 5, index 7 takes two steps forward and index 4 one step back.
    for (; fIndex < aIndex; ++fIndex)
        fCurrent = fCurrent->fNext;
    for (; fIndex > aIndex; --fIndex)
        fCurrent = fCurrent->fPrev;
    return fCurrent;
}

} // namespace vt
