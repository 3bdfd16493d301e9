/*
 * Keeps an ordered, owning list of outline elements, each a path or a component that places
 * another glyph, and runs list-wide operations on them. Adding and removing single elements goes
 * through Insert and Extract, which end in Changed: it marks the collected views of contours and
 * components as out of date and passes the news to the parent. A view is refilled at the next
 * request and holds borrowed pointers into the elements. Copies either clone a component directly
 * or match its glyph by name in the font reached through the parent. Code that reads stored
 * element indexes calls ForceValidIndexes first.
 */
#include "model/outlines/OutlineElements.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/GlyphContainerLookups.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>
#include <atomic>

namespace vt {

namespace {

// Installed once by the document; read by names made on worker threads too.
std::atomic<TGlyphNamesJoiner> gGlyphNamesJoiner{nullptr};

} // namespace

TOutlineElements::TOutlineElements(TOutlineBase *aParent) : fParent(aParent) {}

TOutlineElements::~TOutlineElements()
{
    fReportsToParent = false;
    fOutlineContours.Clear();
    fOutlineComponents.clear();
    fItems.clear();
}

// --- the owning list ---

TOutlineElement *TOutlineElements::Items(int aIndex) const
{
    if (!ValidIndex(aIndex))
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fItems[std::size_t(aIndex)].get();
}

int TOutlineElements::IndexOf(const TOutlineElement *aElement) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[std::size_t(i)].get() == aElement)
            return i;
    return -1;
}

TOutlineElement *TOutlineElements::Add(std::unique_ptr<TOutlineElement> aElement)
{
    return Insert(Count(), std::move(aElement));
}

