// Font metrics calculations: the statistics over all glyphs that the font
// tables need, the font's bounding boxes, the masters' vertical, additional
// (sub- and superscript, strikeout, underline), caret and gasp metrics, and
// the measures the views derive from them.
#include "document/FontContainer.h"

#include "document/ComplexGlyphName.h"
#include "document/EveryGlyphHoldsMaster.h"
#include "framework/threading.parallel.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMaster.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vt {

namespace {

// A maximum replaced only by a greater value, with the glyph that set it.
void TakeMax(int aValue, int aGlyph, int &aMax, int &aIndex)
{
    // A tie keeps the glyph met first. A value that never exceeds the starting maximum leaves the
    // index as the caller set it.
    if (aValue > aMax) {
        aMax = aValue;
        aIndex = aGlyph;
    }
}

// A minimum whose first value counts, replaced only by a smaller one.
void TakeMin(int aValue, int aGlyph, int &aMin, int &aIndex)
{
    // A negative index means that no value has been taken yet, so the caller must start it below
    // zero. Otherwise a first value of 30 would lose against a starting minimum of 0.
    if (aIndex < 0 || aValue < aMin) {
        aMin = aValue;
        aIndex = aGlyph;
    }
}

// The ink box of the glyph mapped from the code point, at the layer; with
// aNeedOutlines only when the glyph has outlines there.
bool InkBoxOf(const TFontContainer &aFont, qint64 aCodepoint, const TBaseLayer &aLayer, bool aNeedOutlines,
              TDoubleRect &aBox)
{
    TGlyphContainer *glyph = nullptr;
    if (!aFont.GlyphByCodepoint(aCodepoint, glyph))
        return false;
    // The instance owns or holds the layer being read, so it has to live until the box has been
    // copied out.
    const std::unique_ptr<TLayerInstance> instance = glyph->Layers().InstanceNeededEx(aLayer);
    if (!instance || !instance->Layer())
        return false;
    TOutlineBase &outline = *instance->Layer()->Outline();
    if (aNeedOutlines && !outline.HasOutlines())
        return false;
    // The caller's box is written on success alone; each early return leaves it as it was.
    aBox = outline.BoundingBoxInk();
    return true;
}

// aBox grows by aOther; an empty aBox (aStarted false) takes it as it is.
void Unite(TDoubleRect &aBox, bool &aStarted, const TDoubleRect &aOther)
{
    // The flag decides, not the contents of the box. Uniting with a fresh box at the origin would
    // stretch a glyph spanning 50 to 600 so that it started at 0.
    if (!aStarted) {
        aBox = aOther;
        aStarted = true;
        return;
    }
    // The y axis points up while the field names follow a screen rectangle: Top holds the lowest y
    // and Bottom the highest. A box reaching from -200 to 700 has Top -200 and Bottom 700, which
    // is why heights are read from Bottom throughout.
    aBox.Left = std::min(aBox.Left, aOther.Left);
    aBox.Top = std::min(aBox.Top, aOther.Top);
    aBox.Right = std::max(aBox.Right, aOther.Right);
    aBox.Bottom = std::max(aBox.Bottom, aOther.Bottom);
}

// The average of the rounded ink tops of the glyphs of the code points that
// have outlines, 0.7 em without any.
int AverageInkTop(const TFontContainer &aFont, const TBaseLayer &aLayer, qint64 aFirst, qint64 aLast, const QString &aSkipped)
{
    qint64 sum = 0;
    int count = 0;
    for (qint64 c = aFirst; c <= aLast; ++c) {
        // The cast keeps 16 bits, so the ranges passed in must stay below 0x10000.
        if (aSkipped.contains(QChar(char16_t(c))))
            continue;
        if (TDoubleRect box; InkBoxOf(aFont, c, aLayer, true, box)) {
            // Each top is rounded before it is added, and the mean is rounded again. Tops of 700,
            // 700 and 712 add up to 2112 and give 704.
            sum += RoundToInt(box.Bottom);
            ++count;
        }
    }
    if (count == 0)
        return RoundToInt(aFont.UnitsPerEm() * 0.7);
    return RoundToInt(double(sum) / count);
}

// The rounded ink top of the code point's glyph; a share of the em when the
// glyph is missing or its top is 0.
int SuggestedHeight(const TFontContainer &aFont, const TBaseLayer &aLayer, qint64 aCodepoint, double aDefaultShare)
{
    TDoubleRect box;
    // Outlines are not demanded here, because a top of 0 already leads to the default. With 2048
    // units per em and a share of 0.7 that default is 1434.
    const int height = InkBoxOf(aFont, aCodepoint, aLayer, false, box) ? RoundToInt(box.Bottom) : 0;
    return height != 0 ? height : RoundToInt(aFont.UnitsPerEm() * aDefaultShare);
}

// The font's box grows by the box of glyph aGlyph, each side noting the
// glyph that last pushed it out; the first glyph sets all four.
void UniteGlyphBox(TBoundingBoxInfo &aInfo, const TDoubleRect &aGlyphBox, int aGlyph)
{
    TDoubleRect &box = aInfo.BoundingBox;
    // The four indexes are set together by the first glyph, so testing one of them is enough to
    // know whether the box has started.
    if (aInfo.xMinIndex < 0) {
        box = aGlyphBox;
        aInfo.xMinIndex = aInfo.xMaxIndex = aInfo.yMinIndex = aInfo.yMaxIndex = aGlyph;
        return;
    }
    // The sides are tested independently, since one glyph may push out several of them. The strict
    // comparisons leave a side with the earlier glyph on a tie.
    if (aGlyphBox.Left < box.Left) {
        box.Left = aGlyphBox.Left;
        aInfo.xMinIndex = aGlyph;
    }
    if (aGlyphBox.Right > box.Right) {
        box.Right = aGlyphBox.Right;
        aInfo.xMaxIndex = aGlyph;
    }
    if (aGlyphBox.Top < box.Top) {
        box.Top = aGlyphBox.Top;
        aInfo.yMinIndex = aGlyph;
    }
    if (aGlyphBox.Bottom > box.Bottom) {
        box.Bottom = aGlyphBox.Bottom;
        aInfo.yMaxIndex = aGlyph;
    }
}

// What the font's statistics take from one glyph at a layer.
struct TGlyphFigures {
    // Stays false when the glyph yields no layer; the statistics then pass over the glyph
    // entirely.
    bool Present = false;
    bool HasOutlines = false;
    int Points = 0, Contours = 0, CompositePoints = 0, CompositeContours = 0, ComponentElements = 0;
    int ComponentDepth = 0, Instructions = 0, Advance = 0, AdvanceHeight = 0;
    int LSB = 0, RSB = 0, TSB = 0, BSB = 0;
    TDoubleRect Box{};
};

// Glyphs per range of the gathering: enough work for a thread to be worth
// starting.
constexpr int kFiguresBatch = 1024;

// Copies plain numbers out of the layer, so nothing in the result refers to the instance after it
// is released. It may run on several threads at once and must not write to anything that glyphs
// share.
TGlyphFigures GlyphFiguresAt(TGlyphContainer &aGlyph, const TBaseLayer &aLayer)
{
    TGlyphFigures f;
    const std::unique_ptr<TLayerInstance> instance = aGlyph.Layers().InstanceNeededEx(aLayer);
    TGlyphLayerNew *layer = instance ? instance->Layer() : nullptr;
    if (!layer)
        return f;
    f.Present = true;
    TOutlineBase &outline = *layer->Outline();
    const TOutlineMetrics &metrics = layer->Metrics();
    f.Points = outline.NumberOfPoints();
    f.Contours = outline.NumberOfContours();
    f.CompositePoints = outline.NumberOfCompositePoints();
    f.CompositeContours = outline.NumberOfCompositeContours();
    f.ComponentElements = outline.NumberOfComponentsElements();
    f.ComponentDepth = outline.NumberOfComponentDepth();
    f.Instructions = outline.SizeOfInstructions();
    f.Advance = metrics.IntValueAW();
    f.Box = outline.BoundingBox();
    f.HasOutlines = outline.HasOutlines();
    // Without outlines the horizontal bearings stay 0. CalcCalculatedProperties reads them under
    // the same condition, so these zeros never enter the minima.
    if (f.HasOutlines) {
        f.LSB = metrics.IntValueHmxtLSB();
        f.RSB = metrics.IntValueHmxtRSB();
    }
    f.AdvanceHeight = metrics.IntValueAH();
    f.TSB = metrics.IntValueHmxtTSB();
    f.BSB = metrics.IntValueHmxtBSB();
    return f;
}

} // namespace

