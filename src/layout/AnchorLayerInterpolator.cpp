/*
 * Turns the anchors that masters hold at their locations into delta headers, and adds those deltas
 * to the default anchors to get the anchors at another location. Each header stores what the
 * headers before it leave unexplained at its master's location, so the order in which masters are
 * added affects the deltas. Generate uses the finished headers and has to run before TakeHeaders
 * hands them over.
 */
#include "layout/AnchorLayerInterpolator.h"

#include "layout/VarAnchorLayers.h"
#include "model/variations/VariationMetrics.h"

namespace vt {

// The layers are held by reference and must outlive the interpolator.
TAnchorLayerInterpolator::TAnchorLayerInterpolator(const TVariationAxes &aVariationAxes,
                                                   const TVarAnchorLayers &aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(aLayers), fAnchorVariationHeaders(aLayers.DefaultMaster())
{
}

TFontMaster *TAnchorLayerInterpolator::GetDefaultMaster() const
{
    const TVarAnchorLayerPrimary *layer = fLayers.DefaultMaster();
    return layer ? layer->Master() : nullptr;
}

void TAnchorLayerInterpolator::CollectMasters()
{
    for (const auto &layer : fLayers)
        if (!layer->Ignore() && layer->Master()->Enabled() && layer->Anchors().ContainsExistingAnchors())
            fMasters.append(layer->Master());
}

void TAnchorLayerInterpolator::AddMasterHeader(const TBaseLayer &aLayer, const TVarTuple &aStart,
                                               const TVarTuple &aEnd)
{
    const TVarAnchorLayerPrimary *master = fLayers.FindByLayer(&aLayer);
    if (!master)
        return;
    TVarAnchorLayerInterpolated sofar(aLayer.Tuple());
    // Evaluates the headers gathered so far at this master's own location. If they already move x
    // from 100 to 110 and the master has 130, the new header needs to add just 20.
    InterpolateAnchorsFromDeltas(fAnchorVariationHeaders, sofar, false);
    auto header = std::make_unique<TAnchorVariationHeaderEx>(aStart, aLayer.Tuple(), aEnd, fVariationAxes);
    const TOTGPOSAnchorList &base = sofar.Anchors();
    for (int i = 0; i < base.Count(); ++i) {
        TOTGPOSAnchor *peak;
        TPoint diff{0, 0};
        // An anchor missing on either side still gets a zero delta, which keeps delta i paired
        // with anchor i.
        if (base.ValidAnchor(i) && master->Anchors().ValidAnchor(i, peak))
            diff = peak->Diff(*base.Items(i));
        header->fDeltas.append({double(diff.X), double(diff.Y)});
    }
    if (!header->Useless())
        fAnchorVariationHeaders.Add(std::move(header));
}

std::vector<std::unique_ptr<TAnchorVariationHeaderEx>> TAnchorLayerInterpolator::TakeHeaders()
{
    return fAnchorVariationHeaders.TakeAll();
}

void TAnchorLayerInterpolator::Generate(TVarAnchorLayerMaster &aInstance) const
{
    InterpolateAnchorsFromDeltas(fAnchorVariationHeaders, aInstance, true);
}

void InterpolateAnchorsFromDeltas(const TAnchorVariationHeadersEx &aHeaders, TVarAnchorLayerMaster &aTarget,
                                  bool aAllowExtrapolation)
{
    const auto *def = static_cast<const TVarAnchorLayerMaster *>(aHeaders.fDefault);
    // Without a default layer the target keeps the anchors it has.
    if (!def)
        return;
    // One running sum per default anchor; the deltas of all headers add up here before any anchor
    // moves.
    QList<TCoordinatePoint> sums(def->Anchors().Count());
    const TVarTuple &tuple = aTarget.BaseLayer().Tuple();
    for (const auto &header : aHeaders)
        header->Apply(sums, tuple, aAllowExtrapolation);
    // Replaces whatever anchors the target held, so the moves start from the default positions and
    // calling this again does not pile up deltas.
    aTarget.Anchors().Assign(def->Anchors());
    for (int i = 0; i < sums.size(); ++i)
        aTarget.Anchors().Items(i)->Move(sums[i].X, sums[i].Y);
}

} // namespace vt
