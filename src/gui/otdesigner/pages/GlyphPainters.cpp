/*
 * Supplies the concrete row painters for single glyphs, single classes, kerning pairs and
 * substitutions. Each FetchItem resets its fields, asks the owner's callback for the row and sets
 * fValid only when the pointers the other hooks dereference are present. Those hooks therefore use
 * the fields unchecked and depend on the base class calling them after a successful fetch. Classes
 * are pictured by their primary glyph, and a class without a usable one loses its picture but
 * keeps its caption.
 */
#include "gui/otdesigner/pages/GlyphPainters.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSValue.h"
#include "layout/GlyphClass.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace vt::otdesigner {

namespace {

QColor CaptionColor(const TGlyphClass *aClass)
{
    // A null class also gets black.
    return aClass && aClass->Source() != gcsSingle ? QColor(255, 0, 0) : QColor(0, 0, 0);
}

TAlphaColor GlyphColor(const TGlyphClass &aClass)
{
    return aClass.Source() == gcsSingle ? kSingleGlyphColor : kClassGlyphColor;
}

// Turns a fraction of the row height into whole pixels. Despite the name it serves vertical
// offsets as well: at height 40 a factor of 1.1 gives x = 44 and 0.375 gives y = 15.
int CaptionX(int aRowHeight, double aFactor)
{
    return RoundHalfEven(aFactor * aRowHeight);
}

// A side's value at a location; an empty value when the side has none.
TOTGPOSValue ValueAt(const TGPOSValueLayers &aLayers, const TBaseLayer *aLayer)
{
    if (!aLayer || aLayers.IsEmpty())
        return {};
    // The instance is released on return, so the value is handed out as a copy and not by
    // reference.
    const std::unique_ptr<TGPOSLayerInstance> instance = aLayers.InstanceNeededEx(*aLayer);
    return instance && instance->Layer() ? instance->Layer()->Value() : TOTGPOSValue();
}

} // namespace

// Single glyphs.

void TListBoxGlyphPainterSingle::FetchItem(int aIndex)
{
    // Cleared first so that a callback which leaves its arguments alone cannot expose the previous
    // row's glyph.
    fGlyph = nullptr;
    fValue = nullptr;
    if (OnGetSingle) {
        bool found = false;
        OnGetSingle(*this, aIndex, fGlyph, fValue, found);
        // fValue may stay null; only the glyph is needed for a valid row.
        fValid = found && fGlyph;
        return;
    }
    // Without a callback the row number itself is taken as the glyph id, which suits a list
    // showing the font's glyphs in order.
    fValid = FontContainer()->ValidGlyphId(aIndex);
    fGlyph = fValid ? FontContainer()->Items(aIndex) : nullptr;
}

void TListBoxGlyphPainterSingle::DrawItemGlyphs(int, bool, QSize aSize)
{
    DrawGlyphCentered(*fGlyph, aSize.height(), kSingleGlyphColor);
}

void TListBoxGlyphPainterSingle::DrawItemCaption(int, int aRowHeight)
{
    DrawCaptionText(fGlyph->Name(), CaptionX(aRowHeight, 1.1), CaptionX(aRowHeight, 0.375), aRowHeight, Qt::black);
}

QString TListBoxGlyphPainterSingle::GetItemHint(int)
{
    return fGlyph->Name();
}

bool TListBoxGlyphPainterSingle::MatchesKey(int, QChar aCharacter)
{
    return IsFirstCodePoint(fGlyph, aCharacter);
}

// Single classes.

void TListBoxGlyphPainterSingleGroup::FetchItem(int aIndex)
{
    fGroup = nullptr;
    bool found = false;
    if (OnGetSingleGroup)
        OnGetSingleGroup(*this, aIndex, fGroup, found);
    // With no callback set, found stays false and the row shows only its background.
    fValid = found && fGroup;
}

void TListBoxGlyphPainterSingleGroup::DrawItemGlyphs(int, bool, QSize aSize)
{
    // System classes get no picture and, in MatchesKey, no type-ahead; their name is still drawn.
    if (fGroup->Source() == gcsSystem)
        return;
    if (TGlyphContainer *glyph = PrimaryGlyph(fGroup))
        DrawGlyphCentered(*glyph, aSize.height(), GlyphColor(*fGroup));
}

void TListBoxGlyphPainterSingleGroup::DrawItemCaption(int, int aRowHeight)
{
    DrawCaptionText(fGroup->DisplayName(), CaptionX(aRowHeight, 1.1), CaptionX(aRowHeight, 0.375), aRowHeight,
                    CaptionColor(fGroup));
}

QString TListBoxGlyphPainterSingleGroup::GetItemHint(int)
{
    return fGroup->DisplayName();
}

