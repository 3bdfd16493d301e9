/*
 * Tests the small value types: points and rectangles, fixed-point versions, variation tuples and
 * coordinates, and the records that are reset by an Init call. Stream tests write several records
 * one after the other into one buffer, then seek back and read them in the same order, because the
 * next reader starts where the last one stopped. The final test pins enumeration ordinals,
 * captions with their fallback texts, and the bit layout of sets.
 */
#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vt;

TEST(Records, PointsAndRectangles)
{
    // Ties go to the even number on both sides of zero, so 2.5 gives 2 and -2.5 gives -2.
    EXPECT_EQ((TCoordinatePoint{2.5, -2.5}.Round().X), 2);
    EXPECT_EQ((TCoordinatePoint{2.5, -2.5}.Round().Y), -2);
    EXPECT_EQ((TCoordinatePoint{3.5, -0.5}.AsPoint()), (TPoint{4, 0}));
    // Points match within a tolerance that lies between 5e-8 and 5e-7.
    EXPECT_TRUE((TCoordinatePoint{1, 1}.IsEqual({1 + 5e-8, 1})));
    EXPECT_FALSE((TCoordinatePoint{1, 1}.IsEqual({1 + 5e-7, 1})));

    // With true the two corners are put in ascending order; with false they are kept as given,
    // even if left is greater than right.
    const TDoubleRect r = TDoubleRect::Create({10, 20}, {0, 5}, true);
    EXPECT_EQ(r, (TDoubleRect{0, 5, 10, 20}));
    EXPECT_EQ(TDoubleRect::Create({10, 20}, {0, 5}, false), (TDoubleRect{10, 20, 0, 5}));
    // The edges belong to the rectangle, so its own corner and a rectangle of equal size are
    // contained.
    EXPECT_TRUE(r.Contains(TCoordinatePoint{10, 20}));
    EXPECT_FALSE(r.Contains(TCoordinatePoint{10.01, 20}));
    EXPECT_TRUE(r.Contains(TRect{0, 5, 10, 20}));
    EXPECT_FALSE(r.Contains(TDoubleRect{-1, 5, 10, 20}));
    EXPECT_EQ(r.CenterPoint().Y, 12.5);
    EXPECT_EQ((TDoubleRect{0.5, 1.5, 2.5, 3.5}.Rounded()), (TDoubleRect{0, 2, 2, 4}));
}

TEST(Records, FixedRecTextForms)
{
    // The value is major plus minor / 65536. The version text cuts to three decimals, so 65535
    // gives 1.999 and does not round up to 2.000. It also prints the two fields side by side,
    // while the decimal form adds them: -1 and 32768 give "-1.500" in one and -1 + 0.5 = -0.5 in
    // the other.
    const struct {
        qint16 major;
        quint16 minor;
        const char *version;
        const char *dec;
    } cases[] = {{1, 32768, "1.500", "1.5"},  {2, 6554, "2.100", "2.1000061035"}, {1, 65535, "1.999", "1.9999847412"},
                 {3, 0, "3.000", "3"},        {-1, 32768, "-1.500", "-0.5"}};
    for (const auto &c : cases) {
        // Minor is the first field, so the order here is the reverse of the table's.
        const TFixedRec f{c.minor, c.major};
        EXPECT_EQ(f.ToFontVersionString(), QString::fromLatin1(c.version));
        EXPECT_EQ(f.ToStringDec(), QString::fromLatin1(c.dec));
    }
    TFixedRec f;
    // The lowest value is shown as text, though it still converts to the plain number -32768.
    f.SetIsMin();
    EXPECT_EQ(f.ToStringDec(), QStringLiteral("-INF"));
    EXPECT_EQ(f.ToStringUI(), QStringLiteral("-INF"));
    EXPECT_EQ(FixedRecToDouble(f), -32768.0);
    f.SetIsMax();
    EXPECT_EQ(f.ToStringDec(), QStringLiteral("INF"));
    EXPECT_TRUE(FixedRecIsMax(f));

    TFixedRec g{0, 4};
    // A full 1000 thousandths does not carry into Major, which is still 4 below. 500 gives 500 /
    // 1000 * 65536 = 32768.
    SetFixedRecMinorDecimals(g, 1000);
    EXPECT_EQ(g.Minor, 0);
    SetFixedRecMinorDecimals(g, 500);
    EXPECT_EQ(g.Minor, 32768);
    EXPECT_EQ(g.Major, 4);
    EXPECT_EQ(DoubleToFixedRec(-0.5).Raw(), qint32(0xFFFF8000u));
    // The fraction is never negative, so -0.5 is held as -1 plus one half.
    EXPECT_EQ(DoubleToFixedRec(-0.5).Major, -1);
    EXPECT_TRUE(SameFixedVersion(0x00010000, 0x00010000));
}

