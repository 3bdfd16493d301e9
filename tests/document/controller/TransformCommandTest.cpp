// The glyph transformer command with a scripted wizard and a fake worker
// that changes DejaVu Sans as a transformation would (points and anchors of
// "a" moved, a glyph and a character added, a code point moved, a master's metrics and
// name changed) and records the glyphs it touches with the record writer a
// real worker uses. A run that succeeds is one step whose undo gives the
// FONT block back byte for byte and whose redo gives the changed font; a
// cancelled or failed run leaves no step and the font as it was.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TransformationWorker.h"
#include "document/controller/ControllerProject.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "support/TestPaths.h"
#include "FontStreamBytes.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace vt {
namespace {

using TWork = std::function<void(TTrueTypeFontManager &, TTransformRecordWriter &, TSelectedGlyphList &)>;

// Runs no transformation of its own: Perform hands the job's manager, the record writer and the
// worker's own selection to a function given by the test, so each test scripts what a run does or
// where it stops.
class TFakeWorker : public TTransformationWorker {
public:
    TFakeWorker(const TTransformationJob &aJob, TWork aWork) : TTransformationWorker(aJob), fWork(std::move(aWork)) {}

protected:
    void Perform(TTransformRecordWriter &aWriter) override { fWork(*Job().fManager, aWriter, Selection()); }

private:
    TWork fWork;
};

// Holds one loaded font with its manager and scripted UI. A test calls Install first, then
// RunWizard, and compares FontBytes, Steps and the selection taken before and after.
struct TTransformDocument {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    // Filled by the factory from Install, one entry for each worker asked for; an empty list
    // therefore shows that the command stopped before it wanted a worker.
    QList<TTransformationJob> jobs;

    TTransformDocument()
    {
        manager->SetUI(&ui);
        EXPECT_TRUE(manager->LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))).Succeeded());
        // The active layer is chosen here because the command passes it on as the job's fLayer,
        // which a later test compares with the default master.
        manager->SelectedLayerInstance().SetLayer(Font().FontMasters().DefaultMaster());
    }
    // The factory is static and its lambda holds this fixture's address. Left in place, it would
    // write to a destroyed jobs list at the next Transform.
    ~TTransformDocument() { TTransformationWorker::SetFactory({}); }

    TFontContainer &Font() const { return manager->FontContainer(); }
    // Answers -1 for a name the font does not have, which the tests use to see that "newglyph" is
    // gone.
    int Glyph(const char *aName) const { return Font().GlyphIndexByName(QString::fromLatin1(aName)); }
    QByteArray FontBytes() const { return test::FontStreamBytes(Font()); }
    int Steps() const { return manager->UndoRedoRepeat().UndoCount(); }
    // The work is captured by value because the factory is kept after this call returns and may be
    // asked for several workers.
    void Install(TWork aWork)
    {
        TTransformationWorker::SetFactory([this, aWork](const TTransformationJob &aJob) {
            jobs << aJob;
            return std::make_unique<TFakeWorker>(aJob, aWork);
        });
    }
    // Queues one answer before the command asks for it. Calling Transform without a queued answer
    // counts as cancelling the wizard.
    void RunWizard(const TTransformChoice &aChoice = {})
    {
        ui.QueueTransformChoice(aChoice);
        manager->Transform();
    }
};

// What a transformation might do to the font, recorded as a worker must.
void ChangeFont(TTrueTypeFontManager &aManager, TTransformRecordWriter &aWriter, TSelectedGlyphList &aSelection)
{
    TFontContainer &font = aManager.FontContainer();
    const int a = font.GlyphIndexByName(QStringLiteral("a"));
    // The glyph must be recorded before its outline is touched, since undo can only return to the
    // state the writer saw.
    aWriter.RecordGlyph(a);
    font.Items(a)->Layers().DefaultMaster()->Outline()->MoveOutline(10, 20);
    aWriter.RecordGlyph(a); // a second call keeps the first state
    // The outline ends 15, 25 from where it began. Had the second record replaced the first, undo
    // would stop at 10, 20 and the byte comparison would fail.
    font.Items(a)->Layers().DefaultMaster()->Outline()->MoveOutline(5, 5);
    // Its anchors move where they stand in the anchor store.
    TVarAnchorSetList *sets = nullptr;
    // A failing ASSERT leaves only this function, which must return void for it; the calling test
    // goes on.
    ASSERT_TRUE(font.GetFeatureSet().Anchors().FindByGlyph(a, sets));
    for (const auto &set : *sets)
        for (const auto &layer : set->AnchorsLayers())
            for (int i = 0; i < layer->Anchors().Count(); ++i)
                layer->Anchors().Items(i)->SetXCoord(qint16(layer->Anchors().Items(i)->XCoord() + 10));
    const int b = font.GlyphIndexByName(QStringLiteral("b"));
    // Here a property changes and no outline point, yet the glyph is recorded ahead of the change
    // in the same way.
    aWriter.RecordGlyph(b);
    font.Items(b)->SetAutoAttach(true);
    // U+0042 moves from "B" to "a": the characters come back as a whole.
    font.DeleteCharactersByCodepoint({0x42});
    font.AddCharacter(0x42, a);
    // The master has no RecordGlyph call of its own, yet undo has to bring back both its metrics
    // and its name.
    TFontMaster *master = font.FontMasters().DefaultMaster();
    master->Metrics().SetxHeight(master->Metrics().xHeight() + 7);
    master->SetName(QStringLiteral("Transformed"));
    // Both line ending styles separate names and blank lines are skipped. Of the two names left,
    // "a" exists already, so one glyph is added.
    EXPECT_EQ(aManager.TransformGlyphInsertGlyphs(QStringLiteral("newglyph\r\na\n\n")), 1);
    // U+0041 is mapped already, so only U+E000 is added, with a new glyph behind "newglyph".
    EXPECT_EQ(aManager.TransformGlyphInsertCharacters(QStringLiteral("0x41, 0xE000")), 1);
    aSelection.Clear();
    // Taken after both insertions, so this is the glyph made for U+E000, at the old glyph count
    // plus one.
    aSelection.SetSelected(font.Count() - 1, true);
}

