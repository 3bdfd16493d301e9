/*
 * Holds one glyph outline as a list of elements, each a contour path or a placed component, plus
 * its instruction bytes, and answers counts, boxes, edits and decompositions on them. Edits go
 * through fElements and, where they call Changed(), mark the cached boxes outdated and notify
 * OnChange; the boxes are recalculated at the next request. Questions that reach into components
 * recurse through the outlines of the placed glyphs, holding a TComponentNesting for each level.
 * Decomposition builds its result in a separate list before the outline's own list is replaced,
 * because the components are the source being read. TOutlineInstance hands out such an outline
 * either as a plain pointer or together with the object that keeps it alive.
 */
#include "model/outlines/OutlineBase.h"

#include "model/outlines/Intersecting.h"
#include "model/outlines/OutlineValidationLimits.h"

#include "framework/Format.h"
#include <algorithm>

namespace vt {

// --- TOutlineInstance ---

TOutlineInstance::TOutlineInstance() = default;

// The instance only points at the outline here; the caller sees to it that aShared outlives the
// instance.
TOutlineInstance::TOutlineInstance(TOutlineBase *aShared) : fOutline(aShared) {}

// The raw pointer is read before the move empties aTemporary. Members are initialised in the order
// of their declaration, so fOutline has to stay declared ahead of fTemporary.
TOutlineInstance::TOutlineInstance(std::unique_ptr<TOutlineBase> aTemporary)
    : fOutline(aTemporary.get()), fTemporary(std::move(aTemporary))
{
}

// For an outline that lives inside or depends on another object: aHolder is owned by the instance,
// while aOutline itself is not deleted through fOutline.
TOutlineInstance::TOutlineInstance(TOutlineBase *aOutline, std::unique_ptr<TObjectEx> aHolder)
    : fOutline(aOutline), fHolder(std::move(aHolder))
{
}

// Moving hands over the owning pointers; the outline itself stays at its address, so the pointer
// taken over by the new instance remains good.
TOutlineInstance::TOutlineInstance(TOutlineInstance &&) noexcept = default;
TOutlineInstance &TOutlineInstance::operator=(TOutlineInstance &&) noexcept = default;
// Deleting through the unique_ptr members needs their complete types, which is why a destructor
// defined in the source file suits them.
TOutlineInstance::~TOutlineInstance() = default;

// --- life ---

TOutlineBase::TOutlineBase(TOutlineOwner *aParent)
    : fParent(aParent), fElements(this)
{
    // Set for the outline's own list. The working lists made further down also take this outline
    // as their owner, but nothing here sets the flag on them.
    fElements.fReportsToParent = true;
}

// The members are destroyed after this body has run, so both ways of reporting a change are cut
// first; otherwise tearing down fElements could call back into an outline that is already half
// gone.
TOutlineBase::~TOutlineBase()
{
    OnChange = nullptr;
    fElements.fReportsToParent = false;
}

// The flags are set before the callback runs, so a handler that asks for a box gets a fresh
// calculation and not the old value. Two flags are kept because the point box can be brought up to
// date without the others.
void TOutlineBase::Changed()
{
    fBoundingBoxesOutdated = true;
    fShapeBoxesOutdated = true;
    if (OnChange)
        OnChange(*this);
}

// The instructions go together with the elements, so an edit that rebuilds the outline through
// Clear() also drops its hinting.
void TOutlineBase::Clear()
{
    fInstructionStream.clear();
    fElements.Clear();
}

// Replaces elements and instructions through AssignUniversal, whereas CopyFromEx uses the list's
// plain Assign; keep the two apart when changing a caller.
void TOutlineBase::Assign(const TOutlineBase &aSource)
{
    fElements.AssignUniversal(aSource.fElements);
    fInstructionStream = aSource.fInstructionStream;
}

void TOutlineBase::CopyFromEx(const TOutlineBase &aSource)
{
    fElements.Assign(aSource.fElements);
    fInstructionStream = aSource.fInstructionStream;
}

// Falls back to the glyph index when the name is empty, so a message can still identify the glyph.
QString TOutlineBase::describeGlyph() const
{
    const TGlyphContainerLookups *glyph = GlyphContainer();
    if (!glyph)
        return QStringLiteral("(without glyph)");
    const QString name = glyph->GlyphName();
    return name.isEmpty() ? QString::number(glyph->GlyphIndex()) : name;
}

// --- counters and questions ---

int TOutlineBase::NumberOfContours() const
{
    int n = 0;
    for (int i = 0; i < fElements.Count(); ++i)
        n += fElements.Items(i)->AsPath() ? 1 : 0;
    return n;
}

// An element is either a path or a component, so whatever is not a contour is a component.
// HasOutlines and ConvertToSimple rely on the same rule when they use AsComponent() without a null
// check.
int TOutlineBase::NumberOfComponentsElements() const
{
    return fElements.Count() - NumberOfContours();
}

// Counts the points of the outline's own paths; points brought in by components are counted by
// NumberOfCompositePoints.
int TOutlineBase::NumberOfPoints() const
{
    int n = 0;
    for (int i = 0; i < fElements.Count(); ++i)
        if (const TOutlinePath *p = fElements.Items(i)->AsPath())
            n += p->Contour().Count();
    return n;
}

namespace {

// Sums aCount over the main outlines of the glyphs the components place.
template <class F>
int sumOverPlacedGlyphs(const TOutlineElements &aElements, F aCount)
{
    int n = 0;
    for (int i = 0; i < aElements.Count(); ++i) {
        // Paths, components without a glyph and glyphs without a main outline all end up as a null
        // main and add nothing. A glyph placed twice is counted twice.
        const TOutlineComponent *c = aElements[i]->AsComponent();
        const TGlyphContainerLookups *glyph = c ? c->Component().fGlyph : nullptr;
        const TOutlineBase *main = glyph ? glyph->MainOutline() : nullptr;
        if (!main)
            continue;
        // Must stay in scope while aCount runs, since aCount descends into the placed glyph's own
        // components.
        const TComponentNesting nesting(c->Component());
        n += aCount(*main);
    }
    return n;
}

} // namespace

// Adds the contours at every level below this outline but not its own. If it places glyph A with 2
// contours, and A places B with 1, the result is 2 + 1 = 3.
int TOutlineBase::NumberOfCompositeContours() const
{
    return sumOverPlacedGlyphs(fElements, [](const TOutlineBase &o) {
        return o.NumberOfContours() + o.NumberOfCompositeContours();
    });
}

int TOutlineBase::NumberOfCompositePoints() const
{
    return sumOverPlacedGlyphs(fElements, [](const TOutlineBase &o) {
        return o.NumberOfPoints() + o.NumberOfCompositePoints();
    });
}

// A glyph without components has depth 0, one that places only simple glyphs has 1, and one that
// places such a composite has 2. A component without a glyph still gives a depth of 1, because the
// element exists.
int TOutlineBase::NumberOfComponentDepth() const
{
    if (NumberOfComponentsElements() == 0)
        return 0;
    int deepest = 0;
    for (int i = 0; i < fElements.Count(); ++i) {
        const TOutlineComponent *c = fElements.Items(i)->AsComponent();
        const TGlyphContainerLookups *glyph = c ? c->Component().fGlyph : nullptr;
        const TOutlineBase *main = glyph ? glyph->MainOutline() : nullptr;
        if (!main)
            continue;
        const TComponentNesting nesting(c->Component());
        deepest = std::max(deepest, main->NumberOfComponentDepth());
    }
    return 1 + deepest;
}

// Looks at the kinds of the direct elements alone: a path without points still counts as a
// contour, and a component without a glyph still counts as a component.
TGlyphType TOutlineBase::GlyphType() const
{
    const int contours = NumberOfContours();
    const int components = fElements.Count() - contours;
    if (contours == 0)
        return components == 0 ? gtEmpty : gtComposite;
    return components == 0 ? gtSimple : gtHybrid;
}

bool TOutlineBase::HasContours() const
{
    const TGlyphType t = GlyphType();
    return t == gtSimple || t == gtHybrid;
}

bool TOutlineBase::HasComposites() const
{
    const TGlyphType t = GlyphType();
    return t == gtComposite || t == gtHybrid;
}

// Goes deeper than HasContours: it also answers true when a placed glyph has a path at some level,
// and it stops at the first one found.
bool TOutlineBase::HasOutlines() const
{
    for (int i = 0; i < fElements.Count(); ++i) {
        const TOutlineElement *e = fElements.Items(i);
        if (e->AsPath())
            return true;
        const TGlyphContainerLookups *glyph = e->AsComponent()->Component().fGlyph;
        if (!glyph)
            continue;
        // The placed glyph is looked up in this outline's own layer first, and its main outline
        // stands in when that layer has none.
        const TOutlineBase *outline = glyph->FindByLayer(BaseLayer());
        if (!outline)
            outline = glyph->MainOutline();
        const TComponentNesting nesting(e->AsComponent()->Component());
        if (outline && outline->HasOutlines())
            return true;
    }
    return false;
}

bool TOutlineBase::UsesGlyph(int aGlyphIndex)
{
    // Being entered again while the flag is set means that the search has come back to this
    // outline through its components. Answering true ends the recursion and makes a circular
    // reference count as use.
    if (fState.Contains(osRecursiveCheck))
        return true;
    fState.Include(osRecursiveCheck);
    try {
        const bool uses = fElements.UsesGlyph(aGlyphIndex);
        fState.Exclude(osRecursiveCheck);
        return uses;
    } catch (...) {
        // The flag has to be cleared on an exception as well; left set, it would make every later
        // call answer true at once.
        fState.Exclude(osRecursiveCheck);
        throw;
    }
}

bool TOutlineBase::HasComponentsMarkedForDeletion() const
{
    for (int i = 0; i < fElements.Count(); ++i)
        if (const TOutlineComponent *c = fElements.Items(i)->AsComponent())
            if (c->Component().fGlyph && c->Component().fGlyph->GlyphStates().Contains(gsDeletePending))
                return true;
    return false;
}

// More than a question: when a member has changed, this outline's boxes are marked outdated and
// OnChange is called.
bool TOutlineBase::HasMemberChanges()
{
    if (!fElements.HasMemberChanges())
        return false;
    Changed();
    return true;
}

// With aAllMembers every component counts, otherwise only those whose glyph is pending deletion.
// The masters of the counted glyphs are appended to aMasters, which is not cleared, and each is
// added only if not yet in the list.
bool TOutlineBase::NeedsSimplification(QList<TFontMaster *> &aMasters, bool aAllMembers) const
{
    bool any = false;
    for (int i = 0; i < fElements.Count(); ++i) {
        const TOutlineComponent *c = fElements.Items(i)->AsComponent();
        if (!c)
            continue;
        const TGlyphContainerLookups *glyph = c->Component().fGlyph;
        if (!aAllMembers && !(glyph && glyph->GlyphStates().Contains(gsDeletePending)))
            continue;
        // Set before the glyph is tested, so with aAllMembers a component without a glyph still
        // makes the answer true although it has no masters to add.
        any = true;
        if (!glyph)
            continue;
        QList<TFontMaster *> masters;
        glyph->CollectMasters(masters);
        for (TFontMaster *m : std::as_const(masters))
            if (!aMasters.contains(m))
                aMasters.append(m);
    }
    return any;
}

void TOutlineBase::CollectMasters(QList<TFontMaster *> &aFontMasters) const
{
    for (int i = 0; i < fElements.Count(); ++i)
        if (const TOutlineComponent *c = fElements.Items(i)->AsComponent(); c && c->Component().fGlyph)
            c->Component().fGlyph->CollectMasters(aFontMasters);
}

// Joins the parts that are present, components first: one component and two contours with 14
// points give "1 component, 2 contours, 14 nodes". Points and contours inside the components are
// not included.
QString TOutlineBase::GetStatusGlyphInfoBasic() const
{
    QString text;
    const int components = NumberOfComponentsElements();
    if (components == 1)
        text = QStringLiteral("1 component");
    else if (components > 1)
        text = Format(QStringLiteral("%d components"), {components});
    const int contours = NumberOfContours();
    if (contours > 0) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += contours == 1 ? QStringLiteral("1 contour") : Format(QStringLiteral("%d contours"), {contours});
        text += QStringLiteral(", ");
        const int points = NumberOfPoints();
        text += points == 1 ? QStringLiteral("1 node") : Format(QStringLiteral("%d nodes"), {points});
    }
    return text.isEmpty() ? QStringLiteral("Empty") : text;
}

