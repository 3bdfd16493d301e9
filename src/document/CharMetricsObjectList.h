// TCharMetricsObjectList: side-bearings computed optically for the characters
// of a font, one entry per code point. The optical metrics worker fills it;
// the metrics actions look its entries up by code point.
#pragma once

#include <QHash>

namespace vt {

struct TCharMetricsObject {
    int lsb = 0;
    int rsb = 0;
};

class TCharMetricsObjectList {
public:
    void Add(qint32 aCodePoint, int aLsb, int aRsb) { fItems.insert(aCodePoint, {aLsb, aRsb}); }
    int Count() const { return int(fItems.size()); }
    void Clear() { fItems.clear(); }
    // The entry of the code point, or none.
    const TCharMetricsObject *CharMetricsByCodePoint(qint32 aCodePoint) const
    {
        const auto it = fItems.constFind(aCodePoint);
        return it == fItems.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<qint32, TCharMetricsObject> fItems;
};

} // namespace vt
