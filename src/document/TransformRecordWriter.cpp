/*
 * Builds the undo record of a glyph transformation in memory and writes it out at the end. The
 * constructor captures the state shared by the whole font, RecordGlyph adds a glyph's old state
 * before its first change, and Finish joins the parts behind a header of offsets. The constructor
 * must therefore run before any change to the font. WriteMasters and WriteGlyphState are static so
 * that a replay can write its inverse in the same form.
 */
#include "document/TransformRecordWriter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/GlyphUndoRecords.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <functional>

namespace vt {

namespace {

// Collects what a writer produces into a byte array, which stays valid after the local buffer is
// gone.
QByteArray written(const std::function<void(QIODevice &)> &aWrite)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aWrite(buffer);
    return buffer.data();
}

qint32 offsetFrom(const QIODevice &aStream, qint64 aStart)
{
    return qint32(aStream.pos() - aStart);
}

} // namespace

// One flag byte and eight 4-byte numbers make the 33 bytes of kSize. Read takes the fields in this
// same order.
void TTransformRecordHeader::Write(QIODevice &aStream) const
{
    fdt::WriteByte(aStream, fRemoveAdded ? 1 : 0);
    for (qint32 value : {fMasters, fGlyphList, fAddedCount, fGlyphData, fAddBack, fCharacters, fSelection,
                         fOtherSelection})
        fdt::WriteInteger(aStream, value);
}

void TTransformRecordHeader::Read(QIODevice &aStream, qint64 aRecordSize)
{
    // Checked before the first read, so a short record raises here and leaves the fields
    // untouched.
    if (aRecordSize < kSize)
        throw EStreamReadError(QStringLiteral("transformation record cut short"));
    fRemoveAdded = fdt::ReadByte(aStream) != 0;
    fMasters = fdt::ReadInteger(aStream);
    fGlyphList = fdt::ReadInteger(aStream);
    fAddedCount = fdt::ReadInteger(aStream);
    fGlyphData = fdt::ReadInteger(aStream);
    fAddBack = fdt::ReadInteger(aStream);
    fCharacters = fdt::ReadInteger(aStream);
    fSelection = fdt::ReadInteger(aStream);
    fOtherSelection = fdt::ReadInteger(aStream);
    // An offset equal to the record size is accepted, since it still marks a position at the
    // record's end. Zero is accepted only for the optional parts, where it means the part is
    // absent.
    auto inside = [&](qint32 aOffset) { return aOffset >= kSize && aOffset <= aRecordSize; };
    auto optional = [&](qint32 aOffset) { return aOffset == 0 || inside(aOffset); };
    if (!inside(fMasters) || !inside(fGlyphList) || !inside(fGlyphData) || !optional(fAddBack)
        || !optional(fCharacters) || !inside(fSelection) || !inside(fOtherSelection) || fAddedCount < 0
        || (fAddedCount > 0 && !fRemoveAdded && fAddBack == 0))
        throw EStreamReadError(QStringLiteral("transformation record has an offset outside it"));
}

TTransformRecordWriter::TTransformRecordWriter(TFontContainer &aFont, const TSelectedGlyphList &aSelectionBefore)
    : fFont(aFont), fStartCount(aFont.Count())
{
    // Every master: a transformation may change any of them, and the
    // record cannot grow its list later.
    for (int m = 0; m < aFont.FontMasters().Count(); ++m)
        fMasters << m;
    fMasterData = written([&](QIODevice &aStream) { WriteMasters(aStream, aFont, fMasters); });
    fCharacters = written([&](QIODevice &aStream) { aFont.SaveCharactersToStream(aStream); });
    fSelectionBefore.Assign(aSelectionBefore);
    fGlyphData.open(QIODevice::WriteOnly);
}

void TTransformRecordWriter::WriteMasters(QIODevice &aStream, const TFontContainer &aFont, const QList<int> &aMasters)
{
    // The index list comes first because it tells the reader how many masters' data follow and
    // whose they are.
    TIntegerList list;
    for (int m : aMasters)
        list.Add(m);
    list.SaveToStream(aStream);
    for (int m : aMasters)
        aFont.FontMasters().Items(m)->SaveToUndoStream(aStream);
    const TVarInstances &instances = aFont.VarInstances();
    for (int i = 0; i < instances.Count(); ++i)
        instances.Items(i)->StyleName().SaveToStream(aStream);
}

void TTransformRecordWriter::WriteGlyphState(QIODevice &aStream, TFontContainer &aFont, const TGlyphContainer &aGlyph,
                                             const QList<int> &aMasters, TGlyphAnchorPlaces &aPlaces)
{
    fdt::WriteInteger(aStream, aGlyph.GetGlyphIndex());
    fdt::WriteByte(aStream, aGlyph.AutoAttach() ? 1 : 0);
    // A missing layer is skipped without a mark in the stream, so a reader has to find the same
    // layers on the glyph to stay in step.
    for (int m : aMasters)
        if (const TGlyphLayerMaster *layer = aGlyph.Layers().FindByMaster(aFont.FontMasters().Items(m)))
            layer->SaveToStreamVX14(aStream);
    aPlaces.Save(aStream, aFont, aGlyph.GetGlyphIndex(), {});
}

void TTransformRecordWriter::RecordGlyph(int aGlyphIndex)
{
    // Only the first call may write: a later one would store a state that is already changed.
    // Indexes from fStartCount upwards are glyphs added by the run, which a replay removes instead
    // of restoring.
    if (aGlyphIndex < 0 || aGlyphIndex >= fStartCount || fGlyphs.contains(aGlyphIndex))
        return;
    // WriteGlyphState stores the index the glyph reports, so the indexes are brought up to date
    // first.
    fFont.UpdateIndexes();
    fGlyphs << aGlyphIndex;
    WriteGlyphState(fGlyphData, fFont, *fFont.Items(aGlyphIndex), fMasters, fAnchorPlaces);
}

void TTransformRecordWriter::Finish(QIODevice &aRecord, const TSelectedGlyphList &aSelectionAfter) const
{
    const qint64 start = aRecord.pos();
    TTransformRecordHeader header;
    // Reserves the 33 bytes; the offsets are known only once the parts are written, so the header
    // is written again over this one. The stream has to be seekable.
    header.Write(aRecord);
    // Starting with 200 glyphs and ending with 203 gives 3 and sets the remove flag; fAddBack
    // stays 0, as there is nothing to append.
    header.fAddedCount = qMax(fFont.Count() - fStartCount, 0);
    header.fRemoveAdded = header.fAddedCount > 0;
    header.fMasters = offsetFrom(aRecord, start);
    aRecord.write(fMasterData);
    header.fGlyphList = offsetFrom(aRecord, start);
    TIntegerList glyphs;
    for (int g : fGlyphs)
        glyphs.Add(g);
    glyphs.SaveToStream(aRecord);
    header.fGlyphData = offsetFrom(aRecord, start);
    aRecord.write(fGlyphData.data());
    header.fCharacters = offsetFrom(aRecord, start);
    aRecord.write(fCharacters);
    header.fSelection = offsetFrom(aRecord, start);
    fSelectionBefore.SaveToStream(aRecord);
    header.fOtherSelection = offsetFrom(aRecord, start);
    aSelectionAfter.SaveToStream(aRecord);
    const qint64 end = aRecord.pos();
    aRecord.seek(start);
    header.Write(aRecord);
    // Leaves the stream behind the record rather than behind its header.
    aRecord.seek(end);
}

} // namespace vt
