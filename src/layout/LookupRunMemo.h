// What the subtables learn about single glyphs while one segment is shaped:
// which of their entries (items, pairs, rules, …) can act on a glyph, in
// entry order, and values computed over all their entries. Without it every
// glyph of a segment scans every entry of every subtable it meets. The
// layout model does not change while a segment is shaped, so nothing here
// is ever stale within one application of a feature set; the segment drops
// the memo whenever it starts another.
//
// Every glyph of every walk asks here, mostly to learn that a subtable has
// nothing for it, so the answers sit in one open-addressing table: a
// question costs a hash and usually one probe, an empty answer allocates
// nothing, and Clear only moves a stamp on.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace vt {

class TLookupRunMemo {
public:
    // The entries i in [0, aCount) for which aAccepts(i), found on the first
    // question for (aOwner, aSlot, aGlyph). aSlot tells apart the questions
    // one owner asks. The list stays valid until the next Clear.
    template <class Accepts>
    const std::vector<int> &Entries(const void *aOwner, int aSlot, int aGlyph, int aCount, Accepts aAccepts)
    {
        bool inserted = false;
        TCell &cell = Find(fEntries, aOwner, aSlot, aGlyph, inserted);
        if (inserted) {
            cell.Value = -1;
            for (int i = 0; i < aCount; ++i) {
                if (!aAccepts(i))
                    continue;
                if (cell.Value < 0)
                    cell.Value = NewList();
                (*fLists)[std::size_t(cell.Value)].push_back(i);
            }
        }
        return cell.Value < 0 ? kNone : (*fLists)[std::size_t(cell.Value)];
    }
    // aCompute() on the first question for (aOwner, aSlot, aKey). aCompute
    // may ask this memo itself: the answer is stored after it returned.
    template <class Compute>
    qint64 Value(const void *aOwner, int aSlot, int aKey, Compute aCompute)
    {
        bool inserted = false;
        const TCell &cell = Find(fValues, aOwner, aSlot, aKey, inserted);
        if (!inserted)
            return cell.Value;
        const qint64 value = aCompute();
        Find(fValues, aOwner, aSlot, aKey, inserted).Value = value;
        return value;
    }
    void Clear()
    {
        fEntries.Clear();
        fValues.Clear();
        fListsUsed = 0;
        fGeneration = 0;
    }
    // Unique to this memo between two Clear calls, across all memos: what
    // was checked for one generation need not be checked again in it. Drawn
    // on first request, so that a memo nobody asks costs nothing to make.
    quint64 Generation() const
    {
        if (fGeneration == 0)
            fGeneration = NextGeneration();
        return fGeneration;
    }

private:
    static quint64 NextGeneration()
    {
        static std::atomic<quint64> next{1};
        return next++;
    }

    struct TCell {
        const void *Owner = nullptr;
        qint32 Slot = 0;
        qint32 Key = 0;
        // The cell holds an answer when its stamp is the table's.
        quint32 Stamp = 0;
        qint64 Value = 0;
    };
    struct TTable {
        std::vector<TCell> Cells;
        quint32 Stamp = 1;
        std::size_t Used = 0;
        void Clear()
        {
            Used = 0;
            if (++Stamp == 0) {
                // After four billion clears the old stamps come round again.
                Cells.assign(Cells.size(), TCell());
                Stamp = 1;
            }
        }
    };

    static std::size_t Hash(const void *aOwner, int aSlot, int aKey)
    {
        std::uint64_t x = std::uint64_t(reinterpret_cast<std::uintptr_t>(aOwner)) ^ (std::uint64_t(quint32(aSlot)) << 40)
                          ^ (std::uint64_t(quint32(aKey)) * 0x9E3779B97F4A7C15ull);
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 29;
        return std::size_t(x);
    }

    // The cell of the key, a fresh one (aInserted) when it held no answer.
    TCell &Find(TTable &aTable, const void *aOwner, int aSlot, int aKey, bool &aInserted)
    {
        if ((aTable.Used + 1) * 2 > aTable.Cells.size())
            Grow(aTable);
        const std::size_t mask = aTable.Cells.size() - 1;
        for (std::size_t i = Hash(aOwner, aSlot, aKey) & mask;; i = (i + 1) & mask) {
            TCell &cell = aTable.Cells[i];
            if (cell.Stamp != aTable.Stamp) {
                cell = {aOwner, aSlot, aKey, aTable.Stamp, 0};
                ++aTable.Used;
                aInserted = true;
                return cell;
            }
            if (cell.Owner == aOwner && cell.Slot == aSlot && cell.Key == aKey)
                return cell;
        }
    }
    static void Grow(TTable &aTable)
    {
        std::vector<TCell> old;
        old.swap(aTable.Cells);
        aTable.Cells.assign(old.empty() ? 64 : old.size() * 2, TCell());
        const std::size_t mask = aTable.Cells.size() - 1;
        for (const TCell &cell : old) {
            if (cell.Stamp != aTable.Stamp)
                continue;
            std::size_t i = Hash(cell.Owner, cell.Slot, cell.Key) & mask;
            while (aTable.Cells[i].Stamp == aTable.Stamp)
                i = (i + 1) & mask;
            aTable.Cells[i] = cell;
        }
    }
    // A cleared list from the pool; the pool keeps its lists' memory over
    // Clear, and a deque keeps handed-out lists in place while it grows.
    qint64 NewList()
    {
        if (!fLists)
            fLists.emplace();
        if (fListsUsed == fLists->size())
            fLists->emplace_back();
        (*fLists)[fListsUsed].clear();
        return qint64(fListsUsed++);
    }

    static inline const std::vector<int> kNone{};
    mutable quint64 fGeneration = 0;
    TTable fEntries;
    TTable fValues;
    // Made with the first list: an empty deque already allocates, and
    // subtables make a memo of their own for every glyph of a segment that
    // keeps none.
    std::optional<std::deque<std::vector<int>>> fLists;
    std::size_t fListsUsed = 0;
};

} // namespace vt