TEST(TransformCommand, ASucceededRunIsOneStepThatUndoesAndRedoesByteForByte)
{
    TTransformDocument document;
    document.Install(ChangeFont);
    // The selection before the run differs from the one the worker leaves, so undo and redo each
    // have a visible selection to restore.
    document.manager->SelectedGlyphList().SetSelected(document.Glyph("a"), true);
    const QByteArray before = document.FontBytes();
    // The old count is also the index of the first glyph added: "newglyph" lands there.
    const int glyphs = document.Font().Count();
    const int steps = document.Steps();

    document.RunWizard();
    ASSERT_EQ(document.Steps(), steps + 1);
    EXPECT_EQ(document.manager->UndoRedoRepeat().GetCurrentUndoName(), QStringLiteral("Glyph Transformer"));
    const QByteArray after = document.FontBytes();
    // Without a real difference between the two states, the undo and redo comparisons below would
    // prove nothing.
    ASSERT_NE(after, before);
    EXPECT_EQ(document.Font().Count(), glyphs + 2);
    EXPECT_EQ(document.Font().GlyphIndexByCodepoint(0x42), document.Glyph("a"));
    // The document takes the worker's selection: the last glyph added.
    EXPECT_EQ(document.manager->SelectedGlyphList().Values(), QList<int>{glyphs + 1});

    // Replaying a record writes an inverse record. The second round therefore checks that the step
    // survives being undone and redone, not just its first use.
    for (int round = 0; round < 2; ++round) {
        document.manager->PerformUndo();
        EXPECT_EQ(document.Font().Count(), glyphs) << round;
        EXPECT_EQ(document.Glyph("newglyph"), -1) << round;
        EXPECT_EQ(document.FontBytes(), before) << "undo, round " << round;
        EXPECT_EQ(document.manager->SelectedGlyphList().Values(), QList<int>{document.Glyph("a")}) << round;
        document.manager->PerformRedo();
        EXPECT_EQ(document.Glyph("newglyph"), glyphs) << round;
        EXPECT_EQ(document.FontBytes(), after) << "redo, round " << round;
        EXPECT_EQ(document.manager->SelectedGlyphList().Values(), QList<int>{glyphs + 1}) << round;
    }
}

