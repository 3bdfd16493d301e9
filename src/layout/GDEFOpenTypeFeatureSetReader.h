// Reading GDEF: the table is not kept, its content is spread over the model.
// Glyph classes go to the glyphs (TLayoutFont::SetGlyphOTType), ligature
// carets to anchors of the class "caret" (per master when a caret varies),
// mark attachment classes and mark filtering sets to the feature set's
// AttachClasses and FilterClasses, the item variation store to the font's.
// It runs before GSUB and GPOS are read, whose lookup flags name those
// classes by number.
#pragma once

#include "framework/utils.exceptions.h"
#include "layout/OTLFTableReaderException.h"

namespace vt {

class TByteReader;
class TOpenTypeFeatureSet;

class TGDEFOpenTypeFeatureSetReader : public TObjectEx {
public:
    explicit TGDEFOpenTypeFeatureSetReader(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EOTLFTableReaderException>; }

    // aStream covers the table (nothing beyond it) and stands at its start.
    // Damaged parts raise EOTLFTableReaderException or FontException.
    void LoadFromStream(TByteReader &aStream);

private:
    void ReadGlyphClassDef(TByteReader &aStream, qint64 aStart);
    void ReadItemVarStore(TByteReader &aStream, qint64 aStart);
    void ReadLigCaretList(TByteReader &aStream, qint64 aStart);
    void ReadLigGlyph(TByteReader &aStream, qint64 aStart, int aGlyph);
    void ReadMarkAttachClassDef(TByteReader &aStream, qint64 aStart);
    void ReadMarkGlyphSetsDef(TByteReader &aStream, qint64 aStart);

    TOpenTypeFeatureSet *fFeatureSet;
};

} // namespace vt
