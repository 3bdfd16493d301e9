/*
 * Ties one glyph layer's outline, metrics and optional mask to the caches that depend on them:
 * tag, issues, selection and selection boxes, each made on first use. Edits to an outline or its
 * metrics reach the layer through callbacks wired by their holder; the master layer answers an
 * outline change by dropping stale caches, recording a state and telling its owner. States entered
 * on a layer are passed on to the glyph. Selection work goes to the layer named by SelectionLayer,
 * often the default master's, so one layer's call can alter a selection that others share.
 */
#include "model/outlines/layers/GlyphLayer.h"

#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/variations/FontMaster.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

// --- TOutlineData ---

TOutlineData::TOutlineData(TBaseGlyphLayer *aOwner)
    : fOwner(aOwner), fOutline(std::make_unique<TOutlineBase>(aOwner)),
      fMetrics(aOwner)
{
    wire();
}

TOutlineData::~TOutlineData()
{
    // The outline and the metrics must not call into a layer that is going.
    if (fOutline)
        fOutline->OnChange = nullptr;
    fMetrics.OnChange = nullptr;
}

// The callbacks capture this holder, not the outline's content, so they must be set again whenever
// an outline comes to another holder. The outline may be gone after FreeOutline, hence the check.
void TOutlineData::wire()
{
    if (fOutline)
        fOutline->OnChange = [this](TOutlineBase &aSender) { fOwner->OutlineChanged(&aSender); };
    fMetrics.OnChange = [this] { fOwner->MetricsChanged(); };
}

void TOutlineData::FreeOutline()
{
    if (!fOutline)
        return;
    // Detached first, so nothing the outline does while being destroyed reaches the owner.
    fOutline->OnChange = nullptr;
    fOutline.reset();
}

// Exchanges the outlines and leaves both metrics where they are. The callbacks travel with the
// outlines and still point at the former holders until both sides are wired again. No change is
// reported from here; that is left to the caller.
void TOutlineData::SwapOutline(TOutlineData &aOther)
{
    std::swap(fOutline, aOther.fOutline);
    wire();
    aOther.wire();
}

// --- TBaseGlyphLayer ---

TBaseGlyphLayer::TBaseGlyphLayer(TGlyphLayers *aOwner) : fOwner(aOwner), fMain(this) {}

// The parts are destroyed after this body has run, so their callbacks are cut here; a late notice
// would otherwise call into a layer that is half torn down.
TBaseGlyphLayer::~TBaseGlyphLayer()
{
    if (fTagObject)
        fTagObject->SetOnChange({});
    if (fSelection)
        fSelection->OnChange = nullptr;
    if (fSelectionBoundingBoxes)
        fSelectionBoundingBoxes->OnChange = nullptr;
}

TTagObject &TBaseGlyphLayer::TagObject() const
{
    // The callback is set after construction, so making the tag object on a mere read does not
    // count as a tag change.
    if (!fTagObject) {
        fTagObject = std::make_unique<TTagObject>(&Font()->Tags());
        auto *self = const_cast<TBaseGlyphLayer *>(this);
        fTagObject->SetOnChange([self](TTagObject &) { self->tagChanged(); });
    }
    return *fTagObject;
}

void TBaseGlyphLayer::ClearTag()
{
    // A tag object not made yet already means no tag, so none is created just to be cleared.
    if (fTagObject)
        fTagObject->SetTagType(ttNone);
}

TOutlineIssues &TBaseGlyphLayer::Issues() const
{
    if (!fIssues)
        fIssues = std::make_unique<TOutlineIssues>(const_cast<TBaseGlyphLayer *>(this));
    return *fIssues;
}

void TBaseGlyphLayer::InvalidateIssues()
{
    if (fIssues)
        fIssues->Invalidate();
}

// The selection stored on this very layer. Code that wants the selection in effect has to go
// through SelectionLayer, which may name another layer.
TGlyphLayerSelection &TBaseGlyphLayer::OwnSelection() const
{
    if (!fSelection) {
        auto *self = const_cast<TBaseGlyphLayer *>(this);
        fSelection = std::make_unique<TGlyphLayerSelection>(self);
        fSelection->OnChange = [self] { self->SelectionChanged(); };
    }
    return *fSelection;
}

