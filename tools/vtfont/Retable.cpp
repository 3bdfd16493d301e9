#include "Retable.h"

#include "RawSfnt.h"

#include "sfnt/FontTables.h"
#include "sfnt/SfntReader.h"
#include "sfnt/SfntWriter.h"
#include "sfnt/TableCOLR.h"
#include "sfnt/TableCPAL.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableOffsetOrder.h"
#include "sfnt/TableRegistry.h"
#include "sfnt/TableStream.h"
#include "sfnt/TableVhea.h"
#include "sfnt/TableVmtx.h"

#include <QtEndian>

namespace vt::tool {

namespace {

// DSIG's class keeps only the header and TSIV's writes nothing: both would
// lose data, so they travel raw; CFF's would rewrite its font, which is
// copied as it is. glyf's class keeps bytes.
std::unique_ptr<TFontTable> RetableFactory(const TTag &aTag)
{
    for (const char *raw : {"DSIG", "TSIV", "CFF "})
        if (SameTag(aTag, TTag(raw)))
            return std::make_unique<TTableUnknown>(aTag);
    return CreateFontTable(aTag);
}

// hhea and vhea take the counts hmtx and vmtx compute; loca keeps head's
// format, since glyf is copied as it is.
void UpdateMetricCounts(TFontTables &aTables)
{
    auto *hmtx = aTables.Typed<TTableHmtx>("hmtx");
    auto *hhea = aTables.Typed<TTableHhea>("hhea");
    if (hmtx && hhea) {
        hmtx->UpdateNumberOfHMetrics();
        hhea->NumberOfHMetrics = hmtx->numberOfHMetrics();
    }
    auto *vmtx = aTables.Typed<TTableVmtx>("vmtx");
    auto *vhea = aTables.Typed<TTableVhea>("vhea");
    if (vmtx && vhea) {
        vmtx->UpdateNumberOfVMetrics();
        vhea->NumOfLongVerMetrics = vmtx->NumOfLongVerMetrics();
    }
}

// COLR and CPAL classes write version 0 only; other versions stay as read.
void KeepUnwrittenVersionsRaw(TFontTables &aTables, const QByteArray &aInput, const TSfntDirectory &aDirectory)
{
    const auto *colr = aTables.Typed<TTableCOLR>("COLR");
    const auto *cpal = aTables.Typed<TTableCPAL>("CPAL");
    for (const TSfntTableRecord &record : aDirectory.Records) {
        const bool unwritten = (colr && record.Tag == TTag("COLR") && colr->FVersion != 0) ||
                               (cpal && record.Tag == TTag("CPAL") && cpal->FVersion != 0);
        if (!unwritten)
            continue;
        aTables.DeleteTableByName(record.Tag);
        auto raw = std::make_unique<TTableUnknown>(record.Tag);
        TByteReader window = TableWindow(aInput, record);
        raw->LoadFromStream(window);
        aTables.Add(std::move(raw));
    }
}

void ReplaceCmap(TFontTables &aTables, const TCmapRebuildOptions &aOptions)
{
    const auto *cmap = aTables.Typed<TTableCmap>("cmap");
    if (!cmap)
        RaiseFontException(QStringLiteral("The font has no cmap table to rebuild from"));
    std::unique_ptr<TTableCmap> rebuilt = RebuildCmap(*cmap, aOptions);
    aTables.DeleteTableByName(TTag("cmap"));
    aTables.Add(std::move(rebuilt));
}

} // namespace

QByteArray RetableFont(const QByteArray &aInput, const std::optional<QStringList> &aOrder,
                       const std::optional<TCmapRebuildOptions> &aRebuildCmap)
{
    if (aInput.size() >= 4)
        RequireSingleSfnt(qFromBigEndian<quint32>(aInput.constData()));
    const TSfntDirectory directory = ReadSfntDirectory(aInput);
    TFontTables tables;
    ReadSfntTables(aInput, directory, tables, RetableFactory);
    KeepUnwrittenVersionsRaw(tables, aInput, directory);
    UpdateMetricCounts(tables);
    if (aRebuildCmap)
        ReplaceCmap(tables, *aRebuildCmap);
    const QStringList order = aOrder ? *aOrder : BuiltInTableOffsetOrder(directory.SfntVersion == kSfntVersionCFF);
    TByteWriter writer;
    writer.Reserve(aInput.size() + aInput.size() / 8);
    WriteSfnt(writer, tables, directory.SfntVersion, order);
    return writer.TakeData();
}

} // namespace vt::tool
