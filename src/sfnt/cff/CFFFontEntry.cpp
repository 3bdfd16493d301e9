/*
 * Loads, saves and draws one font of a CFF table. Loading goes through a short-lived TCFFTopDICT
 * that fills the entry; for a CID font, TCFFFDArray does the same for each Font DICT. Saving has a
 * fixed order: PrepareForSave renders the blocks, SaveDictToStream works out and keeps their
 * offsets, and SaveToStream puts the blocks there. Drawing runs a charstring through
 * TType2Interpreter into a TType2Drawings, which AddDrawing turns into contours or components.
 */
#include "sfnt/cff/CFFFontEntry.h"

#include "sfnt/TableCmap.h"
#include "sfnt/cff/CFFDicts.h"
#include "sfnt/cff/CFFFont.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

TCFFFontEntry *TCFFFDArray::GetItem(int aIndex) const
{
    if (aIndex < 0 || aIndex >= int(fEntries.size()))
        RaiseArgumentOutOfRange();
    return fEntries[std::size_t(aIndex)].get();
}

// Loads one Font DICT as an entry of its own. The slice bounds the DICT's bytes, while aReader
// goes along as the whole table because offsets in the DICT count from the table's start. Loading
// may move aReader; the INDEX loop seeks back afterwards. The entry joins the array only once
// loaded, so an exception leaves no half-read item behind.
void TCFFFDArray::ReadItem(int /*aIndex*/, TByteReader &aReader, qint64 aSize)
{
    auto entry = std::make_unique<TCFFFontEntry>(fParent);
    // Set before loading, so that the flag is already in place while the DICT is read.
    entry->fInFDArray = true;
    TByteReader dict = aReader.Slice(aReader.Position(), aSize);
    entry->LoadFromStream(aReader, dict);
    fEntries.push_back(std::move(entry));
}

void TCFFFDArray::WriteItem(int /*aIndex*/, TByteWriter & /*aWriter*/)
{
    throw Exception(QStringLiteral("Not supported!"));
}

TCFFFontEntry::TCFFFontEntry(TCFFFont *aFont)
    : TCFFObject(aFont, this), fCharSet(aFont, this), fCharStrings(aFont, this), fEncoding(aFont, this),
      fFDSelect(aFont, this), fFDArray(aFont, this), fSubr(aFont, this)
{
}

TCFFFontEntry::~TCFFFontEntry() = default;

void TCFFFontEntry::LoadFromStream(TByteReader &aFontStream, TByteReader &aDict)
{
    TCFFTopDICT(fParent, this).LoadFromStream(aFontStream, aDict);
}

void TCFFFontEntry::LoadFromStream(TByteReader &aReader)
{
    LoadFromStream(aReader, aReader);
}

void TCFFFontEntry::PrepareForSave()
{
    if (!fSaveStreams)
        fSaveStreams = std::make_unique<TCFFFontEntrySaveStreams>();
    TByteWriter charset, charStrings, subrs, privateDict;
    fCharSet.SaveToStream(charset);
    fCharStrings.SaveToStream(charStrings);
    fSubr.SaveToStream(subrs);
    // A dry run of the Top DICT enters its strings into the String INDEX
    // before that is written.
    fSaveStreams->fCharSetStream = charset.TakeData();
    fSaveStreams->fCharStringStream = charStrings.TakeData();
    fSaveStreams->fSubroutineStream = subrs.TakeData();
    TByteWriter devNull;
    // The zero offset and sizes do no harm here, as the bytes are thrown away and only the strings
    // entered along the way count.
    TCFFTopDICT(fParent, this).SaveToStream(devNull, 0, 0, 0);
    SavePrivateDict(privateDict);
    fSaveStreams->fPrivateDictStream = privateDict.TakeData();
}

void TCFFFontEntry::SaveDictToStream(TByteWriter &aWriter, qint64 aAssumedOffset)
{
    if (!fSaveStreams)
        RaiseFontException(QStringLiteral("You forgot to call PrepareForSave!"));
    const TCFFFont::TSaveSizes sizes = fParent->SaveSizes();
    TCFFTopDICT dict(fParent, this);
    dict.SaveToStream(aWriter, aAssumedOffset, sizes.fStringIndex, sizes.fGlobalSubrs);
    // Kept for SaveToStream, which must place the blocks exactly where this DICT says they are.
    fOffsetCharset = dict.vOffsetCharset;
    fOffsetCharStrings = dict.vOffsetCharStrings;
    fOffsetPrivate = dict.vOffsetPrivate;
}

void TCFFFontEntry::SavePrivateDict(TByteWriter &aWriter)
{
    TCFFPrivateDICT(fParent, this).SaveToStream(aWriter);
}