// Takes ownership and returns a borrowed pointer that stays good while the element remains in the
// list. An index equal to Count() appends, which is how Add works; beyond that, or below zero, it
// throws before the list is touched. The element must not be null, since its fParent is set here.
TOutlineElement *TOutlineElements::Insert(int aIndex, std::unique_ptr<TOutlineElement> aElement)
{
    if (aIndex < 0 || aIndex > Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    aElement->fParent = this;
    TOutlineElement *element = aElement.get();
    fItems.insert(fItems.begin() + aIndex, std::move(aElement));
    Changed();
    return element;
}

void TOutlineElements::Delete(int aIndex)
{
    Extract(aIndex);
}

// Hands ownership to the caller. The element's fParent still names this list until Insert puts it
// in another one.
std::unique_ptr<TOutlineElement> TOutlineElements::Extract(int aIndex)
{
    // Called for its range check alone: a bad index throws here, before anything is moved out.
    Items(aIndex);
    std::unique_ptr<TOutlineElement> element = std::move(fItems[std::size_t(aIndex)]);
    fItems.erase(fItems.begin() + aIndex);
    Changed();
    return element;
}

void TOutlineElements::Clear()
{
    if (fItems.empty())
        return;
    fItems.clear();
    Changed();
}

// --- change tracking ---

void TOutlineElements::Changed()
{
    // Old pointers may stay in the views after this, so readers have to go through
    // OutlineContours() or OutlineComponents(), which refill a view whose flag is false.
    fContoursValid = false;
    fComponentsValid = false;
    if (fReportsToParent)
        fParent->Changed();
}

// Components are left out, so positions in this view are not element indexes: for path, component,
// path the view holds two contours, at 0 and 1, for elements 0 and 2.
void TOutlineElements::updateContours()
{
    if (fContoursValid)
        return;
    fOutlineContours.Clear();
    for (const auto &e : fItems)
        if (TOutlinePath *p = e->AsPath())
            fOutlineContours.Add(&p->Contour());
    fContoursValid = true;
}

void TOutlineElements::updateComponents()
{
    if (fComponentsValid)
        return;
    fOutlineComponents.clear();
    // Room is made at the first component: most outlines have none, and a
    // list that stays empty should cost no heap request.
    for (std::size_t i = 0; i < fItems.size(); ++i)
        if (TOutlineComponent *c = fItems[i]->AsComponent()) {
            // The elements from i on are the upper bound of what can still come: with five
            // elements and the first component at 3, room for two is reserved.
            if (fOutlineComponents.isEmpty())
                fOutlineComponents.reserve(qsizetype(fItems.size() - i));
            fOutlineComponents.append(&c->Component());
        }
    fComponentsValid = true;
}

const TOutlineContours &TOutlineElements::OutlineContours()
{
    updateContours();
    return fOutlineContours;
}

const TOutlineComponents &TOutlineElements::OutlineComponents()
{
    updateComponents();
    return fOutlineComponents;
}

TGlyphContainerLookups *TOutlineElements::GetGlyphContainer() const
{
    return fParent ? fParent->GlyphContainer() : nullptr;
}

TFontGlyphLookups *TOutlineElements::GetFontContainer() const
{
    const TGlyphContainerLookups *glyph = GetGlyphContainer();
    return glyph ? glyph->FontGlyphs() : nullptr;
}

const TBaseLayer *TOutlineElements::GetBaseLayer() const
{
    return fParent ? fParent->BaseLayer() : nullptr;
}

// --- construction and copying ---

TOutlinePath *TOutlineElements::AddPath(TBezierCurve aBezierCurve)
{
    return static_cast<TOutlinePath *>(Add(std::make_unique<TOutlinePath>(this, aBezierCurve)));
}

TOutlinePath *TOutlineElements::AddPath(std::unique_ptr<TContour> aContour)
{
    return static_cast<TOutlinePath *>(Add(std::make_unique<TOutlinePath>(this, std::move(aContour))));
}

TOutlinePath *TOutlineElements::InsertPath(int aIndex, TBezierCurve aBezierCurve)
{
    return static_cast<TOutlinePath *>(Insert(aIndex, std::make_unique<TOutlinePath>(this, aBezierCurve)));
}

TOutlineComponent *TOutlineElements::AddComponent()
{
    return static_cast<TOutlineComponent *>(Add(std::make_unique<TOutlineComponent>(this)));
}

TOutlineComponent *TOutlineElements::InsertComponent(int aIndex)
{
    return static_cast<TOutlineComponent *>(Insert(aIndex, std::make_unique<TOutlineComponent>(this)));
}

// The path is created with the source's curve kind before the points are assigned. Element flags
// are not copied; AddElement adds them itself.
TOutlinePath *TOutlineElements::appendPathCopy(const TOutlinePath &aSource)
{
    TOutlinePath *path = AddPath(aSource.Contour().BezierCurve());
    path->Contour().Assign(aSource.Contour());
    return path;
}

// Tells whether placing aGlyph here would make the owning glyph contain itself, directly or
// through other components. If glyph B places A, adding B to A's list gives true by way of B's
// main outline. A list without an owning glyph has nothing to loop back to and gives false. aGlyph
// must not be null.
bool TOutlineElements::wouldPlaceItself(const TGlyphContainerLookups *aGlyph) const
{
    const TGlyphContainerLookups *owner = GetGlyphContainer();
    if (!owner)
        return false;
    if (aGlyph == owner)
        return true;
    TOutlineBase *main = aGlyph->MainOutline();
    return main && main->UsesGlyph(owner->GlyphIndex());
}

// Copies one element with its flags. A component is tied to the glyph of the same name in this
// list's font, which lets it cross from one font to another. When there is no font, no such glyph,
// or the glyph would end up placing itself, nothing is added and the result is null.
TOutlineElement *TOutlineElements::AddElement(const TOutlineElement &aElement)
{
    if (const TOutlinePath *source = aElement.AsPath()) {
        TOutlinePath *path = appendPathCopy(*source);
        path->Flags = source->Flags;
        return path;
    }
    const TOutlineComponent &source = *aElement.AsComponent();
    TFontGlyphLookups *font = GetFontContainer();
    TGlyphContainerLookups *glyph = font ? font->GlyphNamed(source.Component().GlyphName()) : nullptr;
    if (!glyph || wouldPlaceItself(glyph))
        return nullptr;
    TOutlineComponent *component = AddComponent();
    component->Flags = source.Flags;
    component->Component().Assign(source.Component());
    // Comes after Assign so that the glyph found in this font is the one that stays set.
    component->Component().SetGlyph(glyph);
    return component;
}

void TOutlineElements::AddElements(const TOutlineElements &aElements)
{
    // Adding to fItems while looping over the same container would invalidate the loop's
    // iterators.
    if (&aElements == this)
        return;
    for (const auto &e : aElements.fItems)
        AddElement(*e);
}

void TOutlineElements::AddComponents(const TOutlineElements &aSrc)
{
    for (const auto &e : aSrc.fItems)
        if (e->AsComponent())
            AddElement(*e);
}

void TOutlineElements::AddContours(const TOutlineContours &aOutlineContours)
{
    for (int i = 0; i < aOutlineContours.Count(); ++i) {
        const TContour &c = *aOutlineContours.Items(i);
        AddPath(c.BezierCurve())->Contour().Assign(c);
    }
}

// Replaces the content with copies. Unlike AddElement it carries no element flags over and does
// not look glyphs up by name, so it suits lists of the same font; AssignUniversal makes that
// choice.
void TOutlineElements::Assign(const TOutlineElements &aSource)
{
    if (&aSource == this)
        return;
    Clear();
    fItems.reserve(aSource.fItems.size());
    addReportingOnce([&] {
        for (const auto &e : aSource.fItems) {
            if (const TOutlinePath *p = e->AsPath())
                appendPathCopy(*p);
            else
                AddComponent()->Component().AssignEx(e->AsComponent()->Component());
        }
    });
}

// The same font container, including both null, means a direct copy, and this also covers a call
// with the list itself. Otherwise components are matched by glyph name and those without a match
// are left out.
void TOutlineElements::AssignUniversal(const TOutlineElements &aSource)
{
    if (GetFontContainer() == aSource.GetFontContainer()) {
        Assign(aSource);
        return;
    }
    Clear();
    for (const auto &e : aSource.fItems)
        AddElement(*e);
}

// Moves the elements over without copying them, destroys what this list held and leaves aSource
// empty. Changed is not called, so neither parent hears of it.
void TOutlineElements::TakeItems(TOutlineElements &aSource)
{
    if (&aSource == this)
        return;
    // Both lists' views point into elements that are about to change owner or vanish, so they go
    // first.
    fOutlineContours.Clear();
    fOutlineComponents.clear();
    fContoursValid = false;
    fComponentsValid = false;
    aSource.fOutlineContours.Clear();
    aSource.fOutlineComponents.clear();
    aSource.fContoursValid = false;
    aSource.fComponentsValid = false;
    fItems = std::move(aSource.fItems);
    aSource.fItems.clear();
    for (const auto &e : fItems)
        e->fParent = this;
}

// NewIndex counts in the list after the element has been taken out: with four elements, MoveEx(0,
// 3) extracts the first, leaves three, and inserts at 3, the end.
void TOutlineElements::MoveEx(int CurIndex, int NewIndex)
{
    std::unique_ptr<TOutlineElement> e = Extract(CurIndex);
    Insert(NewIndex, std::move(e));
    Changed();
}

// --- marks, selection and look-up ---

void TOutlineElements::ClearMarks()
{
    for (const auto &e : fItems)
        e->Flags = {};
}

void TOutlineElements::MarkAllSelected()
{
    for (const auto &e : fItems)
        e->MarkSelected();
}

void TOutlineElements::DeleteMarkedElements()
{
    // Runs backwards because Delete shifts later elements down. With 1 and 2 marked, removing 2
    // leaves 1 in place; going forwards, removing 1 would move 2 to index 1 and skip it.
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[std::size_t(i)]->Flags.Contains(efMarkedForDeletion))
            Delete(i);
}

