/*
 * Holds the design and supported language lists as text and stores them as UTF-8 behind a small
 * directory. Loading picks the two known tags out of the data maps and passes over the rest, so
 * other maps are gone after a save. The global metrics exchange the same two texts with the table.
 */
#include "sfnt/TableMeta.h"

#include "model/vocabulary/FontDataTypes.globalmetrics.h"

namespace vt {

namespace {
constexpr qint64 kHeaderSize = 16;
constexpr qint64 kDataMapSize = 12;
} // namespace

TTableMeta::TTableMeta(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableMeta", "meta");
}

void TTableMeta::LoadFromStream(TByteReader &aReader)
{
    fDataDlng.clear();
    fDataSlng.clear();
    aReader.Seek(0);
    fVersion = aReader.ReadUInt32();
    fFlags = aReader.ReadUInt32();
    aReader.Skip(4); // data offset: each map carries its own
    const quint32 countRead = aReader.ReadUInt32();
    if (fVersion == 1) {
        const qint64 count = ClampCount(aReader, countRead, kDataMapSize, "dataMapsCount");
        for (qint64 k = 0; k < count; ++k) {
            // Each map is found from its index, so a skipped map or the reading of its data cannot
            // upset the position of the next.
            aReader.Seek(kHeaderSize + kDataMapSize * k);
            const TTag tag = ReadTag(aReader);
            const qint64 offset = aReader.ReadUInt32();
            const qint64 length = aReader.ReadUInt32();
            if (length > cMaxDataLength)
                continue;
            // The offset is tested first, so the subtraction cannot go below zero. In 100 bytes,
            // offset 90 with length 20 fails because 20 > 10.
            if (offset > aReader.Size() || length > aReader.Size() - offset) {
                ReportRepair("dataMaps", QStringLiteral("the data of map %1 lie outside the table; skipped").arg(k));
                continue;
            }
            const QString text = QString::fromUtf8(aReader.Slice(offset, length).ReadBytes(length));
            // If a tag occurs twice, the later map replaces the earlier text.
            if (SameTag(tag, TTag("dlng")))
                fDataDlng = text;
            else if (SameTag(tag, TTag("slng")))
                fDataSlng = text;
        }
    }
    fVersion = 1;
    fFlags = 0;
}

void TTableMeta::SaveToStream(TByteWriter &aWriter)
{
    const int count = NumDataMaps();
    const QByteArray dlng = fDataDlng.toUtf8();
    const QByteArray slng = fDataSlng.toUtf8();
    // The count has to match the maps written below, where empty texts are skipped. With both
    // present the data start at 16 + 24 = 40, and a 4-byte dlng puts slng at 44.
    const quint32 dataStart = quint32(kHeaderSize + kDataMapSize * count);
    aWriter.WriteUInt32(fVersion);
    aWriter.WriteUInt32(fFlags);
    aWriter.WriteUInt32(dataStart);
    aWriter.WriteUInt32(quint32(count));
    quint32 offset = dataStart;
    // Offsets are handed out in this order, so the bytes after the loop must follow it too.
    for (const auto &[tag, data] : {std::pair{"dlng", &dlng}, std::pair{"slng", &slng}}) {
        if (data->isEmpty())
            continue;
        WriteTag(aWriter, TTag(tag));
        aWriter.WriteUInt32(offset);
        aWriter.WriteUInt32(quint32(data->size()));
        offset += quint32(data->size());
    }
    aWriter.WriteBytes(dlng);
    aWriter.WriteBytes(slng);
}

void TTableMeta::GlobalMetricsImport(TGlobalMetrics &aGlobalMetrics) const
{
    aGlobalMetrics.SetDataDlng(fDataDlng);
    aGlobalMetrics.SetDataSlng(fDataSlng);
}

void TTableMeta::GlobalMetricsExport(const TGlobalMetrics &aGlobalMetrics)
{
    fDataDlng = aGlobalMetrics.DataDlng();
    fDataSlng = aGlobalMetrics.DataSlng();
}

} // namespace vt
