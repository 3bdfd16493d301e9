/*
 * Loads raw bytes from wherever the reader stands, without rewinding it, so callers must position
 * the reader first; each subclass has its tag checked on construction, before any data arrives.
 */
#include "sfnt/TableOTBase.h"

namespace vt {

void TTableOTBase::LoadFromStream(TByteReader &aReader)
{
    fData = aReader.ReadBytes(aReader.Remaining());
}

void TTableOTBase::CopyFrom(TByteReader &aReader, qint64 aLength)
{
    fData = aReader.ReadBytes(aLength);
}

TTableGSUB::TTableGSUB(const TTag &aTag) : TTableOTBase(aTag)
{
    RequireTag("TTableGSUB", "GSUB");
}

TTableGPOS::TTableGPOS(const TTag &aTag) : TTableOTBase(aTag)
{
    RequireTag("TTableGPOS", "GPOS");
}

TTableGDEF::TTableGDEF(const TTag &aTag) : TTableOTBase(aTag)
{
    RequireTag("TTableGDEF", "GDEF");
}

TTableCFF2::TTableCFF2(const TTag &aTag) : TTableOTBase(aTag)
{
    RequireTag("TTableCFF2", "CFF2");
}

} // namespace vt