// Marks first and deletes afterwards, so the indexes in aSelection keep their meaning while they
// are read. An index out of range throws from Items before anything is deleted.
void TOutlineElements::DeleteElements(const TElementSelection &aSelection)
{
    ClearMarks();
    for (int i = 0; i < aSelection.Count(); ++i)
        Items(aSelection.Items(i))->MarkForDeletion();
    DeleteMarkedElements();
}

void TOutlineElements::DeleteInvalidElements()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[std::size_t(i)]->IsInvalid())
            Delete(i);
}

void TOutlineElements::ClearPaths()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[std::size_t(i)]->AsPath())
            Delete(i);
}

void TOutlineElements::ClearComponents()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[std::size_t(i)]->AsComponent())
            Delete(i);
}

void TOutlineElements::UpdateSelection(TElementSelection &aSelection)
{
    aSelection.Clear();
    // ElementIndex() is read below, and inserting or extracting does not renumber the elements.
    ForceValidIndexes();
    for (const auto &e : fItems)
        if (e->Selected())
            aSelection.AddSelection(e->ElementIndex());
}

TElementSelectionInfo TOutlineElements::SelectionInfo(const TElementSelection &aSelection) const
{
    TElementSelectionInfo info;
    for (int i = 0; i < aSelection.Count(); ++i) {
        const int index = aSelection.Items(i);
        if (!ValidIndex(index))
            continue;
        if (fItems[std::size_t(index)]->AsPath())
            ++info.SelectedContours;
        else
            ++info.SelectedComponents;
    }
    return info;
}

