/*
 * Maps positions 0..fSize onto a range of the parent by adding fOffset at each read. The window
 * keeps its own fPosition, and QIODevice reads arrive through readData in Read, the one method
 * that moves the parent. The parent must outlive every read.
 */
#include "framework/streams.substream.h"

#include <algorithm>

namespace vt {

TSubStream::TSubStream(QIODevice *aParentStream, qint32 aOffset, qint32 aSize)
    : fParent(aParentStream), fOffset(aOffset), fSize(aSize)
{
    const qint64 parentSize = fParent ? fParent->size() : 0;
    // The sum is made in 64 bits, since two large qint32 values could overflow.
    if (!fParent || aOffset < 0 || aSize < 0 || aOffset > parentSize || qint64(aOffset) + aSize > parentSize)
        throw Exception(QStringLiteral("Substream offset is out of range"));
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 TSubStream::Read(void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    count = std::min<qint64>(count, fSize - fPosition);
    if (count == 0)
        return 0;
    // Sought before each read, because other users of the parent may have moved it since.
    if (!fParent->seek(qint64(fOffset) + fPosition))
        return 0;
    const qint64 got = fParent->read(static_cast<char *>(buffer), count);
    if (got <= 0)
        return 0;
    // Advances by what was delivered, so a short read can be continued.
    fPosition += qint32(got);
    return got;
}

qint64 TSubStream::Write(const void *, qint64)
{
    throw Exception(QStringLiteral("Substream writing is not supported"));
}

qint32 TSubStream::Seek(qint32 offset, TSeekOrigin origin)
{
    qint64 position = fPosition;
    switch (origin) {
    case TSeekOrigin::soBeginning:
        position = offset;
        break;
    case TSeekOrigin::soCurrent:
        position = qint64(fPosition) + offset;
        break;
    case TSeekOrigin::soEnd:
        // With size 100, offset 10 gives 90; offset -10 gives 110, which the clamp below brings
        // back to 100.
        position = qint64(fSize) - offset;
        break;
    }
    fPosition = qint32(std::clamp<qint64>(position, 0, fSize));
    QIODevice::seek(fPosition);
    return fPosition;
}

bool TSubStream::seek(qint64 pos)
{
    if (pos < 0 || pos > fSize)
        return false;
    fPosition = qint32(pos);
    return QIODevice::seek(pos);
}

qint64 TSubStream::readData(char *data, qint64 maxSize)
{
    return Read(data, maxSize);
}

qint64 TSubStream::writeData(const char *, qint64)
{
    return -1; // opened read-only; Write states the refusal
}

} // namespace vt
