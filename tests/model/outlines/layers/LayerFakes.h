// A small font for layer tests: glyphs with layers for the font's masters,
// seen by the layers through the same interfaces as the document's glyph and
// font containers; rectangles and components to give outlines ink.
#pragma once

#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/TagSettings.h"

#include <memory>
#include <vector>

namespace vt::test {

// The two classes need each other: a glyph refers to its font, and the font's inline methods use
// whole glyphs. Glyph methods that look into the font are therefore defined after both.
class LayerFont;

// A glyph whose answers are plain public fields that a test sets directly. It is owned by its font
// and keeps a reference to it, so it cannot outlive the font.
class LayerGlyph : public TLayeredGlyph {
public:
    LayerGlyph(LayerFont &aFont, const QString &aName, int aIndex);

    LayerFont &font;
    QString name;
    int index;
    // Collects what the layers report through ChangeStates and keeps it until something leaves the
    // state again.
    TGlyphContainerStates states;
    QList<qint32> codePoints;
    bool mark = false;

    TLayeredFont *LayeredFont() const override;
    QList<qint32> CodePoints() const override { return codePoints; }
    bool UsedAsMark() const override { return mark; }
    void ChangeStates(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave) override
    {
        // Entering comes first, so a state named in both sets ends up cleared.
        states = (states + aEnter) - aLeave;
    }
    QString GlyphName() const override { return name; }
    int GlyphIndex() const override { return index; }
    TGlyphContainerStates GlyphStates() const override { return states; }
    qint32 PreferredCodePoint() const override { return -1; }

    // Needs a usable layer: after Clear, or with all layers ignored, DefaultMaster is null and
    // must not be dereferenced.
    TGlyphLayerMaster &Main() const { return *Layers().DefaultMaster(); }

    // Colour, as the document's glyph keeps it: layers of other glyphs with
    // palette entries, and an SVG document.
    struct ColorLayer {
        // Not owned. It may be null, in which case drawing skips the layer.
        LayerGlyph *glyph;
        qint32 entry;
    };
    QList<ColorLayer> colorLayers;
    QByteArray svg;
    int ColorGlyphCount() const override { return int(colorLayers.size()); }
    TLayeredGlyph *ColorLayerGlyph(int aIndex) const override
    {
        return aIndex >= 0 && aIndex < ColorGlyphCount() ? colorLayers[aIndex].glyph : nullptr;
    }
    qint32 ColorLayerEntry(int aIndex) const override
    {
        // An index out of range gives 0, which is also a real palette entry; only the null from
        // ColorLayerGlyph tells the two apart.
        return aIndex >= 0 && aIndex < ColorGlyphCount() ? colorLayers[aIndex].entry : 0;
    }
    const QByteArray &ColorSVGBytes() const override { return svg; }
    bool ValidPalette(int aPaletteIndex) const override;
    void DrawColorLayers(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                         const TOutlinePositionScaleTransformData &aTransform) const override;
};

// Owns the axes, masters, tags and glyphs that the layers under test look up. The interface hands
// out mutable references from const methods, hence the const_casts in the accessors.
class LayerFont : public TLayeredFont {
public:
    // With aWeightAxis the font varies on wght 100..400..900; its default
    // master "Regular" sits at 400.
    explicit LayerFont(bool aWeightAxis = false) : masters(axes)
    {
        if (aWeightAxis)
            AddAxis(axes, "wght", 100, 400, 900);
        // Made with or without the axis, because Add needs a default master for each new glyph's
        // layer.
        masters.AddDefault()->SetName(QStringLiteral("Regular"));
    }
    // Normalizes the weight around 400, with 300 units below and 500 above: 100 gives -1, 650
    // gives 0.5 and 900 gives 1. Nothing is clamped. The tuple has one coordinate, so the font
    // should have been made with its weight axis.
    TFontMaster *AddMaster(double aWeight, const QString &aName)
    {
        TFontMaster *master = masters.AddMaster(TVarTuple{aWeight < 400 ? (aWeight - 400) / 300 : (aWeight - 400) / 500});
        master->SetName(aName);
        return master;
    }

    // A glyph with a layer for the default master.
    LayerGlyph &Add(const QString &aName)
    {
        // The index is the count before the push, so the first glyph gets 0. Each glyph has its
        // own allocation, which keeps references returned earlier valid when the vector grows.
        glyphs.push_back(std::make_unique<LayerGlyph>(*this, aName, int(glyphs.size())));
        glyphs.back()->Layers().AddMaster(masters.DefaultMaster());
        return *glyphs.back();
    }
    // Clears every glyph's once-per-update guards.
    void NewUpdate()
    {
        // Only these two guards are left; other recorded states stay for the test to check.
        for (auto &g : glyphs)
            g->ChangeStates({}, {gsProcessedLinkedMetrics, gsAutoAttachProcessed});
    }