TEST(Records, VarTuples)
{
    // A difference of 5e-5 is still equal and 1e-4 is not. Tuples of different length are never
    // equal here, even if the extra value is 0.
    EXPECT_TRUE((TVarTuple{0.5}.Equals(TVarTuple{0.50005})));
    EXPECT_FALSE((TVarTuple{0.5}.Equals(TVarTuple{0.5001})));
    EXPECT_FALSE((TVarTuple{0.5}.Equals(TVarTuple{0.5, 0})));
    // At most one value may differ from 0, which makes an empty tuple pass as well.
    EXPECT_TRUE((TVarTuple{0, 0.3, 0}.OnAxis()));
    EXPECT_FALSE((TVarTuple{0.2, 0.3}.OnAxis()));
    EXPECT_TRUE(TVarTuple{}.OnAxis());
    EXPECT_TRUE(TVarTuple{}.IsDefault());
    EXPECT_TRUE((TVarTuple{0.00005, 0}.IsDefault()));
    EXPECT_DOUBLE_EQ((TVarTuple{0.3, 0.4}.DistanceToDefault()), 0.5);
    // A distance needs tuples of the same length; the shorter one is not filled up with zeros.
    EXPECT_THROW((TVarTuple{0.3, 0.4}.Distance(TVarTuple{0.3})), EArgumentOutOfRangeException);
    EXPECT_EQ(CompareVarTuples(TVarTuple{0.1}, TVarTuple{0.1000049}), 0);
    // A differing value gives -2 and a longer tuple gives 1, so callers should test the sign and
    // not compare with -1.
    EXPECT_EQ(CompareVarTuples(TVarTuple{0.1}, TVarTuple{0.10002}), -2);
    EXPECT_EQ(CompareVarTuples(TVarTuple{0.1, 0}, TVarTuple{0.1}), 1);
    EXPECT_EQ((TVarTuple{0.5, -1}.ToLogString()), QStringLiteral("0.5 | -1 | "));

    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::ReadWrite);
    const TVarTuple t{1.0, -0.5, 0.25};
    t.SaveToStream(b);
    // Each value is 16 bits with the high byte first, in steps of 1/16384: -0.5 is -8192, or e0
    // 00. No count is written, so the reader has to be told that there are 3.
    EXPECT_EQ(data.toHex(' '), QByteArray("40 00 e0 00 10 00"));
    // This form stores its own count, which is why reading it back needs no argument.
    t.SaveToStreamEx2(b);
    b.seek(0);
    TVarTuple u{9};
    u.LoadFromStream(b, 3);
    EXPECT_EQ(u, t);
    u.LoadFromStreamEx2(b);
    EXPECT_EQ(u, t);

    // A count beyond the data is refused before anything is allocated.
    QByteArray bad("\xff\xff\xff\x7f\x00\x00", 6);
    // The count reads as 0x7fffffff, and just two bytes follow.
    QBuffer c(&bad);
    c.open(QIODevice::ReadOnly);
    EXPECT_THROW(u.LoadFromStreamEx2(c), EStreamReadError);
}

