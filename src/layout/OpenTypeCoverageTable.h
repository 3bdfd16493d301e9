// TOpenTypeCoverageTable: the glyphs of one Coverage table in coverage-index
// order. Every layout subtable reads and writes its coverages through this
// class. Writing picks format 1 (a glyph array) or format 2 (ranges),
// whichever is strictly smaller, format 2 on a tie. Nothing re-sorts: callers
// sort first (SortByGlyphIndex) when the coverage must be ascending.
#pragma once

#include "layout/GlyphIdList.h"

namespace vt {

class TByteReader;
class TByteWriter;
class TOpenTypeFeatureSet;

class TOpenTypeCoverageTable : public TGlyphIdList {
public:
    explicit TOpenTypeCoverageTable(TOpenTypeFeatureSet *aFeatureSet = nullptr) : fFeatureSet(aFeatureSet) {}

    // The set this table was made for; kept for its owner only.
    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }

    // Clears, then reads a format word and its body. Raises
    // EOTLFTableReaderException for an unknown format and for a body that
    // does not fit in the reader's bytes.
    void LoadFromStream(TByteReader &aStream);
    // A glyph array without a format word: a count, then the ids, appended.
    // With aStartWithSecondGlyph the count includes a first glyph that is not
    // stored (input sequences of context rules).
    void LoadFromStreamFormat1(TByteReader &aStream, bool aStartWithSecondGlyph = false);

    void SaveToStream(TByteWriter &aStream) const;
    void SaveToStreamFormat1(TByteWriter &aStream) const;
    void SaveToStreamFormat2(TByteWriter &aStream) const;

    void SortByGlyphIndex() { Sort(); }

private:
    void LoadFormat2Body(TByteReader &aStream);

    TOpenTypeFeatureSet *fFeatureSet = nullptr;
};

} // namespace vt
