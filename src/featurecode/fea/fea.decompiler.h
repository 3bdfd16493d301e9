// TFEADecompiler: a feature set as feature file text. Before writing it
// works out, per feature, which lookups every language system shares, which
// languages keep the script's default lookups, and which lookups are used in
// more than one place; that decides whether a lookup is defined once and
// referenced by name or written in place.
#pragma once

#include "featurecode/decompiler.base.h"
#include "layout/FeatureSetLookup.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeature.h"

#include <QSet>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vt {

class TAbstractContextBaseLookupSub;
class TAnchorClass;
class TFontMaster;
class TGlyphClass;
class TGPOSValueLayers;
class TNameInfo;
class TVarAnchorLayers;

enum TLookupExposure { leStandalone, leInlineSingle, leInlineMultiple };

struct TScriptLanguageUsage {
    quint32 fScript = 0;
    quint32 fLanguage = 0;
    TLookupList fLookups;
    bool fIsDefault = false;
    bool fIncludeDefault = true;
    // The feature is the language's required feature: its language
    // statement says "required", also when it adds no lookups.
    bool fRequired = false;
};

struct TFeatureUsage {
    quint32 fFeature = 0;
    std::vector<std::unique_ptr<TScriptLanguageUsage>> fUsageList;
    TLookupList fMutualLookups;
    int fLowestLookupId = -1;

    TScriptLanguageUsage *Force(quint32 aScript, quint32 aLanguage);
};

struct TFontLocation {
    QString fName;
    QString fLocation;
    const TFontMaster *fMaster = nullptr;
};

class TFontLocations {
public:
    void AddLocation(const QString &aName, const QString &aLocation, const TFontMaster *aMaster);
    // "UNKNOWN" for a master without a location.
    QString ByMaster(const TFontMaster *aMaster) const;
    QString ForceUnique(const QString &aName) const;
    void PrettySort();
    const std::vector<TFontLocation> &Items() const { return fItems; }

private:
    std::vector<TFontLocation> fItems;
};

// Per master, how far an anchor is moved (masters not listed: not at all).
using TAnchorShift = std::vector<std::pair<const TFontMaster *, std::pair<int, int>>>;

// Where a mark group attaches on one component of a base: the anchor class
// of the base anchor (none: no attachment there), and how far that anchor
// is moved because the group's marks carry their anchor of another class.
struct TFEAMarkTarget {
    const TAnchorClass *fClass = nullptr;
    TAnchorShift fShift;
    auto operator<=>(const TFEAMarkTarget &) const = default;
};

// A mark class of its own for one mark attachment lookup that the anchor
// classes' mark classes cannot say: feature file compilers give a mark one
// class per lookup, and a lookup's subtables may attach it through several.
struct TFEAMarkGroup {
    QString fName;
    // Each mark with the anchor class of its mark anchor.
    QList<std::pair<int, const TAnchorClass *>> fMarks;
    // Each base with, per component, where the group's marks attach.
    QList<std::pair<int, QList<TFEAMarkTarget>>> fBases;
    bool fDefined = false;
};

class TFEADecompiler : public TAbstractOpenTypeDecompiler {
public:
    TFEADecompiler(TOpenTypeFeatureSet *aFeatureSet, const QString &aFontName, const QString &aCopyright);
    ~TFEADecompiler() override;

    const std::vector<std::unique_ptr<TFeatureUsage>> &FeaturesAll() const { return fFeaturesAll; }
    const TLookupList &GlobalLookups() const { return fGlobalLookups; }

    // The pieces a Glyphs source stores; GlyphsPrepare first.
    void GlyphsPrepare();
    void GlyphsDecompileLanguagesystems(QString &aCode);
    void GlyphsDecompileGlobalClasses(QString &aCode);
    void GlyphsDecompileGlobalMarks(QString &aCode);
    void GlyphsDecompileGlobalLookups(QString &aCode);
    void GlyphsDecompileFeature(TFeatureUsage &aFeatureUsage, QString &aCode);
    void GlyphsDecompileClass(TGlyphClass &aClass, QString &aName, QString &aCode);

