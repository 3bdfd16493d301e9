/*
 * Draws a sample text twice into one image, above with the font's own metrics and the features
 * kern and palt, below with the gaps that the optical engine computes. DrawOpticalPreview sets up
 * the engine, then uses the same glyph run for both lines: each is laid out and drawn before the
 * positions change for the next. The helpers share one scale from font units to pixels, so the two
 * lines can be compared directly.
 */
#include "gui/automation/OpticalPreview.h"

#include "automation/metrics/OpticalMetrics.h"
#include "document/FontContainer.h"
#include "layout/shaping/DrawItDirect.glyphrun.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

constexpr double kPreviewPoints = 28;
constexpr int kInsetX = 16;
constexpr int kInsetY = 12;

// Lines from the top of their ascent, as tall as the font's Windows ascent
// and descent at the location.
void layOut(TGlyphRun &aRun, const QImage &aImage, const TRunLayoutMetrics &aMetrics, double aTop, double aScale)
{
    const TDoubleRect area{kInsetX, kInsetY, double(aImage.width() - kInsetX), double(aImage.height() - kInsetY)};
    aRun.CalcPositions(area, {kInsetX, aTop}, gdmMonochrome, true, true, aMetrics, wmHorizontalTB, false, true,
                       aScale);
}

void draw(QImage &aImage, const TGlyphRun &aRun, double aScale)
{
    TOutlineDrawOptions options;
    options.DrawLine = false;
    options.FillBackground = false;
    TDrawColorRecord colors;
    InitDrawColorRecord(colors);
    DrawItDirect::DrawGlyphRun(aImage, aRun, nullptr, colors, options, aScale);
}

// Each neighbouring pair of a segment moves by its optical adjustment.
void applyOpticalGaps(TGlyphRun &aRun, TOpticalMetrics &aEngine)
{
    for (int s = 0; s < aRun.Count(); ++s) {
        TScriptSegment &segment = *aRun[s];
        // Pairs are formed within a segment, not across two of them; a segment with fewer than two
        // glyphs is passed over.
        for (int i = 0; i + 1 < segment.Count(); ++i) {
            TGlyphPositioning *left = segment[i];
            TGlyphPositioning *right = segment[i + 1];
            const TKernPair *gap = aEngine.KernValueOfChars(left->OriginalCodepoint(), right->OriginalCodepoint());
            // A pair without a computed value or without glyphs keeps its spacing.
            if (!gap || !gap->Found || !left->Glyph() || !right->Glyph())
                continue;
            TGlyphLayerMaster *leftLayer = aEngine.MasterLayerOf(left->Glyph());
            TGlyphLayerMaster *rightLayer = aEngine.MasterLayerOf(right->Glyph());
            if (!leftLayer || !rightLayer)
                continue;
            // The optical gap replaces the two bearings between the glyphs. With an advance of
            // 1000, a gap of 80, a right bearing of 60 and a left bearing of 40, the new advance
            // is 1000 + 80 - 60 - 40 = 980, which brings the pair 20 units closer.
            left->fXAdvance = qint16(left->fXAdvance + gap->Value - RoundToInt(leftLayer->Metrics().ValueRSB())
                                     - RoundToInt(rightLayer->Metrics().ValueLSB()));
        }
    }
}

TRunLayoutMetrics lineMetricsAt(TFontContainer &aFont, const TBaseLayer *aLayer)
{
    const TBaseLayer *layer = aLayer ? aLayer : aFont.FontMasters().DefaultMaster();
    // With no master to ask, the line is one em high, all of it above the baseline.
    if (!layer)
        return {double(aFont.UnitsPerEm()), 0, double(aFont.UnitsPerEm())};
    // Kept in a local because the metrics reference points into it.
    const std::unique_ptr<TMetricsInstance> instance = aFont.FontMasters().MetricsNeeded(*layer);
    const TVariationMetrics &metrics = instance->Metrics();
    // The Windows descent counts downwards as a positive number, so it is negated for the layout
    // and added for the height: 1900 and 400 give 1900, -400 and 2300.
    return {double(metrics.WinAscent()), -double(metrics.WinDescent()),
            double(metrics.WinAscent() + metrics.WinDescent())};
}

} // namespace

QString PreviewTextOf(const QString &aText)
{
    const QString text = aText.trimmed();
    return text.isEmpty() ? QStringLiteral("Preview Text") : text;
}

QImage DrawOpticalPreview(TFontContainer &aFont, const TBaseLayer *aLayer, TOpticalMetrics &aEngine,
                          const TOpticalPreviewRequest &aRequest)
{
    aEngine.SetRasterHeight(TCharacterRaster::kBitmapHeight);
    // The factor is a percentage: 80 with a scale of 1.1 gives 0.88.
    aEngine.SetUpemPerc(aRequest.Factor / 100.0 * aRequest.UpemScale);
    aEngine.SetFaultFactor1(aRequest.Factor);
    aEngine.Clear();

    QImage image(aRequest.Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(aRequest.Window);
    const double size = kPreviewPoints * aRequest.PixelsPerInch / 96.0;
    // Pixels per font unit. At 96 pixels per inch and 2048 units per em it is about 0.0182, which
    // makes the em 28 points or some 37 pixels high.
    const double scale = 96.0 / (aFont.UnitsPerEm() * 72.0) * size;

    TGlyphRun run(&aFont);
    run.AddString(PreviewTextOf(aRequest.Text), aLayer);
    run.Prepare(0);
    TOpenTypeFeatureTagRecList features;
    features.AddFeature(TOpenTypeFeatureTagRec::FromSignature(TagSignature('k', 'e', 'r', 'n')));
    features.AddFeature(TOpenTypeFeatureTagRec::FromSignature(TagSignature('p', 'a', 'l', 't')));
    for (int s = 0; s < run.Count(); ++s)
        ApplyToRun(aFont.GetFeatureSet(), *run[s], features, true, 0);
    const TRunLayoutMetrics lines = lineMetricsAt(aFont, aLayer);
    layOut(run, image, lines, kInsetY, scale);
    draw(image, run, scale);

    // The first line is already in the image, so the run can be reused. The reset has to precede
    // the optical gaps, because applyOpticalGaps adds to the advances it finds.
    run.ResetPositions();
    applyOpticalGaps(run, aEngine);
    // A negative number skips the treatment of the figures.
    if (aRequest.Figures >= 0)
        run.TabularFigures(aRequest.Figures, aEngine.UpemPerc());
    // The second line starts 1.25 ascents below the first, rounded to whole pixels. An ascent of
    // 1900 at a scale of 0.0182 gives 43, so its top is at 12 + 43 = 55.
    layOut(run, image, lines, kInsetY + double(RoundToInt(1.25 * lines.ClippingAscent * scale)), scale);
    draw(image, run, scale);
    return image;
}

} // namespace vt