// --- bounding boxes ---

namespace {

// The box of the contour's points once the matrices of the components on the
// way down (outermost first) have moved them, each matrix applied in turn
// from the innermost out as the decomposed copies are transformed level by
// level, so the values are those of the copies; an empty contour gives the
// empty box, as it does as a copy.
TDoubleRect placedPointBox(const TContour &aContour, const std::vector<TCM> &aMatrices)
{
    auto placed = [&aMatrices](TCoordinatePoint c) {
        // The list runs from the outermost matrix to the innermost, so it is walked backwards:
        // with [M1, M2], where M2 belongs to the deeper component, a point p becomes M1(M2(p)).
        for (auto m = aMatrices.rbegin(); m != aMatrices.rend(); ++m)
            c = MatrixTransformPoint(*m, c);
        return c;
    };
    if (aContour.IsEmpty())
        return TDoubleRect{};
    // The box starts from a real point and not from zero, so an outline lying far from the origin
    // does not get the origin drawn into its box.
    TDoubleRect box = TIntersecting::MakeBoundingBoxFromSinglePoint(placed((*aContour.begin())->Coordinate));
    for (const TTrueTypePoint *p : aContour) {
        const TCoordinatePoint c = placed(p->Coordinate);
        // Top takes the smallest Y and Bottom the largest, so Top <= Bottom although Y grows
        // upwards in font coordinates.
        box.Left = std::min(box.Left, c.X);
        box.Right = std::max(box.Right, c.X);
        box.Top = std::min(box.Top, c.Y);
        box.Bottom = std::max(box.Bottom, c.Y);
    }
    return box;
}

// The point box of the outline with its components decomposed, contour by
// contour in the order of the decomposition, without copying a contour.
void addPlacedPointBoxes(const TOutlineElements &aElements, std::vector<TCM> &aMatrices, bool &aAny,
                         TDoubleRect &aBox)
{
    for (int i = 0; i < aElements.Count(); ++i) {
        const TOutlineElement *e = aElements.Items(i);
        if (const TOutlinePath *p = e->AsPath()) {
            const TDoubleRect box = placedPointBox(p->Contour(), aMatrices);
            // aAny tells the first box from the later ones. Uniting the first with the initial
            // aBox could pull in a region that holds no points.
            aBox = aAny ? UnionDoubleRect(aBox, box) : box;
            aAny = true;
            continue;
        }
        const TCompositeMember &member = e->AsComponent()->Component();
        if (!member.fGlyph)
            continue;
        const TComponentNesting nesting(member);
        // The instance may own a temporary outline, so it has to live until the recursive call
        // below is done with its elements.
        const TOutlineInstance instance = member.fGlyph->InstanceNeededEx(e->GetBaseLayer());
        if (!instance.Outline())
            continue;
        // Pushed for this component's subtree and popped right after it, so the next sibling sees
        // only the matrices of its own ancestors.
        aMatrices.push_back(member.Matrix());
        addPlacedPointBoxes(instance.Outline()->Elements(), aMatrices, aAny, aBox);
        aMatrices.pop_back();
    }
}

} // namespace

