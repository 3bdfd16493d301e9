/*
 * Holds a table as one unparsed block of bytes; in a font the reader's size gives its length,
 * while the project record has to carry a length of its own.
 */
#include "sfnt/TableStream.h"

#include "framework/utils.streams.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QIODevice>

namespace vt {

void TTableStream::LoadFromStream(TByteReader &aReader)
{
    aReader.Seek(0);
    fStream = aReader.ReadBytes(aReader.Size());
}

void TTableStream::SaveToStream(TByteWriter &aWriter)
{
    if (!fStream.isEmpty())
        aWriter.WriteBytes(fStream);
}

void TTableStream::SaveToStreamEx(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, qint32(fStream.size()));
    WriteExactly(aStream, fStream.constData(), fStream.size());
}

void TTableStream::LoadFromStreamEx(QIODevice &aStream)
{
    fStream.clear();
    const qint32 count = fdt::ReadInteger(aStream);
    // A zero or negative count reads nothing further and leaves the table empty.
    if (count > 0)
        fStream = ReadExactly(aStream, count);
}

} // namespace vt