TEST(Records, VarCoordinatesAndSingleLists)
{
    const TVarCoordinates a{100, 200};
    // Values are compared from the first axis on; if all shared ones match, the shorter list is
    // the lesser.
    EXPECT_TRUE(a.Less(TVarCoordinates{100, 300}));
    EXPECT_FALSE(a.Less(TVarCoordinates{100, 200}));
    EXPECT_TRUE(a.Less(TVarCoordinates{100, 200, 1}));
    EXPECT_TRUE(a.More(TVarCoordinates{100, 100}));
    // Floats near 100 are about 7.6e-6 apart, so this really is another number and passes only
    // through the tolerance.
    EXPECT_TRUE(a.Equals(TVarCoordinates{100.00001f, 200}));
    EXPECT_EQ(CompareVarCoordinates(a, TVarCoordinates{100, 200}), 0);

    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::ReadWrite);
    a.SaveToFontStream(b);
    EXPECT_EQ(data.toHex(' '), QByteArray("00 64 00 00 00 c8 00 00"));
    a.SaveToStreamVX14(b);
    // The font form took two values of four bytes, so the second form starts at byte 8.
    b.seek(8);
    TVarCoordinates c;
    c.LoadFromStreamVX14(b);
    EXPECT_TRUE(c.Equals(a));

    TSingleList s;
    EXPECT_EQ(s.AddUnique(1.5), 0);
    EXPECT_EQ(s.AddUnique(2.5), 1);
    // Adding a value that is already there returns its existing index.
    EXPECT_EQ(s.AddUnique(1.5), 0);
    EXPECT_EQ(s.Pop(), 2.5f);
    s.Pop();
    EXPECT_THROW(s.Pop(), EArgumentOutOfRangeException);
}

TEST(Records, InitialisersAndStreamForms)
{
    // InitEx resets the display flags but keeps SlantAngle. The pen width does not grow in
    // proportion to the argument: doubling 96 gives 1.4, not 2.
    TOutlineDrawOptions o;
    o.SlantAngle = 12;
    o.ShowNodes = true;
    o.InitEx(96);
    EXPECT_FLOAT_EQ(o.PenWidth, 1);
    EXPECT_FALSE(o.ShowNodes);
    EXPECT_EQ(o.SlantAngle, 12);
    EXPECT_EQ(o.GlyphOutlineMode, gomFMX_Winding);
    o.InitEx(192);
    EXPECT_FLOAT_EQ(o.PenWidth, 1.4f);

    TCalculatedProperties p;
    p.FirstCharacter = 32;
    p.MaxPoints = 7;
    p.MaxPointsIndex = 3;
    // Init clears the maxima but leaves FirstCharacter alone. Index fields go to -1 because 0
    // could be a real index.
    p.Init();
    EXPECT_EQ(p.FirstCharacter, 32);
    EXPECT_EQ(p.MaxPoints, 0);
    EXPECT_EQ(p.MaxPointsIndex, -1);
    EXPECT_EQ(p.BoundingBoxInfo.xMinIndex, -1);

    TGlyphMetrics m;
    m.SetCap(700);
    m.SetBase(-10);
    EXPECT_EQ(m.Base(), -10);
    // Resets the values and empties the set of origins along with them.
    m.Init();
    EXPECT_EQ(m.Base(), 0);
    EXPECT_TRUE(m.fMetricsOrigin.IsEmpty());

    TResizeRecord z;
    z.V2PointOrgFrom = {0, 0};
    z.V2PointNewTo = {50, 60};
    z.V2BoundingRectOrg = {-5, -6, 40, 30};
    // The top handle moves one axis only: the y edges become 0 and 60, from the two V2 points, and
    // the x edges stay at -5 and 40. The left handle does the same for x.
    z.V2ActiveWorkingPoint = wpTop;
    EXPECT_EQ(z.VisibleBoundingRect(), (TDoubleRect{-5, 0, 40, 60}));
    z.V2ActiveWorkingPoint = wpLeft;
    EXPECT_EQ(z.VisibleBoundingRect(), (TDoubleRect{0, -6, 50, 30}));

    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::ReadWrite);
    const TPanose panose{2, 11, 6, 3, 3, 8, 4, 2, 2, 4};
    fdt::WritePanose(b, panose);
    fdt::WriteCoordinatePoint(b, {1.5, -2});
    fdt::WriteDoubleRect(b, {1, 2, 3, 4});
    // Ten single bytes, then two and four doubles, with nothing in between that marks where a
    // record starts.
    EXPECT_EQ(data.size(), 10 + 16 + 32);
    EXPECT_EQ(data.left(10).toHex(), QByteArray("020b0603030804020204"));
    b.seek(0);
    EXPECT_EQ(fdt::ReadPanose(b), panose);
    EXPECT_TRUE(fdt::ReadCoordinatePoint(b).IsEqual({1.5, -2}));
    EXPECT_EQ(fdt::ReadDoubleRect(b), (TDoubleRect{1, 2, 3, 4}));
}

