/*
 * Keeps the anchors of a set of masters and fills gaps by interpolation. The interpolating methods
 * prepare an interpolator over the layers in the list, let it generate into a layer that is
 * outside the list or marked ignored, and only then store the result, so a layer never feeds its
 * own computation. Comparisons and queries walk the layers directly. Streams and copies between
 * sets name a master by its position, which MasterAt() turns back into one of this font's masters.
 */
#include "layout/VarAnchorLayers.h"

#include "layout/AnchorLayerInterpolator.h"
#include "layout/FeatureSetStream.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/VariationAxes.h"

namespace vt {

namespace {

// A prepared interpolator over the layers as they stand; nil without axes.
std::unique_ptr<TAnchorLayerInterpolator> PreparedInterpolator(const TVarAnchorLayers &aLayers)
{
    const TVariationAxes *axes = aLayers.VariationAxes();
    // Static, because the returned interpolator is used after this function ends, when a reference
    // to a local object would dangle.
    static const TVariationAxes kNoAxes;
    auto interpolator = std::make_unique<TAnchorLayerInterpolator>(axes ? *axes : kNoAxes, aLayers);
    interpolator->Prepare();
    return interpolator;
}

// Clears a layer's ignore mark on every exit, exceptions included.
class TIgnoreBracket {
public:
    explicit TIgnoreBracket(TVarAnchorLayerPrimary &aLayer) : fLayer(aLayer) { fLayer.SetIgnore(true); }
    ~TIgnoreBracket() { fLayer.SetIgnore(false); }

private:
    TVarAnchorLayerPrimary &fLayer;
};

} // namespace

void TVarAnchorLayerMaster::SaveToUniversalStream(QIODevice &aStream) const
{
    // A null anchor still takes its flag byte, which keeps the later anchors at their indexes. An
    // anchor at (10, 20) followed by a null one takes 4 + 9 + 1 = 14 bytes.
    fss::WriteI32(aStream, fAnchors.Count());
    for (const auto &a : fAnchors) {
        fss::WriteU8(aStream, a->IsNULL() ? 0 : 1);
        if (a->IsNULL())
            continue;
        fss::WriteI32(aStream, a->XCoord());
        fss::WriteI32(aStream, a->YCoord());
    }
}

void TVarAnchorLayerMaster::LoadFromUniversalStream(QIODevice &aStream, double aScale)
{
    const qint32 count = fss::ReadCount(aStream, 1);
    for (qint32 i = 0; i < count; ++i) {
        if (fss::ReadU8(aStream) == 0)
            continue;
        const qint32 x = fss::ReadI32(aStream);
        const qint32 y = fss::ReadI32(aStream);
        // The anchor is forced at its stored index, so absent entries before it leave a gap
        // instead of shifting it. Existing anchors are not cleared first. With a scale of 0.5, a
        // stored X of 100 goes to AnchorCoordinate as 50.
        TOTGPOSAnchor *anchor = fAnchors.ForceAnchor(i);
        anchor->SetXCoord(AnchorCoordinate(x * aScale));
        anchor->SetYCoord(AnchorCoordinate(y * aScale));
    }
}

TVarAnchorLayerInstance::TVarAnchorLayerInstance(const TVarAnchorLayers &aLayers, const TBaseLayer &aLayer)
{
    if (aLayer.Enabled()) {
        TVarAnchorLayerPrimary *own = aLayers.FindByLayer(&aLayer);
        if (own && own->Anchors().ContainsExistingAnchors()) {
            // The layer is borrowed from the list: changes made through Layer() reach the stored
            // anchors, and the instance must not be used after that layer is deleted.
            fLayer = own;
            return;
        }
    }
    fOwned = std::make_unique<TVarAnchorLayerInterpolated>(aLayer.Tuple());
    fLayer = fOwned.get();
    // The interpolator is prepared anew for each such instance and dropped at the end of this
    // statement, so asking for many locations repeats the preparation each time.
    PreparedInterpolator(aLayers)->Generate(*fLayer);
}

TVarAnchorLayerInstance::TVarAnchorLayerInstance(const TBaseLayer &aLayer)
    : fOwned(std::make_unique<TVarAnchorLayerInterpolated>(aLayer.Tuple())), fLayer(fOwned.get())
{
}

// An existing layer is returned as it is, even when aInterpolate is set; use Reinterpolate() to
// recompute one.
TVarAnchorLayerPrimary *TVarAnchorLayers::ForceMaster(TFontMaster *aMaster, bool aInterpolate)
{
    if (TVarAnchorLayerPrimary *found = FindByLayer(aMaster))
        return found;
    auto layer = std::make_unique<TVarAnchorLayerPrimary>(aMaster);
    if (aInterpolate && !IsEmpty()) {
        // Not yet in the list, so the instance is interpolated from the others.
        const TVarAnchorLayerInstance instance(*this, *aMaster);
        // Copied rather than pointed to, since the instance and any layer it owns go away at the
        // end of this block.
        layer->Anchors().Assign(instance.Layer()->Anchors());
    }
    return Add(std::move(layer));
}

std::unique_ptr<TVarAnchorLayerInstance> TVarAnchorLayers::InstanceNeededEx(const TBaseLayer &aLayer) const
{
    return std::make_unique<TVarAnchorLayerInstance>(*this, aLayer);
}

// Unlike ForceMaster() with interpolation, this accepts null and does nothing, and it generates
// even when the list is empty.
void TVarAnchorLayers::ForceDefault(TFontMaster *aMaster)
{
    if (!aMaster || FindByLayer(aMaster))
        return;
    const auto interpolator = PreparedInterpolator(*this);
    auto layer = std::make_unique<TVarAnchorLayerPrimary>(aMaster);
    interpolator->Generate(*layer);
    Add(std::move(layer));
}

void TVarAnchorLayers::ForceIntersections()
{
    TFontMasters *masters = FontMasters();
    if (!masters)
        return;
    const auto interpolator = PreparedInterpolator(*this);
    // New layers wait here until all are generated. Every result thus comes from the layers that
    // were there at the start, not from one interpolated a moment earlier, and the list does not
    // change under the interpolator that is prepared once for all masters.
    std::vector<std::unique_ptr<TVarAnchorLayerPrimary>> added;
    for (const auto &master : *masters) {
        if (FindByLayer(master.get()))
            continue;
        auto layer = std::make_unique<TVarAnchorLayerPrimary>(master.get());
        interpolator->Generate(*layer);
        added.push_back(std::move(layer));
    }
    for (auto &layer : added)
        Add(std::move(layer));
}

TVarAnchorLayerPrimary *TVarAnchorLayers::Reinterpolate(TFontMaster *aFontMaster)
{
    TVarAnchorLayerPrimary *layer = FindByLayer(aFontMaster);
    if (!layer)
        return ForceMaster(aFontMaster, true);
    const TIgnoreBracket ignore(*layer);
    // Generated into a separate layer, so the old anchors stay intact if the interpolation throws.
    // The ignore mark must be set before the interpolator is prepared, and the bracket holds it
    // until return.
    TVarAnchorLayerInterpolated computed(aFontMaster->Tuple());
    PreparedInterpolator(*this)->Generate(computed);
    layer->Anchors().Assign(computed.Anchors());
    return layer;
}

void TVarAnchorLayers::Compact()
{
    for (const auto &layer : *this)
        layer->Anchors().Compact();
    // The anchor lists are compacted first because that can leave a layer empty. Deleting from the
    // end keeps the indexes still to be visited valid.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Anchors().IsEmpty())
            Delete(i);
}

bool TVarAnchorLayers::ContainsAnchor(int aComponentIndex) const
{
    for (const auto &layer : *this)
        if (layer->Anchors().ValidAnchor(aComponentIndex))
            return true;
    return false;
}

int TVarAnchorLayers::MaxComponents() const
{
    int result = 0;
    for (const auto &layer : *this)
        result = std::max(result, layer->Anchors().Count());
    return result;
}

// Layers without a valid anchor at this component are passed over. X values 120 and 120 give true
// with aValue 120; 120 and 130 give false, with aValue left at 120; no valid anchor gives false
// and 0. The value therefore counts only when the result is true.
bool TVarAnchorLayers::SameCoordinate(int aComponentIndex, bool aX, int &aValue) const
{
    aValue = 0;
    bool found = false;
    for (const auto &layer : *this) {
        TOTGPOSAnchor *anchor;
        if (!layer->Anchors().ValidAnchor(aComponentIndex, anchor))
            continue;
        const int value = aX ? anchor->XCoord() : anchor->YCoord();
        if (!found) {
            aValue = value;
            found = true;
        } else if (value != aValue) {
            return false;
        }
    }
    return found;
}

bool TVarAnchorLayers::SameX(int aComponentIndex, int &aValue) const
{
    return SameCoordinate(aComponentIndex, true, aValue);
}

bool TVarAnchorLayers::SameY(int aComponentIndex, int &aValue) const
{
    return SameCoordinate(aComponentIndex, false, aValue);
}

bool TVarAnchorLayers::SameEx(const TVarAnchorLayers &aOther) const
{
    if (Count() != aOther.Count())
        return false;
    // Layers are paired by list position and their masters are not compared; SameInEveryMaster()
    // pairs them by master instead.
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->Anchors().Matches(aOther.Items(i)->Anchors()))
            return false;
    return true;
}

