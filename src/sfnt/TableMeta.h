// TTableMeta: the metadata table's design languages ("dlng") and supported
// languages ("slng"), UTF-8 without terminator. Other data maps are dropped.
#pragma once

#include "sfnt/FontTable.h"

namespace vt {

class TGlobalMetrics;

class TTableMeta : public TFontTable {
public:
    // Longer data maps are ignored.
    static constexpr qint64 cMaxDataLength = 10000;

    explicit TTableMeta(const TTag &aTag = "meta");

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;
    bool IsEmpty() const override { return fDataDlng.isEmpty() && fDataSlng.isEmpty(); }

    void GlobalMetricsImport(TGlobalMetrics &aGlobalMetrics) const;
    void GlobalMetricsExport(const TGlobalMetrics &aGlobalMetrics);

    // The number of non-empty strings.
    int NumDataMaps() const { return (fDataDlng.isEmpty() ? 0 : 1) + (fDataSlng.isEmpty() ? 0 : 1); }

    quint32 fVersion = 1;
    quint32 fFlags = 0;
    QString fDataDlng;
    QString fDataSlng;
};

} // namespace vt
