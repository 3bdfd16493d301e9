// The grammar of feature files: language systems, feature blocks with
// script and language statements, lookup blocks and references, lookup
// flags and subtables, glyph classes, substitution rules, the aalt feature
// and include files. Lookups whose type the rules leave open are placeholders
// that the parser base resolves after the parse.
#pragma once

#include "featurecode/fea/fea.aalt.h"
#include "featurecode/fea/fea.lookupdata.h"
#include "featurecode/fea/fea.provider.h"
#include "featurecode/fea/fea.walker.h"
#include "featurecode/otlf.parser.base.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSValue.h"
#include "layout/VarAnchorLayers.h"
#include "model/variations/DSLocation.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <bitset>
#include <optional>
#include <functional>
#include <vector>

namespace vt {

class TAnchorClass;
class TFontContainer;
class TFontMaster;
class TGPOSSingleLookupSub;
class TGPOSMarkToXXXLookupSub;
class TGSUBSingleLookup;
class TGSUBAlternateLookup;
class TStatAxisValue;
class TVariationAxis;

inline constexpr quint32 kAaltTag = TagSignature('a', 'a', 'l', 't');

class TFEAParser : public TAbstractOTLFParser<TFEAToken> {
public:
    // Comments leave the token list, so that they may stand anywhere.
    TFEAParser(TTokenList<TFEAToken> &aTokens, TCompilerOutput<TFEAToken> *aOutput);

    bool ParseSingleLookup(TTokenList<TFEAToken> &aTokens, TAbstractFeatureSetLookup *&aLookup) override;
    bool ParseDefinitions(TTokenList<TFEAToken> &aTokens, TOpenTypeFeatureSet *aFeatureSet) override;
    TFEAToken *CurrentToken() const override { return fWalker.Pivot(); }
    // Glyph names, else code points in the font's number forms.
    int GlyphByName(const QString &aName) override;

    const QString &FEAPath() const { return fFEAPath; }
    void SetFEAPath(const QString &aPath) { fFEAPath = aPath; }
    void SetFontContainer(TFontContainer *aFont);
    // Glyph types a GDEF block gives every glyph of the font, for the
    // compiler to apply once the compile has succeeded.
    using TGlyphTypes = QList<TGlyphOpenTypeType>;
    void SetGlyphTypes(TGlyphTypes *aTypes) { fGlyphTypes = aTypes; }
    // Per ligature glyph, the components its mark-to-ligature rules name
    // (trailing components without attachment included), for the compiler
    // to raise the glyph's component count to once the compile has succeeded.
    using TLigatureComponents = QMap<int, int>;
    void SetLigatureComponents(TLigatureComponents *aComponents) { fLigatureComponents = aComponents; }

    struct TLanguageSystem {
        TOpenTypeFeatureScript *Script;
        TOpenTypeFeatureLanguage *Language;
    };
    // For the lookup provider.
    const QList<TLanguageSystem> &LanguageSystems() const { return fLanguageSystems; }
    void AddFeatureParam(TOpenTypeFeature *aFeature, TFeatureParam *aParam);
    using TAbstractOTLFParser<TFEAToken>::Errors;

private:
    using TKeywordSet = std::bitset<fea::kFEAKeywordCount>;

    // statements and blocks
    void ParseTopLevelStatement();
    void ParseLanguageSystem();
    void ParseFeature();
    void ParseFeatureBody(TFEAToken *aTagToken, quint32 aTag);
    // An identifier standing as a statement in a feature of tag aTag.
    void ParseFeatureIdentifier(TFEAToken *aToken, quint32 aTag);
    // The statements feature bodies and lookup blocks share; false when the
    // keyword at aToken is none of them.
    bool ParseRuleStatement(TFEAToken *aToken);
    void ParseScript();
    void ParseLanguage();
    void ParseInclude();
    void SkipAnonymousBlock();
    // From "{" up to the ";" of "} LABEL ;" on one line, unread.
    void SkipBlock(const QString &aLabel);
    void SkipConditional();
    quint32 ReadScriptTag();
    quint32 ReadLanguageSystemLanguageTag();
    quint32 ReadFeatureTag(TFEAToken *aToken);
    quint32 ReadTagOf(const QString &aText, const QString &aInvalidFormat);
    void ReportUnknownTag(const TFEAToken *aToken, const QString &aFormat, const QString &aText);
    void DeclareLanguageSystem(quint32 aScriptTag, quint32 aLanguageTag, TFEAToken *aToken);
    void RemoveEmptyClasses();

