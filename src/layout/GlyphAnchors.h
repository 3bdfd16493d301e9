// TGlyphAnchors: the one store of every anchor of a font, owned by its
// feature set. Per glyph (a TAnchorContainer, made on demand) it keeps one
// TVarAnchorSet per anchor class and role, each with its layers per master
// and, in each layer, one anchor per ligature component. Lookups refer to
// anchor classes only and find the coordinates here.
//
// Glyphs are glyph indices of the set's font, as everywhere in the layout
// model. A nil master stands for the font's default master. Deleting an
// anchor makes it NULL; DeleteAnchor and RemoveInheritedAnchors compact the
// glyph at once, so an emptied glyph has no container left.
#pragma once

#include "framework/utils.slotpool.h"
#include "layout/AnchorClasses.h"
#include "layout/VarAnchorLayers.h"

#include <QHash>

#include <cstdint>
#include <memory>
#include <vector>

namespace vt {

class TAnchorContainer;
class TAnchorSelection;
class TGlyphAnchors;
class TOpenTypeFeatureSet;
class TVarAnchorSetList;
struct TDoubleRect;

class TVarAnchorSet : public TObjectEx {
public:
    TVarAnchorSet(TVarAnchorSetList *aParent, TAnchorClass *aAnchorClass, bool aMark);

    TVarAnchorSetList *Parent() const { return fParent; }
    TAnchorClass *AnchorClass() const { return fAnchorClass.get(); }
    void SetAnchorClass(TAnchorClass *aClass) { fAnchorClass = TRefPtr<TAnchorClass>(aClass); }
    bool Mark() const { return fMark; }
    TVarAnchorLayers &AnchorsLayers() { return fAnchorsLayers; }
    const TVarAnchorLayers &AnchorsLayers() const { return fAnchorsLayers; }
    TAnchorType AnchorType() const { return fAnchorClass->AnchorType(fMark); }
    QString AnchorClassTypeName() const { return fAnchorClass->TypeName(fMark); }

    // nil when the set has no layer for the master (nil: default master);
    // an index beyond the layer's list raises the range error.
    TOTGPOSAnchor *FindAnchor(int aIndex, const TBaseLayer *aLayer) const;
    // How many components of the set mean something: the ligature's
    // component count for a base set of a ligature, else 1.
    int UsedAnchorCount() const;
    // Class id, role, then the layers.
    void SaveToProjectStream(QIODevice &aStream) const;

    // A font's mark positioning makes them by the thousand: they come from a
    // pool of fixed-size slots (utils.slotpool.h).
    VT_SLOT_POOLED(TVarAnchorSet)

private:
    TVarAnchorSetList *fParent;
    bool fMark;
    TVarAnchorLayers fAnchorsLayers;
    TRefPtr<TAnchorClass> fAnchorClass;
};

class TVarAnchorSetList : public TOwningList<TVarAnchorSet> {
public:
    explicit TVarAnchorSetList(TAnchorContainer *aParent) : fParent(aParent) {}

    TAnchorContainer *Parent() const { return fParent; }
    TVarAnchorSet *FindAnchorSet(const TAnchorClass *aAnchorClass, bool aMark) const;
    // FindAnchorSet of each class into aSets, in one walk over the sets.
    void FindAnchorSets(const std::vector<const TAnchorClass *> &aAnchorClasses, bool aMark,
                        std::vector<TVarAnchorSet *> &aSets) const;
    TVarAnchorSet *ForceAnchorSet(TAnchorClass *aAnchorClass, bool aMark);
    bool HasMarkAnchors() const;
    // Trailing NULL anchors, empty layers and empty sets go.
    void Compact();
    void DeleteClassReferences(const TAnchorClass *aClass);
    // The sets of aFrom become sets of aTo; of two sets of aTo in one role,
    // the later stays. Anchors are not merged.
    void ReplaceAnchorClass(const TAnchorClass *aFrom, TAnchorClass *aTo);
    // Every layer of that location, then Compact.
    void DeleteLayer(const TBaseLayer *aBaseLayer);
    void DeleteMaster(const TFontMaster *aFontMaster);
    void DeleteVarLayers();
    void ForceDefault(TFontMaster *aMaster);
    void ForceIntersections();
    void ClearInternalFlags();
    void ClearReferences();
    // By class id; the order of a class's two roles is not promised.
    void SortByAnchorClass();
    // This store's classes for another feature set's, kept over a whole
    // store's copy so that each class is matched by name once.
    using TLocalClasses = QHash<const TAnchorClass *, TAnchorClass *>;
    // Sets of another feature set's store, classes matched by name.
    void Assign(const TVarAnchorSetList &aSource, TLocalClasses *aLocalClasses = nullptr);
    void Merge(const TVarAnchorSetList &aSource, TLocalClasses *aLocalClasses = nullptr);
    // Set count, then each set.
    void LoadFromStreamVX14(QIODevice &aStream, TGlyphAnchors &aGlyphAnchors);
    void SaveToProjectStream(QIODevice &aStream) const;

private:
    // This store's class for a class of another feature set.
    TAnchorClass *LocalClass(const TAnchorClass *aSourceClass) const;
    TAnchorClass *LocalClass(const TAnchorClass *aSourceClass, TLocalClasses *aLocalClasses) const;