TDoubleRect TOutlineBase::calcPointBox() const
{
    std::vector<TCM> matrices;
    bool any = false;
    TDoubleRect box{};
    addPlacedPointBoxes(fElements, matrices, any, box);
    return box;
}

// Calculates all boxes, the point box among them, but leaves the outdated flags alone;
// UpdateBoundingBoxes clears them. Without a font the reverse slanted box is calculated for an
// angle of 0.
void TOutlineBase::CalcBoundingBoxes()
{
    const TFontGlyphLookups *font = fElements.GetFontContainer();
    const TBoundingRects r = fElements.CalcBoundings(font ? font->ItalicAngle(BaseLayer()) : 0);
    fBoundingBoxPoint = r.BoundingBoxPoint;
    TShapeBoxes &boxes = shapeBoxes();
    boxes.Ink = r.BoundingBoxInk;
    boxes.On = r.BoundingBoxOn;
    boxes.RevSlanted = r.BoundingBoxRevSlanted;
}

// Allocated at first use, so an outline whose shape boxes were never calculated carries only a
// null pointer, for which the getters answer an empty box.
TOutlineBase::TShapeBoxes &TOutlineBase::shapeBoxes()
{
    if (!fShapeBoxes)
        fShapeBoxes = std::make_unique<TShapeBoxes>();
    return *fShapeBoxes;
}

