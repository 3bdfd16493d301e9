// TOwningList<T>: the ordered list that owns its objects, under the axis,
// master, instance and axis-value lists. Index access outside the list raises
// the list index error (EArgumentOutOfRangeException), which aborts the
// calling operation.
//
// The storage is a parameter: the lists that hold one item for each font
// master (a glyph's layers, a positioning value's layers) mostly hold just
// one, and a font makes them by the ten thousand, so they keep it inline
// (TInlineOwningStorage) instead of in a heap block of its own.
#pragma once

#include <QVarLengthArray>

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vt {

template <class T>
using TInlineOwningStorage = QVarLengthArray<std::unique_ptr<T>, 1>;

template <class T, class TStorage = std::vector<std::unique_ptr<T>>>
class TOwningList {
public:
    TOwningList() = default;
    TOwningList(const TOwningList &) = delete;
    TOwningList &operator=(const TOwningList &) = delete;
    virtual ~TOwningList() = default;

    int Count() const { return int(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }

    T *Items(int aIndex) const
    {
        if (!ValidIndex(aIndex))
            RaiseArgumentOutOfRange();
        return fItems[std::size_t(aIndex)].get();
    }
    T *operator[](int aIndex) const { return Items(aIndex); }
    T *First() const { return Items(0); }
    T *Last() const { return Items(Count() - 1); }

    int IndexOf(const T *aItem) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (fItems[std::size_t(i)].get() == aItem)
                return i;
        }
        return -1;
    }

    // Changes with every add, insert, removal and reordering, so that an index
    // kept beside the list knows when it no longer holds.
    std::uint64_t Revision() const { return fRevision; }

    // Room for aCount items in all, for a reader that knows how many follow.
    void Reserve(int aCount) { fItems.reserve(std::size_t(std::max(aCount, 0))); }
    T *Add(std::unique_ptr<T> aItem)
    {
        ++fRevision;
        fItems.push_back(std::move(aItem));
        return fItems.back().get();
    }
    // aIndex may be Count() (append).
    T *Insert(int aIndex, std::unique_ptr<T> aItem)
    {
        if (aIndex < 0 || aIndex > Count())
            RaiseArgumentOutOfRange();
        ++fRevision;
        return fItems.insert(fItems.begin() + aIndex, std::move(aItem))->get();
    }
    void Delete(int aIndex)
    {
        Items(aIndex);
        ++fRevision;
        fItems.erase(fItems.begin() + aIndex);
    }
    void Move(int aFrom, int aTo)
    {
        Items(aFrom);
        Items(aTo);
        ++fRevision;
        std::unique_ptr<T> item = std::move(fItems[std::size_t(aFrom)]);
        fItems.erase(fItems.begin() + aFrom);
        fItems.insert(fItems.begin() + aTo, std::move(item));
    }
    // Removes the item from the list and hands it to the caller.
    std::unique_ptr<T> Extract(int aIndex)
    {
        Items(aIndex);
        ++fRevision;
        std::unique_ptr<T> item = std::move(fItems[std::size_t(aIndex)]);
        fItems.erase(fItems.begin() + aIndex);
        return item;
    }
    // Empties the list, handing every item to the caller in order.
    TStorage TakeAll()
    {
        ++fRevision;
        return std::exchange(fItems, {});
    }
    void Clear()
    {
        ++fRevision;
        fItems.clear();
    }

    // Stable: equal items keep their order.
    template <class Less>
    void Sort(Less aLess)
    {
        ++fRevision;
        std::stable_sort(fItems.begin(), fItems.end(),
                         [&](const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) { return aLess(*a, *b); });
    }

    typename TStorage::const_iterator begin() const { return fItems.cbegin(); }
    typename TStorage::const_iterator end() const { return fItems.cend(); }

private:
    TStorage fItems;
    std::uint64_t fRevision = 0;
};

} // namespace vt
