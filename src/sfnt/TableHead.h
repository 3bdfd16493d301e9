// TTableHead: the font header (54 bytes). Writing always sets version 1.0, the
// magic number, fontDirectionHint 2 and glyphDataFormat 0; everything else is
// written as stored. Reading checks nothing.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontTable.h"

namespace vt {

class TGlobalMetrics;
class TVarInstance;
struct TCalculatedProperties;

class TTableHead : public TFontTable {
public:
    static constexpr quint32 cMagicNumber = 0x5F0F3CF5;

    explicit TTableHead(const TTag &aTag = "head");

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    // The global metrics take fontRevision, unitsPerEm, created, modified,
    // lowestRecPPEM and flags; the rest is recomputed on export.
    void GlobalMetricsImport(TGlobalMetrics &aGlobalMetrics) const;
    // From the global metrics (lowestRecPPEM at least 7), macStyle from the
    // instance's fsSelection, the bounding box from the calculated properties
    // rounded and clamped to 16 bits. indexToLocFormat is the exporter's.
    void MetricsExport(const TGlobalMetrics &aGlobalMetrics, const TVarInstance &aVarInstance,
                       const TCalculatedProperties &aCalculatedProperties);

    TFixedRec FontRevision() const { return fFontRevision; }
    void SetFontRevision(TFixedRec aValue) { fFontRevision = aValue; }
    quint32 CheckSumAdjustment() const { return fCheckSumAdjustment; }
    void SetCheckSumAdjustment(quint32 aValue) { fCheckSumAdjustment = aValue; }
    quint16 Flags() const { return fFlags; }
    void SetFlags(quint16 aValue) { fFlags = aValue; }
    quint16 UnitsPerEm() const { return fUnitsPerEm; }
    TFixedRec Version() const { return fVersion; }
    quint32 MagicNumber() const { return fMagicNumber; }
    qint16 FontDirectionHint() const { return fFontDirectionHint; }
    qint16 GlyphDataFormat() const { return fGlyphDataFormat; }

    qint64 Created = 0;
    qint64 Modified = 0;
    qint16 xMin = 0;
    qint16 yMin = 0;
    qint16 xMax = 0;
    qint16 yMax = 0;
    quint16 MacStyle = 0;
    quint16 LowestRecPPEM = 7;
    qint16 IndexToLocFormat = 0;

private:
    TFixedRec fVersion;
    TFixedRec fFontRevision;
    quint32 fCheckSumAdjustment = 0;
    quint32 fMagicNumber = cMagicNumber;
    quint16 fFlags = 3;
    qint16 fGlyphDataFormat = 0;
    qint16 fFontDirectionHint = 2;
    quint16 fUnitsPerEm = 2048;
};

// The current time as seconds since 1904-01-01 00:00 UTC.
qint64 LongDateTimeNowUTC();

} // namespace vt
