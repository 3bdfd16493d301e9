// The parser base every feature language's parser derives from: the two
// entry points (a whole source into a new feature set, one lookup into an
// existing set), the compile data on the objects the parse creates, glyph
// and class look-ups with the configurable handling of missing names, quoted
// strings, abort and progress, the rule checks the grammars call, the
// resolution of placeholder lookups with the lookup order, and the checks
// after parsing. The grammar is the language parser's.
#pragma once

#include "featurecode/otlf.compiler.options.h"
#include "featurecode/otlf.compiler.utils.h"
#include "featurecode/otlf.parser.inputindex.h"
#include "featurecode/parser.errors.h"
#include "featurecode/tokenizer.parser.h"
#include "featurecode/tokenizer.walker.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

namespace vt {

class TGPOSPair;
class TGPOSPairLookup;
class TGPOSPairLookupSub;

enum TParseMode { pmFeatureSet, pmLookup };

// What ReportNotFound could not find; the first and the fourth are never
// forgiven by the options.
enum TNotFoundKind { nfkInvalidClassName, nfkClass, nfkGlyph, nfkInvalidCodepoint, nfkCodepoint, nfkGlyphIndex };

// The host raises ECompilerAborted in it to stop the run.
using TOnCheckAbort = std::function<void()>;
using TNotifyProgressEvent = std::function<void(TObjectEx *aSender, const QString &aTitle, int aPercent)>;

class TAbstractOTLFParserBase : public TAbstractTokenParser<TAbstractToken> {
public:
    TAbstractOTLFParserBase(TCompilerOutputBase *aOutput, std::unique_ptr<TParserErrorHandlerBase> aErrors);
    ~TAbstractOTLFParserBase() override;

    TOTLFCompilerOptions Options() const { return fOptions; }
    void SetOptions(TOTLFCompilerOptions aOptions) { fOptions = aOptions; }
    void SetOnCheckAbort(TOnCheckAbort aEvent) { fOnCheckAbort = std::move(aEvent); }
    void SetOnUpdateProgress(TNotifyProgressEvent aEvent) { fOnUpdateProgress = std::move(aEvent); }
    TParseMode ParseMode() const { return fParseMode; }
    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    const QStringList &LookupOrderList() const { return fLookupOrderList; }
    // The lookup a single-lookup parse created, also when the parse failed later.
    TAbstractFeatureSetLookup *ParsedLookup() const { return fLookup; }

    // The compile data of aObject; internal errors for a nil object or one
    // without data.
    TCompilerDataBase *GetCompilerData(const TAbstractFeatureSetObject *aObject) const;

    // Glyph index in the font of the set, -1 when missing (reported).
    virtual int GlyphByName(const QString &aName);
    TGlyphClass *ClassByName(const QString &aName, bool aForceError);
    // The glyph's single-glyph class, made when missing; nil without the glyph.
    TGlyphClass *SingleGlyphClass(const QString &aName);
    // A syntax error, or a warning when the options forgive the kind and
    // aForceError is not set; the caller goes on without the item then.
    void ReportNotFound(const QString &aName, TNotFoundKind aKind, bool aForceError);
    // The text of a quoted-string token without its quotes, trimmed.
    QString StringTokenValue(const TAbstractToken &aToken) const;
    void CheckAbort() const;
    void UpdateProgress(int aPercent);

    // True: do not add the item (the messages say why).
    bool CheckSubstitutionItem(const TAbstractToken *aToken, const TAbstractGSUBSimpleLookupSub &aSubTable,
                               bool aAllowDuplicateSingle, const TGSUBSimpleItem &aItem) const;
    // The empty-item half of the check above.
    bool CheckEmptySubstitution(const TAbstractToken *aToken, const TGSUBSimpleItem &aItem) const;
    // The deletion and useless-item half: true for an item that gives back
    // its input (warned; the check above keeps it, as it still matches).
    bool CheckUselessSubstitution(const TAbstractToken *aToken, const TGSUBSimpleItem &aItem) const;
    // Warns about the first pair whose classes overlap aPair's without
    // matching them; the pair is added in any case.
    void CheckPairClassOverlap(const TAbstractToken *aToken, const TGPOSPairLookupSub &aSubTable,
                               const TGPOSPair &aPair) const;

