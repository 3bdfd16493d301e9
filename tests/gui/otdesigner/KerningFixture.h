// A small font for the kerning lists, pickers and page: square glyphs with
// code points and a feature set with classes and one pair subtable.
#pragma once

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/controller/ControllerProject.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <memory>

namespace vt::otdesigner::test {

struct TKerningFont {
    // Glyphs: 0 .notdef and 1 space of a new font, then 2 A (U+0041),
    // 3 a (U+0061), 4 aacute (U+00E1) and 5 V (U+0056), squares 500 units
    // wide from x 50 with an advance of 600.
    TKerningFont()
    {
        TFontContainer &font = Font();
        font.Init(false, 8);
        font.BeginUpdate();
        const struct {
            const char *name;
            int codePoint;
        } glyphs[] = {{"A", 0x41}, {"a", 0x61}, {"aacute", 0xE1}, {"V", 0x56}};
        for (const auto &g : glyphs) {
            TGlyphContainer *glyph = font.AddGlyph(QString::fromLatin1(g.name));
            TContour &c = glyph->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
            for (auto [x, y] : {std::pair{50, 0}, {550, 0}, {550, 600}, {50, 600}})
                c.AddNewPointDouble(x, y, true);
            glyph->Layers().DefaultMaster()->Metrics().InitAW(600);
            font.AddCharacter(g.codePoint, glyph->GetGlyphIndex());
        }
        font.EndUpdate();
    }

    TFontContainer &Font() const { return fManager->FontContainer(); }
    TOpenTypeFeatureSet &Set() const { return Font().GetFeatureSet(); }
    TGlyphClass *AddClass(const QString &aName, const QList<int> &aGlyphs) const
    {
        auto glyphClass = Set().GlyphClasses().AddGlyphClass(gcsUser, aName);
        glyphClass->AddGlyphByIDs(aGlyphs);
        return Set().GlyphClasses().Add(std::move(glyphClass));
    }
    TGlyphClass *Single(int aGlyph) const { return Set().GlyphClasses().ForceByGlyphId(aGlyph); }
    // A pair of the two classes with one value layer per side at the default
    // master, the first side's x advance aKerning.
    static std::unique_ptr<TGPOSPair> MakePair(TOpenTypeFeatureSet &aSet, TGlyphClass *aFirst, TGlyphClass *aSecond,
                                               int aKerning)
    {
        auto pair = std::make_unique<TGPOSPair>(&aSet, aFirst, aSecond);
        pair->LayersFirst().SetEmpty();
        pair->LayersSecond().SetEmpty();
        pair->LayersFirst().First()->Value().SetXAdvance(aKerning);
        return pair;
    }

    std::unique_ptr<TTrueTypeFontManager> fManager = CreateFontManager();
};

} // namespace vt::otdesigner::test
