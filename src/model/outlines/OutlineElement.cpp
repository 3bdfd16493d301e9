/*
 * Implements the two kinds of outline element: a path, which holds its own contour, and a
 * component, which places another glyph through a matrix. Elements tell each other's kind through
 * AsPath() and AsComponent(), and many edits end in Changed(), which passes the news up to the
 * parent. A component's hit and intersection tests work on a decomposed copy, so
 * CreateDecomposed() has to run before them and FreeDecomposed() drops the copy. Its
 * CopyDecomposed() and VisualBoundingBox() convert afresh and do not need that copy.
 */
#include "model/outlines/OutlineElement.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"

namespace vt {

namespace {

// The element stream stores contours in the project form of this version.
constexpr quint32 kElementContourVersion = 10;

} // namespace

// --- TOutlineElement ---

TOutlinePath *TOutlineElement::AsPath()
{
    // The type is checked before the static cast, so a class may return etPath only if it really
    // is a TOutlinePath. Other kinds give null, which callers such as IsEqual() use as their kind
    // test.
    return GetElementType() == etPath ? static_cast<TOutlinePath *>(this) : nullptr;
}

TOutlineComponent *TOutlineElement::AsComponent()
{
    return GetElementType() == etComponent ? static_cast<TOutlineComponent *>(this) : nullptr;
}

const TOutlinePath *TOutlineElement::AsPath() const
{
    return GetElementType() == etPath ? static_cast<const TOutlinePath *>(this) : nullptr;
}

const TOutlineComponent *TOutlineElement::AsComponent() const
{
    return GetElementType() == etComponent ? static_cast<const TOutlineComponent *>(this) : nullptr;
}

// A move is a pure translation sent through TransMatrix(), so paths and components each apply it,
// and report it, in their own way.
void TOutlineElement::MoveElement(double aX, double aY)
{
    TCM m;
    MatrixInitTranslation(m, aX, aY);
    TransMatrix(m);
}

void TOutlineElement::Changed()
{
    // An element without a parent has nobody to notify.
    if (fParent)
        fParent->Changed();
}

// Components use this layer to choose which instance of the referenced glyph they resolve; without
// a parent it is null.
const TBaseLayer *TOutlineElement::GetBaseLayer() const
{
    return fParent ? fParent->GetBaseLayer() : nullptr;
}

// --- TOutlinePath ---

TOutlinePath::TOutlinePath(TOutlineElements *aParent, TBezierCurve aBezierCurve)
    : TOutlineElement(aParent), fContour(aBezierCurve)
{
}

// aContour must not be null, as it is dereferenced at once for its curve type. TakeOver() then
// fills fContour from it, and the passed object is destroyed on return.
TOutlinePath::TOutlinePath(TOutlineElements *aParent, std::unique_ptr<TContour> aContour)
    : TOutlineElement(aParent), fContour(aContour->BezierCurve())
{
    fContour.TakeOver(*aContour);
}

void TOutlinePath::LoadFromStream(QIODevice &aStream)
{
    // The version is a constant, not that of the file being read. It has to match what
    // SaveToProjectStream() writes, since SaveToStream() stores no version.
    fContour.LoadFromProjectStream(aStream, kElementContourVersion);
    Changed();
}

void TOutlinePath::SaveToStream(QIODevice &aStream) const
{
    fContour.SaveToProjectStream(aStream);
}

void TOutlinePath::SaveToStreamUniversal(QIODevice &aStream) const
{
    // The leading type byte tells a reader which kind of element follows; SaveToStream() does not
    // write it.
    fdt::WriteByte(aStream, etPath);
    SaveToStream(aStream);
}

void TOutlinePath::CopyDecomposed(TOutlineElements &aDest) const
{
    aDest.AddPath(fContour.BezierCurve())->Contour().Assign(fContour);
}

void TOutlinePath::CopyDecomposed(TOutlineContours &aDest) const
{
    aDest.AddDuplicateFrom(fContour);
}

// Only the copy is transformed. aMatrix carries the placement of the components around this path.
void TOutlinePath::AddFlattened(TOutlineElements &aDest, const TCM &aMatrix) const
{
    TContour &copy = aDest.AddPath(fContour.BezierCurve())->Contour();
    copy.Assign(fContour);
    copy.TransMatrix(aMatrix);
}

void TOutlinePath::TransMatrix(const TCM &aMatrix)
{
    fContour.TransMatrix(aMatrix);
    // Comes after the edit, so that the parent is told when the contour already has its new state.
    Changed();
}

void TOutlinePath::SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance)
{
    fContour.SetBezierCurve(aBezierCurve, aTolerance);
    Changed();
}

