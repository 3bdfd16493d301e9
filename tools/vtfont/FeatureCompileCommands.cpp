// vtfont fc-tokens and fea-compile: the token dump of a feature source, and
// a feature source compiled onto a font's feature set with the tables
// written back as an export writes them.
//
// fea-compile exits 0 when the compile succeeded (OUT written), 1 when it
// failed or was cancelled, 2 for bad arguments, unreadable files, unknown
// options or a language not built yet, 3 when the compiler passed an
// exception on. Every message of the run goes to stdout, one a line.
#include "FeatureCompile.h"
#include "ImportedFont.h"
#include "OtlRoundtrip.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "featurecode/fea/fea.compiler.h"
#include "featurecode/otlfd/otlfd.compiler.h"
#include "featurecode/source.text.h"
#include "sfnt/io/NameTableForLayout.h"
#include "featurecode/volt/volt.compiler.h"

#include <QTextStream>

namespace vt::tool {

namespace {

constexpr int kArgumentExitCode = 2;
constexpr int kFailedExitCode = 1;
constexpr int kExceptionExitCode = 3;

void writeStdout(const QString &aText)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << aText;
}

// The tokens of a source in one language, for fc-tokens.
QString dumpTokens(const QString &aLanguage, const QString &aText)
{
    if (aLanguage == QLatin1String("otlfd")) {
        TTokenList<TOTLFDToken> tokens;
        TOTLFDTokenizer().Tokenize(aText, tokens);
        return tokens.DumpToString();
    }
    if (aLanguage == QLatin1String("fea")) {
        TTokenList<TFEAToken> tokens;
        TFEATokenizer().Tokenize(aText, tokens);
        return tokens.DumpToString();
    }
    if (aLanguage == QLatin1String("volt")) {
        TTokenList<TVOLTToken> tokens;
        TVOLTTokenizer().Tokenize(aText, tokens);
        return tokens.DumpToString();
    }
    throw VtError(QStringLiteral("language \"%1\" is not built yet").arg(aLanguage), kArgumentExitCode);
}

void runFcTokens(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 2)
        throw VtError(QStringLiteral("usage: fc-tokens LANG FILE"), kArgumentExitCode);
    writeStdout(dumpTokens(aArguments.Positional()[0], ReadFeatureSourceFile(aArguments.Positional()[1])));
}

TOTLFCompilerOptions parseCompilerOptions(const VtArguments &aArguments)
{
    if (!aArguments.HasValue(QStringLiteral("--options")))
        return DefaultCompilerOptions();
    static const char *const kNames[] = {"loUnknownTagIsHint",          "loMissingGlyphIsWarning",
                                         "loRemoveEmptyLookups",        "loRemoveEmptyFeatures",
                                         "loUnreferencedItemIsWarning", "loKeepUnreferencedLookups",
                                         "loKeepUnreferencedFeatures",  "loKeepUnreferencedGroups",
                                         "loGlyphNamesToFont"};
    TOTLFCompilerOptions options;
    for (const QString &word : aArguments.Value(QStringLiteral("--options")).split(u',', Qt::SkipEmptyParts)) {
        const QString name = word.trimmed();
        bool known = false;
        for (int i = 0; i < int(std::size(kNames)); ++i) {
            if (name == QLatin1String(kNames[i])) {
                options.Include(TOTLFCompilerOption(i));
                known = true;
            }
        }
        if (!known)
            throw VtError(QStringLiteral("unknown compiler option \"%1\"").arg(name), kArgumentExitCode);
    }
    return options;
}

struct TCompileRequest {
    QString sourcePath;
    QString source;
    QString language;
    bool singleLookup = false;
    int lookupIndex = -1;
};

