// TOpenTypeCompiler: the one way feature code in any of the three languages
// becomes layout data. Each call creates the language's compiler on the
// driver's feature set, relays its messages, progress and abort requests to
// the owner and keeps the final status.
#pragma once

#include "featurecode/otlf.compiler.base.h"
#include "featurecode/otlf.compiler.options.h"

#include <functional>

namespace vt {

class TFontContainer;

using TOnCheckAbortEx = std::function<void(TObjectEx *aSender, bool &aAbort)>;

class TOpenTypeCompiler : public TObjectEx {
public:
    // aFeatureSet (not owned): a lookup compile adds its lookup there, a
    // whole-set compile makes its new set on the same font.
    explicit TOpenTypeCompiler(TOpenTypeFeatureSet *aFeatureSet);
    ~TOpenTypeCompiler() override;

    // aOutput receives a new set the caller owns, or nil unless succeeded.
    void CompileFeatureSet(TOpenTypeCompilerType aType, const QString &aSource,
                           std::unique_ptr<TOpenTypeFeatureSet> &aOutput);
    void CompileFeatureSet(int aType, const QString &aSource, std::unique_ptr<TOpenTypeFeatureSet> &aOutput)
    {
        CompileFeatureSet(TOpenTypeCompilerType(aType), aSource, aOutput);
    }
    // The new lookup already belongs to the driver's set; aLookup stays there
    // too, replacing it is the caller's business. Nil unless succeeded.
    TAbstractFeatureSetLookup *CompileLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup *aLookup,
                                             const QString &aSource);
    TAbstractFeatureSetLookup *CompileLookup(int aType, TAbstractFeatureSetLookup *aLookup, const QString &aSource)
    {
        return CompileLookup(TOpenTypeCompilerType(aType), aLookup, aSource);
    }
    void SyntaxCheckFeatureSet(TOpenTypeCompilerType aType, const QString &aSource);
    void SyntaxCheckFeatureSet(int aType, const QString &aSource)
    {
        SyntaxCheckFeatureSet(TOpenTypeCompilerType(aType), aSource);
    }
    void SyntaxCheckLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup *aLookup, const QString &aSource);
    void SyntaxCheckLookup(int aType, TAbstractFeatureSetLookup *aLookup, const QString &aSource)
    {
        SyntaxCheckLookup(TOpenTypeCompilerType(aType), aLookup, aSource);
    }

    // Called from another thread while a call runs: only sets flags the
    // running compile reads at its next abort check.
    void Abort();

    TCompileStatus Status() const { return fCompileStatus; }
    TCompilerOutputDing &Output() { return fOutput; }
    TBaseCompilerOptions &BaseOptions() { return fBaseOptions; }
    TOTLFCompilerOptions Options() const { return fOptions; }
    void SetOptions(TOTLFCompilerOptions aOptions) { fOptions = aOptions; }
    void SetOnUpdateProgress(TNotifyProgressEvent aEvent) { fOnUpdateProgress = std::move(aEvent); }
    void SetOnCheckAbortEx(TOnCheckAbortEx aEvent) { fOnCheckAbort = std::move(aEvent); }
    bool UseGlyphIds() const { return fUseGlyphIds; }
    void SetUseGlyphIds(bool aValue) { fUseGlyphIds = aValue; }
    bool CaseSensitive() const { return fCaseSensitive; }
    void SetCaseSensitive(bool aValue) { fCaseSensitive = aValue; }
    const QString &FEAPath() const { return fFEAPath; }
    void SetFEAPath(const QString &aPath) { fFEAPath = aPath; }
    TFontContainer *FontContainer() const { return fFontContainer; }
    void SetFontContainer(TFontContainer *aFont) { fFontContainer = aFont; }

private:
    // False for a language value no compiler exists for; the call then ends
    // failed with the error already written.
    bool CreateCompiler(TOpenTypeCompilerType aType);
    void CheckAbort();
    void RunFeatureSet(TOpenTypeCompilerType aType, const QString &aStatusText, const QString &aSource,
                       std::unique_ptr<TOpenTypeFeatureSet> &aOutput);
    TAbstractFeatureSetLookup *RunLookup(TOpenTypeCompilerType aType, const QString &aStatusText,
                                         TAbstractFeatureSetLookup *aLookup, const QString &aSource);

    std::unique_ptr<TAbstractOTLFCompilerBase> fComp;
    TOpenTypeFeatureSet *fFeatureSet;
    TBaseCompilerOptions fBaseOptions;
    TCompilerOutputDing fOutput;
    TOTLFCompilerOptions fOptions = DefaultCompilerOptions();
    TCompileStatus fCompileStatus = csInit;
    std::atomic<bool> fAborted{false};
    TNotifyProgressEvent fOnUpdateProgress;
    bool fUseGlyphIds = false;
    bool fCaseSensitive = false;
    QString fFEAPath;
    TFontContainer *fFontContainer = nullptr;
    TOnCheckAbortEx fOnCheckAbort;
};

} // namespace vt