// An outline without a parent, or one whose glyph is still loading, is not measured. The flags
// stay set in that case, so the first request afterwards calculates the boxes; until then the
// getters return what is stored.
bool TOutlineBase::boxesMayBeCalculated() const
{
    if (!fParent)
        return false;
    const TGlyphContainerLookups *glyph = GlyphContainer();
    return !(glyph && glyph->GlyphStates().Contains(gsLoading));
}

void TOutlineBase::UpdateBoundingBoxes()
{
    // Either flag is enough to start. After BoundingBox() has refreshed the point box alone, the
    // shape flag is still set, and a later request for the ink box gets its full calculation.
    if ((!fBoundingBoxesOutdated && !fShapeBoxesOutdated) || !boxesMayBeCalculated())
        return;
    CalcBoundingBoxes();
    fBoundingBoxesOutdated = false;
    fShapeBoxesOutdated = false;
}

void TOutlineBase::updatePointBox()
{
    // The point box alone is what the font tables need; it costs no copy of
    // the placed glyphs' contours, so it is kept apart from the others.
    if (!fBoundingBoxesOutdated || !boxesMayBeCalculated())
        return;
    fBoundingBoxPoint = calcPointBox();
    // Only this flag is cleared, since the shape boxes were not calculated here and must remain
    // outdated.
    fBoundingBoxesOutdated = false;
}

TDoubleRect TOutlineBase::BoundingBox()
{
    updatePointBox();
    return fBoundingBoxPoint;
}

TDoubleRect TOutlineBase::BoundingBoxInk()
{
    UpdateBoundingBoxes();
    return fShapeBoxes ? fShapeBoxes->Ink : TDoubleRect{};
}

