// The report builder's layout and fixes on small fonts, and the validation
// worker's fix pass as one undo step, also when it is cancelled.
#include "automation/validation/ProblemReportBuilder.h"
#include "automation/validation/ProblemReportGeneratorThread.h"
#include "automation/validation/ValidationReport.h"
#include "automation/validation/ValidationTestDocument.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::AddContour;
using test::Document;
using test::kClockwise;
using test::kCounterClockwise;

// The tree as text lines: depth-indented display strings.
QStringList Lines(const TRecurReportList &aNode, int aDepth = 0)
{
    // Walks depth first, so a parent's line comes directly before those of its children. The node
    // passed in gives no line itself; its children start at depth 0, and a depth of 2 indents by
    // four spaces.
    QStringList lines;
    for (int i = 0; i < aNode.Count(); ++i) {
        lines << QString(2 * aDepth, u' ') + aNode.Items(i)->DisplayString();
        lines << Lines(*aNode.Items(i), aDepth + 1);
    }
    return lines;
}

TProblemReportBuilder BuilderFor(Document &aDocument)
{
    // The builder only points at the document's font, so the document must outlive it.
    TProblemReportBuilder builder;
    builder.FontContainer = &aDocument.font;
    return builder;
}

TEST(ProblemReportBuilder, SingleMasterFindingsSitUnderTheGlyphNode)
{
    Document d;
    d.add(QStringLiteral("clean"), {kClockwise});
    // Contours 0 and 1 are identical and both run the wrong way; contour 2 has just two points.
    // One glyph thus triggers three different tests.
    TGlyphContainer &faulty = d.add(QStringLiteral("faulty"), {kCounterClockwise, kCounterClockwise, {{0, 0}, {9, 9}}});
    TProblemReportBuilder builder = BuilderFor(d);
    TRecurReportList root;
    // Goes over the whole font, including "clean" and whatever Init created, to show that glyphs
    // without findings add no node.
    for (int g = 0; g < d.font.Count(); ++g)
        builder.AddGlyphReport(*d.font.Items(g), root);
    const QString glyphLine = QStringLiteral("Simple glyph index: %1 - Name: faulty").arg(faulty.GetGlyphIndex());
    // Of two equal contours only the later one is listed as the duplicate, hence index 1 and a
    // count of 1, while the direction finding names both.
    EXPECT_EQ(Lines(root), QStringList({glyphLine, "  Contours with incorrect direction (2)", "    Element index 0",
                                        "    Element index 1", "  Duplicate contours (1)", "    Element index 1",
                                        "  Contours with one or two points (1)", "    Element index 2"}))
        << Lines(root).join(u'\n').toStdString();
    EXPECT_EQ(root.Items(0)->GlyphIndex, faulty.GetGlyphIndex());
    EXPECT_EQ(root.Items(0)->Items(0)->GlyphIndex, faulty.GetGlyphIndex());

    // Tests switched off report nothing of theirs.
    ASSERT_TRUE(builder.SelectTests({QStringLiteral("DuplicateContours")}));
    TRecurReportList only;
    builder.AddGlyphReport(faulty, only);
    EXPECT_EQ(Lines(only), QStringList({glyphLine, "  Duplicate contours (1)", "    Element index 1"}));
    // An unknown test name is reported through the return value.
    EXPECT_FALSE(builder.SelectTests({QStringLiteral("NoSuchTest")}));
}

TEST(ProblemReportBuilder, SeveralMastersGetALayerNodeOnlyForTheLayerWithFindings)
{
    Document d;
    TGlyphContainer &glyph = d.add(QStringLiteral("a"), {kClockwise});
    d.addMaster(QStringLiteral("Bold"));
    TOutlineBase &bold = *glyph.Layers().Items(1)->Outline();
    // Cleared first so that the wrong contour is the only one, whatever the new master's layer
    // started with.
    bold.Clear();
    AddContour(bold, kCounterClockwise);
    TProblemReportBuilder builder = BuilderFor(d);
    TRecurReportList root;
    builder.AddGlyphReport(glyph, root);
    const QString glyphLine = QStringLiteral("Simple glyph index: %1 - Name: a").arg(glyph.GetGlyphIndex());
    // The default layer is clean and leaves no trace. The layer node pushes the finding and its
    // element one level deeper than in a font with one master.
    EXPECT_EQ(Lines(root),
              QStringList({glyphLine, "  Bold", "    Contours with incorrect direction (1)", "      Element index 0"}))
        << Lines(root).join(u'\n').toStdString();
    EXPECT_EQ(root.Items(0)->Items(0)->ValidationReportType(), vrtLayer);

    // A single layer never gets a layer node.
    TRecurReportList single;
    builder.AddLayerReport(*glyph.Layers().Items(1), single);
    EXPECT_EQ(Lines(single), QStringList({glyphLine, "  Contours with incorrect direction (1)", "    Element index 0"}));
}

