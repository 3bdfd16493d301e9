/*
 * Turns the bytes of a font into loaded table objects in two steps. ReadSfntDirectory collects the
 * records that point into the data, and ReadSfntTables then walks them by rank, creating,
 * preparing and loading one table at a time before handing it to the container. PrepareSfntTable
 * looks in that same container for the tables loaded earlier, so the order of the walk is what
 * carries counts and formats from one table to the next.
 */
#include "sfnt/SfntReader.h"

#include "framework/UnitWarningCollector.h"
#include "sfnt/FontTables.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableMaxp.h"
#include "sfnt/TableRegistry.h"
#include "sfnt/TableVhea.h"
#include "sfnt/TableVmtx.h"

#include <algorithm>

namespace vt {

namespace {

// A font that opens needs head, hhea, maxp, hmtx and its outline tables, so
// its offset table and records fill the first 92 bytes at least; a table
// said to start there overlaps them.
constexpr quint32 kMinimumTableOffset = 96;

} // namespace

TSfntDirectory ReadSfntDirectory(const QByteArray &aData, qint64 aStart)
{
    TByteReader reader(aData);
    reader.Seek(qBound<qint64>(0, aStart, reader.Size()));
    TSfntDirectory directory;
    directory.SfntVersion = reader.ReadUInt32();
    qint64 numTables = reader.ReadUInt16();
    reader.Skip(6); // searchRange, entrySelector, rangeShift: not trusted, not needed
    // A record takes 16 bytes: with numTables 20 and 100 bytes left, 320 do not fit and the count
    // drops to 6.
    if (numTables * 16 > reader.Remaining()) {
        const qint64 fits = reader.Remaining() / 16;
        TWarningCollector::Add(QStringLiteral("[fixed] sfnt numTables: %1 records do not fit in the %2 bytes left; %3 read")
                                   .arg(numTables).arg(reader.Remaining()).arg(fits));
        numTables = fits;
    }
    for (qint64 i = 0; i < numTables; ++i) {
        TSfntTableRecord record;
        record.Tag = ReadTag(reader);
        reader.Skip(4); // checksum
        record.Offset = reader.ReadUInt32();
        record.Length = reader.ReadUInt32();
        // Offsets count from the start of the data, not from this font's
        // offset table: a collection's fonts share tables stored anywhere in
        // the file, also before their own directory.
        if (record.Offset < kMinimumTableOffset || record.Offset > quint64(aData.size())) {
            TWarningCollector::AddFmt(QStringLiteral("Invalid table offset: %d"), {qint64(record.Offset)});
            continue;
        }
        // The offset is at most the data size here, so the difference cannot be negative. In 1000
        // bytes, offset 900 with length 300 is cut to 100, and offset 1000 gives an empty table.
        record.Length = quint32(qMin<qint64>(record.Length, aData.size() - qint64(record.Offset)));
        directory.Records.push_back(record);
    }
    return directory;
}

TByteReader TableWindow(const QByteArray &aData, const TSfntTableRecord &aRecord)
{
    return TByteReader(aData).Slice(aRecord.Offset, aRecord.Length);
}

void PrepareSfntTable(TFontTable &aTable, const TFontTables &aTables, const TSfntTableRecord &aRecord)
{
    const auto *maxp = aTables.Typed<TTableMaxp>("maxp");
    const int numGlyphs = maxp ? maxp->NumGlyphs() : 0;
    // The class decides, not the tag: a table that a factory made as some other class gets nothing
    // here.
    if (auto *hmtx = dynamic_cast<TTableHmtx *>(&aTable)) {
        const auto *hhea = aTables.Typed<TTableHhea>("hhea");
        hmtx->InitializeNumGlyphs(numGlyphs);
        hmtx->SetNumberOfHMetrics(hhea ? hhea->NumberOfHMetrics : 0);
    } else if (auto *vmtx = dynamic_cast<TTableVmtx *>(&aTable)) {
        const auto *vhea = aTables.Typed<TTableVhea>("vhea");
        vmtx->InitializeNumGlyphs(numGlyphs);
        vmtx->SetNumOfLongVerMetrics(vhea ? vhea->NumOfLongVerMetrics : 0);
    } else if (auto *loca = dynamic_cast<TTableLoca *>(&aTable)) {
        const auto *head = aTables.Typed<TTableHead>("head");
        loca->indexToLocFormat = head ? head->IndexToLocFormat : 0;
        const qint64 entrySize = loca->indexToLocFormat == 0 ? 2 : 4;
        // loca holds one offset more than there are glyphs: 202 bytes in format 0 are 101 entries,
        // hence 100 glyphs. An empty loca would give -1 and is raised to 0.
        loca->NumGlyphs = quint16(qBound<qint64>(0, qint64(aRecord.Length) / entrySize - 1, qint64(0xFFFF)));
    }
}

void ReadSfntTables(const QByteArray &aData, const TSfntDirectory &aDirectory, TFontTables &aTables,
                    const TFontTableFactory &aFactory)
{
    std::vector<TSfntTableRecord> records = aDirectory.Records;
    // The sort is stable, so of two records with the same tag the one earlier in the directory is
    // read and the later one skipped.
    std::stable_sort(records.begin(), records.end(), [](const TSfntTableRecord &a, const TSfntTableRecord &b) {
        return TableReadRank(a.Tag) < TableReadRank(b.Tag);
    });
    for (const TSfntTableRecord &record : records) {
        if (aTables.TableByName(record.Tag)) {
            TWarningCollector::Add(QStringLiteral("[fixed] sfnt %1: a second record of the table is skipped")
                                       .arg(TagToString(record.Tag)));
            continue;
        }
        std::unique_ptr<TFontTable> table = aFactory ? aFactory(record.Tag) : CreateFontTable(record.Tag);
        // Preparing comes before loading because the counts are needed to parse the bytes; adding
        // comes last.
        PrepareSfntTable(*table, aTables, record);
        TByteReader window = TableWindow(aData, record);
        table->LoadFromStream(window);
        aTables.Add(std::move(table));
    }
}

} // namespace vt
