/*
 * Rebuilds the selected glyphs from their component glyphs and places the anchors by which marks
 * attach to bases and to other marks. ProcessGlyphs sets up the run and sends each glyph through
 * processGlyph, which visits components first, lets build assemble the glyph, and then gives
 * nonspacing marks their own anchors. Anchor positions come from measuring where lines cross the
 * outline, with the ink box or font heights as fallback, and are written through place. The italic
 * angle and vector are shared state: takeItalic must run for a layer before boxOf or slanted is
 * used on it. The processed-anchors state on a glyph ends further work on it.
 */
#include "automation/composites/GlyphComposerManager.h"

#include "automation/composites/AnchorComposites.h"
#include "automation/composites/GlyphComposer.h"
#include "document/FontContainer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vt {

namespace {

// Glyphs are handled at depths 0 to 19; a chain of components that goes deeper is cut off there,
// which also ends recipes that lead back to each other.
constexpr int kDepthLimit = 20;

// Halves to even, as every measured anchor is rounded.
double roundEven(double aValue)
{
    // Follows the current floating-point rounding mode; under the default one 2.5 becomes 2 and
    // 3.5 becomes 4.
    return std::nearbyint(aValue);
}

int scaledUnits(int aUnitsPerEm, int aUnits)
{
    // Lengths are written for an em of 2048 units and scaled to the font's: with 1000 units per
    // em, 16 becomes 7.8 and rounds to 8, and 100 becomes 49.
    return int(roundEven(aUnitsPerEm / 2048.0 * aUnits));
}

int combiningClassOf(qint32 aCodePoint)
{
    const TUnicodeMapping *info = UnicodeInfoOf(aCodePoint);
    // A code point without Unicode data counts as class 0, for which no mark anchors are placed.
    return info ? info->CanonicalCombiningClass : 0;
}

bool isLowercase(qint32 aCodePoint)
{
    const TUnicodeMapping *info = UnicodeInfoOf(aCodePoint);
    return info && info->GeneralCategory == gcLowercaseLetter;
}

bool hasOutlines(const TGlyphContainer &aGlyph)
{
    return aGlyph.MainOutline() && aGlyph.MainOutline()->Elements().Count() > 0;
}

bool anchorsDone(const TGlyphContainer &aGlyph)
{
    return aGlyph.GlyphStates().Contains(gsProcessedAnchors);
}

bool oneOf(qint32 aCodePoint, const char *aLetters)
{
    // The lower bound keeps out 0, which strchr would match against the string's terminator. The
    // upper bound keeps the cast to char from folding other letters onto ASCII, as 0x0141 would
    // become 'A'.
    return aCodePoint > 0 && aCodePoint < 0x80 && std::strchr(aLetters, char(aCodePoint)) != nullptr;
}

// Crossings of the outline with a horizontal or vertical line; none when
// the line misses the outline.
std::optional<double> mostLeft(TOutlineBase &aOutline, double aY)
{
    TCoordinatePoint p;
    return aOutline.HasPointOnOutlineMostLeft(aY, p) ? std::optional<double>(p.X) : std::nullopt;
}

std::optional<double> mostRight(TOutlineBase &aOutline, double aY)
{
    TCoordinatePoint p;
    return aOutline.HasPointOnOutlineMostRight(aY, p) ? std::optional<double>(p.X) : std::nullopt;
}

std::optional<double> leftStem(TOutlineBase &aOutline, double aY)
{
    TCoordinatePoint p;
    return aOutline.HasPointOnCenterLeftStem(aY, p) ? std::optional<double>(p.X) : std::nullopt;
}

std::optional<double> vertical(TOutlineBase &aOutline, double aX)
{
    TCoordinatePoint p;
    return aOutline.HasPointOnOutlineVertTopBot(aX, p) ? std::optional<double>(p.Y) : std::nullopt;
}

std::optional<double> middle(TOutlineBase &aOutline, double aY)
{
    const std::optional<double> l = mostLeft(aOutline, aY), r = mostRight(aOutline, aY);
    // Both edges are needed; a line that misses the outline gives no middle, and callers then keep
    // the position they had from the ink box.
    return l && r ? std::optional<double>((*l + *r) / 2) : std::nullopt;
}

} // namespace

