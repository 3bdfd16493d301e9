// What glyph layers need of the glyph and the font that own them: the font's
// masters, axes and tag colours, glyphs by name, the glyph-level metric
// expressions, the glyph's anchor and colour-glyph selections, and the
// once-per-update evaluation of linked metrics, and the glyph's colour (its
// colour layers and SVG document). TLayeredGlyph holds the glyph's share of
// this (its layers among it), so that the font document's glyph container and
// the test fakes keep one implementation; the colour itself belongs to the
// font document, which the layers do not link, so they ask for it here.
#pragma once

#include "model/outlines/BasicExpression.h"
#include "model/outlines/GlyphContainerLookups.h"
#include "model/outlines/PointSelection.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/MetricExpressions.h"

#include <QString>

#include <array>
#include <memory>

class QImage;

namespace vt {

struct TOutlineDrawOptions;
struct TOutlinePositionScaleTransformData;
class TFontMasters;
class TLayeredGlyph;
class TTagSettings;
class TVariationAxes;

class TLayeredFont : public TFontGlyphLookups {
public:
    virtual TFontMasters &FontMasters() const = 0;
    virtual TVariationAxes &VariationAxes() const = 0;
    virtual TTagSettings &Tags() const = 0;
    // Nil when absent.
    virtual TLayeredGlyph *LayeredGlyphNamed(const QString &aName) const = 0;
    virtual int UnitsPerEm() const = 0;
    // In every glyph, the components placing aGlyph in the default master
    // layer move by (aDx, 0).
    virtual void MoveCompositeMembers(const TGlyphContainerLookups *aGlyph, double aDx) = 0;
};

class TLayeredGlyph : public TGlyphContainerLookups {
public:
    TLayeredGlyph();
    ~TLayeredGlyph() override;
    TLayeredGlyph(const TLayeredGlyph &) = delete;
    TLayeredGlyph &operator=(const TLayeredGlyph &) = delete;

    virtual TLayeredFont *LayeredFont() const = 0;
    virtual void ChangeStates(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave) = 0;
    // One of the glyph's layers took a state: the font follows the glyph
    // until its update ends.
    virtual void LayerStatesEntered() {}
    // Every code point the font maps to the glyph.
    virtual QList<qint32> CodePoints() const = 0;
    // The OpenType glyph type in use is mark.
    virtual bool UsedAsMark() const = 0;

    TGlyphLayers &Layers() const { return fLayers; }
    // Made on first use: only glyphs the editor shows select anchors.
    TAnchorSelection &AnchorSelection();
    // Clears the anchor selection without making one never made.
    void ClearAnchorSelection();
    // The selected colour layers, made on first use like the anchor
    // selection; its changes reach the layers (ColorSelectionChanged).
    TElementSelection &ColorGlyphSelection();
    // Clears the colour-layer selection without making one never made.
    void ClearColorGlyphSelection();

    // The colour layers (COLR), painted first to last: each another glyph of
    // the font with a palette entry (0xFFFF: the foreground colour).
    virtual int ColorGlyphCount() const = 0;
    // Nil outside 0..ColorGlyphCount() - 1.
    virtual TLayeredGlyph *ColorLayerGlyph(int aIndex) const = 0;
    // 0 outside the layers.
    virtual qint32 ColorLayerEntry(int aIndex) const = 0;
    // The colour SVG document's bytes, empty without one.
    virtual const QByteArray &ColorSVGBytes() const = 0;
    // aPaletteIndex names one of the font's palettes.
    virtual bool ValidPalette(int aPaletteIndex) const = 0;
    // The colour layers at the transform's location, filled with the colours
    // of palette aOptions.PaletteIndex (which must be valid).
    virtual void DrawColorLayers(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                                 const TOutlinePositionScaleTransformData &aTransform) const = 0;
    // gdmColorIfAvailable becomes gdmColorCOLR with colour layers, else
    // gdmColorSVG with an SVG document, else gdmMonochrome; other modes stay.
    TGlyphDrawMode ModeNormalized(TGlyphDrawMode aMode) const;
    // Some master layer's colour layers disagree with it in offset or advance.
    bool HasColorMetricsIssues() const;

    // The glyph-level expression of a metric, shared by all layers (trimmed).
    QString GlyphExpression(TExpressionDestination aDestination) const { return fExpressions[aDestination]; }
    void SetGlyphExpression(TExpressionDestination aDestination, const QString &aExpression);

    // Once per update (until gsProcessedLinkedMetrics is cleared) every
    // master layer evaluates its expressions; aInvalidateBoxes marks the
    // outlines changed first.
    void UpdateLinkedMetrics(bool aInvalidateBoxes);

    // TGlyphContainerLookups, answered by the layers.
    TOutlineBase *MainOutline() const override { return fLayers.MainOutline(); }
    TOutlineInstance InstanceNeededEx(const TBaseLayer *aBaseLayer) const override;
    TOutlineBase *FindByLayer(const TBaseLayer *aBaseLayer) const override;
    TFontGlyphLookups *FontGlyphs() const override { return LayeredFont(); }
    void CollectMasters(QList<TFontMaster *> &aList) const override;
    double MainHorDiff() const override;

private:
    TMetricExpressions fExpressions;
    std::unique_ptr<TAnchorSelection> fAnchorSelection;
    std::unique_ptr<TElementSelection> fColorGlyphSelection;
    // Held in place, as every glyph has them, and declared last: layers reach
    // the glyph while they go, and its selections must still be there.
    mutable TGlyphLayers fLayers{this};
};

} // namespace vt