void TOutlinePath::OptimizeContour(double aTolerance)
{
    fContour.OptimizeContour(aTolerance, true);
    Changed();
}

void TOutlinePath::ChangeContourDirection()
{
    fContour.ChangeDirection();
    Changed();
}

void TOutlinePath::RoundCoordinates()
{
    fContour.RoundCoordinates();
    Changed();
}

void TOutlinePath::RoundCoordinatesEx(int aDecimals)
{
    fContour.RoundCoordinatesEx(aDecimals);
}

void TOutlinePath::ToggleOpenContour()
{
    fContour.ToggleOpenContour();
}

bool TOutlinePath::ElementInContour(const TContour &aContour) const
{
    return fContour.InContour(aContour);
}

// The returned contour is the path's own, not a copy, and lives only as long as the path.
TContour *TOutlinePath::PointInElement(const TCoordinatePoint &aPoint, double aMargin) const
{
    return fContour.PointInContour(aPoint, aMargin) ? &fContour : nullptr;
}

bool TOutlinePath::IntersectsWithContour(const TContour &aContour, TCoordinateList *aIntersectingPoints) const
{
    return fContour.OverlapsWithContourInternaly(aContour, true, aIntersectingPoints, nullptr);
}

// The question is turned round: this path gives its contour to the other element, which answers
// for its own kind. That covers path against component without testing the type here.
bool TOutlinePath::IntersectsWithElement(const TOutlineElement &aElement, TCoordinateList *aPoints) const
{
    return aElement.IntersectsWithContour(fContour, aPoints);
}

// Asks only for the same kind and an equal contour count; IsEqual() compares the contours
// themselves.
bool TOutlinePath::CompatibleBasic(const TOutlineElement &aElement) const
{
    const TOutlinePath *other = aElement.AsPath();
    return other && other->fContour.Count() == fContour.Count();
}

TDoubleRect TOutlinePath::VisualBoundingBox() const
{
    return fContour.CalculateVisualBoundingBox();
}

bool TOutlinePath::IsEqual(const TOutlineElement &aElement) const
{
    const TOutlinePath *other = aElement.AsPath();
    return other && fContour.Equals(other->fContour);
}

bool TOutlinePath::OutOfBounds() const
{
    return fContour.OutOfBounds();
}

// --- TOutlineComponent ---

TOutlineComponent::TOutlineComponent(TOutlineElements *aParent)
    : TOutlineElement(aParent)
{
}

// Defined here, where TOutlineElements is a complete type, so that the decomposed copy can be
// deleted.
TOutlineComponent::~TOutlineComponent() = default;

// Resolves the referenced glyph for the current layer, breaks its outline down and places the
// result. It never returns null: a component without a glyph or outline gives an empty list.
std::unique_ptr<TOutlineElements> TOutlineComponent::decomposedCopy(bool aApplyDirection) const
{
    auto copy = std::make_unique<TOutlineElements>(Parent() ? Parent()->Parent() : nullptr);
    if (!fCompositeMember.fGlyph)
        return copy;
    // A named local, so that it stays alive through the nested decomposing below.
    const TComponentNesting nesting(fCompositeMember);
    const TOutlineInstance instance = fCompositeMember.fGlyph->InstanceNeededEx(GetBaseLayer());
    if (!instance.Outline())
        return copy;
    instance.Outline()->Elements().Decompose(*copy);
    // The matrix comes after the decomposing, since the inner elements are in the glyph's own
    // coordinates until then.
    copy->TransMatrix(fCompositeMember.Matrix());
    if (aApplyDirection && fCompositeMember.OppositeDirection)
        copy->ChangeContourDirections();
    return copy;
}