TGlyphComposerManager1::TGlyphComposerManager1(TFontContainer &aFont)
    : fFontContainer(aFont), fFeatureSet(aFont.GetFeatureSet()), fSize16(scaledUnits(aFont.UnitsPerEm(), 16)),
      fSize100(scaledUnits(aFont.UnitsPerEm(), 100)), fSize140(scaledUnits(aFont.UnitsPerEm(), 140))
{
}

// The selection decides which glyphs may have their outlines rebuilt. Components reached from it
// can still receive anchors.
void TGlyphComposerManager1::ProcessGlyphs(const QList<int> &aGlyphs, bool aOverwriteAnchors)
{
    fOverrideAnchors = aOverwriteAnchors;
    fSelectedGlyphs = aGlyphs;
    fProcessedGlyphs.clear();
    double widest = 0;
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer &glyph = *fFontContainer.Items(g);
        TGlyphContainer *narrow = nullptr;
        // Just the nonspacing marks that have a ".narrow" sibling count towards the width limit.
        if (!IsNonspacingMark(glyph.GetFirstCodePoint())
            || !fFontContainer.GlyphByName(glyph.Name() + QStringLiteral(".narrow"), narrow))
            continue;
        // The plain mark is measured, not its narrow sibling: the widest of these marks sets the
        // width below which a base takes narrow ones.
        const TDoubleRect ink = glyph.MainOutline()->BoundingBoxInk();
        widest = std::max(widest, roundEven(std::abs(ink.Right - ink.Left)));
    }
    // Without a measurable mark the limit is -1, which TGlyphComposer reads as no narrow marks.
    fNarrowWidth = widest > 0 ? int(widest) : -1;
    for (int g : aGlyphs)
        processGlyph(g, 0);
}

// Works depth first, so that the components are finished before the glyph that uses them is built
// and measured.
void TGlyphComposerManager1::processGlyph(int aGlyph, int aDepth)
{
    TGlyphContainer &glyph = *fFontContainer.Items(aGlyph);
    if (anchorsDone(glyph) || aDepth + 1 > kDepthLimit)
        return;
    TGlyphComposer composer(fFontContainer, fNarrowWidth);
    composer.Compose(aGlyph);
    if (composer.IsValid()) {
        for (const TGlyphComponent &c : composer.Composition().Items())
            if (c.Glyph->GetGlyphIndex() != aGlyph)
                processGlyph(c.Glyph->GetGlyphIndex(), aDepth + 1);
        // Each component must have outlines, must differ from the glyph itself and must not use
        // the glyph in its layers. Adding one that does would make the glyph contain itself.
        bool usable = true;
        for (const TGlyphComponent &c : composer.Composition().Items())
            usable = usable && hasOutlines(*c.Glyph) && c.Glyph->GetGlyphIndex() != aGlyph
                     && !c.Glyph->Layers().UsesGlyph(aGlyph);
        if (usable)
            build(glyph, composer);
    }
    // The recipe's code point comes first, so a glyph without a code point of its own can still be
    // recognised as a mark.
    const qint32 master = composer.MasterCodepoint() > 0 ? composer.MasterCodepoint() : glyph.GetFirstCodePoint();
    // Reached for marks without a usable recipe and for drawn stacks of marks, since build leaves
    // the processed state unset for the latter. A mark that build has just assembled is skipped.
    if (IsNonspacingMark(master) && !anchorsDone(glyph)) {
        glyph.SetOTType(gotMark);
        glyph.ChangeStates({gsProcessedAnchors}, {});
        for (int i = 0; i < glyph.Layers().Count(); ++i) {
            TGlyphLayerMaster &layer = *glyph.Layers().Items(i);
            takeItalic(layer);
            placeMarkAnchors(glyph, layer, master, boxOf(*layer.Outline()), fOverrideAnchors, true);
        }
    }
}

