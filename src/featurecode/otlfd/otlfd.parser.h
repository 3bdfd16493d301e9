// The grammar of the program's own feature definition language: scripts
// with their languages and feature references, feature declarations with
// their lookup references, and lookup declarations with lookup flags,
// subtable sections and substitution rules. Features and lookups may be
// used before they are declared; the parser base resolves what is left
// open and checks the result.
#pragma once

#include "featurecode/otlf.parser.base.h"
#include "featurecode/otlfd/otlfd.walker.h"

namespace vt {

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

    void ParseScript();
    void ParseLanguage(TOpenTypeFeatureScript &aScript);
    void ParseFeatureReference(TOpenTypeFeatureLanguage &aLanguage);
    void ParseFeature();
    void ParseLookupReference(TOpenTypeFeature &aFeature);
    void ParseLookup();
    void ParseLookupFlags(TLookupDeclaration &aDeclaration);
    TGlyphClass *ReadFlagClass(bool &aResolved);
    void ParseLookupStatements(TLookupDeclaration &aDeclaration, bool aInSection, const QString &aSubTableName);
    void ParseSubTableSection(TLookupDeclaration &aDeclaration);
    TCompilerLookup &PrepareSubstitutionLookup(TLookupDeclaration &aDeclaration);
    void ParseSubstitutionRun(TLookupDeclaration &aDeclaration, const QString &aSubTableName);
    void ParseSubstitutionRule(TCompilerLookupSub &aSubTable);
    // Elements while the next token is an identifier, quoted text or "@";
    // false when one of them did not resolve.
    bool ReadSequence(TGlyphClassReferenceList &aList);
    TGlyphClass *ReadClassReference();
    void MarkClassReferenced(TGlyphClass *aClass, TOTLFDToken *aToken);
    void RemoveEmptyClasses();

    TOTLFDTokenWalker fWalker;
};

} // namespace vt
