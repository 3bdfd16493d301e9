/*
 * Carries the version, signature count and flags between the stream and the fields. Loading and
 * saving must keep the same order and widths, 4 + 2 + 2 bytes.
 */
#include "sfnt/TableDSIG.h"

namespace vt {

TTableDSIG::TTableDSIG(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableDSIG", "DSIG");
}

void TTableDSIG::LoadFromStream(TByteReader &aReader)
{
    aReader.Seek(0);
    FTableVersionNumber = aReader.ReadUInt32();
    FNumSigs = aReader.ReadUInt16();
    FFlag = aReader.ReadUInt16();
}

void TTableDSIG::SaveToStream(TByteWriter &aWriter)
{
    aWriter.WriteUInt32(FTableVersionNumber);
    aWriter.WriteUInt16(FNumSigs);
    aWriter.WriteUInt16(FFlag);
}

} // namespace vt