    TAnchorContainer *fParent;
};

class TAnchorContainer : public TObjectEx {
public:
    TAnchorContainer(TOpenTypeFeatureSet *aFeatureSet, int aGlyph);

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    int Glyph() const { return fGlyph; }
    void SetGlyph(int aGlyph) { fGlyph = aGlyph; }
    TVarAnchorSetList &VarAnchorSetList() { return fVarAnchorSetList; }
    const TVarAnchorSetList &VarAnchorSetList() const { return fVarAnchorSetList; }

private:
    TOpenTypeFeatureSet *fFeatureSet;
    int fGlyph;
    TVarAnchorSetList fVarAnchorSetList{this};
};

// Sets compared position by position (the table optimizer shares ligature
// attachment data through it).
class TVarAnchorSetRefList : public QList<TVarAnchorSet *> {
public:
    bool SameEx(const TVarAnchorSetRefList &aOther) const;
};

class TGlyphAnchors : public TOwningList<TAnchorContainer> {
public:
    explicit TGlyphAnchors(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    // The cursive class for -1, a further cursive class for -2 and below,
    // else the class list's item (range error outside them).
    TAnchorClass *AnchorClassById(int aId) const;

    // Finding: nothing is created.
    TAnchorContainer *ByGlyph(int aGlyph) const;
    bool FindByGlyph(int aGlyph, TVarAnchorSetList *&aVarAnchorSetList) const;
    TVarAnchorSet *FindAnchorSet(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark) const;
    TVarAnchorSet *FindAnchorSetById(int aGlyph, int aAnchorClassId, bool aMark) const;
    TVarAnchorSet *FindAnchorSetBase(int aGlyph, const TAnchorClass *aAnchorClass) const;
    TVarAnchorSet *FindAnchorSetMark(int aGlyph, const TAnchorClass *aAnchorClass) const;
    TVarAnchorSet *FindAnchorSetEntry(int aGlyph) const;
    TVarAnchorSet *FindAnchorSetExit(int aGlyph) const;
    TOTGPOSAnchor *FindAnchor(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark, int aComponentIndex,
                              const TBaseLayer *aLayer) const;
    TOTGPOSAnchor *FindAnchorById(int aGlyph, int aAnchorClassId, bool aMark, int aComponentIndex,
                                  const TBaseLayer *aLayer) const;
    TOTGPOSAnchorList *FindBaseAnchors(int aGlyph, const TAnchorClass *aAnchorClass, const TBaseLayer *aLayer) const;
    TOTGPOSAnchor *FindEntry(int aGlyph, const TBaseLayer *aLayer) const;
    TOTGPOSAnchor *FindExit(int aGlyph, const TBaseLayer *aLayer) const;
    bool GlyphHasMarkAnchors(int aGlyph) const;

    // Creating what is missing on the way.
    TVarAnchorSetList *ForceByGlyph(int aGlyph);
    TVarAnchorSet *ForceAnchorSet(int aGlyph, TAnchorClass *aAnchorClass, bool aMark);
    TVarAnchorSet *ForceAnchorSetEntry(int aGlyph);
    TVarAnchorSet *ForceAnchorSetExit(int aGlyph);
    TOTGPOSAnchorList *ForceAnchors(int aGlyph, TAnchorClass *aAnchorClass, bool aMark, TFontMaster *aMaster);
    TOTGPOSAnchor *ForceAnchor(int aGlyph, TAnchorClass *aAnchorClass, bool aMark, int aComponentIndex,
                               TFontMaster *aMaster);
    TOTGPOSAnchor *ForceEntry(int aGlyph, TFontMaster *aLayer);
    TOTGPOSAnchor *ForceExit(int aGlyph, TFontMaster *aLayer);

    // The caller frees the instance at once.
    std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEx(int aGlyph, const TAnchorClass *aAnchorClass,
                                                              bool aMark, const TBaseLayer &aLayer) const;
    std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEntry(int aGlyph, const TBaseLayer &aLayer) const;
    std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededExit(int aGlyph, const TBaseLayer &aLayer) const;

    // Deleting and maintenance.
    void DeleteAnchor(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark, int aComponentIndex,
                      const TBaseLayer *aActiveLayer);
    void DeleteByGlyph(int aGlyph);
    void DeleteMarkedGlyphs();
    void DeleteClassReferences(const TAnchorClass *aClass);
    void DeleteMaster(const TFontMaster *aFontMaster);
    void DeleteVarLayers();
    void CompactAll();
    void ForceDefault(TFontMaster *aMaster);
    void ForceIntersections();
    void Reinterpolate(TFontMaster *aFontMaster);
    void ClearInternalFlags();
    void ClearReferences();
    void ReferenceAnchor(int aGlyph, const TAnchorClass *aAnchorClass, bool aMark, int aComponentIndex);
    void LockAnchors(int aGlyph, bool aLock);
    void RemoveInheritedAnchors(int aGlyph);
    void CollectMasters(int aGlyph, TFontMasterReferenceList &aFontMasters) const;
    void TransMatrix(int aGlyph, const TBaseLayer *aLayer, const TCM &aMatrix);
    // TVarAnchorSetList::ReplaceAnchorClass in every glyph.
    void ReplaceAnchorClass(const TAnchorClass *aAnchorClassFrom, TAnchorClass *aAnchorClassTo);
    // By glyph index, then each glyph's sets by class id.
    void SortEx();
    // Between the stores of two feature sets of one font, glyph for glyph.
    void Assign(const TGlyphAnchors &aSource);
    void Merge(const TGlyphAnchors &aSource);
    // Master aSrcMaster of another font's store into aDstMaster, glyphs
    // matched by name.
    void ImportMaster(TFontMaster *aDstMaster, const TGlyphAnchors &aSource, TFontMaster *aSrcMaster);

    // Selection and editing. aAnchors may be nil: then the first hit answers.
    bool AnchorsInRectangle(int aGlyph, const TBaseLayer &aLayer, TDoubleRect aRect, TAnchorSelection *aAnchors) const;
    // Drops the selection entries without a valid anchor in aLayer.
    void ValidateSelection(int aGlyph, TAnchorSelection &aSelection, const TBaseLayer *aLayer) const;

    // Composite glyphs: anchors of members carried into the composite.
    void AssignKnownBaseMarks(int aGlyphFrom, int aGlyphTo, int aComponentIndex, double aOffsetX, double aOffsetY,
                              TFontMaster *aMaster);
    void AssignKnownCursiveExit(int aGlyphFrom, int aGlyphTo, double aOffsetX, double aOffsetY, TFontMaster *aLayer);
    void AssignKnownCursiveEntry(int aGlyphFrom, int aGlyphTo, double aOffsetX, double aOffsetY, TFontMaster *aLayer);
    void AssignKnownMarkMarksCool(int aGlyphFrom, int aGlyphTo, TAnchorClass *aAnchorClass, int aComponentIndex);
    // The most important class with a mark set on the mark glyph and a base
    // set on the base glyph; equally important classes keep the mark
    // glyph's order, so the choice is the same on every run.
    TAnchorClass *GetBestMarkAnchorClass(qint32 aMasterCodePoint, int aGlyphBase, int aGlyphMark);
    TMarkAnchorClasses GetMarkAnchorClassesFallback(int aGlyph) const;

    // Glyph g's anchors move to glyph aNewIndex[g]; those of a glyph that
    // maps to -1 or lies outside the map go.
    void ReindexGlyphs(const QList<int> &aNewIndex);

    // Project stream: container count, then glyph index and set list.
    void LoadFromStreamVX14(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;
    // The glyphs about to be deleted, and their return.
    void SaveToUndoStream(QIODevice &aStream) const;
    void LoadFromUndoStream(QIODevice &aStream);
    // The sets that use a master about to be deleted.
    void SaveToUndoStreamMasters(QIODevice &aStream) const;
    void LoadFromUndoStreamMasters(QIODevice &aStream);
    // The glyph clipboard: classes by name, masters by location.
    void SaveToUniversalStream(QIODevice &aStream, int aGlyph) const;
    void LoadFromUniversalStream(QIODevice &aStream, int aGlyph, double aScale);
    void SaveToUniversalStreamInstance(QIODevice &aStream, int aGlyph, const TBaseLayer &aBaseLayer) const;
    void LoadFromUniversalStreamInstance(QIODevice &aStream, int aGlyph, double aScale, TFontMaster *aBaseLayer);

    TFontMasters *FontMasters() const;
    TAnchorClassList &AnchorClasses() const;

private:
    TFontMaster *MasterOrDefault(TFontMaster *aMaster) const;
    const TBaseLayer *LayerOrDefault(const TBaseLayer *aLayer) const;
    void CompactGlyph(int aGlyph);
    void CheckGlyph(int aGlyph) const;
    // One set read from a universal stream: its class and role.
    TVarAnchorSet *ReadUniversalSet(QIODevice &aStream, int aGlyph);
    void WriteUniversalSetHeader(QIODevice &aStream, const TVarAnchorSet &aSet) const;

    TOpenTypeFeatureSet *fFeatureSet;
    // Each glyph's first container in list order. Reading a large font asks
    // once per anchor, so a scan per question would be quadratic; the index
    // is rebuilt when the list's revision says it changed behind its back.
    mutable QHash<int, TAnchorContainer *> fByGlyph;
    mutable std::uint64_t fByGlyphRevision = ~std::uint64_t(0);
};

} // namespace vt
