#include "sfnt/SfntWriter.h"

#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "sfnt/FontTables.h"
#include "sfnt/TableHead.h"

namespace vt {

namespace {

quint32 WordSum(const QByteArray &aData, qsizetype aFrom, qsizetype aTo)
{
    return fdt::CalcTableChecksum(QByteArray::fromRawData(aData.constData() + aFrom, aTo - aFrom));
}

} // namespace

void WriteSfnt(TByteWriter &aWriter, TFontTables &aTables, quint32 aSfntVersion, const QStringList &aOrderList,
               const TSfntTableHook &aOnTable)
{
    const qsizetype fontStart = aWriter.Position();
    const int numTables = aTables.Count();
    const TBinarySearchHeader search = CalcBinarySearchHeader(numTables, 16);
    aWriter.WriteUInt32(aSfntVersion);
    aWriter.WriteUInt16(quint16(numTables));
    aWriter.WriteUInt16(search.searchRange);
    aWriter.WriteUInt16(search.entrySelector);
    aWriter.WriteUInt16(search.rangeShift);
    const qsizetype recordsStart = aWriter.Position();
    aWriter.WriteBytes(QByteArray(16 * numTables, '\0'));
    // Every table starts on a word boundary and is padded to one, so the
    // font's word sum is the directory's sum plus the tables' checksums.
    quint32 fontSum = 0;

    aTables.InitialisePreferredTableOffsetOrder(aOrderList);
    const TPreferredTableOffsetOrder &order = aTables.PreferredTableOffsetOrder();
    qsizetype adjustmentAt = -1;
    TTableHead *head = nullptr;
    for (int i = 0; i < order.Count(); ++i) {
        if (aOnTable)
            aOnTable(i, order.Count(), false);
        TFontTable *table = order.Get(i).FontTable;
        const qsizetype tableStart = aWriter.Position();
        if (SameTag(table->TableTag(), TTag("head"))) {
            adjustmentAt = tableStart + 8;
            head = dynamic_cast<TTableHead *>(table);
        }
        table->SaveToStream(aWriter);
        const qsizetype tableEnd = aWriter.Position();
        // The head record's checksum and the font's sum are taken with the
        // adjustment at 0: a head read from a file still holds the old one,
        // which would otherwise count into both.
        if (adjustmentAt >= 0 && adjustmentAt + 4 <= tableEnd && adjustmentAt >= tableStart)
            aWriter.PatchUInt32(adjustmentAt, 0);
        aWriter.Pad(4);
        const qsizetype record = recordsStart + 16 * order.Get(i).OffsetTableIndex;
        const quint32 checksum = WordSum(aWriter.Data(), tableStart, aWriter.Position());
        fontSum += checksum;
        aWriter.PatchUInt32(record, TagToUInt32(table->TableTag()));
        aWriter.PatchUInt32(record + 4, checksum);
        aWriter.PatchUInt32(record + 8, quint32(tableStart - fontStart));
        aWriter.PatchUInt32(record + 12, quint32(tableEnd - tableStart));
        if (aOnTable)
            aOnTable(i, order.Count(), true);
    }
    // A head shorter than 12 bytes has no field to adjust.
    if (adjustmentAt < 0 || adjustmentAt + 4 > aWriter.Position())
        return;
    fontSum += WordSum(aWriter.Data(), fontStart, recordsStart + 16 * numTables);
    const quint32 adjustment = kCheckSumAdjustmentMagic - fontSum;
    aWriter.PatchUInt32(adjustmentAt, adjustment);
    if (head)
        head->SetCheckSumAdjustment(adjustment);
}

QByteArray WriteSfnt(TFontTables &aTables, quint32 aSfntVersion, const QStringList &aOrderList)
{
    TByteWriter writer;
    WriteSfnt(writer, aTables, aSfntVersion, aOrderList);
    return writer.TakeData();
}

} // namespace vt