TDoubleRect TOutlineBase::BoundingBoxOn()
{
    UpdateBoundingBoxes();
    return fShapeBoxes ? fShapeBoxes->On : TDoubleRect{};
}

TDoubleRect TOutlineBase::BoundingBoxRevSlanted()
{
    UpdateBoundingBoxes();
    return fShapeBoxes ? fShapeBoxes->RevSlanted : TDoubleRect{};
}

// Stores a point box given from outside instead of calculating it; it stands until the next
// Changed() marks it outdated.
void TOutlineBase::WOFF2ForceBoundingBox(double axMin, double ayMin, double axMax, double ayMax)
{
    fBoundingBoxPoint = DoubleRect(axMin, ayMin, axMax, ayMax);
    fBoundingBoxesOutdated = false;
    fShapeBoxesOutdated = false;
}

// --- checks and repairs path by path ---

bool TOutlineBase::CheckContourDirection(TElementSelection &aContoursWrongDirection,
                                         TElementSelection &aContoursOverlapping)
{
    // Coordinates a hair apart after an interpolation or a transform would
    // otherwise count as crossings.
    TOutlineElements rounded(this);
    // The check runs on a rounded copy, so the coordinates of the outline itself stay as they are.
    rounded.Assign(fElements);
    rounded.RoundCoordinatesEx(3);
    return rounded.CheckContourDirection(aContoursWrongDirection, aContoursOverlapping);
}

// Own and placed amounts are compared separately and the larger one counts, not their sum: 10 own
// points and 50 placed ones are tested as 50. The component limit covers the direct components
// only.
bool TOutlineBase::AllowValidation() const
{
    return std::max(NumberOfPoints(), NumberOfCompositePoints()) <= ValidationMaxNumberOfPoints &&
           std::max(NumberOfContours(), NumberOfCompositeContours()) <= ValidationMaxNumberOfContours &&
           NumberOfComponentsElements() <= ValidationMaxNumberOfCompositeGlyphMembers;
}

bool TOutlineBase::RemoveDuplicateElements()
{
    // When contours were removed the components are not looked at in that call, so a caller who
    // wants both cleared repeats the call until it answers false.
    if (fElements.RemoveDuplicateContours())
        return true;
    return fElements.RemoveDuplicateComponents();
}

bool TOutlineBase::ForceSupportedComponents()
{
    const bool changed = fElements.ForceSupportedComponents();
    // The instructions are dropped only if a component was really changed; RemoveHintingData also
    // calls Changed(), so nothing more is needed here.
    if (changed)
        RemoveHintingData();
    return changed;
}

void TOutlineBase::ChangeThickness(int SizeX, int SizeY)
{
    fElements.ChangeThickness(SizeX, SizeY);
    Changed();
}

void TOutlineBase::OptimizeContours(double aTolerance)
{
    fElements.OptimizeContours(aTolerance);
}

bool TOutlineBase::AddOnCurveExtremes(bool Local)
{
    // Taken once before the loop, so all paths are measured against the same box even though
    // points are being inserted. With Local the box is left empty and its calculation is saved.
    const TDoubleRect box = Local ? TDoubleRect{} : BoundingBoxOn();
    bool any = false;
    for (int i = 0; i < fElements.Count(); ++i)
        if (TOutlinePath *p = fElements.Items(i)->AsPath())
            any = p->Contour().InsertOnCurveExtremePoints(true, nullptr, Local, true, box) || any;
    if (any)
        Changed();
    return any;
}

bool TOutlineBase::NeedsAddOnCurveExtremes(TCoordinateList *aOffCurveExtremePoints, bool aLocal)
{
    return fElements.InsertOnCurveExtremePoints(false, aOffCurveExtremePoints, aLocal, true, BoundingBoxOn());
}

// --- transformations ---

void TOutlineBase::TransMatrix(const TCM &aMatrix)
{
    fElements.TransMatrix(aMatrix);
    Changed();
}

void TOutlineBase::MoveOutline(double aDiffX, double aDiffY)
{
    TCM m;
    MatrixInitTranslation(m, aDiffX, aDiffY);
    TransMatrix(m);
    Changed();
}

void TOutlineBase::ScaleOutline(double aScale)
{
    TCM m;
    MatrixScaleUniform(m, aScale);
    fElements.TransMatrixEx(m);
    Changed();
}

void TOutlineBase::DoTransformScale(double aScaleX, double aScaleY, const TCoordinatePoint &aPoint)
{
    TResizeRecord r;
    r.ScaleX = aScaleX;
    r.ScaleY = aScaleY;
    r.V2PointOrgFrom = aPoint;
    fElements.TransMatrix(r.Matrix());
    Changed();
}

