// The grammar of the program's own feature definition language: scripts
// with their languages and feature references, feature declarations with
// their lookup and parameter references, feature parameters, glyph classes,
// and lookup declarations with lookup flags, subtable sections and rules of
// every kind (otlfd.parser.lookups.cpp: substitutions and adjustments;
// otlfd.parser.rules.cpp: mark attachment, cursive and contextual rules).
// Features, parameters and lookups may be used before they are declared;
// classes may not. The parser base resolves what is left open and checks
// the result.
#pragma once

#include "featurecode/otlf.parser.base.h"
#include "featurecode/otlfd/otlfd.walker.h"
#include "layout/FeatureParams.h"

namespace vt {

class TAnchorClass;
class TGPOSSingleLookupSub;
class TGPOSValueLayers;

class TOTLFDParser : public TAbstractOTLFParser<TOTLFDToken> {
public:
    // Line comments leave the token list, so that they may stand anywhere.
    TOTLFDParser(TTokenList<TOTLFDToken> &aTokens, TCompilerOutput<TOTLFDToken> *aOutput);

    bool ParseSingleLookup(TTokenList<TOTLFDToken> &aTokens, TAbstractFeatureSetLookup *&aLookup) override;
    bool ParseDefinitions(TTokenList<TOTLFDToken> &aTokens, TOpenTypeFeatureSet *aFeatureSet) override;
    TOTLFDToken *CurrentToken() const override { return fWalker.Pivot(); }
    // Names, then "uniXXXX" code points, then glyph indexes.
    int GlyphByName(const QString &aName) override;

protected:
    // The top-level statement at the pivot; the pivot ends on its last token.
    virtual void ParseStatement();
    // The walker and the statements of the later grammar parts reach these.
    TOTLFDTokenWalker &Walker() { return fWalker; }
    // The name at the pivot (quoted text reduced to an identifier); an
    // identifier that IsValidOTLFDName refuses gives aInvalidFormat.
    QString ReadName(const QString &aInvalidFormat);
    // A name without the validity test; other tokens give the expectation
    // error for aTypeDesc.
    QString ReadPlainName(const QString &aTypeDesc);
    // A warning, or a hint with loUnknownTagIsHint.
    void ReportUnknownTag(const TOTLFDToken *aToken, const QString &aFormat, const QString &aText);
    quint32 ReadTag(const QString &aText, const QString &aInvalidFormat);

private:
    struct TLookupDeclaration {
        TOTLFDToken *NameToken = nullptr;
        QString Name;
        quint16 Flags = 0;
        TGlyphClass *FilterClass = nullptr;
        TAbstractFeatureSetLookup *Lookup = nullptr;
    };
    struct TAnchorPoint {
        bool IsNULL = false;
        qint16 X = 0;
        qint16 Y = 0;
    };

    quint32 ReadDeclaredTag(const QString &aKind, bool (*aIsKnown)(quint32), QString &aText);
    void ParseScript();
    void ParseLanguage(TOpenTypeFeatureScript &aScript);
    void ParseFeatureReference(TOpenTypeFeatureLanguage &aLanguage);
    void ParseFeature();
    void ParseLookupReference(TOpenTypeFeature &aFeature);
    // aObject, so far only referenced, declared at aNameToken; one declared
    // before gives aFormat with the name and the earlier place.
    void DeclareReferenced(TAbstractFeatureSetObject &aObject, TOTLFDToken *aNameToken, const QString &aFormat);
    void ParseParamsReference(TOpenTypeFeature &aFeature);
    void ParseParamsDeclaration();
    void ParseSizeParams(TFeatureParamOpticalSize &aSize);
    void ParseCharacterVariantParams(TCharacterVariant &aVariant);
    // "name" number text ";" at the pivot; a language named before keeps its text.
    void ParseNameEntry(TNameInfoList &aNames, qint32 aNameID);
    // Name entries up to "}" after a "{" that must follow the pivot.
    void ParseNameBlock(TNameInfoList &aNames, qint32 aNameID);
    void ParseClassDeclaration();
    // A glyph of a class's glyph list at the pivot, with a range when a dash follows.
    void ReadClassGlyphs(TGlyphClass &aClass);
    // An optional dash and a number after the pivot; the pivot ends on the number.
    qint32 ReadNumber();
    qint32 ReadNumber(qint32 aLow, qint32 aHigh);

