#include "layout/OpenTypeCoverageTable.h"

#include "layout/OTLFTableReaderException.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QtEndian>

namespace vt {

namespace {

// A coverage can name each glyph of a font once; overlapping ranges in a
// crafted table must not make the reader append billions of ids.
constexpr qint64 kMaxCoverageGlyphs = 0x10000;

[[noreturn]] void RaiseTooShort()
{
    throw EOTLFTableReaderException(QStringLiteral("Coverage table runs past the end of its data"));
}

// Runs of ids that each follow the previous one, in list order: the
// RangeRecords of format 2. An unsorted or repeating list gives more,
// shorter runs.
bool ContinuesRun(const QList<GlyphID> &aIds, qsizetype aIndex)
{
    return aIndex > 0 && quint32(aIds[aIndex]) == quint32(aIds[aIndex - 1]) + 1;
}

qsizetype RunCount(const QList<GlyphID> &aIds)
{
    qsizetype runs = 0;
    for (qsizetype i = 0; i < aIds.size(); ++i)
        if (!ContinuesRun(aIds, i))
            ++runs;
    return runs;
}

// The table in format 1 (a glyph array) or format 2 (aRuns ranges), made in
// a buffer of its size: both formats' sizes are known before writing.
QByteArray CoverageBytes(const QList<GlyphID> &aIds, bool aRanges, qsizetype aRuns)
{
    QByteArray bytes(aRanges ? 4 + 6 * aRuns : 4 + 2 * aIds.size(), Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    const auto put = [&out](quint32 aValue) {
        qToBigEndian(quint16(aValue), out);
        out += 2;
    };
    put(aRanges ? 2 : 1);
    put(quint32(aRanges ? aRuns : aIds.size()));
    if (!aRanges) {
        for (GlyphID id : aIds)
            put(id);
        return bytes;
    }
    // A range's StartCoverageIndex is the list index of its first glyph.
    qsizetype start = 0;
    for (qsizetype i = 1; i <= aIds.size(); ++i) {
        if (i < aIds.size() && ContinuesRun(aIds, i))
            continue;
        put(aIds[start]);
        put(aIds[i - 1]);
        put(quint32(start));
        start = i;
    }
    return bytes;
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
    const qsizetype runs = RunCount(fIds);
    aStream.WriteBytes(CoverageBytes(fIds, 4 + 6 * runs <= 4 + 2 * fIds.size(), runs));
}

void TOpenTypeCoverageTable::SaveToStreamFormat1(TByteWriter &aStream) const
{
    aStream.WriteBytes(CoverageBytes(fIds, false, 0));
}

void TOpenTypeCoverageTable::SaveToStreamFormat2(TByteWriter &aStream) const
{
    aStream.WriteBytes(CoverageBytes(fIds, true, RunCount(fIds)));
}

} // namespace vt
