/*
 * Copies the stored test choices one by one into the report builder before a run. The settings are
 * only read: a test held back because the font has a single master keeps its stored choice for the
 * next font.
 */
#include "gui/automation/ValidationSettings.h"

#include "automation/validation/ProblemReportBuilder.h"
#include "gui/shell/ApplicationSettings.h"

namespace vt {

void ApplyValidationSettings(const shell::TAppSettings &aSettings, bool aSeveralMasters,
                             TProblemReportBuilder &aBuilder)
{
    aBuilder.TestDuplicateComponents = aSettings.TestDuplicateComponents;
    aBuilder.TestEmptyComponents = aSettings.TestEmptyComponents;
    aBuilder.TestScaledComponents = aSettings.TestScaledComponents;
    aBuilder.TestIntersectingComponents = aSettings.TestIntersectingComponents;
    aBuilder.TestDuplicateContours = aSettings.TestDuplicateContours;
    aBuilder.TestContoursWithOneOrTwoPoints = aSettings.TestContoursWithOneOrTwoPoints;
    aBuilder.TestOffCurveExtremeCoordinates = aSettings.TestOffCurveExtremeCoordinates;
    aBuilder.TestRedundantPoints = aSettings.TestRedundantPoints;
    aBuilder.TestDuplicateKnots = aSettings.TestDuplicateKnots;
    // The two names differ, but this is the setting behind the wizard's "Overlapping contours"
    // box.
    aBuilder.TestIntersectingContours = aSettings.TestIntersectingCoordinates;
    aBuilder.TestContoursWithIncorrectDirection = aSettings.TestContoursWithIncorrectDirection;
    aBuilder.TestSuspiciousPoints = aSettings.TestSuspiciousPoints;
    aBuilder.TestIncompatibleLayers = aSeveralMasters && aSettings.TestIncompatibleLayers;
    // Reads the builder's flag set just above, so the order matters. With one master and both
    // settings on, the line above gives false and so does this one.
    aBuilder.TestUnbalancedComponents = aBuilder.TestIncompatibleLayers && aSettings.TestUnbalancedComponents;
    aBuilder.FixValidations = aSettings.TestFixDetectedProblems;
    aBuilder.LocalExtremeCoordinatesDetection = aSettings.LocalExtremeCoordinatesDetection;
}

} // namespace vt
