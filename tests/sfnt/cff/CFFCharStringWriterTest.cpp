// Type 2 charstrings written from glyph layers: the width against the default
// and nominal widths, the moveto and lineto choice, merged operators up to 48
// arguments, curves through the contour's wrap-around, quadratic segments
// raised to cubics, and the bracket checks with their texts.
#include "CFFTestSupport.h"

#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/cff/CFFCharString.h"
#include "sfnt/cff/CFFFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace vt {
namespace {

// A point is on the curve unless it is told otherwise, so the plain {x, y} entries in the cases
// are on-curve points.
struct TPoint {
    double x, y;
    bool on = true;
};
using TPoints = std::vector<TPoint>;

// Marks a control point; whether it belongs to a quadratic or a cubic segment depends on its
// neighbours and on the curve type of the contour.
TPoint off(double aX, double aY)
{
    return {aX, aY, false};
}

// One glyph with the given contours and advance width in a font of its own,
// and the CFF entry whose widths decide how the width is written.
class TCharStringFixture {
public:
    TCharStringFixture(const std::vector<TPoints> &aContours, double aWidth, TBezierCurve aCurve = bcCubicCFF)
    {
        fDocument.BeginUpdate();
        fDocument.ForceDefaultInstance();
        fLayer = fDocument.AddGlyph(QStringLiteral("g"))->Layers().DefaultMaster();
        for (const TPoints &points : aContours) {
            auto contour = std::make_unique<TContour>(aCurve);
            for (const TPoint &p : points)
                contour->AddNewPointDouble(p.x, p.y, p.on);
            // The contour is handed over with its points already added, and the local pointer is
            // empty afterwards.
            fLayer->Outline()->Elements().AddPath(std::move(contour));
        }
        fLayer->Metrics().InitAW(aWidth);
        fDocument.EndUpdate(false);
        fEntry = fFont.AddEntry();
        // These two widths decide how a glyph's width is written: 200 is left out, and another
        // width is stored as its difference from 450, so 500 becomes 50 and 430 becomes -20.
        fEntry->fDefaultWidthX = 200;
        fEntry->fNominalWidthX = 450;
    }

    QByteArray Write()
    {
        TByteWriter writer;
        // A new TCFFCharString is made for each write, so changes a test makes to fEntry after
        // building the fixture still take effect.
        TCFFCharString(&fFont, fLayer, fEntry).SaveToStream(writer);
        return writer.TakeData();
    }

    QString Error()
    {
        try {
            Write();
        } catch (const Exception &error) {
            return error.Message();
        }
        // An empty text means that writing succeeded.
        return QString();
    }

