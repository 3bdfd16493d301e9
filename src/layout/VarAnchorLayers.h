// The anchors of one glyph for one anchor class and role, one layer per
// master (TVarAnchorLayers). Where a master has no anchors of its own, or the
// anchors are wanted at a location that is no master, they are interpolated
// from the masters that have them; TVarAnchorLayerInstance hands a caller
// either a master's own layer or such an interpolated one.
//
// Masters are referred to by identity in memory and by their position in the
// font's master list in streams and between feature sets.
#pragma once

#include "framework/utils.slotpool.h"
#include "layout/Anchors.h"
#include "layout/MasterLayerList.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/FontMasters.h"

#include <memory>

namespace vt {

class TOpenTypeFeatureSet;
class TVariationAxes;

class TVarAnchorLayerMaster : public TObjectEx {
public:
    // The location the layer stands for.
    virtual const TBaseLayer &BaseLayer() const = 0;
    TOTGPOSAnchorList &Anchors() { return fAnchors; }
    const TOTGPOSAnchorList &Anchors() const { return fAnchors; }

    // Count (i32), then per anchor a present flag and, when present, X and Y
    // as i32; absent entries add nothing.
    void SaveToUniversalStream(QIODevice &aStream) const;
    void LoadFromUniversalStream(QIODevice &aStream, double aScale);

private:
    TOTGPOSAnchorList fAnchors;
};

class TVarAnchorLayerPrimary : public TVarAnchorLayerMaster {
public:
    explicit TVarAnchorLayerPrimary(TFontMaster *aMaster) : fMaster(aMaster) {}
    const TBaseLayer &BaseLayer() const override { return *fMaster; }
    TFontMaster *Master() const { return fMaster; }
    // Left out of the interpolation sources while it is recomputed itself.
    bool Ignore() const { return fIgnore; }
    void SetIgnore(bool aValue) { fIgnore = aValue; }

    // A font's mark positioning makes them by the thousand: they come from a
    // pool of fixed-size slots (utils.slotpool.h).
    VT_SLOT_POOLED(TVarAnchorLayerPrimary)

private:
    TFontMaster *fMaster;
    bool fIgnore = false;
};

class TVarAnchorLayerIntermediate : public TVarAnchorLayerMaster {
public:
    explicit TVarAnchorLayerIntermediate(const TVarTuple &aTuple) : fLayer(aTuple) {}
    const TBaseLayer &BaseLayer() const override { return fLayer; }

private:
    TLayerInterpolated fLayer;
};

class TVarAnchorLayerInterpolated : public TVarAnchorLayerIntermediate {
public:
    using TVarAnchorLayerIntermediate::TVarAnchorLayerIntermediate;
};

class TVarAnchorLayers;

// What a caller gets for a location: free it right after use.
class TVarAnchorLayerInstance : public TObjectEx {
public:
    // A master's own layer when the master is enabled and its layer holds a
    // valid anchor; anchors interpolated at aLayer's location otherwise.
    TVarAnchorLayerInstance(const TVarAnchorLayers &aLayers, const TBaseLayer &aLayer);
    // An empty layer at aLayer's location: a glyph without such anchors.
    explicit TVarAnchorLayerInstance(const TBaseLayer &aLayer);

    TVarAnchorLayerMaster *Layer() const { return fLayer; }
    bool OwnsLayer() const { return fOwned != nullptr; }

private:
    std::unique_ptr<TVarAnchorLayerMaster> fOwned;
    TVarAnchorLayerMaster *fLayer = nullptr;
};

class TVarAnchorLayers : public TMasterLayerList<TVarAnchorLayerPrimary> {
public:
    using TMasterLayerList::TMasterLayerList;


    // Appends an empty layer when missing, filled by interpolation when
    // aInterpolate and other layers exist.
    TVarAnchorLayerPrimary *ForceMaster(TFontMaster *aMaster, bool aInterpolate);
    std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEx(const TBaseLayer &aLayer) const;
    void ForceDefault(TFontMaster *aMaster);
    // Every master without a layer gets an interpolated one.
    void ForceIntersections();
    // The master's layer recomputed from the other layers (or added).
    TVarAnchorLayerPrimary *Reinterpolate(TFontMaster *aFontMaster);
    void Compact();
    bool IsNull() const { return IsEmpty(); }
    void SetEmpty() { Clear(); }
    bool ContainsAnchor(int aComponentIndex) const;
    int MaxComponents() const;
    bool SameX(int aComponentIndex, int &aValue) const;
    bool SameY(int aComponentIndex, int &aValue) const;
    bool SameEx(const TVarAnchorLayers &aOther) const;
    // Layers for the same masters, whatever their order, with matching
    // anchors in each: the same anchors at every location.
    bool SameInEveryMaster(const TVarAnchorLayers &aOther) const;
    // This single-component set equals component aComponentIndex of aOther
    // in every master.
    bool MatchesComponent(const TVarAnchorLayers &aOther, int aComponentIndex) const;
    void CollectMasters(TFontMasterReferenceList &aFontMasters) const;
    void LockAnchors(bool aLock);
    void ClearInternalFlags();
    void ClearReferences();
    void RemoveInheritedAnchors();
    void ReferenceAnchor(int aComponentIndex);
    // Copies matched by master position; the source may belong to another
    // feature set.
    void Assign(const TVarAnchorLayers &aSource);
    // Component aComponentIndex taken from a single-anchor set.
    void AssignToComponent(const TVarAnchorLayers &aSource, int aComponentIndex);

    // Layer count, then per layer the master position and the anchors.
    void LoadFromStreamVX14(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;

private:
    TFontMaster *MasterAt(int aPosition) const;
    bool SameCoordinate(int aComponentIndex, bool aX, int &aValue) const;
};

} // namespace vt
