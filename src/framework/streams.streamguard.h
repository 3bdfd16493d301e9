// TStreamGuard: wraps a stream and refuses reads, writes and seeks that would
// leave it, with EStreamGuardException; what passes the checks is forwarded
// to the wrapped stream, whose position is the guard's position. Destroying the
// guard leaves the wrapped stream alone.
#pragma once

#include "framework/utils.streams.h"

#include <QIODevice>

namespace vt {

VT_DECLARE_EXCEPTION(EStreamGuardException, Exception);

class TStreamGuard : public QIODevice {
public:
    explicit TStreamGuard(QIODevice *aStream);

    // Refused when position + count passes the end.
    qint64 Read(void *buffer, qint64 count);
    // Refused when position + count reaches or passes the current end: a guarded
    // write only overwrites, it never appends.
    qint64 Write(const void *buffer, qint64 count);
    // From the beginning or the end an offset above the size is refused; from
    // the current position a non-zero move to or past the end is refused. From
    // the end the offset is added to the size, as the wrapped stream seeks.
    qint64 Seek(qint64 offset, TSeekOrigin origin);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    qint64 pos() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QIODevice *fStream;
};

} // namespace vt
