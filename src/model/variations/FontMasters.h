// TFontMasters: the masters of a font with the default master and the cached
// font-metrics interpolators; TFontMasterReferenceList: a non-owning list of
// masters.
//
// The interpolator caches are built on first use and dropped whenever the set
// of masters, a master's type or a master's metrics change (every operation
// here drops them itself, except the creation step of ForceIntersections and
// the axis edits).
#pragma once

#include "model/variations/FontMaster.h"
#include "model/variations/OwningList.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.lists.h"

#include <QList>
#include <memory>

namespace vt {

class TDSLocation;
class TFontMetricsExInterpolator;
class TFontMetricsInterpolator;
class TMetricsInstance;
class TVariationAxes;

class TFontMasters : public TOwningList<TFontMaster> {
public:
    explicit TFontMasters(TVariationAxes &aVariationAxes);
    ~TFontMasters() override;

    TVariationAxes &VariationAxes() const { return fVariationAxes; }
    TFontMaster *DefaultMaster() const { return fDefaultMaster; }
    // Makes the master primary first.
    void SetDefaultMaster(TFontMaster *aMaster);

    // A master at the origin, made default and selected.
    TFontMaster *AddDefault();
    // Metrics copied from the default master.
    TFontMaster *AddMaster(const TVarTuple &aTuple);
    TFontMaster *AddMaster();
    // At the default master's tuple, with the metrics of a new master.
    TFontMaster *InsertMaster(int aIndex);
    // Unnamed; with aInterpolate its metrics are interpolated at its tuple.
    TFontMaster *NewMaster(const TVarTuple &aTuple, bool aInterpolate);
    // A deleted default master is replaced by the first remaining master.
    void DeleteMaster(int aIndex);
    // Item indexes are not renumbered.
    void DeleteNonDefault();
    // The default master must be set again.
    void ClearFull();
    // The default is the copy named like the source's default master (nil
    // when no name matches).
    void Assign(const TFontMasters &aSource);

    void ForcePrimary(TFontMaster *aMaster);
    void ForceIntermediate(TFontMaster *aMaster);
    // A primary master's metrics recomputed from the other masters.
    void Reinterpolate(TFontMaster *aMaster);
    // The master at the tuple, created when missing; aNeutralize first moves
    // the caller's tuple off axis sides without range.
    TFontMaster *ForceMaster(TVarTuple &aTuple, bool aNeutralize);
    TFontMaster *ForceByLocation(const TDSLocation &aLocation, bool aSameName);
    // Every combination of the range limits and existing master positions
    // becomes a master.
    void ForceIntersections(const TVarCoordinates &aCoordinatesMin, const TVarCoordinates &aCoordinatesDef,
                            const TVarCoordinates &aCoordinatesMax);
    void ForceUniqueName(TFontMaster *aMaster, const QString &aName);
    void ForceUniqueNames();
    void ForceColors();

    bool FindByCoordinates(const TVarCoordinates &c, TFontMaster *&aMaster) const;
    bool FindByTuple(const TVarTuple &t, TFontMaster *&aMaster) const;
    bool FindByName(const QString &aName, TFontMaster *&aMaster) const;
    // The counterpart of another font's master: the master of aLayer's name;
    // among several of that name (unnamed masters all share the empty one)
    // the one at aLayer's location, else the first.
    bool FindByNameAt(const TBaseLayer &aLayer, TFontMaster *&aMaster) const;
    bool FindByID(const QString &aID, TFontMaster *&aMaster) const;
    bool FindByLayer(const TBaseLayer *aLayer, TFontMaster *&aMaster) const;
    // A match of the same name wins; otherwise the first match unless aSameName.
    TFontMaster *FindByLocation(const TDSLocation &aLocation, bool aSameName) const;
    // Wrapping around; the first master for a layer not in the list.
    TFontMaster *FindNextLayer(const TBaseLayer *aLayer) const;
    TFontMaster *FindPreviousLayer(const TBaseLayer *aLayer) const;

    TFontMaster *SingleSelected() const;
    void ClearSelection();
    void SyncSelection(TIntegerList &aSelection, bool aToList);
    void SortByTags();
    void RebuildIds();

    void AddVariationAxis(int aIndex);
    void DeleteVariationAxis(int aIndex);
    void MoveVariationAxis(int aIndexFrom, int aIndexTo);

    // The metrics at a layer: a primary master's own, interpolated elsewhere.
    std::unique_ptr<TMetricsInstance> MetricsNeeded(const TBaseLayer &aLayer);
    // Fills both at their own tuple.
    void InterpolateMetrics(TVariationMetrics &aMetrics, TMetricsExtended &aMetricsEx);
    bool HasVariableMetrics();
    void ForceInterpolators();
    TFontMetricsInterpolator &Interpolator();
    TFontMetricsExInterpolator &InterpolatorEx();
    void InvalidateInstance();
    void NormalizeCaret();
    void CalcCombinedProperties(TCombinedMasterProperties &aProperties);

    // Version 5; reads 1 to 4. The axes must be loaded already. Reading appends.
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;
    // The tuples of all masters, for an axis edit; reading clamps the
    // recomputed coordinates to the axes.
    void LoadFromUndoStreamAxis(QIODevice &aStream);
    void SaveToUndoStreamAxis(QIODevice &aStream) const;

private:
    friend class TFontMaster;

    std::unique_ptr<TFontMaster> CreateMaster();
    TFontMaster *InsertNew(int aIndex, const TVarTuple &aTuple, bool aInterpolate);

    TVariationAxes &fVariationAxes;
    TFontMaster *fDefaultMaster = nullptr;
    std::unique_ptr<TFontMetricsInterpolator> fInterpolator;
    std::unique_ptr<TFontMetricsExInterpolator> fInterpolatorEx;
};

class TFontMasterReferenceList : public QList<TFontMaster *> {
public:
    void AddUnique(TFontMaster *aFontMaster);
    TFontMaster *FindByTuple(const TVarTuple &aTuple) const;
    // Ascending by the distance of each master's tuple from aOrigin's.
    void SortByOrigin(const TBaseLayer &aOrigin);
};

} // namespace vt
