/*
 * Holds a glyph's layers together with two kinds of derived data: compatibility findings guarded
 * by dirty flags, and an interpolator built on demand. A request for a location first looks for an
 * existing layer; failing that, a temporary one is filled through InterpolateLayer, which builds
 * the interpolator if there is none, after bringing the compatibility findings up to date. Changed
 * and InvalidateCompatibility mark the findings stale, while InvalidateInstance is the separate
 * call that drops the interpolator. Code that alters outlines or the set of layers therefore has
 * to consider both. Most whole-glyph operations simply visit the layers in list order.
 */
#include "model/outlines/layers/GlyphLayers.h"

#include "model/outlines/layers/LayeredGlyph.h"
#include "model/variations/FontMasters.h"

namespace vt {

TGlyphLayers::TGlyphLayers(TLayeredGlyph *aGlyph) : fGlyph(aGlyph) {}

TGlyphLayers::~TGlyphLayers()
{
    // The interpolator was constructed with a reference to this list, so it goes before the layers
    // do.
    fInterpolator.reset();
    Clear();
}

TLayeredFont *TGlyphLayers::Font() const
{
    return fGlyph->LayeredFont();
}

std::unique_ptr<TGlyphLayerMaster> TGlyphLayers::newLayer(TFontMaster *aMaster)
{
    return std::make_unique<TGlyphLayerMaster>(this, aMaster);
}

// --- finding and making layers ---

TGlyphLayerMaster *TGlyphLayers::DefaultMaster() const
{
    // A glyph of a font with one master has one layer, the answer whichever
    // master it belongs to; the glyph's outline is asked for all the time.
    if (Count() == 1) {
        TGlyphLayerMaster *only = Items(0);
        return only->Ignore() ? nullptr : only;
    }
    // Fallback when no usable layer belongs to the default master: with an ignored default layer
    // followed by A and B, the answer is A. An empty list, or one where every layer is ignored,
    // gives null.
    TGlyphLayerMaster *firstUsable = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TGlyphLayerMaster *layer = Items(i);
        if (layer->Ignore())
            continue;
        if (layer->Master() && layer->Master()->IsDefault())
            return layer;
        if (!firstUsable)
            firstUsable = layer;
    }
    return firstUsable;
}

TOutlineBase *TGlyphLayers::MainOutline() const
{
    TGlyphLayerMaster *main = DefaultMaster();
    return main ? main->Outline() : nullptr;
}

TGlyphLayerMaster *TGlyphLayers::FindByMaster(const TFontMaster *aMaster) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Master() == aMaster)
            return Items(i);
    return nullptr;
}

// Masters are matched by identity, other layers by location, where the first layer with an equal
// tuple wins. IndexByLayer is stricter: it accepts only the very same base layer object.
TGlyphLayerMaster *TGlyphLayers::FindByLayer(const TBaseLayer *aLayer) const
{
    if (!aLayer)
        return nullptr;
    if (aLayer->IsMaster())
        return FindByMaster(aLayer->AsMaster());
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetBaseLayer()->Tuple() == aLayer->Tuple())
            return Items(i);
    return nullptr;
}

int TGlyphLayers::IndexByLayer(const TBaseLayer *aLayer) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetBaseLayer() == aLayer)
            return i;
    return -1;
}

// The result wraps either a layer that stays owned by this list or a temporary one whose ownership
// moves into the instance. Edits to the first kind therefore reach the glyph.
std::unique_ptr<TLayerInstance> TGlyphLayers::InstanceNeededEx(const TBaseLayer &aLayer)
{
    if (aLayer.Enabled())
        if (TGlyphLayerMaster *layer = FindByLayer(&aLayer))
            return std::make_unique<TLayerInstance>(layer);
    // A disabled master counts as a place between the others.
    auto layer = std::make_unique<TGlyphLayerInterpolated>(this, aLayer.Tuple());
    // Without layers there is nothing to interpolate from, so the new layer is handed out as
    // constructed.
    if (Count() > 0)
        InterpolateLayer(*layer);
    return std::make_unique<TLayerInstance>(std::move(layer));
}

TGlyphLayerMaster *TGlyphLayers::AddMaster(TFontMaster *aFontMaster)
{
    TGlyphLayerMaster *layer = Add(newLayer(aFontMaster));
    Changed();
    return layer;
}

