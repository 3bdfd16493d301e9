/*
 * Takes a binary GDEF table apart and spreads its content over the font and the feature set.
 * LoadFromStream reads the header's offsets and hands each one that is not zero, with the table's
 * start added, to the reader of that part. Those readers seek to their own position, so they do
 * not depend on where the stream was left. Offsets and the lengths of offset arrays are checked
 * before use, and a bad one raises an exception; what earlier parts already put into the model is
 * not taken back.
 */
#include "layout/GDEFOpenTypeFeatureSetReader.h"

#include "layout/LayoutFont.h"
#include "layout/OTClassDef.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

namespace {

// A device table with this value in its third word is a VariationIndex table: its first two words
// are then the outer and inner index into the variation store, not a range of pixel sizes.
constexpr quint16 kVariationIndexFormat = 0x8000;
constexpr int kHighestGlyphClass = gotComponent;
// A lookup names its mark attachment class in the flag's high byte.
constexpr int kHighestAttachClass = 255;

// The position is absolute in the stream, so callers add the start of the table their offset
// counts from. A position equal to the size is refused too, since callers go on to read there.
void SeekInside(TByteReader &aStream, qint64 aPosition)
{
    if (aPosition < 0 || aPosition >= aStream.Size())
        throw EOTLFTableReaderException(QStringLiteral("Offset in GDEF lies outside the table"));
    aStream.Seek(aPosition);
}

void RequireCount(TByteReader &aStream, qint64 aCount, qint64 aSize)
{
    if (!aStream.CanRead(aCount * aSize))
        throw EOTLFTableReaderException(QStringLiteral("GDEF has more records than the table holds"));
}

template <class T>
QList<T> ReadOffsets(TByteReader &aStream, int aCount)
{
    // Checked before the reserve, so a damaged count fails here and not halfway through the array.
    RequireCount(aStream, aCount, sizeof(T));
    QList<T> result;
    result.reserve(aCount);
    for (int i = 0; i < aCount; ++i)
        result << T(sizeof(T) == 2 ? aStream.ReadUInt16() : aStream.ReadUInt32());
    return result;
}

} // namespace

void TGDEFOpenTypeFeatureSetReader::LoadFromStream(TByteReader &aStream)
{
    const qint64 start = aStream.Position();
    RequireCount(aStream, 1, 12);
    const quint16 major = aStream.ReadUInt16();
    const quint16 minor = aStream.ReadUInt16();
    // Nothing has been stored yet, so a table of another major version leaves the model as it was.
    if (major != 1)
        return;
    const quint16 glyphClassDef = aStream.ReadUInt16();
    aStream.ReadUInt16(); // AttachList: the model keeps no attachment points
    const quint16 ligCaretList = aStream.ReadUInt16();
    const quint16 markAttachClassDef = aStream.ReadUInt16();
    // Minor version 2 adds a 16-bit offset at byte 12, version 3 a 32-bit one at byte 14. A field
    // the version lacks counts as zero, which means the part is absent.
    const quint16 markGlyphSetsDef = minor >= 2 ? aStream.ReadUInt16() : 0;
    const quint32 itemVarStore = minor >= 3 ? aStream.ReadUInt32() : 0;

    if (glyphClassDef != 0)
        ReadGlyphClassDef(aStream, start + glyphClassDef);
    // Caret variations refer to the store, so it comes first.
    if (itemVarStore != 0)
        ReadItemVarStore(aStream, start + itemVarStore);
    if (ligCaretList != 0)
        ReadLigCaretList(aStream, start + ligCaretList);
    if (markAttachClassDef != 0)
        ReadMarkAttachClassDef(aStream, start + markAttachClassDef);
    if (markGlyphSetsDef != 0)
        ReadMarkGlyphSetsDef(aStream, start + markGlyphSetsDef);
}

