/*
 * Turns the issues stored with glyph layers into a tree of report nodes, and repairs layers
 * through their outlines. The report entry points only note which header nodes are owed; addLayer
 * then goes through the tests, and activeNode creates the owed headers when a finding first needs
 * them, so a glyph without findings adds nothing to the list. The same test switches steer
 * FixLayer, which works apart from the report state. FontContainer may be null: names then come
 * out empty or from the layer, and no layer nodes are made.
 */
#include "automation/validation/ProblemReportBuilder.h"

#include "automation/validation/ValidationReport.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/Format.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.lists.h"

#include <functional>

namespace vt {

namespace {

// Lists elements by index, as components or as captioned contours. An empty selection gives empty
// details, which addLayer takes as no finding.
TValidationDetails elementDetails(const TElementSelection &aElements, bool aComponents)
{
    TValidationDetails details;
    for (int index : aElements.List()) {
        if (aComponents)
            details.AddComponent(index);
        else
            details.AddContour(Format(QStringLiteral("Element index %d"), {index}), index);
    }
    return details;
}

TValidationDetails coordinateDetails(const TCoordinateList &aCoordinates)
{
    TValidationDetails details;
    for (const TCoordinatePoint &point : aCoordinates)
        details.AddPoint(point);
    return details;
}

// A finding whose point the outline no longer has is left out.
TValidationDetails pointDetails(const TPointSelection &aPoints, const TOutlineBase &aOutline)
{
    TValidationDetails details;
    // Issues name a point by element and point index, so its coordinate is looked up in the
    // outline as it is now. If no point is found any more, the details stay empty and addLayer
    // makes no node.
    for (const TPointSelectionItem &item : aPoints.List()) {
        TTrueTypePoint *node = nullptr;
        if (aOutline.Elements().GetNode(item.ElementIndex, item.PointIndex, node) && node)
            details.AddPoint2(item.ElementIndex, item.PointIndex, node->Coordinate);
    }
    return details;
}

} // namespace

const QStringList &TProblemReportBuilder::TestNames()
{
    // The position in this list is the index into the pointer array of testByName. A new test has
    // to go into both at the same place, or a name would switch a different test.
    static const QStringList names = {
        QStringLiteral("DuplicateComponents"),      QStringLiteral("EmptyComponents"),
        QStringLiteral("ScaledComponents"),         QStringLiteral("IntersectingComponents"),
        QStringLiteral("DuplicateContours"),        QStringLiteral("ContoursWithOneOrTwoPoints"),
        QStringLiteral("OffCurveExtremeCoordinates"), QStringLiteral("RedundantPoints"),
        QStringLiteral("SuspiciousPoints"),         QStringLiteral("DuplicateKnots"),
        QStringLiteral("IntersectingContours"),     QStringLiteral("ContoursWithIncorrectDirection"),
        QStringLiteral("IncompatibleLayers"),       QStringLiteral("UnbalancedComponents")};
    return names;
}

bool *TProblemReportBuilder::testByName(const QString &aName)
{
    bool *const tests[] = {&TestDuplicateComponents,      &TestEmptyComponents,
                           &TestScaledComponents,         &TestIntersectingComponents,
                           &TestDuplicateContours,        &TestContoursWithOneOrTwoPoints,
                           &TestOffCurveExtremeCoordinates, &TestRedundantPoints,
                           &TestSuspiciousPoints,         &TestDuplicateKnots,
                           &TestIntersectingContours,     &TestContoursWithIncorrectDirection,
                           &TestIncompatibleLayers,       &TestUnbalancedComponents};
    // The match is exact, including case: "duplicateKnots" finds nothing and gives null.
    const qsizetype index = TestNames().indexOf(aName);
    return index < 0 ? nullptr : tests[index];
}

bool TProblemReportBuilder::SelectTests(const QStringList &aNames)
{
    // These names come from the list that testByName searches, so the pointer can't be null here,
    // unlike for the caller's names below.
    for (const QString &name : TestNames())
        *testByName(name) = false;
    for (const QString &name : aNames) {
        bool *test = testByName(name);
        // Names before the unknown one stay on and those after it stay off. For RedundantPoints,
        // Foo, DuplicateKnots the result is false with RedundantPoints alone switched on. An empty
        // list switches everything off and returns true.
        if (!test)
            return false;
        *test = true;
    }
    return true;
}

void TProblemReportBuilder::AddGlyphReport(TGlyphContainer &aGlyphContainer, TRecurReportList &aReportList)
{
    fNeedsHeaderGlyph = true;
    fReportItemGlyph = nullptr;
    // With one master a layer node would tell nothing apart, so findings then hang directly under
    // the glyph node.
    const bool severalMasters = FontContainer && FontContainer->FontMasters().Count() > 1;
    TGlyphLayers &layers = aGlyphContainer.Layers();
    for (int i = 0; i < layers.Count(); ++i) {
        // Owed anew for each layer, while the glyph header is owed once per call. A glyph with
        // findings in two of three layers gets one glyph node with two layer nodes.
        fNeedsHeaderLayer = severalMasters;
        addLayer(*layers.Items(i), aReportList);
    }
}

void TProblemReportBuilder::AddLayerReport(TBaseGlyphLayer &aLayer, TRecurReportList &aReportList)
{
    fNeedsHeaderGlyph = true;
    fNeedsHeaderLayer = false;
    // Drops the node of an earlier call, which may belong to another glyph or list.
    fReportItemGlyph = nullptr;
    addLayer(aLayer, aReportList);
}

// Call this only when a finding is about to be added, since the call itself creates the headers.
// Both entry points mark the glyph header as owed, so fReportItemActive is set before it is first
// returned.
TRecurReportList &TProblemReportBuilder::activeNode(TBaseGlyphLayer &aLayer, TRecurReportList &aReportList)
{
    const int glyph = aLayer.GlyphIndex();
    if (fNeedsHeaderGlyph) {
        fNeedsHeaderGlyph = false;
        const QString name = FontContainer ? FontContainer->GlyphName(glyph) : QString();
        // The caption takes its outline type from the first layer with a finding, not necessarily
        // the first layer of the glyph.
        fReportItemGlyph = aReportList.Add(
            glyph,
            Format(QStringLiteral("%s glyph index: %s - Name: %s"),
                   {aLayer.OutlineTypeString(), QString::number(glyph), name}),
            vrtGlyph);
        // Findings go to the glyph node unless a layer header is owed as well; the block below
        // then moves the target on.
        fReportItemActive = fReportItemGlyph;
    }
    if (fNeedsHeaderLayer) {
        fNeedsHeaderLayer = false;
        // The parent is the glyph node rather than the active one, so layer nodes become siblings
        // and do not nest in the previous layer's node.
        TRecurReportList &parent = fReportItemGlyph ? *fReportItemGlyph : aReportList;
        const QString caption = FontContainer && aLayer.BaseLayer() ? FontContainer->GetLayerName(*aLayer.BaseLayer())
                                                                    : aLayer.DisplayName();
        fReportItemActive = parent.Add(glyph, caption, vrtLayer);
    }
    return *fReportItemActive;
}

// Decides for both the report and the fix whether a layer counts as incompatible. Layers of
// another class than TGlyphLayerNew never do.
bool TProblemReportBuilder::hasInterpolationIssues(TBaseGlyphLayer &aLayer) const
{
    auto *layer = dynamic_cast<TGlyphLayerNew *>(&aLayer);
    if (!layer)
        return false;
    TInterpolationIssues issues = layer->CompatibilityIssues();
    // This is where TestUnbalancedComponents takes effect; it has no finding node of its own. Both
    // callers ask for TestIncompatibleLayers first, so the switch does nothing while that one is
    // off. With it off, a layer whose sole issue is lciOutlineGlyphMatrix passes, though extended
    // issues still count.
    if (!TestUnbalancedComponents)
        issues.Exclude(lciOutlineGlyphMatrix);
    return !issues.IsEmpty() || !layer->CompatibilityIssuesExtended().IsEmpty();
}

// Adds the layer's findings in the order of the calls below, which is also their order in the
// report. The layer must have an outline, as it is dereferenced at once.
void TProblemReportBuilder::addLayer(TBaseGlyphLayer &aLayer, TRecurReportList &aReportList)
{
    TOutlineIssues &issues = aLayer.Issues();
    const TOutlineBase &outline = *aLayer.Outline();
    const int glyph = aLayer.GlyphIndex();
    auto report = [&](bool aTest, const QString &aCaption, TValidationReportType aType,
                      const TValidationDetails &aDetails) {
        // activeNode is reached only with the test on and details present; calling it earlier
        // would leave headers without findings under them.
        if (aTest && aDetails.GetCount() > 0)
            activeNode(aLayer, aReportList).Add(glyph, aCaption, aType)->AddValidationDetails(aDetails);
    };
    // Does not go through the helper, because this finding has no details and would be dropped
    // there as empty.
    if (TestIncompatibleLayers && hasInterpolationIssues(aLayer))
        activeNode(aLayer, aReportList).Add(glyph, QStringLiteral("Interpolation issues"), vrtIncompatibleLayer);
    report(TestContoursWithIncorrectDirection, QStringLiteral("Contours with incorrect direction"),
           vrtIncorrectContourDirection, elementDetails(issues.ContoursWrongDirection(), false));
    // The report type is shared with duplicate contours further down, as others are between
    // related tests, so the caption is what tells such findings apart.
    report(TestDuplicateComponents, QStringLiteral("Duplicate components"), vrtDuplicateContour,
           elementDetails(issues.DuplicateGlyphs(), true));
    report(TestEmptyComponents, QStringLiteral("Empty components"), vrtContourFewPoints,
           elementDetails(issues.EmptyComposites(), true));
    report(TestScaledComponents, QStringLiteral("Scaled components"), vrtScaled,
           elementDetails(issues.ScaledComponents(), true));
    report(TestDuplicateContours, QStringLiteral("Duplicate contours"), vrtDuplicateContour,
           elementDetails(issues.DuplicateContours(), false));
    report(TestContoursWithOneOrTwoPoints, QStringLiteral("Contours with one or two points"), vrtContourFewPoints,
           elementDetails(issues.OneAndTwoPointsContours(), false));
    report(TestOffCurveExtremeCoordinates, QStringLiteral("Off-curve extreme coordinates"), vrtMissingExtremes,
           coordinateDetails(issues.OffCurveExtremePoints()));
    report(TestRedundantPoints, QStringLiteral("Redundant points"), vrtRedundantPoints,
           pointDetails(issues.RedundantPoints(), outline));
    report(TestSuspiciousPoints, QStringLiteral("Suspicious points"), vrtRedundantPoints,
           pointDetails(issues.SuspiciousPoints(), outline));
    report(TestDuplicateKnots, QStringLiteral("Duplicate knots"), vrtDuplicateKnots,
           pointDetails(issues.DuplicateKnots(), outline));
    report(TestIntersectingComponents, QStringLiteral("Overlapping components"), vrtIntersecting,
           coordinateDetails(issues.IntersectingComponentsPoints()));
    report(TestIntersectingContours, QStringLiteral("Intersecting coordinates"), vrtIntersecting,
           coordinateDetails(issues.IntersectingContoursPoints()));
}

// Applies the repairs in a fixed order, each working on the outline the previous one left. Scaled
// components, intersecting components, intersecting contours and suspicious points have no repair
// here; those tests only report.
bool TProblemReportBuilder::FixLayer(TBaseGlyphLayer &aLayer)
{
    if (!FixValidations)
        return false;
    TOutlineBase &outline = *aLayer.Outline();
    bool changed = false;
    // Every step runs; none may be skipped because an earlier one changed.
    auto step = [&changed](bool aTest, const std::function<bool()> &aFix) {
        // The fix runs only with its test on, and its result can set changed but never reset it.
        if (aTest && aFix())
            changed = true;
    };
    // The condition is evaluated before the lambda runs, and hasInterpolationIssues is true only
    // after its dynamic_cast to TGlyphLayerNew succeeded. The static_cast below depends on that.
    step(TestIncompatibleLayers && hasInterpolationIssues(aLayer), [&] {
        // The alignment answers no result; a layer with interpolation
        // issues counts as changed by it.
        static_cast<TGlyphLayerNew &>(aLayer).MakeCompatible(nullptr);
        return true;
    });
    step(TestContoursWithOneOrTwoPoints, [&] { return outline.RemoveContoursWithOneAndTwoPoints(); });
    // Adds points, so it comes before the knot and redundancy steps, which then see the new points
    // too.
    step(TestOffCurveExtremeCoordinates, [&] { return outline.AddOnCurveExtremes(LocalExtremeCoordinatesDetection); });
    step(TestDuplicateKnots, [&] { return outline.FixDuplicateKnots(); });
    step(TestRedundantPoints, [&] {
        return outline.RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                             TheMaximumRedundantOnCurvePointDistance,
                                             TheMaximumRedundantOffCurvePointDistance);
    });
    step(TestEmptyComponents, [&] { return outline.RemoveEmptyComponents(); });
    step(TestDuplicateComponents, [&] { return outline.RemoveDuplicateComponents(); });
    step(TestDuplicateContours, [&] { return outline.RemoveDuplicateContours(); });
    // Comes last, so directions are corrected only on the contours left after the removals above.
    step(TestContoursWithIncorrectDirection, [&] { return outline.CorrectContourDirections(); });
    // TrueType instructions address points by number, so they no longer fit once points or
    // contours have been added or removed. An unchanged layer keeps its hinting.
    if (changed)
        outline.RemoveHintingData();
    return changed;
}

} // namespace vt