void TBaseGlyphLayer::ClearSelections(bool aModesToo)
{
    // For a layer that shares the default master's selection, this clears the master's, and so
    // what its sibling layers show as selected.
    TBaseGlyphLayer &layer = SelectionLayer();
    if (layer.fSelection) {
        if (aModesToo)
            layer.fSelection->Clear();
        else
            layer.fSelection->ClearSelections();
        return;
    }
    // A selection not made yet is empty and in its first modes; the glyph's
    // colour-layer and anchor selections are cleared all the same.
    Glyph()->ClearColorGlyphSelection();
    Glyph()->ClearAnchorSelection();
}

TSelectionBoundingBoxes &TBaseGlyphLayer::SelectionBoundingBoxes() const
{
    if (!fSelectionBoundingBoxes) {
        auto *self = const_cast<TBaseGlyphLayer *>(this);
        fSelectionBoundingBoxes = std::make_unique<TSelectionBoundingBoxes>(self);
        fSelectionBoundingBoxes->OnChange = [self] { self->SelectionChanged(); };
    }
    return *fSelectionBoundingBoxes;
}

void TBaseGlyphLayer::InvalidateSelectionBoundingBoxes()
{
    if (fSelectionBoundingBoxes)
        fSelectionBoundingBoxes->Invalidate();
}

// Requires an owner. Font, GlyphIndex and tagChanged rest on this as well.
TLayeredGlyph *TBaseGlyphLayer::Glyph() const
{
    return fOwner->GlyphObject();
}

// Replaces the whole set. An empty argument just clears it, without telling the glyph.
void TBaseGlyphLayer::SetStates(TLayerStates aStates)
{
    fStates = {};
    enterStates(aStates);
}

// Leaving wins over entering: with lsCustom and lsOutlineChanged entered and lsCustom left, only
// lsOutlineChanged is added and lsCustom ends up off. The glyph hears of entered states, not of
// left ones.
void TBaseGlyphLayer::DoStateChange(TLayerStates aEnter, TLayerStates aLeave)
{
    fStates -= aLeave;
    enterStates(aEnter - aLeave);
}

void TBaseGlyphLayer::enterStates(TLayerStates aStates)
{
    if (aStates.IsEmpty())
        return;
    // States already present are announced again, so repeated edits each reach the glyph. Without
    // an owner the states are merely stored.
    fStates += aStates;
    if (TLayeredGlyph *glyph = fOwner ? fOwner->GlyphObject() : nullptr)
        glyph->LayerStatesEntered();
}

TLayeredFont *TBaseGlyphLayer::Font() const
{
    return Glyph()->LayeredFont();
}

TGlyphContainerLookups *TBaseGlyphLayer::OwnerGlyph() const
{
    return Glyph();
}

QString TBaseGlyphLayer::DisplayName() const
{
    const TBaseLayer *layer = GetBaseLayer();
    return layer ? layer->Name() : QString();
}

int TBaseGlyphLayer::GlyphIndex() const
{
    return Glyph()->GlyphIndex();
}

bool TBaseGlyphLayer::IsMaster() const
{
    const TBaseLayer *layer = GetBaseLayer();
    return layer && layer->IsMaster();
}

void TBaseGlyphLayer::tagChanged()
{
    Glyph()->ChangeStates({gsTagChanged}, {});
}

// Takes over outline and metrics; tag, mask and ignore flag stay as they were, unlike in
// TGlyphLayerNew::Assign.
void TBaseGlyphLayer::CopyFrom(TBaseGlyphLayer &aSource)
{
    Outline()->Assign(*aSource.Outline());
    Metrics().Assign(aSource.Metrics());
    InvalidateSelectionBoundingBoxes();
    // Without a sender, a master's OutlineChanged does not invalidate the instance, so that is
    // done explicitly below.
    OutlineChanged(nullptr);
    fOwner->InvalidateInstance();
    fOwner->InvalidateCompatibility();
}

