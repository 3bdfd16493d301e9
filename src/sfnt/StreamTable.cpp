/*
 * Replaces the held bytes with the reader's whole content and writes them back unchanged.
 */
#include "sfnt/StreamTable.h"

namespace vt {

void TStreamTable::LoadFromStream(TByteReader &aReader)
{
    aReader.Seek(0);
    fStream = aReader.ReadBytes(aReader.Size());
}

void TStreamTable::SaveToStream(TByteWriter &aWriter)
{
    aWriter.WriteBytes(fStream);
}

} // namespace vt
