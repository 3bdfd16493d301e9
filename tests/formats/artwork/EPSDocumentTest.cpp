/*
 * Checks how PDF, PostScript and Illustrator drawing operators become outline contours, and how an
 * EPS file is cut into its box, body and curve setting. Most cases run content text through
 * ContentToContours and compare the result as text, where curve control points stand in
 * parentheses. The operand stack behind that conversion is also driven by hand, one operator at a
 * time. The document tests load whole EPS texts, including ones that carry the real document
 * compressed inside. The setting read there, whether C means a relative curve, is the flag that
 * the conversion takes as an argument.
 */
#include "ArtworkTestSupport.h"

#include "formats/artwork/ContentStack.h"
#include "formats/artwork/EPSDocument.h"
#include "framework/utils.streams.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

QString contours(const QByteArray &aContent, bool aRelativeCurves = false)
{
    TOutlineContours result;
    ContentToContours(aContent, result, aRelativeCurves);
    return test::ContoursText(result);
}

// Builds runs long enough to reach the bounds of the stacks. Forty-nine sevens before l empty the
// operand stack, and l then reads 0,0. With a 9 as the fiftieth number the stack holds that alone:
// y is popped first and gets 9, x finds nothing and gets 0, hence 0,9.
QByteArray repeated(const QByteArray &aText, int aCount)
{
    QByteArray out;
    for (int i = 0; i < aCount; ++i)
        out += aText;
    return out;
}

struct TContentCase {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char *Name;
    QByteArray Content;
    const char *Expected;
};

class ContentToContoursCases : public testing::TestWithParam<TContentCase> {};

TEST_P(ContentToContoursCases, GivesTheContours)
{
    // The conversion runs with relative curves off, so a C in the table would mean absolute
    // points.
    EXPECT_EQ(contours(GetParam().Content).toStdString(), GetParam().Expected) << GetParam().Name;
}

// Matrix operators act on the points that follow: after 2 0 0 2 10 10 cm the point 5,5 becomes 2 x
// 5 + 10 = 20 on both axes. Of the short curve forms, v repeats the current point as its first
// control point, so from 5,0 the operands 6 1 7 0 give (5,0) (6,1) 7,0; y repeats its end point as
// the second one. In the last case 20 of the 21 restores pair with the inner saves, and the last
// one undoes the scaling.
const TContentCase kContentCases[] = {
    {"ClosedAndFilled", "0 0 m 100 0 l 100 100 l 0 100 l h f", "0,0 100,0 100,100 0,100"},
    {"NeverPaintedAddsNothing", "0 0 m 100 0 l 100 100 l 0 100 l", ""},
    {"LastPointEqualToTheFirstIsDropped", "0 0 m 10 0 l 10 10 l 0 0 l f", "0,0 10,0 10,10"},
    {"RectangleFilled", "10 20 30 40 re f", "10,20 40,20 40,60 10,60"},
    {"RectangleClip", "10 20 30 40 re W n", ""},
    {"ClosedClip", "0 0 m 10 0 l 10 10 l h W n 5 5 m 6 5 l 6 6 l f", "5,5 6,5 6,6"},
    {"IllustratorClip", "0 0 m 10 0 l 10 10 l h clp", ""},
    {"ConcatMapsLaterPoints", "2 0 0 2 10 10 cm 0 0 m 5 0 l 5 5 l h f", "10,10 20,10 20,20"},
    {"RestoreUndoesTheMatrix", "q 2 0 0 2 0 0 cm Q 0 0 m 10 0 l 10 10 l h f", "0,0 10,0 10,10"},
    {"UnmatchedRestoreChangesNothing", "2 0 0 2 0 0 cm Q 0 0 m 1 0 l 1 1 l h f", "0,0 2,0 2,2"},
    {"PostScriptOperators", "gsave 10 0 translate 2 2 scale 0 0 moveto 1 0 lineto 1 1 lineto closepath fill grestore",
     "10,0 12,0 12,2"},
    {"Rotate", "90 rotate 0 0 m 1 0 l 1 1 l f", "0,0 0,1 -1,1"},
    {"Curves", "0 0 m 1 2 3 4 5 0 c 6 1 7 0 v 8 1 9 0 y h f",
     "0,0 (1,2) (3,4) 5,0 (5,0) (6,1) 7,0 (8,1) (9,0) 9,0"},
    {"TextObjectAddsNothing", "BT /F1 12 Tf (0 0 m 10 0 l 10 10 l h f) Tj 0 0 m 10 0 l 10 10 l f ET", ""},
    {"StringsNamesAndDictionariesAreSkipped",
     "/GS0 gs <</A 1>> BDC (1 2 3) Tj <414243> Tj [1 2] 0 d 0 0 m 10 0 l 10 10 l f EMC", "0,0 10,0 10,10"},
    {"LastOperatorWithoutLineEnd", "0 0 m 10 0 l 10 10 l f", "0,0 10,0 10,10"},
    {"OperatorEndedByADelimiterKeepsItsOperands", "0 0 m 10 0 l 10 10 l f[]0 d", "0,0 10,0 10,10"},
    {"CommentsAndBinarySections",
     "% 1 1 m\n0 0 m 10 0 l\n%%BeginBinary: 4\nxx 5 5 l\n%%EndBinary\n10 10 l f", "0,0 10,0 10,10"},
    {"ShortContoursAreDropped", "0 0 m 10 0 l f 0 0 m 10 0 l 10 10 l f", "0,0 10,0 10,10"},
    {"FortyNineOperandsLeaveNone", repeated("1 ", 46) + "0 0 m 3 0 l 3 3 l f", "0,0 3,0 3,3"},
    {"FortyNineNumbersEmptyTheStack", "0 0 m " + repeated("7 ", 49) + "l 5 0 l 5 5 l f", "0,0 0,0 5,0 5,5"},
    {"FiftyNumbersLeaveTheLast", "0 0 m " + repeated("7 ", 49) + "9 l 5 0 l 5 5 l f", "0,0 0,9 5,0 5,5"},
    {"SavesBeyondTheBoundAreIgnoredWithTheirRestores",
     repeated("q ", 150) + "2 0 0 2 0 0 cm " + repeated("Q ", 150) + "0 0 m 1 0 l 1 1 l f", "0,0 1,0 1,1"},
    {"RestoresMatchTheSavesBelowTheBound",
     repeated("q ", 100) + "2 0 0 2 0 0 cm " + repeated("q ", 20) + repeated("Q ", 21) + "0 0 m 1 0 l 1 1 l f",
     "0,0 1,0 1,1"},
};