// A null source empties the outline but keeps the metrics. The layer itself as source is a no-op.
void TBaseGlyphLayer::Duplicate_C222(TBaseGlyphLayer *aSource, bool aDecomposeComposite, bool aIncludeMetrics)
{
    if (aSource == this)
        return;
    if (!aSource) {
        Outline()->Clear();
    } else {
        Outline()->AssignWithConnections(*aSource->Outline());
        if (aDecomposeComposite)
            Outline()->Decompose();
        if (aIncludeMetrics)
            Metrics().Assign(aSource->Metrics());
    }
    InvalidateSelectionBoundingBoxes();
    OutlineChanged(nullptr);
}

// When the glyph has no default master the source is null, so the outline ends up empty; on the
// default master itself nothing happens.
void TBaseGlyphLayer::DuplicateDefaultOutline_C111()
{
    Duplicate_C222(fOwner->DefaultMaster(), false, true);
}

void TBaseGlyphLayer::Decompose(const TElementSelection &aSelectionIn, TElementSelection &aSelectionOut)
{
    Outline()->Decompose(aSelectionIn, aSelectionOut);
    // The selection holds element indexes, which no longer fit once components have been replaced
    // by their contours.
    Selection().ClearElementSelection();
}

void TBaseGlyphLayer::Decompose()
{
    Outline()->Decompose();
    Selection().ClearElementSelection();
}

void TBaseGlyphLayer::DecomposeHybrids()
{
    Outline()->DecomposeHybrids();
    Selection().ClearElementSelection();
}

void TBaseGlyphLayer::FlattenComponents()
{
    Outline()->FlattenComponents();
}

void TBaseGlyphLayer::ResetComposites()
{
    Outline()->Elements().ResetComposites();
}

void TBaseGlyphLayer::LoadOutlineFromStream(QIODevice &aStream, int aVersion)
{
    Outline()->PreciseLoadFromStreamEx(aStream, quint32(aVersion));
    ClearSelections();
}

void TBaseGlyphLayer::SaveOutlineToStream(QIODevice &aStream) const
{
    Outline()->PreciseSaveToStreamEx(aStream);
}

// A glyph that places itself could be resolved without end. The whole outline is dropped, not just
// the offending component.
void TBaseGlyphLayer::FixCompositeRecursion()
{
    if (!Outline()->UsesGlyph(GlyphIndex()))
        return;
    Outline()->Clear();
    Outline()->Changed();
}

void TBaseGlyphLayer::AddMissingGlyphOutlines(int aWidth, int aHeight, int aThickness, int aBearings)
{
    Outline()->AddMissingGlyphOutlines(aWidth, aHeight, aThickness);
    Metrics().InitSB(aBearings, aBearings);
}

void TBaseGlyphLayer::ProcessHorDiff()
{
    // HorDiff stays: the components of glyphs placing this one are moved by
    // the same amount from it later.
    if (!SameValueCoarse(Metrics().HorDiff(), 0))
        Outline()->MoveOutline(Metrics().HorDiff(), 0);
    // Runs even when this layer has no shift of its own, because a glyph it places may have one.
    Outline()->Elements().ProcessMemberHorDiff();
}

QString TBaseGlyphLayer::OutlineTypeString() const
{
    switch (Outline()->GlyphType()) {
    case gtSimple:
        return QStringLiteral("Simple");
    case gtComposite:
        return QStringLiteral("Composite");
    case gtHybrid:
        return QStringLiteral("Hybrid");
    default:
        return QStringLiteral("Empty");
    }
}

void TBaseGlyphLayer::SetSelectionMode(TElementSelectionMode aValue)
{
    TGlyphLayerSelection &selection = Selection();
    // Choosing the current mode again returns here, so it does not reset the sub-mode picked
    // since.
    if (selection.GetSelectionModeForw() == aValue)
        return;
    selection.SetSelectionModeForw(aValue);
    // Entering element or point mode starts from a fixed sub-mode, resize or move; other modes
    // leave both sub-modes alone.
    if (aValue == smElement)
        selection.SetContourSelectionModeForw(csmResize);
    else if (aValue == smPoint)
        selection.SetPointSelectionMode(psmMove);
}

