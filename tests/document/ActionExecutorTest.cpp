// The document controller's executor: the record it writes (header, offsets,
// sections), the step captions, the removal and return of TrueType
// instructions of changed glyphs and of the composites using them, undo and
// redo bringing back the glyph records, the direction byte flipping with each
// replay, the layer targets, and an action that fails part-way.
#include "DocumentTestData.h"

#include "document/ActionGlyphTypeChange.h"
#include "document/ActionOutlineMakeEmpty.h"
#include "document/ActionOutlineMovePoints.h"
#include "document/ProjectHolder.h"
#include "document/TrueTypeFontManager.h"
#include "framework/utils.streams.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QtEndian>

#include <algorithm>
#include <map>

using namespace vt;
using namespace vt::test;

namespace {

// The three streams differ from one another, so a comparison shows that a glyph got its own
// instructions back and not those of another glyph.
const QByteArray kHintsA = QByteArray::fromHex("b00140");
const QByteArray kHintsB = QByteArray::fromHex("b00241");
const QByteArray kHintsComposite = QByteArray::fromHex("b00342");

// Glyphs 0 and 1 from Init, 2 to 4 unnamed and empty, 5 "a" (a square), 6
// "b" (a triangle), 7 "adieresis" placing "a"; the three carry instructions.
struct ExecutorDocument {
    // The manager has to stay declared before the reference, because members are initialised in
    // declaration order and font is bound to the container the manager owns.
    TTrueTypeFontManager manager;
    TFontContainer &font;

