// Breaking a placed segment into lines (horizontal writing) or columns
// (vertical writing, right to left), aligning each and telling the next
// segment where to continue.
//
// Marks and spaces are soft: they never start a new line, so trailing
// spaces stay at the end of their line and marks with their base. The first
// solid glyph of every line is placed without a break test, so each line
// holds at least one and the walk always ends.
#include "layout/shaping/GlyphRun.h"

#include "document/FontContainer.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vt {

namespace {

int RoundEven(double aValue)
{
    return int(std::nearbyint(aValue));
}

// The walk both layouts share. A line (column) is full when its span is not
// greater than the extent from its first glyph to the current one; it is
// then closed at the last break opportunity (a glyph directly after a
// space) when the last word has not ended since, else directly before the
// overflowing glyph.
struct TLineWalk {
    std::function<bool(int)> Soft;
    std::function<bool(int)> IsSpace;
    std::function<double(int, int)> Extent;
    std::function<void(int, int)> CloseLine;   // aligns glyphs [first, end)
    std::function<void(int)> MoveToNextLine;   // the glyphs from first on
    std::function<bool()> LineSpansRect;
    double LineSpan = 0;

    // Returns the first glyph of the last line.
    int Run(int aCount, bool aBreakTests, bool &aNewLine, double aFullSpan)
    {
        if (!aBreakTests) {
            // One line: only the first solid glyph matters, for the flag.
            for (int c = 0; c < aCount && aNewLine; ++c)
                aNewLine = Soft(c);
            return 0;
        }
        int first = 0;
        int breakAt = -1;
        int wordEnd = 0;
        for (int c = 0; c < aCount; ++c) {
            if (Soft(c)) {
                if (IsSpace(c) && c > 0 && !IsSpace(c - 1))
                    wordEnd = c - 1;
                continue;
            }
            if (aNewLine) {
                aNewLine = false;
            } else if (LineSpan <= Extent(first, c)) {
                aNewLine = true;
                if (breakAt >= 0 || LineSpansRect()) {
                    const int end = wordEnd < breakAt ? breakAt : c;
                    CloseLine(first, end);
                    first = end;
                }
                // Otherwise the segment began mid-line without a place to
                // break: all of it moves to the next line.
                LineSpan = aFullSpan;
                MoveToNextLine(first);
                wordEnd = first;
                c = first - 1;
                continue;
            }
            if (c > 0 && IsSpace(c - 1))
                breakAt = c;
        }
        return first;
    }
};

} // namespace

bool TScriptSegment::SoftGlyph(int aIndex) const
{
    if (fRoot->fAllInstances)
        return false;
    const TGlyphPositioning &glyph = *fGlyphs[size_t(aIndex)];
    return glyph.ActsAsMark() || glyph.IsSpaceChar();
}

void TScriptSegment::MoveGlyphs(int aFirst, int aEnd, double aDX, double aDY)
{
    for (int i = aFirst; i < aEnd; ++i) {
        TGlyphPositioning &glyph = *fGlyphs[size_t(i)];
        glyph.fLeft += aDX;
        glyph.fRight += aDX;
        glyph.fBase += aDY;
        glyph.fTop += aDY;
        glyph.fBottom += aDY;
    }
}

void TScriptSegment::AlignLine(int aFirst, int aEnd, const TDoubleRect &aLine, bool aAlignRight)
{
    // Trailing spaces do not count: the line ends at its last other glyph.
    int last = aEnd - 1;
    while (last > aFirst && fGlyphs[size_t(last)]->IsSpaceChar())
        --last;
    const TGlyphPositioning &first = *fGlyphs[size_t(aFirst)];
    const TGlyphPositioning &end = *fGlyphs[size_t(last)];
    double dx;
    if (!aAlignRight)
        dx = aLine.Left - (LTR() ? first.fLeft : end.fLeft);
    else
        dx = aLine.Right - (LTR() ? end.fRight : first.fRight);
    MoveGlyphs(aFirst, aEnd, dx, 0);
}

void TScriptSegment::LayOutLines(TSegmentLayoutContext &aContext, bool aFirstSegment, const TDoubleRect &aCurrentPos)
{
    const TDoubleRect &rect = aContext.Rect;
    const int lineHeight = RoundEven(aContext.Metrics.LineHeight * aContext.Scale);
    const int count = Count();
    const bool ltr = LTR();
    TDoubleRect line = aCurrentPos;
    double lineY = aCurrentPos.Top;

    TLineWalk walk;
    walk.Soft = [this](int i) { return SoftGlyph(i); };
    walk.IsSpace = [this](int i) { return fGlyphs[size_t(i)]->IsSpaceChar(); };
    walk.Extent = [this, ltr](int s, int c) {
        return ltr ? fGlyphs[size_t(c)]->fRight - fGlyphs[size_t(s)]->fLeft
                   : fGlyphs[size_t(s)]->fRight - fGlyphs[size_t(c)]->fLeft;
    };
    walk.CloseLine = [&](int s, int e) { AlignLine(s, e, line, aContext.AlignRight); };
    walk.LineSpansRect = [&] { return line.Left <= rect.Left && line.Right >= rect.Right; };
    walk.MoveToNextLine = [&](int s) {
        lineY += lineHeight;
        line.Left = rect.Left;
        line.Right = rect.Right;
        const TGlyphPositioning &glyph = *fGlyphs[size_t(s)];
        MoveGlyphs(s, count, ltr ? rect.Left - glyph.fLeft : rect.Right - glyph.fRight, lineHeight);
    };
    walk.LineSpan = line.Right - line.Left;
    const bool breakTests = aContext.AutoWrap && !aContext.SingleLine;
    const int first = walk.Run(count, breakTests, aContext.NewLine, rect.Right - rect.Left);
    FinishLastLine(first, aFirstSegment, aContext, line);

    if (EndsWithNewLine() && !aContext.NewLine && !aContext.SingleLine) {
        aContext.NewLine = true;
        lineY += lineHeight;
        fNextPos.Left = aContext.Origin.X;
        fNextPos.Right = rect.Right;
    }
    const int ascent = RoundEven(aContext.Metrics.ClippingAscent * aContext.Scale);
    const int descent = RoundEven(aContext.Metrics.ClippingDescent * aContext.Scale);
    for (const auto &glyph : fGlyphs) {
        glyph->fTop = glyph->fBase - ascent;
        glyph->fBottom = glyph->fBase - descent;
        glyph->fScale = aContext.Scale;
        glyph->fDrawMode = aContext.DrawMode;
        glyph->fBoundingBoxRetrieved = false;
    }
    fNextPos.Top = lineY;
    fNextPos.Bottom = rect.Bottom;
}