void TOutlineBase::DoTransformScalePerContour(double aScaleX, double aScaleY, TCornerKind aCornerKind)
{
    TCM m;
    MatrixScale(m, aScaleX, aScaleY);
    fElements.TransMatrixSolo(m, aCornerKind);
    Changed();
}

void TOutlineBase::MoveGlyph(const TGlyphContainerLookups *aGlyph, double aDiffX, double aDiffY)
{
    fElements.MoveGlyph(aGlyph, aDiffX, aDiffY);
}

// --- decomposition ---

void TOutlineBase::ConvertToSimple(TOutlineContours &aOutlineContours, const TCM &aMatrix,
                                   bool aOppositeDirection) const
{
    // The working list asks for an owner that is not const, hence the cast. Edits to the contours
    // below fall on the decomposed copies, so the outline stays unchanged.
    TOutlineElements paths(const_cast<TOutlineBase *>(this));
    fElements.Decompose(paths);
    for (int i = 0; i < paths.Count(); ++i) {
        TContour &c = paths[i]->AsPath()->Contour();
        // Reversal comes before the matrix, and both act on the copy that is then duplicated into
        // aOutlineContours; the copies in paths disappear on return.
        if (aOppositeDirection)
            c.ChangeDirection();
        c.TransMatrixComplete(aMatrix);
        aOutlineContours.AddDuplicateFrom(c);
    }
}

// Selected elements are decomposed and the others are copied as they are, in the same order;
// aSelectionOut receives the new indexes of what the selected ones became. With elements [path,
// component, path], the component selected and yielding two contours, an empty aElements ends with
// four entries and aSelectionOut holds 1 and 2.
void TOutlineBase::ConvertToSimple(TOutlineElements &aElements, const TElementSelection &aSelectionIn,
                                   TElementSelection &aSelectionOut)
{
    aSelectionOut.Clear();
    fElements.ForceValidIndexes();
    for (int i = 0; i < fElements.Count(); ++i) {
        const TOutlineElement *e = fElements.Items(i);
        if (!aSelectionIn.Contains(i)) {
            if (const TOutlinePath *p = e->AsPath())
                aElements.AddPath(p->Contour().BezierCurve())->Contour().Assign(p->Contour());
            else
                aElements.AddComponent()->Component().AssignEx(e->AsComponent()->Component());
            continue;
        }
        // One element can turn into several or none, so the range of new indexes is taken from the
        // count before and after the call.
        const int first = aElements.Count();
        e->CopyDecomposed(aElements);
        for (int k = first; k < aElements.Count(); ++k)
            aSelectionOut.AddSelection(k);
    }
}

void TOutlineBase::Decompose(const TElementSelection &aSelectionIn, TElementSelection &aSelectionOut)
{
    // With nothing selected the outline keeps its instructions, and aSelectionOut is left as the
    // caller passed it.
    if (aSelectionIn.IsEmpty())
        return;
    TOutlineElements result(this);
    ConvertToSimple(result, aSelectionIn, aSelectionOut);
    // Only now may the old elements go, because ConvertToSimple has read them. Clear() also drops
    // the instructions.
    Clear();
    // Taking index 0 until the list is empty hands the elements over in their order, so the
    // indexes in aSelectionOut also hold for fElements.
    while (result.Count() > 0)
        fElements.Add(result.Extract(0));
}

// Turns the whole outline into plain contours. They are gathered first and the components cleared
// afterwards; the instructions are lost with them.
void TOutlineBase::Decompose()
{
    TOutlineContours contours;
    ConvertToSimple(contours);
    Clear();
    fElements.AddContours(contours);
    Changed();
}

void TOutlineBase::DecomposeHybrids()
{
    if (GlyphType() == gtHybrid)
        Decompose();
}

void TOutlineBase::DecomposeComponentsMarkedForDeletion()
{
    TElementSelection pending, out;
    for (int i = 0; i < fElements.Count(); ++i)
        if (const TOutlineComponent *c = fElements.Items(i)->AsComponent())
            if (c->Component().fGlyph && c->Component().fGlyph->GlyphStates().Contains(gsDeletePending))
                pending.AddSelection(i);
    // When no component is pending the selection is empty and Decompose returns at once, leaving
    // elements and hinting untouched.
    Decompose(pending, out);
}

void TOutlineBase::FlattenComponents()
{
    // Below depth 2 no component places a glyph that has components itself, so there is no nesting
    // to remove.
    if (NumberOfComponentDepth() < 2)
        return;
    TOutlineElements flattened(this);
    fElements.AddFlattened(flattened, TCM{});
    fElements.TakeItems(flattened);
    Changed();
}