// Takes three steps: it gives the bases the anchors their marks need, then either measures a drawn
// stack of marks and stops, or replaces the outline of a selected glyph with its components.
void TGlyphComposerManager1::build(TGlyphContainer &aGlyph, const TGlyphComposer &aComposer)
{
    const std::vector<TGlyphComponent> &items = aComposer.Composition().Items();
    const TGlyphComponent *base = nullptr;
    for (const TGlyphComponent &c : items) {
        // A mark belongs to the nearest base before it, so in a sequence of base, mark, base, mark
        // each mark is matched with its own letter.
        if (!c.IsMark) {
            base = &c;
            continue;
        }
        if (!base || anchorsDone(*base->Glyph))
            continue;
        qint32 b = base->MasterCodePoint > 0 ? base->MasterCodePoint : base->Glyph->GetFirstCodePoint();
        // Dotless i and j are treated as i and j, so they take the same letter branches in
        // placeBaseAnchors.
        b = b == 0x0131 ? 0x0069 : b == 0x0237 ? 0x006A : b;
        if (!IsCasedLetter(b))
            continue;
        for (int i = 0; i < base->Glyph->Layers().Count(); ++i)
            placeBaseAnchors(*base->Glyph, *base->Glyph->Layers().Items(i), b, c.MasterCodePoint,
                             aComposer.BaseAsSmallCap());
    }

    if (hasOutlines(aGlyph) && aComposer.IsMark()) {
        // A stack of marks drawn already keeps its outlines; its anchors are
        // measured on the part the first mark draws.
        const TGlyphContainer &first = *items.front().Glyph;
        // The number of contours the first mark contributes tells how many contours at the start
        // of the stack's outline belong to it.
        const int firstContours = first.MainOutline()->NumberOfCompositeContours() > 0
                                      ? first.MainOutline()->NumberOfCompositeContours()
                                      : first.MainOutline()->Elements().OutlineContours().Count();
        for (int i = 0; i < aGlyph.Layers().Count(); ++i) {
            TGlyphLayerMaster &layer = *aGlyph.Layers().Items(i);
            TOutlineBase &outline = *layer.Outline();
            takeItalic(layer);
            bool hasComponents = false;
            for (int e = 0; e < outline.Elements().Count(); ++e)
                hasComponents = hasComponents || outline.Elements()[e]->AsComponent();
            // With components the first member's box is taken. With plain contours the range is
            // capped at the contours present, in case the stack was drawn with fewer than the
            // first mark has.
            TDoubleRect r{};
            if (hasComponents)
                r = outline.VisualBoundingBoxSkewedMember(0, fItalicAngle);
            else
                outline.VisualBoundingBoxRangeSkewed(
                    r, 0, std::min(firstContours, outline.Elements().OutlineContours().Count()), fItalicAngle);
            const TInkBox ref{std::min(r.Left, r.Right), std::max(r.Left, r.Right), std::min(r.Top, r.Bottom),
                              std::max(r.Top, r.Bottom)};
            // Overwrites whatever anchors exist, regardless of the choice passed to ProcessGlyphs.
            // The last argument leaves out the extra anchors given to a mark that stands by
            // itself.
            placeMarkAnchors(aGlyph, layer, items.front().MasterCodePoint, ref, true, false);
        }
        return;
    }
    // A glyph reached just as a component of another keeps its outline; the base anchors placed
    // above remain.
    if (!fSelectedGlyphs.contains(aGlyph.GetGlyphIndex()))
        return;
    aGlyph.SetOTType(gotBase);
    TGlyphLayerMaster &main = *aGlyph.Layers().DefaultMaster();
    main.Outline()->Clear();
    // Old metric expressions are cleared before new ones are set, otherwise a bearing from the
    // former outline could override the components' metrics.
    for (TExpressionDestination d : {edLSB, edRSB, edTSB, edBSB, edAW, edAH})
        aGlyph.SetGlyphExpression(d, QString());
    for (std::size_t i = 0; i < items.size(); ++i) {
        main.Outline()->AddGlyphMember(items[i].Glyph);
        if (i == 0)
            continue;
        // As soon as there is a second component, the left bearing and the advance follow the
        // base, so that marks do not widen the glyph. A single component gets no expressions.
        aGlyph.SetGlyphExpression(edLSB, QStringLiteral("base()"));
        aGlyph.SetGlyphExpression(edAW, QStringLiteral("base()"));
        main.Metrics().SetTarget(edLSB, etGlyph);
        main.Metrics().SetTarget(edAW, etGlyph);
    }
    const qint32 master = aComposer.MasterCodepoint();
    // In d and l with caron the mark usually stands to the right of the stem, so the right bearing
    // is taken from the second component instead of following from the base.
    if (items.size() > 1 && (master == 0x010F || master == 0x013E) && !aComposer.BaseAsSmallCap()) {
        aGlyph.SetGlyphExpression(edRSB, QStringLiteral("rsb(%1)").arg(items[1].Glyph->Name()));
        main.Metrics().SetTarget(edRSB, etGlyph);
    }
    main.Outline()->Changed();
    aGlyph.SetAutoAttach(true);
    // Later visits, also as a component of another glyph, now return at once, and processGlyph
    // skips its mark branch for this glyph.
    aGlyph.ChangeStates({gsProcessedAnchors}, {});
    main.Selection().Clear();
    fProcessedGlyphs.append(aGlyph.GetGlyphIndex());
}