    TCFFFont fFont;
    TCFFFontEntry *fEntry = nullptr;
    // Points into fDocument, so it may be used only while the fixture lives.
    TGlyphLayerNew *fLayer = nullptr;

private:
    TFontContainer fDocument;
};

// Adds no separator, so aText has to bring its own trailing blank.
QString Repeat(const QString &aText, int aCount)
{
    QString text;
    for (int i = 0; i < aCount; ++i)
        text += aText;
    return text;
}

TPoints DiagonalLines(int aLines)
{
    TPoints points;
    // Counts to aLines inclusive, as n lines need n + 1 points. No line is horizontal or vertical,
    // so each needs both offsets.
    for (int i = 0; i <= aLines; ++i)
        points.push_back({10.0 * i, 10.0 * i});
    return points;
}

// A staircase from (0, 0): right 100, up 50, right 100, ...
TPoints AlternatingLines(int aLines)
{
    TPoints points{{0, 0}};
    for (int i = 0; i < aLines; ++i) {
        const TPoint &last = points.back();
        // The new point is computed from last before push_back may move the vector's storage.
        // After the call last may dangle and must not be read.
        points.push_back(i % 2 == 0 ? TPoint{last.x + 100, last.y} : TPoint{last.x, last.y + 50});
    }
    return points;
}

TEST(CFFCharStringWriter, WritesWidthsContoursAndMergedOperators)
{
    // A quadratic control is two thirds of the way from each end to the cubic ones: 100,100
    // between 0,0 and 200,0 gives 66.7,66.7 and 133.3,66.7. Rounded to 67,67 and 133,67, the
    // offsets are 67 67, 66 0 and 67 -67.
    const QString quadraticCurve = QStringLiteral("0 vmoveto 67 67 66 0 67 -67 rrcurveto endchar");
    struct TCase {
        const char *label;
        // A contour closes from its last point to its first without an operator. A last point that
        // repeats the start is a point like the others, so the line to it is written, as -100 -50
        // rlineto shows.
        std::vector<TPoints> contours;
        // Rounded before it is compared with the default width, so 199.6 counts as 200 and is left
        // out.
        double width;
        // In a quadratic contour two controls in a row have an on-curve point halfway between
        // them: 0,30 and 30,30 imply 15,30. In a cubic contour the two belong to one curve. A
        // contour without on-curve points starts halfway between its last and first control, at
        // 15,0 for the square.
        TBezierCurve curve;
        // An operator takes up to 48 arguments. A diagonal line needs two, so 25 lines split after
        // 24; an alternating line needs one, so 50 lines split after 48. Offsets are taken between
        // rounded points: 0.4, 10.8 and 21.2 become 0, 11 and 21, giving 11 and 10, so rounding
        // errors do not add up along a contour.
        QString expected;
    } cases[] = {
        {"an empty glyph of the default width is endchar alone", {}, 200, bcCubicCFF, "endchar"},
        {"another width is its difference from the nominal width", {}, 500, bcCubicCFF, "50 endchar"},
        {"the width is rounded first", {}, 199.6, bcCubicCFF, "endchar"},
        {"the width leads the first moveto", {{{5, 0}}}, 430, bcCubicCFF, "-20 5 hmoveto endchar"},
        {"a contour of one point is a moveto", {{{5, 7}}}, 200, bcCubicCFF, "5 7 rmoveto endchar"},
        {"a point repeating the last writes no line", {{{0, 0}, {100, 0}, {100, 0}, {100, 50}}}, 200, bcCubicCFF,
         "0 vmoveto 100 50 hlineto endchar"},
        {"the closing line is never written", {{{0, 0}, {100, 0}, {100, 50}, {0, 0}}}, 200, bcCubicCFF,
         "0 vmoveto 100 50 hlineto -100 -50 rlineto endchar"},
        {"25 diagonal lines are rlineto 48 and rlineto 2", {DiagonalLines(25)}, 200, bcCubicCFF,
         "0 vmoveto " + Repeat("10 10 ", 24) + "rlineto 10 10 rlineto endchar"},
        {"alternating lines are one hlineto", {AlternatingLines(4)}, 200, bcCubicCFF,
         "0 vmoveto 100 50 100 50 hlineto endchar"},
        {"alternating lines split at 48 arguments", {AlternatingLines(50)}, 200, bcCubicCFF,
         "0 vmoveto " + Repeat("100 50 ", 24) + "hlineto 100 50 hlineto endchar"},
        {"a vertical start alternates the other way", {{{0, 0}, {0, 50}, {100, 50}, {100, 100}}}, 200, bcCubicCFF,
         "0 vmoveto 50 100 50 vlineto endchar"},
        {"two horizontal lines in a row stay apart", {{{0, 0}, {100, 0}, {300, 0}}}, 200, bcCubicCFF,
         "0 vmoveto 100 hlineto 200 hlineto endchar"},
        {"a closing curve takes the first point through the wrap-around",
         {{{0, 0}, {100, 0}, off(100, 50), off(50, 100)}}, 200, bcCubicCFF,
         "0 vmoveto 100 hlineto 0 50 -50 50 -50 -100 rrcurveto endchar"},
        {"curves in a row share one rrcurveto",
         {{{0, 0}, off(0, 10), off(10, 20), {20, 20}, off(30, 20), off(40, 10), {40, 0}}}, 200, bcCubicCFF,
         "0 vmoveto 0 10 10 10 10 0 10 0 10 -10 0 -10 rrcurveto endchar"},
        {"a move of (0, 0) is vmoveto 0", {{{0, 0}, {100, 0}, {100, 100}}, {{100, 100}, {200, 100}, {200, 200}}},
         200, bcCubicCFF, "0 vmoveto 100 100 hlineto 0 vmoveto 100 100 hlineto endchar"},
        {"each later move is relative to the last written point", {{{10, 10}, {20, 10}}, {{20, 30}}}, 200,
         bcCubicCFF, "10 10 rmoveto 10 hlineto 20 vmoveto endchar"},
        {"offsets are differences of rounded points", {{{0.4, 0.3}, {10.8, 0.3}, {21.2, 0.3}}}, 200, bcCubicCFF,
         "0 vmoveto 11 hlineto 10 hlineto endchar"},
        {"a TrueType quadratic becomes the cubic it equals", {{{0, 0}, off(100, 100), {200, 0}}}, 200,
         bcQuadraticTTF, quadraticCurve},
        {"a quadratic left in a cubic contour is raised, not paired", {{{0, 0}, off(100, 100), {200, 0}}}, 200,
         bcCubicCFF, quadraticCurve},
        {"implied on-curve points between quadratic controls",
         {{{0, 0}, off(0, 30), off(30, 30), {30, 0}}}, 200, bcQuadraticTTF,
         "0 vmoveto 0 20 5 10 10 0 10 0 5 -10 0 -20 rrcurveto endchar"},
        {"a contour of off-curve points starts at an implied point",
         {{off(0, 0), off(0, 30), off(30, 30), off(30, 0)}}, 200, bcQuadraticTTF,
         "15 hmoveto -10 0 -5 5 0 10 0 10 5 5 10 0 10 0 5 -5 0 -10 0 -10 -5 -5 -10 0 rrcurveto endchar"},
    };
    for (const TCase &c : cases) {
        TCharStringFixture fixture(c.contours, c.width, c.curve);
        // Both sides are compared as hex text, so a failure prints readable bytes next to the
        // label of its case.
        EXPECT_EQ(fixture.Write().toHex(' '), test::CharString(c.expected).toHex(' ')) << c.label;
    }
}

TEST(CFFCharStringWriter, BracketsAndValuesThatDoNotFitFailWithTheirTexts)
{
    TCharStringFixture fixture({}, 200);
    // Runs one step and returns the message of its exception, or an empty text if it passes, so
    // the calls that prepare a step stay outside the check.
    const auto message = [](auto aStep) -> QString {
        try {
            aStep();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    };
    TByteWriter writer;
    {
        // Each check has an object of its own, because an operator left open by one would change
        // what the next one meets. The writer is shared, as its bytes are not looked at.
        TCFFCharString charString(&fixture.fFont, fixture.fLayer, fixture.fEntry);
        charString.BeginSaveOperator(writer, tt2rlineto, 2);
        // The first operator is still open, and operators do not nest.
        EXPECT_EQ(message([&] { charString.BeginSaveOperator(writer, tt2rlineto, 2); }),
                  QStringLiteral("BeginSaveOperator not expected!"));
    }
    {
        TCFFCharString charString(&fixture.fFont, fixture.fLayer, fixture.fEntry);
        EXPECT_EQ(message([&] { charString.EndSaveOperator(); }), QStringLiteral("EndSaveOperator not expected!"));
    }
    {
        TCFFCharString charString(&fixture.fFont, fixture.fLayer, fixture.fEntry);
        charString.BeginSaveOperator(writer, tt2rlineto, 2);
        charString.WriteArgument(writer, 5);
        // Two arguments were announced and one was written. The check compares the counts when the
        // operator is closed.
        EXPECT_EQ(message([&] { charString.EndSaveOperator(); }), QStringLiteral("ArgumentCount out of sync!"));
    }
    // The value is beyond 32767, the largest a 16-bit integer operand can hold.
    EXPECT_EQ(TCharStringFixture({{{40000, 5}}}, 200).Error(), QStringLiteral("Can't store this value 40000"));
    TCharStringFixture wide({}, 40000);
    // The width 40000 is first cut to 32767, and taking off -1000 gives 33767, again too large to
    // store. Without the cut the message would name 41000.
    wide.fEntry->fNominalWidthX = -1000;
    EXPECT_EQ(wide.Error(), QStringLiteral("Can't store this value 33767"))
        << "the width is limited to 32767 before the nominal width is taken off";
}

} // namespace
} // namespace vt
