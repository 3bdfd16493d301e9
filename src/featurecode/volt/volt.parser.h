// The grammar of VOLT project sources: glyph definitions linked to the
// font, groups, scripts with their language systems and features, anchors,
// and lookup definitions with their flags and substitution bodies. Groups,
// features and lookups may be named before they are defined; the parser
// base resolves what is left open and checks the result.
#pragma once

#include "featurecode/otlf.parser.base.h"
#include "featurecode/volt/volt.linker.h"
#include "featurecode/volt/volt.walker.h"

#include <functional>

namespace vt {

class TGPOSCursiveLookupSub;
class TOTGPOSValue;

enum TVOLTParserOption : quint8 {
    // Names meet the font's glyphs by the definitions' glyph IDs instead of
    // by glyph name and code point.
    vpoUseGlyphIds,
    // The definitions' names are written into the font's glyphs.
    vpoCopyGlyphNames,
    // Group names are looked up with letter case counting.
    vpoCaseSensitive
};
using TVOLTParserOptions = TEnumSet<TVOLTParserOption, quint8>;

// What a compile writes into one font glyph once it has succeeded.
struct TVOLTGlyphUpdate {
    int Glyph = -1;
    // Empty unless the names go to the font.
    QString Name;
    TGlyphOpenTypeType Type = gotUnassigned;
    int Components = 0;
};
using TVOLTGlyphUpdates = std::vector<TVOLTGlyphUpdate>;

class TVOLTParser : public TAbstractOTLFParser<TVOLTToken> {
public:
    TVOLTParser(TTokenList<TVOLTToken> &aTokens, TCompilerOutput<TVOLTToken> *aOutput);

    TVOLTParserOptions VOLTOptions() const { return fVOLTOptions; }
    void SetVOLTOptions(TVOLTParserOptions aOptions) { fVOLTOptions = aOptions; }
    TVOLTLinkerData &LinkerData() { return fLinkerData; }
    // Where the glyph data of a finished statement pass goes; the parser
    // never writes into the font itself.
    void SetGlyphUpdates(TVOLTGlyphUpdates *aUpdates) { fGlyphUpdates = aUpdates; }

    // A project compiles only as a whole.
    bool ParseSingleLookup(TTokenList<TVOLTToken> &aTokens, TAbstractFeatureSetLookup *&aLookup) override;
    bool ParseDefinitions(TTokenList<TVOLTToken> &aTokens, TOpenTypeFeatureSet *aFeatureSet) override;
    TVOLTToken *CurrentToken() const override { return fWalker.Pivot(); }
    // A project's own glyph name, through its glyph definitions.
    int GlyphByName(const QString &aName) override;
    // Renames the classes called "class0", a name the class list keeps for
    // its own class.
    void CheckClasses() override;
    // A single substitution with repeated inputs becomes an alternate one.
    void ResolveSimpleGSUBLookup(TAbstractFeatureSetLookup *&aLookup) override;

private:
    using TLookupFactory = std::function<std::unique_ptr<TAbstractFeatureSetLookup>()>;

    struct TLookupHeader {
        quint16 Flags = 0;
        TGlyphClass *FilterClass = nullptr;
        bool Reversal = false;
    };

    void ParseStatement();
    void SkipSettings();
    // A data token within the bounds.
    int ReadNumber(const TVOLTToken *aToken, int aLow, int aHigh) const;
    TVOLTToken *NextExpectText();
    TVOLTToken *NextExpectData();

    // Glyph definitions and groups (volt.parser.cpp).
    void ParseGlyphDefinitions();
    void ParseGlyphDefinition();
    void ParseGroupDefinitions();
    void ParseGroupDefinition();
    TGlyphClass *FindGroup(const QString &aName) const;
    void MarkReferenced(TGlyphClass *aClass, const TVOLTToken *aToken) const;
    // One item at the next token; false when none starts there (nothing is
    // consumed). aClass is nil for a glyph that was not found.
    bool ReadItem(TGlyphClass *&aClass, bool aMemberMode);
    void ReadItems(TGlyphClassReferenceList &aList);
    TGlyphClass *ReadGroupReference();
    TGlyphClass *ReadEnumClass();
    TGlyphClass *ReadRangeClass();
    void FlattenClass(TGlyphClass &aClass, QList<const TGlyphClass *> &aOpen);
    void FlattenClasses();
    void CheckGroupClasses();
    void ApplyLinkerData();

