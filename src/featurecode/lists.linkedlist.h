// A doubly linked list whose items know the list that holds them, so that an
// item can leave its list from either side in constant time. Token lists are
// built on it: a tokenizer appends, a walker moves along and splices in.
#pragma once

#include "framework/utils.exceptions.h"

#include <memory>

namespace vt {

VT_DECLARE_EXCEPTION(ELinkedListException, Exception);

class TLinkedListBase;

class TLinkedListItem : public TObjectEx {
public:
    TLinkedListItem() = default;
    TLinkedListItem(const TLinkedListItem &) = delete;
    TLinkedListItem &operator=(const TLinkedListItem &) = delete;
    // Freeing an item takes it out of its list first.
    ~TLinkedListItem() override;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<ELinkedListException>; }

    // Joins the neighbours, leaves the parent list consistent and resets its
    // cursor; the item is then in no list.
    void Unlink();

    TLinkedListItem *PrevItem() const { return fPrev; }
    TLinkedListItem *NextItem() const { return fNext; }
    TLinkedListBase *Parent() const { return fParent; }

private:
    friend class TLinkedListBase;
    TLinkedListItem *fPrev = nullptr;
    TLinkedListItem *fNext = nullptr;
    TLinkedListBase *fParent = nullptr;
};

// The untyped list; TLinkedList<T> gives it its item type. The list owns the
// items it holds.
class TLinkedListBase : public TObjectEx {
public:
    TLinkedListBase() = default;
    TLinkedListBase(const TLinkedListBase &) = delete;
    TLinkedListBase &operator=(const TLinkedListBase &) = delete;
    ~TLinkedListBase() override { Clear(); }

    int Count() const { return fCount; }
    // Frees the items from the first on; each one unlinks itself.
    void Clear();

protected:
    friend class TLinkedListItem;
    void AddItem(TLinkedListItem *aLink);
    void InsertItem(TLinkedListItem *aLink);
    void AddItemAfter(TLinkedListItem *aAfterLink, TLinkedListItem *aLink);
    TLinkedListItem *ItemAt(int aIndex);

    int fCount = 0;
    TLinkedListItem *fFirst = nullptr;
    TLinkedListItem *fLast = nullptr;
    TLinkedListItem *fCurrent = nullptr;
    int fIndex = -1;
};

template <class T>
class TLinkedList : public TLinkedListBase {
public:
    // Each adding operation takes over the item, out of whatever list held it.
    void Add(T *aLink) { AddItem(aLink); }
    void Push(T *aLink) { AddItem(aLink); }
    void Insert(T *aLink) { InsertItem(aLink); }
    void AddAfter(T *aAfterLink, T *aLink) { AddItemAfter(aAfterLink, aLink); }

    T *Peek() const { return static_cast<T *>(fLast); }
    // Pop and Shift hand the removed item to the caller; empty when the list is.
    std::unique_ptr<T> Pop() { return Take(fLast); }
    std::unique_ptr<T> Shift() { return Take(fFirst); }

    // Walks from the cursor, so that reading the list in order costs one step a call.
    T *GetItem(int aIndex) { return static_cast<T *>(ItemAt(aIndex)); }
    T *First() const { return static_cast<T *>(fFirst); }
    T *Last() const { return static_cast<T *>(fLast); }

private:
    std::unique_ptr<T> Take(TLinkedListItem *aLink)
    {
        if (!aLink)
            return nullptr;
        aLink->Unlink();
        return std::unique_ptr<T>(static_cast<T *>(aLink));
    }
};

} // namespace vt
