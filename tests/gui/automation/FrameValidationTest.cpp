// The validation panel offscreen: captions and empty-tree texts in each mode,
// which fixes it offers, skipping outlines above the validation limits, the
// toolbar and the double click into the glyph editor.
#include "gui/automation/FrameValidation.h"

#include "automation/validation/ValidationReport.h"
#include "automation/validation/ValidationTestDocument.h"
#include "gui/shell/ApplicationSettings.h"

#include <QAction>
#include <QImage>
#include <QItemSelectionModel>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::AddContour;
using test::Document;
using test::kClockwise;
using test::kCounterClockwise;

// Writes each request as a line of text, so one comparison covers the calls, their arguments and
// their order.
struct TFakeEditor : IValidationGlyphEditor {
    QStringList calls;
    void SelectAndCenterContour(int aElementIndex) override { calls << QStringLiteral("contour %1").arg(aElementIndex); }
    void SelectAndCenterPoint(int aElementIndex, int aPointIndex) override
    {
        calls << QStringLiteral("point %1 %2").arg(aElementIndex).arg(aPointIndex);
    }
    void SetZoom(double aZoom) override { calls << QStringLiteral("zoom %1").arg(aZoom); }
    void CenterCoordinate(const TCoordinatePoint &aCoordinate) override
    {
        calls << QStringLiteral("centre %1 %2").arg(aCoordinate.X).arg(aCoordinate.Y);
    }
};

// Keeps a panel together with what it works on. The settings and the document are declared before
// the frame, which uses them, because members are destroyed in reverse order.
struct Panel {
    shell::TAppSettings settings;
    Document document;
    std::unique_ptr<TFrameValidation> frame = std::make_unique<TFrameValidation>(settings);
    TFakeEditor editor;

    // Hands over a glyph as a selection would: its default master is the layer, and a null glyph
    // gives a null layer. aSelected may claim more glyphs than the one passed, which is how the
    // tests imitate a multiple selection.
    void show(TGlyphContainer *aGlyph, int aSelected = 1)
    {
        TValidationPanelData data;
        data.FontManager = &document.manager;
        data.Glyph = aGlyph;
        data.Layer = aGlyph ? aGlyph->Layers().DefaultMaster() : nullptr;
        data.Editor = &editor;
        data.SelectionCount = aSelected;
        frame->SetData(data);
    }

    // The order matches the toolbar, and enabledFixes() keeps it, so a test can compare whole
    // lists of names.
    QList<QAction *> fixes() const
    {
        return {frame->acCorrectContourDirection, frame->acRemoveDuplicates, frame->acRemoveEmptyElements,
                frame->acRemoveRedundantPoints, frame->acAddOnCurveExtremes, frame->acFixDuplicateKnots};
    }
    QStringList enabledFixes() const
    {
        QStringList names;
        for (QAction *fix : fixes())
            if (fix->isEnabled())
                names << fix->objectName();
        return names;
    }
};

TEST(FrameValidation, ToolbarHoldsTheElevenActionsWithTwoSeparators)
{
    Panel p;
    QStringList items;
    for (QAction *action : p.frame->tbValidation->actions())
        items << (action->isSeparator() ? QStringLiteral("|") : action->text());
    // Compared as one list, so a moved action or separator fails as well as a missing one.
    EXPECT_EQ(items, QStringList({"Enable Real-Time", "Refresh", "Save", "|", "Show Intersecting",
                                  "Show Warning Points", "|", "Correct Contour Directions",
                                  "Remove Duplicate Components", "Remove Empty Elements", "Remove Redundant Points",
                                  "Add On-Curve Extremes", "Fix Duplicate Knots"}));
}