// An existing layer is returned untouched, even with aInterpolate set; Reinterpolate is the call
// that recalculates one.
TGlyphLayerMaster *TGlyphLayers::ForceMaster(TFontMaster *aMaster, bool aInterpolate)
{
    if (TGlyphLayerMaster *layer = FindByMaster(aMaster))
        return layer;
    // The layer is filled before it joins the list, so it is not among the layers it is calculated
    // from.
    auto layer = newLayer(aMaster);
    if (aInterpolate && Count() > 0)
        InterpolateLayer(*layer);
    TGlyphLayerMaster *added = Add(std::move(layer));
    Changed();
    return added;
}

TGlyphLayerMaster *TGlyphLayers::Reinterpolate(TFontMaster *aMaster)
{
    TGlyphLayerMaster *layer = FindByMaster(aMaster);
    if (!layer) {
        auto made = newLayer(aMaster);
        InterpolateLayer(*made);
        layer = Add(std::move(made));
        Changed();
        return layer;
    }
    // The layer must not take part in its own interpolation.
    layer->SetIgnore(true);
    // An interpolator prepared earlier would still count this layer. Dropping it makes
    // InterpolateLayer prepare a new one while the ignore flag is set, and the compatibility
    // findings it starts from are recomputed as well.
    InvalidateInstance();
    InvalidateCompatibility();
    try {
        InterpolateLayer(*layer);
    } catch (...) {
        // The flag must not stay set after a failure, or DefaultMaster would go on skipping this
        // layer. The interpolator prepared without the layer is dropped too, as it is on success.
        layer->SetIgnore(false);
        InvalidateInstance();
        throw;
    }
    layer->SetIgnore(false);
    InvalidateInstance();
    return layer;
}

void TGlyphLayers::ForceIntersections()
{
    TFontMasters &masters = Font()->FontMasters();
    for (int i = 0; i < masters.Count(); ++i) {
        TFontMaster *master = masters.Items(i);
        if (FindByMaster(master))
            continue;
        auto layer = newLayer(master);
        // In a glyph with no layers and a font with three masters, the first master gets a layer
        // as constructed; the second and third then find Count() above zero and are interpolated.
        if (Count() > 0)
            InterpolateLayer(*layer);
        Add(std::move(layer));
    }
    Changed();
}

void TGlyphLayers::DeleteMaster(const TFontMaster *aFontMaster)
{
    // Going backwards keeps the indexes still to be visited valid: deleting index 2 of 4 moves
    // only index 3, which has already been checked.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Master() == aFontMaster)
            Delete(i);
    InvalidateInstance();
}

void TGlyphLayers::DeleteVarLayers()
{
    // Layers without a master are deleted as well; only those of the default master stay.
    for (int i = Count() - 1; i >= 0; --i)
        if (!Items(i)->Master() || !Items(i)->Master()->IsDefault())
            Delete(i);
}

void TGlyphLayers::InterpolateLayer(TGlyphLayerNew &aLayer)
{
    ForceInterpolator();
    fInterpolator->Generate(aLayer);
}

void TGlyphLayers::ForceInterpolator()
{
    if (fInterpolator)
        return;
    // Called for its effect, not its result: it runs the layers' compatibility calculation, if
    // due, before the interpolator is constructed and prepared.
    InterpolationIssues();
    fInterpolator = std::make_unique<TGlyphLayerInterpolator>(Font()->VariationAxes(), *this);
    fInterpolator->Prepare();
}

// --- change bookkeeping ---

void TGlyphLayers::Changed()
{
    fStates.Include(lsOutlineChanged);
    if (fGlyph)
        fGlyph->LayerStatesEntered();
    InvalidateCompatibility();
}

void TGlyphLayers::InvalidateCompatibility()
{
    fCalcCompatibleLayers = true;
    fCalcInterpolationIssues = true;
    fCalcInterpolationIssuesExtended = true;
}

// Reading the states has a side effect. A layer may record an outline change only in its own
// states, and this is where that reaches the glyph's compatibility flags. The findings are marked
// stale again on each call until ResetStates clears the states.
TLayerStates TGlyphLayers::CalcCombinedStates()
{
    TLayerStates states = fStates;
    eachLayer([&](TGlyphLayerMaster &l) { states += l.States(); });
    if (states.Contains(lsOutlineChanged))
        InvalidateCompatibility();
    return states;
}

void TGlyphLayers::ResetStates()
{
    fStates = {};
    eachLayer([](TGlyphLayerMaster &l) { l.SetStates({}); });
}

void TGlyphLayers::PreventSelectionOutOfBounds()
{
    eachLayer([](TGlyphLayerMaster &l) { l.PreventSelectionOutOfBounds(); });
}

