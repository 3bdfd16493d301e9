// TSubStream: a read-only window on a range of another stream. Reading moves
// the parent's position (nothing restores it); destroying the window leaves the
// parent alone. Besides its own Read/Seek it is a QIODevice, so it can be
// handed to anything that reads a stream.
#pragma once

#include "framework/utils.streams.h"

#include <QIODevice>

namespace vt {

class TSubStream : public QIODevice {
public:
    // Raises "Substream offset is out of range" when the window does not lie
    // inside the parent.
    TSubStream(QIODevice *aParentStream, qint32 aOffset, qint32 aSize);

    // Reads at most to the end of the window; returns the bytes read.
    qint64 Read(void *buffer, qint64 count);
    // Always raises "Substream writing is not supported".
    [[noreturn]] qint64 Write(const void *buffer, qint64 count);
    // From the end the offset is a distance back from the end. The result is
    // clamped to 0..size.
    qint32 Seek(qint32 offset, TSeekOrigin origin);

    qint32 Position() const { return fPosition; }
    qint32 Size() const { return fSize; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return fSize; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QIODevice *fParent;
    qint32 fOffset;
    qint32 fSize;
    qint32 fPosition = 0;
};

} // namespace vt
