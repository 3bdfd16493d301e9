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

class TOpenTypeFeatureSet : public TObjectEx {
public:
    TOpenTypeFeatureSet();
    explicit TOpenTypeFeatureSet(TLayoutFont *aFont);
    ~TOpenTypeFeatureSet() override;
    TOpenTypeFeatureSet(const TOpenTypeFeatureSet &) = delete;
    TOpenTypeFeatureSet &operator=(const TOpenTypeFeatureSet &) = delete;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EFeatureSetException>; }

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

    void Clear(bool aFull);
    bool IsEmpty() const;
    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);

    // A lookup of the kind's class; kinds without one raise.
    std::unique_ptr<TAbstractFeatureSetLookup> CreateLookup(int aKind);
    TAbstractFeatureSetLookup *AddLookup(int aKind);
    TOpenTypeFeature *AddFeature(quint32 aTag);
    static std::unique_ptr<TAbstractFeatureSetLookup> GetGPOSLookupType(TOpenTypeFeatureSet *aSet, int aType);
    static std::unique_ptr<TAbstractFeatureSetLookup> GetGSUBLookupType(TOpenTypeFeatureSet *aSet, int aType);

    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();
    void UpdateReferenceCounters();
    void UpdateReferenceCountersIfIdle();
    void ClearReferences();
    void RebuildIds();

    virtual void AssignVX14(TOpenTypeFeatureSet &aSource);
    void Merge(TOpenTypeFeatureSet &aSource);
    bool EqualContent(TOpenTypeFeatureSet &aOther);
    // Names features (short tag names) and lookups (kind name + count).
    void CreatePrettyNamesEx(bool aForceFeatures, bool aForceLookups);

    // Removes a named class from every lookup, then deletes it.
    void RemoveClass(TGlyphClass *aClass);
    void DeleteEmptyGlyphClasses();
    // A named class's references replaced by its glyphs, in every lookup.
    void BreakClass(TGlyphClass *aClass);
    void BreakReferencedClasses();
    void AutoClass();
    void SortLookupItems();
    void RemoveEmptyLookups();
    void ForceValidNames();
    // Every feature's lookups in the order of the lookup list.
    void ForceFeatureLookupOrder();
    // Binary tables are read by their own reader, never by the set itself.
    void LoadFromFontStream(QIODevice &aStream);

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
    void MarkGlyphFlags(bool aRecalculateTypes);
    int GetMaxContext() const { return fLookups.GetMaxContext(); }

protected:
    virtual void DoLoadFromFontStream(QIODevice &aStream);

private:
    class TUpdateBracket;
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
    TOpenTypeFeatureVariationList fVariations{this};
    TFeatureParams fFeatureParams;
    qint32 fUpdateCount = 0;
    bool fIsReadOnly = false;
};

} // namespace vt