void TScriptSegment::FinishLastLine(int aFirst, bool aFirstSegment, const TSegmentLayoutContext &aContext,
                                    const TDoubleRect &aLine)
{
    const int count = Count();
    // Marks sit on their bases: the line's outer glyphs are the others.
    double left = aLine.Right, right = aLine.Left;
    int lastBase = count - 1;
    for (int i = aFirst; i < count; ++i) {
        const TGlyphPositioning &glyph = *fGlyphs[size_t(i)];
        if (glyph.ActsAsMark() && !fRoot->fAllInstances)
            continue;
        left = std::min(left, glyph.fLeft);
        right = std::max(right, glyph.fRight);
        lastBase = i;
    }
    if (left > right) {
        left = fGlyphs[size_t(aFirst)]->fLeft;
        right = fGlyphs[size_t(count - 1)]->fRight;
    }
    const TGlyphPositioning &first = *fGlyphs[size_t(aFirst)];
    const TGlyphPositioning &last = *fGlyphs[size_t(lastBase)];
    const bool ltr = LTR();
    if (!aContext.AlignRight) {
        double dx = 0;
        if (!ltr)
            dx = aLine.Left - left;
        else if (aFirst > 0 || !aFirstSegment)
            dx = aLine.Left - first.fLeft;
        MoveGlyphs(aFirst, count, dx, 0);
        fNextPos.Left = ltr ? last.fRight : first.fRight;
        fNextPos.Right = aContext.Rect.Right;
    } else {
        MoveGlyphs(aFirst, count, aLine.Right - right, 0);
        fNextPos.Left = aContext.Rect.Left;
        fNextPos.Right = ltr ? first.fLeft : last.fLeft;
    }
}

void TScriptSegment::LayOutColumns(TSegmentLayoutContext &aContext, const TDoubleRect &aCurrentPos)
{
    const TDoubleRect &rect = aContext.Rect;
    const double scale = aContext.Scale;
    const int lineHeight = RoundEven(aContext.Metrics.LineHeight * scale);
    const int count = Count();
    TDoubleRect column = aCurrentPos;

    TLineWalk walk;
    walk.Soft = [this](int i) { return SoftGlyph(i); };
    walk.IsSpace = [this](int i) { return fGlyphs[size_t(i)]->IsSpaceChar(); };
    walk.Extent = [this](int s, int c) { return fGlyphs[size_t(c)]->fBottom - fGlyphs[size_t(s)]->fTop; };
    walk.CloseLine = [&](int s, int e) { MoveGlyphs(s, e, 0, column.Top - fGlyphs[size_t(s)]->fTop); };
    walk.LineSpansRect = [&] { return column.Top <= rect.Top && column.Bottom >= rect.Bottom; };
    walk.MoveToNextLine = [&](int s) {
        column.Top = rect.Top;
        column.Bottom = rect.Bottom;
        column.Right -= lineHeight;
        MoveGlyphs(s, count, -lineHeight, rect.Top - fGlyphs[size_t(s)]->fTop);
    };
    walk.LineSpan = column.Bottom - column.Top;
    const bool breakTests = aContext.AutoWrap && !aContext.SingleLine;
    const int first = walk.Run(count, breakTests, aContext.NewLine, rect.Bottom - rect.Top);
    MoveGlyphs(first, count, 0, column.Top - fGlyphs[size_t(first)]->fTop);

    const TFontContainer &font = *fRoot->FontContainer();
    const int ascent = RoundEven(aContext.Metrics.ClippingAscent * scale);
    for (const auto &glyph : fGlyphs) {
        glyph->fBase = glyph->fTop;
        if (font.IncludesVertical()) {
            const TGlyphLayerNew *layer = glyph->DrawLayer();
            glyph->fBase += -ascent + (layer ? layer->Metrics().VerticalOffset() : 0) * scale;
        }
        glyph->fScale = scale;
        glyph->fDrawMode = aContext.DrawMode;
        glyph->fBoundingBoxRetrieved = false;
    }
    // The next segment continues below the last glyph in the same column.
    fNextPos.Left = rect.Left;
    fNextPos.Right = column.Right;
    fNextPos.Top = fGlyphs.back()->fBottom;
    fNextPos.Bottom = rect.Bottom;
}

} // namespace vt
