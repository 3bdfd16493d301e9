// TOpenTypeFeatureSet: the OpenType layout model of one font (anchor
// classes, glyph classes, scripts, languages, features, lookups), owned by
// the font container. Working copies (the designer's, compiler output) are
// further sets of the same font. Errors the set raises are
// EFeatureSetException.
#pragma once

#include "layout/AnchorClasses.h"
#include "layout/FeatureParams.h"
#include "layout/FeatureVariations.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"

namespace vt {

VT_DECLARE_EXCEPTION(EFeatureSetException, Exception);

class TLayoutFont;
class TByteWriter;
class TGlyphNameSuggestions;
class TVariationIndexMasters;

class TOpenTypeFeatureSet : public TObjectEx {
public:
    TOpenTypeFeatureSet();
    explicit TOpenTypeFeatureSet(TLayoutFont *aFont);
    ~TOpenTypeFeatureSet() override;
    TOpenTypeFeatureSet(const TOpenTypeFeatureSet &) = delete;
    TOpenTypeFeatureSet &operator=(const TOpenTypeFeatureSet &) = delete;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EFeatureSetException>; }

    // Closes the update bracket on every exit, exceptions included.
    class TUpdateBracket {
    public:
        explicit TUpdateBracket(TOpenTypeFeatureSet &aSet) : fSet(aSet) { fSet.BeginUpdate(); }
        ~TUpdateBracket() { fSet.EndUpdate(); }
        TUpdateBracket(const TUpdateBracket &) = delete;
        TUpdateBracket &operator=(const TUpdateBracket &) = delete;

    private:
        TOpenTypeFeatureSet &fSet;
    };

    TLayoutFont *Font() const { return fFont; }
    void SetFont(TLayoutFont *aFont) { fFont = aFont; }
    TAnchorClassList &AnchorClasses() { return fAnchorClasses; }
    TGlyphAnchors &Anchors() { return fAnchors; }
    const TGlyphAnchors &Anchors() const { return fAnchors; }
    TGlyphClassList &GlyphClasses() { return fGlyphClasses; }
    const TGlyphClassList &GlyphClasses() const { return fGlyphClasses; }
    TOpenTypeFeatureScriptList &Scripts() { return fScripts; }
    TOpenTypeFeatureList &Features() { return fFeatures; }
    const TOpenTypeFeatureList &Features() const { return fFeatures; }
    TFeatureSetLookupList &Lookups() { return fLookups; }
    const TFeatureSetLookupList &Lookups() const { return fLookups; }
    TOpenTypeFeatureVariationList &Variations() { return fVariations; }
    TFeatureParams &FeatureParams() { return fFeatureParams; }
    // Features only the GSUB or GPOS part of a set uses: the substitutes of
    // its feature variations. Not part of streams, copies or Clear.
    TOpenTypeFeatureList &VarFeatures() { return fVarFeatures; }
    // Lookups made while reverse chaining rules are edited, moved into the
    // lookup list later.
    TFeatureSetLookupList &TempRevLookups() { return fTempRevLookups; }
    // GDEF attachment classes and mark filtering sets, filled by the GDEF
    // reader; they take no part in copies, comparisons or streams.
    TGlyphClassReferenceList &AttachClasses() { return fAttachClasses; }
    TGlyphClassReferenceList &FilterClasses() { return fFilterClasses; }
    // While a GSUB or GPOS table is read, its reader's memo of the masters
    // each varying value spreads over; nil otherwise.
    TVariationIndexMasters *ReadingMasters() const { return fReadingMasters; }
    void SetReadingMasters(TVariationIndexMasters *aMemo) { fReadingMasters = aMemo; }