    ExecutorDocument() : font(manager.FontContainer())
    {
        font.Init(false, 0);
        font.BeginUpdate();
        // These three keep "a" at index 5. Later tests use glyph 2 as the one without a name and
        // turn 3 and 4 into composites.
        for (int i = 2; i < 5; ++i)
            font.AddGlyph();
        TGlyphContainer *a = font.AddGlyph(QStringLiteral("a"));
        addContour(*a, {{100, 0}, {500, 0}, {500, 400}, {100, 400}});
        a->MainOutline()->InstructionStream() = kHintsA;
        TGlyphContainer *b = font.AddGlyph(QStringLiteral("b"));
        addContour(*b, {{0, 0}, {300, 700}, {600, 0}});
        b->MainOutline()->InstructionStream() = kHintsB;
        TGlyphContainer *composite = font.AddGlyph(QStringLiteral("adieresis"));
        // The reference makes glyph 7 depend on glyph 5, so a change to "a" also concerns the
        // instructions of "adieresis". Glyph 6 is placed by nothing here and serves as the control
        // that must keep its own.
        composite->MainOutline()->AddGlyphMember(a);
        composite->MainOutline()->InstructionStream() = kHintsComposite;
        font.EndUpdate();
        // Actions on stActiveLayer work on the layer selected here; a test that wants an instance
        // instead replaces it with SetInstance().
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    static void addContour(TGlyphContainer &aGlyph, std::initializer_list<std::pair<int, int>> aPoints)
    {
        TContour &c = aGlyph.MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (auto [x, y] : aPoints)
            c.AddNewPointDouble(x, y, true);
    }

    TGlyphContainer &glyph(int aIndex) const { return *font.Items(aIndex); }
    TGlyphLayerMaster &layer(int aIndex) const { return *glyph(aIndex).Layers().DefaultMaster(); }

    // Clearing first makes the selection exactly the listed glyphs, whatever an earlier step of
    // the same test had selected.
    void select(std::initializer_list<int> aGlyphs)
    {
        manager.SelectedGlyphList().Clear();
        for (int g : aGlyphs)
            manager.SelectedGlyphList().SetSelected(g, true);
    }

    // Gives the two types that need parameters fixed ones and returns other types as created. The
    // casts rely on CreateAction() making the class that belongs to aType. Tests that compare
    // moved points count on the offset of 10 and -20.
    std::unique_ptr<TActionBase> action(TActionType aType, TSelectionTarget aTarget) const
    {
        auto result = manager.CreateAction(aType, aTarget);
        if (aType == atOutlineMovePoints)
            static_cast<TActionOutlineMovePoints &>(*result).SetOffset({10, -20});
        if (aType == atGlyphTypeChange)
            static_cast<TActionGlyphTypeChange &>(*result).SetOpenTypeType(gotMark);
        return result;
    }

    // Selects the points of the chosen glyphs before performing, so a test about an empty point
    // selection has to call PerformSelectionAction() itself.
    bool run(TActionType aType, TSelectionTarget aTarget)
    {
        for (int g : manager.SelectedGlyphList().Values())
            layer(g).Selection().SelectAllPoints();
        // The action is a temporary that is destroyed when this statement ends, so a later undo or
        // redo has only the recorded step to work from.
        return manager.PerformSelectionAction(*action(aType, aTarget));
    }

    // The saved bytes of the whole glyph act as its snapshot: two equal results mean that
    // everything the stream holds is the same, not only the points.
    QByteArray record(int aGlyph) const
    {
        return Written([&](QIODevice &s) { glyph(aGlyph).SaveGlyphToStreamVX14(s); });
    }

    std::map<int, QByteArray> records() const
    {
        std::map<int, QByteArray> result;
        // Starts behind the two glyphs that Init made, so the map covers the glyphs this fixture
        // added.
        for (int g = 2; g < font.Count(); ++g)
            result[g] = record(g);
        return result;
    }

    // The newest step's only item, decompressed.
    static QByteArray newestItem(const TUndoRedoList &aSteps)
    {
        const TUndoRedoRepeatItem &item = *aSteps.Newest()->UndoRedoRepeatItems(0);
        return item.IsCompressed() ? DecompressBlock(item.StoredBytes()) : item.StoredBytes();
    }
    // A performed or redone step is the newest on the undo list, and an undone one the newest on
    // the redo list. After PerformUndo() the record to look at is therefore redoRecord().
    QByteArray undoRecord() const { return newestItem(manager.UndoRedoRepeat().UndoList()); }
    QByteArray redoRecord() const { return newestItem(manager.UndoRedoRepeat().RedoList()); }
};

// Reads four bytes from any position, aligned or not, which matters because the offsets in the
// header start at byte 6. The caller has to make sure that the four bytes lie inside the record.
qint32 int32At(const QByteArray &aRecord, int aPosition)
{
    return qFromLittleEndian<qint32>(aRecord.constData() + aPosition);
}

// The selection, hinting and data sections of a record, each from its offset
// to the next section's or the end (absent ones empty).
std::array<QByteArray, 3> sections(const QByteArray &aRecord)
{
    std::array<qint32, 3> offsets{int32At(aRecord, 6), int32At(aRecord, 10), int32At(aRecord, 14)};
    std::array<QByteArray, 3> result;
    for (int i = 0; i < 3; ++i) {
        // An offset of zero marks a section that was not written; its result stays an empty array.
        if (offsets[i] == 0)
            continue;
        // The sections do not stand in a fixed order, so the end is the smallest offset above the
        // section's own, or the record's size. With offsets 40, 20 and 60 in a record of 80 bytes,
        // the first runs from 40 to 60, the second from 20 to 40 and the third from 60 to 80.
        qint32 end = qint32(aRecord.size());
        for (qint32 other : offsets)
            if (other > offsets[i])
                end = std::min(end, other);
        result[i] = aRecord.mid(offsets[i], end - offsets[i]);
    }
    return result;
}

using TPoints = QList<std::pair<double, double>>;

// Lists the points by element and then by position in the contour, so two lists can be compared
// pair by pair. Elements that are not paths, such as a placed glyph, add nothing.
TPoints points(const TGlyphLayerMaster &aLayer)
{
    TPoints result;
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    for (int e = 0; e < elements.Count(); ++e)
        if (const TOutlinePath *path = elements[e]->AsPath())
            for (int p = 0; p < path->Contour().Count(); ++p)
                result << std::pair{path->Contour()[p]->Coordinate.X, path->Contour()[p]->Coordinate.Y};
    return result;
}

// Clears glyphs like the real action, but fails on glyph 6.
class TFailingClear : public TActionOutlineMakeEmpty {
public:
    using TActionOutlineMakeEmpty::TActionOutlineMakeEmpty;
    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override
    {
        // Throwing before the base call leaves glyph 6 as it was and writes nothing for it here,
        // while a glyph handled earlier is already cleared and recorded.
        if (aLayer.GlyphIndex() == 6)
            throw FontException(QStringLiteral("disk full"));
        TActionOutlineMakeEmpty::PerformLayer(aLayer, aStream);
    }
};

// Refuses without touching the font, to show what the executor does with a step in which nothing
// was performed.
class TDeclined : public TActionGlyphTypeChange {
public:
    using TActionGlyphTypeChange::TActionGlyphTypeChange;
    bool Perform() override { return false; }
};

} // namespace

TEST(ActionTypes, NamesClassesAndCaptions)
{
    // The count is also the first number that is no type: 94 is the last valid one, and asking for
    // the name of 95 gives an empty string instead of an exception.
    EXPECT_EQ(kActionTypeCount, 95);
    EXPECT_EQ(ActionTypeName(78), QStringLiteral("atOutlineMovePoints"));
    EXPECT_EQ(ActionClassName(54), QStringLiteral("TActionOutlineGeneric"));
    EXPECT_EQ(ActionClassName(93), QStringLiteral("TActionOutlineMaskGeneric"));
    EXPECT_EQ(ActionTypeCaption(94), QStringLiteral("%s - Swap with Mask"));
    EXPECT_EQ(ActionTypeCaption(71), QStringLiteral("Remove Empty Components and Flat Contours"));
    EXPECT_EQ(ActionTypeName(95), QString());

    ExecutorDocument d;
    const struct {
        TSelectionTarget target;
        const char *name;
    } clears[] = {{stActiveLayer, "Layer - Clear"}, {stGlyphs, "Glyph - Clear"}, {stFontGlyphs, " - Clear"},
                  {stAllLayers, "All Layers - Clear"}};
    // The target's name fills the front of the caption. The name for stFontGlyphs is empty, which
    // leaves " - Clear" with its leading space.
    for (const auto &c : clears)
        EXPECT_EQ(d.action(atOutlineMakeEmpty, c.target)->Name(), QString::fromLatin1(c.name));
    auto named = d.action(atOutlineMakeEmpty, stGlyphs);
    named->SetName(QStringLiteral("Erase"));
    EXPECT_EQ(named->Name(), QStringLiteral("Erase"));
    // The point move computes its caption and ignores a set name.
    auto move = d.action(atOutlineMovePoints, stGlyphs);
    move->SetName(QStringLiteral("Nudge"));
    EXPECT_EQ(move->Name(), QStringLiteral("Move Points"));
    // The caption follows the point actions that are set, so the same object now answers with
    // another one.
    static_cast<TActionOutlineMovePoints &>(*move).SetActions({paSetOffCurve});
    EXPECT_EQ(move->Name(), QStringLiteral("Off-Curve Points"));
    EXPECT_EQ(d.action(atGlyphTypeChange, stGlyphs)->Name(), QStringLiteral("Set Type"));

    // 95 is the first number past the last type and 200 lies well beyond it; both must be refused
    // when the action is created, before anything is performed.
    for (int type : {95, 200}) {
        SCOPED_TRACE(type);
        try {
            d.manager.CreateAction(type, stGlyphs);
            ADD_FAILURE() << "created";
        } catch (const FontException &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Unknown action type"));
        }
    }
}

TEST(ActionExecutor, StepCaptionsNameTheOneSelectedGlyph)
{
    // With one glyph selected the step gets the prefix "Glyph 5 (a) - ", or "Glyph 2 - " when the
    // glyph has no name. Two selected glyphs give no prefix, and the clear of the active layer
    // keeps its own caption even for a single glyph.
    const struct {
        TActionType type;
        TSelectionTarget target;
        std::initializer_list<int> glyphs;
        const char *caption;
    } cases[] = {
        {atOutlineMovePoints, stGlyphs, {5}, "Glyph 5 (a) - Move Points"},
        {atOutlineMovePoints, stGlyphs, {5, 6}, "Move Points"},
        {atOutlineMakeEmpty, stActiveLayer, {5}, "Layer - Clear"},
        {atGlyphTypeChange, stGlyphs, {2}, "Glyph 2 - Set Type"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        // A new document for each case starts with an empty history, so UndoNames(0) is the
        // caption of the step just run.
        ExecutorDocument d;
        d.select(c.glyphs);
        EXPECT_TRUE(d.run(c.type, c.target));
        EXPECT_EQ(d.manager.UndoRedoRepeat().UndoNames(0), QString::fromLatin1(c.caption));
    }
}

TEST(ActionExecutor, LayerActionsOnAnInstanceBeepAndDeclinedActionsRecordNothing)
{
    ExecutorDocument d;
    int beeps = 0;
    TTrueTypeFontManager::SetBeepHook([&] { ++beeps; });
    d.select({5});
    TVarTuple origin;
    d.font.VariationAxes().DefaultTuple(origin);
    // Even the default position counts as an instance and not as a layer. An action on the active
    // layer then has nothing it may change: it returns false, beeps once and leaves both the
    // history and the glyph alone.
    d.manager.SelectedLayerInstance().SetInstance(origin);
    const QByteArray before = d.record(5);
    EXPECT_FALSE(d.run(atOutlineMovePoints, stActiveLayer));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 0);
    EXPECT_EQ(d.record(5), before);
    // The hook is static and holds a reference to the local counter, so it has to be removed
    // before the counter goes out of scope; a beep in a later test would otherwise write through a
    // dangling reference.
    TTrueTypeFontManager::SetBeepHook({});

    TDeclined declined(&d.font, atGlyphTypeChange, stGlyphs);
    // The result is true although Perform() declined, so true does not mean that a step was
    // recorded. The count of the undo list tells that.
    EXPECT_TRUE(d.manager.PerformSelectionAction(declined));
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 0);
}