TEST(FrameValidation, CaptionsAndEmptyTreeTextsFollowTheMode)
{
    Panel p;
    // The first outline runs in the direction the validation accepts; the second runs the other
    // way and gives exactly one finding.
    TGlyphContainer &clean = p.document.add(QStringLiteral("clean"), {kClockwise});
    TGlyphContainer &wrong = p.document.add(QStringLiteral("wrong"), {kCounterClockwise});

    p.show(nullptr, 0);
    EXPECT_EQ(p.frame->Caption(), "Validation");
    // Without a glyph the text is blank, since nothing was examined and a statement about problems
    // would mislead.
    EXPECT_EQ(p.frame->EmptyText(), "");
    EXPECT_FALSE(p.frame->acRefresh->isEnabled()) << "real time is on";
    EXPECT_FALSE(p.frame->acShowIntersecting->isEnabled());
    EXPECT_TRUE(p.enabledFixes().isEmpty());

    p.show(&clean);
    EXPECT_EQ(p.frame->Caption(), "Auto Validation");
    EXPECT_EQ(p.frame->vstGlyphValidation->model()->rowCount(), 0);
    EXPECT_EQ(p.frame->EmptyText(), "No problems detected.");
    EXPECT_TRUE(p.enabledFixes().isEmpty());
    EXPECT_FALSE(p.frame->acSave->isEnabled());
    EXPECT_TRUE(p.frame->acShowIntersecting->isEnabled());

    p.show(&wrong);
    // The one finding enables the one fix that deals with it, and Save becomes available along
    // with it.
    EXPECT_EQ(p.enabledFixes(), QStringList({"acCorrectContourDirection"}));
    EXPECT_TRUE(p.frame->acSave->isEnabled());
    EXPECT_EQ(p.frame->FileName(), QStringLiteral("Validation_Report_GlyphIndex_%1.txt").arg(wrong.GetGlyphIndex()));
    // The root has a single row, the glyph; its findings hang below that node.
    EXPECT_EQ(p.frame->vstGlyphValidation->model()->rowCount(), 1);

    // Two glyphs selected: every fix, findings or not.
    p.show(&clean, 2);
    // The same glyph enabled no fix when it was selected alone, so the selection count makes the
    // difference here.
    EXPECT_EQ(p.enabledFixes().size(), 6);

    // Real time off: the report stays until Refresh.
    p.frame->acRealTime->trigger();
    // The toggle writes straight into the settings object that the panel was given.
    EXPECT_FALSE(p.settings.EnableGlyphProblemDetection);
    p.show(&wrong);
    EXPECT_EQ(p.frame->Caption(), "Manual Validation");
    EXPECT_TRUE(p.frame->acRefresh->isEnabled());
    EXPECT_TRUE(p.enabledFixes().isEmpty());
    EXPECT_EQ(p.frame->ProblemReport().Count(), 0) << "the report of the clean glyph stays";
    // Refresh validates the glyph handed over last: the count goes from 0 to 1 for wrong, and
    // later back to 0 for clean.
    p.frame->acRefresh->trigger();
    ASSERT_EQ(p.frame->ProblemReport().Count(), 1);
    p.show(&clean);
    EXPECT_EQ(p.frame->ProblemReport().Items(0)->GlyphIndex, wrong.GetGlyphIndex()) << "kept until Refresh";
    p.frame->acRefresh->trigger();
    EXPECT_EQ(p.frame->ProblemReport().Count(), 0);
    EXPECT_EQ(p.frame->EmptyText(), "No problems detected.");
    p.show(nullptr, 0);
    // In manual mode Refresh stays enabled even with no glyph, unlike at the start of this test,
    // where real time was on.
    EXPECT_TRUE(p.frame->acRefresh->isEnabled());
}

TEST(FrameValidation, EmptyTreeDrawsItsTextOnTopInTheMiddle)
{
    Panel p;
    TGlyphContainer &glyph = p.document.add(QStringLiteral("a"), {kClockwise});
    p.show(&glyph);
    p.frame->resize(300, 200);
    // The frame is never shown; grab() renders a hidden widget as well.
    QWidget &viewport = *p.frame->vstGlyphValidation->viewport();
    const QImage picture = viewport.grab().toImage();
    // Taken near the bottom in the middle, where the text must not reach, so the test depends on
    // no particular theme colour.
    const QColor background = picture.pixelColor(picture.width() / 2, picture.height() - 2);
    int inkTop = 0;
    int inkLeftQuarter = 0;
    int inkBelow = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // A pixel that differs from the background is ink and falls into one of three areas:
            // the lower two thirds, the left eighth of the top third, or the rest of the top
            // third.
            if (picture.pixelColor(x, y) == background)
                continue;
            if (y >= picture.height() / 3)
                ++inkBelow;
            else if (x < picture.width() / 8)
                ++inkLeftQuarter;
            else
                ++inkTop;
        }
    EXPECT_GT(inkTop, 20) << "the text is drawn";
    EXPECT_EQ(inkLeftQuarter, 0) << "centred";
    EXPECT_EQ(inkBelow, 0) << "on one line at the top";
}

TEST(FrameValidation, AnIntermediateLayerIsValidatedButOffersNoFix)
{
    Panel p;
    TGlyphContainer &glyph = p.document.add(QStringLiteral("a"), {kClockwise});
    // The glyph's own outline is correct and the wrong one sits in this layer, so a finding proves
    // that the layer passed in was validated and not the default master.
    TGlyphLayerIntermediate intermediate(&glyph.Layers(), TVarTuple{});
    AddContour(*intermediate.Outline(), kCounterClockwise);
    TValidationPanelData data;
    data.FontManager = &p.document.manager;
    data.Glyph = &glyph;
    data.Layer = &intermediate;
    data.SelectionCount = 1;
    p.frame->SetData(data);
    EXPECT_EQ(p.frame->Caption(), "Auto Validation");
    EXPECT_EQ(p.frame->ProblemReport().Count(), 1);
    // The same finding on a default master enables the direction fix, so the empty list comes from
    // the kind of layer.
    EXPECT_TRUE(p.enabledFixes().isEmpty());
    // The layer is a local declared after the panel and is destroyed before it. Passing null makes
    // the panel let go of the pointer while it is still valid.
    data.Layer = nullptr;
    p.frame->SetData(data);
}