void TGlyphLayers::InvalidateValidationIssues()
{
    eachLayer([](TGlyphLayerMaster &l) { l.InvalidateIssues(); });
}

void TGlyphLayers::ColorSelectionChanged()
{
    eachLayer([](TGlyphLayerMaster &l) { l.SelectionChanged(); });
}

void TGlyphLayers::InvalidateSelectionBoxes()
{
    eachLayer([](TGlyphLayerMaster &l) { l.InvalidateSelectionBoundingBoxes(); });
}

void TGlyphLayers::ResetControlPointContour()
{
    eachLayer([](TGlyphLayerMaster &l) { l.SelectionBoundingBoxes().ResetControlPointContour(); });
}

void TGlyphLayers::Assign(const TGlyphLayers &aSource)
{
    // The list is emptied before aSource is read, so aSource must be a different object.
    Clear();
    Reserve(aSource.Count());
    TFontMasters &masters = Font()->FontMasters();
    for (int i = 0; i < aSource.Count(); ++i) {
        const TGlyphLayerMaster &source = *aSource.Items(i);
        // The source master's index picks the master of this font, so both fonts need their
        // masters in the same order.
        AddMaster(masters.Items(source.GetBaseLayer()->ItemIndex()))->Assign(source);
    }
    // AddMaster already marked the findings stale, but before the layer's content was copied in;
    // they are marked again now that the outlines are final.
    InvalidateCompatibility();
    InvalidateInstance();
}

// --- compatibility ---

void TGlyphLayers::updateInterpolationIssues()
{
    if (!fCalcInterpolationIssues)
        return;
    // Cleared before the layers are asked, so a call that comes back here during the loop returns
    // at once instead of starting over.
    fCalcInterpolationIssues = false;
    fInterpolationIssues = {};
    eachLayer([this](TGlyphLayerMaster &l) { fInterpolationIssues += l.CalcCompatibilityIssues(); });
}

void TGlyphLayers::updateInterpolationIssuesExtended()
{
    updateInterpolationIssues();
    if (!fCalcInterpolationIssuesExtended)
        return;
    fCalcInterpolationIssuesExtended = false;
    fInterpolationIssuesExtended = {};
    eachLayer([this](TGlyphLayerMaster &l) {
        // The layer leaves its result in a field, which is read directly afterwards.
        l.CalcCompatibilityIssuesExtended();
        fInterpolationIssuesExtended += l.fCompatibilityIssuesExtended;
    });
}

void TGlyphLayers::updateCompatibleLayers()
{
    if (!fCalcCompatibleLayers)
        return;
    fCalcCompatibleLayers = false;
    // Starting from true makes a glyph without layers compatible; the loop ends at the first layer
    // that is not.
    fCompatibleLayers = true;
    for (int i = 0; i < Count() && fCompatibleLayers; ++i)
        fCompatibleLayers = Items(i)->CompatibleOutlines();
}

bool TGlyphLayers::CompatibleLayers()
{
    updateCompatibleLayers();
    return fCompatibleLayers;
}

TInterpolationIssues TGlyphLayers::InterpolationIssues()
{
    updateInterpolationIssues();
    return fInterpolationIssues;
}

TInterpolationIssuesExtended TGlyphLayers::InterpolationIssuesExtended()
{
    updateInterpolationIssuesExtended();
    return fInterpolationIssuesExtended;
}

bool TGlyphLayers::AllowMakeCompatible()
{
    return Count() > 1 && DefaultMaster() &&
           (!InterpolationIssues().IsEmpty() || !InterpolationIssuesExtended().IsEmpty());
}

// --- whole-glyph operations ---

void TGlyphLayers::Decompose()
{
    eachLayer([](TGlyphLayerMaster &l) { l.Decompose(); });
    InvalidateInstance();
}

void TGlyphLayers::DecomposeHybrids()
{
    eachLayer([](TGlyphLayerMaster &l) { l.DecomposeHybrids(); });
    InvalidateInstance();
}

void TGlyphLayers::FlattenComponents()
{
    eachLayer([](TGlyphLayerMaster &l) { l.FlattenComponents(); });
    InvalidateInstance();
}

void TGlyphLayers::ResetComposites()
{
    eachLayer([](TGlyphLayerMaster &l) { l.ResetComposites(); });
}

void TGlyphLayers::DeleteSinglePointContours()
{
    eachLayer([](TGlyphLayerMaster &l) { l.DeleteSinglePointContours(); });
    InvalidateInstance();
}

