// TTablePost: the PostScript table: italic angle, underline, fixed pitch and
// one glyph name per glyph. Versions 1.0, 2.0 and 3.0 are read; 2.5, 4.0 and
// any other are reported and become version 2.0 without names. Written as
// version 2.0 when there are names, else 3.0. The memory fields are never
// kept.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontTable.h"

#include <QByteArray>
#include <vector>

namespace vt {

class TMetricsExtended;
class TVarInstance;
class TVariationMetrics;

class TTablePost : public TFontTable {
public:
    static constexpr int cMaxNameLength = 255;
    // Name strings a version 2.0 table can index (65535 - 258 + 1).
    static constexpr int cMaxStrings = 65278;

    explicit TTablePost(const TTag &aTag = "post");

    void LoadFromStream(TByteReader &aReader) override;
    void SaveToStream(TByteWriter &aWriter) override;

    // Empty for an index outside the entries.
    QByteArray GetPostScriptName(int aIndex) const;
    // Raises FontException "SetPostScriptName Index %d, Value %s, while count
    // is %d" for an index outside the entries. Names are cut to 255 bytes.
    void SetPostScriptName(int aIndex, const QByteArray &aName);
    void AddPostScriptName(const QByteArray &aName);

    // The italic angle in degrees to the extended metrics.
    void GlobalMetricsImport(TMetricsExtended &aMetricsExtended) const;
    // Underline thickness and position to unds and undo.
    void VariationMetricsImport(TVariationMetrics &aMetrics) const;
    // isFixedPitch is 1 for a Latin text PANOSE (family 2) that is monospaced
    // (proportion 9).
    void ExportData(const TVariationMetrics &aVariationMetrics, const TMetricsExtended &aMetricsExtended,
                    const TVarInstance &aVarInstance);
    int NumberOfEntries() const { return quint16(PostScriptNameEntries.size()); }

    TFixedRec FormatType() const { return fFormatType; }
    TFixedRec ItalicAngle() const { return fItalicAngle; }
    void SetItalicAngle(TFixedRec aValue) { fItalicAngle = aValue; }
    qint16 UnderlinePosition() const { return fUnderlinePosition; }
    void SetUnderlinePosition(qint16 aValue) { fUnderlinePosition = aValue; }
    qint16 UnderlineThickness() const { return fUnderlineThickness; }
    void SetUnderlineThickness(qint16 aValue) { fUnderlineThickness = aValue; }
    quint32 IsFixedPitch() const { return fIsFixedPitch; }
    void SetIsFixedPitch(quint32 aValue) { fIsFixedPitch = aValue; }

    // One name per glyph, single-byte characters.
    std::vector<QByteArray> PostScriptNameEntries;

private:
    void ReadNames(TByteReader &aReader);
    void WriteNames(TByteWriter &aWriter) const;
    // The warning, then version 2.0 without entries.
    void Unsupported(const char *aFormat, int aMajor, int aMinor);

    TFixedRec fFormatType;
    TFixedRec fItalicAngle;
    qint16 fUnderlinePosition = -217;
    qint16 fUnderlineThickness = 150;
    quint32 fIsFixedPitch = 0;
    quint32 fMaxMemType42 = 0;
    quint32 fMinMemType42 = 0;
    quint32 fMaxMemType1 = 0;
    quint32 fMinMemType1 = 0;
};

} // namespace vt
