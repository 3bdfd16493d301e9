/*
 * Feeds SVG text to the converter and compares the contours it makes, written out as one line of
 * text, with an expected string. Two tables drive parameterised tests: documents with the contours
 * they must give, and documents whose reading must throw. The single tests after them check what a
 * failed read leaves in the caller's list, and the bounds on nesting and on repeated drawing. In
 * the expected text a point is "x,y", the control points of a cubic stand in parentheses, and " |
 * " parts two contours.
 */
#include "ArtworkTestSupport.h"

#include "formats/artwork/ArtworkReaders.h"
#include "formats/artwork/SVGConverter.h"
#include "framework/Exception.h"
#include "framework/UnitWarningCollector.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Each call has a converter of its own, so nothing carries over from one case to the next. An
// exception from the load passes through to the caller, which the error cases rely on.
QString converted(const QByteArray &aDocument)
{
    TSVGConverter converter;
    converter.LoadFromData(aDocument);
    return test::ContoursText(converter.Contours());
}

// Wraps bare path data in a document with neither viewBox nor height. Without them y is not
// flipped, so the expected points can be compared directly with the numbers in the path data.
QByteArray pathDocument(const QByteArray &aData)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"" + aData + "\"/></svg>";
}

// Name becomes part of the test's name, so it has to be unique in its table and made of letters,
// digits or underscores. An empty Expected means that the document must give no contour and still
// not throw.
struct TSVGCase {
    const char *Name;
    QByteArray Document;
    const char *Expected;
};

class SVGConverterCases : public testing::TestWithParam<TSVGCase> {};

TEST_P(SVGConverterCases, GivesTheContours)
{
    EXPECT_EQ(converted(GetParam().Document).toStdString(), GetParam().Expected) << GetParam().Name;
}