// The language's compiler on the font's set; feature files find their
// include files beside the source and may write table values into the font,
// VOLT takes its own flags.
std::unique_ptr<TAbstractOTLFCompilerBase> createCompiler(const TCompileRequest &aRequest, TFontContainer &aFont,
                                                          const VtArguments &aArguments)
{
    const QString &language = aRequest.language;
    TOpenTypeFeatureSet *set = &aFont.GetFeatureSet();
    if (language == QLatin1String("otlfd"))
        return std::make_unique<TOTLFDCompiler>(set);
    if (language == QLatin1String("fea")) {
        auto compiler = std::make_unique<TFEACompiler>(set);
        compiler->SetFEAPath(aRequest.sourcePath);
        compiler->SetFontContainer(&aFont);
        return compiler;
    }
    if (language == QLatin1String("volt")) {
        // As the compile driver sets it up: names stay the font's own.
        auto compiler = std::make_unique<TVOLTCompiler>(set);
        TVOLTParserOptions options;
        if (aArguments.HasFlag(QStringLiteral("--volt-glyph-ids")))
            options.Include(vpoUseGlyphIds);
        if (aArguments.HasFlag(QStringLiteral("--volt-case-sensitive")))
            options.Include(vpoCaseSensitive);
        compiler->SetVOLTOptions(options);
        return compiler;
    }
    throw VtError(QStringLiteral("unknown language \"%1\"; one of otlfd, fea, volt").arg(language), kArgumentExitCode);
}

TCompileRequest parseRequest(const VtArguments &aArguments, const QString &aSourcePath)
{
    TCompileRequest request;
    request.sourcePath = aSourcePath;
    request.source = ReadFeatureSourceFile(aSourcePath);
    request.language = aArguments.HasValue(QStringLiteral("--lang")) ? aArguments.Value(QStringLiteral("--lang"))
                                                                      : QStringLiteral("fea");
    if (aArguments.HasValue(QStringLiteral("--lookup"))) {
        bool ok = false;
        request.lookupIndex = aArguments.Value(QStringLiteral("--lookup")).toInt(&ok);
        if (!ok || request.lookupIndex < 0)
            throw VtError(QStringLiteral("--lookup needs a lookup index"), kArgumentExitCode);
        request.singleLookup = true;
    }
    return request;
}

// Compiles onto the font's set; false when the compile did not succeed.
bool compileOnto(TFontContainer &aFont, const TCompileRequest &aRequest, const VtArguments &aArguments)
{
    TOpenTypeFeatureSet &set = aFont.GetFeatureSet();
    if (aRequest.singleLookup && aRequest.lookupIndex >= set.Lookups().Count())
        throw VtError(QStringLiteral("the font has no lookup %1").arg(aRequest.lookupIndex), kArgumentExitCode);
    std::unique_ptr<TAbstractOTLFCompilerBase> compiler = createCompiler(aRequest, aFont, aArguments);
    compiler->SetOptions(parseCompilerOptions(aArguments));
    if (aArguments.HasFlag(QStringLiteral("--warnings-as-errors")))
        compiler->BaseOptions().set(bcoWarningIsError);
    compiler->CompilerOutput().SetOnMessage([](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
        writeStdout(FormatCompilerMessage(aLevel, aText, aLine, aCol) + u'\n');
    });
    try {
        if (aRequest.singleLookup) {
            TAbstractFeatureSetLookup *original = set.Lookups()[aRequest.lookupIndex];
            TAbstractFeatureSetLookup *lookup = nullptr;
            compiler->CompileLookup(aRequest.source, lookup, original);
            if (compiler->CompileStatus() == csSucceeded)
                ReplaceCompiledLookup(set, original, lookup);
        } else {
            std::unique_ptr<TOpenTypeFeatureSet> compiled;
            compiler->CompileFeatureSet(aRequest.source, compiled);
            if (compiler->CompileStatus() == csSucceeded)
                set.AssignVX14(*compiled);
        }
    } catch (const std::exception &error) {
        throw VtError(QStringLiteral("fea-compile: %1").arg(QString::fromUtf8(error.what())), kExceptionExitCode);
    }
    return compiler->CompileStatus() == csSucceeded;
}

