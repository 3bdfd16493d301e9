// The selection operations of the controller (no undo step): selecting the
// composites, inverting, selecting one glyph or layer, the preview text of
// the selection, and the combined properties of the selected glyphs that
// the property panels show and the property commands compare with.
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"

namespace vt {

namespace {

// Counts glyphs, not characters: a "/name" entry uses up one of the 255 just as a single letter
// does, so the text can be longer than this.
constexpr int kPreviewLimit = 255;

// Surrogates are excluded because they stand for no character on their own: 0xD7FF and 0xE000
// pass, 0xD800 to 0xDFFF do not.
bool isScalarValue(qint64 aCodePoint)
{
    return aCodePoint >= 0 && aCodePoint <= 0x10FFFF && (aCodePoint < 0xD800 || aCodePoint > 0xDFFF);
}

// The slash counts as a control because the preview text uses it to introduce a glyph name.
// Negative values also match, but the caller tests for those first.
bool isPreviewControl(qint64 aCodePoint)
{
    return aCodePoint <= 31 || (aCodePoint >= 127 && aCodePoint <= 159) || aCodePoint == u'/';
}

// Merges one layer into the running combination. The number always comes from the layer's own
// metrics; only the text beside it depends on where the metric's expression is set.
void addLayer(TCombinedGlyphProperties &aProperties, const TGlyphContainer &aGlyph, const TBaseGlyphLayer &aLayer,
              bool aInterpolated)
{
    aProperties.fInterpolated.Add(aInterpolated);
    if (aLayer.TagObject().TagType() != ttNone)
        aProperties.AddTagLayer(aLayer.TagObject());
    const TOutlineMetrics &metrics = aLayer.Metrics();
    // Both arrays are indexed by the loop's metric number, so their order must follow edLSB to
    // edAH, with edLSB being 0.
    const int values[] = {metrics.IntValueLSBSlanted(), metrics.IntValueRSBSlanted(), metrics.IntValueAW(),
                          metrics.IntValueTSB(),        metrics.IntValueBSB(),        metrics.IntValueAH()};
    TCombinedPairStringInteger *fields[] = {&aProperties.fLSB, &aProperties.fRSB, &aProperties.fAW,
                                            &aProperties.fTSB, &aProperties.fBSB, &aProperties.fAH};
    for (int m = edLSB; m <= edAH; ++m) {
        const auto metric = TExpressionDestination(m);
        QString text;
        // With a left side bearing of 50, a layer target gives the layer's expression, a value
        // target gives "50", and otherwise the glyph's expression is used; the number added is 50
        // in each case.
        if (metrics.Target(metric) == etLayer)
            text = metrics.Expression(metric);
        else if (metrics.Target(metric) == etValue)
            text = QString::number(values[m]);
        else
            text = aGlyph.GlyphExpression(metric);
        fields[m]->Add(text, values[m]);
    }
}

} // namespace

void TTrueTypeFontManager::SelectComposites()
{
    fSelectedGlyphList->Clear();
    for (int g = 0; g < fFontContainer->Count(); ++g) {
        // A glyph may have no main outline; it then stays unselected.
        const TOutlineBase *outline = fFontContainer->Items(g)->MainOutline();
        if (outline && outline->GlyphType() == gtComposite)
            fSelectedGlyphList->SetSelected(g, true);
    }
    fFontContainer->ForceSyncSelection();
}

void TTrueTypeFontManager::InvertGlyphSelection()
{
    if (fFontContainer->Count() == 0)
        return;
    for (int g = 0; g < fFontContainer->Count(); ++g)
        fSelectedGlyphList->SetSelected(g, !fSelectedGlyphList->Selected(g));
    fFontContainer->ForceSyncSelection();
}

void TTrueTypeFontManager::SetSelectedGlyph(const TGlyphContainer &aGlyph)
{
    // The layer is set before the selection is synchronized, here from the font's current layer
    // instance; SetSelectedGlyphLayer takes it from the glyph layer's master instead.
    fSelectedLayerInstance->Assign(fFontContainer->LayerInstance());
    fSelectedGlyphList->SelectSingleGlyph(aGlyph.GetGlyphIndex());
    fFontContainer->ForceSyncSelection();
}

void TTrueTypeFontManager::SetSelectedGlyphLayer(const TGlyphLayerMaster &aGlyphLayer)
{
    fSelectedLayerInstance->SetLayer(aGlyphLayer.Master());
    fSelectedGlyphList->SelectSingleGlyph(aGlyphLayer.GlyphIndex());
    fFontContainer->ForceSyncSelection();
}

QString TTrueTypeFontManager::GetSelectedGlyphsPreviewText() const
{
    QString text;
    int contributions = 0;
    for (int index : fSelectedGlyphList->Values()) {
        if (contributions >= kPreviewLimit)
            break;
        const TGlyphContainer *glyph = fFontContainer->Items(index);
        const qint64 codePoint = glyph->GetFirstCodePoint();
        // A glyph without a code point, or with one that is a control or the slash, is written by
        // name: a glyph named "slash" at 47 becomes "/slash".
        if (codePoint < 0 || (isScalarValue(codePoint) && isPreviewControl(codePoint))) {
            text += u'/' + glyph->Name();
        } else if (isScalarValue(codePoint)) {
            const char32_t character = char32_t(codePoint);
            // Above 0xFFFF this appends a surrogate pair, so one glyph can add two QChars.
            text += QString::fromUcs4(&character, 1);
        } else {
            // Surrogates and values above 0x10FFFF add nothing and do not count towards the limit.
            continue;
        }
        ++contributions;
    }
    return text;
}

TCombinedGlyphProperties TTrueTypeFontManager::CalcCombinedGlyphProperties()
{
    TCombinedGlyphProperties properties;
    properties.Init();
    const bool acrossLayers = fEditAcrossLayers;
    const TBaseLayer *shown = fSelectedLayerInstance->Layer();
    for (int index : fSelectedGlyphList->Values()) {
        TGlyphContainer &glyph = *fFontContainer->Items(index);
        properties.AddOTType(glyph.fOTType);
        properties.fOTComp.Add(glyph.fLigaCompCount);
        properties.AddTagGlyph(glyph.TagObject());
        properties.fNote.Add(glyph.fGlyphNote);
        // Null either when no layer is shown or when this glyph lacks the shown one; only the
        // second case asks for an instance below.
        TGlyphLayerMaster *layer = shown ? glyph.Layers().FindByLayer(shown) : nullptr;
        if (!layer && shown) {
            // The instance is owned here and released at the end of the block, so its layer is
            // added while it is still alive.
            const std::unique_ptr<TLayerInstance> instance = glyph.Layers().InstanceNeededEx(*shown);
            if (instance && instance->Layer())
                addLayer(properties, glyph, *instance->Layer(), true);
        }
        if (acrossLayers) {
            // The glyph's own layers come on top of an interpolated one: a glyph with three layers
            // but not the shown one adds four entries here, and only the interpolated one when not
            // editing across layers.
            for (int l = 0; l < glyph.Layers().Count(); ++l)
                addLayer(properties, glyph, *glyph.Layers().Items(l), false);
        } else if (layer) {
            addLayer(properties, glyph, *layer, false);
        }
    }
    return properties;
}

} // namespace vt