    // lookups, subtables, flags
    void ParseLookup();
    void ParseLookupBlockBody(bool aInFeature);
    void ParseLookupFlag();
    TGlyphClass *ReadFlagClass();
    void ParseSubtable();
    void ResetLookupFlags();
    void ClearLookupData();
    void EndSubtable(TActiveLookupData &aData);
    void EndSubtables();
    void StartSubtable(TActiveLookupData &aData, TFEAToken *aHintToken);
    TAbstractFeatureSetLookup *CreateLookup(TActiveLookupData &aData, std::unique_ptr<TAbstractFeatureSetLookup> aLookup);
    // The first lookup of the set with the name, as the set's FindByName
    // answers, from an index: a file of thousands of named lookups would
    // otherwise scan the list at each definition and reference.
    TAbstractFeatureSetLookup *LookupByName(const QString &aName);
    void AppendLookupOrder(const QString &aName);
    // The name of a lookup the source leaves unnamed, just added to the set.
    QString TemporaryLookupName() const
    {
        return kTemporaryNamePrefix + QStringLiteral("InlineLookup%1").arg(FeatureSet()->Lookups().Count());
    }
    bool IsEmptyPlaceholder(const TAbstractFeatureSetLookup &aLookup) const;

    // names, glyphs, classes, substitutions
    static QString WithoutBackslash(const QString &aText)
    {
        return aText.startsWith(u'\\') ? aText.mid(1) : aText;
    }
    QString ReadName();
    bool IsGlyphName(const QString &aText, bool aWarn);
    // The glyph the text names in the font, -1 without a report.
    int FindGlyph(const QString &aText) const;
    int ReadGlyph();
    TGlyphClass *ReadElement(bool aDuplicatesAllowed, bool &aResolved);
    std::unique_ptr<TGlyphClass> ReadElementCopy(bool aDuplicatesAllowed, bool &aResolved);
    TGlyphClass *ReadClassReference(bool aCopy);
    void ReadInlineClassBody(TGlyphClass &aClass);
    void AddGlyphRange(TGlyphClass &aClass, TFEAToken *aFirstToken, int aFirst, int aLast);
    void CheckClassContents(TGlyphClass &aClass, bool aDuplicatesAllowed);
    // Leaves the pivot on the token after the sequence; false when an
    // element did not resolve. aElements counts the elements read.
    bool ReadSequence(TGlyphClassReferenceList &aList, bool aDuplicatesAllowed, int *aElements = nullptr);
    void ParseClassDefinition();
    void ParseSubstitution();
    // Appends the entry to aData's simple substitution subtable, making one
    // when the current one cannot take its kind; false when the entry
    // checks dropped it.
    bool AddSubstitutionEntry(TActiveLookupData &aData, TFEAToken *aToken, std::unique_ptr<TGSUBSimpleItem> aEntry);

    // contextual, chaining, reverse chaining and ignore rules
    std::unique_ptr<TContextRule> StartContextRule(const TGlyphClassReferenceList &aPrefix);
    void AddContextRule(std::unique_ptr<TContextRule> aRule, TLookupContextType aKind);
    void ParseContextSubstitution(TFEAToken *aKeyword, const TGlyphClassReferenceList &aPrefix, bool aComplete);
    void ParseIgnore();
    void ParseReverseSubstitution();
    // The helper lookup that holds the entry afterwards.
    TAbstractFeatureSetLookup *AddInlineSubstitution(TFEAToken *aToken, std::unique_ptr<TGSUBSimpleItem> aEntry);
    int HasSimpleInputConflict(const TGSUBSimpleItem &aEntry) const;
    // A GSUB lookup or a placeholder that will become one.
    static bool IsGSUBBased(const TAbstractFeatureSetLookup &aLookup);
    static bool IsGPOSBased(const TAbstractFeatureSetLookup &aLookup);
    TAbstractFeatureSetLookup *ReadContextLookupReference(bool aGSUB);
    void MarkClassReferenced(TGlyphClass *aClass, TFEAToken *aToken);