    void ParseLookup();
    void ParseLookupFlags(TLookupDeclaration &aDeclaration);
    TGlyphClass *ReadFlagClass(bool &aResolved);
    void ParseLookupStatements(TLookupDeclaration &aDeclaration, bool aInSection, const QString &aSubTableName);
    void ParseSubTableSection(TLookupDeclaration &aDeclaration);
    void ParseOption();
    // The lookup of the declaration as an L: made, or taken over from a
    // placeholder, by the first rule statement; later statements must agree.
    template <class L, class... A>
    L &PrepareLookup(TLookupDeclaration &aDeclaration, A... aArguments);
    TAbstractFeatureSetLookup &AdoptLookup(TLookupDeclaration &aDeclaration,
                                           std::unique_ptr<TAbstractFeatureSetLookup> aLookup);
    void ParseSubstitutionRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName);
    void ParseSubstitutionRule(TCompilerLookupSub &aSubTable);
    // After a rule's ";": true for another rule of the run (the keyword
    // aRuleKeyword); false at the run's end.
    bool NextRuleOfRun(TOTLFKeyword aRuleKeyword);
    // A run of rules ends at "}" or "subtable"; other tokens are refused.
    void CheckRunEnd() const;
    // Elements while the next token is an identifier, quoted text or "@";
    // false when one of them did not resolve.
    bool ReadSequence(TGlyphClassReferenceList &aList);
    // "@" at the pivot; class 0 refused unless aAllowClass0.
    TGlyphClass *ReadClassReference(bool aAllowClass0 = false);
    void MarkClassReferenced(TGlyphClass *aClass, TOTLFDToken *aToken);
    void RemoveEmptyClasses();

    void ParseAdjustmentRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName);
    // The element after the pivot: a class reference or a glyph; nil when
    // it does not resolve.
    TGlyphClass *ReadElement();
    void ReadValueRecord(TGPOSValueLayers &aLayers);
    void ParseSingleRule(TGPOSSingleLookupSub &aSubTable, TOTLFDToken *aKeyword, TGlyphClass *aClass);
    void ParsePairRule(TGPOSPairLookupSub &aSubTable, TOTLFDToken *aKeyword, TOTLFDToken *aFirstToken,
                       TGlyphClass *aFirst);

    void ParseMarkRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName);
    // A new class of the glyphs, or the equal class the set has; single
    // glyphs stand for their own class. Nil without glyphs.
    TGlyphClass *BuildRuleClass(const QList<int> &aGlyphs, bool aBaseSide, TOTLFDToken *aToken);
    // The anchor after the pivot up to its ";".
    TAnchorPoint ReadAnchor(const QString &aGlyphName);
    void StoreAnchor(int aGlyph, TAnchorClass *aClass, bool aMark, int aComponent, const TAnchorPoint &aPoint);
    // The glyph name after "mark" or "cursive": a token of another kind is
    // passed over and an identifier must follow.
    QString ReadRuleGlyphName();
    void FinishMarkLookup(TLookupDeclaration &aDeclaration);
    void ParseCursiveRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName);
    void ParseContextRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName);
    void ParseContextRule(TCompilerLookupContext &aLookup, TAbstractContextBaseLookupSub &aSubTable);
    // Context elements after the pivot up to a token of type aStop (or "(");
    // false when one did not resolve.
    bool ReadContextElements(TGlyphClassReferenceList &aList, bool aAtFront, TOTLFTokenType aStop);
    void ParseContextSubstitution(TContextRule &aRule, bool aReverse, TOTLFDToken *aFirstToken);

    TOTLFDTokenWalker fWalker;
    // The pair subtable the next adjustment statement makes keeps glyph pairs.
    bool fPairPosFormat1 = false;
};

template <class L, class... A>
inline L &TOTLFDParser::PrepareLookup(TLookupDeclaration &aDeclaration, A... aArguments)
{
    if (aDeclaration.Lookup) {
        auto *existing = dynamic_cast<L *>(aDeclaration.Lookup);
        if (!existing)
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Cannot mix different lookup types"));
        return *existing;
    }
    return static_cast<L &>(AdoptLookup(aDeclaration, std::make_unique<L>(FeatureSet(), aArguments...)));
}

} // namespace vt