TEST(ActionExecutor, TheRecordFlipsItsDirectionWithEachReplayAndKeepsItsSections)
{
    ExecutorDocument d;
    d.select({5});
    const TPoints before = points(d.layer(5));
    // An assertion and not an expectation, because reading the record below needs a step on the
    // undo list.
    ASSERT_TRUE(d.run(atOutlineMovePoints, stActiveLayer));
    const QByteArray first = d.undoRecord();
    // 4e is 78, the number of atOutlineMovePoints, and 03 stands for the active layer. The sixth
    // byte is the direction: 01 while the record waits for an undo, 00 while it waits for a redo.
    EXPECT_EQ(first.left(6), QByteArray::fromHex("4e0003000101"));
    const auto firstSections = sections(first);
    // Written by a run: selection, hinting, data.
    EXPECT_LT(int32At(first, 6), int32At(first, 10));
    EXPECT_LT(int32At(first, 10), int32At(first, 14));
    // Three little-endian integers: one selected glyph, its index 5, and the master index 0.
    EXPECT_EQ(firstSections[0], QByteArray::fromHex("01000000" "05000000" "00000000"));
    EXPECT_EQ(int32At(firstSections[1], 0), 2); // "a" and the composite placing it
    TPoints moved = before;
    for (auto &[x, y] : moved) {
        x += 10;
        y -= 20;
    }
    EXPECT_EQ(points(d.layer(5)), moved);

    d.manager.PerformUndo();
    EXPECT_EQ(points(d.layer(5)), before);
    // The undo has written a record of its own for the way back; it is not the first one with a
    // byte changed, as the different order of its sections shows.
    const QByteArray opposite = d.redoRecord();
    EXPECT_EQ(opposite.left(6), QByteArray::fromHex("4e0003000100"));
    // Written by a replay: hinting, selection, data.
    EXPECT_LT(int32At(opposite, 10), int32At(opposite, 6));
    EXPECT_EQ(sections(opposite)[0], firstSections[0]);

    d.manager.PerformRedo();
    EXPECT_EQ(points(d.layer(5)), moved);
    const QByteArray again = d.undoRecord();
    EXPECT_EQ(again.left(6), first.left(6));
    // Only the contents of the sections are compared, not the whole records, because a replay lays
    // the sections out in another order than a run and the offsets then differ.
    EXPECT_EQ(sections(again), firstSections);
}

