// TGlyphLayerInterpolatorBase: turns the masters of one item into variation
// headers, one per non-default master, nearest master first. Each master's
// region reaches from it to the masters that bracket it best, and its deltas
// are its value minus what the headers built before it give at its location,
// so the headers reproduce every master and interpolate between them.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/variations/FontMasters.h"

namespace vt {

class TBaseLayer;
class TVariationAxes;

class TGlyphLayerInterpolatorBase : public TObjectEx {
public:
    explicit TGlyphLayerInterpolatorBase(const TVariationAxes &aVariationAxes) : fVariationAxes(&aVariationAxes) {}

    // Collects the masters, builds their headers, then HeadersBuilt.
    void Prepare();

    // The pair of masters that brackets aMaster's location best gives the
    // region's start and end; false when no pair qualifies.
    bool FindRegionBounds(const TFontMaster &aMaster, TVarTuple &aStart, TVarTuple &aEnd) const;

    int LogTag() const override;

protected:
    virtual TFontMaster *GetDefaultMaster() const = 0;
    virtual void AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart, const TVarTuple &aEnd) = 0;
    virtual void CollectMasters() = 0;
    virtual void HeadersBuilt() {}

    const TVariationAxes *fVariationAxes;
    TFontMasterReferenceList fMasters;

private:
    void BuildHeaders();
};

} // namespace vt
