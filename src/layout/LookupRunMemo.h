// What the subtables learn about single glyphs while one segment is shaped:
// which of their entries (items, pairs, rules, …) can act on a glyph, in
// entry order, and values computed over all their entries. Without it every
// glyph of a segment scans every entry of every subtable it meets. The
// layout model does not change while a segment is shaped, so nothing here
// is ever stale within one application of a feature set; the segment drops
// the memo whenever it starts another.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace vt {

class TLookupRunMemo {
public:
    // The entries i in [0, aCount) for which aAccepts(i), found on the first
    // question for (aOwner, aSlot, aGlyph). aSlot tells apart the questions
    // one owner asks.
    template <class Accepts>
    const std::vector<int> &Entries(const void *aOwner, int aSlot, int aGlyph, int aCount, Accepts aAccepts)
    {
        auto [at, inserted] = fEntries.try_emplace(TKey{aOwner, aSlot, aGlyph});
        if (inserted) {
            for (int i = 0; i < aCount; ++i)
                if (aAccepts(i))
                    at->second.push_back(i);
        }
        return at->second;
    }
    // aCompute() on the first question for (aOwner, aSlot, aKey).
    template <class Compute>
    qint64 Value(const void *aOwner, int aSlot, int aKey, Compute aCompute)
    {
        auto [at, inserted] = fValues.try_emplace(TKey{aOwner, aSlot, aKey});
        if (inserted)
            at->second = aCompute();
        return at->second;
    }
    void Clear()
    {
        fEntries.clear();
        fValues.clear();
        fGeneration = NextGeneration();
    }
    // Unique to this memo between two Clear calls, across all memos: what
    // was checked for one generation need not be checked again in it.
    quint64 Generation() const { return fGeneration; }

private:
    static quint64 NextGeneration()
    {
        static std::atomic<quint64> next{1};
        return next++;
    }

    quint64 fGeneration = NextGeneration();
    struct TKey {
        const void *Owner;
        int Slot;
        int Glyph;
        bool operator==(const TKey &) const = default;
    };
    struct TKeyHash {
        std::size_t operator()(const TKey &aKey) const
        {
            const std::size_t owner = std::hash<const void *>()(aKey.Owner);
            return owner ^ (std::size_t(quint32(aKey.Glyph)) * 0x9E3779B97F4A7C15ull) ^ std::size_t(aKey.Slot);
        }
    };
    std::unordered_map<TKey, std::vector<int>, TKeyHash> fEntries;
    std::unordered_map<TKey, qint64, TKeyHash> fValues;
};

} // namespace vt
