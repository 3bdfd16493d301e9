// Font metrics calculations: the statistics over all glyphs that the font
// tables need, the font's bounding box and the additional metrics (sub- and
// superscript, strikeout, underline) of the masters.
#include "document/FontContainer.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMaster.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <cmath>
#include <numbers>

namespace vt {

namespace {

// A maximum replaced only by a greater value, with the glyph that set it.
void TakeMax(int aValue, int aGlyph, int &aMax, int &aIndex)
{
    if (aValue > aMax) {
        aMax = aValue;
        aIndex = aGlyph;
    }
}

// A minimum whose first value counts, replaced only by a smaller one.
void TakeMin(int aValue, int aGlyph, int &aMin, int &aIndex)
{
    if (aIndex < 0 || aValue < aMin) {
        aMin = aValue;
        aIndex = aGlyph;
    }
}

} // namespace

TCalculatedProperties TFontContainer::CalcCalculatedProperties(const TBaseLayer &aLayer)
{
    TCalculatedProperties p;
    p.Init();
    qint64 widthSum = 0;
    int widthCount = 0;
    for (int i = 0; i < Count(); ++i) {
        const std::unique_ptr<TLayerInstance> instance = Items(i)->Layers().InstanceNeededEx(aLayer);
        TGlyphLayerNew *layer = instance ? instance->Layer() : nullptr;
        if (!layer)
            continue;
        TOutlineBase &outline = *layer->Outline();
        const TOutlineMetrics &metrics = layer->Metrics();
        const int points = outline.NumberOfPoints();
        p.TotalPoints += points;
        TakeMax(points, i, p.MaxPoints, p.MaxPointsIndex);
        TakeMax(outline.NumberOfContours(), i, p.MaxContours, p.MaxContoursIndex);
        TakeMax(outline.NumberOfCompositePoints(), i, p.MaxCompositePoints, p.MaxCompositePointsIndex);
        TakeMax(outline.NumberOfCompositeContours(), i, p.MaxCompositeContours, p.MaxCompositeContoursIndex);
        TakeMax(outline.NumberOfComponentsElements(), i, p.MaxComponentElements, p.MaxComponentElementsIndex);
        TakeMax(outline.NumberOfComponentDepth(), i, p.MaxComponentDepth, p.MaxComponentDepthIndex);
        TakeMax(outline.SizeOfInstructions(), i, p.MaxSizeOfInstructions, p.MaxSizeOfInstructionsIndex);
        const int advance = metrics.IntValueAW();
        if (advance > 0) {
            widthSum += advance;
            ++widthCount;
        }
        TakeMax(advance, i, p.AdvanceWidthMax, p.AdvanceWidthMaxIndex);
        const TDoubleRect box = outline.BoundingBox();
        if (outline.HasOutlines()) {
            const int lsb = metrics.IntValueHmxtLSB();
            TakeMin(lsb, i, p.MinLeftSideBearing, p.MinLeftSideBearingIndex);
            TakeMin(metrics.IntValueHmxtRSB(), i, p.MinRightSideBearing, p.MinRightSideBearingIndex);
            TakeMax(lsb + int(RoundToInt(box.Right - box.Left)), i, p.MaxXExtent, p.MaxXExtentIndex);
        }
        TakeMax(metrics.IntValueAH(), i, p.AdvanceHeightMax, p.AdvanceHeightMaxIndex);
        const int tsb = metrics.IntValueHmxtTSB();
        TakeMin(tsb, i, p.MinTopSideBearing, p.MinTopSideBearingIndex);
        TakeMin(metrics.IntValueHmxtBSB(), i, p.MinBottomSideBearing, p.MinBottomSideBearingIndex);
        TakeMax(tsb + int(RoundToInt(box.Bottom - box.Top)), i, p.MaxYExtent, p.MaxYExtentIndex);
    }
    GetMinMaxIndexValues(p.FirstCharacter, p.LastCharacter, p.FirstCharacterIndex, p.LastCharacterIndex);
    const qint32 breakChar = fIsSymbol ? 0xF020 : 0x0020;
    p.BreakChar = GlyphIndexByCodepoint(breakChar) >= 0 ? breakChar : 0;
    p.AvgCharWidth = widthCount > 0 ? int(widthSum / widthCount) : 0;
    // A monospaced font's average is its letters' width, not the mean that
    // wide ligatures and symbols pull up.
    TGlyphContainer *a = nullptr;
    if (GetDefaultVarInstance().Panose().Proportion == 9 && GlyphByCodepoint(0x0061, a) && a->Layers().DefaultMaster()) {
        const int width = a->Layers().DefaultMaster()->Metrics().IntValueAW();
        if (p.AvgCharWidth * 0.7 > width)
            p.AvgCharWidth = width;
    }
    p.BoundingBoxInfo = CalculateFontBoundingBox(aLayer);
    return p;
}

TBoundingBoxInfo TFontContainer::CalculateFontBoundingBox(const TBaseLayer &aLayer)
{
    TBoundingBoxInfo info;
    info.Init();
    TDoubleRect &box = info.BoundingBox;
    for (int i = 0; i < Count(); ++i) {
        const std::unique_ptr<TLayerInstance> instance = Items(i)->Layers().InstanceNeededEx(aLayer);
        TGlyphLayerNew *layer = instance ? instance->Layer() : nullptr;
        if (!layer || !layer->Outline()->HasOutlines())
            continue;
        const TDoubleRect glyphBox = layer->Outline()->BoundingBox();
        if (info.xMinIndex < 0) {
            box = glyphBox;
            info.xMinIndex = info.xMaxIndex = info.yMinIndex = info.yMaxIndex = i;
            continue;
        }
        if (glyphBox.Left < box.Left) {
            box.Left = glyphBox.Left;
            info.xMinIndex = i;
        }
        if (glyphBox.Right > box.Right) {
            box.Right = glyphBox.Right;
            info.xMaxIndex = i;
        }
        if (glyphBox.Top < box.Top) {
            box.Top = glyphBox.Top;
            info.yMinIndex = i;
        }
        if (glyphBox.Bottom > box.Bottom) {
            box.Bottom = glyphBox.Bottom;
            info.yMaxIndex = i;
        }
    }
    return info;
}

void TFontContainer::AutoCalcAdditionalMetrics()
{
    const int upm = fGlobalMetrics.UnitsPerEm();
    const auto inkBox = [this](qint32 aCodepoint, const TFontMaster &aMaster, TDoubleRect &aBox) {
        TGlyphContainer *glyph = nullptr;
        if (!GlyphByCodepoint(aCodepoint, glyph))
            return false;
        const std::unique_ptr<TLayerInstance> instance = glyph->Layers().InstanceNeededEx(aMaster);
        if (!instance || !instance->Layer())
            return false;
        aBox = instance->Layer()->Outline()->BoundingBoxInk();
        return true;
    };
    // Figures with their superior and inferior forms measure the scripts.
    static const qint32 kTriples[3][3] = {{0x0030, 0x2070, 0x2080}, {0x0031, 0x00B9, 0x2081}, {0x0032, 0x00B2, 0x2082}};
    for (int m = 0; m < fFontMasters->Count(); ++m) {
        TFontMaster &master = *fFontMasters->Items(m);
        if (!master.IsPrimary())
            continue;
        const double theta = master.MetricsEx().ItalicAngle() * std::numbers::pi / 180.0;
        double sub = RoundToInt(upm * 0.15), super = RoundToInt(upm * 0.45), xScale = 0.7, yScale = 0.65;
        if (fIsSymbol) {
            sub = super = RoundToInt(upm * 0.3857);
            xScale = yScale = 0.6006;
        } else {
            for (const auto &triple : kTriples) {
                if (GlyphIndexByCodepoint(triple[0]) < 1 || GlyphIndexByCodepoint(triple[1]) < 1 ||
                    GlyphIndexByCodepoint(triple[2]) < 1)
                    continue;
                TDoubleRect n, s, in;
                inkBox(triple[0], master, n);
                inkBox(triple[1], master, s);
                inkBox(triple[2], master, in);
                if (in.Top - n.Top < -0.05 * upm)
                    sub = RoundToInt(in.Top - n.Top);
                if (s.Top - n.Top > 0.15 * upm)
                    super = RoundToInt(s.Top - n.Top);
                const double nw = n.Right - n.Left, sw = s.Right - s.Left;
                const double nh = n.Bottom - n.Top, sh = s.Bottom - s.Top;
                xScale = nw > upm * 0.1 && sw > upm * 0.1 ? sw / nw : 0.7;
                yScale = nh > upm * 0.1 && sh > upm * 0.1 ? sh / nh : 0.65;
                break;
            }
        }
        TVariationMetrics &v = master.Metrics();
        v.SetSubscriptXSize(int(RoundToInt(upm * xScale)));
        v.SetSubscriptYSize(int(RoundToInt(upm * yScale)));
        v.SetSubscriptXOffset(-int(RoundToInt(sub * theta * xScale)));
        v.SetSubscriptYOffset(int(sub));
        v.SetSuperscriptXSize(int(RoundToInt(upm * xScale)));
        v.SetSuperscriptYSize(int(RoundToInt(upm * yScale)));
        v.SetSuperscriptXOffset(-int(RoundToInt(super * theta * xScale)));
        v.SetSuperscriptYOffset(int(super));
        v.SetStrikeoutSize(int(RoundToInt(upm * 0.05)));
        v.SetStrikeoutPosition(int(RoundToInt(v.xHeight() / 2.0)));
        v.SetUnderlineThickness(int(RoundToInt(upm * 0.025)));
        v.SetUnderlinePosition(-int(RoundToInt(upm * 0.05)));
        TDoubleRect box;
        if (inkBox(0x005F, master, box) && box.Bottom < 0) {
            v.SetUnderlineThickness(int(RoundToInt(box.Bottom - box.Top)));
            v.SetUnderlinePosition(int(RoundToInt(box.Bottom)));
        }
        if (inkBox(0x2014, master, box)) {
            v.SetStrikeoutSize(int(RoundToInt(box.Bottom - box.Top)));
            v.SetStrikeoutPosition(int(RoundToInt(box.Bottom)));
        }
    }
}

} // namespace vt
