// TProblemReportBuilder: turns the findings of glyph layers (TOutlineIssues)
// into report nodes, one finding node per enabled test with findings, in a
// fixed order under a glyph node (and, in a font of several masters, a layer
// node) made just before the first finding; and applies the fixes of the
// enabled tests to a layer. One builder serves one run: the owed glyph and
// layer nodes carry over from layer to layer.
#pragma once

#include <QString>
#include <QStringList>

namespace vt {

class TBaseGlyphLayer;
class TFontContainer;
class TGlyphContainer;
class TRecurReportList;

class TProblemReportBuilder {
public:
    // Set by the caller before use.
    TFontContainer *FontContainer = nullptr;
    // Handed over by the wizard; every master layer is validated regardless.
    bool ValidateAllLayers = false;

    bool FixValidations = false;
    bool TestDuplicateComponents = true;
    bool TestEmptyComponents = true;
    bool TestScaledComponents = true;
    bool TestIntersectingComponents = true;
    bool TestDuplicateContours = true;
    bool TestContoursWithOneOrTwoPoints = true;
    bool TestOffCurveExtremeCoordinates = true;
    bool TestRedundantPoints = true;
    bool TestSuspiciousPoints = true;
    bool TestDuplicateKnots = true;
    bool TestIntersectingContours = true;
    bool TestContoursWithIncorrectDirection = true;
    bool TestIncompatibleLayers = false;
    bool TestUnbalancedComponents = false;
    // What the redundant-point and extreme fixes are given.
    bool AllowOnCurveDiagonals = false;
    bool AllowOffCurveDiagonals = false;
    double TheMaximumRedundantOnCurvePointDistance = 0;
    double TheMaximumRedundantOffCurvePointDistance = 0;
    bool LocalExtremeCoordinatesDetection = false;

    // The test switches by their property name without "Test"
    // ("DuplicateComponents", ...), in declaration order.
    static const QStringList &TestNames();
    // Every test off, then the named ones on; false at the first unknown name.
    bool SelectTests(const QStringList &aNames);

    // Every master layer of the glyph, into the root aReportList.
    void AddGlyphReport(TGlyphContainer &aGlyphContainer, TRecurReportList &aReportList);
    // The one layer, under a glyph node and never a layer node.
    void AddLayerReport(TBaseGlyphLayer &aLayer, TRecurReportList &aReportList);
    // The fixes of the enabled tests; true when the layer changed (its
    // hinting then goes). False at once while FixValidations is off.
    bool FixLayer(TBaseGlyphLayer &aLayer);

private:
    bool *testByName(const QString &aName);
    void addLayer(TBaseGlyphLayer &aLayer, TRecurReportList &aReportList);
    bool hasInterpolationIssues(TBaseGlyphLayer &aLayer) const;
    // The node that receives aLayer's next finding, making the owed headers.
    TRecurReportList &activeNode(TBaseGlyphLayer &aLayer, TRecurReportList &aReportList);

    bool fNeedsHeaderGlyph = false;
    bool fNeedsHeaderLayer = false;
    TRecurReportList *fReportItemGlyph = nullptr;
    TRecurReportList *fReportItemActive = nullptr;
};

} // namespace vt