TEST(ProblemReportBuilder, FixLayerAppliesTheEnabledFixesAndDropsTheHinting)
{
    Document d;
    TGlyphContainer &glyph = d.add(QStringLiteral("faulty"), {kCounterClockwise, kCounterClockwise, {{0, 0}, {9, 9}}});
    TGlyphLayerMaster &layer = *glyph.Layers().DefaultMaster();
    // TrueType instructions address points by number, so they no longer fit once contours are
    // removed. The stream is here only to see whether it gets dropped.
    layer.Outline()->InstructionStream() = QByteArray("\xB0\x01", 2);
    TProblemReportBuilder builder = BuilderFor(d);

    // With FixValidations still off, FixLayer must return false and leave both contours and
    // hinting alone.
    EXPECT_FALSE(builder.FixLayer(layer));
    EXPECT_EQ(layer.Outline()->NumberOfContours(), 3);
    EXPECT_TRUE(layer.Outline()->HasHintingData());

    builder.FixValidations = true;
    builder.TestContoursWithIncorrectDirection = false;
    EXPECT_TRUE(builder.FixLayer(layer));
    // Three contours less the duplicate and the two-point one leave one. It still runs the wrong
    // way, because the direction test is switched off.
    EXPECT_EQ(layer.Outline()->NumberOfContours(), 1);
    EXPECT_FALSE(layer.Outline()->HasHintingData());
    // The layer's issues are found regardless of the builder's switches, so the unfixed direction
    // still shows here.
    EXPECT_EQ(layer.Issues().ContoursWrongDirection().Count(), 1);

    builder.TestContoursWithIncorrectDirection = true;
    EXPECT_TRUE(builder.FixLayer(layer));
    EXPECT_EQ(layer.Issues().ContoursWrongDirection().Count(), 0);
    // The return value says whether anything was changed, so a second pass over a corrected layer
    // gives false.
    EXPECT_FALSE(builder.FixLayer(layer));
}

TEST(ProblemReportBuilder, UnbalancedComponentsCountOnlyWhenAsked)
{
    Document d;
    TGlyphContainer &base = d.add(QStringLiteral("a"), {kClockwise});
    TGlyphContainer &composite = d.add(QStringLiteral("c"), {});
    // The composite refers to the base glyph, and both exist before the Bold master is added, so
    // that addMaster gives each of them a Bold layer.
    composite.MainOutline()->AddGlyphMember(&base);
    d.addMaster(QStringLiteral("Bold"));
    // Only the Bold layer scales its component: a matrix difference alone.
    TGlyphLayerMaster &bold = *composite.Layers().Items(1);
    bold.Outline()->Clear();
    bold.Outline()->AddGlyphMember(&base);
    bold.Outline()->Elements().Items(0)->TransMatrix(MatrixFromValues(0, 0, 0.5, 0.5, 0, 0));
    bold.Outline()->Changed();
    // The cases below depend on the matrix being the sole incompatibility. Any other issue would
    // be reported even with the unbalanced test off.
    ASSERT_EQ(bold.CompatibilityIssues(), TInterpolationIssues({lciOutlineGlyphMatrix}));
    const QString glyphLine = QStringLiteral("Composite glyph index: %1 - Name: c").arg(composite.GetGlyphIndex());
    struct Case {
        bool unbalanced;
        QStringList lines;
    };
    const Case cases[] = {
        {false, {}},
        {true, {glyphLine, "  Bold", "    Interpolation issues"}},
    };
    for (const Case &c : cases) {
        // A new builder for each case keeps the switches of one from carrying over to the next.
        TProblemReportBuilder builder = BuilderFor(d);
        ASSERT_TRUE(builder.SelectTests({QStringLiteral("IncompatibleLayers")}));
        builder.TestUnbalancedComponents = c.unbalanced;
        TRecurReportList root;
        builder.AddGlyphReport(composite, root);
        // With the switch off even the glyph line must be missing, not just the finding under it.
        EXPECT_EQ(Lines(root), c.lines) << c.unbalanced;
        builder.FixValidations = true;
        if (!c.unbalanced)
            EXPECT_FALSE(builder.FixLayer(bold)) << "not fixed either";
    }
}

// What is left of a validation run once its worker is gone; Validate copies both values out before
// the worker is destroyed.
struct TRun {
    TActionStatus status;
    int fixedGlyphs = 0;
};