// Gives a mark the anchor by which it attaches and, for several classes, another by which further
// marks attach to it. aRef is the ink that decides the attachment, which in a drawn stack is the
// first mark alone; the box of the whole outline decides where the next mark goes.
void TGlyphComposerManager1::placeMarkAnchors(TGlyphContainer &aMark, TGlyphLayerMaster &aLayer, qint32 aCodePoint,
                                              const TInkBox &aRef, bool aOverwrite, bool aByItself)
{
    TOutlineBase &outline = *aLayer.Outline();
    if (IsNonspacingMark(aCodePoint))
        aLayer.Metrics().InitAW(0);
    const TInkBox own = boxOf(outline);
    const TGlyphMetrics heights = fFontContainer.GetMetricsByGlyphNameEx(aLayer);
    const double xh = heights.xHeight(), ch = heights.CapHeight();
    const double u16 = fSize16, u100 = fSize100;
    // The mark side of the class: this point is laid on the base's anchor of the same class.
    auto mark = [&](TAnchorClass *&aClass, const char *aName, double aX, double aY) {
        place(aMark, aLayer, aClass, aName, true, aX, aY, aOverwrite);
    };
    // The base side of the same class, placed on the mark so that another mark can attach to it.
    auto stacked = [&](TAnchorClass *&aClass, const char *aName, double aX, double aY, bool aOver) {
        place(aMark, aLayer, aClass, aName, false, aX, aY, aOver);
    };
    // The cases are Unicode canonical combining classes: 1 overlays the letter, 202 is attached
    // below, 216 attached above right, 220 below, 230 above and 232 above right.
    switch (combiningClassOf(aCodePoint)) {
    case 1:
        mark(fAnchorClassOverlay, "center", aRef.cx(), aRef.cy());
        break;
    case 202:
        if (aCodePoint == 0x0327) {
            // The cedilla hangs from its stem; what stacks under it follows
            // the slant from its centre.
            const double centre = slanted(aRef.cx(), 0, aRef.cy());
            // The stem is sought on the baseline, where the cedilla joins the letter; without one
            // the slanted centre of the ink serves.
            const std::optional<double> stem = leftStem(outline, 0);
            mark(fAnchorClassCedilla, "cedilla", stem ? *stem : centre, 0);
            stacked(fAnchorClassCedilla, "cedilla", slanted(centre, own.yMin + u16, 0), own.yMin + u16, aOverwrite);
            if (aByItself) {
                stacked(fAnchorClassBottom, "bottom", slanted(aRef.cx(), aRef.yMin - u100, aRef.cy()),
                        aRef.yMin - u100, fOverrideAnchors);
                stacked(fAnchorClassOgonek, "ogonek", slanted(aRef.xMin + 0.4 * aRef.w(), aRef.yMin, aRef.cy()),
                        aRef.yMin, fOverrideAnchors);
            }
        } else if (aCodePoint == 0x0328) {
            const std::optional<double> right = mostRight(outline, aRef.yMax - u16);
            mark(fAnchorClassOgonek, "ogonek", right ? roundEven(*right) : aRef.xMin + 0.2 * aRef.w(), 0);
            if (aByItself) {
                const std::optional<double> low = mostRight(outline, aRef.yMin - u16);
                stacked(fAnchorClassOgonek, "ogonek", low ? roundEven(*low) : own.xMin + 0.8 * aRef.w(),
                        own.yMin - u16, aOverwrite);
            }
        } else {
            // Other attached marks below share the "bottom" class, which placeBaseAnchors sets on
            // each base it measures.
            mark(fAnchorClassBottom, "bottom", slanted(aRef.cx(), 0, aRef.cy()), 0);
        }
        break;
    case 216: {
        double x = aRef.xMin + u16, y = xh;
        // The combining horn attaches at its outline: x lies slightly inside the left edge, and y
        // is where the vertical line there meets the contour, or the x-height if it meets none.
        if (aCodePoint == 0x031B) {
            x = slanted(aRef.xMin + u16, xh, aRef.cy());
            if (const std::optional<double> v = vertical(outline, x))
                y = *v;
        }
        mark(fAnchorClassHorn, "horn", x, y);
        break;
    }
    case 220:
        // The attaching point lies on the baseline, while the stacking point sits slightly inside
        // the lowest ink, so the next mark follows the depth of this one.
        mark(fAnchorClassBottom, "bottom", slanted(aRef.cx(), 0, aRef.cy()), 0);
        stacked(fAnchorClassBottom, "bottom", slanted(own.cx(), own.yMin + u16, own.cy()), own.yMin + u16,
                aOverwrite);
        break;
    case 230: {
        // A mark drawn wholly above cap height is meant for capitals. With an x-height of 1000 and
        // a cap height of 1400, a mark whose ink starts at 1450 attaches at 1400, and one starting
        // at 1100 attaches at 1000.
        const double y = own.yMin > ch ? ch : xh;
        double x1 = aRef.cx();
        // Grave shapes attach towards their right end and acute shapes towards their left, the
        // ends nearest the letter. For ink from 100 to 400 that gives x 300 for a grave and 200
        // for an acute, before the slant.
        if (aCodePoint == 0x0300 || aCodePoint == 0x030F)
            x1 = aRef.xMin + 2.0 / 3.0 * aRef.w();
        else if (aCodePoint == 0x0301 || aCodePoint == 0x030B)
            x1 = aRef.xMin + 1.0 / 3.0 * aRef.w();
        mark(fAnchorClassTop, "top", slanted(x1, y, aRef.cy()), y);
        stacked(fAnchorClassTop, "top", slanted(x1, own.yMax - u16, aRef.cy()), own.yMax - u16, aOverwrite);
        break;
    }
    case 232:
        if (aCodePoint == 0x0315)
            mark(fAnchorClassTopRight, "topright", aRef.xMin, aRef.yMax);
        else
            mark(fAnchorClassTopRight, "topright", slanted(aRef.xMin + u16, xh, aRef.cy()), xh);
        break;
    default:
        break;
    }
}

