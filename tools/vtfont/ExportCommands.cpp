// "export --ttf", "export --cff" and "export --variable": opens a font or a
// project as the program does and writes it, with TrueType or CFF outlines or
// as one variable font (always TrueType), through the export thread of its
// destination (desktop, or web with --web) into a folder. The options start
// from an empty set of export settings changed by the command's options;
// the colour tables written are the document's setting, as in the program:
// a project's own, or the one opening a font sets from its colour tables.
// Prints each file written; a failed auto-hinter run is reported on the error
// output and still ends with exit code 0.
#include "OpenedDocument.h"
#include "VtCommand.h"

#include "sfnt/io/ExportOptions.h"
#include "framework/threading.threadex.h"
#include "sfnt/io/FontExportThread.h"

#include <QDir>
#include <QThread>
#include <QTextStream>

namespace vt::tool {

namespace {

template <class T>
T Choice(const VtArguments &aArguments, const char *aOption, std::initializer_list<std::pair<const char *, T>> aNames,
         T aDefault)
{
    const QString option = QLatin1String(aOption);
    if (!aArguments.HasValue(option))
        return aDefault;
    const QString value = aArguments.Value(option);
    QStringList names;
    for (const auto &[name, choice] : aNames) {
        if (value == QLatin1String(name))
            return choice;
        names << QLatin1String(name);
    }
    throw VtError(QStringLiteral("%1 takes one of %2, not \"%3\"").arg(option, names.join(u'|'), value));
}

void ApplyOptions(const VtArguments &aArguments, TAbstractTTFExportOptions &aOptions)
{
    aOptions.IncludeGlyphNames = Choice<TGlyphNameStyle>(
        aArguments, "--names", {{"none", gnsNone}, {"release", gnsRelease}, {"production", gnsProduction}},
        aOptions.IncludeGlyphNames);
    aOptions.IncludeHinting = Choice<TTTFEIncludeHinting>(
        aArguments, "--hinting", {{"keep", tsvDefault}, {"auto", tsvAlways}, {"none", tsvNever}},
        aOptions.IncludeHinting);
    aOptions.ExportVar = Choice<TExportVar>(aArguments, "--instances",
                                            {{"variable", evVariable},
                                             {"masters", evAllMasters},
                                             {"instances", evAllInstances},
                                             {"axis-values", evFromAxisValues},
                                             {"single", evSingleInstance}},
                                            aOptions.ExportVar);
    aOptions.ExistingFiles = Choice<TExistingFileAction>(aArguments, "--existing",
                                                         {{"rename", efaRenameExisting},
                                                          {"overwrite", efaOverwrite},
                                                          {"skip", efaSkip},
                                                          {"unique", efaForceUnique}},
                                                         aOptions.ExistingFiles);
    aOptions.WOFFVersions = Choice<qint32>(aArguments, "--web", {{"0", 0}, {"1", 1}, {"2", 2}}, aOptions.WOFFVersions);
}

void RunExport(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const bool cff = aArguments.HasFlag("--cff");
    const bool variable = aArguments.HasFlag("--variable");
    if (int(aArguments.HasFlag("--ttf")) + int(cff) + int(variable) != 1)
        throw VtError(QStringLiteral("export needs one format: --ttf or --cff or --variable"));
    const QString folder = aArguments.Positional()[1];
    if (!QDir(folder).exists())
        throw VtError(QStringLiteral("%1 is no folder").arg(folder));
    // Wrong option values are refused before the font is read.
    TCustomTTFExportOptions checked;
    ApplyOptions(aArguments, checked);
    TOpenedDocument document;
    document.Open(aArguments.Positional()[0]);
    document.Require();
    TFontContainer &font = document.manager->FontContainer();
    const bool web = aArguments.HasValue("--web");
    std::unique_ptr<TAbstractFontExportThread> thread;
    if (web)
        thread = std::make_unique<TWoffExportThread>(font, nullptr);
    else
        thread = std::make_unique<TTrueTypeFontExportThread>(font, nullptr);
    // The program's export reads the colour setting from the document's
    // export settings; without it a colour font would lose its colours.
    const TIniFileTTFExportOptions documentOptions(
        document.Project().ExportSettings(), web ? QStringLiteral("options.woff") : QStringLiteral("options.ttf"));
    thread->Options().ColorFormat = documentOptions.ColorFormat;
    ApplyOptions(aArguments, thread->Options());
    thread->Options().ExportAsCFF = cff;
    if (variable)
        thread->Options().ExportVar = evVariable;
    thread->Options().Folder = folder;
    thread->Start();
    // The thread hands every progress report to this thread and waits for
    // it; serving them at once keeps the export from waiting on WaitFor's
    // 100 ms rhythm.
    while (!thread->Finished()) {
        if (!CheckSynchronize())
            QThread::msleep(1);
    }
    thread->WaitFor();
    if (thread->FinishedState() != TProgressThreadState::tfCompleted)
        throw VtError(thread->FinishedText());
    QTextStream out(stdout);
    for (const QString &path : thread->Exporter().WrittenFiles())
        out << QDir::toNativeSeparators(path) << '\n';
    out.flush();
    if (thread->HinterFailed())
        QTextStream(stderr) << "hinting failed: " << thread->HinterFailMsg() << '\n';
}

const VtCommandRegistrar exportRegistrar({
    QStringLiteral("export"),
    QStringLiteral("--ttf|--cff|--variable IN OUTDIR [--names none|release|production] [--hinting keep|auto|none] "
                   "[--web 0|1|2] [--instances variable|masters|instances|axis-values|single] "
                   "[--existing rename|overwrite|skip|unique]"),
    QStringLiteral("exports the font IN into OUTDIR with TrueType (--ttf) or CFF (--cff) outlines, or as variable "
                   "fonts (--variable, always TrueType), as the program does (desktop, or WOFF files with --web: "
                   "0 both, 1 WOFF 1.0, 2 WOFF 2.0) and prints each file written"),
    {QStringLiteral("--names"), QStringLiteral("--hinting"), QStringLiteral("--web"), QStringLiteral("--instances"),
     QStringLiteral("--existing")},
    RunExport,
});

} // namespace

} // namespace vt::tool