void TGDEFOpenTypeFeatureSetReader::ReadGlyphClassDef(TByteReader &aStream, qint64 aStart)
{
    TLayoutFont *font = fFeatureSet->Font();
    if (!font)
        return;
    SeekInside(aStream, aStart);
    TOTClassDef classDef;
    classDef.LoadFromStream(aStream);
    // Numbers above the four GDEF classes name no glyph class.
    const int highest = qMin(classDef.ClassCount() - 1, kHighestGlyphClass);
    // Class 0 means unclassified and is passed over; a ClassCount of 3 gives classes 1 and 2.
    // Glyph numbers the font does not have are skipped one by one.
    for (int c = 1; c <= highest; ++c)
        for (const GlyphID glyph : classDef.GetClass(c))
            if (font->ValidGlyphId(glyph))
                font->SetGlyphOTType(glyph, TGlyphOpenTypeType(c));
}

void TGDEFOpenTypeFeatureSetReader::ReadItemVarStore(TByteReader &aStream, qint64 aStart)
{
    TLayoutFont *font = fFeatureSet->Font();
    TItemVariationStore *store = font ? font->ItemVariationStore() : nullptr;
    if (!store)
        return;
    SeekInside(aStream, aStart);
    const int axes = font->Axes() ? font->Axes()->Used() : 0;
    // The slice begins at the store's first byte, because offsets inside the store count from
    // there. GDEF gives no length for it, so it runs to the end of the table.
    store->LoadFromStream(aStream.Slice(aStart, aStream.Size() - aStart), axes);
}

void TGDEFOpenTypeFeatureSetReader::ReadLigCaretList(TByteReader &aStream, qint64 aStart)
{
    SeekInside(aStream, aStart);
    const quint16 coverageOffset = aStream.ReadUInt16();
    // The inner read takes the count first, so ReadOffsets starts at the first offset.
    const QList<quint16> ligGlyphs = ReadOffsets<quint16>(aStream, aStream.ReadUInt16());
    SeekInside(aStream, aStart + coverageOffset);
    TOpenTypeCoverageTable coverage(fFeatureSet);
    coverage.LoadFromStream(aStream);
    // Entry k of the coverage belongs to offset k. With unequal counts no pairing is certain, so
    // the whole list is dropped without an error.
    if (coverage.Count() != ligGlyphs.size())
        return;
    const TLayoutFont *font = fFeatureSet->Font();
    for (int k = 0; k < coverage.Count(); ++k) {
        // The first glyph the font lacks ends the list; carets stored before it remain.
        if (!font || !font->ValidGlyphId(coverage[k]))
            return;
        ReadLigGlyph(aStream, aStart + ligGlyphs[k], coverage[k]);
    }
}