TCalculatedProperties TFontContainer::CalcCalculatedProperties(const TBaseLayer &aLayer)
{
    // Each glyph's figures are gathered first, then taken in glyph order, so
    // the maxima, minima and the glyphs that set them are the same however
    // the gathering is split. It runs on several threads only when every
    // glyph holds a layer of the master: then finding a glyph's layer and its
    // components' layers only looks them up, and a glyph's walk writes no
    // more than the point box its own outline keeps, which no other glyph's
    // walk reads (a composite reads its components' points, not their
    // boxes). Otherwise an instance may be interpolated on the way, and the
    // glyphs are visited one after the other.
    std::vector<TGlyphFigures> figures(fItems.size());
    // The range is half open. The vector already has its full size and each index belongs to one
    // range, so threads write to separate elements and need no lock. Growing the vector here would
    // break that.
    const auto gather = [&](int aFirst, int aEnd) {
        for (int i = aFirst; i < aEnd; ++i)
            figures[std::size_t(i)] = GlyphFiguresAt(*Items(i), aLayer);
    };
    if (EveryGlyphHoldsMaster(*this, aLayer))
        ParallelForRanges(Count(), kFiguresBatch, gather);
    else
        gather(0, Count());
    TCalculatedProperties p;
    p.Init();
    // 64 bits, because 65000 glyphs of 40000 units add up to 2.6 billion, more than a 32-bit int
    // holds.
    qint64 widthSum = 0;
    int widthCount = 0;
    for (int i = 0; i < Count(); ++i) {
        const TGlyphFigures &f = figures[std::size_t(i)];
        if (!f.Present)
            continue;
        p.TotalPoints += f.Points;
        TakeMax(f.Points, i, p.MaxPoints, p.MaxPointsIndex);
        TakeMax(f.Contours, i, p.MaxContours, p.MaxContoursIndex);
        TakeMax(f.CompositePoints, i, p.MaxCompositePoints, p.MaxCompositePointsIndex);
        TakeMax(f.CompositeContours, i, p.MaxCompositeContours, p.MaxCompositeContoursIndex);
        TakeMax(f.ComponentElements, i, p.MaxComponentElements, p.MaxComponentElementsIndex);
        TakeMax(f.ComponentDepth, i, p.MaxComponentDepth, p.MaxComponentDepthIndex);
        TakeMax(f.Instructions, i, p.MaxSizeOfInstructions, p.MaxSizeOfInstructionsIndex);
        // Glyphs without an advance, such as many combining marks, count neither in the sum nor in
        // the divisor. Advances of 500, 600 and 0 average 550, not 366.
        if (f.Advance > 0) {
            widthSum += f.Advance;
            ++widthCount;
        }
        TakeMax(f.Advance, i, p.AdvanceWidthMax, p.AdvanceWidthMaxIndex);
        const TDoubleRect &box = f.Box;
        if (f.HasOutlines) {
            UniteGlyphBox(p.BoundingBoxInfo, box, i);
            TakeMin(f.LSB, i, p.MinLeftSideBearing, p.MinLeftSideBearingIndex);
            TakeMin(f.RSB, i, p.MinRightSideBearing, p.MinRightSideBearingIndex);
            // The extent is the distance from the origin to the right edge of the ink: a left
            // bearing of 50 and a box 500 wide give 550.
            TakeMax(f.LSB + int(RoundToInt(box.Right - box.Left)), i, p.MaxXExtent, p.MaxXExtentIndex);
        }
        TakeMax(f.AdvanceHeight, i, p.AdvanceHeightMax, p.AdvanceHeightMaxIndex);
        TakeMin(f.TSB, i, p.MinTopSideBearing, p.MinTopSideBearingIndex);
        TakeMin(f.BSB, i, p.MinBottomSideBearing, p.MinBottomSideBearingIndex);
        TakeMax(f.TSB + int(RoundToInt(box.Bottom - box.Top)), i, p.MaxYExtent, p.MaxYExtentIndex);
    }
    GetMinMaxIndexValues(p.FirstCharacter, p.LastCharacter, p.FirstCharacterIndex, p.LastCharacterIndex);
    // Symbol fonts map their characters into the private use area at 0xF000, so their space is
    // found at 0xF020. When the space has no glyph, the break character falls back to 0.
    const qint32 breakChar = fIsSymbol ? 0xF020 : 0x0020;
    p.BreakChar = GlyphIndexByCodepoint(breakChar) >= 0 ? breakChar : 0;
    // The integer division drops the fraction: 1101 over two glyphs gives 550.
    p.AvgCharWidth = widthCount > 0 ? int(widthSum / widthCount) : 0;
    // A monospaced font's average is its letters' width, not the mean that
    // wide ligatures and symbols pull up.
    TGlyphContainer *a = nullptr;
    // Proportion 9 is the PANOSE value for monospaced. The letter is measured in its default
    // master, whatever layer the statistics were asked for.
    if (GetDefaultVarInstance().Panose().Proportion == 9 && GlyphByCodepoint(0x0061, a) && a->Layers().DefaultMaster()) {
        const int width = a->Layers().DefaultMaster()->Metrics().IntValueAW();
        // The mean gives way only when it is well above the letter's width. For a width of 600 a
        // mean of 857 stays (599.9), while 858 is replaced (600.6).
        if (p.AvgCharWidth * 0.7 > width)
            p.AvgCharWidth = width;
    }
    return p;
}

