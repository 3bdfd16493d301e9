// vtfont fea-write and fc-drive: a font's feature set written as a feature
// file through the decompiler facade, and a feature source compiled by the
// compile thread under the document's progress runner.
//
// fc-drive prints every message the thread hands over, one a line, and ends
// stderr with "status <compile status> result <runner status>". It exits 0
// when the compile succeeded, 1 when it failed, 4 when it was cancelled
// (nothing written), 2 for bad arguments and 3 when the thread ended with an
// error.
#include "FeatureCompile.h"
#include "VtCommand.h"

#include "document/DocumentUI.h"
#include "featurecode/compiler.thread.h"
#include "featurecode/decompiler.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace vt::tool {

namespace {

constexpr int kFailedExitCode = 1;
constexpr int kArgumentExitCode = 2;
constexpr int kThreadErrorExitCode = 3;
constexpr int kCancelledExitCode = 4;

// Returns -1 when --lookup is absent, which both callers take as the whole feature set. A given
// value must parse as an integer and lie within the font's lookups: with 3 lookups, 0 to 2 pass,
// while 3, -1 and x throw. So -1 cannot come from the command line.
int lookupIndexOption(const VtArguments &aArguments, const TOpenTypeFeatureSet &aSet)
{
    if (!aArguments.HasValue(QStringLiteral("--lookup")))
        return -1;
    bool ok = false;
    const int index = aArguments.Value(QStringLiteral("--lookup")).toInt(&ok);
    if (!ok || index < 0 || index >= aSet.Lookups().Count())
        throw VtError(QStringLiteral("--lookup needs the index of one of the font's %1 lookups")
                          .arg(aSet.Lookups().Count()),
                      kArgumentExitCode);
    return index;
}

// An absent --lang means fea. The comparison is exact and case-sensitive, so FEA is refused with
// the argument exit code.
TOpenTypeCompilerType languageOption(const VtArguments &aArguments)
{
    const QString language =
        aArguments.HasValue(QStringLiteral("--lang")) ? aArguments.Value(QStringLiteral("--lang")) : QStringLiteral("fea");
    if (language == QLatin1String("fea"))
        return dcFEA;
    if (language == QLatin1String("otlfd"))
        return dcOTLFD;
    if (language == QLatin1String("volt"))
        return dcVOLT;
    throw VtError(QStringLiteral("unknown language \"%1\"; one of fea, otlfd, volt").arg(language), kArgumentExitCode);
}

void writeText(const QString &aPath, const QString &aText)
{
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(aText.toUtf8()) < 0)
        throw VtError(QStringLiteral("cannot write \"%1\"").arg(aPath));
}

void writeFeatureFile(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 2)
        throw VtError(QStringLiteral("usage: fea-write IN OUT [--lookup INDEX] [--lang fea|otlfd|volt] "
                                     "[--glyph-names NAMES]"),
                      kArgumentExitCode);
    // The language is checked before the import, so a misspelt one fails without loading the font.
    // The lookup index has to wait, since its range comes from the loaded set.
    const TOpenTypeCompilerType language = languageOption(aArguments);
    const std::unique_ptr<TImportedFont> imported = ImportFeatureCodeFont(aArguments.Positional()[0]);
    TFontContainer &font = imported->font;
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    const int index = lookupIndexOption(aArguments, set);
    const QString text =
        index >= 0 ? TOpenTypeDecompiler::DecompileLookup(language, set.Lookups()[index])
                   : TOpenTypeDecompiler::DecompileFeatureSet(language, &set, font.DisplayName(),
                                                              font.fGlobalMetrics.NameCopyright().DefaultName());
    writeText(aArguments.Positional()[1], text);
    // The names the file calls the glyphs by, for a tool that builds the
    // file into a font without glyph names.
    if (aArguments.HasValue(QStringLiteral("--glyph-names"))) {
        QString names;
        // Names go out in glyph index order, each ended by a newline, so line n + 1 names glyph n.
        for (int glyph = 0; glyph < font.Count(); ++glyph)
            names += font.GlyphName(glyph) + u'\n';
        writeText(aArguments.Value(QStringLiteral("--glyph-names")), names);
    }
}

// fea-write knows no other failure than failure: every error exits 1.
void runFeaWrite(const VtArguments &aArguments)
{
    // Usage and option errors arrive here with code 2; rethrowing keeps their text and replaces
    // the code with 1. Exceptions of other types pass through.
    try {
        writeFeatureFile(aArguments);
    } catch (const VtError &error) {
        throw VtError(QString::fromUtf8(error.what()), kFailedExitCode);
    }
}

const char *compileStatusName(TCompileStatus aStatus)
{
    // Indexed by the enum's numeric value, so the order has to follow the declaration of
    // TCompileStatus; a new status needs its name at the matching place.
    static const char *const kNames[] = {"csInit", "csSucceeded", "csFailed", "csCancelled"};
    return kNames[aStatus];
}

const char *actionResultName(TActionResult aResult)
{
    // The order is tied to TActionResult in the same way.
    static const char *const kNames[] = {"arInit", "arSucceeded", "arFailed", "arError", "arCancelled"};
    return kNames[int(aResult)];
}

