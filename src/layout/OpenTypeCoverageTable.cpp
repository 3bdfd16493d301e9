#include "layout/OpenTypeCoverageTable.h"

#include "layout/GlyphRangeList.h"
#include "layout/OTLFTableReaderException.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

namespace {

// A coverage can name each glyph of a font once; overlapping ranges in a
// crafted table must not make the reader append billions of ids.
constexpr qint64 kMaxCoverageGlyphs = 0x10000;

[[noreturn]] void RaiseTooShort()
{
    throw EOTLFTableReaderException(QStringLiteral("Coverage table runs past the end of its data"));
}

} // namespace

void TOpenTypeCoverageTable::LoadFromStream(TByteReader &aStream)
{
    Clear();
    if (!aStream.CanRead(2))
        RaiseTooShort();
    switch (aStream.ReadUInt16()) {
    case 1:
        LoadFromStreamFormat1(aStream);
        return;
    case 2:
        LoadFormat2Body(aStream);
        return;
    default:
        throw EOTLFTableReaderException(QStringLiteral("Unsupported Coverage table format"));
    }
}

void TOpenTypeCoverageTable::LoadFromStreamFormat1(TByteReader &aStream, bool aStartWithSecondGlyph)
{
    if (!aStream.CanRead(2))
        RaiseTooShort();
    int count = aStream.ReadUInt16();
    if (aStartWithSecondGlyph && count > 0)
        --count;
    if (!aStream.CanRead(qint64(count) * 2))
        RaiseTooShort();
    fIds.reserve(fIds.size() + count);
    for (int i = 0; i < count; ++i)
        fIds.append(aStream.ReadUInt16());
}

void TOpenTypeCoverageTable::LoadFormat2Body(TByteReader &aStream)
{
    if (!aStream.CanRead(2))
        RaiseTooShort();
    const int rangeCount = aStream.ReadUInt16();
    if (!aStream.CanRead(qint64(rangeCount) * 6))
        RaiseTooShort();
    for (int i = 0; i < rangeCount; ++i) {
        const quint16 start = aStream.ReadUInt16();
        const quint16 end = aStream.ReadUInt16();
        aStream.Skip(2); // StartCoverageIndex: the order of the records is the coverage order
        if (end < start)
            continue;
        if (fIds.size() + (end - start + 1) > kMaxCoverageGlyphs)
            throw EOTLFTableReaderException(QStringLiteral("Coverage table lists more glyphs than a font can hold"));
        for (quint32 id = start; id <= end; ++id)
            fIds.append(GlyphID(id));
    }
}

void TOpenTypeCoverageTable::SaveToStream(TByteWriter &aStream) const
{
    TByteWriter format1;
    TByteWriter format2;
    SaveToStreamFormat1(format1);
    SaveToStreamFormat2(format2);
    aStream.WriteBytes(format1.Data().size() < format2.Data().size() ? format1.Data() : format2.Data());
}

void TOpenTypeCoverageTable::SaveToStreamFormat1(TByteWriter &aStream) const
{
    aStream.WriteUInt16(1);
    aStream.WriteUInt16(quint16(Count()));
    for (GlyphID id : fIds)
        aStream.WriteUInt16(id);
}

void TOpenTypeCoverageTable::SaveToStreamFormat2(TByteWriter &aStream) const
{
    TCoverageRangeList ranges;
    ranges.Assign(*this);
    aStream.WriteUInt16(2);
    aStream.WriteUInt16(quint16(ranges.Count()));
    for (const TGlyphRangeEntry &range : ranges.Ranges()) {
        aStream.WriteUInt16(quint16(range.StartGlyph));
        aStream.WriteUInt16(quint16(range.EndGlyph));
        aStream.WriteUInt16(quint16(range.Data));
    }
}

} // namespace vt