TEST(ActionExecutor, InstructionsOfAChangedGlyphAndItsCompositesReturnOnUndo)
{
    ExecutorDocument d;
    d.select({5});
    ASSERT_TRUE(d.run(atOutlineMovePoints, stGlyphs));
    EXPECT_TRUE(d.layer(5).Outline()->InstructionStream().isEmpty());
    // Glyph 7 was not selected and its own outline was not edited; it loses its instructions
    // because it places glyph 5. Glyph 6 has no such link and keeps them.
    EXPECT_TRUE(d.layer(7).Outline()->InstructionStream().isEmpty());
    EXPECT_EQ(d.layer(6).Outline()->InstructionStream(), kHintsB);
    d.manager.PerformUndo();
    EXPECT_EQ(d.layer(5).Outline()->InstructionStream(), kHintsA);
    EXPECT_EQ(d.layer(7).Outline()->InstructionStream(), kHintsComposite);
    d.manager.PerformRedo();
    EXPECT_TRUE(d.layer(7).Outline()->InstructionStream().isEmpty());
}

// The glyphs of the entries of a hinting section, in their order.
QList<qint32> hintedGlyphs(const QByteArray &aSection)
{
    QList<qint32> result;
    // The first four bytes hold the number of entries, so the first entry starts behind them.
    qint32 at = 4;
    for (qint32 i = 0; i < int32At(aSection, 0); ++i) {
        result << int32At(aSection, at);
        // An entry is 12 bytes, the glyph first and the length of its instructions last, followed
        // by the instructions. That length is big-endian, unlike the other numbers. An entry with
        // three bytes of instructions takes 15, so one at 4 is followed by one at 19.
        at += 12 + qFromBigEndian<qint32>(aSection.constData() + at + 8);
    }
    return result;
}