    void Clear(bool aFull);
    bool IsEmpty() const;
    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);

    // A lookup of the kind's class; kinds without one raise.
    std::unique_ptr<TAbstractFeatureSetLookup> CreateLookup(int aKind);
    TAbstractFeatureSetLookup *AddLookup(int aKind);
    // Unnamed; at the front of the feature list with aInsertFirst.
    TOpenTypeFeature *AddFeature(quint32 aTag, bool aInsertFirst = false);
    TOpenTypeFeature *AddVarFeature(quint32 aTag);

    // Editing with the references kept consistent (OpenTypeFeatureSet.edit.cpp).
    // Appends, then sorts the scripts by tag; duplicate tags are allowed.
    TOpenTypeFeatureScript *AddScript(quint32 aTag);
    TOpenTypeFeatureLanguage *AddLanguage(TOpenTypeFeatureScript *aScript, quint32 aTag);
    // Lookups made while reading reverse chaining rules wait in the
    // temporary list until the reader moves them behind the others.
    TAbstractFeatureSetLookup *AddTempRevLookup(int aKind);
    void MoveRevToActualLookups();
    // Every language system without a feature of the tag refers to aFeature.
    void AddFeatureToAll(TOpenTypeFeature *aFeature);
    // The lookup joins the script's features of the tag in every language
    // system (a new shared feature where there is none); 'latn' shares its
    // feature with 'DFLT' when the set has that script.
    void AddLookupToFeature(quint32 aScript, quint32 aFeature, bool aClearFirst, TAbstractFeatureSetLookup *aLookup);
    // The same in every script of the direction (0 left-to-right, 1
    // right-to-left, else all), one new feature shared by all that lack one.
    void AddLookupToFeature(quint32 aFeature, TAbstractFeatureSetLookup *aLookup, int aDirection);
    // A copy right after aLookup in the lookup list, uniquely named.
    TAbstractFeatureSetLookup *CloneLookup(TAbstractFeatureSetLookup *aLookup);
    // Nil without the script; the language system is created when missing.
    TOpenTypeFeature *FindFeature(quint32 aScript, quint32 aLanguage, quint32 aFeature);
    // A right-to-left script's language system refers to the feature.
    bool FeatureInRTL(const TOpenTypeFeature *aFeature) const;
    // Each language system drops its first reference; the feature stays.
    void RemoveFeature(TOpenTypeFeature *aFeature);
    void DeleteLanguage(TOpenTypeFeatureLanguage *aLanguage);
    void DeleteScript(TOpenTypeFeatureScript *aScript);
    void DeleteVariation(TOpenTypeFeatureVariation *aVariation);
    void DeleteLookup(const QString &aName);
    // Features (substitutes included) and contextual rules drop their
    // references; the lookup stays in the list.
    void RemoveLookup(TAbstractFeatureSetLookup *aLookup);
    void RemoveAnchorClass(TAnchorClass *aClass);
    // Each feature's first reference to aOld becomes aNew (unless it has aNew
    // already); neither lookup is freed.
    void ReplaceLookup(TAbstractFeatureSetLookup *aOld, TAbstractFeatureSetLookup *aNew, bool aExchangePositions,
                       bool aInRules);
    // What ReplaceLookup(old, new, false, true) and then DeleteLookup(old)
    // make of every pair, in one walk over the set however many pairs there
    // are: a compile resolves thousands of inline lookups at once.
    void ReplaceAndDeleteLookups(const TLookupReplacements &aReplacements);

    // The sources of the glyph from every substitution lookup that makes it,
    // with the preferred tag of the features using each lookup as suffix
    // (OpenTypeFeatureSet.naming.cpp); true when a lookup makes the glyph.
    bool GetSuggestedGlyphNameInfo(TGlyphNameSuggestions &aData);

    // Feature variations made disjoint: where two overlap, the overlap gets
    // both lookup lists (OpenTypeFeatureSet.variations.cpp).
    void SplitOverlappingVariations();
    static std::unique_ptr<TAbstractFeatureSetLookup> GetGPOSLookupType(TOpenTypeFeatureSet *aSet, int aType);
    static std::unique_ptr<TAbstractFeatureSetLookup> GetGSUBLookupType(TOpenTypeFeatureSet *aSet, int aType);

    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();
    // Counts the references of features, lookups and classes.
    void UpdateReferenceCounters();
    // Gives every anchor the number of layout references it has now. Only
    // deleting anchors asks for it, so the frequent counting above leaves
    // the anchors alone.
    void CountAnchorReferences();
    void UpdateReferenceCountersIfIdle();
    void ClearReferences();
    // Renumbers every owning list and the font's variation axes.
    void RebuildIds();
    // Nested lookup records of contextual rules, resolved against aLookups
    // (the binary reader's table) or, for nil, this set's lookup list.
    void ResolveReferences(const TFeatureSetLookupList *aLookups);

    virtual void AssignVX14(TOpenTypeFeatureSet &aSource);
    void Merge(TOpenTypeFeatureSet &aSource);
    bool EqualContent(TOpenTypeFeatureSet &aOther);
    // Names features (short tag names) and lookups (kind name + count):
    // the unnamed ones, or all with aForce. With aSort the scripts and each
    // script's languages go in tag order and the features in the natural
    // order of their names first, as the feature tree lists them.
    void CreatePrettyNamesEx(bool aForce, bool aSort);

    // Removes a named class from every lookup, then deletes it.
    void RemoveClass(TGlyphClass *aClass);
    void DeleteEmptyGlyphClasses();
    // A named class's references replaced by its glyphs, in every lookup.
    void BreakClass(TGlyphClass *aClass);
    void BreakReferencedClasses();
    // Classes made from the pair and single adjustments (and the other
    // kinds' own grouping); answers why lookups were left as they are.
    QStringList AutoClass();
    void SortLookupItems();
    void RemoveEmptyLookups();
    // Every lookup's own optimisation pass.
    void Optimize();
    // The clean-up sequences of TOpenTypeFeatureSetOptimizer, each inside
    // an update bracket of the set.
    void CleanUp();
    void PrepareAfterLoad();
    void PrepareAfterCompile();
    void PrepareBeforeSplit();
    // Every language system drops its references, then the feature goes.
    void DeleteFeature(TOpenTypeFeature *aFeature);
    // Each language system's first reference to aOld becomes aNew (unless
    // it has aNew already); aOld stays in the feature list.
    void ReplaceFeature(TOpenTypeFeature *aOld, TOpenTypeFeature *aNew);
    // Features and contextual rules drop their references, then the lookup goes.
    void DeleteLookup(TAbstractFeatureSetLookup *aLookup);
    // Lookups only: the anchors keep their classes.
    void ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew);
    void DeleteAnchorClass(TAnchorClass *aClass);
    void CheckRanges() { fLookups.CheckRanges(); }
    void ForceValidNames();
    // Every feature's lookups in the order of the lookup list.
    void ForceFeatureLookupOrder();
    // Binary tables are read by their own reader, never by the set itself.
    void LoadFromFontStream(QIODevice &aStream);
    // Before a GSUB or GPOS table is written: features and scripts by tag,
    // variations and lookups prepared, oversized subtables split, ids rebuilt.
    void PrepareForSave();
    // One GSUB or GPOS table (this set being that table's part), and GDEF.
    void SaveToFontStream(TByteWriter &aStream);
    void SaveToFontGDEFStream(TByteWriter &aStream);

    // Project streams (OpenTypeFeatureSet.streams.cpp). The version word,
    // then the body; versions 2 to 14 are read. Version 13 is version 12
    // whose language systems name their required feature; version 14 adds
    // the further cursive anchor classes (after the anchor class names) and
    // each cursive subtable's class, and is written only for a set that has
    // such classes, so that every other set keeps the stream of version 13.
    static constexpr qint32 kProjectStreamVersion = 14;
    static constexpr qint32 kFirstVersionWithRequiredFeatures = 13;
    static constexpr qint32 kFirstVersionWithCursiveClasses = 14;
    void SaveToProjectStreamEx(QIODevice &aStream);
    // Any other version raises "Unsupported OpenType feature format %.8x".
    void LoadFromProjectStreamEx(QIODevice &aStream);
    // The body of versions 12 to 14: eight section offsets, then the
    // sections.
    void SaveToProjectStreamRecent(QIODevice &aStream, int aVersion = kProjectStreamVersion);
    void LoadFromProjectStreamRecent(QIODevice &aStream, int aVersion);
    // Version 11: the eight sections in order, without offsets.
    void LoadFromProjectStreamVX14(QIODevice &aStream, int aVersion);
    // Versions 2 to 10 add to the set (the caller passes a new one).
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion);
    // What the deletion of the glyphs pending deletion removes, so that an
    // undo can put it back.
    void SaveToUndoStream(QIODevice &aStream);
    void LoadFromUndoStream(QIODevice &aStream);
    // The per-master values of lookups and anchors.
    void SaveToUndoStreamMasters(QIODevice &aStream);
    void LoadFromUndoStreamMasters(QIODevice &aStream);

    // Masters of a variable font.
    void ForceDefault(TFontMaster *aMaster);
    void ForceIntersections();
    void DeleteMaster(TFontMaster *aMaster);
    void Reinterpolate(TFontMaster *aMaster);
    // Drops every variation layer and every feature variation.
    void DeleteVarLayers();
    // Same-named lookups of the same kind take the source master's values.
    void ImportMaster(TFontMaster *aDestination, const TOpenTypeFeatureSet &aSource, TFontMaster *aSourceMaster);

    void PrepareForGlyphDeletion();
    void DeleteMarkedGlyphs();
    // The glyph references (classes, anchors) follow a new glyph order of
    // the font: glyph g becomes aNewIndex[g], -1 drops it.
    void ReindexGlyphs(const QList<int> &aNewIndex);
    void MarkGlyphFlags(bool aRecalculateTypes);
    int GetMaxContext() const { return fLookups.GetMaxContext(); }
    // The binary readers and writers pass their trace messages here; the
    // model keeps none.
    void Trace(const QString &) const {}

protected:
    virtual void DoLoadFromFontStream(QIODevice &aStream);

private:
    void CopyContent(TOpenTypeFeatureSet &aSource, bool aMergeAnchors);
    void ReleaseMemberClasses();
    // The sections EqualContent compares, in order.
    QList<QByteArray> ContentSections();

    TLayoutFont *fFont = nullptr;
    TAnchorClassList fAnchorClasses;
    TGlyphAnchors fAnchors{this};
    TGlyphClassList fGlyphClasses{this};
    TOpenTypeFeatureScriptList fScripts{this};
    TOpenTypeFeatureList fFeatures{this};
    TFeatureSetLookupList fLookups{this};
    TOpenTypeFeatureList fVarFeatures{this};
    TOpenTypeFeatureVariationList fVariations{this};
    TFeatureSetLookupList fTempRevLookups{this};
    TFeatureParams fFeatureParams;
    TGlyphClassReferenceList fAttachClasses{this};
    TGlyphClassReferenceList fFilterClasses{this};
    TVariationIndexMasters *fReadingMasters = nullptr;
    qint32 fUpdateCount = 0;
    bool fIsReadOnly = false;
};

} // namespace vt