INSTANTIATE_TEST_SUITE_P(Table, ContentToContoursCases, testing::ValuesIn(kContentCases),
                         [](const testing::TestParamInfo<TContentCase> &aInfo) { return aInfo.param.Name; });

TEST(ContentToContours, RelativeCurveOnlyWhenTheProcedureSetSaysSo)
{
    // All three points are offsets from the point where the curve starts, not from one another:
    // from 5,5 the offsets 10 0, 20 10 and 30 10 give 15,5, 25,15 and 35,15.
    EXPECT_EQ(contours("5 5 m 10 0 20 10 30 10 C 0 0 l f", true).toStdString(),
              "5,5 (15,5) (25,15) 35,15 0,0");
    EXPECT_EQ(contours("5 5 m 10 0 20 10 30 10 C 0 0 l f", false).toStdString(),
              "5,5 (10,0) (20,10) 30,10 0,0");
    // rcurveto through the linear part of the matrix only.
    EXPECT_EQ(contours("100 0 translate 2 2 scale 0 0 moveto 1 0 1 1 0 1 rcurveto closepath").toStdString(),
              "100,0 (102,0) (102,2) 100,2");
}

TEST(ContentStack, ClassifiesOperators)
{
    EXPECT_EQ(ClassifyOperator("W*", false), TOperatorType::otClip);
    EXPECT_EQ(ClassifyOperator("C", true), TOperatorType::otRCurve);
    // The same letter changes its meaning with the flag, which is why classification needs more
    // than the operator's name.
    EXPECT_EQ(ClassifyOperator("C", false), TOperatorType::otCurve);
    EXPECT_EQ(ClassifyOperator("Tj", false), TOperatorType::otNotSupported);
    EXPECT_EQ(ClassifyOperator("f*", false), TOperatorType::otFillPath);
    QByteArray text = "1 2 3 re x 4";
    TContentStack stack(false);
    stack.SetStream(text);
    // Stops at re with its three operands still on the stack, ready to be popped.
    ASSERT_TRUE(stack.GoToNextOperator());
    EXPECT_EQ(stack.TheOperator(), "re");
    EXPECT_EQ(stack.NumberOfItems(), 3);
    ASSERT_TRUE(stack.GoToNextOperator());
    // An unknown operator is reported like the others and not skipped, so the caller decides what
    // to do with it.
    EXPECT_EQ(stack.TheOperatorType(), TOperatorType::otNotSupported);
    // No operator follows the 4, so the answer is false, yet the number has been pushed.
    EXPECT_FALSE(stack.GoToNextOperator());
    EXPECT_EQ(stack.Pop(), 4);
    // The operands of re are gone by now, and popping an empty stack gives 0 instead of failing.
    EXPECT_EQ(stack.Pop(), 0);
}

