// The worker through the controller's Transform: the range steps, the
// italic update, undo of the whole run, and the roll-back of a run that was
// cancelled or failed.
#include "TransformFixture.h"

#include "document/SelectedGlyphList.h"
#include "model/variations/FontMaster.h"

#include <QBuffer>

namespace vt {
namespace {

using test::TTransformDocument;

// Drives transform programs through the document controller and judges the result by the font's
// serialized bytes, its selection and its undo count. A test builds a TTransformProgram; Run
// writes it to XML, queues it on the scripted user interface as the user's choice and only then
// calls Transform(), which needs that answer waiting. Layers and masters are read through the
// fixture before and after, so every "before" value has to be taken ahead of Run. The constructor
// and destructor bracket each fixture with the transform unit's set-up and tear-down.
struct TRun : TTransformDocument {
    TRun() { InitializeTransformUnit(); }
    ~TRun() { FinalizeTransformUnit(); }

    QByteArray FontBytes() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Font().SaveToProjectStreamEx(buffer);
        return buffer.data();
    }
    void Run(const TTransformProgram &aProgram, bool aSelectedOnly = false, TSelectionTarget aTarget = stAllLayers)
    {
        TTransformChoice choice;
        choice.fProgram = aProgram.ToXml();
        choice.fSecondRangeEntry = aSelectedOnly;
        choice.fTarget = aTarget;
        ui.QueueTransformChoice(choice);
        manager->Transform();
    }
    double Left(const char *aName) const { return Layer(aName).Outline()->BoundingBoxInk().Left; }
};

TEST(TransformationThread, OverrideRangeThenMoveMovesOnlyThoseGlyphs)
{
    TRun run;
    TTransformProgram program;
    auto range = std::make_unique<TTransformFeatureGlyphOverrideRangeByCodepoints>();
    // Codepoints are hexadecimal, so $41-$43 is A to C. The repeated $41 must not count twice: the
    // selection checked below holds A once.
    range->Text = QStringLiteral("$41-$43, $41");
    program.Add(std::move(range));
    auto move = std::make_unique<TTransformFeatureOutlineMove>();
    move->Horizontal = 10;
    program.Add(std::move(move));
    const double a = run.Left("A");
    const double d = run.Left("D");
    const QByteArray before = run.FontBytes();
    run.Run(program);
    EXPECT_DOUBLE_EQ(run.Left("A"), a + 10);
    // D is $44, the first codepoint past the range, so it would show an end taken one too far.
    EXPECT_DOUBLE_EQ(run.Left("D"), d);
    EXPECT_EQ(run.manager->SelectedGlyphList().Values(),
              (QList<int>{run.Glyph("A"), run.Glyph("B"), run.Glyph("C")}));
    // Taken before the undo, because the redo has to reproduce exactly these bytes.
    const QByteArray after = run.FontBytes();
    run.manager->PerformUndo();
    EXPECT_EQ(run.FontBytes(), before);
    run.manager->PerformRedo();
    EXPECT_EQ(run.FontBytes(), after);
}

TEST(TransformationThread, InsertCharactersWithOverrideRangeWorksOnTheNewGlyphsOnly)
{
    for (bool overrideRange : {true, false}) {
        TRun run;
        run.manager->SelectedGlyphList().SetSelected(run.Glyph("A"), true);
        // The old count is also the index of the first inserted glyph: with 100 glyphs, the new
        // ones are 100 and 101.
        const int count = run.Font().Count();
        TTransformProgram program;
        auto insert = std::make_unique<TTransformFeatureGlyphInsertCharacters>();
        insert->Text = QStringLiteral("$E000-$E001");
        insert->Flag = overrideRange;
        program.Add(std::move(insert));
        program.Add(CreateTransformFeature(fOutlineMove));
        run.Run(program, true);
        EXPECT_EQ(run.Font().Count(), count + 2);
        // With the flag the range switches to the two new glyphs. Without it the run stays on A,
        // the glyph selected beforehand.
        const QList<int> expected = overrideRange ? QList<int>{count, count + 1} : QList<int>{run.Glyph("A")};
        EXPECT_EQ(run.manager->SelectedGlyphList().Values(), expected) << overrideRange;
        // One undo takes back both the insertion and the move, since the whole program is a single
        // step.
        run.manager->PerformUndo();
        EXPECT_EQ(run.Font().Count(), count);
    }
}

TEST(TransformationThread, ItalicWithUpdateRenamesTheMasterAndSetsTheAngle)
{
    TRun run;
    TFontMaster &master = *run.Font().FontMasters().DefaultMaster();
    master.SetName(QStringLiteral("Regular"));
    TTransformProgram program;
    program.Add(std::make_unique<TTransformFeatureGlyphOverrideRangeByGlyphNames>());
    auto italic = std::make_unique<TTransformFeatureEffectsItalic>();
    italic->UpdateMetrics = true;
    program.Add(std::move(italic));
    run.Run(program);
    EXPECT_EQ(master.Name(), QStringLiteral("Italic"));
    // Italic angles are counted counter-clockwise from the vertical, so a slant to the right is
    // negative.
    EXPECT_DOUBLE_EQ(master.MetricsEx().ItalicAngle(), -12);
    EXPECT_NE(master.Metrics().CaretSlopeRun(), 0);

    // A later italic step without the flag cancels the update.
    TRun second;
    TFontMaster &other = *second.Font().FontMasters().DefaultMaster();
    other.SetName(QStringLiteral("Regular"));
    TTransformProgram two;
    two.Add(std::make_unique<TTransformFeatureGlyphOverrideRangeByGlyphNames>());
    auto first = std::make_unique<TTransformFeatureEffectsItalic>();
    first->UpdateMetrics = true;
    two.Add(std::move(first));
    // Added with its defaults, so this half of the test relies on UpdateMetrics starting out
    // false.
    two.Add(std::make_unique<TTransformFeatureEffectsItalic>());
    second.Run(two);
    EXPECT_EQ(other.Name(), QStringLiteral("Regular"));
}

TEST(TransformationThread, ACancelledOrFailedRunLeavesTheFontAsItWasWithoutAStep)
{
    // The string picks the case: the empty one cancels from the progress callback, while "$41-" is
    // a range without an end and makes the run fail.
    for (const char *characters : {"", "$41-"}) {
        TRun run;
        const bool cancel = *characters == '\0';
        if (cancel)
            TTransformationWorker::SetFactory([](const TTransformationJob &aJob) {
                auto worker = std::make_unique<TTransformationThread>(aJob);
                worker->SetOnProgress([](TProgressThreadEx *aSender, const QString &, int aPercentage) {
                    // Waiting for the halfway mark lets part of the run go ahead, so that the byte
                    // comparison has a roll-back to check.
                    if (aPercentage >= 50) {
                        aSender->Abort();
                        aSender->Terminate();
                    }
                });
                return worker;
            });
        TTransformProgram program;
        if (!cancel) {
            auto range = std::make_unique<TTransformFeatureGlyphOverrideRangeByCodepoints>();
            range->Text = QString::fromLatin1(characters);
            program.Add(std::move(range));
        }
        for (int step = 0; step < 2; ++step) {
            auto move = std::make_unique<TTransformFeatureOutlineMove>();
            move->Horizontal = 10;
            program.Add(std::move(move));
        }
        const QByteArray before = run.FontBytes();
        // Equal bytes alone would not reveal an empty step left on the undo stack, so the count is
        // compared as well.
        const int steps = run.manager->UndoRedoRepeat().UndoCount();
        run.Run(program);
        EXPECT_EQ(run.FontBytes(), before) << characters;
        EXPECT_EQ(run.manager->UndoRedoRepeat().UndoCount(), steps) << characters;
        // A failure has to tell the user something, whereas a cancelled run stays silent: the
        // message list is empty exactly when cancel is true.
        EXPECT_EQ(run.ui.Messages().isEmpty(), cancel) << characters;
    }
}

} // namespace
} // namespace vt