void TOutlineComponent::CreateDecomposed()
{
    // Built without the reversed direction, so the copy ignores OppositeDirection. It is a
    // snapshot: call this again to pick up a later change of matrix or glyph.
    fDecomposed = decomposedCopy(false);
}

void TOutlineComponent::FreeDecomposed()
{
    fDecomposed.reset();
}

void TOutlineComponent::LoadFromStream(QIODevice &aStream)
{
    fCompositeMember.LoadFromStreamEx(aStream);
    TFontGlyphLookups *font = Parent() ? Parent()->GetFontContainer() : nullptr;
    const int index = fCompositeMember.GlyphIndexOrg;
    // The stream holds a glyph index that has a meaning only within a font, so loading needs a
    // parent with a font container. With 300 glyphs, 299 is the last index accepted.
    if (!font || index >= font->GlyphCount())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    fCompositeMember.SetGlyphKeepIndex(font->GlyphAt(index));
}

void TOutlineComponent::SaveToStream(QIODevice &aStream) const
{
    fCompositeMember.SaveToStreamEx(aStream);
}

void TOutlineComponent::SaveToStreamUniversal(QIODevice &aStream) const
{
    fdt::WriteByte(aStream, etComponent);
    fCompositeMember.SaveToStreamUniversal(aStream);
}

void TOutlineComponent::CopyDecomposed(TOutlineElements &aDest) const
{
    TOutlineContours contours;
    fCompositeMember.ConvertCompositeIndexToSimpleEx(contours, GetBaseLayer());
    // Contours are taken from the front to keep their order. Extract() releases each one from the
    // owning local list before the unique_ptr takes it, so it is not freed twice.
    while (contours.Count() > 0)
        aDest.AddPath(std::unique_ptr<TContour>(contours.Extract(contours.Items(0))));
}

void TOutlineComponent::CopyDecomposed(TOutlineContours &aDest) const
{
    fCompositeMember.ConvertCompositeIndexToSimpleEx(aDest, GetBaseLayer());
}

// Reduces nested components to one level. References to composite glyphs are replaced by their
// contents, while references to other glyphs stay components that carry the combined matrix.
void TOutlineComponent::AddFlattened(TOutlineElements &aDest, const TCM &aMatrix) const
{
    // Holds the placement of the outer components together with this one, and is handed down at
    // each level.
    const TCM m = MatrixMultiply(aMatrix, fCompositeMember.Matrix());
    TGlyphContainerLookups *glyph = fCompositeMember.fGlyph;
    if (!glyph)
        return;
    const TComponentNesting nesting(fCompositeMember);
    const TOutlineInstance instance = glyph->InstanceNeededEx(GetBaseLayer());
    // Everything in a composite glyph is expanded: its components recurse through this method, and
    // its paths become transformed copies.
    if (instance.Outline() && instance.Outline()->HasComposites()) {
        const TOutlineElements &inner = instance.Outline()->Elements();
        for (int i = 0; i < inner.Count(); ++i)
            inner[i]->AddFlattened(aDest, m);
        return;
    }
    // The end of the recursion: a glyph without composites, or without an outline for this layer,
    // is kept as a reference.
    TCompositeMember &member = aDest.AddComponent()->Component();
    member.SetGlyph(glyph);
    member.SetMatrix(m);
}

