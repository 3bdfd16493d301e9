// A document on DejaVu Sans whose glyph "A" is replaced by rectangles the
// tests place, so that bearings, widths and points are known exactly.
#pragma once

#include "automation/transform/TransformationThread.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace vt::test {

struct TTransformDocument {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;

    TTransformDocument()
    {
        manager->SetUI(&ui);
        EXPECT_TRUE(
            manager->LoadFontFromFileEx(systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))).Succeeded());
        manager->SelectedLayerInstance().SetLayer(Font().FontMasters().DefaultMaster());
    }

    TFontContainer &Font() const { return manager->FontContainer(); }
    int Glyph(const char *aName) const { return Font().GlyphIndexByName(QString::fromLatin1(aName)); }
    TGlyphLayerMaster &Layer(const char *aName) const { return *Font().Items(Glyph(aName))->Layers().Items(0); }
    TOutlineElements &Elements(const char *aName) const { return Layer(aName).Outline()->Elements(); }

    // Glyph aName becomes the rectangles (left, bottom, right, top), drawn
    // clockwise as quadratic contours, with advance width aWidth.
    void SetRectangles(const char *aName, const QList<TDoubleRect> &aRectangles, double aWidth) const
    {
        TGlyphLayerMaster &layer = Layer(aName);
        TOutlineElements &elements = layer.Outline()->Elements();
        elements.Clear();
        for (const TDoubleRect &r : aRectangles) {
            TContour &c = elements.AddPath(bcQuadraticTTF)->Contour();
            c.AddNewPointDouble(r.Left, r.Top, true);
            c.AddNewPointDouble(r.Left, r.Bottom, true);
            c.AddNewPointDouble(r.Right, r.Bottom, true);
            c.AddNewPointDouble(r.Right, r.Top, true);
        }
        layer.Outline()->Changed();
        layer.Metrics().InitAW(aWidth);
    }
    // The first point of contour aContour of the glyph.
    TCoordinatePoint Point(const char *aName, int aContour, int aPoint) const
    {
        return Elements(aName)[aContour]->AsPath()->Contour().Items(aPoint)->Coordinate;
    }
};

// (left, bottom, right, top) in font units with y up.
inline TDoubleRect Box(double aLeft, double aBottom, double aRight, double aTop)
{
    return TDoubleRect{aLeft, aBottom, aRight, aTop};
}

} // namespace vt::test