bool TListBoxGlyphPainterSingleGroup::MatchesKey(int, QChar aCharacter)
{
    return fGroup->Source() != gcsSystem && IsFirstCodePoint(PrimaryGlyph(fGroup), aCharacter);
}

// Kerning pairs.

int PairKerningAmount(const TOTGPOSValue &aFirst, const TOTGPOSValue &aSecond, bool aRTL)
{
    // Any value on the second glyph, or any vertical part on the first, already rules out a plain
    // kern.
    if (!aSecond.Empty() || aFirst.YPlacement() != 0 || aFirst.YAdvance() != 0)
        return 0;
    const bool plain = aRTL ? aFirst.XPlacement() == aFirst.XAdvance() : aFirst.XPlacement() == 0;
    return plain ? aFirst.XAdvance() : 0;
}

// Negative amounts are dark green and positive ones dark blue. Red stands for 0, which covers both
// pairs without kerning and pairs whose adjustment is not a plain kern.
TAlphaColor PairKerningColor(int aAmount)
{
    if (aAmount < 0)
        return 0xFF006400;
    if (aAmount > 0)
        return 0xFF00008B;
    return 0xFFFF0000;
}

void TListBoxGlyphPainterPairGroup::FetchItem(int aIndex)
{
    fGPOSPair = nullptr;
    fRTL = false;
    bool found = false;
    if (OnGetPairGroup)
        OnGetPairGroup(*this, aIndex, fGPOSPair, fRTL, found);
    // Both classes are required because the caption and the hint dereference them without a check.
    fValid = found && fGPOSPair && fGPOSPair->ClassFirst() && fGPOSPair->ClassSecond();
}

void TListBoxGlyphPainterPairGroup::DrawItemGlyphs(int, bool, QSize aSize)
{
    TGlyphContainer *first = PrimaryGlyph(fGPOSPair->ClassFirst());
    TGlyphContainer *second = PrimaryGlyph(fGPOSPair->ClassSecond());
    if (!first || !second)
        return;
    // Values are read at the painter's own layer, the same one GlyphLayer takes the outlines from,
    // so shapes and distances belong together.
    const TOTGPOSValue valueFirst = ValueAt(fGPOSPair->LayersFirst(), Layer());
    const TOTGPOSValue valueSecond = ValueAt(fGPOSPair->LayersSecond(), Layer());
    // Right to left the second class's glyph stands at the left.
    TGlyphContainer *left = fRTL ? second : first;
    TGlyphContainer *right = fRTL ? first : second;
    const TOTGPOSValue &valueLeft = fRTL ? valueSecond : valueFirst;
    const TOTGPOSValue &valueRight = fRTL ? valueFirst : valueSecond;
    const std::unique_ptr<TLayerInstance> leftLayer = GlyphLayer(*left);
    if (!leftLayer)
        return;
    const int h = aSize.height();
    const double s = RowGlyphScale(h, FontContainer()->UnitsPerEm());
    const int margin = RoundHalfEven(0.2 * h);
    const int baseline = RowBaseline(h);
    const TDoubleRect box = leftLayer->Layer()->BoundingBoxByMode(gdmColorIfAvailable);
    const TOutlineMetrics &metrics = leftLayer->Layer()->Metrics();
    // Each term is rounded to pixels on its own, so the sum can differ slightly from rounding once
    // at the end.
    const int leftX = margin - RoundHalfEven((box.Left - metrics.ValueLSB()) * s) + RoundHalfEven(valueLeft.XPlacement() * s);
    // The left glyph's advance plus its kerning fixes where the right one starts. At height 40 and
    // 1000 units per em, an advance of 600 and a kern of -100 give 8 + 16 - 3 = 21. Right to left,
    // the first class's glyph is the right one, so its kern moves it through XPlacement instead.
    const int rightX = margin + RoundHalfEven(metrics.AdvanceWidth() * s) + RoundHalfEven(valueLeft.XAdvance() * s) +
                       RoundHalfEven(valueRight.XPlacement() * s);
    // Takes the values in first and second order, not left and right, because the test for a plain
    // kern depends on the logical order.
    const TAlphaColor fill = PairKerningColor(PairKerningAmount(valueFirst, valueSecond, fRTL));
    // YPlacement grows upwards while image rows count downwards, hence the subtraction.
    DrawGlyph(*left, QPointF(leftX, baseline - RoundHalfEven(valueLeft.YPlacement() * s)), s, fill);
    DrawGlyph(*right, QPointF(rightX, baseline - RoundHalfEven(valueRight.YPlacement() * s)), s, fill);
}