// The stop comes after ChangeFont has made all its changes, so the rollback has outlines, anchors,
// characters, glyphs, metrics and names to take back.
TEST(TransformCommand, ACancelledOrFailedRunIsRolledBackWithoutAStep)
{
    struct TCase {
        const char *name;
        std::function<void()> stop;
        bool reportsError;
    };
    const QList<TCase> cases = {
        {"cancelled", [] { throw EProgressThreadAborted(); }, false},
        {"failed", [] { throw Exception(QStringLiteral("the program failed")); }, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTransformDocument document;
        // Capturing the case by reference is fine: the document dies at the end of each iteration
        // and removes the factory holding this lambda.
        document.Install([&](TTrueTypeFontManager &aManager, TTransformRecordWriter &aWriter,
                             TSelectedGlyphList &aSelection) {
            ChangeFont(aManager, aWriter, aSelection);
            c.stop();
        });
        document.manager->SelectedGlyphList().SetSelected(document.Glyph("b"), true);
        const QByteArray before = document.FontBytes();
        const int steps = document.Steps();

        // Nothing is caught here, so the command itself must deal with the exception; one that
        // escaped would fail the test.
        document.RunWizard();
        EXPECT_EQ(document.Steps(), steps);
        EXPECT_EQ(document.FontBytes(), before);
        EXPECT_EQ(document.Glyph("newglyph"), -1);
        EXPECT_EQ(document.manager->SelectedGlyphList().Values(), QList<int>{document.Glyph("b")});
        // Comparing with the flag checks both directions: the failed run must show its text, and
        // the cancelled one must not.
        EXPECT_EQ(document.ui.Messages().contains(QStringLiteral("the program failed")), c.reportsError);
    }
}

TEST(TransformCommand, TheWorkerGetsTheWizardsChoicesAndTheDocumentsState)
{
    TTransformDocument document;
    document.Install([](TTrueTypeFontManager &, TTransformRecordWriter &, TSelectedGlyphList &) {});
    document.manager->SelectedGlyphList().SetSelected(5, true);
    document.manager->SelectedGlyphList().SetSelected(9, true);

    // Cancelling the wizard creates no worker.
    document.manager->Transform();
    EXPECT_TRUE(document.jobs.isEmpty());
    // The wizard was shown once, with glyphs 5 and 9 counted as selected, before it was cancelled.
    EXPECT_EQ(document.ui.TransformSelectedCounts, QList<int>{2});

    document.RunWizard({QStringLiteral("scale 50"), true, stActiveLayer});
    ASSERT_EQ(document.jobs.size(), 1);
    const TTransformationJob &job = document.jobs.first();
    EXPECT_EQ(job.fManager, document.manager.get());
    EXPECT_EQ(job.fProgram, QStringLiteral("scale 50"));
    EXPECT_TRUE(job.fSelectedOnly);
    EXPECT_EQ(job.fTarget, stActiveLayer);
    EXPECT_EQ(job.fLayer, document.Font().FontMasters().DefaultMaster());
    EXPECT_EQ(job.fGlyphSelection.Values(), (QList<int>{5, 9}));
    // A run that changed nothing is still the user's step.
    EXPECT_EQ(document.manager->UndoRedoRepeat().GetCurrentUndoName(), QStringLiteral("Glyph Transformer"));

    // Without a worker factory the command does nothing.
    TTransformationWorker::SetFactory({});
    // The run above left a step, so the count is compared with its present value and not with
    // zero.
    const int steps = document.Steps();
    // An answer is queued this time, so it is the lack of a factory that stops the command and not
    // a cancelled wizard.
    document.RunWizard();
    EXPECT_EQ(document.Steps(), steps);
}

TEST(TransformCommand, ARecordWhoseOffsetsLeaveItIsRefusedBeforeAnythingChanges)
{
    TTransformDocument document;
    const QByteArray before = document.FontBytes();
    QBuffer record;
    record.open(QIODevice::ReadWrite);
    // Finishing a writer that recorded no glyph gives a small valid record, which each case below
    // damages in one place.
    TTransformRecordWriter(document.Font(), document.manager->SelectedGlyphList())
        .Finish(record, document.manager->SelectedGlyphList());
    const QByteArray good = record.data();
    struct TCase {
        const char *name;
        int at;
        qint32 value;
    };
    // The patched integers follow one leading byte: the master list's offset at 1, the glyph
    // list's at 5 and a count of added glyphs at 9. An offset of 4 points back into these fields,
    // and 1 << 30 lies far beyond the data.
    for (const TCase &c : {TCase{"master list inside the header", 1, 4}, TCase{"glyph list past the end", 5, 1 << 30},
                           TCase{"negative count", 9, -1}, TCase{"added glyphs without data", 9, 2}}) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        QBuffer patch(&bytes);
        patch.open(QIODevice::ReadWrite);
        patch.seek(c.at);
        fdt::WriteInteger(patch, c.value);
        // Patching left the position behind the changed field; replay has to start at the record's
        // first byte.
        patch.seek(0);
        QBuffer inverse;
        inverse.open(QIODevice::WriteOnly);
        document.Font().BeginUpdate();
        EXPECT_THROW(document.manager->ReplayTransformRecord(patch, inverse), EStreamReadError);
        document.Font().EndUpdate();
        EXPECT_EQ(document.FontBytes(), before);
    }
}

TEST(TransformCommand, TheWorkersInsertionsSkipWhatTheFontHas)
{
    TTransformDocument document;
    TFontContainer &font = document.Font();
    const int glyphs = font.Count();
    font.BeginUpdate();
    // U+0041 is mapped already; what parsed before "zz" stays.
    EXPECT_EQ(document.manager->TransformGlyphInsertCharacters(QStringLiteral("0x41, 0xE000-0xE001, 0xE000, zz")), 2);
    // U+E000 takes the index equal to the old count and U+E001 the next one. The repeated 0xE000
    // adds nothing, hence the answer 2.
    EXPECT_EQ(font.GlyphIndexByCodepoint(0xE001), glyphs + 1);
    // Ranges are expanded; "b" is there already.
    EXPECT_EQ(document.manager->TransformGlyphInsertGlyphs(QStringLiteral("added.one\nb\n\nx.sc-z.sc")), 4);
    font.EndUpdate();
    // Two glyphs came from the characters and four from the names: added.one, x.sc, y.sc and z.sc.
    EXPECT_EQ(font.Count(), glyphs + 6);
    EXPECT_EQ(document.Glyph("added.one"), glyphs + 2);
    EXPECT_EQ(document.Glyph("x.sc"), glyphs + 3);
    EXPECT_EQ(document.Glyph("z.sc"), glyphs + 5);
    // The insertions were called directly, outside the command, and leave no undo step themselves.
    EXPECT_EQ(document.Steps(), 0);
}

} // namespace
} // namespace vt
