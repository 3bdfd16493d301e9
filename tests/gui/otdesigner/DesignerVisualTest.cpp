// The designer's tables and its visual area on their own: lookup kinds to
// pages and captions, subtable counts, help topics, zoom texts, the grid,
// the splitter limits, the drag protocol through a stand-in page, and the
// off-screen picture.
#include "gui/otdesigner/DesignerSettings.h"
#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/ZoomFactor.h"
#include "gui/otdesigner/pages/EditorPageTable.h"
#include "gui/shell/ApplicationSettings.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

// A page with one handle everywhere, dragging the x and y of a value pair.
class TStandInPage : public IVisualPage {
public:
    void PaintGlyphs(QPainter &, const TDesignerVisualArea &) override { ++fPaints; }
    // The same handle comes back for every point, so a test may press anywhere, and a press that
    // starts nothing must have been stopped by the area itself.
    TUserActionKerning HitTest(QPoint, Qt::KeyboardModifiers) override { return UA_KerningMoveLeftAdvanceStart; }
    void BeginDrag(TUserActionKerning) override { fStart = fValue; }
    // aDelta is the whole distance from the press, not the step since the last move, so each call
    // works the value out afresh from fStart. Canvas y grows downwards and font y upwards, hence
    // the minus sign.
    void Drag(TUserActionKerning aAction, QPoint aDelta) override
    {
        fAction = aAction;
        fValue = {ClampToInt16(fStart.first + aDelta.x()), ClampToInt16(fStart.second - aDelta.y())};
        ++fDrags;
    }
    std::pair<qint16, qint16> fValue{0, 0};
    std::pair<qint16, qint16> fStart{0, 0};
    TUserActionKerning fAction = UA_KerningNone;
    int fDrags = 0;
    int fPaints = 0;
};

class DesignerVisualTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fSettings.Load(shell::TAppSettings());
        fArea.resize(320, 240);
        // The picture test relies on this size: it expects an image of 300 x 220 with the font
        // origin near (150, 110).
        fArea.PaintBox()->resize(300, 220);
        // The flag is read at each call, so a test can leave the master and return to it halfway.
        fArea.AtMaster = [this] { return fAtMaster; };
        fArea.SetPage(&fPage);
    }
    void Press(QPoint aAt, Qt::KeyboardModifiers aKeys = {})
    {
        QTest::mousePress(fArea.PaintBox(), Qt::LeftButton, aKeys, aAt);
    }
    void Move(QPoint aTo, Qt::KeyboardModifiers aKeys = {})
    {
        // No button caused the move, but the left one counts as held, even where a test has
        // already released it.
        QMouseEvent move(QEvent::MouseMove, aTo, fArea.PaintBox()->mapToGlobal(aTo), Qt::NoButton, Qt::LeftButton,
                         aKeys);
        QCoreApplication::sendEvent(fArea.PaintBox(), &move);
    }
    void Release(QPoint aAt) { QTest::mouseRelease(fArea.PaintBox(), Qt::LeftButton, {}, aAt); }

    // Declared before fArea, whose initialiser takes it.
    TDesignerSettings fSettings;
    TDesignerVisualArea fArea{fSettings, nullptr};
    TStandInPage fPage;
    bool fAtMaster = true;
};

TEST_F(DesignerVisualTest, KindsPickPagesCaptionsAndHelpTopics)
{
    // Page and topic do not follow from each other: kinds 3 and 7 share a page but have topics 341
    // and 352, while kind 8 has no page and still shares topic 342 with kind 5.
    const struct {
        int kind;
        TEditorPage page;
        int help;
    } rows[] = {
        {0, epNone, 335},          {1, epSingle, 339},       {2, epPair, 340},          {3, epMarkToBase, 341},
        {4, epMarkToBase, 341},    {5, epChainedContext, 342}, {6, epMarkToBase, 341},  {7, epMarkToBase, 352},
        {8, epNone, 342},          {9, epNone, 335},         {10, epNone, 335},         {11, epSimple, 335},
        {12, epSimple, 335},       {13, epSimple, 335},      {14, epSimple, 335},       {15, epChainedContext, 342},
        {16, epNone, 342},         {17, epRevChainContext, 342}, {255, epNone, 335},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(EditorPageOfKind(row.kind), row.page);
        EXPECT_EQ(DesignerHelpTopic(row.kind, false), row.help);
        // With the flag set the kind no longer matters.
        EXPECT_EQ(DesignerHelpTopic(row.kind, true), 353);
    }
    EXPECT_EQ(DesignerHelpTopic(-1, false), 335);

    const struct {
        int kind;
        const char *first, *second, *glyphFirst, *glyphSecond;
        bool component;
    } captions[] = {
        {3, "Base", "Mark", "Base", "Mark", false},
        {4, "First Mark", "Second Mark", "First", "Second", false},
        {6, "Ligature", "Mark", "Ligature", "Mark", true},
        {7, "Exit", "Entry", "Exit", "Entry", false},
    };
    for (const auto &row : captions) {
        SCOPED_TRACE(row.kind);
        const TMarkCaptions c = MarkCaptionsOfKind(row.kind);
        EXPECT_EQ(c.fGroupFirst, QString::fromLatin1(row.first));
        EXPECT_EQ(c.fGroupSecond, QString::fromLatin1(row.second));
        EXPECT_EQ(c.fGlyphFirst, QString::fromLatin1(row.glyphFirst));
        EXPECT_EQ(c.fGlyphSecond, QString::fromLatin1(row.glyphSecond));
        EXPECT_EQ(c.fComponentIndex, row.component);
    }
    EXPECT_EQ(SubtableCountText(0), QStringLiteral("0 subtables"));
    EXPECT_EQ(SubtableCountText(1), QStringLiteral("1 subtable"));
    EXPECT_EQ(SubtableCountText(3), QStringLiteral("3 subtables"));
}