// Sets "top" and "bottom" for the letter and then one more anchor if the mark's combining class
// needs it. Each position starts from the ink box and is refined for letters whose box centre is a
// poor guide.
void TGlyphComposerManager1::placeBaseAnchors(TGlyphContainer &aBase, TGlyphLayerMaster &aLayer, qint32 aCodePoint,
                                              qint32 aMark, bool aSmallCap)
{
    takeItalic(aLayer);
    TOutlineBase &outline = *aLayer.Outline();
    const TInkBox box = boxOf(outline);
    const TGlyphMetrics heights = fFontContainer.GetMetricsByGlyphNameEx(aLayer);
    const double xh = heights.xHeight(), ch = heights.CapHeight();
    const double u16 = fSize16, u100 = fSize100, u140 = fSize140;
    // Small capitals a to z are measured as their capitals, so 'b' takes the branch for 'B' and
    // isLowercase returns false.
    const qint32 b = aSmallCap && aCodePoint >= 0x61 && aCodePoint <= 0x7A ? aCodePoint - 0x20 : aCodePoint;
    const bool lower = isLowercase(b);
    auto base = [&](TAnchorClass *&aClass, const char *aName, double aX, double aY) {
        place(aBase, aLayer, aClass, aName, false, aX, aY, fOverrideAnchors);
    };
    // The largest of the three middles measured down from the top (or up
    // from the bottom) for letters whose bowls make one middle misleading.
    auto widestMiddle = [&](double aX, double aY, double aFrom, double aSign) {
        double x = aX;
        bool first = true;
        for (double step : {u16, u100, 3 * u100}) {
            const double y = aFrom + aSign * step;
            if (const std::optional<double> m = middle(outline, y)) {
                const double candidate = slanted(roundEven(*m), aY, y);
                x = first ? candidate : std::max(x, candidate);
            }
            // The fallback aX is dropped if the first line meets the outline; if it misses, aX
            // stays in the comparison with the later ones.
            first = false;
        }
        return x;
    };

    // "top"
    double y = aSmallCap || !lower ? ch : xh;
    // The font's height is kept while the ink is near it, so round letters share one level. With
    // an x-height of 1000 and a tolerance of 100, ink up to 1020 stays at 1000, while an ascender
    // at 1450 moves the anchor to 1450.
    if (std::abs(y - box.yMax) > u100)
        y = box.yMax;
    double x = slanted(box.cx(), y, box.cy());
    if (oneOf(b, "ACJLOQacefhijklt")) {
        const double at = box.yMax - u16;
        if (const std::optional<double> m = middle(outline, at))
            x = slanted(roundEven(*m), y, at);
    } else if (b == 'b' || b == 'd') {
        // The mark goes over the bowl at x-height, beside the ascender. A line halfway between
        // x-height and cap height finds the stem's inner edge: for 'b' with that edge at 300 and
        // ink ending at 900, x is 600.
        y = xh;
        const double at = (xh + ch) / 2;
        const std::optional<double> edge = b == 'b' ? mostRight(outline, at) : mostLeft(outline, at);
        if (edge)
            x = slanted(roundEven((*edge + (b == 'b' ? box.xMax : box.xMin)) / 2), y, at);
    } else if (oneOf(b, "BDR")) {
        x = widestMiddle(x, y, box.yMax, -1);
    } else if (b == 0x00C6) {
        const double at = box.yMax - u16;
        const std::optional<double> l = mostLeft(outline, at), r = mostRight(outline, at);
        // AE takes its mark three tenths of the way along its top stroke, not in the middle.
        if (l && r)
            x = slanted(roundEven(*l + 0.3 * (*r - *l)), y, at);
    }
    base(fAnchorClassTop, "top", x, y);

    // "bottom"
    const double floor = std::abs(box.yMin) > u100 ? box.yMin : 0;
    y = floor;
    x = slanted(box.cx(), y, box.cy());
    if (oneOf(b, "fgjlrt")) {
        const double at = box.yMin + u16;
        if (const std::optional<double> m = middle(outline, at))
            x = roundEven(*m);
        x = slanted(x, y, at);
    } else if (oneOf(b, "BD")) {
        x = widestMiddle(x, y, box.yMin, 1);
    } else if (b == 'y') {
        // For 'y' the anchor stays on the baseline, halfway between the right edge there and the
        // right end of the ink, which keeps marks beside the tail.
        y = 0;
        if (const std::optional<double> r = mostRight(outline, 0))
            x = roundEven((*r + box.xMax) / 2);
    }
    base(fAnchorClassBottom, "bottom", x, y);

    // The anchor of the mark's own class.
    const int k = combiningClassOf(aMark);
    if (k == 1) {
        double cx = box.cx(), cy = box.cy();
        // The short stroke overlay must cross a particular stem, so its centre depends on the
        // letter; other overlays go to the centre of the box.
        if (aMark == 0x0335) {
            // The fallback already contains the opposite shift of u140, so when the line misses
            // the outline the two cancel and the centre stays where it was.
            auto orSame = [](std::optional<double> aValue, double aSame) { return aValue ? *aValue : aSame; };
            if (oneOf(b, "BDR")) {
                cx = orSame(mostLeft(outline, cy), cx - u140) + u140;
            } else if (b == 'G') {
                cy = ch / 4;
                cx = orSame(mostRight(outline, cy), cx + u140) - u140;
            } else if (oneOf(b, "HY")) {
                // The stroke crosses a quarter of the way from x-height to cap height: with 1000
                // and 1400 that is 1100.
                cy = xh + (ch - xh) * 0.25;
                cx = slanted(box.cx(), cy, box.cy());
            } else if (b == 'd') {
                // Between x-height and cap height the line meets just the ascender, not the bowl.
                cy = (xh + ch) / 2;
                cx = orSame(mostRight(outline, cy), cx + u140) - u140;
            } else if (oneOf(b, "bh")) {
                cy = (xh + ch) / 2;
                cx = orSame(mostLeft(outline, cy), cx - u140) + u140;
            } else if (oneOf(b, "Jjr")) {
                cx = orSame(leftStem(outline, cy), cx);
            } else if (oneOf(b, "gy")) {
                cy = -4 * u16;
                cx = slanted(cx, cy, box.cy());
            }
        }
        base(fAnchorClassOverlay, "center", cx, cy);
    } else if (k == 202 && (aMark == 0x0327 || aMark == 0x0328)) {
        const bool cedilla = aMark == 0x0327;
        double cx = cedilla ? x : box.xMax - u16;
        cx = slanted(cx, floor, box.cy());
        const double at = floor + u16;
        if (cedilla) {
            if (const std::optional<double> m = middle(outline, at))
                cx = slanted(roundEven(*m), floor, at);
            // H and h have a gap in the middle at the baseline, so the left stem replaces the
            // middle found above.
            if (oneOf(b, "Hh"))
                if (const std::optional<double> stem = leftStem(outline, at))
                    cx = slanted(*stem, floor, at);
            base(fAnchorClassCedilla, "cedilla", cx, floor);
        } else {
            // The ogonek hangs from the right end of the ink just above the floor, as in the right
            // leg of 'A'.
            if (const std::optional<double> r = mostRight(outline, at))
                cx = slanted(roundEven(*r), floor, at);
            base(fAnchorClassOgonek, "ogonek", cx, floor);
        }
    } else if (k == 216) {
        const double hy = box.yMax - u100;
        double hx = slanted(box.xMax - u16, hy, box.cy());
        if (const std::optional<double> r = mostRight(outline, hy))
            hx = roundEven(*r);
        base(fAnchorClassHorn, "horn", hx, hy);
    } else if (k == 232) {
        // For 't' the anchor is raised by 200 scaled units, because its top is low compared with
        // other ascenders.
        const double ty = b == 0x74 ? box.yMax + 2 * u100 : box.yMax;
        double tx = box.xMax - u16;
        if (const std::optional<double> r = mostRight(outline, ty))
            tx = roundEven(*r);
        if (aMark == 0x0315) {
            const double at = box.yMax - u100;
            // The comma above right stands clear of the letter: with a right edge of 500, ink
            // ending at 700 and u100 of 100, x is 120 + 500 + 60 = 680 before the slant.
            if (const std::optional<double> r = mostRight(outline, at))
                tx = slanted(roundEven(1.2 * u100 + *r + 0.3 * (box.xMax - *r)), ty, at);
        }
        base(fAnchorClassTopRight, "topright", tx, ty);
    }
}

