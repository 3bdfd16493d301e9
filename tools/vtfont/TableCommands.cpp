// "vtfont retable": reads a font through the table classes and writes it back
// through the sfnt writer, so every table class that re-encodes is exercised on
// real fonts. Tables whose class only keeps bytes, and those this tool must not
// re-encode (CFF, DSIG whose signature would not survive anyway, glyf, TSIV,
// which is never written), are copied raw.
#include "RawSfnt.h"
#include "VtCommand.h"

#include "sfnt/FontTables.h"
#include "sfnt/SfntReader.h"
#include "sfnt/SfntWriter.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableOffsetOrder.h"
#include "sfnt/TableRegistry.h"
#include "sfnt/TableStream.h"
#include "sfnt/TableVhea.h"
#include "sfnt/TableVmtx.h"

#include <QFileInfo>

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
    UpdateMetricCounts(tables);
    const QByteArray output = WriteSfnt(tables, directory.SfntVersion, OrderList(aArguments, directory.SfntVersion));
    WriteWholeFile(aArguments.Positional()[1], output);
}

const VtCommandRegistrar registrar({
    QStringLiteral("retable"),
    QStringLiteral("IN OUT [--order FILE]"),
    QStringLiteral("reads IN through the table classes and writes every table back through them (CFF, DSIG, glyf, "
                   "TSIV and raw tables copied), laid out in the built-in order of IN's outlines or FILE's"),
    {QStringLiteral("--order")},
    RunRetable,
});

} // namespace

} // namespace vt::tool
