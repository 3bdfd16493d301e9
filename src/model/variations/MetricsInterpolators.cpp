/*
 * Builds delta headers from the enabled primary masters and applies them to work out font metrics
 * at a location. Both interpolators take the same path: CollectMasters fills the inherited
 * fMasters, AddMasterHeader stores what the headers added so far do not yet account for at one
 * master, and Generate applies the result to an instance. The headers therefore depend on the
 * order in which masters are added.
 */
#include "model/variations/MetricsInterpolators.h"

#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationMetrics.h"

#include <memory>

namespace vt {

namespace {

// The masters that take part: every enabled primary master, in list order.
void CollectPrimaryMasters(const TFontMasters &aFontMasters, TFontMasterReferenceList &aMasters)
{
    for (const auto &master : aFontMasters) {
        if (master->IsPrimary() && master->Enabled())
            aMasters.append(master.get());
    }
}

} // namespace

// The header list gets a pointer into the default master's own metrics, taken once here, or null
// when there is no default master.
TFontMetricsInterpolator::TFontMetricsInterpolator(TVariationAxes &aVariationAxes, TFontMasters &aFontMasters)
    : TGlyphLayerInterpolatorBase(aVariationAxes),
      fFontMetricsHeaders(aFontMasters.DefaultMaster() ? &aFontMasters.DefaultMaster()->Metrics() : nullptr),
      fFontMasters(aFontMasters)
{
}

TFontMaster *TFontMetricsInterpolator::GetDefaultMaster() const
{
    return fFontMasters.DefaultMaster();
}

void TFontMetricsInterpolator::CollectMasters()
{
    CollectPrimaryMasters(fFontMasters, fMasters);
}

void TFontMetricsInterpolator::AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart,
                                               const TVarTuple &aEnd)
{
    // The cast relies on the layer being a TFontMaster, the only kind CollectMasters puts into
    // fMasters.
    const auto &master = static_cast<const TFontMaster &>(aLayer);
    TVariationMetricsInterpolated sofar(master.Tuple());
    // Must run before the new header is added. If the earlier headers give 520 at this master and
    // the master has 550, the stored delta is 30.
    fFontMetricsHeaders.InterpolateFromDeltas(sofar, false);
    auto header = std::make_unique<TFontMetricsHeader>(aStart, master.Tuple(), aEnd, fVariationAxes);
    // Zero deltas are added too, so that delta i stays with metric i.
    for (int i = 0; i < kVariationMetricsCount; ++i)
        header->fDeltas.Add(master.Metrics().ValueAt(i) - sofar.ValueAt(i));
    if (!header->Useless())
        fFontMetricsHeaders.Add(std::move(header));
}

void TFontMetricsInterpolator::Generate(TVariationMetrics &aInstance) const
{
    fFontMetricsHeaders.InterpolateFromDeltas(aInstance, true);
}

TFontMetricsExInterpolator::TFontMetricsExInterpolator(TVariationAxes &aVariationAxes, TFontMasters &aFontMasters)
    : TGlyphLayerInterpolatorBase(aVariationAxes),
      fFontMetricsExHeaders(aFontMasters.DefaultMaster() ? &aFontMasters.DefaultMaster()->MetricsEx() : nullptr),
      fFontMasters(aFontMasters)
{
}

TFontMaster *TFontMetricsExInterpolator::GetDefaultMaster() const
{
    return fFontMasters.DefaultMaster();
}

void TFontMetricsExInterpolator::CollectMasters()
{
    CollectPrimaryMasters(fFontMasters, fMasters);
}

void TFontMetricsExInterpolator::AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart,
                                                 const TVarTuple &aEnd)
{
    const auto &master = static_cast<const TFontMaster &>(aLayer);
    TVariationMetricsExInterpolated sofar(master.Tuple());
    fFontMetricsExHeaders.InterpolateFromDeltas(sofar, false);
    auto header = std::make_unique<TFontMetricsExHeader>(aStart, master.Tuple(), aEnd, fVariationAxes);
    // Same residual as for the plain metrics, with the subtraction left to the header.
    header->BuildDeltas(sofar, master.MetricsEx());
    if (!header->Useless())
        fFontMetricsExHeaders.Add(std::move(header));
}

void TFontMetricsExInterpolator::Generate(TMetricsExtended &aInstance) const
{
    fFontMetricsExHeaders.InterpolateFromDeltas(aInstance, true);
}

} // namespace vt