    void ProcessUnknownLookups();
    bool ResolveUnknownLookup(TAbstractFeatureSetLookup *&aLookup, bool aForce);
    bool ResolveContextLookup(TAbstractFeatureSetLookup *&aLookup, bool aForce);
    virtual void ResolveSimpleGSUBLookup(TAbstractFeatureSetLookup *&aLookup);
    void ReorderLookups();

    virtual void CheckScripts();
    virtual void CheckFeatures();
    virtual void CheckFeatureParams();
    virtual void CheckLookups();
    virtual void CheckClasses();
    virtual void CheckNamedItems() {}
    void CheckPairLookup(TGPOSPairLookup &aLookup);

protected:
    // The token messages refer to: the language walker's pivot.
    virtual const TAbstractToken *MessageToken() const = 0;
    TParserErrorHandlerBase &ErrorsBase() const { return *fErrors; }
    void Attach(TAbstractFeatureSetObject *aObject, std::unique_ptr<TCompilerDataBase> aData) const;

    // Steps of the whole-source entry after the grammar: invalid items
    // dropped, placeholders resolved, lookups reordered, the cursive
    // subtables' anchors filed into classes, the checks.
    void RunAfterDefinitions();
    // Steps of the single-lookup entry after the grammar.
    void FinishSingleLookup(TAbstractFeatureSetLookup *&aLookup);
    void BeginParse(TParseMode aMode, TOpenTypeFeatureSet *aFeatureSet)
    {
        fParseMode = aMode;
        fFeatureSet = aFeatureSet;
    }
    // A warning with loUnreferencedItemIsWarning, a hint without.
    void ReportUnreferenced(const TAbstractToken *aToken, const QString &aFormat, const QString &aName) const;

    TCompilerOutputBase *fOutput;
    TAbstractFeatureSetLookup *fLookup = nullptr;
    QStringList fLookupOrderList;
    TFeatureParamList fFeatureParamList{nullptr};
    // One parameter entry per feature, by the feature's identity.
    QHash<const TOpenTypeFeature *, TFeatureParam *> fFeatureFeatureParamDictionary;

    // aNew takes aLookup's name, flags, filter class, compile data and every
    // reference to it; aLookup goes and aNew takes its place in aLookup.
    // While placeholders are resolved, the references move and aLookup goes
    // with the others of the pass (ReplaceResolved).
    void ResolveTo(TAbstractFeatureSetLookup *&aLookup, TAbstractFeatureSetLookup *aNew);

private:
    // The placeholders resolved in this pass give their places to their
    // lookups.
    void ReplaceResolved();
    // What a lookup rules call stands for now: a placeholder resolved in
    // this pass stands for its lookup.
    const TAbstractFeatureSetLookup *CurrentLookup(const TAbstractFeatureSetLookup *aLookup) const;
    void CheckScriptLanguage(const TOpenTypeFeatureLanguage &aLanguage) const;
    void CheckFeatureParamType(const TOpenTypeFeature &aFeature, const TFeatureParam &aParam);
    void ReportEmptyPairs(const TGPOSPairLookup &aLookup) const;
    void ReportUnreachablePairs(const TGPOSPairLookup &aLookup) const;

    // The distinct classes on either side of a pair subtable's pairs, for
    // the overlap check: kerning repeats a few classes over thousands of
    // pairs. Brought up to date with the pairs appended since the last
    // check; made afresh when the subtable is no longer the one counted.
    struct TPairClasses {
        const TGPOSPair *First = nullptr;
        int Counted = 0;
        QSet<const TGlyphClass *> Seen[2];
        std::vector<const TGlyphClass *> Distinct[2];
        // Per side and glyph, the places in Distinct of the classes holding
        // it, ascending: a new class meets only the classes it shares a
        // glyph with, not every class of a subtable of thousands of pairs.
        QHash<int, std::vector<int>> Holders[2];
    };
    TPairClasses &PairClassesOf(const TGPOSPairLookupSub &aSubTable) const;