void runFeaCompile(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 3)
        throw VtError(QStringLiteral("usage: fea-compile BASEFONT SOURCE OUT [--lang otlfd|fea|volt] [--options LIST] "
                                     "[--warnings-as-errors] [--lookup INDEX]"),
                      kArgumentExitCode);
    TCompileTarget target = LoadCompileTarget(aArguments.Positional()[0]);
    std::unique_ptr<TImportedFont> &imported = target.imported;
    const TCompileRequest request = parseRequest(aArguments, aArguments.Positional()[1]);
    if (!compileOnto(imported->font, request, aArguments))
        throw VtError(QStringLiteral("fea-compile: the compile did not succeed"), kFailedExitCode);
    SaveCompileTarget(target, aArguments.Positional()[2]);
}

const VtCommandRegistrar fcTokens({
    QStringLiteral("fc-tokens"),
    QStringLiteral("LANG FILE"),
    QStringLiteral("dumps the tokens of a feature source (UTF-8 unless a byte-order mark says otherwise) in "
                   "language LANG (otlfd, volt)"),
    {},
    runFcTokens,
});

const VtCommandRegistrar feaCompile({
    QStringLiteral("fea-compile"),
    QStringLiteral("BASEFONT SOURCE OUT [--lang otlfd|fea|volt] [--options LIST] [--warnings-as-errors] "
                   "[--lookup INDEX] [--volt-glyph-ids] [--volt-case-sensitive]"),
    QStringLiteral("compiles SOURCE onto BASEFONT's feature set (or, with --lookup, as lookup INDEX) and writes "
                   "GSUB, GPOS, GDEF and the feature parameters' names into OUT; the compiler's messages go to stdout; exit 1 failed, 2 bad "
                   "arguments, 3 compiler exception"),
    {QStringLiteral("--lang"), QStringLiteral("--options"), QStringLiteral("--lookup")},
    runFeaCompile,
});

} // namespace

QString ReadFeatureSourceFile(const QString &aPath)
{
    QByteArray bytes;
    try {
        bytes = ReadWholeFile(aPath);
    } catch (const VtError &error) {
        throw VtError(QString::fromUtf8(error.what()), kArgumentExitCode);
    }
    return DecodeFeatureSource(bytes);
}

void ReplaceCompiledLookup(TOpenTypeFeatureSet &aSet, TAbstractFeatureSetLookup *aOld, TAbstractFeatureSetLookup *aNew)
{
    aSet.ReplaceLookup(aOld, aNew, true, true);
    aSet.DeleteLookup(aOld);
}

TCompileTarget LoadCompileTarget(const QString &aFontPath)
{
    TCompileTarget target;
    try {
        target.imported = ImportFontFile(aFontPath, fgnNever);
        target.sfnt = TRawSfnt::Load(aFontPath);
    } catch (const VtError &error) {
        throw VtError(QString::fromUtf8(error.what()), kArgumentExitCode);
    }
    return target;
}

void SaveCompileTarget(TCompileTarget &aTarget, const QString &aOutPath)
{
    // Feature parameters name their features through the name table.
    TTableName names;
    if (aTarget.sfnt.Has("name")) {
        TByteReader reader(aTarget.sfnt.Table("name"));
        names.LoadFromStream(reader);
    }
    TFontContainer &font = aTarget.imported->font;
    TNameTableForLayout layoutNames(names, font.IsSymbol());
    ReplaceLayoutTables(aTarget.sfnt, WriteLayoutTables(font, [&](TOpenTypeFeatureSet &aSet) {
                            aSet.FeatureParams().AddToName(layoutNames, aSet.Features());
                        }));
    TByteWriter writer;
    names.SaveToStream(writer);
    aTarget.sfnt.SetTable("name", writer.TakeData());
    aTarget.sfnt.Save(aOutPath);
}

} // namespace vt::tool
