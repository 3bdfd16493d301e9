// Subcommands of the web font writers and readers: "woff" and "woff2" turn a
// desktop font into a web font through the exporter, "unwoff" writes the sfnt
// font the importer rebuilds from a WOFF 1.0 or 2.0 file.
#include "VtCommand.h"

#include "sfnt/woff/WOFFExporter.h"
#include "sfnt/woff/WOFFImporter.h"

namespace vt::tool {

namespace {

void RunWoff(const VtArguments &aArguments, bool aWoff2)
{
    aArguments.RequirePositional(2);
    TWOFFExporter exporter;
    exporter.LoadTTFFromFile(aArguments.Positional()[0]);
    if (aWoff2)
        exporter.SaveWOFFToFileWoff2(aArguments.Positional()[1]);
    else
        exporter.SaveWOFFToFileWoff(aArguments.Positional()[1]);
}

void RunUnwoff(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TWOFFImporter importer;
    importer.LoadWOFFFromFile(aArguments.Positional()[0]);
    importer.SaveTTFToFile(aArguments.Positional()[1]);
}

const VtCommandRegistrar woffRegistrar({
    QStringLiteral("woff"),
    QStringLiteral("IN OUT"),
    QStringLiteral("writes the font IN as a WOFF 1.0 file OUT"),
    {},
    [](const VtArguments &aArguments) { RunWoff(aArguments, false); },
});

const VtCommandRegistrar woff2Registrar({
    QStringLiteral("woff2"),
    QStringLiteral("IN OUT"),
    QStringLiteral("writes the font IN as a WOFF 2.0 file OUT, glyf and loca transformed when that is smaller"),
    {},
    [](const VtArguments &aArguments) { RunWoff(aArguments, true); },
});

const VtCommandRegistrar unwoffRegistrar({
    QStringLiteral("unwoff"),
    QStringLiteral("IN OUT"),
    QStringLiteral("writes the sfnt font rebuilt from the WOFF 1.0 or 2.0 file IN as OUT"),
    {},
    RunUnwoff,
});

} // namespace

} // namespace vt::tool