void TOutlineElements::ForceValidIndexes()
{
    for (int i = 0; i < Count(); ++i)
        fItems[std::size_t(i)]->fElementIndex = i;
}

bool TOutlineElements::ElementAsPath(int aElementIndex, TOutlinePath *&aElement) const
{
    aElement = ValidIndex(aElementIndex) ? fItems[std::size_t(aElementIndex)]->AsPath() : nullptr;
    return aElement != nullptr;
}

bool TOutlineElements::ElementAsComponent(int aElementIndex, TOutlineComponent *&aElement) const
{
    aElement = ValidIndex(aElementIndex) ? fItems[std::size_t(aElementIndex)]->AsComponent() : nullptr;
    return aElement != nullptr;
}

bool TOutlineElements::FindFirstPath(TOutlinePath *&aElement)
{
    ForceValidIndexes();
    for (const auto &e : fItems)
        if ((aElement = e->AsPath()))
            return true;
    return false;
}

bool TOutlineElements::FindFirstComponent(TOutlineComponent *&aElement)
{
    ForceValidIndexes();
    aElement = FirstComponent();
    return aElement != nullptr;
}

TOutlineComponent *TOutlineElements::FirstComponent() const
{
    for (const auto &e : fItems)
        if (TOutlineComponent *c = e->AsComponent())
            return c;
    return nullptr;
}

int TOutlineElements::FindFirst(const QString &aGlyphName) const
{
    for (int i = 0; i < Count(); ++i)
        if (const TOutlineComponent *c = fItems[std::size_t(i)]->AsComponent())
            if (c->Component().fGlyph && c->Component().GlyphName() == aGlyphName)
                return i;
    return -1;
}

int TOutlineElements::FindLast(const QString &aGlyphName) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (const TOutlineComponent *c = fItems[std::size_t(i)]->AsComponent())
            if (c->Component().fGlyph && c->Component().GlyphName() == aGlyphName)
                return i;
    return -1;
}

bool TOutlineElements::GetNode(const TPointSelectionItem &aItem, TTrueTypePoint *&aNode) const
{
    return GetNode(aItem.ElementIndex, aItem.PointIndex, aNode);
}

bool TOutlineElements::GetNode(int aElementIndex, int aPointIndex, TTrueTypePoint *&aNode) const
{
    TOutlinePath *path = nullptr;
    aNode = nullptr;
    if (!ElementAsPath(aElementIndex, path) || !path->Contour().ValidIndex(aPointIndex))
        return false;
    aNode = path->Contour()[aPointIndex];
    return true;
}

// Treats the contours as one run of points, numbered through the paths in list order. With
// contours of 4 and 3 points, index 5 has 4 taken off and ends as point 1 of the second; index 7
// runs out and gives false.
bool TOutlineElements::GetNode(int aPointIndex, TTrueTypePoint *&aNode) const
{
    aNode = nullptr;
    if (aPointIndex < 0)
        return false;
    for (const auto &e : fItems) {
        const TOutlinePath *p = e->AsPath();
        if (!p)
            continue;
        if (aPointIndex < p->Contour().Count()) {
            aNode = p->Contour()[aPointIndex];
            return true;
        }
        aPointIndex -= p->Contour().Count();
    }
    return false;
}

// --- geometry ---

void TOutlineElements::TransMatrix(const TCM &aMatrix)
{
    for (const auto &e : fItems)
        e->TransMatrix(aMatrix);
}

void TOutlineElements::TransMatrixEx(const TCM &aMatrix)
{
    for (const auto &e : fItems)
        e->TransMatrixEx(aMatrix);
}

// Each element is transformed about the chosen corner of its own visual box, so elements scaled
// together do not drift towards a common origin. The matrix is set between a translation by the
// corner and its opposite.
void TOutlineElements::TransMatrixSolo(const TCM &aMatrix, TCornerKind aCornerKind)
{
    for (const auto &e : fItems) {
        const TCoordinatePoint c = CornerPointOfDoubleRect(e->VisualBoundingBox(), aCornerKind);
        TCM toCorner, fromCorner;
        MatrixInitTranslation(toCorner, c.X, c.Y);
        MatrixInitTranslation(fromCorner, -c.X, -c.Y);
        e->TransMatrix(MatrixMultiply(MatrixMultiply(toCorner, aMatrix), fromCorner));
    }
}