void TOutlineComponent::TransMatrix(const TCM &aMatrix)
{
    fCompositeMember.TransMatrix(aMatrix);
    Changed();
}

void TOutlineComponent::TransMatrixEx(const TCM &aMatrix)
{
    fCompositeMember.TransMatrixEx(aMatrix);
    Changed();
}

void TOutlineComponent::ChangeContourDirection()
{
    // A component has no points of its own to reverse, so a flag is flipped; a second call
    // restores it.
    fCompositeMember.OppositeDirection = !fCompositeMember.OppositeDirection;
    Changed();
}

void TOutlineComponent::RoundCoordinates()
{
    fCompositeMember.RoundOffset();
}

void TOutlineComponent::RoundCoordinatesEx(int aDecimals)
{
    fCompositeMember.RoundOffsetEx(aDecimals);
}

// True only if every decomposed element lies in the contour. A missing copy gives false, but a
// copy that exists and is empty gives true.
bool TOutlineComponent::ElementInContour(const TContour &aContour) const
{
    if (!fDecomposed)
        return false;
    for (int i = 0; i < fDecomposed->Count(); ++i)
        if (!fDecomposed->Items(i)->ElementInContour(aContour))
            return false;
    return true;
}

TContour *TOutlineComponent::PointInElement(const TCoordinatePoint &aPoint, double aMargin) const
{
    if (!fDecomposed)
        return nullptr;
    TElementSelection hits;
    if (!fDecomposed->ElementsAtPos(aPoint, aMargin, hits, {etPath, etComponent}))
        return nullptr;
    // Only the first hit is used. The contour belongs to fDecomposed, so the pointer is no longer
    // valid after FreeDecomposed() or another CreateDecomposed().
    const TOutlinePath *path = fDecomposed->Items(hits.Items(0))->AsPath();
    return path ? &path->Contour() : nullptr;
}

bool TOutlineComponent::IntersectsWithContour(const TContour &aContour, TCoordinateList *aIntersectingPoints) const
{
    bool any = false;
    for (int i = 0; fDecomposed && i < fDecomposed->Count(); ++i)
        any = fDecomposed->Items(i)->IntersectsWithContour(aContour, aIntersectingPoints) || any;
    return any;
}

bool TOutlineComponent::IntersectsWithElement(const TOutlineElement &aElement, TCoordinateList *aPoints) const
{
    bool any = false;
    // Each decomposed element asks in turn, so a component inside aElement is handled by that
    // element's own IntersectsWithContour().
    for (int i = 0; fDecomposed && i < fDecomposed->Count(); ++i)
        any = fDecomposed->Items(i)->IntersectsWithElement(aElement, aPoints) || any;
    return any;
}

bool TOutlineComponent::CompatibleBasic(const TOutlineElement &aElement) const
{
    const TOutlineComponent *other = aElement.AsComponent();
    // Only the referenced glyph counts; matrix and direction may differ.
    return other && other->fCompositeMember.fGlyph == fCompositeMember.fGlyph;
}

// Looks at the glyph's main outline, not at the instance for the current layer. Without a glyph or
// main outline the answer is false, not true.
bool TOutlineComponent::IsEmpty() const
{
    const TGlyphContainerLookups *glyph = fCompositeMember.fGlyph;
    const TOutlineBase *main = glyph ? glyph->MainOutline() : nullptr;
    return main && main->GlyphType() == gtEmpty;
}

TDoubleRect TOutlineComponent::VisualBoundingBox() const
{
    // The list owns the converted contours by default and frees them on return.
    TOutlineContours contours;
    fCompositeMember.ConvertCompositeIndexToSimpleEx(contours, GetBaseLayer());
    return contours.CalculateContourVisualBoundings();
}

bool TOutlineComponent::IsEqual(const TOutlineElement &aElement) const
{
    const TOutlineComponent *other = aElement.AsComponent();
    return other && fCompositeMember.Equals(other->fCompositeMember);
}

} // namespace vt