void TListBoxGlyphPainterPairGroup::DrawItemCaption(int, int aRowHeight)
{
    // The two names are stacked beside the picture: at height 40 they start at x = 64, with their
    // tops at y = 6 and y = 22.
    const int x = CaptionX(aRowHeight, 1.6);
    DrawCaptionText(fGPOSPair->ClassFirst()->DisplayName(), x, CaptionX(aRowHeight, 0.15), aRowHeight,
                    CaptionColor(fGPOSPair->ClassFirst()));
    DrawCaptionText(fGPOSPair->ClassSecond()->DisplayName(), x, CaptionX(aRowHeight, 0.55), aRowHeight,
                    CaptionColor(fGPOSPair->ClassSecond()));
}

QString TListBoxGlyphPainterPairGroup::GetItemHint(int)
{
    return fGPOSPair->ClassFirst()->DisplayName() + QLatin1Char('\n') + fGPOSPair->ClassSecond()->DisplayName();
}

bool TListBoxGlyphPainterPairGroup::MatchesKey(int, QChar aCharacter)
{
    // Only the first class of the pair is matched; the second has no part in type-ahead.
    return fGPOSPair->ClassFirst()->Source() != gcsSystem &&
           IsFirstCodePoint(PrimaryGlyph(fGPOSPair->ClassFirst()), aCharacter);
}

// Substitutions.

void TListBoxGlyphPainterSubSingle::FetchItem(int aIndex)
{
    fGlyphClassRef1 = nullptr;
    fGlyphClassRef2 = nullptr;
    fRightToLeft = false;
    // Reset for each row so that, if drawing the glyphs fails, the caption falls back to its
    // normal column and not to the previous row's offset.
    fOffsetX = 0;
    bool found = false;
    if (OnGetSubSingle)
        OnGetSubSingle(*this, aIndex, fGlyphClassRef1, fGlyphClassRef2, fRightToLeft, found);
    fValid = found && fGlyphClassRef1 && fGlyphClassRef2;
}

// Draws the classes' glyphs side by side from aX and leaves aX where the next item starts, so
// successive calls continue along the row. Right to left the list is walked backwards, which puts
// its first class at the right.
void TListBoxGlyphPainterSubSingle::DrawClasses(const QList<TGlyphClass *> &aClasses, int &aX, int aRowHeight)
{
    const double s = RowGlyphScale(aRowHeight, FontContainer()->UnitsPerEm());
    // A tenth of an em in pixels: 1000 * 0.1 * 0.026 = 2.6, rounded to 3.
    const int gap = RoundHalfEven(FontContainer()->UnitsPerEm() * 0.1 * s);
    for (int i = 0; i < aClasses.size(); ++i) {
        const TGlyphClass *glyphClass = aClasses[fRightToLeft ? aClasses.size() - 1 - i : i];
        TGlyphContainer *glyph = PrimaryGlyph(glyphClass);
        // A class without a glyph takes no room, not even the gap.
        if (!glyph)
            continue;
        const std::unique_ptr<TLayerInstance> layer = GlyphLayer(*glyph);
        if (!layer)
            continue;
        const TDoubleRect box = layer->Layer()->BoundingBoxByMode(gdmColorIfAvailable);
        // The origin is moved left by the side bearing because glyphs are packed by their outlines
        // here, not by their advance widths.
        DrawGlyph(*glyph, QPointF(aX - RoundHalfEven(layer->Layer()->Metrics().ValueLSB() * s), RowBaseline(aRowHeight)),
                  s, GlyphColor(*glyphClass));
        // An outline 500 units wide at scale 0.026 moves aX by 13 + 3 = 16 pixels.
        aX += RoundHalfEven((box.Right - box.Left) * s) + gap;
    }
}

void TListBoxGlyphPainterSubSingle::DrawArrow(int &aX, int aRowHeight)
{
    const int x = aX;
    // Only the vertical position follows the row height; the arrow's own size is fixed in pixels.
    const int c = aRowHeight / 2;
    QPolygon arrow;
    if (fRightToLeft)
        arrow << QPoint(x + 10, c - 1) << QPoint(x + 4, c - 1) << QPoint(x + 4, c - 3) << QPoint(x, c)
              << QPoint(x + 4, c + 3) << QPoint(x + 4, c + 1) << QPoint(x + 10, c + 1);
    else
        arrow << QPoint(x, c - 1) << QPoint(x + 6, c - 1) << QPoint(x + 6, c - 3) << QPoint(x + 10, c)
              << QPoint(x + 6, c + 3) << QPoint(x + 6, c + 1) << QPoint(x, c + 1);
    QPainter painter(&Bitmap());
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    // The arrow is 10 pixels long, and the other 4 separate it from the next glyph.
    aX += 14;
}

