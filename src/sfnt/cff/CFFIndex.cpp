/*
 * Reads and writes the INDEX layout once for all kinds of item, leaving the items to the virtual
 * ReadItem and WriteItem. Loading checks the offsets while it hands out items one by one; saving
 * goes over the items for their sizes, then the offsets, then the data. TCFFStreamIndex keeps its
 * items in a single block with their end positions, and TCFFSubroutines adds the bias for
 * subroutine numbers.
 */
#include "sfnt/cff/CFFIndex.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

[[noreturn]] void raiseInvalidIndex()
{
    RaiseFontException(QStringLiteral("Invalid CFF INDEX"));
}

} // namespace

void TAbstractCFFIndex::LoadFromStream(TByteReader &aReader)
{
    Clear();
    if (!aReader.CanRead(2))
        raiseInvalidIndex();
    const int count = aReader.ReadUInt16();
    // An empty INDEX is just the two count bytes, with no offset size or offsets after them;
    // SaveToStream writes it the same way.
    if (count == 0)
        return;
    const int offSize = aReader.ReadUInt8();
    if (offSize < 1 || offSize > 4 || !aReader.CanRead(qint64(count + 1) * offSize))
        raiseInvalidIndex();
    const qint64 offsetsStart = aReader.Position();
    // Offsets count from 1, so offset 1 is the byte at dataStart. For an INDEX at position 0 with
    // 3 items and offSize 1, the offsets start at 3 and the data at 7; offsets 1, 5, 5, 9 give
    // items of 4, 0 and 4 bytes, and the reader ends at 15.
    const qint64 dataStart = offsetsStart + qint64(offSize) * (count + 1);
    const qint64 dataSize = aReader.Size() - dataStart;
    // Every item must lie inside the bytes, in order: a falling pair would
    // give a negative size.
    quint32 start = ReadOffset(aReader, offSize);
    if (start != 1)
        raiseInvalidIndex();
    // The last offset gives the items' size in all; the loop below still
    // checks every offset against the bytes.
    aReader.Seek(offsetsStart + qint64(offSize) * count);
    const qint64 lastEnd = qint64(ReadOffset(aReader, offSize)) - 1;
    aReader.Seek(offsetsStart + offSize);
    // The bound keeps a wild last offset from reserving more memory than the data has bytes.
    BeginItems(count, qBound<qint64>(0, lastEnd, dataSize));
    for (int i = 0; i < count; ++i) {
        const quint32 end = ReadOffset(aReader, offSize);
        if (end < start || qint64(end) - 1 > dataSize)
            raiseInvalidIndex();
        // The offset array and the data are read in turns, and ReadItem may leave the reader
        // anywhere, so the place in the array is restored after each item.
        const qint64 resume = aReader.Position();
        aReader.Seek(dataStart + start - 1);
        ReadItem(i, aReader, qint64(end) - start);
        aReader.Seek(resume);
        start = end;
    }
    aReader.Seek(dataStart + start - 1);
}

int TAbstractCFFIndex::OffsetSizeFor(qint64 aCount, qint64 aDataSize)
{
    // The largest offset is aDataSize + 1. With 100 items of 200 bytes in all, 300 misses the
    // first limit and 400 passes the second, giving 2 bytes although 201 would fit in one.
    if (aCount + aDataSize < 256)
        return 1;
    if (2 * aCount + aDataSize < 65536)
        return 2;
    if (3 * aCount + aDataSize < 16777216)
        return 3;
    return 4;
}

void TAbstractCFFIndex::SaveToStream(TByteWriter &aWriter)
{
    const int count = GetCount();
    if (count < 0 || count > 65535)
        RaiseFontException(QStringLiteral("Too many items to store"));
    aWriter.WriteUInt16(quint16(count));
    if (count == 0)
        return;
    // The offset size stands before the data, so the sizes are summed first. GetItemSize must
    // match what WriteItem writes, or the offsets will miss the items.
    qint64 dataSize = 0;
    for (int i = 0; i < count; ++i)
        dataSize += GetItemSize(i);
    const int offSize = OffsetSizeFor(count, dataSize);
    aWriter.WriteUInt8(quint8(offSize));
    quint32 offset = 1;
    WriteOffset(aWriter, offSize, offset);
    for (int i = 0; i < count; ++i) {
        offset += quint32(GetItemSize(i));
        WriteOffset(aWriter, offSize, offset);
    }
    for (int i = 0; i < count; ++i)
        WriteItem(i, aWriter);
}

void TCFFStreamIndex::AddItem(QByteArrayView aItem)
{
    fData.append(aItem);
    fEnds.push_back(fData.size());
}

QByteArrayView TCFFStreamIndex::GetItem(int aIndex) const
{
    if (aIndex < 0 || aIndex >= int(fEnds.size()))
        RaiseArgumentOutOfRange();
    // An item starts where the one before it ends. Items of 3, 0 and 5 bytes give the ends 3, 3
    // and 8, so item 1 is an empty view at 3.
    const qsizetype start = aIndex == 0 ? 0 : fEnds[std::size_t(aIndex) - 1];
    return QByteArrayView(fData.constData() + start, fEnds[std::size_t(aIndex)] - start);
}

void TCFFStreamIndex::Clear()
{
    fData.clear();
    fEnds.clear();
}

void TCFFStreamIndex::BeginItems(int aCount, qint64 aDataSize)
{
    fData.reserve(aDataSize);
    fEnds.reserve(std::size_t(aCount));
}

void TCFFStreamIndex::ReadItem(int /*aIndex*/, TByteReader &aReader, qint64 aSize)
{
    AddItem(ItemBytes(aReader, aSize));
}

void TCFFStreamIndex::WriteItem(int aIndex, TByteWriter &aWriter)
{
    const QByteArrayView item = GetItem(aIndex);
    aWriter.WriteBytes(QByteArray::fromRawData(item.data(), item.size()));
}

void TCFFSubroutines::Clear()
{
    TCFFStreamIndex::Clear();
    fBias = 0;
}

// Call this once the items are complete, as adding more does not update the bias. For Type 2, 1239
// subroutines give 107, 1240 to 33899 give 1131, and 33900 gives 32768.
void TCFFSubroutines::CalculateBias(int aCharStringType)
{
    const int count = GetCount();
    if (aCharStringType == 1)
        fBias = 0;
    else if (count < 1240)
        fBias = 107;
    else if (count > 33899)
        fBias = 32768;
    else
        fBias = 1131;
}

} // namespace vt
