// TTableMaxp: the maximum profile. Version 0.5 (6 bytes, CFF fonts) holds only
// numGlyphs; version 1.0 (32 bytes) the TrueType limits too. Whatever version
// is read, the table holds 1.0 afterwards (a 0.5 table with zero limits).
#pragma once

#include "sfnt/FontTable.h"

#include <array>

namespace vt {

class TGlobalMetrics;
struct TCalculatedProperties;

class TTableMaxp : public TFontTable {
public:
    static constexpr qint32 cVersion05 = 0x00005000;
    static constexpr qint32 cVersion10 = 0x00010000;

    explicit TTableMaxp(const TTag &aTag = "maxp");

    void LoadFromStream(TByteReader &aReader) override;
    // Raises FontException "Unknown maxp table version (%d,%d)" for a version
    // other than 0.5 and 1.0.
    void SaveToStream(TByteWriter &aWriter) override;

    // The global metrics take the TrueType hinting limits, kept for fonts whose
    // hinting is kept.
    void GlobalMetricsImport(TGlobalMetrics &aGlobalMetrics) const;
    void ExportData(const TGlobalMetrics &aGlobalMetrics, const TCalculatedProperties &aCalculatedProperties,
                    int aNumGlyphs, bool aIsCFF, bool aKeepHinting);
    // Copies the version and all fifteen 16-bit fields.
    void Assign(const TTableMaxp &aTable);
    using TFontTable::Assign;

    qint32 Version() const { return fVersion; }
    void SetVersion(qint32 aVersion) { fVersion = aVersion; }
    quint16 NumGlyphs() const { return fNumGlyphs; }
    void SetNumGlyphs(quint16 aValue) { fNumGlyphs = aValue; }

    quint16 maxPoints = 0;
    quint16 maxContours = 0;
    quint16 maxCompositePoints = 0;
    quint16 maxCompositeContours = 0;
    quint16 maxZones = 0;
    quint16 maxTwilightPoints = 0;
    quint16 maxStorage = 0;
    quint16 maxFunctionDefs = 0;
    quint16 maxInstructionDefs = 0;
    quint16 maxStackElements = 0;
    quint16 maxSizeOfInstructions = 0;
    quint16 maxComponentElements = 0;
    quint16 maxComponentDepth = 0;

private:
    // The thirteen fields after numGlyphs, in file order.
    template <class Self> static auto Limits(Self &aSelf) -> std::array<decltype(&aSelf.maxPoints), 13>;

    qint32 fVersion = cVersion10;
    quint16 fNumGlyphs = 0;
};

} // namespace vt