void runFcDrive(const VtArguments &aArguments)
{
    // OUT is required even with --syntax-check, where nothing is written to it.
    if (aArguments.Positional().size() != 3)
        throw VtError(QStringLiteral("usage: fc-drive FONT SOURCE OUT [--lang fea|otlfd|volt] [--syntax-check] "
                                     "[--lookup INDEX] [--ignore-unknown-glyphs] [--cancel]"),
                      kArgumentExitCode);
    const TOpenTypeCompilerType language = languageOption(aArguments);
    TCompileTarget target = LoadCompileTarget(aArguments.Positional()[0]);
    const QString source = ReadFeatureSourceFile(aArguments.Positional()[1]);
    TFontContainer &font = target.imported->font;
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    const int lookupIndex = lookupIndexOption(aArguments, set);
    const bool syntaxCheck = aArguments.HasFlag(QStringLiteral("--syntax-check"));
    // Null stands for a whole-script compile; the choice of compiler action and the merge below
    // both test this pointer.
    TAbstractFeatureSetLookup *original = lookupIndex >= 0 ? set.Lookups()[lookupIndex] : nullptr;

    auto thread = std::make_unique<TOpenTypeCompilerThread>(&set, &font);
    if (original)
        thread->SetCompilerAction(syntaxCheck ? caSyntaxCheckLookup : caCompileLookup);
    else
        thread->SetCompilerAction(syntaxCheck ? caSyntaxCheckScript : caCompileScript);
    thread->SetCompilerType(language);
    thread->SetScript(source);
    thread->SetFEAPath(QFileInfo(aArguments.Positional()[1]).absolutePath());
    thread->SetLookupInput(original);
    thread->SetIgnoreUnknownGlyphs(aArguments.HasFlag(QStringLiteral("--ignore-unknown-glyphs")));
    TCompileMessagePrinter printer;
    // The lambda holds a reference to printer, so printer has to exist for as long as the thread
    // may report messages. The reset further down ends the thread first, and printer is still
    // needed after it for Finish.
    thread->SetOnMessage([&printer](TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol) {
        printer.Print(aLevel, aMessage, aLine, aCol);
    });
    // Answers yes whenever the thread asks whether to stop, so the cancellation takes the thread's
    // own abort path instead of ending it from outside.
    if (aArguments.HasFlag(QStringLiteral("--cancel")))
        thread->SetOnCheckAbort([](TObjectEx *, bool &aAbort) { aAbort = true; });

    TScriptedDocumentUI ui;
    TActionStatus status;
    ui.RunProgress(*thread, QString(), false, status);
    TCompileStatus compileStatus = thread->CompilerStatus();
    // A thread error outranks the compile status: even with csSucceeded nothing is merged or
    // saved, and the exit code is 3.
    const bool threadError = thread->FinishedState() == TProgressThreadState::tfError;
    QTextStream err(stderr);
    if (threadError)
        err << thread->FinishedText() << '\n';
    // The output is reached through the thread, so it has to be merged before the reset below. A
    // lookup compile replaces the one lookup; a script compile assigns the whole set.
    if (compileStatus == csSucceeded && !threadError && !syntaxCheck) {
        if (original)
            ReplaceCompiledLookup(set, original, thread->LookupOutput());
        else
            set.AssignVX14(*thread->FeatureSetOutput());
    }
    // The font's update closes with the thread; the file is written after.
    thread.reset();
    // Same condition as the merge, so the font is saved just when its feature set was changed. A
    // failed save turns csSucceeded into csFailed and so gives exit code 1, while the printed
    // result stays the runner's own.
    const bool write = compileStatus == csSucceeded && !threadError && !syntaxCheck;
    // A compile whose font could not be written did not succeed.
    if (!printer.Finish([&] {
             if (write)
                 SaveCompileTarget(target, aArguments.Positional()[2]);
         }).isEmpty())
        compileStatus = csFailed;
    err << "status " << compileStatusName(compileStatus) << " result " << actionResultName(status.fResult) << '\n';
    err.flush();
    // The status line is the last one; the exit code alone says the rest.
    if (threadError)
        throw VtError(QString(), kThreadErrorExitCode);
    // Cancelled is tested before the general case, which would otherwise turn exit code 4 into 1.
    if (compileStatus == csCancelled)
        throw VtError(QString(), kCancelledExitCode);
    if (compileStatus != csSucceeded)
        throw VtError(QString(), kFailedExitCode);
}

// The option list names the options that take a value; plain flags, such as --cancel of fc-drive,
// are not in it.
const VtCommandRegistrar feaWrite({
    QStringLiteral("fea-write"),
    QStringLiteral("IN OUT [--lookup INDEX] [--lang fea|otlfd|volt] [--glyph-names NAMES]"),
    QStringLiteral("writes IN's feature set (or, with --lookup, lookup INDEX) as feature source of the language "
                   "(a feature file by default), UTF-8 without byte-order mark; every glyph is named, as the "
                   "OpenType designer names them; NAMES gets the glyph names the source uses, one a line"),
    {QStringLiteral("--lookup"), QStringLiteral("--lang"), QStringLiteral("--glyph-names")},
    runFeaWrite,
});

const VtCommandRegistrar fcDrive({
    QStringLiteral("fc-drive"),
    QStringLiteral("FONT SOURCE OUT [--lang fea|otlfd|volt] [--syntax-check] [--lookup INDEX] "
                   "[--ignore-unknown-glyphs] [--cancel]"),
    QStringLiteral("compiles SOURCE on a compile thread onto FONT's feature set (or lookup INDEX) and writes OUT; "
                   "messages on stdout, \"status ... result ...\" last on stderr; exit 1 failed, 2 bad arguments, "
                   "3 thread error, 4 cancelled"),
    {QStringLiteral("--lang"), QStringLiteral("--lookup")},
    runFcDrive,
});

} // namespace

} // namespace vt::tool