void TBaseGlyphLayer::SetContourSelectionMode(TContourSelectionMode aValue)
{
    TGlyphLayerSelection &selection = Selection();
    if (selection.GetContourSelectionModeForw() == aValue)
        return;
    // The control point is reset just on entering rotate and skew; selecting that mode a second
    // time has already returned above.
    if (aValue == csmRotateAndSkew)
        fOwner->ResetControlPointContour();
    selection.SetContourSelectionModeForw(aValue);
}

// --- TGlyphLayerNew ---

TGlyphLayerNew::TGlyphLayerNew(TGlyphLayers *aOwner) : TBaseGlyphLayer(aOwner) {}

TGlyphLayerNew::~TGlyphLayerNew()
{
    fMask.reset();
}

// The mask has this layer as owner, so its edits arrive at OutlineChanged too, with the mask's
// outline as sender to tell them apart.
TOutlineData &TGlyphLayerNew::Mask() const
{
    if (!fMask)
        fMask = std::make_unique<TOutlineData>(const_cast<TGlyphLayerNew *>(this));
    return *fMask;
}

void TGlyphLayerNew::loadMask(const std::function<void(TOutlineData &)> &aLoad)
{
    // A mask made only for the load and left empty by it is freed again: an
    // empty mask reads and writes as one never made.
    const bool made = HasMask();
    // Mask() creates a missing mask, which is why its presence had to be noted beforehand.
    aLoad(Mask());
    // Instructions count as content: a new mask without elements but with an instruction stream is
    // kept, as is one that existed before the load.
    if (!made && fMask->Outline()->Elements().Count() == 0 && fMask->Outline()->InstructionStream().isEmpty())
        fMask.reset();
}

TInterpolationIssues TGlyphLayerNew::CompatibilityIssues()
{
    // The owner's answer is not used; the call comes first so that the owner can bring the stored
    // set up to date.
    Owner()->InterpolationIssues();
    return fCompatibilityIssues;
}

TInterpolationIssuesExtended TGlyphLayerNew::CompatibilityIssuesExtended()
{
    Owner()->InterpolationIssuesExtended();
    return fCompatibilityIssuesExtended;
}

// Without a default master there is nothing to compare with, which counts as incompatible
// outlines; the default master itself has no issues by definition.
TInterpolationIssues TGlyphLayerNew::CalcCompatibilityIssues()
{
    TGlyphLayerMaster *main = Owner()->DefaultMaster();
    if (!main)
        fCompatibilityIssues = {lciOutlines};
    else if (main == this)
        fCompatibilityIssues = {};
    else
        fCompatibilityIssues = Outline()->Compatible(*main->Outline());
    return fCompatibilityIssues;
}

// Reads the basic issues, so CalcCompatibilityIssues must have run before. With lciOutlines among
// them the detailed set stays empty, which therefore does not by itself mean compatible.
void TGlyphLayerNew::CalcCompatibilityIssuesExtended()
{
    fCompatibilityIssuesExtended = {};
    if (fCompatibilityIssues.Contains(lciOutlines))
        return;
    TGlyphLayerMaster *main = Owner()->DefaultMaster();
    if (main && main != this)
        fCompatibilityIssuesExtended = Outline()->CompatibleEx(*main->Outline());
}

bool TGlyphLayerNew::CompatibleOutlines()
{
    // Just these four issues count against the outlines; a set holding other issues alone still
    // gives true.
    const TInterpolationIssues issues = CompatibilityIssues();
    return !issues.Contains(lciOutlines) && !issues.Contains(lciOutlineContourFlavour) &&
           !issues.Contains(lciOutlineNodeType) && !issues.Contains(lciOutlineGlyphMatrix);
}

void TGlyphLayerNew::MakeCompatible(TBaseGlyphLayer *aMain)
{
    if (!aMain)
        aMain = Owner()->DefaultMaster();
    if (aMain && aMain != this)
        Outline()->Elements().PerformMakeCompatible(aMain->Outline()->Elements());
}