void TOutlineElements::RoundCoordinates()
{
    for (const auto &e : fItems)
        e->RoundCoordinates();
}

void TOutlineElements::RoundCoordinatesEx(int aDecimals)
{
    for (const auto &e : fItems)
        e->RoundCoordinatesEx(aDecimals);
}

void TOutlineElements::SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance)
{
    for (const auto &e : fItems)
        e->SetBezierCurve(aBezierCurve, aTolerance);
}

void TOutlineElements::OptimizeContours(double aTolerance)
{
    for (const auto &e : fItems)
        e->OptimizeContour(aTolerance);
}

void TOutlineElements::OptimizeSelectedContours(const TElementSelection &aSelection)
{
    for (int i = 0; i < aSelection.Count(); ++i)
        if (ValidIndex(aSelection.Items(i)))
            Items(aSelection.Items(i))->OptimizeContour(2.0);
}

void TOutlineElements::ChangeContourDirections()
{
    for (const auto &e : fItems)
        e->ChangeContourDirection();
}

void TOutlineElements::AddToPath(QPainterPath &aPathDataClosed, QPainterPath &aPathDataOpen,
                                 const TOutlineDrawOptions &aOutlineDrawOptions, const TCM &aMatrix) const
{
    for (const auto &e : fItems)
        e->AddToPath(aPathDataClosed, aPathDataOpen, aOutlineDrawOptions, aMatrix);
}

void TOutlineElements::AddFlattened(TOutlineElements &aDest, const TCM &aMatrix) const
{
    for (const auto &e : fItems)
        e->AddFlattened(aDest, aMatrix);
}

void TOutlineElements::Decompose(TOutlineElements &aDest) const
{
    for (const auto &e : fItems)
        e->CopyDecomposed(aDest);
}

void TOutlineElements::DecomposeElement(int aIndex)
{
    // Taken out first, so the list receives the pieces without the element itself; the local
    // pointer keeps it alive while it is copied and frees it at the end.
    std::unique_ptr<TOutlineElement> e = Extract(aIndex);
    e->CopyDecomposed(*this);
}

TBoundingRects TOutlineElements::CalcBoundings(double aAngle) const
{
    const bool hasComponents =
        std::any_of(fItems.begin(), fItems.end(), [](const auto &e) { return e->AsComponent() != nullptr; });
    if (!hasComponents) {
        // With paths alone the contours are borrowed by address, which saves copying them; the
        // elements go on owning them.
        TOutlineContours contours(false);
        for (const auto &e : fItems)
            contours.Add(&e->AsPath()->Contour());
        return contours.CalcBoundings(aAngle);
    }
    TOutlineContours contours;
    for (const auto &e : fItems)
        e->CopyDecomposed(contours);
    return contours.CalcBoundings(aAngle);
}

void TOutlineElements::MoveGlyph(const TGlyphContainerLookups *aGlyph, double aDiffX, double aDiffY)
{
    for (const auto &e : fItems)
        if (TOutlineComponent *c = e->AsComponent(); c && c->Component().fGlyph == aGlyph) {
            c->Component().Move(aDiffX, aDiffY);
            Changed();
        }
}

void TOutlineElements::ProcessMemberHorDiff()
{
    for (const auto &e : fItems) {
        TOutlineComponent *c = e->AsComponent();
        if (!c || !c->Component().fGlyph)
            continue;
        const double horDiff = c->Component().fGlyph->MainHorDiff();
        if (SameValueCoarse(horDiff, 0))
            continue;
        // The placed glyph moved by horDiff in its own coordinates; through
        // the member's matrix that is a move of (xScale, scale01) * horDiff
        // here, so a flipped or rotated member is moved back its own way.
        TCompositeMember &member = c->Component();
        // An upright member with xScale 1, scale01 0 and horDiff 10 moves by -10 in x; a flipped
        // one with xScale -1 moves by +10.
        member.Move(-member.xScale * horDiff, -member.scale01 * horDiff);
        Changed();
    }
}

void TOutlineElements::ResetComposites()
{
    for (const auto &e : fItems)
        if (TOutlineComponent *c = e->AsComponent())
            c->Component().Reset();
}