void TGlyphLayers::DeleteOpenContours()
{
    eachLayer([](TGlyphLayerMaster &l) { l.DeleteOpenContours(); });
}

void TGlyphLayers::RemoveOverlap()
{
    eachLayer([](TGlyphLayerMaster &l) { l.RemoveOverlap(); });
    InvalidateInstance();
}

void TGlyphLayers::ClearInvalidExpressions()
{
    eachLayer([](TGlyphLayerMaster &l) { l.Metrics().ClearInvalidExpressions(); });
}

void TGlyphLayers::ClearTags()
{
    eachLayer([](TGlyphLayerMaster &l) { l.ClearTag(); });
}

bool TGlyphLayers::HasTags() const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->HasTag())
            return true;
    return false;
}

// True only if there are layers and all carry a tag of one colour. aColor may be written even when
// the answer is false: red, red, blue returns false and leaves red in it.
bool TGlyphLayers::SameTagColor(TAlphaColor &aColor) const
{
    if (IsEmpty())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (!Items(i)->HasTag())
            return false;
        const TTagObject &tag = Items(i)->TagObject();
        // On the first pass aColor still holds the caller's value, so comparison starts with the
        // second layer.
        if (i > 0 && tag.TagColor() != aColor)
            return false;
        aColor = tag.TagColor();
    }
    return true;
}

bool TGlyphLayers::UsesGlyph(int aGlyphIndex) const
{
    return anyLayer([aGlyphIndex](TGlyphLayerMaster &l) { return l.Outline()->UsesGlyph(aGlyphIndex); });
}

TGlyphContainerStates TGlyphLayers::HasChangingDependancy() const
{
    TGlyphContainerStates states;
    eachLayer([&](TGlyphLayerMaster &l) { states += l.Outline()->HasChangingDependancy(); });
    return states;
}

bool TGlyphLayers::HasChangedDependancy() const
{
    return anyLayer([](TGlyphLayerMaster &l) { return l.Outline()->HasChangedDependancy(); });
}

bool TGlyphLayers::ContainsScaledComponent() const
{
    return anyLayer([](TGlyphLayerMaster &l) { return l.Outline()->ContainsScaledComponent(); });
}

bool TGlyphLayers::HasMemberChanges()
{
    return anyLayer(
        [](TGlyphLayerMaster &l) { return l.States().Contains(lsOutlineChanged) || l.Outline()->HasMemberChanges(); });
}

bool TGlyphLayers::NeedsSimplification(QList<TFontMaster *> &aMasters, bool aAllMembers) const
{
    aMasters.clear();
    return anyLayer([&](TGlyphLayerMaster &l) { return l.Outline()->NeedsSimplification(aMasters, aAllMembers); });
}

bool TGlyphLayers::HasComponentsMarkedForDeletion() const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Outline()->HasComponentsMarkedForDeletion() ||
            (Items(i)->HasMask() && Items(i)->Mask().Outline()->HasComponentsMarkedForDeletion()))
            return true;
    return false;
}

// The components are checked first, so the crossing test is skipped for layers that have none.
bool TGlyphLayers::ContainsOverlappingComponents() const
{
    return anyLayer(
        [](TGlyphLayerMaster &l) { return l.Outline()->HasComposites() && l.HasIntersectingElements(); });
}

void TGlyphLayers::DecomposedComponentsMarkedForDeletion()
{
    // Every master a deletion-pending component's glyph has a layer for gets
    // one here too, so that the decomposed copy matches at every master.
    QList<TFontMaster *> masters;
    // Unlike the NeedsSimplification method, this does not stop at the first layer that answers
    // true, because the masters are wanted from all of them.
    eachLayer([&](TGlyphLayerMaster &l) { l.Outline()->NeedsSimplification(masters, false); });
    for (TFontMaster *master : std::as_const(masters))
        ForceMaster(master, true);
    // Runs after the missing layers were added, so those are decomposed along with the rest. If a
    // component also needs Medium and the glyph has Light and Bold, Medium is interpolated first
    // and then all three are decomposed.
    eachLayer([](TGlyphLayerMaster &l) { l.DecomposeComponentsMarkedForDeletion(); });
}

void TGlyphLayers::ForceDecomposedInstances(const QList<TFontMaster *> &aMasters)
{
    // With no masters given, the glyph keeps its components: Decompose is not reached either.
    if (aMasters.isEmpty())
        return;
    for (TFontMaster *master : aMasters)
        ForceMaster(master, true);
    Decompose();
}

} // namespace vt