// Caret i becomes anchor i of the glyph's non-mark set. The plain coordinate is stored with a null
// master first, then an adjusted one for each master the store's tuples lead to.
void TGDEFOpenTypeFeatureSetReader::ReadLigGlyph(TByteReader &aStream, qint64 aStart, int aGlyph)
{
    SeekInside(aStream, aStart);
    const QList<quint16> carets = ReadOffsets<quint16>(aStream, aStream.ReadUInt16());
    TAnchorClass *caretClass = fFeatureSet->AnchorClasses().ForceClass(QStringLiteral("caret"));
    TGlyphAnchors &anchors = fFeatureSet->Anchors();
    const TLayoutFont *font = fFeatureSet->Font();
    // A skipped caret still uses up its index: formats 1, 2, 1 fill anchors 0 and 2.
    for (int i = 0; i < carets.size(); ++i) {
        const qint64 caret = aStart + carets[i];
        SeekInside(aStream, caret);
        const quint16 format = aStream.ReadUInt16();
        // Format 2 places the caret on a contour point, which the model cannot hold.
        if (format != 1 && format != 3)
            continue;
        const qint16 coordinate = aStream.ReadInt16();
        anchors.ForceAnchor(aGlyph, caretClass, false, i, nullptr)->SetXCoord(coordinate);
        // Must be read before the seek below; the offset counts from the caret table, not from the
        // glyph's.
        const quint16 device = format == 3 ? aStream.ReadUInt16() : 0;
        TItemVariationStore *store = font ? font->ItemVariationStore() : nullptr;
        TFontMasters *masters = font ? font->Masters() : nullptr;
        if (device == 0 || !store || !masters)
            continue;
        SeekInside(aStream, caret + device);
        const quint16 outer = aStream.ReadUInt16();
        const quint16 inner = aStream.ReadUInt16();
        // The other formats adjust single pixel sizes, so the plain coordinate stands alone.
        if (aStream.ReadUInt16() != kVariationIndexFormat)
            continue;
        TVarTupleRefs tuples;
        store->ApplicableTuples(outer, tuples);
        for (const TVarTuple *tuple : tuples) {
            TVarTuple at = *tuple;
            TFontMaster *master = masters->ForceMaster(at, true);
            const int delta = store->GetDelta(*tuple, outer, inner);
            // A master holds a full coordinate, not a difference: 300 with a delta of -20 is
            // stored as 280.
            anchors.ForceAnchor(aGlyph, caretClass, false, i, master)->SetXCoord(qint16(coordinate + delta));
        }
    }
}

void TGDEFOpenTypeFeatureSetReader::ReadMarkAttachClassDef(TByteReader &aStream, qint64 aStart)
{
    SeekInside(aStream, aStart);
    TOTClassDef classDef;
    classDef.LoadFromStream(aStream);
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    // Entry n stands for mark attachment class n, so entry 0 is the placeholder.
    fFeatureSet->AttachClasses().Add(classes.Class0());
    if (classDef.ClassCount() < 2)
        return;
    // Classes no lookup flag can name are not made: a damaged definition
    // could otherwise ask for tens of thousands.
    const int highest = qMin(classDef.ClassCount() - 1, kHighestAttachClass);
    // A class number without glyphs gets an entry as well. If only classes 1 and 3 have glyphs,
    // leaving out 2 would move class 3 to entry 2, and lookup flags would name the wrong class.
    for (int c = 1; c <= highest; ++c) {
        auto glyphClass = classes.AddGlyphClass(gcsFont, QString());
        for (const GlyphID glyph : classDef.GetClass(c))
            glyphClass->AddGlyphByID(glyph);
        // Add takes over the object, so the returned pointer is used from here on.
        TGlyphClass *added = classes.Add(std::move(glyphClass));
        classes.CreateUniqueAutoClassName(*added, QStringLiteral("MarkAttachmentClass"));
        fFeatureSet->AttachClasses().Add(added);
    }
}

void TGDEFOpenTypeFeatureSetReader::ReadMarkGlyphSetsDef(TByteReader &aStream, qint64 aStart)
{
    SeekInside(aStream, aStart);
    // The format word is passed over; its value does not affect the reading.
    aStream.ReadUInt16();
    const QList<quint32> sets = ReadOffsets<quint32>(aStream, aStream.ReadUInt16());
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    // Lookups name a filtering set by its index from 0, so there is no placeholder here, and each
    // set adds one entry in table order, even when it has no glyphs.
    for (const quint32 offset : sets) {
        SeekInside(aStream, aStart + offset);
        TOpenTypeCoverageTable coverage(fFeatureSet);
        coverage.LoadFromStream(aStream);
        auto glyphClass = classes.AddGlyphClass(gcsGDEF, QString());
        for (const GlyphID glyph : coverage)
            glyphClass->AddGlyphByID(glyph);
        TGlyphClass *added = classes.Add(std::move(glyphClass));
        classes.CreateUniqueAutoClassName(*added, QStringLiteral("MarkFilteringSet"));
        fFeatureSet->FilterClasses().Add(added);
    }
}

} // namespace vt