// How the less obvious numbers arise: a viewBox of height 100 turns y into 100 - y, so 10 becomes
// 90, and its minimum of 5,5 has no effect. A plain height of 100 gives 50 - y, so 10 becomes 40.
// The clipboard's min and max give x + 5 and 20 - y. A quadratic becomes a cubic by going two
// thirds of the way to its control: from 0,0 towards 10,10 that is 6.667,6.667. A quarter arc of
// radius 10 has its controls 5.523 along the tangents.
const TSVGCase kSVGCases[] = {
    {"EmptyDocument", "", ""},
    {"OtherRoot", "<html><path d=\"M0 0 L10 0 L10 10z\"/></html>", ""},
    {"ViewBoxFlipsByItsHeight",
     "<svg viewBox=\"0 0 100 100\"><rect x=\"10\" y=\"10\" width=\"20\" height=\"30\"/></svg>",
     "10,90 30,90 30,60 10,60"},
    {"HeightFlipsByHalfOfIt", "<svg height=\"100\"><rect x=\"10\" y=\"10\" width=\"20\" height=\"30\"/></svg>",
     "10,40 30,40 30,10 10,10"},
    {"HeightWithUnit", "<svg height=\"100mm\"><rect x=\"10\" y=\"10\" width=\"20\" height=\"30\"/></svg>",
     "10,40 30,40 30,10 10,10"},
    {"ViewBoxWinsOverAnEarlierHeight",
     "<svg height=\"60\" viewBox=\"5,5,100,100\"><rect x=\"10\" y=\"10\" width=\"20\" height=\"30\"/></svg>",
     "10,90 30,90 30,60 10,60"},
    {"InkscapeClipboardWinsOverViewBox",
     "<svg viewBox=\"0 0 100 100\"><inkscape:clipboard xmlns:inkscape=\"urn:i\" min=\"5,0\" max=\"50,20\"/>"
     "<rect x=\"10\" y=\"10\" width=\"20\" height=\"30\"/></svg>",
     "15,10 35,10 35,-20 15,-20"},
    {"RepeatedMovePairsAreLines", pathDocument("M 0 0 10 0 10 10 z"), "0,0 10,0 10,10"},
    {"MinusStartsTheNextNumber", pathDocument("M0-5 L10-5 10 5"), "0,-5 10,-5 10,5"},
    {"ExponentIsOneNumber", pathDocument("M 1e-3 0 L 1 1"), "0.001,0 1,1"},
    {"SecondPeriodStartsTheNextNumber", pathDocument("M0.5.5 L 1 1"), "0.5,0.5 1,1"},
    {"RelativeMoveAfterCloseStartsAtTheFirstPoint", pathDocument("M 10 10 l 10 0 l 0 10 z m 5 5 l 1 0 l 0 1"),
     "10,10 20,10 20,20 | 15,15 16,15 16,16"},
    {"HorizontalAndVertical", pathDocument("M 0 0 H 10 v 5 h -3 V 0.1"), "0,0 10,0 10,5 7,5 7,0.1"},
    {"SmoothCubicReflectsAfterAnS", pathDocument("M 0 0 S 10 10 20 0 S 30 -10 40 0"),
     "0,0 (0,0) (10,10) 20,0 (30,-10) (30,-10) 40,0"},
    {"SmoothCubicReflectsInARepeatedSet", pathDocument("M 0 0 S 10 10 20 0 30 -10 40 0"),
     "0,0 (0,0) (10,10) 20,0 (30,-10) (30,-10) 40,0"},
    {"SmoothCubicReflectsAfterAC", pathDocument("M 0 0 C 0 10 10 10 10 0 s 10 -10 10 0"),
     "0,0 (0,10) (10,10) 10,0 (10,-10) (20,-10) 20,0"},
    {"SmoothQuadraticReflectsThePreviousControl", pathDocument("M 0 0 Q 10 10 20 0 T 40 0"),
     "0,0 (6.667,6.667) (13.333,6.667) 20,0 (26.667,-6.667) (33.333,-6.667) 40,0"},
    {"SmoothQuadraticAfterALineUsesTheCurrentPoint", pathDocument("M 0 0 L 10 0 L 20 0 T 30 0"),
     "0,0 10,0 20,0 (20,0) (23.333,0) 30,0"},
    {"RelativeQuadratic", pathDocument("M 10 0 q 10 10 20 0"), "10,0 (16.667,6.667) (23.333,6.667) 30,0"},
    {"ArcToItsOwnStartAddsNothing", pathDocument("M 5 5 A 10 10 0 0 1 5 5 L 6 6"), "5,5 6,6"},
    {"HalfCircleIsTwoQuarterCubics", pathDocument("M 0 0 A 10 10 0 0 0 20 0"),
     "0,0 (0,5.523) (4.477,10) 10,10 (15.523,10) (20,5.523) 20,0"},
    {"ArcTooSmallIsScaledUp", pathDocument("M 0 0 A 1 1 0 0 1 20 0"),
     "0,0 (0,-5.523) (4.477,-10) 10,-10 (15.523,-10) (20,-5.523) 20,0"},
    {"ArcWithZeroRadiusIsALine", pathDocument("M 0 0 A 0 10 0 0 1 20 0 L 20 20"), "0,0 20,0 20,20"},
    {"QuarterArcRelative", pathDocument("M 10 0 a 10 10 0 0 1 -10 10"), "10,0 (10,5.523) (5.523,10) 0,10"},
    {"CommandLettersWithoutNumbersEndThePath", pathDocument("M 0 0 L 10 0 X 5 5 L 1 1"), "0,0 10,0"},
    {"LastPointEqualToTheFirstIsDropped", pathDocument("M 0 0 L 10 0 L 10 10 L 0 0"), "0,0 10,0 10,10"},
    {"DrawingWithoutMoveStartsAContour", pathDocument("L 10 0 L 10 10"), "10,0 10,10"},
    {"TranslateWithOneNumber",
     "<svg><g transform=\"translate(10)\"><rect width=\"1\" height=\"1\"/></g></svg>", "10,0 11,0 11,1 10,1"},
    {"ScaleWithOneNumber", "<svg><rect transform=\"scale(2)\" x=\"1\" width=\"1\" height=\"1\"/></svg>",
     "2,0 4,0 4,2 2,2"},
    {"NestedTransformsActInnerFirst",
     "<svg><g transform=\"translate(100,0)\"><rect transform=\"scale(2, 3)\" width=\"1\" height=\"1\"/></g></svg>",
     "100,0 102,0 102,3 100,3"},
    {"MatrixAndRotate",
     "<svg><rect transform=\"matrix(1 0 0 1 5 6) rotate(90)\" width=\"2\" height=\"1\"/></svg>",
     "5,6 5,8 4,8 4,6"},
    {"SkewX", "<svg><rect transform=\"skewX(45)\" width=\"1\" height=\"1\"/></svg>", "0,0 1,0 2,1 1,1"},
    {"RotateCentreIsNotApplied", "<svg><rect transform=\"rotate(180 5 5)\" width=\"1\" height=\"1\"/></svg>",
     "0,0 -1,0 -1,-1 0,-1"},
    {"UseDrawsADefsChildMoved",
     "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><defs><rect id=\"r\" width=\"1\" height=\"1\"/></defs>"
     "<use xlink:href=\"#r\" x=\"5\" y=\"7\"/></svg>",
     "5,7 6,7 6,8 5,8"},
    {"UseLaterHrefWins",
     "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><defs><rect id=\"a\" width=\"1\" height=\"1\"/>"
     "<rect id=\"b\" width=\"2\" height=\"2\"/></defs><use href=\"#a\" xlink:href=\"#b\"/></svg>",
     "0,0 2,0 2,2 0,2"},
    {"UseOfAnElementOutsideDefsDrawsNothing",
     "<svg><rect id=\"r\" width=\"1\" height=\"1\"/><use href=\"#r\" x=\"5\"/></svg>", "0,0 1,0 1,1 0,1"},
    {"RectWithoutSizeDrawsNothing", "<svg><rect width=\"0\" height=\"5\"/><rect width=\"3\"/></svg>", ""},
    {"CircleIsACubicEllipse", "<svg><circle cx=\"10\" cy=\"10\" r=\"10\"/></svg>",
     "0,10 (0,4.477) (4.477,0) 10,0 (15.523,0) (20,4.477) 20,10 (20,15.523) (15.523,20) 10,20 (4.477,20) "
     "(0,15.523)"},
    {"EllipseNeedsBothRadii", "<svg><ellipse cx=\"1\" cy=\"1\" rx=\"2\"/></svg>", ""},
    {"PolygonIsClosed", "<svg><polygon points=\"0,0 10,0 10,10 0,0\"/></svg>", "0,0 10,0 10,10"},
    {"NonGeometryIsIgnored",
     "<svg><text>M 0 0</text><line x1=\"0\" x2=\"5\"/><polyline points=\"0 0 1 1 2 0\"/>"
     "<svg><rect width=\"1\" height=\"1\"/></svg><rect style=\"fill:none\" width=\"1\" height=\"1\"/></svg>",
     "0,0 1,0 1,1 0,1"},
    {"NamesAreCaseInsensitive", "<SVG><RECT WIDTH=\"1\" HEIGHT=\"1\"/></SVG>", "0,0 1,0 1,1 0,1"},
};

