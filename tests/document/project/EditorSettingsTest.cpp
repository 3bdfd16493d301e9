// The editor settings of a project: defaults, guideline values and geometry,
// the section streams with their older versions, the settings block and the
// change reports.
#include "document/project/VeltraneProjectSettings.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vt;

namespace {

QByteArray Saved(const auto &aSettings)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    aSettings.SaveToStream(buffer);
    return buffer.data();
}

// Reads into the object as it stands, without resetting it here. Tests can thus set a value
// beforehand and see whether an older or shortened stream leaves it alone.
void Load(auto &aSettings, const QByteArray &aBytes)
{
    QBuffer buffer;
    buffer.setData(aBytes);
    buffer.open(QIODevice::ReadOnly);
    aSettings.LoadFromStream(buffer);
}

} // namespace

TEST(EditorSettings, NewProjectDefaults)
{
    TVeltraneProjectSettings settings;
    EXPECT_FALSE(settings.Grid().Visible());
    EXPECT_EQ(settings.Grid().LineColor(), 0x00FFA6A6u);
    EXPECT_EQ(settings.Metrics().LineStyle(), 1);
    EXPECT_EQ(settings.Metrics().LineColor(), 0x000260DFu);
    EXPECT_TRUE(settings.Metrics().Visible());
    EXPECT_FALSE(settings.Metrics().HasLine(mrlTypoAscender));
    EXPECT_FALSE(settings.Metrics().HasLine(mrlTypoDescender));
    for (const auto line : {mrlBaseLine, mrlCapHeight, mrlWinAscent, mrlXHeight, mrlBottomSideBearing})
        EXPECT_TRUE(settings.Metrics().HasLine(line)) << line;
    EXPECT_TRUE(settings.Anchors().Visible());
    EXPECT_FALSE(settings.Anchors().Locked());
    EXPECT_EQ(settings.Anchors().Color(), 0x00000080u);
    EXPECT_TRUE(settings.GuideLines().ShowGuidelines());
}

// Halves go to the even neighbour: 100.5 becomes 100 and 101.5 becomes 102, where rounding halves
// up would give 101 for the first.
TEST(EditorSettings, StraightGuidelinesRoundHalvesToEven)
{
    TGuidelinesHorizontal lines;
    EXPECT_EQ(lines.Add(100.5)->Value(), 100);
    EXPECT_EQ(lines.Add(101.5)->Value(), 102);
    // Find allows for a tiny floating point error: 0.00000001 off still matches, 0.001 off does
    // not.
    ASSERT_NE(lines.Find(100.00000001), nullptr);
    EXPECT_EQ(lines.Find(100.00000001)->Value(), 100);
    EXPECT_EQ(lines.Find(100.001), nullptr);
    // A guideline at 102 exists, so Force answers that one and the count stays at 2.
    EXPECT_EQ(lines.Force(102)->Value(), 102);
    EXPECT_EQ(lines.GetCount(), 2);

    TGuidelinesHorizontal range;
    range.Add(100);
    range.Add(200);
    // The arguments are two bounds, the larger first. Both 100 and 200 lie between 250 and 50, and
    // the later index is answered; with bounds 200 and 100 each guideline sits on a bound and does
    // not count.
    EXPECT_EQ(range.PositionAtGuideLine(250, 50), 1);
    EXPECT_EQ(range.PositionAtGuideLine(200, 100), -1); // strictly between
    // Sorting puts the largest value first, so 200 moves to index 0.
    range.SortByValue();
    EXPECT_EQ(range.Get(0)->Value(), 200);
}