// Makes a mask if there was none and leaves an empty one behind, so callers that want to avoid
// this test fMask first.
void TGlyphLayerNew::ClearMask()
{
    Mask().Outline()->Clear();
    Mask().Outline()->Changed();
}

void TGlyphLayerNew::CopyToMask(bool aAdd)
{
    TOutlineBase &mask = *Mask().Outline();
    if (!aAdd)
        mask.Clear();
    const TOutlineElements &elements = Outline()->Elements();
    const TElementSelection &selection = Selection().ElementSelection();
    // An empty selection stands for everything: of three elements, selection {1} copies the second
    // one, while no selection copies all three.
    for (int i = 0; i < elements.Count(); ++i)
        if (selection.IsEmpty() || selection.Contains(i))
            mask.Elements().AddElement(*elements[i]);
    mask.Changed();
}

void TGlyphLayerNew::SwapWithMask()
{
    Main().SwapOutline(Mask());
    // The selected indexes belong to the outline that has just moved into the mask.
    Selection().ClearSelections();
    OutlineChanged(nullptr);
}

void TGlyphLayerNew::DecomposeComponentsMarkedForDeletion()
{
    Outline()->DecomposeComponentsMarkedForDeletion();
    Selection().ClearElementSelection();
    // Tested directly rather than through Mask(), which would create a mask for nothing.
    if (fMask)
        fMask->Outline()->DecomposeComponentsMarkedForDeletion();
}

// Walks the components depth first and carries the result upwards: if A places B, B places C, and
// C has lsRemoveHinting, then B gets lsHasMemberRemoveHinting and through it A. A layer's own
// lsRemoveHinting does not set its own member flag.
void TGlyphLayerNew::SetHasMemberRemoveHinting()
{
    if (States().Contains(lsCustom))
        return;
    // Marks the layer as visited before descending, so components that form a cycle end the
    // recursion. The mark is not removed here; while it stays, another call returns at once.
    enterStates({lsCustom});
    for (TCompositeMember *member : Outline()->Elements().OutlineComponents()) {
        // Members without a layered glyph, or whose glyph has no master layer for the same base
        // layer, are skipped.
        auto *glyph = dynamic_cast<TLayeredGlyph *>(member->fGlyph);
        TGlyphLayerMaster *layer = glyph ? glyph->Layers().FindByLayer(GetBaseLayer()) : nullptr;
        if (!layer)
            continue;
        layer->SetHasMemberRemoveHinting();
        if (layer->States().Contains(lsRemoveHinting) || layer->States().Contains(lsHasMemberRemoveHinting))
            enterStates({lsHasMemberRemoveHinting});
    }
}

void TGlyphLayerNew::LoadMaskFromStream(QIODevice &aStream)
{
    loadMask([&](TOutlineData &aMask) { aMask.Outline()->PreciseLoadFromStreamEx(aStream, 20); });
}

namespace {

// aTarget's elements become copies of aSource's with every field; a
// component places the glyph of its source's index in aTarget's font.
void assignOutline(TOutlineBase &aTarget, const TOutlineBase &aSource)
{
    TOutlineElements &elements = aTarget.Elements();
    elements.Clear();
    TFontGlyphLookups *font = elements.GetFontContainer();
    for (int i = 0; i < aSource.Elements().Count(); ++i) {
        const TOutlineElement &element = *aSource.Elements()[i];
        if (const TOutlinePath *path = element.AsPath()) {
            elements.AddPath(path->Contour().BezierCurve())->Contour().Assign(path->Contour());
            continue;
        }
        const TCompositeMember &source = element.AsComponent()->Component();
        // The linked glyph's present index takes precedence; the stored index serves when no glyph
        // is linked.
        const int index = source.fGlyph ? source.fGlyph->GlyphIndex() : source.GlyphIndexOrg;
        // In a target font of 100 glyphs, index 99 is the last accepted and 100 raises. By then
        // the target has lost its old elements and holds those copied so far.
        if (!font || index >= font->GlyphCount())
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
        TCompositeMember &member = elements.AddComponent()->Component();
        // Copies the link to the source font's glyph as well, so the index and the glyph of the
        // target font must be set after this, not before.
        member = source;
        member.GlyphIndexOrg = quint16(index);
        member.SetGlyphKeepIndex(font->GlyphAt(index));
    }
    aTarget.InstructionStream() = aSource.InstructionStream();
    elements.Changed();
}

} // namespace

