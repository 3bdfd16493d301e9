// TTableOS_2: the OS/2 and Windows metrics table, versions 0 to 5. A version
// below 4 is read and raised to 4, so it is written back with the fields of
// version 4 (96 bytes); version 5 keeps its optical point sizes (100 bytes).
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "sfnt/FontTable.h"

namespace vt {

class TGlobalMetrics;
class TGeneralFontInfoItem;
class TVarInstance;
class TVariationMetrics;
struct TCalculatedProperties;

class TTableOS_2 : public TFontTable {
public:
    explicit TTableOS_2(const TTag &aTag = "OS/2");

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    // The global metrics take fsType (embedding), the code-page and Unicode
    // ranges, the vendor and the use-typographic-metrics bit of fsSelection.
    void GlobalMetricsImport(TGlobalMetrics &aGlobalMetrics) const;
    // The typographic and clipping metrics, x-height, cap height, sub- and
    // superscript and strikeout to the default master's metrics.
    void VariationMetricsImport(TVariationMetrics &aMetrics) const;
    // Width, weight, PANOSE, family class and fsSelection to the instance.
    void VarInstanceImport(TVarInstance &aVarInstance) const;
    // Version 1 for a symbol font, else 4; every value truncated to its field.
    // usMaxContext is the exporter's, from the layout tables.
    void ExportData(const TGlobalMetrics &aGlobalMetrics, const TVariationMetrics &aVariationMetrics, bool aIsSymbol,
                    const TCalculatedProperties &aCalculatedProperties, const TVarInstance &aVarInstance);
    // Weight, selection, regular and italic bits; the symbol flag only when
    // the table says so (code-page bit 31 of version 1 and above).
    void AddGeneralFontInfo(TGeneralFontInfoItem &aItem) const;

    quint16 Version = 4;
    qint16 xAvgCharWidth = 0;
    quint16 usWeightClass = 400;
    quint16 usWidthClass = 5;
    quint16 fsType = 8;
    qint16 ySubscriptXSize = 1434;
    qint16 ySubscriptYSize = 1331;
    qint16 ySubscriptXOffset = 0;
    qint16 ySubscriptYOffset = 283;
    qint16 ySuperscriptXSize = 1434;
    qint16 ySuperscriptYSize = 1331;
    qint16 ySuperscriptXOffset = 0;
    qint16 ySuperscriptYOffset = 977;
    qint16 yStrikeoutSize = 102;
    qint16 yStrikeoutPosition = 530;
    qint16 sFamilyClass = 0;
    TPanose panose;
    quint32 ulUnicodeRange1 = 3;
    quint32 ulUnicodeRange2 = 0;
    quint32 ulUnicodeRange3 = 0;
    quint32 ulUnicodeRange4 = 0;
    TTag achVendID = "    ";
    quint16 fsSelection = 64;
    quint16 usFirstCharIndex = 0;
    quint16 usLastCharIndex = 0;
    qint16 sTypoAscender = 1491;
    qint16 sTypoDescender = -431;
    qint16 sTypoLineGap = 307;
    quint16 usLowerPointSize = 0;
    quint16 usUpperPointSize = 0xFFFF;
    quint32 ulCodePageRange2 = 0;
    quint32 ulCodePageRange1 = 1;
    qint16 sCapHeight = 0;
    qint16 sxHeight = 0;
    quint16 usDefaultChar = 0;
    quint16 usBreakChar = 0;
    quint16 usWinAscent = 1854;
    quint16 usWinDescent = 434;
    quint16 usMaxContext = 0;
};

} // namespace vt