TEST(Enumerations, OrdinalsCaptionsAndSets)
{
    // The ordinals are stored; a few anchors per enumeration guard the order.
    EXPECT_EQ(int(GM_Guideline_First), 34);
    EXPECT_EQ(int(GM_DUMMY), 66);
    EXPECT_EQ(int(ufpInstanceLast), 105);
    EXPECT_EQ(int(ufpMasterFirst), 47);
    EXPECT_EQ(int(gpReservedLast), 12);
    EXPECT_EQ(int(wpControlPoint), 10);
    EXPECT_EQ(int(fdtPostScriptMM), 12);
    EXPECT_EQ(sizeof(TGlyphMode), 1u);

    // Range markers, properties without a caption of their own and ordinals out of range all share
    // this general text.
    EXPECT_EQ(UniversalFontPropertyCaption(ufpFontFirst), QStringLiteral("Property"));
    EXPECT_EQ(UniversalFontPropertyCaption(ufpAxisDiscrete), QStringLiteral("Property"));
    EXPECT_EQ(UniversalFontPropertyCaption(ufpInstancePanoseField), QStringLiteral("Instance Panose"));
    EXPECT_EQ(UniversalFontPropertyCaption(ufpMasterxHeight), QStringLiteral("Master x-Height"));
    EXPECT_EQ(UniversalFontPropertyCaption(ufpInstanceFamilyClassification),
              QStringLiteral("Instance Family Classification"));
    EXPECT_EQ(UniversalFontPropertyCaption(TUniversalFontProperty(200)), QStringLiteral("Property"));
    // Each function has its own answer to an invalid ordinal: "Metrics" here, "Unknown" for glyph
    // types and an empty text for align actions.
    EXPECT_EQ(CalcPropertyCaption(TCalcProperty(9)), QStringLiteral("Metrics"));
    EXPECT_EQ(GlyphTypeName(gtHybrid), QStringLiteral("Hybrid"));
    EXPECT_EQ(GlyphTypeName(TGlyphType(9)), QStringLiteral("Unknown"));
    EXPECT_EQ(OrderActionCaption(oaDown), QStringLiteral("Move Down"));
    EXPECT_EQ(AlignActionCaption(TAlignAction(6)), QString());
    EXPECT_EQ(DistributeActionCaption(daVertically), QStringLiteral("Distribute Vertically"));
    // The centre has no opposite and gives wpNone; a corner is mirrored on both axes.
    EXPECT_EQ(OppositeWorkingPoint(wpCenter), wpNone);
    EXPECT_EQ(OppositeWorkingPoint(wpRightTop), wpLeftBottom);
    EXPECT_EQ(OppositeWorkingPoint(wpLeft), wpRight);

    const TFontInvalidateEvents events{ieGlyphs, ieCaption};
    // A member sets the bit of its ordinal: 1 and 9 here, so 2 + 512 = 514. Reordering the
    // enumeration would change the meaning of the mask.
    EXPECT_EQ(events.Bits(), (1u << 1) | (1u << 9));
    EXPECT_EQ(sizeof(TFontInvalidateEvents), 2u);
    EXPECT_EQ(sizeof(TGlyphContainerStates), 4u);
    EXPECT_EQ(sizeof(TMetricsOrigins), 1u);
    EXPECT_TRUE((events - TFontInvalidateEvents{ieGlyphs}).Contains(ieCaption));
}
