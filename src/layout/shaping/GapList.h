// The glyphs of a script segment: a gap buffer. A lookup walks the segment
// from one end to the other and changes it where it stands, so the free
// room is kept where the last change was: inserting or removing glyphs next
// to it moves no others, and a walk moves each glyph at most once instead of
// once per change before it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace vt {

template <class TItem> class TGapList {
public:
    std::size_t size() const { return fItems.size() - GapLength(); }
    bool empty() const { return size() == 0; }
    TItem &operator[](std::size_t aIndex) { return fItems[Physical(aIndex)]; }
    const TItem &operator[](std::size_t aIndex) const { return fItems[Physical(aIndex)]; }
    TItem &front() { return (*this)[0]; }
    const TItem &front() const { return (*this)[0]; }
    TItem &back() { return (*this)[size() - 1]; }
    const TItem &back() const { return (*this)[size() - 1]; }
    // Room for aCount items in all.
    void reserve(std::size_t aCount)
    {
        if (aCount > size())
            Grow(aCount - size());
    }
    void push_back(TItem aItem) { insert(size(), std::move(aItem)); }
    void insert(std::size_t aIndex, TItem aItem)
    {
        MakeRoom(aIndex, 1);
        fItems[fGapStart++] = std::move(aItem);
    }
    // Moves the items of [aFirst, aLast) in at aIndex.
    template <class TIterator> void insert(std::size_t aIndex, TIterator aFirst, TIterator aLast)
    {
        MakeRoom(aIndex, std::size_t(std::distance(aFirst, aLast)));
        for (; aFirst != aLast; ++aFirst)
            fItems[fGapStart++] = std::move(*aFirst);
    }
    void erase(std::size_t aIndex, std::size_t aCount = 1)
    {
        MoveGap(aIndex);
        for (std::size_t i = 0; i < aCount; ++i)
            fItems[fGapEnd + i] = TItem();
        fGapEnd += aCount;
    }
    // How many items changing the list has moved, growth included: the
    // cost of its changes.
    unsigned long long Moves() const { return fMoves; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const TItem *;
        using reference = const TItem &;
        const_iterator(const TGapList *aList, std::size_t aIndex) : fList(aList), fIndex(aIndex) {}
        const TItem &operator*() const { return (*fList)[fIndex]; }
        const TItem *operator->() const { return &(*fList)[fIndex]; }
        const_iterator &operator++()
        {
            ++fIndex;
            return *this;
        }
        bool operator==(const const_iterator &aOther) const { return fIndex == aOther.fIndex; }
        bool operator!=(const const_iterator &aOther) const { return fIndex != aOther.fIndex; }

    private:
        const TGapList *fList;
        std::size_t fIndex;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::size_t GapLength() const { return fGapEnd - fGapStart; }
    std::size_t Physical(std::size_t aIndex) const { return aIndex < fGapStart ? aIndex : aIndex + GapLength(); }

    void MoveGap(std::size_t aIndex)
    {
        // Without room, the gap may stand anywhere.
        if (GapLength() == 0) {
            fGapStart = fGapEnd = aIndex;
        } else if (aIndex < fGapStart) {
            const std::size_t count = fGapStart - aIndex;
            for (std::size_t i = 0; i < count; ++i)
                fItems[fGapEnd - 1 - i] = std::move(fItems[fGapStart - 1 - i]);
            fGapStart -= count;
            fGapEnd -= count;
            fMoves += count;
        } else if (aIndex > fGapStart) {
            const std::size_t count = aIndex - fGapStart;
            for (std::size_t i = 0; i < count; ++i)
                fItems[fGapStart + i] = std::move(fItems[fGapEnd + i]);
            fGapStart += count;
            fGapEnd += count;
            fMoves += count;
        }
    }

    void MakeRoom(std::size_t aIndex, std::size_t aCount)
    {
        if (GapLength() < aCount)
            Grow(aCount);
        MoveGap(aIndex);
    }

    // At least aCount more free places, and twice the items at least, so
    // that growing costs a constant per item.
    void Grow(std::size_t aCount)
    {
        const std::size_t count = size();
        const std::size_t capacity = std::max(count + aCount, 2 * count + 16);
        std::vector<TItem> items(capacity);
        for (std::size_t i = 0; i < fGapStart; ++i)
            items[i] = std::move(fItems[i]);
        const std::size_t tail = fItems.size() - fGapEnd;
        for (std::size_t i = 0; i < tail; ++i)
            items[capacity - tail + i] = std::move(fItems[fGapEnd + i]);
        fMoves += count;
        fGapEnd = capacity - tail;
        fItems = std::move(items);
    }

    std::vector<TItem> fItems;
    std::size_t fGapStart = 0;
    std::size_t fGapEnd = 0;
    unsigned long long fMoves = 0;
};

} // namespace vt
