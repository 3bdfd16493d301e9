// The stream forms of one layer: the project record (tag, outline, mask,
// metrics) and the universal record, whose header of five offsets lets a
// reader take only the parts its property flags ask for.
#include "model/outlines/layers/GlyphLayer.h"

#include "model/outlines/layers/LayeredGlyph.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/TagStream.h"

#include <QBuffer>

#include <array>
#include <cstring>

namespace vt {

namespace {

constexpr int kUniversalParts = 5;

// Seeks to aBase + aOffset, refusing an offset that points outside the stream.
void seekPart(QIODevice &aStream, qint64 aBase, qint32 aOffset)
{
    if (aOffset < 0 || aBase + aOffset > aStream.size() || !aStream.seek(aBase + aOffset))
        throw EStreamReadError(QStringLiteral("Stream read error"));
}

// What aSave writes for a new, empty outline: the record of a mask not made
// yet. Taken once per form from an outline of its own, so it stays the form
// the outline writes.
template <class F>
QByteArray emptyOutlineRecord(F aSave)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const TOutlineBase empty(nullptr);
    aSave(empty, buffer);
    return buffer.data();
}

const QByteArray &emptyPreciseOutlineRecord()
{
    static const QByteArray record =
        emptyOutlineRecord([](const TOutlineBase &aOutline, QIODevice &aTo) { aOutline.PreciseSaveToStreamEx(aTo); });
    return record;
}

void saveEmptyPreciseOutline(QIODevice &aStream)
{
    aStream.write(emptyPreciseOutlineRecord());
}

// Passes over the record of an empty outline: most layers have no mask, and
// making one only to free it again costs two heap requests a layer. False
// (nothing read) when the next record holds more.
bool skipEmptyPreciseOutline(QIODevice &aStream)
{
    const QByteArray &record = emptyPreciseOutlineRecord();
    std::array<char, 16> head{};
    if (record.size() > qsizetype(head.size()))
        return false;
    if (aStream.peek(head.data(), record.size()) != record.size() ||
        std::memcmp(head.data(), record.constData(), std::size_t(record.size())) != 0)
        return false;
    return aStream.skip(record.size()) == record.size();
}

void saveEmptyUniversalOutline(QIODevice &aStream)
{
    static const QByteArray record =
        emptyOutlineRecord([](const TOutlineBase &aOutline, QIODevice &aTo) { aOutline.SaveToUniversalStream(aTo); });
    aStream.write(record);
}

} // namespace

void TOutlineData::SaveToUniversalStream(QIODevice &aStream) const
{
    fOutline->SaveToUniversalStream(aStream);
}

void TOutlineData::LoadFromUniversalStream(QIODevice &aStream, bool aSameFont, double aScale)
{
    fOutline->LoadFromUniversalStream(aStream, aScale);
    // Instructions of another font do not fit this one.
    if (!aSameFont)
        fOutline->RemoveHintingData();
}

void TBaseGlyphLayer::saveTagToStream(QIODevice &aStream) const
{
    SaveTagOrNone(fTagObject.get(), aStream);
}

void TBaseGlyphLayer::loadTagFromStream(QIODevice &aStream)
{
    LoadTagMadeOnUse(fTagObject.get(), aStream, [this]() -> TTagObject & { return TagObject(); });
}

void TBaseGlyphLayer::SaveToUniversalStream(QIODevice &aStream) const
{
    saveTagToStream(aStream);
    fMain.SaveToUniversalStream(aStream);
    Metrics().SaveToUniversalStream(aStream);
}

void TGlyphLayerNew::SaveMaskToStream(QIODevice &aStream) const
{
    if (fMask)
        fMask->Outline()->PreciseSaveToStreamEx(aStream);
    else
        saveEmptyPreciseOutline(aStream);
}

void TGlyphLayerNew::SaveToStreamVX14(QIODevice &aStream) const
{
    saveTagToStream(aStream);
    Outline()->PreciseSaveToStreamEx(aStream);
    SaveMaskToStream(aStream);
    Metrics().SaveToStreamVX14(aStream);
}

void TGlyphLayerNew::LoadFromStreamVX14(QIODevice &aStream, int aVersion)
{
    loadTagFromStream(aStream);
    LoadOutlineFromStream(aStream, aVersion);
    if (aVersion > 9 && !(!HasMask() && skipEmptyPreciseOutline(aStream)))
        loadMask([&](TOutlineData &aMask) { aMask.Outline()->PreciseLoadFromStreamEx(aStream, quint32(aVersion)); });
    Metrics().LoadFromStreamVX14(aStream, aVersion);
}

void TGlyphLayerNew::SaveToUniversalStream(QIODevice &aStream) const
{
    const qint64 start = aStream.pos();
    std::array<qint32, kUniversalParts> offsets{};
    for (qint32 o : offsets)
        fdt::WriteInteger(aStream, o);
    auto mark = [&](int aPart) { offsets[std::size_t(aPart)] = qint32(aStream.pos() - start); };

    mark(0);
    saveTagToStream(aStream);
    mark(1);
    Main().SaveToUniversalStream(aStream);
    if (Outline()->HasComposites()) {
        mark(2);
        TOutlineBase decomposed(const_cast<TGlyphLayerNew *>(this));
        Outline()->Elements().Decompose(decomposed.Elements());
        decomposed.SaveToUniversalStream(aStream);
    } else {
        offsets[2] = offsets[1];
    }
    mark(3);
    if (fMask)
        fMask->SaveToUniversalStream(aStream);
    else
        saveEmptyUniversalOutline(aStream);
    mark(4);
    Metrics().SaveToUniversalStream(aStream);

    const qint64 end = aStream.pos();
    aStream.seek(start);
    for (qint32 o : offsets)
        fdt::WriteInteger(aStream, o);
    aStream.seek(end);
}

void TGlyphLayerNew::LoadFromUniversalStream(QIODevice &aStream, bool aSameFont, double aScale,
                                             TGlyphPropertyFlags aGlyphPropertyFlags,
                                             TMetricsPropertyFlags aMetricsPropertyFlags)
{
    const qint64 start = aStream.pos();
    std::array<qint32, kUniversalParts> offsets{};
    for (qint32 &o : offsets)
        o = fdt::ReadInteger(aStream);

    if (aGlyphPropertyFlags.Contains(gpNoteTagExport)) {
        seekPart(aStream, start, offsets[0]);
        TTagSettings &tags = Font()->Tags();
        TTagObject tag(&tags);
        tag.LoadFromStream(aStream);
        if (tag.TagType() == ttIndex)
            TagObject().SetTagIndex(tags.ForceColor(tag.TagColor()));
        else if (tagMade() || tag.TagType() != ttNone || tag.TagData() != 0)
            TagObject().Assign(tag);
    }
    if (aGlyphPropertyFlags.Contains(gpOutline)) {
        seekPart(aStream, start, offsets[aGlyphPropertyFlags.Contains(gpOutlineDecomposed) ? 2 : 1]);
        Main().LoadFromUniversalStream(aStream, aSameFont, aScale);
        ClearSelections(true);
    }
    if (aGlyphPropertyFlags.Contains(gpMask) && offsets[3] > 0) {
        seekPart(aStream, start, offsets[3]);
        loadMask([&](TOutlineData &aMask) { aMask.LoadFromUniversalStream(aStream, aSameFont, aScale); });
    }
    seekPart(aStream, start, offsets[4]);
    Metrics().LoadFromUniversalStream(aStream, aScale, aGlyphPropertyFlags, aMetricsPropertyFlags);
}

} // namespace vt