// Writes one anchor for one glyph, class, side and master, so each layer keeps its own
// coordinates.
void TGlyphComposerManager1::place(TGlyphContainer &aGlyph, TGlyphLayerMaster &aLayer, TAnchorClass *&aClass,
                                   const char *aName, bool aMark, double aX, double aY, bool aOverwrite)
{
    // aClass refers to a member of the manager, so the class is looked up by name once and reused
    // for later glyphs.
    if (!aClass)
        aClass = fFeatureSet.AnchorClasses().ForceClass(QString::fromLatin1(aName));
    TGlyphAnchors &anchors = fFeatureSet.Anchors();
    TOTGPOSAnchor *anchor = anchors.FindAnchor(aGlyph.GetGlyphIndex(), aClass, aMark, 0, aLayer.Master());
    // Without overwriting, an existing valid anchor keeps its coordinates; a missing one is still
    // added.
    if (IsValidAnchor(anchor) && !aOverwrite)
        return;
    if (!IsValidAnchor(anchor)) {
        anchor = anchors.ForceAnchor(aGlyph.GetGlyphIndex(), aClass, aMark, 0, aLayer.Master());
        anchor->SetIsNULL(false);
    }
    anchor->SetXCoord(AnchorCoordinate(aX));
    anchor->SetYCoord(AnchorCoordinate(aY));
}