INSTANTIATE_TEST_SUITE_P(Table, SVGConverterCases, testing::ValuesIn(kSVGCases),
                         [](const testing::TestParamInfo<TSVGCase> &aInfo) { return aInfo.param.Name; });

struct TSVGErrorCase {
    const char *Name;
    QByteArray Document;
};

class SVGConverterErrors : public testing::TestWithParam<TSVGErrorCase> {};

TEST_P(SVGConverterErrors, Raise)
{
    // Types derived from Exception pass too, so this table shows that a document is refused but
    // not by which error.
    EXPECT_THROW(converted(GetParam().Document), Exception) << GetParam().Name;
}

// Several of these are close neighbours of input the first table accepts: the exponent 1e-3 is
// read but 1E3 is not, a blank may stand inside the parentheses of scale(2, 3) but not before
// them, and a unit is allowed on the height of the svg element but not on a rectangle.
const TSVGErrorCase kSVGErrors[] = {
    {"UpperCaseExponent", pathDocument("M 1E3 5")},
    {"PlusSign", pathDocument("M +3 5")},
    {"PairWithoutItsSecondNumber", pathDocument("M 3")},
    {"BlankBeforeTheParenthesis", "<svg><rect transform=\"translate (10,0)\" width=\"1\" height=\"1\"/></svg>"},
    {"UnitInARectangle", "<svg><rect width=\"10px\" height=\"1\"/></svg>"},
    {"PercentageInACircle", "<svg><circle r=\"10%\"/></svg>"},
    {"BrokenXml", "<svg><rect></svg>"},
};

INSTANTIATE_TEST_SUITE_P(Table, SVGConverterErrors, testing::ValuesIn(kSVGErrors),
                         [](const testing::TestParamInfo<TSVGErrorCase> &aInfo) { return aInfo.param.Name; });