    // A name as feature files write it: a keyword gets a backslash, blanks
    // become underscores.
    static QString EscapeName(const QString &aName);
    // A lookup's name as a feature file's label: EscapeName, then '_' for
    // every character a label cannot hold (names from other sources, such
    // as "mark\1", may hold them).
    static QString LookupLabel(const QString &aName);

protected:
    void DecompileLookupEnd(TAbstractFeatureSetLookup *aLookup) override;
    void DecompileLookupHeader(TAbstractFeatureSetLookup *aLookup) override;
    void DecompileSubTableHeader(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aSub,
                                 int aIndex) override;
    void DecompileSinglePos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompilePairPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileCursivePos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileMarkPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileChainContextPos(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileAlternateSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileSimpleSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileChainContextSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileReverseChainSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex) override;
    void DecompileSet() override;

private:
    // Layout of the document.
    void Prepare();
    void CalculateUsage(TFeatureUsage &aUsage);
    void DecideStandalone();
    // Lookups written in place that would stand before a standalone one of
    // a higher number become standalone too.
    void KeepLookupOrder();
    void MakeStandalone(TAbstractFeatureSetLookup *aLookup);
    void WriteHeader();
    void WriteCommentHeader(const QString &aTitle);
    void WriteLanguageSystems();
    void WriteGlobalClasses();
    void WriteGlobalLookups();
    void WriteFeatures();
    void WriteFeatureBody(TFeatureUsage &aUsage);
    void WriteLookupList(const TLookupList &aLookups);
    void ResetActive();
    QString GlyphName(int aGlyph) const;
    QString NamedClass(const TGlyphClass &aClass) const;
    QString RuleClass(const TGlyphClass &aClass) const;
    QString MemberList(const TGlyphClass &aClass) const;

    // Lookup statements, values and anchors.
    void WriteLookupFlags(const TAbstractFeatureSetLookup &aLookup);
    QString ValueRecord(const TGPOSValueLayers &aLayers) const;
    // aShift moves the anchor at the masters it names.
    QString AnchorText(const TVarAnchorLayers *aLayers, int aComponent, const TAnchorShift &aShift = {}) const;
    // How far the mark's anchor of aTo lies from its anchor of aFrom, per
    // master that has both.
    TAnchorShift MarkAnchorShift(int aMark, const TAnchorClass *aFrom, const TAnchorClass *aTo) const;
    QString MasterLabel(const TFontMaster *aMaster) const;
    // "(" default value, " @location:value" per other master, ")".
    QString VariableForm(const QList<const TFontMaster *> &aMasters, const QList<int> &aValues) const;
    QString VariableX(const TVarAnchorLayers &aLayers, int aComponent) const;
    void WriteMarkClasses(TAnchorClass *aClass);
    void WriteMarkClassSection();
    // One base glyph's anchors for one mark class: aAnchor gives a
    // component's anchor text.
    struct TMarkRule {
        int fGlyph;
        QString fMarkText;
        int fComponents;
        std::function<QString(int)> fAnchor;
    };
    // "pos base" and "pos mark" rules one per line; a ligature's rules
    // joined into one statement, since a later statement for the same
    // ligature replaces an earlier one.
    void WriteMarkRules(int aKind, const std::vector<TMarkRule> &aRules);
    // The own mark classes of aLookup, made when its rules written through
    // the anchor classes would attach otherwise than its subtables do.
    std::vector<TFEAMarkGroup> *PlanMarkGroups(TAbstractFeatureSetLookup *aLookup);
    void WriteMarkGroupClasses(TFEAMarkGroup &aGroup);
    void WriteMarkGroupRules(int aKind, const std::vector<TFEAMarkGroup> &aGroups);
    void WriteLocations(bool aWithHeader);
    void WriteContextRules(TAbstractFeatureSetLookupSub *aSub, const QString &aKeyword);
    // Per sequence (backtrack, input, lookahead) of a class-based context
    // subtable whose rules use class 0 there: a class of the writer's own
    // that names the glyphs class 0 stands for, defined in place; its
    // reference, or an empty text where class 0 is not used.
    std::array<QString, 3> WriteClass0Standins(const TAbstractContextBaseLookupSub &aSub);
    // A class name no class, anchor class or class of the writer's own has
    // yet: aBase, "_" and a number; taken at once.
    QString OwnClassName(const QString &aBase);

    // Feature parameters, feature variations and GDEF.
    void WriteNameLine(const QString &aKeyword, const TNameInfo &aName);
    void WriteFeatureParams(quint32 aTag);
    void WriteFeatureVariations();
    void WriteGDEF();

    TFontLocations fLocations;
    // (script, language) pairs; the default language is 0.
    std::vector<std::pair<quint32, quint32>> fLanguageSystems;
    std::vector<std::unique_ptr<TFeatureUsage>> fFeaturesAll;
    QList<quint32> fFeaturesGPOS;
    QList<quint32> fFeaturesGSUB;
    TLookupList fLookupsGSUB;
    TLookupList fLookupsGPOS;
    TLookupList fGlobalLookups;
    quint32 fActiveFeature = 0;
    bool fIsVertical = false;
    TLookupExposure fInline = leStandalone;
    quint16 fActiveFlags = 0;
    const TGlyphClass *fActiveFilterClass = nullptr;
    QList<const TAnchorClass *> fActiveMarkClasses;
    std::map<const TAbstractFeatureSetLookup *, std::vector<TFEAMarkGroup>> fMarkGroups;
    // The names of the classes the writer makes itself.
    QSet<QString> fOwnClassNames;
};

} // namespace vt