void TOutlineElements::ComponentsAutoAttach()
{
    for (const auto &e : fItems)
        if (const TOutlineComponent *c = e->AsComponent())
            if (TGlyphContainerLookups *glyph = c->Component().fGlyph; glyph && glyph->AutoAttach())
                glyph->DoPositionGlyphMembers();
}

void TOutlineElements::InitCompositeConnections()
{
    if (TFontGlyphLookups *font = GetFontContainer())
        for (const auto &e : fItems)
            if (TOutlineComponent *c = e->AsComponent()) {
                const int index = c->Component().GlyphIndexOrg;
                if (index < font->GlyphCount())
                    c->Component().SetGlyphKeepIndex(font->GlyphAt(index));
            }
    DeleteInvalidElements();
}

void TOutlineElements::InitContourFlags()
{
    eachPathDo([](TContour &c) { c.InitFlags(); });
}

void TOutlineElements::ExtendCorners()
{
    bool any = false;
    eachPathDo([&](TContour &c) { c.ExtendCorners(); any = true; });
    // The contours are altered without the list's own methods, so the parent has to be told here;
    // a list without paths changes nothing and stays silent. The two stroke methods follow the
    // same pattern.
    if (any)
        Changed();
}

void TOutlineElements::PerformSingleStroke()
{
    bool any = false;
    eachPathDo([&](TContour &c) { c.PerformSingleStroke(); any = true; });
    if (any)
        Changed();
}

void TOutlineElements::PerformDoubleStroke()
{
    bool any = false;
    eachPathDo([&](TContour &c) { c.PerformDoubleStroke(); any = true; });
    if (any)
        Changed();
}

// --- dependencies ---

bool TOutlineElements::UsesGlyph(int aGlyphIndex) const
{
    for (const auto &e : fItems) {
        const TOutlineComponent *c = e->AsComponent();
        const TGlyphContainerLookups *glyph = c ? c->Component().fGlyph : nullptr;
        if (!glyph)
            continue;
        if (glyph->GlyphIndex() == aGlyphIndex)
            return true;
        if (TOutlineBase *main = glyph->MainOutline(); main && main->UsesGlyph(aGlyphIndex))
            return true;
    }
    return false;
}

TGlyphContainerStates TOutlineElements::HasChangingDependancy() const
{
    TGlyphContainerStates states;
    for (const auto &e : fItems)
        if (const TOutlineComponent *c = e->AsComponent(); c && c->Component().fGlyph)
            states = states + c->Component().fGlyph->GlyphStates();
    return states;
}

bool TOutlineElements::HasChangedDependancy() const
{
    return std::any_of(fItems.begin(), fItems.end(), [](const auto &e) {
        const TOutlineComponent *c = e->AsComponent();
        return c && c->Component().fGlyph && c->Component().fGlyph->HasChangedDependancy();
    });
}

// More than a query: a change found in a placed glyph is passed on through Changed, since this
// outline's shape depends on it.
bool TOutlineElements::HasMemberChanges()
{
    const bool changed = std::any_of(fItems.begin(), fItems.end(), [](const auto &e) {
        const TOutlineComponent *c = e->AsComponent();
        return c && c->Component().fGlyph && c->Component().fGlyph->HasMemberChanges();
    });
    if (changed)
        Changed();
    return changed;
}

// Builds a name from the placed glyphs, in element order. One component without a glyph makes the
// result empty, since a name from the rest would be incomplete; paths are ignored. No components
// or no installed joiner also gives an empty string.
QString TOutlineElements::GenerateGlyphName() const
{
    QStringList names;
    for (const auto &element : fItems) {
        const TOutlineComponent *component = element->AsComponent();
        if (!component)
            continue;
        const TGlyphContainerLookups *glyph = component->Component().fGlyph;
        if (!glyph)
            return QString();
        names << GlyphNameForCodePoint(glyph->PreferredCodePoint(), glyph->GlyphName());
    }
    // Loaded once, so the null test and the call see the same pointer even if another thread
    // stores a new one.
    const TGlyphNamesJoiner joiner = gGlyphNamesJoiner.load();
    return names.isEmpty() || !joiner ? QString() : joiner(names);
}

// Passing null switches naming off: GenerateGlyphName then returns an empty string.
void SetGlyphNamesJoiner(TGlyphNamesJoiner aJoiner)
{
    gGlyphNamesJoiner.store(aJoiner);
}

} // namespace vt
