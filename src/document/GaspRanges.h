// TGaspRanges: the font's gasp ranges (the model of the OpenType gasp table),
// in table order: a range covers the sizes above the previous range's limit
// up to its own RangeMaxPPEM.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QIODevice>

#include <initializer_list>
#include <vector>

namespace vt {

class TVariationMetrics;

class TGaspRanges {
public:
    TGaspRanges() = default;
    TGaspRanges(std::initializer_list<TGaspRange> aRanges) : fItems(aRanges) {}

    int Count() const { return int(fItems.size()); }
    size_t size() const { return fItems.size(); }
    bool empty() const { return fItems.empty(); }
    const TGaspRange &operator[](size_t aIndex) const { return fItems[aIndex]; }
    TGaspRange &operator[](size_t aIndex) { return fItems[aIndex]; }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }
    auto begin() { return fItems.begin(); }
    auto end() { return fItems.end(); }
    void push_back(const TGaspRange &aRange) { fItems.push_back(aRange); }
    void clear() { fItems.clear(); }

    TGaspRange &AddGaspRange(int aMaxPPEM, int aBehavior);
    // Limits and behaviours only; indexes and selection start afresh.
    void Assign(const TGaspRanges &aSource);
    void ClearSelection();
    void RebuildIds();
    // By limit; equal limits keep their previous order.
    void SortRangesByLimit();
    // The three default ranges, the first limit by the weight class.
    void Generate(int aWeightClass);
    // The first ten ranges at most take or give their limits as the
    // metrics' gasp values.
    void ProcessMetrics(const TVariationMetrics &aMetrics);
    void UpdateMetrics(TVariationMetrics &aMetrics) const;

    // i32 LE version 1, i32 LE count, then per range u16 BE limit and
    // behaviour. The reader empties the list first.
    void SaveToStream(QIODevice &aStream) const;
    void LoadFromStream(QIODevice &aStream);

private:
    std::vector<TGaspRange> fItems;
};

} // namespace vt