TEST(ActionExecutor, InstructionsGoFromCompositesMadeAfterEarlierStepsAndThroughOtherComposites)
{
    ExecutorDocument d;
    const QByteArray hints3 = QByteArray::fromHex("b00443");
    const QByteArray hints4 = QByteArray::fromHex("b00544");
    d.select({6});
    ASSERT_TRUE(d.run(atOutlineMovePoints, stActiveLayer));
    // Glyph 3 comes to place the composite that places "a", after the font
    // was asked for the users of its glyphs.
    d.font.BeginUpdate();
    // Glyph 3 now reaches "a" only through glyph 7, so finding it takes a search that follows
    // users of users.
    d.glyph(3).MainOutline()->AddGlyphMember(&d.glyph(7));
    d.glyph(3).MainOutline()->InstructionStream() = hints3;
    d.font.EndUpdate();
    d.select({5});
    ASSERT_TRUE(d.run(atOutlineMovePoints, stActiveLayer));
    // The entries come in ascending glyph order and not in the order in which the composites were
    // found.
    EXPECT_EQ(hintedGlyphs(sections(d.undoRecord())[1]), (QList<qint32>{3, 5, 7}));
    d.manager.PerformUndo();
    EXPECT_EQ(d.layer(3).Outline()->InstructionStream(), hints3);
    EXPECT_EQ(d.layer(7).Outline()->InstructionStream(), kHintsComposite);

    // A composite made earlier in an update the step runs inside counts too.
    d.font.BeginUpdate();
    d.glyph(4).MainOutline()->AddGlyphMember(&d.glyph(6));
    d.glyph(4).MainOutline()->InstructionStream() = hints4;
    // The first step of this test took the instructions of glyph 6 and was not undone, so they are
    // set again to give the next step something to remove.
    d.glyph(6).MainOutline()->InstructionStream() = kHintsB;
    d.select({6});
    ASSERT_TRUE(d.run(atOutlineMovePoints, stActiveLayer));
    d.font.EndUpdate();
    EXPECT_TRUE(d.layer(4).Outline()->InstructionStream().isEmpty());
    EXPECT_TRUE(d.layer(6).Outline()->InstructionStream().isEmpty());

    // A step on one layer takes the instructions of the layer and of every
    // composite using it, through other composites, each in an item.
    d.manager.UndoBeginUpdateLayer(d.layer(5), QStringLiteral("Edit"));
    d.manager.UndoEndUpdate();
    for (int g : {3, 5, 7})
        EXPECT_TRUE(d.layer(g).Outline()->InstructionStream().isEmpty()) << g;
    // Nothing was edited between begin and end, so the items are just the instructions taken from
    // glyphs 3, 5 and 7, which the undo further up had given back.
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoList().Newest()->Count(), 3);
    d.manager.PerformUndo();
    EXPECT_EQ(d.layer(3).Outline()->InstructionStream(), hints3);
    EXPECT_EQ(d.layer(5).Outline()->InstructionStream(), kHintsA);
}

