// The feature-language compiler: tokenize a source, let the language's
// parser read it, check it and deliver either a new feature set or one new
// lookup. The languages only say which tokenizer and parser to create; the
// compile driver holds every language's compiler through
// TAbstractOTLFCompilerBase.
#pragma once

#include "featurecode/compiler.h"
#include "featurecode/otlf.parser.base.h"

namespace vt {

VT_DECLARE_EXCEPTION(EAbstractCompilerError, Exception);

class TAbstractOTLFCompilerBase : public TAbstractCompilerBase {
public:
    // aFeatureSet (not owned): a single lookup is parsed into it, a new set
    // is made on its font.
    explicit TAbstractOTLFCompilerBase(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EAbstractCompilerError>; }

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    TOTLFCompilerOptions Options() const { return fOptions; }
    void SetOptions(TOTLFCompilerOptions aOptions) { fOptions = aOptions; }
    void SetOnCheckAbort(TOnCheckAbort aEvent) { fOnCheckAbort = std::move(aEvent); }
    void SetOnUpdateProgress(TNotifyProgressEvent aEvent) { fOnUpdateProgress = std::move(aEvent); }
    TCompilerOutputBase &CompilerOutput() const { return OutputBase(); }

    // aFeatureSet receives the new set on the same font, or nil when the
    // compile failed; CompileStatus tells the outcome.
    void CompileFeatureSet(const QString &aInput, std::unique_ptr<TOpenTypeFeatureSet> &aFeatureSet);
    // aLookup receives the new lookup, added to FeatureSet() next to
    // aOrgLookup, or nil when the compile failed. aOrgLookup stays as it is.
    void CompileLookup(const QString &aInput, TAbstractFeatureSetLookup *&aLookup,
                       const TAbstractFeatureSetLookup *aOrgLookup);

protected:
    // The language's tokenizer fills the token list from aInput.
    virtual void Tokenize(const QString &aInput) = 0;
    virtual void DoCompileFeatureSet(std::unique_ptr<TOpenTypeFeatureSet> &aFeatureSet) = 0;
    virtual void DoCompileLookup(TAbstractFeatureSetLookup *&aLookup) = 0;

    // The events and options a parser of a whole source gets.
    void ConnectParser(TAbstractOTLFParserBase &aParser, bool aEvents);
    // Raises the parser exception after a parse that failed without saying why.
    [[noreturn]] void RaiseSilentFailure();

    TOpenTypeFeatureSet *fFeatureSet;
    TOTLFCompilerOptions fOptions;
    TOnCheckAbort fOnCheckAbort;
    TNotifyProgressEvent fOnUpdateProgress;

private:
    void CheckLookupKind(const TAbstractFeatureSetLookup &aLookup, const TAbstractFeatureSetLookup &aOrgLookup);
    void CheckLookupName(const TAbstractFeatureSetLookup &aLookup, const TAbstractFeatureSetLookup &aOrgLookup);
};

template <class T>
class TAbstractOTLFCompiler : public TAbstractOTLFCompilerBase {
public:
    explicit TAbstractOTLFCompiler(TOpenTypeFeatureSet *aFeatureSet) : TAbstractOTLFCompilerBase(aFeatureSet)
    {
        SetOutput(std::make_unique<TCompilerOutput<T>>(BaseOptionsPointer()));
    }

    TCompilerOutput<T> &Output() const { return static_cast<TCompilerOutput<T> &>(OutputBase()); }
    TTokenList<T> &Tokens() { return fTokens; }

protected:
    virtual std::unique_ptr<TTokenizer<T>> CreateTokenizer() = 0;
    virtual std::unique_ptr<TAbstractOTLFParser<T>> CreateParser() = 0;

    // The tokens are cut as the parser reads them, so that a parse ending at
    // an error early in a large source stops the tokenizer there too.
    void Tokenize(const QString &aInput) override
    {
        fTokens.FillAll();
        TTokenizer<T>::TokenizeOnDemand(CreateTokenizer(), aInput, fTokens);
    }

    void DoCompileFeatureSet(std::unique_ptr<TOpenTypeFeatureSet> &aFeatureSet) override
    {
        std::unique_ptr<TAbstractOTLFParser<T>> parser = CreateParser();
        ConnectParser(*parser, true);
        aFeatureSet = std::make_unique<TOpenTypeFeatureSet>(fFeatureSet->Font());
        try {
            if (!parser->ParseFeatureSet(fTokens, aFeatureSet.get()))
                RaiseSilentFailure();
            aFeatureSet->PrepareAfterCompile();
        } catch (...) {
            aFeatureSet.reset();
            throw;
        }
    }

    void DoCompileLookup(TAbstractFeatureSetLookup *&aLookup) override
    {
        std::unique_ptr<TAbstractOTLFParser<T>> parser = CreateParser();
        ConnectParser(*parser, false);
        try {
            parser->ParseLookup(fTokens, fFeatureSet, aLookup);
        } catch (...) {
            // A lookup the parse had begun to build goes with the failure.
            if (!aLookup)
                aLookup = parser->ParsedLookup();
            throw;
        }
    }

private:
    TTokenList<T> fTokens;
};

} // namespace vt
