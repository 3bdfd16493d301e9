// TCharMetricsObjectList: side-bearings computed optically for the characters
// of a font, one entry per code point, in the order the entries were made.
// The optical metrics worker fills it; the metrics actions look its entries
// up by code point.
#pragma once

#include <QHash>

#include <vector>

namespace vt {

struct TCharMetricsObject {
    qint32 CodePoint = 0;
    int lsb = 0;
    int rsb = 0;
};

class TCharMetricsObjectList {
public:
    // Sets both bearings of the code point's entry (made when missing).
    void Add(qint32 aCodePoint, int aLsb, int aRsb)
    {
        TCharMetricsObject &entry = force(aCodePoint);
        entry.lsb = aLsb;
        entry.rsb = aRsb;
    }
    // One bearing; a missing entry is made with zero bearings first.
    void SetLSB(qint32 aCodePoint, int aValue) { force(aCodePoint).lsb = aValue; }
    void SetRSB(qint32 aCodePoint, int aValue) { force(aCodePoint).rsb = aValue; }
    int Count() const { return int(fItems.size()); }
    const TCharMetricsObject &Items(int aIndex) const { return fItems.at(size_t(aIndex)); }
    TCharMetricsObject &Items(int aIndex) { return fItems.at(size_t(aIndex)); }
    void Clear()
    {
        fItems.clear();
        fIndex.clear();
    }
    // The entry of the code point, or none.
    const TCharMetricsObject *CharMetricsByCodePoint(qint32 aCodePoint) const
    {
        const auto it = fIndex.constFind(aCodePoint);
        return it == fIndex.constEnd() ? nullptr : &fItems[size_t(it.value())];
    }

private:
    TCharMetricsObject &force(qint32 aCodePoint)
    {
        const auto it = fIndex.constFind(aCodePoint);
        if (it != fIndex.constEnd())
            return fItems[size_t(it.value())];
        fIndex.insert(aCodePoint, int(fItems.size()));
        return fItems.emplace_back(TCharMetricsObject{aCodePoint, 0, 0});
    }

    std::vector<TCharMetricsObject> fItems;
    QHash<qint32, int> fIndex;
};

} // namespace vt
