/*
 * Converts between byte offsets held in full and the two stored forms of the index. Both
 * directions go by NumGlyphs and indexToLocFormat as they stand, so these must be set before a
 * load. Before a save, UpdateIndexToLocFormat has to run after the last offset is added, since
 * SaveToStream does not call it.
 */
#include "sfnt/TableLoca.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>

namespace vt {

namespace {
[[noreturn]] void WrongFormat(int aFormat)
{
    RaiseFontExceptionFmt(QStringLiteral("Wrong indexToLocFormat value %d"), {aFormat});
}
} // namespace

TTableLoca::TTableLoca(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableLoca", "loca");
}

void TTableLoca::LoadFromStream(TByteReader &aReader)
{
    IndexToLocationList.clear();
    if (NumGlyphs == 0)
        return;
    if (indexToLocFormat != 0 && indexToLocFormat != 1)
        WrongFormat(indexToLocFormat);
    aReader.Seek(0);
    IndexToLocationList.reserve(size_t(NumGlyphs) + 1);
    // Runs to NumGlyphs inclusive, as the extra offset ends the last glyph. In format 0 a stored
    // 150 means byte 300.
    for (int i = 0; i <= NumGlyphs; ++i)
        IndexToLocationList.push_back(indexToLocFormat == 0 ? quint32(aReader.ReadUInt16()) * 2 : aReader.ReadUInt32());
}

void TTableLoca::SaveToStream(TByteWriter &aWriter)
{
    if (NumGlyphs == 0)
        RaiseFontException(QStringLiteral("Can't save loca table to stream when numglyphs is zero!"));
    if (indexToLocFormat != 0 && indexToLocFormat != 1)
        WrongFormat(indexToLocFormat);
    for (int i = 0; i <= NumGlyphs; ++i) {
        // Entries absent from the list are written as 0, so the table length depends on NumGlyphs
        // alone.
        const quint32 offset = i < Count() ? IndexToLocationList[size_t(i)] : 0;
        if (indexToLocFormat == 1)
            aWriter.WriteUInt32(offset);
        else
            aWriter.WriteUInt16(quint16(offset >> 1));
    }
}

void TTableLoca::UpdateIndexToLocFormat()
{
    const bool allEven = std::all_of(IndexToLocationList.begin(), IndexToLocationList.end(),
                                     [](quint32 offset) { return offset % 2 == 0; });
    const quint32 largest = IndexToLocationList.empty()
                                ? 0
                                : *std::max_element(IndexToLocationList.begin(), IndexToLocationList.end());
    // The largest even offset below the limit, 0x1FFFE, halves to 0xFFFF and just fits 16 bits.
    indexToLocFormat = allEven && largest < 0x20000 ? 0 : 1;
}

} // namespace vt
