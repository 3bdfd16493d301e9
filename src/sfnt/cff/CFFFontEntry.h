// TCFFFontEntry: one font of a CFF table (and, in a CID-keyed font, each Font
// DICT of its FDArray): the Top DICT values, its charset, CharStrings, local
// subroutines and the Private DICT values; TCFFFDArray holds the Font DICTs.
#pragma once

#include "sfnt/cff/CFFCharStrings.h"
#include "sfnt/cff/CFFCharset.h"
#include "sfnt/cff/CFFIndex.h"
#include "sfnt/cff/Type2Interpreter.h"

#include "model/vocabulary/FontDataTypes.matrix.h"

#include <QRect>

#include <memory>
#include <vector>

namespace vt {

class TBaseGlyphLayer;
class TFontContainer;
class TOutlineElements;
class TTableCmap;
class TCFFFontEntry;

class TCFFFDArray : public TAbstractCFFIndex {
public:
    using TAbstractCFFIndex::TAbstractCFFIndex;

    int GetCount() const override { return int(fEntries.size()); }
    // Raises EArgumentOutOfRangeException outside the array.
    TCFFFontEntry *GetItem(int aIndex) const;
    void Clear() override { fEntries.clear(); }
    void ReadItem(int aIndex, TByteReader &aReader, qint64 aSize) override;
    // "Not supported!": CID-keyed fonts are not written.
    void WriteItem(int aIndex, TByteWriter &aWriter) override;

private:
    std::vector<std::unique_ptr<TCFFFontEntry>> fEntries;
};

// The blocks of an entry written before their offsets are known.
struct TCFFFontEntrySaveStreams {
    QByteArray fCharSetStream, fCharStringStream, fEncodingStream, fSubroutineStream, fPrivateDictStream;
};

class TCFFFontEntry : public TCFFObject {
public:
    explicit TCFFFontEntry(TCFFFont *aFont);
    ~TCFFFontEntry() override;

    double fBlueScale = 0.039625;
    double fBlueShift = 7;
    double fBlueFuzz = 1;
    TCFFCharset fCharSet;
    TCFFCharStrings fCharStrings;
    int fCharStringType = 2;
    QString fCopyright;
    int fDefaultWidthX = 0;
    bool fIsCID = false;
    TCFFEncoding fEncoding;
    double fExpansionFactor = 0.06;
    QString fFamilyName;
    TCFFFDSelect fFDSelect;
    TCFFFDArray fFDArray;
    QString fFontName;
    QRect fFontBBox;          // left, top (y minimum), right, bottom (y maximum); see SaveDictToStream
    bool fForceBold = false;
    QString fFullFontName;
    int fNominalWidthX = 0;
    std::unique_ptr<TCFFFontEntrySaveStreams> fSaveStreams;
    TCFFSubroutines fSubr;
    QString fVersion;
    bool fIsFixedPitch = false;
    double fItalicAngle = 0;
    int fUnderlinePosition = -100;
    int fUnderlineThickness = 50;
    QString fWeight;
    qint64 fOffsetCharset = 0, fOffsetCharStrings = 0, fOffsetPrivate = 0;
    // The font matrix in font units, row-major; the identity for the usual
    // 1/unitsPerEm matrix.
    TCM Matrix2;
    // A Font DICT of an FDArray; it never reads an FDArray of its own.
    bool fInFDArray = false;
    // Set for a font written from a document: its charstrings are drawn from
    // the document's glyphs when the table is written. Not owned.
    TFontContainer *fFontContainer = nullptr;

    int GlyphCount() const { return fCharStrings.GetCount(); }
    void SetFullFontName(const QString &aName) { fFullFontName = aName; }

    // aFontStream is the whole table (offsets are positions in it); aDict the
    // entry's Top DICT or Font DICT bytes.
    void LoadFromStream(TByteReader &aFontStream, TByteReader &aDict);
    void LoadFromStream(TByteReader &aReader) override;

    // Writes the entry's blocks into its save streams and enters every string
    // it writes into the font's String INDEX.
    void PrepareForSave();
    // The Top DICT, with offsets computed as if it started at aAssumedOffset.
    void SaveDictToStream(TByteWriter &aWriter, qint64 aAssumedOffset);
    void SavePrivateDict(TByteWriter &aWriter);
    // Places the charset, CharStrings and Private DICT at their offsets;
    // aWriter holds the table from its first byte.
    void SaveToStream(TByteWriter &aWriter) override;

    // Draws glyph aGlyph's charstring as the next glyph of aDrawings
    // (TType2Interpreter::Draw). Only reads the entry: glyphs may be drawn on
    // several threads at once.
    void DrawGlyph(int aGlyph, TType2Drawings &aDrawings) const;
    // Adds glyph aIndex of aDrawings to aTarget: each contour as a path,
    // without a last point that repeats the first, in the font's matrix; a
    // seac-style glyph's base and accent as components, found through aCmap's
    // standard encoding.
    void AddDrawing(const TType2Drawings &aDrawings, int aIndex, const TTableCmap *aCmap,
                    TOutlineElements &aTarget) const;
    // Both: builds glyph aGlyph's outline (or its two seac components) into
    // aTarget. On a fault nothing is added.
    void GetGlyphOutline(int aGlyph, const TTableCmap *aCmap, TOutlineElements &aTarget) const;
};

} // namespace vt
