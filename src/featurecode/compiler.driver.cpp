/*
 * Runs feature code through the compiler for its language and keeps the outcome for the owner. A
 * public call writes a status line, has CreateCompiler build a fresh compiler from the driver's
 * current settings, runs it and copies its status back; a result is handed out only on
 * csSucceeded. Callbacks, options and paths must therefore be set before the call. Stop requests
 * meet in one flag, which CheckAbort turns into an exception inside the running compile.
 */
#include "featurecode/compiler.driver.h"

#include "featurecode/fea/fea.compiler.h"
#include "featurecode/otlfd/otlfd.compiler.h"
#include "featurecode/volt/volt.compiler.h"

namespace vt {

TOpenTypeCompiler::TOpenTypeCompiler(TOpenTypeFeatureSet *aFeatureSet)
    : fFeatureSet(aFeatureSet), fOutput(&fBaseOptions)
{
    fBaseOptions.set(bcoOutputHints);
    fBaseOptions.set(bcoOutputInfo);
    fBaseOptions.set(bcoOutputStatus);
}

TOpenTypeCompiler::~TOpenTypeCompiler() = default;

bool TOpenTypeCompiler::CreateCompiler(TOpenTypeCompilerType aType)
{
    fComp.reset();
    switch (aType) {
    case dcOTLFD: fComp = std::make_unique<TOTLFDCompiler>(fFeatureSet); break;
    case dcFEA: {
        auto compiler = std::make_unique<TFEACompiler>(fFeatureSet);
        compiler->SetFEAPath(fFEAPath);
        compiler->SetFontContainer(fFontContainer);
        fComp = std::move(compiler);
        break;
    }
    case dcVOLT: {
        auto compiler = std::make_unique<TVOLTCompiler>(fFeatureSet);
        // Starts from the compiler's own options and only adds to them, so a flag that is false
        // here removes nothing.
        TVOLTParserOptions options = compiler->VOLTOptions();
        if (fUseGlyphIds)
            options.Include(vpoUseGlyphIds);
        if (fCaseSensitive)
            options.Include(vpoCaseSensitive);
        compiler->SetVOLTOptions(options);
        fComp = std::move(compiler);
        break;
    }
    default:
        // Without a compiler the call cannot run; saying so only in a log
        // would leave the owner with a status that never changed.
        fOutput.AddError(nullptr, QStringLiteral("Unknown compiler type!"));
        fCompileStatus = csFailed;
        return false;
    }
    fComp->SetOnCheckAbort([this] { CheckAbort(); });
    fComp->SetOnUpdateProgress([this](TObjectEx *aSender, const QString &aTitle, int aPercent) {
        if (fOnUpdateProgress)
            fOnUpdateProgress(aSender, aTitle, aPercent);
    });
    // The compiler gets a copy of the owner's callback, and its messages bypass fOutput. A handler
    // set on the driver's output, or a base option changed there, after this point reaches only
    // the next call's compiler.
    fComp->CompilerOutput().SetOnMessage(fOutput.OnMessage());
    fComp->SetOptions(fOptions);
    fComp->BaseOptions() = fBaseOptions;
    return true;
}

void TOpenTypeCompiler::CheckAbort()
{
    if (fOnCheckAbort) {
        bool abort = false;
        // The callback can only add a stop request: answering false does not take back an earlier
        // Abort() or an earlier yes.
        fOnCheckAbort(this, abort);
        if (abort)
            fAborted = true;
    }
    if (!fAborted)
        return;
    // Set before the throw, because an exception that leaves the compile skips the line in
    // RunFeatureSet or RunLookup that copies the status.
    fCompileStatus = csCancelled;
    // The run's report is written on the way out and must read "Cancelled"
    // whoever asked for the stop.
    if (fComp)
        fComp->MarkCancelled();
    throw ECompilerAborted(QString());
}

// Throws nothing itself; the compile ends when it next reaches CheckAbort. With no compiler
// created yet, the flag alone remains and stops the next call at its first check.
void TOpenTypeCompiler::Abort()
{
    fAborted = true;
    if (fComp)
        fComp->MarkCancelled();
}

void TOpenTypeCompiler::RunFeatureSet(TOpenTypeCompilerType aType, const QString &aStatusText,
                                      const QString &aSource, std::unique_ptr<TOpenTypeFeatureSet> &aOutput)
{
    // Emptied up front, so a set left from an earlier call cannot pass for this one's result when
    // no compiler can be created.
    aOutput.reset();
    fOutput.AddStatus(aStatusText);
    if (!CreateCompiler(aType))
        return;
    fComp->CompileFeatureSet(aSource, aOutput);
    fCompileStatus = fComp->CompileStatus();
    if (fCompileStatus != csSucceeded)
        aOutput.reset();
}

TAbstractFeatureSetLookup *TOpenTypeCompiler::RunLookup(TOpenTypeCompilerType aType, const QString &aStatusText,
                                                        TAbstractFeatureSetLookup *aLookup, const QString &aSource)
{
    fOutput.AddStatus(aStatusText);
    if (!CreateCompiler(aType))
        return nullptr;
    TAbstractFeatureSetLookup *lookup = nullptr;
    fComp->CompileLookup(aSource, lookup, aLookup);
    fCompileStatus = fComp->CompileStatus();
    return fCompileStatus == csSucceeded ? lookup : nullptr;
}

void TOpenTypeCompiler::CompileFeatureSet(TOpenTypeCompilerType aType, const QString &aSource,
                                          std::unique_ptr<TOpenTypeFeatureSet> &aOutput)
{
    RunFeatureSet(aType, QStringLiteral("Compile script"), aSource, aOutput);
}

TAbstractFeatureSetLookup *TOpenTypeCompiler::CompileLookup(TOpenTypeCompilerType aType,
                                                            TAbstractFeatureSetLookup *aLookup, const QString &aSource)
{
    TAbstractFeatureSetLookup *lookup = RunLookup(aType, QStringLiteral("Compile lookup"), aLookup, aSource);
    if (lookup) {
        lookup->CreatePrettySubTableNames(false);
        lookup->SortItems();
    }
    return lookup;
}

void TOpenTypeCompiler::SyntaxCheckFeatureSet(TOpenTypeCompilerType aType, const QString &aSource)
{
    std::unique_ptr<TOpenTypeFeatureSet> discarded;
    RunFeatureSet(aType, QStringLiteral("Syntax check script"), aSource, discarded);
}

void TOpenTypeCompiler::SyntaxCheckLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup *aLookup,
                                          const QString &aSource)
{
    // The check is a full compile, which has already put the new lookup into fFeatureSet, so it
    // has to be taken out again. aLookup itself is left alone.
    if (TAbstractFeatureSetLookup *lookup = RunLookup(aType, QStringLiteral("Syntax check lookup"), aLookup, aSource))
        fFeatureSet->DeleteLookup(lookup);
}

} // namespace vt