// Gathers the same box and indexes as CalcCalculatedProperties, but visits the glyphs one by one
// and skips the other figures. When no glyph has outlines, the result stays as Init left it.
TBoundingBoxInfo TFontContainer::CalculateFontBoundingBox(const TBaseLayer &aLayer)
{
    TBoundingBoxInfo info;
    info.Init();
    for (int i = 0; i < Count(); ++i) {
        const std::unique_ptr<TLayerInstance> instance = Items(i)->Layers().InstanceNeededEx(aLayer);
        TGlyphLayerNew *layer = instance ? instance->Layer() : nullptr;
        if (!layer || !layer->Outline()->HasOutlines())
            continue;
        UniteGlyphBox(info, layer->Outline()->BoundingBox(), i);
    }
    return info;
}

// Writes script, strikeout and underline metrics to each primary master, first from shares of the
// em and then from measured glyphs where these qualify. The strikeout default reads the master's
// x-height, so that has to be set beforehand, as PerformMetricsCapx does.
void TFontContainer::AutoCalcAdditionalMetrics()
{
    const int upm = fGlobalMetrics.UnitsPerEm();
    const auto inkBox = [this](qint32 aCodepoint, const TFontMaster &aMaster, TDoubleRect &aBox) {
        return InkBoxOf(*this, aCodepoint, aMaster, false, aBox);
    };
    // Figures with their superior and inferior forms measure the scripts.
    static const qint32 kTriples[3][3] = {{0x0030, 0x2070, 0x2080}, {0x0031, 0x00B9, 0x2081}, {0x0032, 0x00B2, 0x2082}};
    for (int m = 0; m < fFontMasters->Count(); ++m) {
        TFontMaster &master = *fFontMasters->Items(m);
        if (!master.IsPrimary())
            continue;
        // Radians, because the horizontal offsets below multiply by it. An italic angle of -12
        // degrees gives about -0.2094, so a superscript raised by 450 at scale 0.7 moves 66 units
        // to the right.
        const double theta = master.MetricsEx().ItalicAngle() * std::numbers::pi / 180.0;
        // These shares hold for whatever the figures cannot supply. At 1000 units per em they are
        // 150 down, 450 up, 700 wide and 650 high.
        double sub = RoundToInt(upm * 0.15), super = RoundToInt(upm * 0.45), xScale = 0.7, yScale = 0.65;
        if (fIsSymbol) {
            sub = super = RoundToInt(upm * 0.3857);
            xScale = yScale = 0.6006;
        } else {
            for (const auto &triple : kTriples) {
                // Index 0, the place of .notdef, counts as missing just like a negative index. A
                // triple is used only when its three glyphs exist.
                if (GlyphIndexByCodepoint(triple[0]) < 1 || GlyphIndexByCodepoint(triple[1]) < 1 ||
                    GlyphIndexByCodepoint(triple[2]) < 1)
                    continue;
                TDoubleRect n, s, in;
                inkBox(triple[0], master, n);
                inkBox(triple[1], master, s);
                inkBox(triple[2], master, in);
                // The offset is a distance down from the baseline, stored
                // positive: a negative value would raise the subscripts.
                if (in.Top - n.Top < -0.05 * upm)
                    sub = RoundToInt(n.Top - in.Top);
                // The superior figure must stand clearly above the normal one, or the default
                // stays. At 1000 units per em, lower edges of -10 and 340 differ by 350, which
                // passes the limit of 150 and becomes the offset.
                if (s.Top - n.Top > 0.15 * upm)
                    super = RoundToInt(s.Top - n.Top);
                const double nw = n.Right - n.Left, sw = s.Right - s.Left;
                const double nh = n.Bottom - n.Top, sh = s.Bottom - s.Top;
                // Both widths must exceed a tenth of the em, which also keeps the division away
                // from zero. A figure 500 wide with a superior form 330 wide gives 0.66; a
                // superior form only 90 wide would leave 0.7.
                xScale = nw > upm * 0.1 && sw > upm * 0.1 ? sw / nw : 0.7;
                yScale = nh > upm * 0.1 && sh > upm * 0.1 ? sh / nh : 0.65;
                // The first complete triple settles the matter, even where its measurements fell
                // back to defaults. The sets are not averaged.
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
        // Half the x-height puts the line through the lowercase letters. An em dash, if there is
        // one, replaces this below.
        v.SetStrikeoutPosition(int(RoundToInt(v.xHeight() / 2.0)));
        v.SetUnderlineThickness(int(RoundToInt(upm * 0.025)));
        v.SetUnderlinePosition(-int(RoundToInt(upm * 0.05)));
        TDoubleRect box;
        // The underscore counts only when its ink lies wholly below the baseline. Ink from -125 to
        // -75 gives a thickness of 50 and a position of -75, the upper edge of the stroke.
        if (inkBox(0x005F, master, box) && box.Bottom < 0) {
            v.SetUnderlineThickness(int(RoundToInt(box.Bottom - box.Top)));
            v.SetUnderlinePosition(int(RoundToInt(box.Bottom)));
        }
        // The em dash serves as the model of the strikeout. Ink from 250 to 300 gives a size of 50
        // and a position of 300, again the upper edge.
        if (inkBox(0x2014, master, box)) {
            v.SetStrikeoutSize(int(RoundToInt(box.Bottom - box.Top)));
            v.SetStrikeoutPosition(int(RoundToInt(box.Bottom)));
        }
    }
}

// Runs the full statistics over the glyphs for this one number, so a caller that needs other
// figures too should take them from a single CalcCalculatedProperties call. Without a default
// master the result is 0.
int TFontContainer::CalculateAvgCharWidth()
{
    TFontMaster *master = fFontMasters->DefaultMaster();
    return master ? CalcCalculatedProperties(*master).AvgCharWidth : 0;
}

TDoubleRect TFontContainer::CalculateMetricsBoundingBoxAll(const TBaseLayer &aLayer)
{
    TDoubleRect box;
    bool started = false;
    for (int i = 0; i < Count(); ++i) {
        TGlyphContainer *glyph = Items(i);
        // The .notdef glyph is left out so that its shape cannot widen the box from which the line
        // metrics are derived.
        if (glyph->Name() == QLatin1String(".notdef"))
            continue;
        const std::unique_ptr<TLayerInstance> instance = glyph->Layers().InstanceNeededEx(aLayer);
        TGlyphLayerNew *layer = instance ? instance->Layer() : nullptr;
        if (layer && layer->Outline()->HasOutlines())
            Unite(box, started, layer->Outline()->BoundingBoxInk());
    }
    return box;
}

TDoubleRect TFontContainer::CalculateMetricsBoundingBox(const TBaseLayer &aLayer)
{
    // A symbol font need not have glyphs at the text code points below, so its box is taken over
    // the glyphs regardless of mapping.
    if (fIsSymbol)
        return CalculateMetricsBoundingBoxAll(aLayer);
    TDoubleRect box;
    bool started = false;
    // From 20 decimal, not 32: the control codes count when mapped.
    const auto addRange = [&](qint64 aFirst, qint64 aLast) {
        for (qint64 c = aFirst; c <= aLast; ++c)
            if (TDoubleRect glyphBox; InkBoxOf(*this, c, aLayer, true, glyphBox))
                Unite(box, started, glyphBox);
    };
    addRange(20, 127);
    // The second range starts at 160, which leaves out the control codes 128 to 159. Both calls
    // extend the same box.
    addRange(160, 255);
    return box;
}

int TFontContainer::CalcCapHeightAverage(const TBaseLayer &aLayer)
{
    return AverageInkTop(*this, aLayer, 0x0041, 0x005A, QString());
}

int TFontContainer::CalcxHeightAverage(const TBaseLayer &aLayer)
{
    // Ascender letters and the dotted i and j reach above the x-height.
    return AverageInkTop(*this, aLayer, 0x0061, 0x007A, QStringLiteral("bdfhijklt"));
}

int TFontContainer::SuggestedAdditionalMetricsCapHeight(const TBaseLayer &aLayer)
{
    // The flat top of H gives the height without the overshoot of round letters, which the average
    // over A to Z includes.
    return SuggestedHeight(*this, aLayer, 0x0048, 0.7);
}

int TFontContainer::SuggestedAdditionalMetricsxHeight(const TBaseLayer &aLayer)
{
    return SuggestedHeight(*this, aLayer, 0x0078, 0.5);
}

// Measures each primary master at its own location, so a bold master can get other heights than a
// light one. Run it before AutoCalcAdditionalMetrics, whose strikeout default depends on the
// x-height.
void TFontContainer::PerformMetricsCapx()
{
    for (int m = 0; m < fFontMasters->Count(); ++m) {
        TFontMaster &master = *fFontMasters->Items(m);
        if (!master.IsPrimary())
            continue;
        master.Metrics().SetCapHeight(SuggestedAdditionalMetricsCapHeight(master));
        master.Metrics().SetxHeight(SuggestedAdditionalMetricsxHeight(master));
    }
}

// Works in two passes: the boxes of the masters, primary or not, are united first, then the same
// results go to each primary master. Line spacing therefore agrees between the primary masters,
// and the first pass must be complete before anything is written.
void TFontContainer::PerformMetricsHorizontal()
{
    const int upm = fGlobalMetrics.UnitsPerEm();
    TDoubleRect all, mapped;
    bool allStarted = false, mappedStarted = false;
    for (int m = 0; m < fFontMasters->Count(); ++m) {
        const TFontMaster &master = *fFontMasters->Items(m);
        Unite(all, allStarted, CalculateMetricsBoundingBoxAll(master));
        Unite(mapped, mappedStarted, CalculateMetricsBoundingBox(master));
    }
    // Both edges are rounded outwards so that no ink is cut: 750.2 becomes 751 and -210.3 becomes
    // -211.
    const int clipTop = int(std::ceil(all.Bottom));
    const int clipBottom = int(std::floor(all.Top));
    int ascender = clipTop, descender = clipBottom;
    // The text characters set the typographic height when their box is at least a tenth of the em
    // high. Otherwise, for instance when none of them is present, the clipping values stay.
    if (mapped.Bottom - mapped.Top >= upm * 0.1) {
        ascender = int(std::ceil(mapped.Bottom));
        descender = int(std::floor(mapped.Top));
    }
    // A design smaller than the em gets its ascender raised until the
    // ascender and descender span one em.
    if (ascender - descender > 0) {
        // With 1000 units per em, 600 and -200 span 800, so the ratio is 1.25 and the ascender
        // becomes 750. The descender is then derived by subtraction, -250, so rounding the
        // ascender cannot disturb the span of exactly one em. The test above keeps the divisor
        // from being zero.
        const double ratio = double(upm) / (ascender - descender);
        if (ratio > 1) {
            ascender = int(std::ceil(ratio * ascender));
            descender = ascender - upm;
        }
    }
    // The gap makes up for the height by which the clipping box exceeds the typographic span, up
    // to a fifth of the em. Spans of 1150 and 1000 give 150, while 1300 and 1000 give 200 at 1000
    // units per em. A span raised beyond the clipping box would be negative and gives 0.
    const int gap = std::clamp((clipTop - clipBottom) - (ascender - descender), 0, upm / 5);
    for (int m = 0; m < fFontMasters->Count(); ++m) {
        TFontMaster &master = *fFontMasters->Items(m);
        if (!master.IsPrimary())
            continue;
        TVariationMetrics &v = master.Metrics();
        v.SetTypoAscender(ascender);
        v.SetTypoDescender(descender);
        v.SetTypoLineGap(gap);
        v.SetWinAscent(clipTop);
        // Stored with its sign, so a depth below the baseline is negative. GetSafeLineHeight
        // relies on this when it subtracts the descent from the ascent.
        v.SetWinDescent(clipBottom);
        master.MetricsEx().SetAscender(clipTop);
        master.MetricsEx().SetDescender(clipBottom);
        // The clipping values already cover the full ink height, so no further gap is added to
        // them.
        master.MetricsEx().SetLineGap(0);
    }
}

// Upright masters are passed over, since a slanted caret needs no shift there. A master that fails
// one of the checks keeps the offset it has.
void TFontContainer::CalcCaretOffset(TFontMaster &aMaster, TGlyphContainer &aGlyph)
{
    if (!aMaster.IsPrimary() || SameValueCoarse(aMaster.MetricsEx().ItalicAngle(), 0))
        return;
    // This looks for the layer belonging to the master itself and does not ask for an instance, so
    // a glyph without such a layer gives no measurement.
    TGlyphLayerMaster *layer = aGlyph.Layers().FindByMaster(&aMaster);
    if (!layer || !layer->Outline()->HasOutlines())
        return;
    const TOutlineMetrics &metrics = layer->Metrics();
    // Half the difference of the slanted bearings centres the glyph between them: 80 on the left
    // and 20 on the right give an offset of 30.
    aMaster.Metrics().SetCaretOffset(RoundToInt((metrics.ValueLSBSlanted() - metrics.ValueRSBSlanted()) / 2));
}

void TFontContainer::CalcCaretOffsets()
{
    TGlyphContainer *glyph = nullptr;
    TFontMaster *defaultMaster = fFontMasters->DefaultMaster();
    // A nonzero offset in the default master counts as already set and keeps the offsets of the
    // other masters from being recalculated as well. The letter measured is the capital I, a
    // single stem.
    if (!GlyphByCodepoint(0x0049, glyph) || !defaultMaster || defaultMaster->Metrics().CaretOffset() != 0)
        return;
    for (int m = 0; m < fFontMasters->Count(); ++m)
        CalcCaretOffset(*fFontMasters->Items(m), *glyph);
}

TSlantData TFontContainer::SlantData(const TBaseLayer &aLayer) const
{
    const std::unique_ptr<TMetricsInstance> metrics = fFontMasters->MetricsNeeded(aLayer);
    TSlantData data;
    data.SlantOffset = metrics->Metrics().CaretOffset();
    data.SlantAngle = metrics->MetricsEx().ItalicAngle();
    TVariationAxis *slant = nullptr;
    // A slant axis in use takes precedence over the italic angle of the metrics. The layer's
    // position is normalized and must be converted to the axis's user scale, which is in degrees
    // like the italic angle.
    if (fVariationAxes->FindUsedByTag(QStringLiteral("slnt"), slant))
        data.SlantAngle = slant->NormalizedToUser(LocationEntry(aLayer.Tuple(), slant->LocationIndex()));
    // The limit keeps the slope finite for steep values: at 60 degrees the tangent is about 1.73,
    // and towards 90 it grows without bound.
    data.SlantAngle = std::clamp(data.SlantAngle, -60.0, 60.0);
    return data;
}

int TFontContainer::GetSafeLineHeight(const TVariationMetrics &aActiveMetrics) const
{
    const int upm = fGlobalMetrics.UnitsPerEm();
    const int height = aActiveMetrics.WinAscent() - aActiveMetrics.WinDescent();
    // Guards against unset or inverted metrics, which would give lines of no or negative height.
    // With 1000 units per em, 751 and -211 give 962, while a height of 90 is replaced by 1000.
    return height < upm * 0.1 ? upm : height;
}

int TFontContainer::GetSafeLineWidth(const TVariationMetrics &aActiveMetrics) const
{
    const int upm = fGlobalMetrics.UnitsPerEm();
    int width = aActiveMetrics.VertTypoAscender() - aActiveMetrics.VertTypoDescender();
    // The replacement happens before the extra fifth is added, so unset vertical metrics give 1200
    // at 1000 units per em.
    if (width < upm * 0.1)
        width = upm;
    return RoundToInt(width * 1.2);
}

// Finds reference heights for a glyph with a suffix from the H and x that carry the same suffix,
// measured at the layer's location. A glyph without a suffix, or a layer whose owner is not a
// glyph container, gets the initial values.
TGlyphMetrics TFontContainer::GetMetricsByGlyphName(TBaseGlyphLayer &aLayer)
{
    TGlyphMetrics result;
    result.Init();
    const auto *owner = dynamic_cast<const TGlyphContainer *>(aLayer.Glyph());
    if (!owner)
        return result;
    const TComplexGlyphName name(owner->Name());
    if (name.SuffixList().isEmpty())
        return result;
    // Must be set before the lookups below, because the lambda reads the suffix from the result by
    // reference.
    result.Suffix = name.Suffixes();
    const TBaseLayer &location = *aLayer.BaseLayer();
    const auto inkBoxOfNamed = [&](const QString &aBase, TDoubleRect &aBox) {
        TGlyphContainer *glyph = nullptr;
        if (!GlyphByName(TComplexGlyphName::ToGlyphName(aBase, QString(), result.Suffix), glyph))
            return false;
        const std::unique_ptr<TLayerInstance> instance = glyph->Layers().InstanceNeededEx(location);
        if (!instance || !instance->Layer())
            return false;
        aBox = instance->Layer()->Outline()->BoundingBoxInk();
        return true;
    };
    const bool smallCap = name.HasCapSuffix();
    TDoubleRect box;
    // The lowercase h is tried only for a small cap name and only when H with that suffix gives no
    // box.
    if (inkBoxOfNamed(QStringLiteral("H"), box) || (smallCap && inkBoxOfNamed(QStringLiteral("h"), box))) {
        result.SetCap(RoundToInt(box.Bottom));
        result.SetBase(RoundToInt(box.Top));
    }
    // Comes after the capital on purpose of order: where both letters exist, the baseline of x
    // replaces the one taken from H. Small caps have no x-height of their own and skip this step.
    if (!smallCap && inkBoxOfNamed(QStringLiteral("x"), box)) {
        result.SetX(RoundToInt(box.Bottom));
        result.SetBase(RoundToInt(box.Top));
    }
    return result;
}

TGlyphMetrics TFontContainer::GetMetricsByGlyphNameEx(TBaseGlyphLayer &aLayer)
{
    TGlyphMetrics result = GetMetricsByGlyphName(aLayer);
    // One measured height is enough to keep the font's values out, so the result does not mix the
    // suffix's own proportions with those of the regular letters.
    if (result.fMetricsOrigin.Contains(moSuffixCap) || result.fMetricsOrigin.Contains(moSuffixX))
        return result;
    const std::unique_ptr<TMetricsInstance> metrics = fFontMasters->MetricsNeeded(*aLayer.BaseLayer());
    result.SetDefaultX(metrics->Metrics().xHeight());
    result.SetDefaultCap(metrics->Metrics().CapHeight());
    return result;
}

void TFontContainer::UpdateGasp()
{
    // Ranges that already exist are kept as they are; this fills in an empty table only.
    if (!fGaspRanges.empty())
        return;
    // The ranges have to exist before the loop below, which passes the metrics of each primary
    // master to them.
    fGaspRanges.Generate(400);
    for (int m = 0; m < fFontMasters->Count(); ++m) {
        TFontMaster &master = *fFontMasters->Items(m);
        if (master.LayerType() == ltPrimaryMaster)
            fGaspRanges.UpdateMetrics(master.Metrics());
    }
}

} // namespace vt