TRun Validate(Document &aDocument, TRecurReportList &aRoot, bool aFix,
              const std::function<void(TProblemReportGeneratorThreadEx &, int)> &aOnProgress = {})
{
    // The worker fills the caller's report tree, so aRoot holds the findings after this function
    // returns.
    TProblemReportGeneratorThreadEx worker(aDocument.manager, aRoot);
    worker.Builder().FixValidations = aFix;
    if (aOnProgress)
        worker.SetOnProgress([&worker, aOnProgress](TProgressThreadEx *, const QString &, int aPercent) {
            aOnProgress(worker, aPercent);
        });
    TRun run;
    run.status = RunFontValidation(aDocument.manager, worker);
    // Read after the run, when the count is final.
    run.fixedGlyphs = worker.FixGlyphs();
    return run;
}

TEST(ProblemReportGenerator, FixPassIsOneUndoStepAndTheReportFollowsIt)
{
    Document d;
    d.add(QStringLiteral("clean"), {kClockwise});
    TGlyphContainer &wrong = d.add(QStringLiteral("wrong"), {kCounterClockwise});
    TGlyphContainer &twice = d.add(QStringLiteral("twice"), {kClockwise, kClockwise});

    // Far above the limits at which the panel skips a layer.
    test::TPoints many = kCounterClockwise;
    // Adds 1199 points at x = 100, from y = 0.25 up to 299.75. They lie on the closing edge
    // between the last corner and the first, so the shape and its wrong direction stay the same
    // while the contour grows to 1203 points.
    for (int i = 1; i < 1200; ++i)
        many.emplace_back(100, i * 0.25);
    TGlyphContainer &large = d.add(QStringLiteral("large"), {many});
    // Makes sure the glyph really is beyond the panel's limit; otherwise its finding below would
    // prove nothing about large outlines.
    ASSERT_FALSE(large.MainOutline()->AllowValidation());
    const QByteArray before = d.fontStream();

    TRecurReportList report;
    const TRun plain = Validate(d, report, false);
    EXPECT_TRUE(plain.status.Succeeded());
    EXPECT_EQ(report.Count(), 3);
    EXPECT_TRUE(large.fHasValidationIssues);
    EXPECT_TRUE(wrong.fHasValidationIssues);
    EXPECT_TRUE(twice.fHasValidationIssues);
    // A run that only reports must not leave an undo step.
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 0);

    TRecurReportList fixed;
    const TRun run = Validate(d, fixed, true);
    EXPECT_TRUE(run.status.Succeeded());
    // "wrong", "twice" and "large" each count once; "clean" does not.
    EXPECT_EQ(run.fixedGlyphs, 3);
    // Only the direction findings must be gone. The report is built from the corrected outlines,
    // so a finding that was fixed no longer appears.
    EXPECT_EQ(Lines(fixed).filter(QStringLiteral("direction")), QStringList());
    EXPECT_FALSE(wrong.fHasValidationIssues);
    ASSERT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoNames(0), "Font Validation");
    const QByteArray after = d.fontStream();
    EXPECT_NE(after, before);

    d.manager.PerformUndo();
    EXPECT_EQ(d.fontStream(), before);
    d.manager.PerformRedo();
    EXPECT_EQ(d.fontStream(), after);
}

TEST(ProblemReportGenerator, CancelledFixPassKeepsTheLayersFixedSoFarInOneStep)
{
    Document d;
    // Enough glyphs that stopping at 10 percent lands well inside the run. How many are done by
    // then is not fixed, so the checks below give bounds, not a number.
    constexpr int kGlyphs = 400;
    for (int g = 0; g < kGlyphs; ++g)
        d.add(QStringLiteral("g%1").arg(g), {kCounterClockwise});
    const QByteArray before = d.fontStream();
    TRecurReportList report;
    const TRun run = Validate(d, report, true, [](TProblemReportGeneratorThreadEx &aWorker, int aPercent) {
        if (aPercent >= 10)
            aWorker.Abort();
    });
    EXPECT_EQ(run.status.fResult, TActionResult::arCancelled);
    EXPECT_GT(run.fixedGlyphs, 0);
    EXPECT_LT(run.fixedGlyphs, kGlyphs);
    int corrected = 0;
    // The added glyphs are the last kGlyphs of the font; starting there skips those that Init may
    // have created.
    for (int g = d.font.Count() - kGlyphs; g < d.font.Count(); ++g)
        corrected += d.font.Items(g)->Layers().DefaultMaster()->Issues().ContoursWrongDirection().IsEmpty() ? 1 : 0;
    EXPECT_EQ(corrected, run.fixedGlyphs);
    // Unlike a transform run, a cancelled fix pass is not rolled back: the corrected layers stay
    // and one undo reverts them together.
    ASSERT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoNames(0), "Font Validation");
    d.manager.PerformUndo();
    EXPECT_EQ(d.fontStream(), before);
}

} // namespace
} // namespace vt
