#include "LayoutTables.h"

#include "VtCommand.h"

#include "layout/GDEFOpenTypeFeatureSetReader.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt::tool {

int SfntGlyphCount(const TRawSfnt &aSfnt)
{
    constexpr int kNumGlyphsOffset = 4;
    TByteReader maxp(aSfnt.Table("maxp"));
    if (!maxp.CanRead(kNumGlyphsOffset + 2))
        throw VtError(QStringLiteral("maxp is too short"));
    maxp.Seek(kNumGlyphsOffset);
    return maxp.ReadUInt16();
}

TLayoutTableReaders LoadLayoutTables(const TRawSfnt &aSfnt, TOpenTypeFeatureSet &aSet)
{
    TLayoutTableReaders readers;
    if (aSfnt.Has("GDEF")) {
        TByteReader r(aSfnt.Table("GDEF"));
        TGDEFOpenTypeFeatureSetReader(&aSet).LoadFromStream(r);
    }
    if (aSfnt.Has("GSUB")) {
        readers.gsub = std::make_unique<TGSUBOpenTypeFeatureSetReader>(&aSet);
        TByteReader r(aSfnt.Table("GSUB"));
        readers.gsub->LoadFromStream(r);
    }
    if (aSfnt.Has("GPOS")) {
        readers.gpos = std::make_unique<TGPOSOpenTypeFeatureSetReader>(&aSet);
        TByteReader r(aSfnt.Table("GPOS"));
        readers.gpos->LoadFromStream(r);
    }
    return readers;
}

} // namespace vt::tool