bool TVarAnchorLayers::SameInEveryMaster(const TVarAnchorLayers &aOther) const
{
    if (Count() != aOther.Count())
        return false;
    // With equal counts and one layer per master, finding each of our masters on the other side
    // also rules out extra ones there.
    for (const auto &layer : *this) {
        const TVarAnchorLayerPrimary *other = aOther.FindByLayer(layer->Master());
        if (!other || !layer->Anchors().Matches(other->Anchors()))
            return false;
    }
    return true;
}

bool TVarAnchorLayers::MatchesComponent(const TVarAnchorLayers &aOther, int aComponentIndex) const
{
    if (MaxComponents() != 1 || !aOther.ContainsAnchor(aComponentIndex))
        return false;
    // Masters from both sides are needed, or an anchor present only in aOther would go unnoticed.
    // A master in both lists is compared twice, which does not change the result.
    QList<TFontMaster *> masters;
    for (const auto &layer : *this)
        masters << layer->Master();
    for (const auto &layer : aOther)
        masters << layer->Master();
    auto validAt = [](const TVarAnchorLayers &aLayers, TFontMaster *aMaster, int aIndex) -> TOTGPOSAnchor * {
        const TVarAnchorLayerPrimary *layer = aLayers.FindByLayer(aMaster);
        TOTGPOSAnchor *anchor = nullptr;
        return layer && layer->Anchors().ValidAnchor(aIndex, anchor) ? anchor : nullptr;
    };
    for (TFontMaster *master : masters) {
        const TOTGPOSAnchor *own = validAt(*this, master, 0);
        const TOTGPOSAnchor *other = validAt(aOther, master, aComponentIndex);
        // A master with no valid anchor on either side counts as equal; one with an anchor on a
        // single side is a mismatch.
        if (!own && !other)
            continue;
        if (!own || !other || !own->Matches(*other))
            return false;
    }
    return true;
}

