#include "formats/glyphs/GlyphsCompiler.h"

#include "formats/glyphs/GlyphsParser.h"
#include "framework/utils.garbagecollector.h"

#include <QDir>
#include <QFileInfo>

namespace vt {

TGlyphsCompiler::TGlyphsCompiler(TFontContainer &aFontContainer) : fFontContainer(aFontContainer) {}

TGlyphsCompiler::~TGlyphsCompiler() = default;

void TGlyphsCompiler::updateProgress(const QString &aText, int aPercentage) const
{
    if (fOnUpdateProgress)
        fOnUpdateProgress(aText, aPercentage);
}

QString TGlyphsCompiler::load(const QString &aFileName)
{
    updateProgress(QStringLiteral("Loading glyphs file..."), 4);
    QString text = LoadGlyphsText(aFileName);
    updateProgress(QStringLiteral("Processing font data..."), 6);
    return text;
}

void TGlyphsCompiler::CompileFont(const QString &aFileName)
{
    fPath = QFileInfo(aFileName).absolutePath();
    run(load(aFileName));
}

void TGlyphsCompiler::CompileFontPackage(const QString &aFolder)
{
    fPath = aFolder;
    fAsPackage = true;
    run(load(QDir(aFolder).filePath(QStringLiteral("fontinfo.plist"))));
}

void TGlyphsCompiler::Abort()
{
    fAborted = true;
    MarkCancelled();
}

void TGlyphsCompiler::run(QString aText)
{
    StartCompile();
    // The report closes every run, however it ends.
    struct TReport {
        TGlyphsCompiler &fCompiler;
        ~TReport() { fCompiler.ReportResult(); }
    } report{*this};
    // The item tree goes with the parser to the collector, whose thread
    // frees its many nodes while the font is being shown.
    struct TParserHandOver {
        std::unique_ptr<TGlyphsParser> fParser;
        ~TParserHandOver() { TGarbageCollector::Collect(std::move(fParser)); }
    } handOver{std::make_unique<TGlyphsParser>(fTokens, Output())};
    TGlyphsParser &parser = *handOver.fParser;
    parser.SetOnUpdateProgress([this](const QString &aText, int aPercentage) { updateProgress(aText, aPercentage); });
    parser.SetOnCheckAbort([this] {
        if (fAborted) {
            fStatus = csCancelled;
            throw ECompilerAborted(QStringLiteral("Compiler aborted"));
        }
    });
    parser.SetOnFeatureMessage(fOnFeatureMessage);
    parser.SetPath(fPath);
    parser.SetAsPackage(fAsPackage);
    // The tokens are made as the reader needs them: the whole list of a large
    // source would take more memory than the font it makes.
    parser.TokenizeWhileReading(std::move(aText));
    try {
        parser.ParseFont(fFontContainer);
        fWarnings = parser.Warnings();
        fStatus = csSucceeded;
    } catch (const ECompilerAborted &) {
        fStatus = csCancelled;
    } catch (const ETokenizerException &) {
        // A text the tokenizer cannot take is refused as a file, not failed
        // as a compile.
        fStatus = csInit;
        throw;
    }
}

TGlyphsCompilerThread::TGlyphsCompilerThread(TFontContainer &aFontContainer)
    : TSourceImportThread(QStringLiteral("TGlyphsCompilerThread")),
      fCompiler(std::make_unique<TGlyphsCompiler>(aFontContainer))
{
    fCompiler->SetOnUpdateProgress([this](const QString &aText, int aPercentage) { ReportProgress(aText, aPercentage); });
}

// The compiler's token list is freed by the collector's thread, not by the
// main thread that ends the import.
TGlyphsCompilerThread::~TGlyphsCompilerThread() { TGarbageCollector::Collect(std::move(fCompiler)); }

void TGlyphsCompilerThread::DoWork()
{
    fCompiler->SetOnFeatureMessage(fOnMessage);
    if (fAsPackage)
        fCompiler->CompileFontPackage(fSource);
    else
        fCompiler->CompileFont(fSource);
    fWarnings = fCompiler->Warnings();
}

void TGlyphsCompilerThread::Abort()
{
    TProgressThreadEx::Abort();
    ReportProgress(QStringLiteral("Aborting..."), 100);
    fCompiler->Abort();
}

void InitializeGlyphsUnit()
{
    RegisterSourceImporter(TSourceFormat::sfGlyphs, [](TFontContainer &aFont, const QString &) {
        return std::make_unique<TGlyphsCompilerThread>(aFont);
    });
}

void FinalizeGlyphsUnit() { RegisterSourceImporter(TSourceFormat::sfGlyphs, nullptr); }

} // namespace vt