void TCFFFontEntry::SaveToStream(TByteWriter &aWriter)
{
    // Pads up to the block's offset, then writes it. At position 900 an offset of 904 gives four
    // zero bytes; at position 910 the same offset raises, since the DICT would point into the
    // previous block. The offsets must therefore rise in the order of the calls below.
    const auto placeAt = [&aWriter](qint64 aOffset, const QByteArray &aBytes) {
        // The bytes between the blocks are referenced by nothing; they are zeros.
        while (aWriter.Position() < aOffset)
            aWriter.WriteUInt8(0);
        if (aWriter.Position() != aOffset)
            RaiseFontException(QStringLiteral("CFF blocks overlap at %1").arg(aOffset));
        aWriter.WriteBytes(aBytes);
    };
    placeAt(fOffsetCharset, fSaveStreams->fCharSetStream);
    placeAt(fOffsetCharStrings, fSaveStreams->fCharStringStream);
    placeAt(fOffsetPrivate, fSaveStreams->fPrivateDictStream);
}

void TCFFFontEntry::DrawGlyph(int aGlyph, TType2Drawings &aDrawings) const
{
    const QByteArrayView charString = fCharStrings.GetItem(aGlyph);
    const TCFFSubroutines *local = &fSubr;
    // In a CID font the local subroutines belong to the Font DICT that FDSelect names for this
    // glyph, not to the top entry. Global subroutines are shared by the whole font either way.
    if (fIsCID)
        local = &fFDArray.GetItem(fFDSelect.GetItem(aGlyph))->fSubr;
    TType2Interpreter(*local, fParent->SubrsGlobal()).Draw(charString, aDrawings);
}

void TCFFFontEntry::AddDrawing(const TType2Drawings &aDrawings, int aIndex, const TTableCmap *aCmap,
                               TOutlineElements &aTarget) const
{
    const TType2Drawings::TGlyph &glyph = aDrawings.Glyphs[std::size_t(aIndex)];
    int accent = -1, base = -1;
    // Both parts are looked up before anything is added, so a missing cmap or an unmapped code
    // raises with aTarget untouched.
    if (glyph.IsComposite) {
        accent = aCmap ? aCmap->GetGlyphIndexFromAdobeStandardEncodingVector(glyph.AccentCode) : -1;
        base = aCmap ? aCmap->GetGlyphIndexFromAdobeStandardEncodingVector(glyph.BaseCode) : -1;
        if (accent < 0 || base < 0)
            RaiseFontExceptionFmt(QStringLiteral("CFF - Can't create composite for encodings %d and %d."),
                                  {glyph.AccentCode, glyph.BaseCode});
    }
    const bool transform = !(Matrix2 == TCM());
    for (int c = aDrawings.FirstContour(aIndex); c < glyph.ContourEnd; ++c) {
        const int first = aDrawings.FirstPoint(c);
        int last = aDrawings.ContourEnds[std::size_t(c)] - 1;
        const TType2Drawings::TPoint &from = aDrawings.Points[std::size_t(first)];
        const TType2Drawings::TPoint &to = aDrawings.Points[std::size_t(last)];
        // A closing point that repeats the start would give a zero-length edge. With points 10 to
        // 14, where 14 lies on 10 and both are on the curve, last becomes 13 and four points are
        // added. An off-curve end is a control point and stays, as does a contour of one point.
        if (last > first && from.OnCurve && to.OnCurve && TCoordinatePoint{from.X, from.Y}.IsEqual({to.X, to.Y}))
            --last;
        TContour &contour = aTarget.AddPath(bcCubicCFF)->Contour();
        contour.Reserve(last - first + 1);
        for (int i = first; i <= last; ++i) {
            const TType2Drawings::TPoint &p = aDrawings.Points[std::size_t(i)];
            const TCoordinatePoint at{p.X, p.Y};
            contour.AddNewCoordinatePoint(transform ? MatrixTransformPoint(Matrix2, at) : at, p.OnCurve, {});
        }
    }
    if (!glyph.IsComposite)
        return;
    // The base is the first component and the accent the second; only the accent is given an
    // offset.
    aTarget.AddComponent()->Component().GlyphIndexOrg = quint16(base);
    TCompositeMember &accentMember = aTarget.AddComponent()->Component();
    accentMember.GlyphIndexOrg = quint16(accent);
    accentMember.offsetX = glyph.AccentOffsetX;
    accentMember.offsetY = glyph.AccentOffsetY;
}

void TCFFFontEntry::GetGlyphOutline(int aGlyph, const TTableCmap *aCmap, TOutlineElements &aTarget) const
{
    // Drawing into a local first means a charstring that fails to draw never reaches aTarget. It
    // holds just this glyph, hence index 0 below.
    TType2Drawings drawing;
    DrawGlyph(aGlyph, drawing);
    AddDrawing(drawing, 0, aCmap, aTarget);
}

} // namespace vt
