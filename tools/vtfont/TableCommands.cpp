// Subcommands over the table classes. "vtfont retable" reads a font through the
// table classes and writes it back through the sfnt writer, so every class
// that re-encodes is exercised on real fonts (see Retable.h); --rebuild-cmap
// builds the cmap anew as the exporter does (see RebuildCmap.h).
#include "RawSfnt.h"
#include "Retable.h"
#include "VtCommand.h"

#include "sfnt/TableOffsetOrder.h"

#include <QFileInfo>

namespace vt::tool {

namespace {

std::optional<TCmapRebuildOptions> CmapRebuild(const VtArguments &aArguments)
{
    if (!aArguments.HasFlag(QStringLiteral("--rebuild-cmap")))
        return std::nullopt;
    TCmapRebuildOptions options;
    options.Symbol = aArguments.HasFlag(QStringLiteral("--symbol"));
    options.Legacy = !aArguments.HasFlag(QStringLiteral("--no-legacy"));
    return options;
}

std::optional<QStringList> OrderFile(const VtArguments &aArguments)
{
    if (!aArguments.HasValue(QStringLiteral("--order")))
        return std::nullopt;
    const QString path = aArguments.Value(QStringLiteral("--order"));
    if (!QFileInfo(path).isFile())
        throw VtError(QStringLiteral("order file %1 not found").arg(path));
    return LoadTableOffsetOrderFile(path);
}

void RunRetable(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const QByteArray output =
        RetableFont(ReadWholeFile(aArguments.Positional()[0]), OrderFile(aArguments), CmapRebuild(aArguments));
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
