// Subcommands of the web font writers and readers: "woff" and "woff2" turn a
// desktop font into a web font through the exporter, "unwoff" writes the sfnt
// font the importer rebuilds from a WOFF 1.0 or 2.0 file, "webtest" exports
// the web fonts of a font with the test page beside them.
#include "ImportedFont.h"
#include "VtCommand.h"

#include "document/controller/WebFontTestLiterals.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/OpenTypeExporter.h"
#include "sfnt/woff/WOFFExporter.h"
#include "sfnt/woff/WOFFImporter.h"
#include "sfnt/woff/WebFontDemo.h"

#include <QDir>
#include <QTextStream>

namespace vt::tool {

namespace {

// Shared by "woff" and "woff2": loading is the same and aWoff2 only picks the save call.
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

// The importer holds the rebuilt font between the two calls, so loading has to come before saving.
void RunUnwoff(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TWOFFImporter importer;
    importer.LoadWOFFFromFile(aArguments.Positional()[0]);
    importer.SaveTTFToFile(aArguments.Positional()[1]);
}

void RunWebTest(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const QString folder = aArguments.Positional()[1];
    // The folder has to exist already, unlike with "render", which creates it. This is checked
    // before the font is imported.
    if (!QDir(folder).exists())
        throw VtError(QStringLiteral("%1 is no folder").arg(folder));
    TCustomTTFExportOptions options;
    options.FontDestination = fdWeb;
    options.ExportOption = eoWeb;
    options.ExistingFiles = efaOverwrite;
    if (aArguments.HasValue("--versions")) {
        const QString versions = aArguments.Value("--versions");
        // Comparing the text first means that "3", "01" and an empty value are all refused, and
        // toInt below cannot fail. Without the option WOFFVersions keeps its default.
        if (versions != "0" && versions != "1" && versions != "2")
            throw VtError(QStringLiteral("--versions takes 0, 1 or 2, not \"%1\"").arg(versions));
        options.WOFFVersions = versions.toInt();
    }
    const std::unique_ptr<TImportedFont> font = ImportFontFile(aArguments.Positional()[0], fgnNever);
    // The exporter is given the font that the TImportedFont holds. Declared after it, the exporter
    // is destroyed first.
    TOpenTypeExporter exporter(font->font, nullptr, options);
    exporter.ExportToFolder(folder);
    QStringList written = exporter.WrittenFiles();
    // An empty list has to stop here, because written.first() below needs an element.
    if (written.isEmpty())
        throw VtError(QStringLiteral("the export wrote no file"));
    // Name, symbol flag, axes and instances for the page come from the exporter's container, not
    // from the imported font.
    TFontContainer &exported = exporter.FontContainer();
    // A given --name wins even when its text is empty.
    const QString name = aArguments.HasValue("--name") ? aArguments.Value("--name")
                                                       : exported.fGlobalMetrics.FontName().DefaultName();
    // Either colour table is enough to make the page treat the font as a colour font.
    const bool color = exporter.FontTableCOLR() || exporter.FontTableSVG();
    TWebFontDemo demo;
    // CreateDemo finishes before its result is appended, so first() is still the first path the
    // exporter reported, and the printed list ends with what the demo returned.
    written << demo.CreateDemo(written.first(), name, options.WOFFVersions, exported.fIsSymbol,
                               WebFontAxesLiteral(exported), WebFontInstancesLiteral(exported),
                               exporter.FeatureTags(), color);
    QTextStream out(stdout);
    for (const QString &path : written)
        out << QDir::toNativeSeparators(path) << '\n';
}

// Both options are declared as valued, so in "--versions 2" the 2 does not count as a positional
// argument.
const VtCommandRegistrar webtestRegistrar({
    QStringLiteral("webtest"),
    QStringLiteral("IN OUTDIR [--versions 0|1|2] [--name TEXT]"),
    QStringLiteral("exports the font IN as web fonts into OUTDIR (0 both, 1 WOFF 1.0, 2 WOFF 2.0) with the web font "
                   "test page beside them, named TEXT or the family name, and prints the files written"),
    {QStringLiteral("--versions"), QStringLiteral("--name")},
    RunWebTest,
});

// A command's run function receives only the arguments, so the lambda supplies the format flag.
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
