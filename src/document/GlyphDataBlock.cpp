/*
 * Packs chosen glyphs into one block and reads back its directory: the count, the names and the
 * record offsets. Decoding the records at those offsets is left to the caller. Saving writes zeros
 * where positions are not known yet and patches them as each section is laid down, so writer and
 * reader must agree on the slots of the 24-byte header. Reading checks each count and offset
 * before relying on it and reports a mismatch through raiseDamaged.
 */
#include "document/GlyphDataBlock.h"

#include "document/FontContainer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>

#include <functional>

namespace vt {

namespace {

// Six 32-bit integers: the glyph count at 0, the name list's offset at 4 and the four section
// offsets at 8, 12, 16 and 20.
constexpr int kHeaderSize = 24;
constexpr int kSectionCount = 4;

[[noreturn]] void raiseDamaged()
{
    throw EStreamReadError(QStringLiteral("The glyph data block is damaged"));
}

// The table of offsets is written as zeros first, because a record's position is known only once
// the records before it are written. Writing carries on right after each patch, so PatchInteger
// has to leave the stream position where it was.
void writeSection(QIODevice &aStream, const QList<int> &aGlyphs, const std::function<void(int)> &aWrite,
                  qint64 aHeaderSlot)
{
    const qint64 table = aStream.pos();
    PatchInteger(aStream, aHeaderSlot, qint32(table));
    fdt::WriteInteger(aStream, qint32(aGlyphs.size()));
    for (int i = 0; i < aGlyphs.size(); ++i)
        fdt::WriteInteger(aStream, 0);
    for (int i = 0; i < aGlyphs.size(); ++i) {
        // With the table at 100 and three glyphs, the count is at 100, the offsets at 104, 108 and
        // 112, and the first record starts at 116.
        PatchInteger(aStream, table + 4 + 4 * i, qint32(aStream.pos()));
        aWrite(aGlyphs[i]);
    }
}

// A section's offset table: N offsets inside the block, past the table.
QList<int> readSection(QBuffer &aBuffer, qint32 aOffset, int aCount)
{
    const qint64 size = aBuffer.size();
    if (aOffset < kHeaderSize || aOffset > size - 4)
        raiseDamaged();
    aBuffer.seek(aOffset);
    // Dividing the remaining bytes by four shows whether the table fits: a section at 24 in a
    // block of 44 bytes has room for (44 - 24 - 4) / 4 = 4 offsets.
    if (fdt::ReadInteger(aBuffer) != aCount || (size - aOffset - 4) / 4 < aCount)
        raiseDamaged();
    QList<int> offsets;
    const qint64 tableEnd = aOffset + 4 + 4 * qint64(aCount);
    for (int i = 0; i < aCount; ++i) {
        const qint32 offset = fdt::ReadInteger(aBuffer);
        // Offsets need not ascend or differ, so a record's length cannot be taken from the offset
        // that follows it.
        if (offset < tableEnd || offset >= size)
            raiseDamaged();
        offsets << offset;
    }
    return offsets;
}

} // namespace

QByteArray SaveGlyphDataBlock(TFontContainer &aFont, const QList<int> &aGlyphs, const TBaseLayer &aShownLayer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    fdt::WriteInteger(buffer, qint32(aGlyphs.size()));
    fdt::WriteInteger(buffer, kHeaderSize);
    for (int i = 0; i < kSectionCount; ++i)
        fdt::WriteInteger(buffer, 0);
    fdt::WriteInteger(buffer, qint32(aGlyphs.size()));
    for (int g : aGlyphs)
        fdt::WriteString(buffer, aFont.Items(g)->Name());
    TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    // The last argument is the header slot to patch. The order of these four calls has to match
    // sections[0] to sections[3] in ReadGlyphDataBlock.
    writeSection(buffer, aGlyphs, [&](int g) { aFont.Items(g)->SaveGlyphDataToStream(buffer); }, 8);
    writeSection(buffer, aGlyphs, [&](int g) { aFont.Items(g)->SaveInstanceToUniversalStream(buffer, aShownLayer); },
                 12);
    writeSection(buffer, aGlyphs, [&](int g) { aFont.Items(g)->Layers().SaveToUniversalStream(buffer); }, 16);
    writeSection(buffer, aGlyphs, [&](int g) { anchors.SaveToUniversalStream(buffer, g); }, 20);
    return buffer.data();
}

TGlyphDataBlock ReadGlyphDataBlock(const QByteArray &aData, qint64 aStart)
{
    if (aStart < 0 || aStart > aData.size())
        raiseDamaged();
    QBuffer buffer;
    // Cutting off the bytes before aStart makes buffer positions equal to block offsets. Bytes
    // after the block stay in, so the limits checked below are those of the remaining data.
    buffer.setData(aData.mid(aStart));
    buffer.open(QIODevice::ReadOnly);
    if (buffer.size() < kHeaderSize + 4)
        raiseDamaged();
    TGlyphDataBlock block;
    block.fGlyphCount = fdt::ReadInteger(buffer);
    const qint32 names = fdt::ReadInteger(buffer);
    qint32 sections[kSectionCount];
    for (qint32 &offset : sections)
        offset = fdt::ReadInteger(buffer);
    // Each glyph has at least a name length and four record offsets.
    if (block.fGlyphCount < 0 || block.fGlyphCount > (buffer.size() - kHeaderSize) / 20)
        raiseDamaged();
    if (names < kHeaderSize || names > buffer.size() - 4)
        raiseDamaged();
    buffer.seek(names);
    if (fdt::ReadInteger(buffer) != block.fGlyphCount)
        raiseDamaged();
    // A stream error from a name that runs past the data is replaced by the block's own message,
    // so callers see one error for all damage.
    try {
        for (int i = 0; i < block.fGlyphCount; ++i)
            block.fGlyphNames << fdt::ReadString(buffer);
    } catch (const EStreamReadError &) {
        raiseDamaged();
    }
    block.fOffsetGlyphs = readSection(buffer, sections[0], block.fGlyphCount);
    block.fOffsetInstances = readSection(buffer, sections[1], block.fGlyphCount);
    block.fOffsetLayers = readSection(buffer, sections[2], block.fGlyphCount);
    block.fOffsetAnchors = readSection(buffer, sections[3], block.fGlyphCount);
    return block;
}

} // namespace vt