    // positioning rules, anchors, value records
    // A named anchor or value record, with the token that defined it.
    template <class TLayers>
    struct TNamedLayers {
        QString Name;
        std::unique_ptr<TLayers> Layers;
        TFEAToken *Token = nullptr;
        bool Referenced = false;
    };
    template <class TLayers>
    static TNamedLayers<TLayers> *NamedByName(std::vector<TNamedLayers<TLayers>> &aList, const QString &aName)
    {
        for (auto &item : aList)
            if (item.Name == aName)
                return &item;
        return nullptr;
    }
    TFontMaster *DefaultMaster() const;
    bool IsVerticalFeature() const;
    // A hyphen that negates the number after it.
    static bool IsNegation(const TFEAToken &aToken)
    {
        return aToken.IsType(fea::ttDash) || aToken.IsType(fea::ttDashSALeft);
    }
    static bool StartsNumber(const TFEAToken &aToken);
    int ReadInteger();
    void ReadValueRecord(TGPOSValueLayers &aLayers, bool aVertical);
    void ReadValueFields(TGPOSValueLayers &aLayers);
    void ReadFullValueRecord(TOTGPOSValue &aValue);
    void ReadAnchor(TVarAnchorLayers &aLayers, bool aNullOrNamed);
    void ReadAnchorCoordinates(TVarAnchorLayers &aLayers);
    void ReadFullAnchor(TVarAnchorLayers &aLayers);
    void ParseAnchorDef();
    void ParseValueRecordDef();
    void ParseMarkClass();
    void ParsePosition();
    void ParseEnumPosition();
    void ParseSingleOrPair(TFEAToken *aReportToken, bool aEnumerated);
    void ParseContextPosition(const TGlyphClassReferenceList &aPrefix, bool aComplete);
    TGPOSSingleLookupSub *EnsureSingleSubtable(TActiveLookupData &aData);
    void AddSinglePosition(TGlyphClass *aClass, const TGPOSValueLayers &aValues);
    // The helper lookup that holds the entry afterwards.
    TAbstractFeatureSetLookup *AddInlineValue(TGlyphClass *aClass, const TGPOSValueLayers &aValues);
    void AddPairPosition(TGlyphClass *aFirst, TGlyphClass *aSecond, const TGPOSValueLayers &aFirstValues,
                         const TGPOSValueLayers &aSecondValues, bool aEnumerated, TFEAToken *aReportToken);
    void ParseCursive();
    TGPOSMarkToXXXLookupSub *EnsureMarkSubtable(TMarkType aType);
    void ParseMarkAttachment(TMarkType aType);
    void SetGlyphAnchor(int aGlyph, TAnchorClass *aClass, bool aMark, int aComponent, const TVarAnchorLayers &aLayers,
                        bool aBaseRule);
    void CheckNamedItems() override;

    // table blocks and feature parameters
    struct TNameRecord {
        quint16 PlatformId = 3;
        quint16 EncodingId = 1;
        quint16 LanguageId = 0x0409;
        QString Content;
    };
    int ReadNameNumber();
    QString ReadNameString();
    TNameRecord ReadNameRecord();
    // Platform 3 only; the others are reported and answer false.
    bool IsWindowsName(const TNameRecord &aRecord);
    // From "{" the entries up to "}", each starting at an identifier that
    // aEntry reads; the pivot stays on "}".
    void ReadIdentifierBlock(const std::function<void(TFEAToken *aToken)> &aEntry);
    // Entries "name NAME-RECORD" between braces; aAdd takes each Windows one.
    void ReadNameBlock(const std::function<void(const TNameRecord &aRecord)> &aAdd);
    TFeatureParam *StartFeatureParam(const QString &aName, TFeatureParamType aType, TFEAToken *aToken);
    void ParseSizeBody(TFEAToken *aTagToken);
    int ReadSize();
    void ParseFeatureNames(quint32 aTag);
    void ParseCvParameters(quint32 aTag);
    void ParseTable();
    // Reads the block's statements up to its "}"; aStatement reads one.
    void ReadTableBlock(const std::function<void(TFEAToken *aToken)> &aStatement);
    int ReadPlainInteger();
    double ReadDecimal();
    // A metric value and its ";": aSet stores it for a master.
    void ReadMetricValue(const std::function<void(TFontMaster *aMaster, int aValue)> &aSet);
    void ParseNameTable();
    void ParseHeadTable();
    void ParseHorizontalOrVerticalHeader(bool aVertical);
    void ParseOS2Table();
    void ParseGDEFTable();
    void ParseGlyphClassDef();
    void ParseLigatureCaretByPos();
    TGlyphOpenTypeType GlyphTypeInUse(int aGlyph) const;
    // Bit numbers up to ";" into aWords, 32 bits each.
    void ReadBitNumbers(QList<quint32> &aWords);