    mutable std::unordered_map<const TGPOSPairLookupSub *, TPairClasses> fPairClasses;
    mutable TSubstitutionInputIndex fSubstitutionInputs;
    std::unique_ptr<TParserErrorHandlerBase> fErrors;
    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    // A pass over the placeholders is running: each one resolved is
    // recorded in fResolved with the lookup that takes its place.
    bool fResolving = false;
    TLookupReplacements fResolved;
    TOTLFCompilerOptions fOptions;
    TParseMode fParseMode = pmFeatureSet;
    int fLastProgress = 0;
    TOnCheckAbort fOnCheckAbort;
    TNotifyProgressEvent fOnUpdateProgress;
};

template <class T>
class TAbstractOTLFParser : public TAbstractOTLFParserBase {
public:
    TAbstractOTLFParser(TTokenList<T> &aTokens, TCompilerOutput<T> *aOutput)
        : TAbstractOTLFParserBase(aOutput, std::make_unique<TParserErrorHandler<T>>(aOutput)), fTokens(aTokens) {}

    // The language parses a source that defines exactly one lookup, adds it
    // to the set and hands it back (or raises).
    virtual bool ParseSingleLookup(TTokenList<T> &, TAbstractFeatureSetLookup *&) { return false; }
    // The language parses a whole source into aFeatureSet.
    virtual bool ParseDefinitions(TTokenList<T> &, TOpenTypeFeatureSet *) { return false; }
    virtual T *CurrentToken() const = 0;

    bool ParseFeatureSet(TTokenList<T> &aTokens, TOpenTypeFeatureSet *aFeatureSet)
    {
        BeginParse(pmFeatureSet, aFeatureSet);
        TOpenTypeFeatureSet::TUpdateBracket bracket(*aFeatureSet);
        try {
            if (!ParseDefinitions(aTokens, aFeatureSet))
                return false;
            RunAfterDefinitions();
            return true;
        } catch (const ETokenWalkerEOFException &) {
            ErrorsBase().RaiseEOFError(CurrentToken());
        }
    }

    bool ParseLookup(TTokenList<T> &aTokens, TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookup *&aLookup)
    {
        BeginParse(pmLookup, aFeatureSet);
        try {
            const bool result = ParseSingleLookup(aTokens, aLookup);
            FinishSingleLookup(aLookup);
            return result;
        } catch (const ETokenWalkerEOFException &) {
            ErrorsBase().RaiseEOFError(CurrentToken());
        }
    }

    TCompilerData<T> *Declare(TAbstractFeatureSetObject *aObject, T *aToken) const
    {
        return AttachNew(aObject, aToken, udsDeclared);
    }
    TCompilerData<T> *Reference(TAbstractFeatureSetObject *aObject, T *aToken) const
    {
        return AttachNew(aObject, aToken, udsReference);
    }
    TCompilerData<T> *CompilerData(const TAbstractFeatureSetObject *aObject) const
    {
        return static_cast<TCompilerData<T> *>(GetCompilerData(aObject));
    }
    // The data of aObject when it has some, nil otherwise.
    static TCompilerData<T> *FindCompilerData(const TAbstractFeatureSetObject *aObject)
    {
        return static_cast<TCompilerData<T> *>(TCompilerDataBase::Of(aObject));
    }

protected:
    TParserErrorHandler<T> &Errors() const { return static_cast<TParserErrorHandler<T> &>(ErrorsBase()); }
    const TAbstractToken *MessageToken() const override { return CurrentToken(); }
    TTokenList<T> &Tokens() const { return fTokens; }

private:
    TCompilerData<T> *AttachNew(TAbstractFeatureSetObject *aObject, T *aToken, TCompilerDataState aState) const
    {
        auto data = std::make_unique<TCompilerData<T>>(aToken, aState, aObject);
        TCompilerData<T> *result = data.get();
        Attach(aObject, std::move(data));
        return result;
    }

    TTokenList<T> &fTokens;
};

} // namespace vt
