// A small document for the validation tests: a controller with a scripted
// user interface and a one-master font to which glyphs of straight contours
// and further masters are added.
#pragma once

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"

#include <QBuffer>

#include <utility>
#include <vector>

namespace vt::test {

using TPoints = std::vector<std::pair<double, double>>;

// TrueType outer contours run clockwise.
const TPoints kClockwise = {{100, 0}, {100, 400}, {500, 400}, {500, 0}};
const TPoints kCounterClockwise = {{100, 0}, {500, 0}, {500, 400}, {100, 400}};

inline void AddContour(TOutlineBase &aOutline, const TPoints &aPoints)
{
    TContour &c = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
    for (auto [x, y] : aPoints)
        c.AddNewPointDouble(x, y, true);
    aOutline.Changed();
}

struct Document {
    TScriptedDocumentUI ui;
    TTrueTypeFontManager manager;
    TFontContainer &font;

    Document() : font(manager.FontContainer())
    {
        manager.SetUI(&ui);
        font.Init(false, 0);
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    // A glyph whose default layer has those contours.
    TGlyphContainer &add(const QString &aName, std::initializer_list<TPoints> aContours)
    {
        font.BeginUpdate();
        TGlyphContainer *glyph = font.AddGlyph(aName);
        for (const TPoints &points : aContours)
            AddContour(*glyph->MainOutline(), points);
        font.EndUpdate();
        return *glyph;
    }

    TFontMaster *addMaster(const QString &aName)
    {
        TFontMaster *master = font.FontMasters().AddMaster();
        master->SetName(aName);
        for (int g = 0; g < font.Count(); ++g)
            font.Items(g)->Layers().ForceMaster(master, false);
        return master;
    }

    QByteArray fontStream()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        font.SaveToProjectStreamEx(buffer);
        return buffer.data();
    }
};

} // namespace vt::test