    int GlyphCount() const override { return int(glyphs.size()); }
    TGlyphContainerLookups *GlyphAt(int aIndex) const override
    {
        // The range is checked on the signed index, before the cast would turn a negative one into
        // a huge position.
        return aIndex >= 0 && aIndex < GlyphCount() ? glyphs[std::size_t(aIndex)].get() : nullptr;
    }
    TGlyphContainerLookups *GlyphNamed(const QString &aName) const override { return LayeredGlyphNamed(aName); }
    double ItalicAngle(const TBaseLayer *) const override { return 0; }
    TFontMasters &FontMasters() const override { return const_cast<TFontMasters &>(masters); }
    TVariationAxes &VariationAxes() const override { return const_cast<TVariationAxes &>(axes); }
    TTagSettings &Tags() const override { return const_cast<TTagSettings &>(tags); }
    int UnitsPerEm() const override { return unitsPerEm; }
    // Spaces around the requested name are ignored, but not those in a stored name. The first of
    // several glyphs with one name wins, and an unknown name gives null.
    TLayeredGlyph *LayeredGlyphNamed(const QString &aName) const override
    {
        for (const auto &g : glyphs)
            if (g->name == aName.trimmed())
                return g.get();
        return nullptr;
    }
    // Shifts the components that refer to the glyph, horizontally and in each glyph's main outline
    // only. Glyphs without a default layer have no main outline and are passed over.
    void MoveCompositeMembers(const TGlyphContainerLookups *aGlyph, double aDx) override
    {
        for (const auto &g : glyphs)
            if (TOutlineBase *o = g->MainOutline())
                o->MoveGlyph(aGlyph, aDx, 0);
    }

    // Each palette's colours by entry; entry 0xFFFF paints foreground.
    QList<QList<TAlphaColor>> palettes;
    TAlphaColor foreground = 0xFF000000;

    // Declared before the masters, which are constructed with a reference to it.
    TVariationAxes axes;
    TFontMasters masters;
    TTagSettings tags;
    int unitsPerEm = 1000;
    // Declared last and so destroyed first, while the masters and axes that the glyphs' layers
    // refer to still exist.
    std::vector<std::unique_ptr<LayerGlyph>> glyphs;
};

// Makes no layer; Add does that once the glyph is stored in the font.
inline LayerGlyph::LayerGlyph(LayerFont &aFont, const QString &aName, int aIndex)
    : font(aFont), name(aName), index(aIndex)
{
}

inline TLayeredFont *LayerGlyph::LayeredFont() const
{
    return &font;
}

inline bool LayerGlyph::ValidPalette(int aPaletteIndex) const
{
    return aPaletteIndex >= 0 && aPaletteIndex < font.palettes.size();
}

// Each layer's outline filled with its entry's colour (opaque black for an
// entry the palette lacks), the background with the first layer only.
inline void LayerGlyph::DrawColorLayers(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                                        const TOutlinePositionScaleTransformData &aTransform) const
{
    // The index is not checked here, so callers ask ValidPalette first.
    const QList<TAlphaColor> &palette = font.palettes[aOptions.PaletteIndex];
    TOutlineDrawOptions options = aOptions;
    for (const ColorLayer &layer : colorLayers) {
        // 0xFFFF is tested before the range, or it would count as a missing entry. With a palette
        // of two colours, entries 0 and 1 are looked up and 5 gives black.
        options.FillColor = layer.entry == 0xFFFF                              ? font.foreground
                            : layer.entry >= 0 && layer.entry < palette.size() ? palette[layer.entry]
                                                                               : 0xFF000000u;
        if (TOutlineBase *outline = layer.glyph ? layer.glyph->MainOutline() : nullptr)
            DrawItDirect::DrawOutline(aCanvas, outline->Elements(), options, aTransform);
        // Painting the background again would cover the layers already drawn, and repeated metrics
        // shading would darken the picture with each layer.
        options.FillBackground = false;
        options.ShowMetrics = false;
    }
}

// A closed quadratic rectangle.
inline void AddRect(TOutlineBase &aOutline, double aLeft, double aBottom, double aRight, double aTop)
{
    // The points run from bottom left over top left and top right to bottom right, so index 2 is
    // the top right corner that the interpolation tests read. All rectangles share this direction,
    // so one inside another is a hole only by the even-odd rule.
    TContour &c = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
    c.AddNewPointDouble(aLeft, aBottom, true);
    c.AddNewPointDouble(aLeft, aTop, true);
    c.AddNewPointDouble(aRight, aTop, true);
    c.AddNewPointDouble(aRight, aBottom, true);
    // The points went straight into the contour, so the outline is told once the shape is
    // complete; this is what makes dependent data such as compatibility fresh.
    aOutline.Changed();
}

// A glyph whose default layer holds one rectangle and the advance aAW.
inline LayerGlyph &AddBox(LayerFont &aFont, const QString &aName, double aLeft, double aRight, double aAW,
                          double aBottom = 0, double aTop = 500)
{
    // With left 40, right 460 and advance 500, both side bearings are 40.
    LayerGlyph &g = aFont.Add(aName);
    AddRect(*g.MainOutline(), aLeft, aBottom, aRight, aTop);
    g.Main().Metrics().InitAW(aAW);
    return g;
}

// The new component is appended, so it is found as the last element. The returned reference points
// into the outline; a test that changes the scale or offset through it has to call Changed again.
inline TCompositeMember &AddMember(TOutlineBase &aOutline, LayerGlyph &aGlyph, double aDx, double aDy = 0)
{
    aOutline.AddGlyphMember(&aGlyph);
    TOutlineComponent *c = aOutline.Elements().Items(aOutline.Elements().Count() - 1)->AsComponent();
    c->Component().Move(aDx, aDy);
    aOutline.Changed();
    return c->Component();
}

} // namespace vt::test