QString TOutlineBase::ToPath(bool aSingleLine, const QString &aFill) const
{
    TOutlineContours contours;
    ConvertToSimple(contours);
    // Acts on the decomposed copies, so writing a path leaves the curve type of the outline as it
    // was.
    contours.SetAllBezierCurves(bcCubicCFF, 1.0);
    contours.OrderBySVG();
    return contours.ToPath(aSingleLine, aFill);
}

// --- geometry queries ---

TDoubleRect TOutlineBase::ElementVisualBoundingBox(int aIndex) const
{
    return fElements.Items(aIndex)->VisualBoundingBox();
}

// aIndex counts components only, unlike the index of ElementVisualBoundingBox, which counts all
// elements. An index outside the list throws, and this carries through to GlyphVisualBoundingBox
// and GetSkewedBoundingBox.
void TOutlineBase::memberContours(int aIndex, TOutlineContours &aContours)
{
    const TOutlineComponents &members = fElements.OutlineComponents();
    if (aIndex < 0 || aIndex >= members.size())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    members.at(aIndex)->ConvertCompositeIndexToSimpleEx(aContours, BaseLayer());
}

TDoubleRect TOutlineBase::GlyphVisualBoundingBox(int Index)
{
    TOutlineContours contours;
    memberContours(Index, contours);
    return contours.CalculateContourVisualBoundings();
}

TDoubleRect TOutlineBase::GetSkewedBoundingBox(int TheMember, double TheAngle)
{
    TOutlineContours contours;
    memberContours(TheMember, contours);
    TSkewRecord skew;
    skew.AngleX = TheAngle;
    contours.TransMatrix(skew.Matrix());
    return contours.CalculateContourVisualBoundings();
}

// The probes reach far past any glyph (coordinates stay within 16 bits), so
// only the line through aPos meets the outline.
TCoordinateList TOutlineBase::probeCrossings(const TCoordinatePoint &a, const TCoordinatePoint &b,
                                             const TCoordinatePoint &c, const TCoordinatePoint &d)
{
    // The four on-curve points form a rectangle whose edge from a to b is the line being tested;
    // for a horizontal probe at Y 300 that edge runs from (-50000, 300) to (50000, 300), and the
    // opposite edge lies at Y 50000.
    TContour probe(bcQuadraticTTF);
    for (const TCoordinatePoint &p : {a, b, c, d})
        probe.AddNewPointDouble(p.X, p.Y, true);
    TCoordinateList crossings;
    fElements.IntersectsWithContour(probe, &crossings);
    return crossings;
}

namespace {

// Has to exceed the largest 16-bit coordinate, 32767 in size (32768 on the negative side), so that
// the other three edges pass outside the outline.
constexpr double kProbeReach = 50000;

// Answers the point chosen from the crossings, false when there are none.
bool pickCrossing(TCoordinateList aCrossings, TCoordinatePoint &aPoint,
                  TCoordinatePoint (TCoordinateList::*aPick)())
{
    // aPoint is left untouched when there are no crossings. The list comes by value because the
    // picking methods are not const and may alter it.
    if (aCrossings.isEmpty())
        return false;
    aPoint = (aCrossings.*aPick)();
    return true;
}

} // namespace

bool TOutlineBase::HasPointOnOutlineMostLeft(double aYPos, TCoordinatePoint &aPoint)
{
    const double r = kProbeReach;
    return pickCrossing(probeCrossings(CoordinatePoint(-r, aYPos), CoordinatePoint(r, aYPos), CoordinatePoint(r, r),
                                       CoordinatePoint(-r, r)),
                        aPoint, &TCoordinateList::PointMostLeft);
}

bool TOutlineBase::HasPointOnOutlineMostRight(double aYPos, TCoordinatePoint &aPoint)
{
    const double r = kProbeReach;
    return pickCrossing(probeCrossings(CoordinatePoint(-r, aYPos), CoordinatePoint(r, aYPos), CoordinatePoint(r, r),
                                       CoordinatePoint(-r, r)),
                        aPoint, &TCoordinateList::PointMostRight);
}

bool TOutlineBase::HasPointOnCenterLeftStem(double aYPos, TCoordinatePoint &aPoint)
{
    const double r = kProbeReach;
    return pickCrossing(probeCrossings(CoordinatePoint(-r, aYPos), CoordinatePoint(r, aYPos), CoordinatePoint(r, r),
                                       CoordinatePoint(-r, r)),
                        aPoint, &TCoordinateList::PointCenterLeft);
}

// The vertical counterpart: the tested edge runs along X = aXPos, and the rectangle closes on the
// far right.
bool TOutlineBase::HasPointOnOutlineMostTop(double aXPos, TCoordinatePoint &aPoint)
{
    const double r = kProbeReach;
    return pickCrossing(probeCrossings(CoordinatePoint(aXPos, -r), CoordinatePoint(aXPos, r), CoordinatePoint(r, r),
                                       CoordinatePoint(r, -r)),
                        aPoint, &TCoordinateList::PointMostTop);
}

