// "vtfont retable": reads a font through the table classes and writes it back
// through the sfnt writer, so every table class that re-encodes is exercised on
// real fonts. Tables whose class only keeps bytes, and those this tool must not
// re-encode (CFF, DSIG whose signature would not survive anyway, glyf, TSIV,
// which is never written, COLR and CPAL of versions their classes do not
// write), are copied raw. --rebuild-cmap replaces the cmap by one built as the
// exporter builds it, from IN's Unicode mappings and variation sequences.
#include "RawSfnt.h"
#include "VtCommand.h"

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

#include <QFileInfo>

#include <map>

namespace vt::tool {

namespace {

std::unique_ptr<TFontTable> RetableFactory(const TTag &aTag)
{
    for (const char *raw : {"DSIG", "TSIV"})
        if (SameTag(aTag, TTag(raw)))
            return std::make_unique<TTableUnknown>(aTag);
    return CreateFontTable(aTag);
}

// hhea and vhea take the counts hmtx and vmtx compute; loca keeps head's format.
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

// The code points of IN's (3, 1) subtable, then those only its (3, 10) maps.
std::map<int, int> UnicodeMappings(const TTableCmap &aCmap)
{
    std::map<int, int> mappings;
    for (const auto &[platformID, encodingID] : {std::pair{3, 10}, std::pair{3, 1}}) {
        const TCmapEncodingSubTable *subTable = aCmap.GetCmapEncodingSubTable(platformID, encodingID);
        for (int i = 0; subTable && i < subTable->Count(); ++i)
            mappings[subTable->Get(i).Character] = subTable->Get(i).GlyphIndex;
    }
    return mappings;
}

std::unique_ptr<TTableCmap> RebuildCmap(const TTableCmap &aSource, bool aSymbol, bool aLegacy)
{
    const std::map<int, int> mappings = UnicodeMappings(aSource);
    const TCmapEncodingSubTable *sequencesIn = aSource.GetCmapEncodingSubTable(0, 5);
    const bool hasSequences = sequencesIn && sequencesIn->UnicodeVariationSequences().Count() > 0;
    auto cmap = std::make_unique<TTableCmap>();
    TCmapRecordSet set;
    set.Symbol = aSymbol;
    set.Legacy = aLegacy;
    set.HighestCodepoint = mappings.empty() ? -1 : mappings.rbegin()->first;
    set.VariationSequences = hasSequences;
    cmap->AddExporterEncodingRecords(set);
    for (const auto &[codepoint, glyph] : mappings)
        cmap->AddCharacterEx(glyph, codepoint, !aSymbol);
    TCmapEncodingSubTable *sequencesOut = cmap->GetCmapEncodingSubTable(0, 5);
    if (!hasSequences || !sequencesOut)
        return cmap;
    for (const TVariationSequence &sequence : sequencesIn->UnicodeVariationSequences().Items) {
        const auto base = mappings.find(sequence.Base);
        const bool isDefault = sequence.IsDefault() || (base != mappings.end() && base->second == sequence.GlyphIndex);
        sequencesOut->UnicodeVariationSequences().AddSequence(sequence.Base, sequence.Selector,
                                                              isDefault ? -sequence.Base : sequence.GlyphIndex);
    }
    return cmap;
}

QStringList OrderList(const VtArguments &aArguments, quint32 aSfntVersion)
{
    if (!aArguments.HasValue(QStringLiteral("--order")))
        return BuiltInTableOffsetOrder(aSfntVersion == kSfntVersionCFF);
    const QString path = aArguments.Value(QStringLiteral("--order"));
    if (!QFileInfo(path).isFile())
        throw VtError(QStringLiteral("order file %1 not found").arg(path));
    return LoadTableOffsetOrderFile(path);
}

void RunRetable(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const QByteArray input = ReadWholeFile(aArguments.Positional()[0]);
    const TSfntDirectory directory = ReadSfntDirectory(input);
    TFontTables tables;
    ReadSfntTables(input, directory, tables, RetableFactory);
    KeepUnwrittenVersionsRaw(tables, input, directory);
    UpdateMetricCounts(tables);
    if (aArguments.HasFlag(QStringLiteral("--rebuild-cmap"))) {
        const auto *cmap = tables.Typed<TTableCmap>("cmap");
        if (!cmap)
            throw VtError(QStringLiteral("IN has no cmap table to rebuild from"));
        std::unique_ptr<TTableCmap> rebuilt = RebuildCmap(*cmap, aArguments.HasFlag(QStringLiteral("--symbol")),
                                                          !aArguments.HasFlag(QStringLiteral("--no-legacy")));
        tables.DeleteTableByName(TTag("cmap"));
        tables.Add(std::move(rebuilt));
    }
    const QByteArray output = WriteSfnt(tables, directory.SfntVersion, OrderList(aArguments, directory.SfntVersion));
    WriteWholeFile(aArguments.Positional()[1], output);
}

const VtCommandRegistrar registrar({
    QStringLiteral("retable"),
    QStringLiteral("IN OUT [--order FILE] [--rebuild-cmap [--symbol] [--no-legacy]]"),
    QStringLiteral("reads IN through the table classes and writes every table back through them (CFF, DSIG, glyf, "
                   "TSIV and raw tables copied), laid out in the built-in order of IN's outlines or FILE's; "
                   "--rebuild-cmap builds the cmap anew from IN's Unicode mappings as the exporter does"),
    {QStringLiteral("--order")},
    RunRetable,
});

} // namespace

} // namespace vt::tool