void TVarAnchorLayers::CollectMasters(TFontMasterReferenceList &aFontMasters) const
{
    for (const auto &layer : *this)
        aFontMasters.AddUnique(layer->Master());
}

void TVarAnchorLayers::LockAnchors(bool aLock)
{
    for (const auto &layer : *this)
        layer->Anchors().LockAnchors(aLock);
}

void TVarAnchorLayers::ClearInternalFlags()
{
    for (const auto &layer : *this)
        layer->Anchors().ClearInternalFlags();
}

void TVarAnchorLayers::ClearReferences()
{
    for (const auto &layer : *this)
        layer->Anchors().ClearReferences();
}

void TVarAnchorLayers::RemoveInheritedAnchors()
{
    for (const auto &layer : *this)
        layer->Anchors().RemoveInheritedAnchors();
}

void TVarAnchorLayers::ReferenceAnchor(int aComponentIndex)
{
    for (const auto &layer : *this)
        layer->Anchors().ReferenceAnchor(aComponentIndex);
}

// Raises when the font has no master list or the position lies outside it, which stops copying and
// loading at the first master that cannot be matched.
TFontMaster *TVarAnchorLayers::MasterAt(int aPosition) const
{
    TFontMasters *masters = FontMasters();
    if (!masters || !masters->ValidIndex(aPosition))
        RaiseArgumentOutOfRange();
    return masters->Items(aPosition);
}

void TVarAnchorLayers::Assign(const TVarAnchorLayers &aSource)
{
    // Clearing first would otherwise destroy the source of a self-assignment.
    if (&aSource == this)
        return;
    Clear();
    // The source's master at position 2 maps to this font's master at position 2, whichever object
    // that is. Interpolating would be wasted, as the anchors are overwritten at once.
    for (const auto &source : aSource)
        ForceMaster(MasterAt(source->Master()->ItemIndex()), false)->Anchors().Assign(source->Anchors());
}

void TVarAnchorLayers::AssignToComponent(const TVarAnchorLayers &aSource, int aComponentIndex)
{
    // Component 0 starts the set afresh, so components must be assigned from 0 upwards; assigning
    // 0 later drops the others.
    if (aComponentIndex == 0)
        Clear();
    for (const auto &source : aSource) {
        // Items(0) below needs at least one anchor. A skipped master gets no layer from this call.
        if (source->Anchors().IsEmpty())
            continue;
        TVarAnchorLayerPrimary *own = ForceMaster(MasterAt(source->Master()->ItemIndex()), false);
        own->Anchors().ForceAnchor(aComponentIndex)->Assign(*source->Anchors().Items(0));
    }
}

void TVarAnchorLayers::LoadFromStreamVX14(QIODevice &aStream)
{
    Clear();
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i) {
        TFontMaster *master = MasterAt(fss::ReadI32(aStream));
        // A master position that occurs twice loads into the same layer, since ForceMaster()
        // returns the one already there.
        ForceMaster(master, false)->Anchors().LoadFromStreamVX14(aStream);
    }
}

void TVarAnchorLayers::SaveToProjectStream(QIODevice &aStream) const
{
    // The order of count, master position and anchors must stay in step with LoadFromStreamVX14(),
    // which has to know the master before it can read the anchors into its layer.
    fss::WriteI32(aStream, Count());
    for (const auto &layer : *this) {
        fss::WriteI32(aStream, layer->Master()->ItemIndex());
        layer->Anchors().SaveToStreamVX14(aStream);
    }
}

} // namespace vt
