/*
 * Helpers for counted lists in streams: one checks a count before it is used, the other fills in a
 * count written earlier as a placeholder.
 */
#include "model/variations/StreamCounts.h"

#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

qint32 ReadCheckedCount(QIODevice &aStream, qint64 aMinItemBytes)
{
    const qint32 count = fdt::ReadInteger(aStream);
    // A negative count is treated as an empty list, not as an error.
    if (count <= 0)
        return 0;
    const qint64 remaining = fdt::StreamRemaining(aStream);
    if (remaining >= 0 && qint64(count) * aMinItemBytes > remaining)
        throw EStreamReadError(QStringLiteral("Stream read error"));
    return count;
}

void PatchInteger(QIODevice &aStream, qint64 aPosition, qint32 aValue)
{
    const qint64 end = aStream.pos();
    aStream.seek(aPosition);
    fdt::WriteInteger(aStream, aValue);
    aStream.seek(end);
}

} // namespace vt