TEST(ActionExecutor, UndoAndRedoBringBackTheGlyphRecords)
{
    const struct {
        TActionType type;
        TSelectionTarget target;
    } cases[] = {{atOutlineMovePoints, stGlyphs}, {atOutlineMovePoints, stActiveLayer},
                 {atOutlineMakeEmpty, stGlyphs},  {atOutlineMakeEmpty, stActiveLayer},
                 {atOutlineMakeEmpty, stAllLayers}, {atGlyphTypeChange, stGlyphs}};
    for (const auto &c : cases) {
        SCOPED_TRACE((ActionTypeName(c.type) + u' ' + SelectionTargetName(c.target)).toStdString());
        ExecutorDocument d;
        // A coloured glyph: clearing the whole glyph takes its colour too.
        d.glyph(6).EditColorGlyphs().Add(&d.glyph(5), 0xFFFF);
        d.glyph(6).SetColorSVGDocument(QByteArrayLiteral("<svg/>"));
        d.select({5, 6});
        // run() selects the points too, but the snapshot below is taken earlier; selecting here
        // gives the snapshot and the action the same starting selection.
        for (int g : {5, 6})
            d.layer(g).Selection().SelectAllPoints();
        const auto before = d.records();
        ASSERT_TRUE(d.run(c.type, c.target));
        const auto after = d.records();
        // Guards the comparisons that follow: if the action had changed nothing, they would pass
        // without showing that undo or redo works.
        EXPECT_NE(after, before);
        if (c.type == atOutlineMakeEmpty) {
            // Only the clear of whole glyphs removes the colour; a clear of the active layer or of
            // all layers leaves it in place.
            EXPECT_EQ(d.glyph(6).HasColor(), c.target != stGlyphs);
        }
        // More steps asked for than there are replays only those.
        d.manager.PerformUndo(3);
        EXPECT_EQ(d.records(), before);
        EXPECT_EQ(d.manager.UndoRedoRepeat().RedoCount(), 1);
        d.manager.PerformRedo();
        EXPECT_EQ(d.records(), after);
        // This second undo runs from the record that the redo wrote, not from the one of the
        // original run, so both kinds have to restore the same bytes.
        d.manager.PerformUndo();
        EXPECT_EQ(d.records(), before);
    }
}

