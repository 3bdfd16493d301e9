// Boolean operations on the contours of one layer, overlap removal, and the
// crossing questions that decide whether a layer needs them.
#include "model/outlines/layers/GlyphLayer.h"

#include "model/outlines/ContourMSIManager.h"

namespace vt {

bool TBaseGlyphLayer::ContoursOverlapping()
{
    return !Issues().ContoursOverlapping().IsEmpty();
}

bool TBaseGlyphLayer::HasIntersectingElements() const
{
    TElementSelection elements, components;
    Outline()->CheckIntersectingElements(elements, components, nullptr, nullptr);
    return !elements.IsEmpty();
}

bool TBaseGlyphLayer::ContoursOperation(TElementSelection &aSelection, TMSIOperation aOperation, int aTimeout)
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
        return false;

    elements.DeleteElements(aSelection);
    aSelection.Clear();
    const TOutlineContours &result = engine.OutlineContours;
    for (int i = 0; i < result.Count(); ++i)
        aSelection.AddSelection(elements.Count() + i);
    if (result.Count() > 0)
        elements.AddContours(result);
    return true;
}

int TBaseGlyphLayer::RemoveOverlapTimeout(int aElementCount)
{
    return 3000 * aElementCount + 10000;
}

void TBaseGlyphLayer::RemoveOverlap()
{
    if (!ContoursOverlapping())
        return;
    const int count = Outline()->Elements().Count();
    TElementSelection all;
    for (int i = 0; i < count; ++i)
        all.AddSelection(i);
    bool changed = false;
    try {
        changed = ContoursOperation(all, opUnion, RemoveOverlapTimeout(count));
    } catch (const std::exception &) {
        // The export goes on with the overlapping contours.
    }
    // The instructions address the old points; an outline the union did not
    // touch keeps them.
    if (changed)
        Outline()->RemoveHintingData();
}

} // namespace vt
