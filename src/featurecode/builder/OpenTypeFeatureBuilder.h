// TOpenTypeFeatureBuilder: writes layout features into a font's feature set
// from the glyphs themselves, without feature code. This unit holds the
// frame the operations share (lookups and classes made afresh by name,
// registration under scripts and features) and the positioning made from
// anchors: mark, mark-to-mark and mark-to-ligature attachment per script and
// anchor class, and cursive attachment from entry and exit anchors. The
// Latin mark composition of 'ccmp' (dotless bases, narrow, case and cap
// marks) and the stacked-mark ligatures are in
// OpenTypeFeatureBuilder.composition.cpp.
#pragma once

#include "document/OpenTypeScripts.h"
#include "framework/utils.exceptions.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vt {

class TAbstractFeatureSetLookup;
class TAnchorClass;
class TComplexGlyphName;
class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TOpenTypeFeatureSet;

// Used by the operations made from glyph names and code points.
class TAbstractGSUBSimpleLookupSub;
class TComplexGlyphName;
class TGlyphContainer;
class TGSUBSimpleList;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TUnicodeMapping;

// One alternative fraction: the glyph name holding it and the figures it
// stands for. The table lists them in the order the items are made.
struct TAltFraction {
    int numerator;
    int denominator;
    QString name;
};
QList<TAltFraction> AltFractionTable();

class TOpenTypeFeatureBuilder : public TObjectEx {
public:
    explicit TOpenTypeFeatureBuilder(TFontContainer &aFontContainer);
    ~TOpenTypeFeatureBuilder() override;
    TOpenTypeFeatureBuilder(const TOpenTypeFeatureBuilder &) = delete;
    TOpenTypeFeatureBuilder &operator=(const TOpenTypeFeatureBuilder &) = delete;

    // The set written to: the font's own unless a caller puts its working
    // copy here before running operations.
    TOpenTypeFeatureSet *FeatureSet;

    void AddAnchorBased();
    void AddCursivePositioning();

    // Substitutions and positioning made from glyph names, code points and
    // fixed character lists (OpenTypeFeatureBuilder.*.cpp by theme).
    void AddAalt();
    void AddCapitals(quint32 aFeature);
    // False when it left 'cpsp' alone: the font spaces its capitals with
    // lookups of its own there (an earlier "latn_cpsp" is then removed).
    bool AddCapitalSpacing(qint32 aCPSPKind, double aCPSPFactor);
    void AddOrnaments();
    void AddOrdinals(bool aOrdinalsExt);
    void AddLigaturesLiga(bool aInclude);
    void AddLigaturesDlig();
    void AddLigaturesHlig(bool aInclude);
    void AddHist(bool aInclude);
    void AddLoclCustom();
    void AddLoclCommon();
    // The locl feature of the language (made, with the default language's
    // features, when missing) takes the lookup; the feature is answered.
    TOpenTypeFeature *AddLoclLookup(quint32 aScript, quint32 aLanguage, TAbstractFeatureSetLookup *aLookup);
    void ShareLoclFeature(quint32 aScript, quint32 aLanguage, TAbstractFeatureSetLookup *aLookup,
                          TOpenTypeFeature *aFeature);
    void AddAltFractions();
    void AddFractions(bool aMathProof);
    void AddGenericSubst(quint32 aFeature);
    void AddStylisticSets();
    void AddSalt();
    void AddSwash();
    void AddCharacterVariants();
    void AddIMF(quint32 aFeature);

    // Any lookup of that name goes first, with every reference to it; the
    // new one stands at the end of the list.
    TAbstractFeatureSetLookup *NewLookup(const QString &aName, int aKind);
    // Any class of that name leaves every lookup and goes; the new one is empty.
    TGlyphClass *NewClass(const QString &aName);
    void Register(quint32 aScript, quint32 aFeature, TAbstractFeatureSetLookup *aLookup);


    // The widest ink among marks with a "narrow" variant; -1 when none.
    int NarrowWidth() const { return fNarrowWidth; }

private:
    void markStep(quint32 aScript, TAnchorClass &aAnchorClass);
    void dotlessStep();
    // The narrow, case and cap steps: mark pairs by suffix, a base class
    // filled by aIsBase, the nested single lookup and the chained rule
    // "base class, then mark class".
    void markCompositionStep(const QString &aStep, const QStringList &aSuffixes, bool aNewBaseClass,
                             const std::function<bool(TGlyphContainer &)> &aIsBase);
    void stackedMarkStep(quint32 aScript);
    void computeNarrowWidth();
    // Latin's or the default script's 'cpsp' holds a lookup this builder
    // does not make.
    bool HasForeignCapitalSpacing() const;