void TGlyphLayerNew::Assign(const TGlyphLayerNew &aSource)
{
    // assignOutline clears the target before it reads the source, so assigning a layer to itself
    // would lose its outline.
    if (&aSource == this)
        return;
    if (aSource.HasTag())
        TagObject().Assign(aSource.TagObject());
    else
        ClearTag();
    assignOutline(*Outline(), *aSource.Outline());
    // A source without a mask empties an existing mask here, but does not cause one to be made.
    if (aSource.fMask)
        assignOutline(*Mask().Outline(), *aSource.fMask->Outline());
    else if (fMask)
        ClearMask();
    Metrics().Assign(aSource.Metrics());
    fIgnore = aSource.fIgnore;
}

// --- TGlyphLayerMaster ---

TGlyphLayerMaster::TGlyphLayerMaster(TGlyphLayers *aOwner, TFontMaster *aMaster)
    : TGlyphLayerNew(aOwner), fMaster(aMaster)
{
}

TBaseLayer *TGlyphLayerMaster::GetBaseLayer() const
{
    return fMaster;
}

void TGlyphLayerMaster::OutlineChanged(TOutlineBase *aSender)
{
    // Mask edits keep the interpolator but still invalidate compatibility.
    if (aSender && aSender == Outline() && !States().Contains(lsInterpolating))
        Owner()->InvalidateInstance();
    // Stale caches go before the state and the owner's notice, so whoever reacts to these does not
    // read old boxes or issues.
    InvalidateSelectionBoundingBoxes();
    InvalidateIssues();
    enterStates({lsOutlineChanged});
    Owner()->Changed();
}

void TGlyphLayerMaster::SelectionChanged()
{
    // Layers with incompatible outlines keep their own selection, so just their own boxes are
    // stale. Otherwise the selection may be shared and the owner has to invalidate the boxes.
    if (CompatibilityIssues().Contains(lciOutlines))
        InvalidateSelectionBoundingBoxes();
    else
        Owner()->InvalidateSelectionBoxes();
    enterStates({lsSelectionChanged});
}

TBaseGlyphLayer &TGlyphLayerMaster::SelectionLayer()
{
    // Compatible layers share the default master layer's selection.
    TGlyphLayerMaster *main = Owner()->DefaultMaster();
    if (main && main != this && Owner()->CompatibleLayers())
        return *main;
    return *this;
}

// --- TGlyphLayerIntermediate ---

TGlyphLayerIntermediate::TGlyphLayerIntermediate(TGlyphLayers *aOwner, const TVarTuple &aTuple)
    : TGlyphLayerNew(aOwner), fLayer(std::make_unique<TLayerInterpolated>(aTuple))
{
}

TGlyphLayerIntermediate::~TGlyphLayerIntermediate() = default;

TBaseLayer *TGlyphLayerIntermediate::GetBaseLayer() const
{
    return fLayer.get();
}

// Does not look at compatibility as the master does, since SelectionLayer hands out the default
// master's selection regardless of it.
void TGlyphLayerIntermediate::SelectionChanged()
{
    Owner()->InvalidateSelectionBoxes();
    enterStates({lsSelectionChanged});
}

TBaseGlyphLayer &TGlyphLayerIntermediate::SelectionLayer()
{
    TGlyphLayerMaster *main = Owner()->DefaultMaster();
    // Falls back to this layer when the glyph has no default master.
    return main ? static_cast<TBaseGlyphLayer &>(*main) : *this;
}

// --- TLayerInstance ---

TLayerInstance::~TLayerInstance()
{
    // The layer may be borrowed, in which case whoever owns it must free it.
    if (fOwnsLayer)
        delete fLayer;
}

} // namespace vt