TEST(ActionExecutor, AllLayersRecordEachGlyphsEffectiveTarget)
{
    // With editing across layers off, the request for all layers is narrowed to the active layer,
    // 03 in the record; with it on, it becomes the whole glyph, 02.
    for (bool across : {false, true}) {
        SCOPED_TRACE(across);
        ExecutorDocument d;
        d.manager.SetEditAcrossLayers(across);
        d.select({5});
        const QByteArray before = d.record(5);
        ASSERT_TRUE(d.run(atOutlineMakeEmpty, stAllLayers));
        const QByteArray record = d.undoRecord();
        // The master index follows the selection; the data starts with the
        // effective target and the included byte.
        EXPECT_EQ(sections(record)[0], QByteArray::fromHex("01000000" "05000000" "00000000"));
        EXPECT_EQ(record.mid(int32At(record, 14), 2), QByteArray::fromHex(across ? "0201" : "0301"));
        EXPECT_FALSE(d.layer(5).Outline()->HasContours());
        d.manager.PerformUndo();
        EXPECT_EQ(d.record(5), before);
    }
}

TEST(ActionExecutor, AnActionFailingPartWayLeavesTheChangesSoFarUndoable)
{
    ExecutorDocument d;
    d.select({5, 6});
    const auto before = d.records();
    // Built directly, since the controller creates actions by type number and knows nothing of
    // this class. For the same reason the replays below do not run through it and do not throw.
    TFailingClear failing(&d.font, atOutlineMakeEmpty, stGlyphs);
    try {
        d.manager.PerformSelectionAction(failing);
        ADD_FAILURE() << "no exception";
    } catch (const FontException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("disk full"));
    }
    // The step is closed and the font's update ended.
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoRedoRepeatState(), urrsNone);
    EXPECT_EQ(d.font.UpdateCount(), 0u);
    EXPECT_FALSE(d.layer(5).Outline()->HasContours());
    EXPECT_TRUE(d.layer(7).Outline()->InstructionStream().isEmpty());
    const QByteArray record = d.undoRecord();
    // Both offsets being set shows that the hinting and data sections were still completed after
    // the exception; without them the undo below could not bring back the instructions and the
    // cleared outline.
    EXPECT_NE(int32At(record, 10), 0);
    EXPECT_NE(int32At(record, 14), 0);

    d.manager.PerformUndo();
    EXPECT_EQ(d.records(), before);
    d.manager.PerformRedo();
    EXPECT_FALSE(d.layer(5).Outline()->HasContours());
    // Redo goes only as far as the failed run did: glyph 6 was not cleared then, so it still has
    // its contours now.
    EXPECT_TRUE(d.layer(6).Outline()->HasContours());
}

TEST(ActionExecutor, ARecordOfAnUnknownTypeFailsItsReplayAndStays)
{
    ExecutorDocument d;
    TkvcUndoRedoRepeatStreamer &history = d.manager.UndoRedoRepeat();
    history.UndoBeginUpdate(QStringLiteral("From a later version"));
    // Sends the hand-made item through the controller's own replay, so the unknown type is met
    // where a recorded step would meet it.
    auto replay = [&](TUndoRedoRepeatItem *aItem, QBuffer &aStream) {
        d.manager.RestorePerformSelectionAction(aItem, aStream);
    };
    // Type 95, glyphs, performed, undo direction, no sections.
    history.Add(replay).write(QByteArray::fromHex("5f00020001010000000000000000000000000000"));
    history.UndoEndUpdate();
    try {
        d.manager.PerformUndo();
        ADD_FAILURE() << "no exception";
    } catch (const FontException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unknown action type"));
    }
    // The failed undo does not use up the step: it stays on the undo list, the history is idle
    // again and the font's update is closed.
    EXPECT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.UndoRedoRepeatState(), urrsNone);
    EXPECT_EQ(d.font.UpdateCount(), 0u);
}