    // The kinds of the feature set's lookup factory that the operations make.
    static constexpr int kGPOSSingleKind = 1;
    static constexpr int kSingleKind = 11;
    static constexpr int kAlternateKind = 13;
    static constexpr int kLigatureKind = 14;
    static constexpr int kChainedContextKind = 15;
    static constexpr quint32 kLatinScript = TagSignature('l', 'a', 't', 'n');
    static constexpr quint32 kCapitalSpacingFeature = TagSignature('c', 'p', 's', 'p');
    static inline const QString kCapitalSpacingLookup = QStringLiteral("latn_cpsp");

    // Glyphs by name, code point and suffix (OpenTypeFeatureBuilder.glyphs.cpp).
    using TGlyphList = QList<TGlyphContainer *>;
    static QString WithoutLastSuffix(const TComplexGlyphName &aName);
    // Empty when the name has no suffix.
    static QString LastSuffix(const TComplexGlyphName &aName);
    TGlyphContainer *GlyphByName(const QString &aName) const;
    TGlyphContainer *GlyphByCodePoint(qint32 aCodePoint) const;
    static const TUnicodeMapping *CodePointInfo(TGlyphContainer *aGlyph);
    // The glyph belongs to the script or is neutral.
    static bool BelongsTo(TGlyphContainer *aGlyph, quint32 aScript);
    // The known scripts of the font, in the order of their descriptions.
    QList<quint32> KnownScripts() const;
    // For every glyph whose last suffix is aSuffix, the glyph named without
    // it joins aInputs and the suffixed one aOutputs at the same place; the
    // first suffixed glyph of a base wins. A non-empty category set (bits of
    // TGeneralCategory) asks the base's character to be in it.
    void CollectSuffixPairs(const QString &aSuffix, quint32 aCategories, TGlyphList &aInputs, TGlyphList &aOutputs);
    // Ligature component i of a parsed name: the component with the name's
    // suffixes, else without them when that is a mark, else the bare text.
    TGlyphContainer *ComponentGlyph(const TComplexGlyphName &aName, int aIndex) const;
    // aMinimum > 0: at least that many components; else exactly -aMinimum.
    bool AddLigatureFromName(TGSUBSimpleList &aItems, TGlyphContainer *aTarget, const TComplexGlyphName &aName,
                             int aMinimum, QSet<int> *aUsed);
    bool AddSequenceItem(TGSUBSimpleList &aItems, const QList<qint32> &aInput, TGlyphContainer *aTarget,
                         bool aAllowRepeats, QSet<int> *aUsed);
    bool AddSequenceItem(TGSUBSimpleList &aItems, const QList<qint32> &aInput, qint32 aTarget, bool aAllowRepeats,
                         QSet<int> *aUsed);
    void AddItem(TGSUBSimpleList &aItems, const TGlyphList &aInput, const TGlyphList &aOutput);
    void AddPairsAsSingles(TGSUBSimpleList &aItems, const TGlyphList &aInputs, const TGlyphList &aOutputs);
    TAbstractGSUBSimpleLookupSub *NewSimpleLookup(const QString &aName, int aKind);
    // Sorted and registered when it got items, else deleted.
    bool FinishLookup(TAbstractFeatureSetLookup *aLookup, quint32 aScript, quint32 aFeature, bool aInclude = true);
    // The rule of a chained context lookup applying aNested at input
    // position 0 (none: an exception); backtrack nearest first.
    void AddContextRule(TAbstractFeatureSetLookup *aLookup, const QList<TGlyphClass *> &aBackTrack,
                        const QList<TGlyphClass *> &aInput, const QList<TGlyphClass *> &aLookAhead,
                        TAbstractFeatureSetLookup *aNested);
    TGlyphClass *ClassOf(TGlyphContainer *aGlyph);

    void AddLigatures(quint32 aFeature, bool aInclude);
    TOpenTypeFeatureLanguage *ForceLoclLanguage(quint32 aScript, quint32 aLanguage, TOpenTypeFeature *&aFeature);
    bool BuildFigureFractions(bool aMathProof);
    void BuildExtendedFractions(const TGlyphList &aFigures, const TGlyphList &aNumerators,
                                const TGlyphList &aDenominators, TGlyphClass *aLeftDenominator,
                                TGlyphClass *aRightDenominator);
    void CollectGenericPairs(quint32 aFeature, quint32 aScript, const QString &aSuffix, quint32 aCategories,
                             TGlyphList &aInputs, TGlyphList &aOutputs);
    // Glyphs already placed as a ligature's output during this builder's
    // life, by glyph index: a glyph goes into one ligature feature only.
    QSet<int> fLigatures;

    TFontContainer &fFontContainer;
    TOpenTypeScripts fScripts;
    // The Latin "top" mark class the mark step made; the dotless step
    // filters with it.
    TGlyphClass *fClassMarkTop = nullptr;
    int fNarrowWidth = -1;
};

} // namespace vt