void TGlyphComposerManager1::takeItalic(TGlyphLayerMaster &aLayer)
{
    const double degrees = fFontContainer.FontMasters().MetricsNeeded(*aLayer.Master())->MetricsEx().ItalicAngle();
    // Angles near zero or beyond 80 degrees count as upright, since the tangent grows without
    // bound towards 90 and would throw the anchors far off.
    const bool slanted = std::abs(degrees) > 0.001 && std::abs(degrees) <= 80;
    fItalicAngle = slanted ? qDegreesToRadians(degrees) : 0;
    fItalicVector = slanted ? std::tan(fItalicAngle) : 0;
}

TGlyphComposerManager1::TInkBox TGlyphComposerManager1::boxOf(TOutlineBase &aOutline) const
{
    // The edges are sorted so that the minimum never exceeds the maximum, which the widths and
    // fractions taken from the box rely on.
    const TDoubleRect r = aOutline.VisualBoundingBoxSkewed(fItalicAngle);
    return {std::min(r.Left, r.Right), std::max(r.Left, r.Right), std::min(r.Top, r.Bottom),
            std::max(r.Top, r.Bottom)};
}

double TGlyphComposerManager1::slanted(double aX, double aY, double aY0) const
{
    // Moves x along the slant from height aY0 to aY. At -12 degrees the vector is about -0.213, so
    // going up 500 units takes x from 400 to 506; in an upright font x is unchanged.
    return aX - roundEven((aY - aY0) * fItalicVector);
}

} // namespace vt
