// The glyph window's controller seen as the Transform panel's target.
#pragma once

#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/shell/FrameTransform.h"

namespace vt {

// The controller's transforms as the Transform panel asks for them.
class TControllerTransformTarget final : public shell::ITransformTarget {
public:
    // Holds no state of its own beyond the reference, so the controller must outlive this object.
    explicit TControllerTransformTarget(TControllerGlyph &aController) : fController(aController) {}
    TSelectionMetrics CalcSelectionMetrics(TWorkingPoint aWorkingPoint) override
    {
        return fController.CalcSelectionMetrics(aWorkingPoint);
    }
    // Arguments pass through unchanged here and in the transforms below. Nothing is converted or
    // range checked on the way, so the panel and the controller must agree on units and on the
    // sense of the angles.
    void ApplyPosition(const TCoordinatePoint &aPerformPoint, double aValueX, double aValueY) override
    {
        fController.ApplyPosition(aPerformPoint, aValueX, aValueY);
    }
    void ApplyScale(const TCoordinatePoint &aPerformPoint, double aScaleX, double aScaleY) override
    {
        fController.ApplyScale(aPerformPoint, aScaleX, aScaleY);
    }
    void ApplyRotation(const TCoordinatePoint &aPerformPoint, double aAngle) override
    {
        fController.ApplyRotation(aPerformPoint, aAngle);
    }
    void ApplySkew2(const TCoordinatePoint &aPerformPoint, double aAngleX, double aAngleY) override
    {
        fController.ApplySkew2(aPerformPoint, aAngleX, aAngleY);
    }

private:
    // Bound once in the constructor; being a reference, it also rules out assigning one target to
    // another.
    TControllerGlyph &fController;
};

} // namespace vt