TEST(EditorSettings, DiagonalGuidelineGeometry)
{
    TGuidelinesDiagonal lines;
    // Angles are brought into the range from 0 up to 360: the direction to (100, -100) is -45
    // degrees and is answered as 315. In the last row the given angle decides, since the two
    // points alone would give 225.
    const struct {
        TPoint point1, point2;
        TGuideType type;
        double angle, expectedAngle;
    } cases[] = {
        {{0, 0}, {0, 100}, gtDiagonalPoints, 0, 90},
        {{0, 0}, {-100, 0}, gtDiagonalPoints, 0, 180},
        {{0, 0}, {100, -100}, gtDiagonalPoints, 0, 315},
        {{10, 10}, {0, 0}, gtDiagonalAngle, -45, 315},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(lines.Add(c.point1, c.point2, c.type, c.angle)->GetAngle(), c.expectedAngle);

    // A guideline at 90 degrees is exactly vertical: the tiny cosine is dropped.
    TGuidelineDiagonal *vertical = lines.Add({50, 0}, {0, 0}, gtDiagonalAngle, 90);
    EXPECT_EQ(vertical->GetLine()[1].X, 50);
    TCoordinatePoint cross;
    // Given the height y = 30, this answers the point of the guideline at that height.
    ASSERT_TRUE(vertical->HasNearestVerticalOnGuideline(cross, 30));
    EXPECT_DOUBLE_EQ(cross.X, 50);
    EXPECT_DOUBLE_EQ(cross.Y, 30);
    // The reverse question, for x = 10, has no answer: a line standing at x = 50 never gets there.
    EXPECT_FALSE(vertical->HasNearestHorizontalOnGuideline(cross, 10)) << "parallel";
    EXPECT_FALSE(vertical->CalcCrossPoint(LineDouble({50, 5}, {50, 9}), cross)) << "the same line";
    // The foot of the perpendicular keeps the height of the point asked about and takes the
    // guideline's x.
    const TCoordinatePoint foot = vertical->NearestPointOnGuideline({80, 12});
    EXPECT_DOUBLE_EQ(foot.X, 50);
    EXPECT_DOUBLE_EQ(foot.Y, 12);
    // x = 48 is 2 away and within the reach of 5, while 40 is 10 away. The vertical guideline was
    // added last, so its index is the count less one.
    EXPECT_EQ(lines.PositionAtGuideLine({48, 500}, 5), lines.GetCount() - 1);
    EXPECT_EQ(lines.PositionAtGuideLine({40, 500}, 5), -1);

    EXPECT_EQ(vertical->ToString(), QStringLiteral("Diagonal: point(50, 0) angle(90.000)"));
    EXPECT_EQ(lines.Get(0)->LocationToStr(), QStringLiteral("Point1(0, 0) Point2(0, 100)"));
    // Giving an angle to a guideline defined by two points turns it into one defined by an angle.
    lines.Get(0)->SetAngle(30);
    EXPECT_EQ(lines.Get(0)->GuideType(), gtDiagonalAngle);
}

TEST(EditorSettings, SectionsOfOlderVersionsKeepWhatTheyLack)
{
    TGridSettings grid;
    // A version 1 grid section has no place for these two flags. They are set first so that a
    // reader which reset them would be noticed.
    grid.SetSnapToGrid(true);
    grid.SetSlanted(true);
    QByteArray version1;
    {
        QBuffer buffer(&version1);
        buffer.open(QIODevice::WriteOnly);
        // Written by hand: the version, the visible flag and four integers, the last of which is
        // the minimum grid pixel, 8.
        fdt::WriteInteger(buffer, 1);
        fdt::WriteBoolean(buffer, true);
        for (const qint32 value : {2, 0x123456, 50, 8})
            fdt::WriteInteger(buffer, value);
    }
    Load(grid, version1);
    EXPECT_TRUE(grid.Visible());
    EXPECT_EQ(grid.MinGridPixel(), 8);
    EXPECT_TRUE(grid.SnapToGrid());
    EXPECT_TRUE(grid.Slanted());
    TGridSettings copy;
    Load(copy, Saved(grid));
    EXPECT_EQ(Saved(copy), Saved(grid));

    TMetricsSettings metrics;
    metrics.SetLocked(true);
    QByteArray metricsV1 = Saved(TMetricsSettings());
    // The section starts with its version as a little-endian integer. Setting it to 1 and cutting
    // the last byte leaves a section without the locked flag.
    qToLittleEndian<qint32>(1, metricsV1.data());
    metricsV1.chop(1);
    Load(metrics, metricsV1);
    EXPECT_TRUE(metrics.Locked());

    TAnchorSettings anchors;
    QByteArray anchorsV2 = Saved(TAnchorSettings());
    // Only the version changes here; the colour's bytes stay in the stream. The colour 7 surviving
    // shows that the version decides what is read, not the number of bytes left.
    qToLittleEndian<qint32>(2, anchorsV2.data());
    anchors.SetColor(7);
    Load(anchors, anchorsV2);
    EXPECT_EQ(anchors.Color(), 7u);
}

TEST(EditorSettings, TruncatedGuidelineSectionKeepsCompleteEntries)
{
    TGuideLineSettings guides;
    for (const double y : {10.0, 20.0, 30.0})
        guides.Horizontal().Add(y);
    guides.Vertical().Add(5);
    guides.Diagonal().Add({0, 0}, {10, 10}, gtDiagonalPoints, 0);
    const QByteArray full = Saved(guides);
    // Version, three flags, style and colour, the count, then two of the
    // three Y values and half of the third.
    const QByteArray cut = full.left(9 + 2 + 8 * 2 + 4);
    TGuideLineSettings read;
    // This guideline must disappear although the stream ends before the vertical list: loading
    // guidelines replaces the old lists, unlike the single fields of the test above.
    read.Vertical().Add(99);
    Load(read, cut);
    ASSERT_EQ(read.Horizontal().GetCount(), 2);
    EXPECT_EQ(read.Horizontal().Get(1)->Value(), 20);
    EXPECT_EQ(read.Vertical().GetCount(), 0);
    EXPECT_EQ(read.Diagonal().GetCount(), 0);

    TGuideLineSettings whole;
    Load(whole, full);
    EXPECT_EQ(Saved(whole), full);
}

TEST(EditorSettings, ChangesAreReportedOncePerBracket)
{
    TVeltraneProjectSettings settings;
    int changes = 0;
    settings.SetOnChange([&](TObjectEx *) { ++changes; });
    settings.Grid().SetVisible(true);
    // Setting the value it already has reports nothing, so the count stays at 1.
    settings.Grid().SetVisible(true);
    EXPECT_EQ(changes, 1);
    TGuideLineSettings &guides = settings.GuideLines();
    guides.Horizontal().Add(10);
    // Adding and moving outside a bracket are reported one by one, which takes the count from 1 to
    // 3.
    guides.Horizontal().Get(0)->Move(0, 5);
    EXPECT_EQ(changes, 3);
    guides.BeginUpdate();
    guides.Vertical().Add(1);
    guides.SetSnapGuideLines(true);
    // The two changes made since BeginUpdate are reported together here, as one.
    guides.EndUpdate();
    EXPECT_EQ(changes, 4);
    TGuideLineSettings other;
    other.Diagonal().Add({0, 0}, {1, 2}, gtDiagonalPoints, 0);
    // Assign replaces all the guideline lists and still reports once.
    guides.Assign(other);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(guides.Diagonal().GetCount(), 1);
    EXPECT_EQ(guides.Horizontal().GetCount(), 0);
    // Reading a block reports nothing.
    Load(settings, Saved(settings));
    EXPECT_EQ(changes, 5);
}

TEST(EditorSettings, SettingsBlockVersionsAndUnknownSections)
{
    TVeltraneProjectSettings source;
    source.Grid().SetMinGridUnits(250);
    source.Anchors().SetLocked(true);
    source.GuideLines().Vertical().Add(-40);
    const QByteArray block = Saved(source);
    // A block has a version and a section count of four bytes each, then sections made of a tag, a
    // size and data. The offsets used below rely on GUID being first, so the test stops if it is
    // not.
    ASSERT_EQ(block.mid(8, 4), QByteArray("GUID"));

    TVeltraneProjectSettings read;
    Load(read, block);
    EXPECT_EQ(read.Grid().MinGridUnits(), 250);
    EXPECT_TRUE(read.Anchors().Locked());
    EXPECT_EQ(read.GuideLines().Vertical().Get(0)->Value(), -40);
    EXPECT_EQ(Saved(read), block);

    // Version 2: nothing is read.
    QByteArray version2 = block;
    qToLittleEndian<quint32>(2, version2.data());
    TVeltraneProjectSettings untouched;
    Load(untouched, version2);
    // The block holds 250; the default of 100 shows that none of it was taken.
    EXPECT_EQ(untouched.Grid().MinGridUnits(), 100);

    // An unknown section between GUID and METR is skipped; both are read.
    const qint32 guidSize = qFromLittleEndian<qint32>(block.constData() + 12);
    QByteArray withUnknown = block;
    QByteArray unknown("XTRA");
    // The size 3 is spelled as a little-endian integer, one byte of 3 and three zeros, followed by
    // three bytes of data.
    unknown.append(3).append(3, '\0').append("abc");
    // Past the block's 8 byte header, GUID's own 8 byte header and its data, which is where the
    // next section begins.
    withUnknown.insert(8 + 8 + guidSize, unknown);
    // The section count has to include the added one, or the last section would fall outside it.
    qToLittleEndian<quint32>(5, withUnknown.data() + 4);
    TVeltraneProjectSettings skipped;
    Load(skipped, withUnknown);
    EXPECT_EQ(skipped.GuideLines().Vertical().GetCount(), 1);
    EXPECT_EQ(skipped.Grid().MinGridUnits(), 250);
    EXPECT_TRUE(skipped.Anchors().Locked());

    // A section claiming more than the block holds ends reading there.
    QByteArray oversized = block;
    // The size of the first section is now close to 2 GB but still positive as a signed integer.
    // Sections behind it are not reached, so the grid keeps its default.
    qToLittleEndian<quint32>(0x7FFFFFF0, oversized.data() + 12);
    TVeltraneProjectSettings cut;
    Load(cut, oversized);
    EXPECT_EQ(cut.Grid().MinGridUnits(), 100);
}