// The numbers of the box are left, bottom, right and top, and may be negative or fractional. The
// line that defines C as rcurveto stands inside the prolog, which is what makes C relative for the
// body.
const QByteArray kEPSDocument = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: -5 0 100 200.5\n%%BeginProlog\n/C/rcurveto load def\n"
                        "%%EndProlog\n%%BeginSetup\n%%EndSetup\n0 0 m 1 0 l 1 1 l f\n%%Trailer\n%%EOF\n";

TEST(EPSDocument, ReadsTheBoxTheBodyAndTheProcedureSet)
{
    TEPSDocument eps;
    eps.LoadFromStream(kEPSDocument);
    // The header ends at the first space, so the EPSF part is left out.
    EXPECT_EQ(eps.Header(), "%!PS-Adobe-3.0");
    ASSERT_TRUE(eps.BoundingBoxValid());
    EXPECT_EQ(eps.BoundingBoxLeft(), -5);
    EXPECT_EQ(eps.BoundingBoxBottom(), 0);
    EXPECT_EQ(eps.BoundingBoxRight(), 100);
    EXPECT_EQ(eps.BoundingBoxTop(), 200.5);
    EXPECT_TRUE(eps.ProcessRelativeCurve());
    // The body starts with the %%EndSetup line itself and stops before %%Trailer. Keeping that
    // line does no harm, as the converter skips comments.
    EXPECT_EQ(eps.ContentsStream(), "%%EndSetup\n0 0 m 1 0 l 1 1 l f\n");
}

TEST(EPSDocument, DeferredBoxIsNotValid)
{
    TEPSDocument eps;
    // A box put off to the end of the file is not looked up there, although the trailer holds a
    // complete one.
    eps.LoadFromStream("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n0 0 m\n%%Trailer\n%%BoundingBox: 0 0 1 1\n");
    EXPECT_FALSE(eps.BoundingBoxValid());
    eps.LoadFromStream("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1\n");
    EXPECT_FALSE(eps.BoundingBoxValid());
    // Without the %! line at the start the text is not taken as a document: a complete box is
    // ignored and no body is delivered.
    eps.LoadFromStream("%%BoundingBox: 0 0 1 1\n");
    EXPECT_FALSE(eps.BoundingBoxValid());
    EXPECT_TRUE(eps.ContentsStream().isEmpty());
}

TEST(EPSDocument, RelativeCurveNeedsTheProlog)
{
    TEPSDocument eps;
    QByteArray text = kEPSDocument;
    // The replacement works on a copy, so the shared constant keeps its prolog. The definition of
    // C and %%EndProlog remain, which shows that the opening line is required as well.
    eps.LoadFromStream(text.replace("%%BeginProlog", "%%Comment"));
    EXPECT_FALSE(eps.ProcessRelativeCurve());
}

TEST(EPSDocument, UnpacksIllustratorDataOnce)
{
    const QByteArray inner = "%!PS-Adobe-3.0\n%%BoundingBox: 1 2 3 4\n%%EndProlog\n0 0 m 5 0 l 5 5 l f\n%%EOF\n";
    TEPSDocument eps;
    // The packed bytes follow the marker directly, with no line break between. The right edge of 3
    // rather than 9 shows that the inner document replaces the outer one, box included.
    eps.LoadFromStream("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 9 9\n%AI12_CompressedData" + ZlibCompress(inner, -1));
    ASSERT_TRUE(eps.BoundingBoxValid());
    EXPECT_EQ(eps.BoundingBoxRight(), 3);
    // This document has no %%EndSetup, so the body begins at %%EndProlog instead, and with no
    // trailer it ends before %%EOF.
    EXPECT_EQ(eps.ContentsStream(), "%%EndProlog\n0 0 m 5 0 l 5 5 l f\n");
    // Packed data that holds the marker again is not unpacked a second time.
    const QByteArray nested = "%!PS-Adobe-3.0\n%%BoundingBox: 1 2 3 4\n%AI12_CompressedData" + ZlibCompress(inner, -1);
    eps.LoadFromStream("%!PS-Adobe-3.0\n%AI12_CompressedData" + ZlibCompress(nested, -1));
    // The outermost text has no box of its own, so the 3 can only come from unpacked data.
    EXPECT_EQ(eps.BoundingBoxRight(), 3);
    // Damaged packed data raises instead of falling back to the outer text.
    EXPECT_THROW(eps.LoadFromStream("%!PS-Adobe-3.0\n%AI12_CompressedDatagarbage"), EZDecompressionError);
}

} // namespace
} // namespace vt