bool TOutlineBase::HasPointOnOutlineVertTopBot(double aXPos, TCoordinatePoint &aPoint)
{
    const double r = kProbeReach;
    TCoordinateList crossings = probeCrossings(CoordinatePoint(aXPos, -r), CoordinatePoint(aXPos, r),
                                               CoordinatePoint(r, r), CoordinatePoint(r, -r));
    if (crossings.isEmpty())
        return false;
    crossings.SortVertical();
    // Takes the second crossing in sorted order, or the only one if the line merely touches the
    // outline once.
    aPoint = crossings.at(crossings.size() == 1 ? 0 : 1);
    return true;
}

// Measures the outline with its components decomposed, whereas VisualBoundingBoxRangeSkewed works
// on the list of its own contours.
TDoubleRect TOutlineBase::VisualBoundingBoxSkewed(double aAngleX) const
{
    TOutlineContours contours;
    ConvertToSimple(contours);
    TDoubleRect box{};
    contours.VisualBoundingBoxRangeSkewed(box, 0, 0, aAngleX);
    return box;
}

bool TOutlineBase::VisualBoundingBoxRangeSkewed(TDoubleRect &aBoundingBox, int aIndex, int aCount, double aAngleX)
{
    return fElements.OutlineContours().VisualBoundingBoxRangeSkewed(aBoundingBox, aIndex, aCount, aAngleX);
}

bool TOutlineBase::AddGlyphMember(TGlyphContainerLookups *aGlyph)
{
    const TGlyphContainerLookups *own = GlyphContainer();
    // A null glyph and the outline's own glyph are refused; the latter would contain itself
    // directly.
    if (!aGlyph || aGlyph == own)
        return false;
    if (own) {
        const TOutlineInstance instance = aGlyph->InstanceNeededEx(BaseLayer());
        // Refuses indirect circles too: if A already places B, adding A to B finds B in use and
        // answers false. The test looks at A in this outline's layer, and the instance keeps that
        // outline alive while it is searched.
        if (instance.Outline() && instance.Outline()->UsesGlyph(own->GlyphIndex()))
            return false;
    }
    fElements.AddComponent()->Component().SetGlyph(aGlyph);
    Changed();
    return true;
}

// Draws a frame from two rectangles of opposite direction, so that the inner one is a hole under
// nonzero winding. Width 1000, height 1400 and thickness 100 give an outer box of X 256 to 1256, Y
// 0 to 1400 and an inner one of X 356 to 1156, Y 100 to 1300. Twice the thickness must stay below
// both width and height, or the inner corners change places and its direction turns round.
void TOutlineBase::AddMissingGlyphOutlines(int TheWidth, int TheHeight, int Thickness)
{
    Clear();
    auto addRectangle = [this](int x0, int y0, int x1, int y1, bool aClockwise) {
        TContour &c = fElements.AddPath(bcQuadraticTTF)->Contour();
        if (aClockwise) {
            c.AddNewPoint(x0, y0, true);
            c.AddNewPoint(x0, y1, true);
            c.AddNewPoint(x1, y1, true);
            c.AddNewPoint(x1, y0, true);
        } else {
            c.AddNewPoint(x0, y0, true);
            c.AddNewPoint(x1, y0, true);
            c.AddNewPoint(x1, y1, true);
            c.AddNewPoint(x0, y1, true);
        }
    };
    addRectangle(256, 0, 256 + TheWidth, TheHeight, true);
    addRectangle(256 + Thickness, Thickness, 256 + TheWidth - Thickness, TheHeight - Thickness, false);
}

// --- hinting data ---

void TOutlineBase::RemoveHintingData()
{
    fInstructionStream.clear();
    Changed();
}

void TOutlineBase::LoadHintingDataFromStream(QIODevice &StreamData)
{
    fdt::ReadMemoryStream(StreamData, fInstructionStream);
    Changed();
}

void TOutlineBase::SaveHintingDataToStream(QIODevice &StreamData) const
{
    fdt::WriteMemoryStream(StreamData, fInstructionStream);
}

// Appends to the instructions already held, so they can be gathered in several calls. The result
// is the number of bytes really read, which is smaller than Count when the source ends early and 0
// when nothing could be read.
int TOutlineBase::HintingDataCopyFrom(QIODevice &Source, int Count)
{
    if (Count <= 0)
        return 0;
    const QByteArray bytes = Source.read(Count);
    fInstructionStream.append(bytes);
    return int(bytes.size());
}

} // namespace vt
