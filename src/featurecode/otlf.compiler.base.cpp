/*
 * Drives a compile from source to result: tokenize, parse through the language's hooks, report,
 * and turn a parser exception into an empty result. Compiling a whole set yields a new set, while
 * compiling one lookup works inside the compiler's own feature set, so a failure there has to take
 * the new lookup out again. The checks write their errors to the output before raising, because
 * the compile methods swallow the exception.
 */
#include "featurecode/otlf.compiler.base.h"

#include "model/vocabulary/FontDataTypes.tags.h"

namespace vt {

namespace {

bool IsMarkAttachmentKind(int aKind) { return aKind == 3 || aKind == 4; }
bool IsSimpleGSUBKind(int aKind) { return aKind >= 11 && aKind <= 14; }

// The closing report also runs when the run ends by an exception.
template <class F>
void RunReported(TAbstractCompilerBase &aCompiler, F aRun)
{
    try {
        aRun();
    } catch (...) {
        aCompiler.ReportResult();
        throw;
    }
    // Stands outside the try, so that an exception thrown by this report does not start a second
    // one.
    aCompiler.ReportResult();
}

} // namespace

void TAbstractOTLFCompilerBase::ConnectParser(TAbstractOTLFParserBase &aParser, bool aEvents)
{
    aParser.SetOptions(fOptions);
    if (!aEvents)
        return;
    // Both callbacks look up their handler at the time of the call and hold a pointer to this
    // compiler, which must therefore outlive the parser's use of them.
    aParser.SetOnCheckAbort([this] {
        if (fOnCheckAbort)
            fOnCheckAbort();
    });
    aParser.SetOnUpdateProgress([this](TObjectEx *aSender, const QString &aTitle, int aPercent) {
        if (fOnUpdateProgress)
            fOnUpdateProgress(aSender, aTitle, aPercent);
    });
}

void TAbstractOTLFCompilerBase::RaiseSilentFailure()
{
    OutputBase().AddError(nullptr, QStringLiteral("Parser failed, but without an error message"));
    RaiseQualifiedError(&ThrowAs<EParserException>, QStringLiteral("Parser failed, but without error message."));
}

void TAbstractOTLFCompilerBase::CompileFeatureSet(const QString &aInput,
                                                  std::unique_ptr<TOpenTypeFeatureSet> &aFeatureSet)
{
    aFeatureSet.reset();
    Tokenize(aInput);
    try {
        RunReported(*this, [&] {
            StartCompile();
            DoCompileFeatureSet(aFeatureSet);
            // Reached only when nothing above has thrown, and set before RunReported makes its
            // report.
            fStatus = csSucceeded;
        });
    } catch (const EParserException &) {
        aFeatureSet.reset();
    } catch (const ECompilerAborted &) {
        aFeatureSet.reset();
        MarkCancelled();
    }
}

void TAbstractOTLFCompilerBase::CheckLookupKind(const TAbstractFeatureSetLookup &aLookup,
                                                const TAbstractFeatureSetLookup &aOrgLookup)
{
    const int kind = aLookup.LookupKind();
    const int orgKind = aOrgLookup.LookupKind();
    if (kind == orgKind)
        return;
    const FormatArgs names{LookupKindName(orgKind), LookupKindName(kind)};
    // A change from kind 3 to 4, or from 11 to 14, ends with a warning; from 3 to 11 it is an
    // error and the compile fails.
    if ((IsMarkAttachmentKind(kind) && IsMarkAttachmentKind(orgKind)) ||
        (IsSimpleGSUBKind(kind) && IsSimpleGSUBKind(orgKind))) {
        OutputBase().AddWarning(nullptr, QStringLiteral("Lookuptype has changed from \"%s\" to \"%s\""), names);
        return;
    }
    OutputBase().AddError(nullptr, QStringLiteral("Cannot change lookuptype from \"%s\" to \"%s\""), names);
    RaiseQualifiedError(&ThrowAs<EParserException>, QString());
}

void TAbstractOTLFCompilerBase::CheckLookupName(const TAbstractFeatureSetLookup &aLookup,
                                                const TAbstractFeatureSetLookup &aOrgLookup)
{
    // An unchanged name passes without the uniqueness test, since the original lookup stays in
    // place and bears the same name.
    if (aLookup.Name() == aOrgLookup.Name() || fFeatureSet->Lookups().HasUniqueName(&aLookup))
        return;
    OutputBase().AddError(nullptr, QStringLiteral("Lookup name \"%s\" is not unique"), {aLookup.Name()});
    RaiseQualifiedError(&ThrowAs<EParserException>, QString());
}

void TAbstractOTLFCompilerBase::CompileLookup(const QString &aInput, TAbstractFeatureSetLookup *&aLookup,
                                              const TAbstractFeatureSetLookup *aOrgLookup)
{
    aLookup = nullptr;
    Tokenize(aInput);
    try {
        RunReported(*this, [&] {
            StartCompile();
            DoCompileLookup(aLookup);
            if (!aLookup)
                RaiseSilentFailure();
            if (aOrgLookup) {
                CheckLookupKind(*aLookup, *aOrgLookup);
                CheckLookupName(*aLookup, *aOrgLookup);
            }
            fStatus = csSucceeded;
        });
    } catch (const EParserException &) {
        // After a parse that broke off, aLookup may be one the set does not hold, so membership is
        // tested before the set deletes it.
        if (aLookup && fFeatureSet->Lookups().Contains(aLookup))
            fFeatureSet->DeleteLookup(aLookup);
        aLookup = nullptr;
    }
}

} // namespace vt
