// Boolean operations on the contours of one layer, overlap removal, and the
// crossing questions that decide whether a layer needs them.
#include "model/outlines/layers/GlyphLayer.h"

#include "model/outlines/ContourMSIManager.h"

namespace vt {

namespace {

// The decomposed copies of the components exist while a crossing test runs.
class DecomposedElements {
public:
    explicit DecomposedElements(const TOutlineElements &aElements) : fElements(aElements)
    {
        for (int i = 0; i < fElements.Count(); ++i)
            fElements[i]->CreateDecomposed();
    }
    ~DecomposedElements()
    {
        for (int i = 0; i < fElements.Count(); ++i)
            fElements[i]->FreeDecomposed();
    }
    DecomposedElements(const DecomposedElements &) = delete;
    DecomposedElements &operator=(const DecomposedElements &) = delete;

private:
    const TOutlineElements &fElements;
};

// Later copies of an earlier element of the same kind take no part in the
// crossing tests: a copy always "crosses" its original.
QList<bool> duplicates(const TOutlineElements &aElements)
{
    QList<bool> result(aElements.Count(), false);
    for (int i = 0; i < aElements.Count(); ++i)
        for (int j = i + 1; j < aElements.Count(); ++j)
            if (!result[j] && aElements[i]->IsEqual(*aElements[j]))
                result[j] = true;
    return result;
}

} // namespace

bool TBaseGlyphLayer::ContoursOverlapping() const
{
    const TOutlineElements &elements = Outline()->Elements();
    for (int i = 0; i < elements.Count(); ++i) {
        const TOutlinePath *a = elements[i]->AsPath();
        for (int j = i + 1; a && j < elements.Count(); ++j) {
            const TOutlinePath *b = elements[j]->AsPath();
            TCoordinateList crossings;
            if (b && a->Contour().OverlapsWithContourInternaly(b->Contour(), true, &crossings, nullptr))
                return true;
        }
    }
    return false;
}

bool TBaseGlyphLayer::HasIntersectingElements() const
{
    const TOutlineElements &elements = Outline()->Elements();
    DecomposedElements decomposed(elements);
    const QList<bool> duplicate = duplicates(elements);
    for (int i = 0; i < elements.Count(); ++i) {
        if (duplicate[i])
            continue;
        const TOutlineElement &a = *elements[i];
        if (const TOutlinePath *p = a.AsPath(); p && p->Contour().SelfIntersecting(nullptr))
            return true;
        for (int j = i + 1; j < elements.Count(); ++j) {
            const TOutlineElement &b = *elements[j];
            // Crossing components are a finding of their own.
            if (duplicate[j] || (a.AsComponent() && b.AsComponent()))
                continue;
            if (a.IntersectsWithElement(b, nullptr))
                return true;
        }
    }
    return false;
}

void TBaseGlyphLayer::ContoursOperation(TElementSelection &aSelection, TMSIOperation aOperation, int aTimeout)
{
    TOutlineElements &elements = Outline()->Elements();
    TOutlineContours source;
    for (int i = 0; i < aSelection.Count(); ++i)
        if (elements.ValidIndex(aSelection.Items(i)))
            if (const TOutlinePath *p = elements[aSelection.Items(i)]->AsPath())
                source.AddDuplicateFrom(p->Contour());

    // The engine combines cubic contours as they are; anything else is
    // combined in quadratic form.
    TBezierCurve curve = bcCubicCFF;
    if (!source.AllBezierCurves(bcCubicCFF)) {
        curve = bcQuadraticTTF;
        source.SetAllBezierCurves(bcQuadraticTTF, 1.0);
    }
    TContourMSIManager engine(curve, std::uint64_t(std::max(aTimeout, 0)));
    // Without a result (nothing to combine, or the engine gave up within its
    // bounds) the selected elements stay: deleting them would lose them.
    if (!engine.OverlapAdd(source, aOperation))
        return;

    elements.DeleteElements(aSelection);
    aSelection.Clear();
    const TOutlineContours &result = engine.OutlineContours;
    for (int i = 0; i < result.Count(); ++i)
        aSelection.AddSelection(elements.Count() + i);
    if (result.Count() > 0)
        elements.AddContours(result);
}

void TBaseGlyphLayer::RemoveOverlap()
{
    if (!ContoursOverlapping())
        return;
    const int count = Outline()->Elements().Count();
    TElementSelection all;
    for (int i = 0; i < count; ++i)
        all.AddSelection(i);
    try {
        ContoursOperation(all, opUnion, 3000 * count + 10000);
    } catch (const std::exception &) {
        // The export goes on with the overlapping contours.
    }
    Outline()->RemoveHintingData();
}

} // namespace vt