TEST_F(DesignerVisualTest, ZoomTextsGridAndSplittersKeepTheirLimits)
{
    EXPECT_EQ(ZoomFactorText(0.001), QStringLiteral("0.10%"));
    // The two decimals are dropped from 999% on: 9.98 still gives 998.00%.
    EXPECT_EQ(ZoomFactorText(9.99), QStringLiteral("999%"));
    EXPECT_EQ(ZoomFactorText(9.98), QStringLiteral("998.00%"));
    EXPECT_EQ(ParseZoomFactorText(QStringLiteral(" 12.5% ")), std::optional<double>(0.125));
    for (const char *bad : {"abc", "-5", "", "%", "5%%"})
        EXPECT_FALSE(ParseZoomFactorText(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_DOUBLE_EQ(ClampZoomFactor(0), 0.001);
    EXPECT_DOUBLE_EQ(ClampZoomFactor(50), 10);
    // Half of the first number over the second, kept to two decimals: 400 / 1000 / 2 is 0.2, and
    // 333 / 2048 / 2, about 0.0813, becomes 0.08.
    EXPECT_DOUBLE_EQ(FittingZoomFactor(400, 1000), 0.2);
    EXPECT_DOUBLE_EQ(FittingZoomFactor(333, 2048), 0.08);

    // However small the zoom, grid lines stay 10 pixels apart at 96 dpi.
    for (const double zoom : {0.001, 0.01, 0.2, 0.37, 1.0, 4.0})
        EXPECT_GE(GridSpacing(zoom, 96), 10) << zoom;
    EXPECT_DOUBLE_EQ(GridSpacing(1.0, 96), 25);
    EXPECT_DOUBLE_EQ(GridSpacing(0.2, 96), 10);
    // The lines run both ways from 25 in steps of 10 and stay within 0 to 60, so -5 and 65 are
    // left out.
    EXPECT_EQ(GridPositions(25, 10, 60), QList<int>({5, 15, 25, 35, 45, 55}));

    // A third of the dialog's width at most; snaps below 120 pixels.
    EXPECT_EQ(SplitterPaneSize(500, 900, 96, true), 300);
    // Snapping goes to the nearer end: 59 is less than half of 120 and closes the pane, 60 opens
    // it to 120. Without snapping 59 stays as it is.
    EXPECT_EQ(SplitterPaneSize(59, 900, 96, true), 0);
    EXPECT_EQ(SplitterPaneSize(60, 900, 96, true), 120);
    EXPECT_EQ(SplitterPaneSize(59, 900, 96, false), 59);
    // At 192 dpi the smallest open pane doubles to 240. 130 is more than half of that and snaps
    // up, still below the limit of 900 / 3 = 300.
    EXPECT_EQ(SplitterPaneSize(130, 900, 192, true), 240);
}

TEST_F(DesignerVisualTest, DragsMovePastTheThresholdLockAnAxisAndStayIn16Bits)
{
    EXPECT_EQ(DragDistance(96), 4);
    EXPECT_EQ(DragDistance(192), 8);
    // With Shift the larger axis remains, x on a tie.
    EXPECT_EQ(DragDelta({0, 0}, {7, -7}, 1, true), QPoint(7, 0));
    EXPECT_EQ(DragDelta({0, 0}, {3, -9}, 1, true), QPoint(0, -9));
    // Canvas pixels are divided by the zoom to get font units: 3 / 0.5 = 6 and -9 / 0.5 = -18.
    EXPECT_EQ(DragDelta({0, 0}, {3, -9}, 0.5, false), QPoint(6, -18));
    EXPECT_EQ(ClampToInt16(40000), 32767);
    EXPECT_EQ(ClampToInt16(-40000), -32768);

    // 4 pixels move nothing, the fifth applies the whole distance.
    Press({10, 10});
    EXPECT_EQ(fArea.UserAction(), UA_KerningMoveLeftAdvanceStart);
    // Each axis is measured on its own: 4 to the right and 4 up is still no drag, although the
    // diagonal is longer than 4.
    Move({14, 6});
    EXPECT_EQ(fPage.fDrags, 0);
    Move({15, 10});
    EXPECT_EQ(fPage.fDrags, 1);
    // Passing the threshold turns the pressed action into its started form, and that is what the
    // page receives.
    EXPECT_EQ(fPage.fAction, UA_KerningMoveLeftAdvanceStarted);
    EXPECT_EQ(fPage.fValue, std::make_pair(qint16(5), qint16(0)));
    // Now 3 pixels from the press on both axes, which is under the threshold again. A drag that
    // has started keeps following the mouse.
    Move({13, 13});
    EXPECT_EQ(fPage.fValue, std::make_pair(qint16(3), qint16(-3)));
    Release({13, 13});
    EXPECT_EQ(fArea.UserAction(), UA_KerningNone);

    // A drag far beyond the value range stops at its ends.
    fArea.SetZoom(0.001);
    // Set before the press, because BeginDrag copies it. At zoom 0.001 the 100 pixels below are
    // 100000 units, so x ends at 32767 and y does not move.
    fPage.fValue = {32000, -32000};
    Press({10, 10});
    Move({110, 10});
    EXPECT_EQ(fPage.fValue, std::make_pair(qint16(32767), qint16(-32000)));
    Release({110, 10});

    // Off a master no handle reacts and the cursor stays the default one.
    fAtMaster = false;
    Move({20, 20});
    EXPECT_EQ(fArea.PaintBox()->cursor().shape(), Qt::ArrowCursor);
    // HitTest would offer a handle here, so the missing action comes from AtMaster.
    Press({20, 20});
    EXPECT_EQ(fArea.UserAction(), UA_KerningNone);
    fAtMaster = true;
    // The cursor is checked after a new move, since changing the flag alone tells the area
    // nothing.
    Move({20, 20});
    EXPECT_EQ(fArea.PaintBox()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(DesignerVisualTest, ThePictureHasBackgroundGridBaselineAndThePagesGlyphs)
{
    fSettings.fGridEnabled = true;
    fSettings.fBackground = 0xFFFFFFFF;
    fSettings.fGridColor = 0xFF00FF00;
    fSettings.fBaseLineColor = 0xFFFF0000;
    fArea.SetZoom(1);
    fArea.UpdateScrollRanges();
    fArea.CenterOn(QPointF(0, 0));
    const QImage picture = fArea.Render();
    ASSERT_EQ(picture.size(), QSize(300, 220));
    EXPECT_EQ(fPage.fPaints, 1);
    // Font (0, 0) is the middle of the box; the baseline's dots run through it.
    const int y = fArea.FontToCanvasY(0);
    const int x = fArea.FontToCanvasX(0);
    // One pixel of tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(y, 110, 1);
    EXPECT_NEAR(x, 150, 1);
    // The origin lies on a grid line, so one spacing to its right the next vertical line is
    // expected.
    const int spacing = int(GridSpacing(1, fArea.DotsPerInch()));
    int red = 0, green = 0;
    for (int px = 0; px < picture.width(); ++px)
        red += picture.pixel(px, y) == 0xFFFF0000;
    for (int py = 0; py < picture.height(); ++py)
        green += picture.pixel(x + spacing, py) == 0xFF00FF00;
    // The bounds are well below the 300 and 220 pixels scanned, since the baseline is dotted and
    // other marks may cover the grid line.
    EXPECT_GT(red, 50);
    EXPECT_GT(green, 100);
    // Between the lines the background shows; the grid rows start a quarter
    // of the height above the bottom.
    EXPECT_EQ(picture.pixel(x + spacing / 2, 165 + spacing / 2), 0xFFFFFFFFu);

    // Advance markers: a wider adjusted advance adds a green bar.
    QImage markers(200, 60, QImage::Format_ARGB32_Premultiplied);
    markers.fill(Qt::white);
    {
        // The painter has its own block so that it has finished before the pixels are read.
        QPainter painter(&markers);
        DrawAdvanceMarkers(painter, markers.size(), 20, 120, 160, 500, true, Qt::white);
    }
    // x = 140 lies between the advances 120 and 160, inside the added width. The bar is at the
    // top, so row 50 stays white.
    EXPECT_EQ(markers.pixel(140, 4), QColor(Qt::green).rgba());
    EXPECT_EQ(markers.pixel(140, 50), 0xFFFFFFFFu);
}

} // namespace
} // namespace vt::otdesigner