    // Scripts, language systems, features and anchors (volt.parser.scripts.cpp).
    void ParseScript();
    void ParseLanguageSystem(TOpenTypeFeatureScript &aScript);
    void ParseFeature(TOpenTypeFeatureLanguage &aLanguage);
    void ParseFeatureLookup(TOpenTypeFeature &aFeature);
    quint32 ReadTag(const TVOLTToken *aToken, const QString &aInvalidFormat) const;
    void ReportUnknownTag(const TVOLTToken *aToken, const QString &aFormat) const;
    void ParseAnchorDefinitions();
    void ParseAnchorDefinition();
    // After a POS keyword, up to and including END_POS.
    void ParsePosValue(TOTGPOSValue &aValue);

    // Lookup definitions (volt.parser.lookups.cpp).
    void ParseLookupDefinitions();
    void ParseLookupDefinition();
    TLookupHeader ParseLookupHeader();
    TGlyphClass *ReadHeaderClass(const TVOLTToken *aToken);
    // The context lookup named after aNameToken, nil without context.
    TCompilerLookupContext *ParseContexts(TVOLTToken *aNameToken, quint16 aFlags);
    // A subtable with one rule; the rule calls aCalled unless it is empty.
    TContextRule &AddContextRule(TCompilerLookupContext &aContext, const QString &aCalled, quint16 aFlags);
    TAbstractFeatureSetLookup *ContextReference(const QString &aName, quint16 aFlags);
    void ParseContextSides(TContextRule &aRule);
    // The rules get the body's input; features name the context.
    void FinishContext(TCompilerLookupContext &aContext, TAbstractFeatureSetLookup *aBody, bool aReversal);
    void FinishReverseContext(TCompilerLookupContext &aContext, TAbstractFeatureSetLookup *&aBody);
    TAbstractFeatureSetLookup *DeclareLookup(TVOLTToken *aNameToken, quint16 aFlags, const TLookupFactory &aCreate);
    TAbstractFeatureSetLookup *ParseSubstitutionBody(TVOLTToken *aNameToken, quint16 aFlags);
    // The parts x\1, x\2, ... of a split lookup become the subtables of x.
    void MergeSplitLookups();
    void ConvertToAlternate(TAbstractFeatureSetLookup *&aLookup);

    // Positioning bodies (volt.parser.positions.cpp); nil for caret lists.
    TAbstractFeatureSetLookup *ParsePositionBody(TVOLTToken *aNameToken, quint16 aFlags);
    TAbstractFeatureSetLookupSub &DeclarePositionLookup(TVOLTToken *aNameToken, quint16 aFlags,
                                                        const TLookupFactory &aCreate);
    // The item an entry starts with; aMissing is set when it names no glyph.
    TGlyphClass *ReadEntryItem(bool &aMissing);
    void ReportSkippedEntry(bool aMissing) const;
    TAbstractFeatureSetLookup *ParseSingleAdjustment(TVOLTToken *aNameToken, quint16 aFlags);
    void ReadPairList(volt::TVOLTKeyword aKeyword, QList<TGlyphClass *> &aList);
    TAbstractFeatureSetLookup *ParsePairAdjustment(TVOLTToken *aNameToken, quint16 aFlags);
    TAbstractFeatureSetLookup *ParseCursiveAttachment(TVOLTToken *aNameToken, quint16 aFlags);
    // A name ending in "_Cursive_<n>" (as the VOLT writer gives a subtable
    // with anchors of its own) loses the ending, which names the class of
    // anchors "entry_Cursive_<n>" and "exit_Cursive_<n>" the subtable joins by.
    TAbstractFeatureSetLookup *NameCursiveClass(TGPOSCursiveLookupSub &aSubTable);
    TAbstractFeatureSetLookup *ParseMarkAttachment(TVOLTToken *aNameToken, quint16 aFlags);
    void ParseCaretAttachment();

    int fEnumLevel = 0;
    TVOLTLinkerData fLinkerData;
    TVOLTParserOptions fVOLTOptions;
    TVOLTTokenWalker fWalker;
    TVOLTGlyphUpdates *fGlyphUpdates = nullptr;
};

} // namespace vt