TEST(FrameValidation, ManualModeStartsNotValidated)
{
    Panel p;
    // Changed after the panel was built but before it gets a glyph, which is early enough for the
    // mode to apply.
    p.settings.EnableGlyphProblemDetection = false;
    TGlyphContainer &glyph = p.document.add(QStringLiteral("a"), {kClockwise});
    p.show(&glyph);
    // No validation has run yet, so the text asks for one instead of reporting that nothing was
    // found.
    EXPECT_EQ(p.frame->EmptyText(), "Click Auto or Refresh.");
}

TEST(FrameValidation, OutlinesAboveTheLimitsAreSkippedKeepingTheReport)
{
    Panel p;
    TGlyphContainer &wrong = p.document.add(QStringLiteral("wrong"), {kCounterClockwise});
    std::vector<std::pair<double, double>> many;
    // A zigzag of 1001 points, at height 10 for even i and 0 for odd i, enough to pass the
    // validation limit.
    for (int i = 0; i < 1001; ++i)
        many.emplace_back(i, i % 2 ? 0 : 10);
    TGlyphContainer &large = p.document.add(QStringLiteral("large"), {many});
    p.show(&wrong);
    ASSERT_EQ(p.frame->ProblemReport().Count(), 1);
    p.show(&large);
    EXPECT_EQ(p.frame->Caption(), "Validation Skipped (too complex)");
    EXPECT_TRUE(p.enabledFixes().isEmpty());
    // A skipped glyph enables Refresh although real time is on, while a panel without a glyph has
    // it disabled in that mode.
    EXPECT_TRUE(p.frame->acRefresh->isEnabled());
    EXPECT_EQ(p.frame->ProblemReport().Items(0)->GlyphIndex, wrong.GetGlyphIndex());
}

TEST(FrameValidation, DoubleClickLeadsTheEditorToTheDetail)
{
    struct Case {
        const char *finding;
        std::initializer_list<test::TPoints> contours;
        QStringList calls;
    };
    // A contour is selected and centred, a point is selected after zooming to 5, and an
    // intersection is centred by its coordinate. In the second row the point (100, 200), index 1,
    // lies between (100, 0) and (100, 400). In the third, (300, 400) lies on the left edge of the
    // second contour, which runs from y 200 to 600.
    const Case cases[] = {
        {"Contours with incorrect direction", {kClockwise, kCounterClockwise}, {"contour 1"}},
        // A point halfway along a straight edge adds nothing.
        {"Redundant points", {{{100, 0}, {100, 200}, {100, 400}, {500, 400}, {500, 0}}}, {"zoom 5", "point 0 1"}},
        {"Intersecting coordinates",
         {kClockwise, {{300, 200}, {300, 600}, {700, 600}, {700, 200}}},
         {"zoom 5", "centre 300 400"}},
    };
    for (const Case &c : cases) {
        Panel p;
        TGlyphContainer &glyph = p.document.add(QStringLiteral("g"), c.contours);
        p.show(&glyph);
        QTreeView &tree = *p.frame->vstGlyphValidation;
        // The tree has three levels: the glyph, its findings and the details of each finding. The
        // double click goes to the first detail of the finding named in the row.
        const QModelIndex glyphNode = tree.model()->index(0, 0);
        QModelIndex detail;
        for (int i = 0; i < tree.model()->rowCount(glyphNode); ++i) {
            const QModelIndex finding = tree.model()->index(i, 0, glyphNode);
            // Matched by the start of the caption, as an outline may give other findings too and a
            // caption may go on after these words.
            if (finding.data().toString().startsWith(QLatin1String(c.finding)))
                detail = tree.model()->index(0, 0, finding);
        }
        ASSERT_TRUE(detail.isValid()) << c.finding;
        // Emitting the signal by hand does not select the row as a real double click would, so the
        // selection is made first.
        tree.selectionModel()->select(detail, QItemSelectionModel::ClearAndSelect);
        emit tree.doubleClicked(detail);
        EXPECT_EQ(p.editor.calls, c.calls) << c.finding;
    }
}

} // namespace
} // namespace vt