    // locations, variable values, condition sets, variation blocks
    struct TCondition {
        TVariationAxis *Axis;
        double Min;
        double Max;
    };
    struct TConditionSet {
        QString Name;
        std::vector<TCondition> Conditions;
    };
    // The font's axis of the tag at the pivot; a syntax error when the font
    // (or a font at all) lacks it, since every user of the axis needs its range.
    TVariationAxis *ReadAxis();
    // An axis value with its unit and side; the pivot stays on its last token.
    void ReadAxisValue(TDSLocation &aLocation, const TTag &aTag);
    // Axis values separated by ","; the pivot stays on the last value.
    std::unique_ptr<TDSLocation> ReadLocation();
    TFontMaster *MasterAt(const TDSLocation &aLocation);
    void ParseLocationDef();
    // A parenthesised list of per-master entries up to its ")": aValue reads
    // the entry's value at the pivot for its master.
    void ReadMasterList(const std::function<void(TFontMaster *aMaster)> &aValue);
    // A decimal, warned when outside the axis's design space.
    double ReadAxisBound(const TVariationAxis &aAxis);
    void ParseConditionSet();
    const TConditionSet *FindConditionSet(const QString &aName) const;
    void ParseVariation();
    // The features the variation block's alternate feature stands in for.
    QList<TOpenTypeFeature *> FeaturesToVary(quint32 aTag, TFEAToken *aTagToken);

    // STAT
    void ParseSTATTable();
    void ParseSTATAxisValue(TStatAxisValue &aValue);
    void ParseSTATLocation(TStatAxisValue &aValue);

    // aalt
    void StartAalt(TFEAToken *aTagToken);
    void ParseAaltBody();
    void ParseAaltSubstitution();
    void CollectAaltEntry(TFEAToken *aToken, const TGSUBSimpleItem &aEntry);
    void FinishAalt();

    TGlyphTypes *fGlyphTypes = nullptr;
    // Filled from the set at the first look-up, then by every labelled
    // lookup the parse makes; a labelled lookup stays for the whole parse.
    std::optional<QHash<QString, TAbstractFeatureSetLookup *>> fLookupsByName;
    // The names AppendLookupOrder has added to the lookup order.
    QSet<QString> fLookupOrderNames;
    TLigatureComponents *fLigatureComponents = nullptr;
    // The glyphs a LigatureCaretByPos statement has given carets.
    QSet<int> fCaretGlyphs;
    TDSLocations fLocationDefs;
    std::vector<TConditionSet> fConditionSets;
    std::vector<TNamedLayers<TVarAnchorLayers>> fAnchorDefs;
    std::vector<TNamedLayers<TGPOSValueLayers>> fValueRecordDefs;
    QList<TLanguageSystem> fLanguageSystems;
    TFEATokenWalker fWalker;
    QString fFEAPath;
    bool fIgnoreTables = true;
    TFontContainer *fFontContainer = nullptr;
    TKeywordSet fProcessedKeywords;
    TActiveLookupData fActiveLookup{false};
    TActiveLookupData fHelperLookup{true};
    quint16 fActiveFlags = 0;
    TGlyphClass *fActiveAttachClass = nullptr;
    TGlyphClass *fActiveFilterClass = nullptr;
    QList<quint32> fAaltFeatures;
    TAaltGroups fAaltGroups;
    TOpenTypeFeature *fOpenTypeFeatureAalt = nullptr;
    TAbstractFeatureSetLookup *fLookupAaltSingle = nullptr;
    TAbstractFeatureSetLookup *fLookupAaltAlternate = nullptr;
    TAbstractGSUBSimpleLookupSub *fLookupAaltSingleSub = nullptr;
    TAbstractGSUBSimpleLookupSub *fLookupAaltAlternateSub = nullptr;
    TFeatureLookupProvider fProvider{*this};
    // Lookups the current lookup block made.
    int fBlockLookupCount = 0;
    // Per source index of the tokens: the chain of files that encloses
    // them, the source first; an include may not reopen one of them.
    QList<QStringList> fIncludeChains;
    // Per redefined class name, where the search for its next free
    // "NAME_n" starts.
    QHash<QString, int> fRedefinitionNumbers;
};

} // namespace vt
