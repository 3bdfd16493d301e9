/*
 * Puts bounds checks in front of another QIODevice, using that stream's current position and size
 * before a call is forwarded. Read, Write and Seek throw on a refusal, while readData, writeData
 * and seek, the ones Qt calls, return -1 or false. The position lives in the wrapped stream, so
 * moving that stream directly moves the guard too.
 */
#include "framework/streams.streamguard.h"

namespace vt {

namespace {

[[noreturn]] void RaiseOutOfBounds()
{
    throw EStreamGuardException(QStringLiteral("Stream index out of bounds"));
}

} // namespace

TStreamGuard::TStreamGuard(QIODevice *aStream) : fStream(aStream)
{
    // Unbuffered keeps QIODevice from reading ahead, which would move the wrapped stream further
    // than the caller asked.
    open((fStream->openMode() & QIODevice::ReadWrite) | QIODevice::Unbuffered);
    QIODevice::seek(fStream->pos());
}

qint64 TStreamGuard::Read(void *buffer, qint64 count)
{
    // A negative count is tested by itself because it would lower the sum and pass the end check.
    if (count < 0 || fStream->pos() + count > fStream->size())
        RaiseOutOfBounds();
    return fStream->read(static_cast<char *>(buffer), count);
}

qint64 TStreamGuard::Write(const void *buffer, qint64 count)
{
    if (count < 0 || fStream->pos() + count >= fStream->size())
        RaiseOutOfBounds();
    return fStream->write(static_cast<const char *>(buffer), count);
}

qint64 TStreamGuard::Seek(qint64 offset, TSeekOrigin origin)
{
    const qint64 size = fStream->size();
    const qint64 position = fStream->pos();
    qint64 target = position;
    switch (origin) {
    case TSeekOrigin::soBeginning:
        if (offset > size)
            RaiseOutOfBounds();
        target = offset;
        break;
    case TSeekOrigin::soEnd:
        if (offset > size)
            RaiseOutOfBounds();
        target = size + offset;
        break;
    case TSeekOrigin::soCurrent:
        // Offset 0 is exempt so that asking for the position works at the end too: at 10 of 10, 0
        // passes and 1 is refused.
        if (offset != 0 && position + offset >= size)
            throw EStreamGuardException(Format(QStringLiteral("Stream index out of bounds \"%u\""), {quint32(offset)}));
        target = position + offset;
        break;
    }
    if (target < 0 || !fStream->seek(target))
        RaiseOutOfBounds();
    QIODevice::seek(target);
    return target;
}

qint64 TStreamGuard::size() const
{
    return fStream->size();
}

qint64 TStreamGuard::pos() const
{
    return fStream->pos();
}

// The QIODevice face reports a refusal as a failed call instead of an
// exception: Qt's own frames in between are not written for exceptions.
bool TStreamGuard::seek(qint64 pos)
{
    if (pos < 0 || pos > fStream->size() || !fStream->seek(pos))
        return false;
    return QIODevice::seek(pos);
}

qint64 TStreamGuard::readData(char *data, qint64 maxSize)
{
    // A request that is too long is refused whole, not shortened: with 4 bytes left, asking for 5
    // gives -1.
    if (maxSize < 0 || fStream->pos() + maxSize > fStream->size())
        return -1;
    return fStream->read(data, maxSize);
}

qint64 TStreamGuard::writeData(const char *data, qint64 maxSize)
{
    if (maxSize < 0 || fStream->pos() + maxSize >= fStream->size())
        return -1;
    return fStream->write(data, maxSize);
}

} // namespace vt
