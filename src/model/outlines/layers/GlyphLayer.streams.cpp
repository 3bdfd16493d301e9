// The stream forms of one layer: the project record (tag, outline, mask,
// metrics) and the universal record, whose header of five offsets lets a
// reader take only the parts its property flags ask for.
#include "model/outlines/layers/GlyphLayer.h"

#include "model/outlines/layers/LayeredGlyph.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <array>

namespace vt {

namespace {

constexpr int kUniversalParts = 5;

// Seeks to aBase + aOffset, refusing an offset that points outside the stream.
void seekPart(QIODevice &aStream, qint64 aBase, qint32 aOffset)
{
    if (aOffset < 0 || aBase + aOffset > aStream.size() || !aStream.seek(aBase + aOffset))
        throw EStreamReadError(QStringLiteral("Stream read error"));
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

void TBaseGlyphLayer::SaveToUniversalStream(QIODevice &aStream) const
{
    fTagObject->SaveToStream(aStream);
    fMain->SaveToUniversalStream(aStream);
    Metrics().SaveToUniversalStream(aStream);
}

void TGlyphLayerNew::SaveToStreamVX14(QIODevice &aStream) const
{
    TagObject().SaveToStream(aStream);
    Outline()->PreciseSaveToStreamEx(aStream);
    fMask->Outline()->PreciseSaveToStreamEx(aStream);
    Metrics().SaveToStreamVX14(aStream);
}

void TGlyphLayerNew::LoadFromStreamVX14(QIODevice &aStream, int aVersion)
{
    TagObject().LoadFromStream(aStream);
    LoadOutlineFromStream(aStream, aVersion);
    if (aVersion > 9)
        fMask->Outline()->PreciseLoadFromStreamEx(aStream, quint32(aVersion));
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
    TagObject().SaveToStream(aStream);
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
    fMask->SaveToUniversalStream(aStream);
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
        else
            TagObject().Assign(tag);
    }
    if (aGlyphPropertyFlags.Contains(gpOutline)) {
        seekPart(aStream, start, offsets[aGlyphPropertyFlags.Contains(gpOutlineDecomposed) ? 2 : 1]);
        Main().LoadFromUniversalStream(aStream, aSameFont, aScale);
        Selection().Clear();
    }
    if (aGlyphPropertyFlags.Contains(gpMask) && offsets[3] > 0) {
        seekPart(aStream, start, offsets[3]);
        fMask->LoadFromUniversalStream(aStream, aSameFont, aScale);
    }
    seekPart(aStream, start, offsets[4]);
    Metrics().LoadFromUniversalStream(aStream, aScale, aGlyphPropertyFlags, aMetricsPropertyFlags);
}

} // namespace vt