TEST(SVGConverter, ContoursMadeBeforeAnErrorStay)
{
    TArtworkReaders readers;
    TOutlineContours contours;
    // The first rectangle is good and the second fails on its unit, so the error comes when one
    // contour already exists. It must reach the caller's list, flipped by the viewBox height of
    // 10: y 0 becomes 10 and y 1 becomes 9.
    EXPECT_THROW(readers.ReadSVGData("<svg viewBox=\"0 0 10 10\"><rect width=\"1\" height=\"1\"/>"
                                     "<rect width=\"1mm\" height=\"1\"/></svg>",
                                     contours),
                 EConvertError);
    EXPECT_EQ(test::ContoursText(contours), QStringLiteral("0,10 1,10 1,9 0,9"));
}

TEST(SVGConverter, UseOfItselfEndsAtTheDepthBound)
{
    TSVGConverter converter;
    TWarningCapture warnings;
    // The group holds a use of itself, so following it would have no end. Each round draws one
    // rectangle before going deeper, and 256 levels at two a round make the 128 contours expected
    // below.
    converter.LoadFromData("<svg><defs><g id=\"g\"><rect width=\"1\" height=\"1\"/><use href=\"#g\" x=\"1\"/></g>"
                           "</defs><use href=\"#g\"/></svg>");
    // Each round of use and g takes two levels of the bound of 256.
    EXPECT_EQ(converter.Contours().Count(), 128);
    EXPECT_EQ(warnings.Take(), QStringList{QStringLiteral("1 elements nested more than 256 levels deep are left out.")});
}

TEST(SVGConverter, GroupsNestedAsDeepAsArtworkNeedsAreReadAndDeeperOnesWarned)
{
    // 256 is the last count of groups whose path is still drawn and 257 the first where it is left
    // out with a warning, so the two rows pin the bound from both sides.
    const struct {
        int groups;
        int contours;
        QStringList warnings;
    } cases[] = {
        {17, 1, {}},
        {256, 1, {}},
        {257, 0, {QStringLiteral("1 elements nested more than 256 levels deep are left out.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups);
        QByteArray document = "<svg viewBox=\"0 0 10 10\">";
        for (int i = 0; i < c.groups; ++i)
            document += "<g transform=\"translate(1)\">";
        document += "<path d=\"M0 0 h1 v1 z\"/>";
        for (int i = 0; i < c.groups; ++i)
            document += "</g>";
        document += "</svg>";
        TWarningCapture warnings;
        TSVGConverter converter;
        converter.LoadFromData(document);
        // Stops the test on a wrong count, because the check of the coordinate below takes the
        // first contour from the list.
        ASSERT_EQ(converter.Contours().Count(), c.contours);
        EXPECT_EQ(warnings.Take(), c.warnings);
        // The path starts at x 0 and each group moves it by 1, so its first point must lie at x 17
        // for 17 groups. A lost or doubled transform would show as a different number.
        if (c.contours > 0) {
            // Every group's translation applies.
            EXPECT_EQ(converter.Contours().Items(0)->First()->Coordinate.X, c.groups);
        }
    }
}

TEST(SVGConverter, MultiplyingUsesAreRefused)
{
    // Ten uses of ten uses ... of a rectangle: 10^8 rectangles within the
    // depth bound.
    QByteArray document = "<svg><defs><rect id=\"g0\" width=\"1\" height=\"1\"/>";
    // Each level uses the one below it ten times, so the text grows by ten elements a level while
    // the drawing grows tenfold. Eight levels of use and group nest only about 16 deep, far from
    // 256, so the depth bound cannot be what stops this document.
    for (int level = 1; level <= 8; ++level) {
        document += "<g id=\"g" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            document += "<use href=\"#g" + QByteArray::number(level - 1) + "\"/>";
        document += "</g>";
    }
    document += "</defs><use href=\"#g8\"/></svg>";
    // Unlike nesting that is too deep, which drops elements with a warning, this has to end in an
    // exception.
    EXPECT_THROW(converted(document), ESVGError);
}

TEST(SVGConverter, DeeplyNestedDocumentIsReadWithoutRecursion)
{
    // A reader that called itself for each level could run out of stack on 100000 open groups. The
    // rectangle lies far beyond the depth bound and the use names an id that no element has, so a
    // successful read gives no contours at all.
    QByteArray document = "<svg>";
    for (int i = 0; i < 100000; ++i)
        document += "<g>";
    document += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 100000; ++i)
        document += "</g>";
    document += "<use href=\"#none\"/></svg>";
    TSVGConverter converter;
    converter.LoadFromData(document);
    EXPECT_EQ(converter.Contours().Count(), 0);
}

} // namespace
} // namespace vt