TEST(DocumentController, TheProjectsFileNameReachesTheController)
{
    TTrueTypeFontManager manager;
    EXPECT_EQ(manager.FontIndex(), -1);
    EXPECT_EQ(manager.Project().FontContainer(), &manager.FontContainer());
    QStringList reported;
    manager.SetUpdateFileName([&](const QString &aName) { reported << aName; });
    manager.Project().SetFileName(QStringLiteral("/fonts/a.qzp"));
    // Setting the same name a second time must not be reported, which is why the list below holds
    // one entry.
    manager.Project().SetFileName(QStringLiteral("/fonts/a.qzp"));
    EXPECT_EQ(manager.Filename(), QStringLiteral("/fonts/a.qzp"));
    EXPECT_EQ(reported, QStringList({QStringLiteral("/fonts/a.qzp")}));
}

TEST(DocumentController, ALayerStepTakesTheInstructionsOfTheLayerAndItsUsers)
{
    ExecutorDocument d;
    d.manager.UndoBeginUpdateLayer(d.layer(5), QStringLiteral("Nudge"));
    // The outline is moved directly, without an action. The step's two items are the instructions
    // of glyphs 5 and 7, so the move adds none of its own.
    d.layer(5).Outline()->MoveOutline(5, 0);
    d.manager.UndoEndUpdate();
    TkvcUndoRedoRepeatStreamer &history = d.manager.UndoRedoRepeat();
    // A layer step names the glyph by its index alone, unlike an action's step, which adds the
    // name in parentheses.
    EXPECT_EQ(history.UndoNames(0), QStringLiteral("Glyph 5 - Nudge"));
    EXPECT_EQ(history.UndoList().Newest()->Count(), 2);
    EXPECT_TRUE(d.layer(5).Outline()->InstructionStream().isEmpty());
    EXPECT_TRUE(d.layer(7).Outline()->InstructionStream().isEmpty());
    EXPECT_EQ(d.layer(6).Outline()->InstructionStream(), kHintsB);
    d.manager.PerformUndo();
    EXPECT_EQ(d.layer(5).Outline()->InstructionStream(), kHintsA);
    EXPECT_EQ(d.layer(7).Outline()->InstructionStream(), kHintsComposite);
    d.manager.PerformRedo();
    EXPECT_TRUE(d.layer(5).Outline()->InstructionStream().isEmpty());
    EXPECT_TRUE(d.layer(7).Outline()->InstructionStream().isEmpty());
    // Undoing once more after the redo checks that the instructions also survive in the item the
    // redo wrote.
    d.manager.PerformUndo();
    EXPECT_EQ(d.layer(7).Outline()->InstructionStream(), kHintsComposite);
}

TEST(ActionExecutor, OutlineActionsWorkOnEveryElementWhenNoneIsSelected)
{
    ExecutorDocument d;
    d.select({5});
    // Performs the action directly because run() would select the points. Changing the type leaves
    // the element selection empty, whereas the point move below fills it with the glyph's one
    // contour.
    EXPECT_TRUE(d.manager.PerformSelectionAction(*d.action(atGlyphTypeChange, stGlyphs)));
    EXPECT_TRUE(d.layer(5).Selection().ElementSelection().IsEmpty());

    // Nothing selected, rounding asked for: every point moves.
    const TPoints before = points(d.layer(5));
    auto move = d.action(atOutlineMovePoints, stActiveLayer);
    static_cast<TActionOutlineMovePoints &>(*move).SetActions({paSetForceRound});
    static_cast<TActionOutlineMovePoints &>(*move).SetOffset({2.5, 3.5});
    EXPECT_TRUE(d.manager.PerformSelectionAction(*move));
    EXPECT_EQ(d.layer(5).Selection().ElementSelection().Count(), 1);
    // The coordinates of the square are all even, so the shift is the same for each point: 100 +
    // 2.5 = 102.5 goes to 102, and 400 + 3.5 = 403.5 goes to 404.
    TPoints moved = before;
    for (auto &[x, y] : moved) {
        x += 2; // halves go to the even neighbour
        y += 4;
    }
    EXPECT_EQ(points(d.layer(5)), moved);
}
