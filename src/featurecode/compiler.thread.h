// TOpenTypeCompilerThread: one call of the compile driver on a worker, or
// directly on the calling thread for callers already on a worker. Messages
// reach the main thread one by one and in order; the font's change
// notifications are held back for the thread object's whole life.
#pragma once

#include "featurecode/compiler.driver.h"
#include "framework/threading.progressthread.h"

class QIODevice;

namespace vt {

enum TCompilerAction { caCompileScript, caCompileLookup, caSyntaxCheckScript, caSyntaxCheckLookup };

class TOpenTypeCompilerThread : public TProgressThreadEx {
public:
    // aFontContainer: the font of aFeatureSet; its update stays open until
    // the thread object goes.
    TOpenTypeCompilerThread(TOpenTypeFeatureSet *aFeatureSet, TFontContainer *aFontContainer);
    ~TOpenTypeCompilerThread() override;

    void DoWork() override;
    // Runs the work in the calling thread; exceptions pass on unchanged.
    void ExecuteDirect() { DoWork(); }
    void Abort() override;

    TCompileStatus CompilerStatus() const { return fOpenTypeCompiler->Status(); }
    TCompilerAction CompilerAction() const { return fCompilerAction; }
    void SetCompilerAction(TCompilerAction aAction) { fCompilerAction = aAction; }
    TOpenTypeCompilerType CompilerType() const { return fCompilerType; }
    void SetCompilerType(TOpenTypeCompilerType aType) { fCompilerType = aType; }
    void SetScript(const QString &aScript) { fScript = aScript; }
    void SetFEAPath(const QString &aPath) { fFEAPath = aPath; }
    void SetLookupInput(TAbstractFeatureSetLookup *aLookup) { fLookupInput = aLookup; }
    TAbstractFeatureSetLookup *LookupOutput() const { return fLookupOutput; }
    // Only after a successful whole-set compile; the caller takes it.
    std::unique_ptr<TOpenTypeFeatureSet> &FeatureSetOutput() { return fFeatureSetOutput; }
    void SetOnMessage(TOnCompilerMessage aEvent) { fOnMessage = std::move(aEvent); }
    void SetUseGlyphIds(bool aValue) { fUseGlyphIds = aValue; }
    void SetIgnoreUnknownGlyphs(bool aValue) { fIgnoreUnknownGlyphs = aValue; }
    void SetCaseSensitive(bool aValue) { fCaseSensitive = aValue; }

private:
    void RelayMessage(TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol);

    std::unique_ptr<TOpenTypeCompiler> fOpenTypeCompiler;
    TFontContainer *fFontContainer;
    TOpenTypeFeatureSet *fFeatureSetInput;
    std::unique_ptr<TOpenTypeFeatureSet> fFeatureSetOutput;
    TCompilerAction fCompilerAction = caCompileScript;
    TOpenTypeCompilerType fCompilerType = dcOTLFD;
    QString fScript;
    TAbstractFeatureSetLookup *fLookupInput = nullptr;
    TAbstractFeatureSetLookup *fLookupOutput = nullptr;
    TOnCompilerMessage fOnMessage;
    TCompilerMessageLevel fMsgLevel{};
    QString fMsgMessage;
    int fMsgLine = 0;
    int fMsgCol = 0;
    bool fUseGlyphIds = false;
    QString fFEAPath;
    bool fIgnoreUnknownGlyphs = false;
    bool fCaseSensitive = false;
};

// Zero bytes at the stream's position until its size is a multiple of
// aMultiple.
void PadStreamToMultiple(QIODevice &aStream, quint8 aMultiple);

} // namespace vt