void TListBoxGlyphPainterSubSingle::DrawItemGlyphs(int, bool, QSize aSize)
{
    QList<TGlyphClass *> input;
    QList<TGlyphClass *> output;
    const auto first = [](const TGlyphClassReferenceList &aList) {
        return aList.IsEmpty() ? QList<TGlyphClass *>() : QList<TGlyphClass *>{aList.Items(0)};
    };
    const auto all = [](const TGlyphClassReferenceList &aList) {
        QList<TGlyphClass *> classes;
        for (int i = 0; i < aList.Count(); ++i)
            classes << aList.Items(i);
        return classes;
    };
    // Picks how many classes each side shows: kind 12 one input and all outputs, kind 14 all
    // inputs and one output, kind 13 the input alone, and other kinds one of each.
    switch (fLookupType) {
    case 12: input = first(*fGlyphClassRef1), output = all(*fGlyphClassRef2); break;
    case 13: input = first(*fGlyphClassRef1); break;
    case 14: input = all(*fGlyphClassRef1), output = first(*fGlyphClassRef2); break;
    default: input = first(*fGlyphClassRef1), output = first(*fGlyphClassRef2); break;
    }
    const int h = aSize.height();
    int x = RoundHalfEven(0.2 * h);
    // Right to left the output stands at the left and the arrow points to it, so the two lists
    // swap places.
    const QList<TGlyphClass *> &firstList = fRightToLeft ? output : input;
    const QList<TGlyphClass *> &otherList = fRightToLeft ? input : output;
    DrawClasses(firstList, x, h);
    if (!otherList.isEmpty()) {
        DrawArrow(x, h);
        DrawClasses(otherList, x, h);
    }
    // Hands the picture's end plus a margin to DrawItemCaption, which runs later for the same row.
    fOffsetX = RoundHalfEven(0.2 * h) + x;
}

// Builds the two text lines shared by caption and hint. Each starts with the first class's name or
// "<empty>"; the side that can hold several classes then gets the others appended, separated by
// spaces for kinds 12 and 14 and by commas for kind 13.
std::pair<QString, QString> TListBoxGlyphPainterSubSingle::Texts(bool aHint) const
{
    const auto name = [](const TGlyphClassReferenceList &aList) {
        return aList.IsEmpty() ? QStringLiteral("<empty>") : aList.Items(0)->DisplayName();
    };
    const auto further = [](const TGlyphClassReferenceList &aList, const QString &aSeparator) {
        QString text;
        // Starts at 1 because name has already supplied the first class; a list of one or none
        // adds nothing.
        for (int i = 1; i < aList.Count(); ++i)
            text += aSeparator + aList.Items(i)->DisplayName();
        return text;
    };
    QString left = name(*fGlyphClassRef1);
    QString right = name(*fGlyphClassRef2);
    switch (fLookupType) {
    case 12:
        right += further(*fGlyphClassRef2, QStringLiteral(" "));
        // Only the hint says "<delete>" for an empty output; the caption keeps "<empty>".
        if (aHint && fGlyphClassRef2->IsEmpty())
            right = QStringLiteral("<delete>");
        break;
    case 13: right += further(*fGlyphClassRef2, QStringLiteral(", ")); break;
    case 14: left += further(*fGlyphClassRef1, QStringLiteral(" ")); break;
    default: break;
    }
    return {left, right};
}

void TListBoxGlyphPainterSubSingle::DrawItemCaption(int, int aRowHeight)
{
    // These are the usual caption columns, chosen so that rows of one kind line up: 80 pixels at
    // height 40, 120 for kinds 12 and 14, and 50 for kind 13.
    int x = 2 * aRowHeight;
    if (fLookupType == 12 || fLookupType == 14)
        x = 3 * aRowHeight;
    else if (fLookupType == 13)
        x = CaptionX(aRowHeight, 1.25);
    // A wide picture pushes its caption to the right. Five inputs and one output of 16 pixels each
    // end at 8 + 80 + 14 + 16 = 118, so fOffsetX is 126 and replaces the column at 120.
    x = std::max(x, fOffsetX);
    const auto [left, right] = Texts(false);
    DrawCaptionText(left, x, CaptionX(aRowHeight, 0.15), aRowHeight, Qt::black);
    DrawCaptionText(right, x, CaptionX(aRowHeight, 0.55), aRowHeight, Qt::black);
}

QString TListBoxGlyphPainterSubSingle::GetItemHint(int)
{
    const auto [left, right] = Texts(true);
    return left + QLatin1Char('\n') + right;
}

bool TListBoxGlyphPainterSubSingle::MatchesKey(int, QChar aCharacter)
{
    // The empty test has to come first, since Items(0) needs an entry. Just the first input class
    // is matched, even when the row shows several.
    if (fGlyphClassRef1->IsEmpty() || fGlyphClassRef1->Items(0)->Source() == gcsSystem)
        return false;
    return IsFirstCodePoint(PrimaryGlyph(fGlyphClassRef1->Items(0)), aCharacter);
}

} // namespace vt::otdesigner
