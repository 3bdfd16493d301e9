// One import of a Glyphs source into a font container: TGlyphsCompiler
// loads and tokenizes the file (or a package's "fontinfo.plist") and runs
// the reader in a timed, reported run; TGlyphsCompilerThread is the
// "Glyphs" import worker the document controller runs under the progress
// dialog, installed by InitializeGlyphsUnit.
#pragma once

#include "document/controller/SourceFormatThreads.h"
#include "featurecode/compiler.h"
#include "formats/glyphs/GlyphsTokenizer.h"

#include <atomic>

namespace vt {

class TFontContainer;

class TGlyphsCompiler : public TAbstractCompiler<TGlyphsToken> {
public:
    explicit TGlyphsCompiler(TFontContainer &aFontContainer);
    ~TGlyphsCompiler() override;

    void CompileFont(const QString &aFileName);
    void CompileFontPackage(const QString &aFolder);
    // Takes effect at the reader's next check.
    void Abort();

    void SetOnUpdateProgress(std::function<void(const QString &, int)> aEvent) { fOnUpdateProgress = std::move(aEvent); }
    // Hears the messages of the source's feature code.
    void SetOnFeatureMessage(TOnCompilerMessage aEvent) { fOnFeatureMessage = std::move(aEvent); }
    // What the last import went on despite, one message each.
    const QStringList &Warnings() const { return fWarnings; }

private:
    // The file's text.
    QString load(const QString &aFileName);
    void run(QString aText);
    void updateProgress(const QString &aText, int aPercentage) const;

    QString fPath;
    bool fAsPackage = false;
    TFontContainer &fFontContainer;
    TGlyphsTokenList fTokens;
    std::atomic<bool> fAborted = false;
    std::function<void(const QString &, int)> fOnUpdateProgress;
    TOnCompilerMessage fOnFeatureMessage;
    QStringList fWarnings;
};

class TGlyphsCompilerThread final : public TSourceImportThread {
public:
    explicit TGlyphsCompilerThread(TFontContainer &aFontContainer);
    ~TGlyphsCompilerThread() override;

    void DoWork() override;
    void Abort() override;
    TCompileStatus CompilerStatus() const { return fCompiler->CompileStatus(); }

private:
    std::unique_ptr<TGlyphsCompiler> fCompiler;
};

void InitializeGlyphsUnit();
void FinalizeGlyphsUnit();

} // namespace vt
