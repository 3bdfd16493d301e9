// The controller's anchor commands with a scripted user interface: adding a
// mark anchor makes an automatic glyph's calculated type mark and undo puts
// the type back; adding over an anchor that is there keeps its old position
// for undo; modifying a missing anchor is an empty step; deleting asks only
// for anchors that layout data uses (DejaVu Sans' mark-to-base anchors), and
// the check box turns the question off; moves skip nothing selected that
// exists. Every step is undone and redone and the FONT block compared.
#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"
#include "support/TestPaths.h"
#include "FontStreamBytes.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The font under test together with its manager and a user interface that answers from a script.
// Commands go through the manager, while the accessors read the font directly, so each check sees
// the model and not a copy held by the test.
struct TAnchorDocument {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;

    // Builds a small font in which the added acutecomb has index 2. The tests use index 2 as the
    // mark and index 1 as a plain base glyph.
    TAnchorDocument()
    {
        manager->SetUI(&ui);
        Font().Init(false, 8);
        Font().BeginUpdate();
        Font().AddGlyph(QStringLiteral("acutecomb"));
        Font().EndUpdate();
    }
    // Loads an installed font. A fatal assertion cannot be used in a constructor, so a failed load
    // is recorded and the test goes on.
    explicit TAnchorDocument(const QString &aFont)
    {
        manager->SetUI(&ui);
        EXPECT_TRUE(manager->LoadFontFromFileEx(test::systemFont(aFont)).Succeeded());
    }
    TFontContainer &Font() const { return manager->FontContainer(); }
    TOpenTypeFeatureSet &Set() const { return Font().GetFeatureSet(); }
    TFontMaster *Master() const { return Font().FontMasters().DefaultMaster(); }
    QByteArray FontBytes() const { return test::FontStreamBytes(Font()); }
    int Steps() const { return manager->UndoRedoRepeat().UndoCount(); }
    // Runs the command, checks that it added exactly one step with the caption, then undoes and
    // redoes it and compares the FONT block each time. The document is left in the redone state,
    // so a test that wants the state before the command must undo once more.
    void ExpectUndoableStep(const std::function<void()> &aCommand, const QString &aCaption)
    {
        const QByteArray before = FontBytes();
        const int steps = Steps();
        aCommand();
        // Stops here when the count is wrong: if the command made no step, the undo below would
        // take back an earlier one and the comparisons would mislead.
        ASSERT_EQ(Steps(), steps + 1) << aCaption.toStdString();
        // Read before the undo, because afterwards this step is no longer the one that would be
        // undone next.
        EXPECT_EQ(manager->UndoRedoRepeat().GetCurrentUndoName(), aCaption);
        const QByteArray after = FontBytes();
        manager->PerformUndo();
        EXPECT_EQ(FontBytes(), before) << "undo of " << aCaption.toStdString();
        manager->PerformRedo();
        EXPECT_EQ(FontBytes(), after) << "redo of " << aCaption.toStdString();
    }
    // Looks at component 0, which is enough for glyphs other than ligatures. The result may be no
    // valid anchor, so check it with IsValidAnchor before reading a coordinate.
    const TOTGPOSAnchor *Anchor(int aGlyph, TAnchorClass *aClass, bool aMark) const
    {
        return Set().Anchors().FindAnchor(aGlyph, aClass, aMark, 0, nullptr);
    }
};

TEST(AnchorCommands, AddingAMarkAnchorMakesTheCalculatedTypeMarkUntilUndo)
{
    TAnchorDocument document;
    TAnchorClass *top = document.Set().AnchorClasses().CreateClass(QStringLiteral("top"));
    TGlyphContainer &mark = *document.Font().Items(2);
    // The type must be automatic for this test, as it is the calculated type that the command
    // changes.
    ASSERT_EQ(mark.fOTType, gotAuto);
    const TGlyphOpenTypeType calculated = mark.fOTTypeCalc;
    // If the glyph already counted as a mark, the change to gotMark further down would prove
    // nothing.
    ASSERT_NE(calculated, gotMark);

    document.ExpectUndoableStep([&] { document.manager->AddAnchor(mark, document.Master(), top, true, 0, 120, 700); },
                                "Glyph 2 - Add Anchor");
    ASSERT_TRUE(IsValidAnchor(document.Anchor(2, top, true)));
    EXPECT_EQ(document.Anchor(2, top, true)->XCoord(), 120);
    // The new anchor becomes the whole selection, held as class id, mark flag and component. Later
    // tests have to clear or replace this selection before they build their own.
    EXPECT_EQ(mark.AnchorSelection().List(), (QList<TAnchorSelectionItem>{{top->Id(), true, 0}}));
    document.manager->PerformUndo();
    EXPECT_FALSE(IsValidAnchor(document.Anchor(2, top, true)));
    EXPECT_TRUE(mark.AnchorSelection().IsEmpty());

    // The font renews calculated types when it dispatches, so the command's
    // own setting shows inside an outer update bracket.
    document.Font().BeginUpdate();
    document.manager->AddAnchor(mark, document.Master(), top, true, 0, 120, 700);
    EXPECT_EQ(mark.fOTTypeCalc, gotMark);
    // Undone inside the bracket, so that the old type must come from the undo itself and not from
    // the font's own renewal at EndUpdate.
    document.manager->PerformUndo();
    EXPECT_EQ(mark.fOTTypeCalc, calculated);
    document.Font().EndUpdate();

    // A base anchor leaves the type alone.
    TGlyphContainer &base = *document.Font().Items(1);
    const TGlyphOpenTypeType baseType = base.fOTTypeCalc;
    document.manager->AddAnchor(base, document.Master(), top, false, 0, 300, 600);
    EXPECT_EQ(base.fOTTypeCalc, baseType);
}

TEST(AnchorCommands, AddingOverAnAnchorThatIsThereKeepsItsPositionForUndo)
{
    TAnchorDocument document;
    TAnchorClass *top = document.Set().AnchorClasses().CreateClass(QStringLiteral("top"));
    TGlyphContainer &glyph = *document.Font().Items(1);
    // This first anchor at 10, 20 is the state that undo must bring back. Undoing the second add
    // has to restore these coordinates, not remove the anchor.
    document.manager->AddAnchor(glyph, document.Master(), top, false, 0, 10, 20);
    document.ExpectUndoableStep([&] { document.manager->AddAnchor(glyph, document.Master(), top, false, 0, 30, 40); },
                                "Glyph 1 - Add Anchor");
    document.manager->PerformUndo();
    ASSERT_TRUE(IsValidAnchor(document.Anchor(1, top, false)));
    EXPECT_EQ(document.Anchor(1, top, false)->XCoord(), 10);
    EXPECT_EQ(document.Anchor(1, top, false)->YCoord(), 20);
}

// A ligature keeps one base anchor per component: every command addresses
// the component it is given, and the components in between stay empty.
TEST(AnchorCommands, LigatureAnchorsAreKeptPerComponent)
{
    TAnchorDocument document;
    TAnchorClass *top = document.Set().AnchorClasses().CreateClass(QStringLiteral("top"));
    document.Font().BeginUpdate();
    TGlyphContainer &ligature = *document.Font().AddGlyph(QStringLiteral("lam_alef"));
    ligature.SetOTType(gotLigature);
    // Three components make 0, 1 and 2 the valid component numbers used below.
    ligature.SetLigaCompCount(3);
    document.Font().EndUpdate();
    const int glyph = ligature.GetGlyphIndex();
    const QString prefix = QStringLiteral("Glyph %1 - ").arg(glyph);
    // Looks the anchor up afresh on each call, so the test holds no pointer across an undo or
    // redo.
    const auto anchor = [&](int aComponent) {
        return document.Set().Anchors().FindAnchor(glyph, top, false, aComponent, nullptr);
    };

    // The last component is filled first, so the list has to grow past components 0 and 1 without
    // giving them an anchor.
    document.ExpectUndoableStep(
        [&] { document.manager->AddAnchor(ligature, document.Master(), top, false, 2, 300, 700); },
        prefix + "Add Anchor");
    EXPECT_FALSE(IsValidAnchor(anchor(0)));
    ASSERT_TRUE(IsValidAnchor(anchor(2)));
    EXPECT_EQ(ligature.AnchorSelection().List(), (QList<TAnchorSelectionItem>{{top->Id(), false, 2}}));
    document.ExpectUndoableStep(
        [&] { document.manager->AddAnchor(ligature, document.Master(), top, false, 0, 100, 650); },
        prefix + "Add Anchor");
    // Changes component 2 alone: its x goes from 300 to 320, while component 0 must keep 100.
    document.ExpectUndoableStep(
        [&] { document.manager->ModifyAnchor(ligature, document.Master(), top->Id(), false, 2, 320, 710); },
        prefix + "Modify Anchor");
    EXPECT_EQ(anchor(2)->XCoord(), 320);
    EXPECT_EQ(anchor(0)->XCoord(), 100);

    // Component 1 has no anchor: moving and deleting pass over it.
    ligature.AnchorSelection().Clear();
    // All three components are selected, though 1 has no anchor. The move by 10, -10 takes
    // component 0 from x 100 to 110 and component 2 from y 710 to 700.
    for (int component : {0, 1, 2})
        ligature.AnchorSelection().AddSelection(top->Id(), false, component);
    document.ExpectUndoableStep(
        [&] { document.manager->LayerMoveAnchors(ligature, document.Master(), 10, -10); }, prefix + "Move Anchors");
    EXPECT_EQ(anchor(0)->XCoord(), 110);
    EXPECT_EQ(anchor(2)->YCoord(), 700);
    ligature.AnchorSelection().Clear();
    ligature.AnchorSelection().AddSelection(top->Id(), false, 2);
    ligature.AnchorSelection().AddSelection(top->Id(), false, 1);
    // Component 1 is selected but empty and must not make the command fail: it still returns true
    // and removes the anchor of component 2.
    document.ExpectUndoableStep([&] { EXPECT_TRUE(document.manager->DeleteAnchors(ligature, document.Master())); },
                                prefix + "Delete Anchors");
    EXPECT_FALSE(IsValidAnchor(anchor(2)));
    ASSERT_TRUE(IsValidAnchor(anchor(0)));
    EXPECT_EQ(anchor(0)->XCoord(), 110);
    // Modifying a component past the anchors kept is an empty step.
    const int steps = document.Steps();
    // Component 2 has just been deleted, so there is nothing to modify. The command still adds one
    // step to the undo list and must not create an anchor at 1, 2.
    document.manager->ModifyAnchor(ligature, document.Master(), top->Id(), false, 2, 1, 2);
    EXPECT_EQ(document.Steps(), steps + 1);
    EXPECT_FALSE(IsValidAnchor(anchor(2)));
}

// A glyph set to attach its components automatically places a mark by the
// anchors and a following base by the advance before it. The end of every
// step places them again: after an anchor change, after a change of a glyph
// it places, and undo and redo give the font back byte for byte.
TEST(AnchorCommands, AutoAttachedMembersFollowAnchorAndGlyphChanges)
{
    TAnchorDocument document;
    TFontContainer &font = document.Font();
    TFontMaster *master = document.Master();
    TAnchorClass *top = document.Set().AnchorClasses().CreateClass(QStringLiteral("top"));
    TGlyphContainer &mark = *font.Items(2);
    font.BeginUpdate();
    TGlyphContainer &base = *font.AddGlyph(QStringLiteral("base"));
    // The advance that results from this outline is the 600 at which the second base is expected
    // below.
    base.Layers().DefaultMaster()->AddMissingGlyphOutlines(500, 700, 20, 50);
    mark.Layers().DefaultMaster()->AddMissingGlyphOutlines(100, 100, 20, 0);
    // Set as a mark explicitly, so that the placing does not depend on the type calculated for the
    // glyph.
    mark.SetOTType(gotMark);
    font.EndUpdate();
    document.manager->AddAnchor(base, master, top, false, 0, 300, 700);
    document.manager->AddAnchor(mark, master, top, true, 0, 50, 0);
    font.BeginUpdate();
    // The members are numbered in the order of the definition: 0 is the first base, 1 the mark and
    // 2 the second base. Both anchors exist by now, so the mark can be placed as soon as the
    // composite is made.
    TGlyphContainer &composite =
        *font.DoAddGlyphByDefinition(QStringLiteral("composite=base+acutecomb+base"), font.Count(), true);
    font.EndUpdate();
    ASSERT_TRUE(composite.fAutoAttach);
    // Reads the offset from the outline each time, since the members are placed again after each
    // step.
    const auto offset = [&](int aMember) {
        const TCompositeMember &member = composite.MainOutline()->Elements()[aMember]->AsComponent()->Component();
        return std::pair<double, double>(member.offsetX, member.offsetY);
    };
    const auto pair = [](double aX, double aY) { return std::pair<double, double>(aX, aY); };
    // The mark goes to the base anchor minus its own anchor: 300 - 50 = 250 and 700 - 0 = 700. The
    // second base starts at the first one's advance of 600; the mark between them adds nothing.
    EXPECT_EQ(offset(1), pair(250, 700));
    EXPECT_EQ(offset(2), pair(600, 0));

    document.ExpectUndoableStep(
        [&] { document.manager->ModifyAnchor(base, master, top->Id(), false, 0, 320, 650); },
        QStringLiteral("Glyph %1 - Modify Anchor").arg(base.GetGlyphIndex()));
    // The base anchor is now at 320, 650, which gives 320 - 50 = 270 and 650 - 0 = 650.
    EXPECT_EQ(offset(1), pair(270, 650));
    // The helper has compared whole blocks already; here undo and redo are repeated to see that
    // the member's offset itself follows.
    document.manager->PerformUndo();
    EXPECT_EQ(offset(1), pair(250, 700));
    document.manager->PerformRedo();
    EXPECT_EQ(offset(1), pair(270, 650));
    document.ExpectUndoableStep(
        [&] { document.manager->ModifyAnchor(mark, master, top->Id(), true, 0, 40, -10); },
        QStringLiteral("Glyph 2 - Modify Anchor"));
    // The mark's own anchor moved to 40, -10, so the offset is 320 - 40 = 280 and 650 + 10 = 660.
    EXPECT_EQ(offset(1), pair(280, 660));

    font.BeginUpdate();
    // The advance is changed directly and not by a command, so the members have to be placed again
    // when the update bracket closes. The second base moves to 800, while the mark, which depends
    // on anchors alone, stays.
    base.Layers().DefaultMaster()->Metrics().InitAW(800);
    font.EndUpdate();
    EXPECT_EQ(offset(2), pair(800, 0));
    EXPECT_EQ(offset(1), pair(280, 660));

    // Without the flag the members stay where they are.
    font.BeginUpdate();
    // With the flag still set, moving the base anchor to 0, 0 would put the mark at 0 - 40 = -40
    // and 0 + 10 = 10. The unchanged 280, 660 shows that the flag stops this.
    composite.SetAutoAttach(false);
    font.EndUpdate();
    document.manager->ModifyAnchor(base, master, top->Id(), false, 0, 0, 0);
    EXPECT_EQ(offset(1), pair(280, 660));
}

TEST(AnchorCommands, ModifyingAndMovingAnchors)
{
    TAnchorDocument document;
    TAnchorClass *top = document.Set().AnchorClasses().CreateClass(QStringLiteral("top"));
    TAnchorClass *bottom = document.Set().AnchorClasses().CreateClass(QStringLiteral("bottom"));
    TGlyphContainer &glyph = *document.Font().Items(1);
    document.manager->AddAnchor(glyph, document.Master(), top, false, 0, 10, 20);
    document.manager->AddAnchor(glyph, document.Master(), bottom, false, 0, 50, -20);

    // A missing anchor gives an empty step.
    document.manager->ModifyAnchor(glyph, document.Master(), top->Id(), true, 0, 1, 2);
    // Two added anchors and the modify call make three steps. The glyph has a base anchor of this
    // class but no mark anchor, so the third step holds no change, as its count of 0 shows.
    EXPECT_EQ(document.Steps(), 3);
    EXPECT_EQ(document.manager->UndoRedoRepeat().UndoList().Newest()->Count(), 0);

    // Stands in for the dialog: it receives the current position by reference, writes the new one
    // into the same variables and returns true to accept it.
    document.ui.OnEditAnchor = [](int &aX, int &aY) {
        EXPECT_EQ(aX, 10);
        aX = 15;
        aY = 25;
        return true;
    };
    // Editing through the dialog ends in the same kind of step as ModifyAnchor, and so carries the
    // same caption.
    document.ExpectUndoableStep(
        [&] { document.manager->EditAnchor(glyph, document.Master(), top->Id(), false, 0, 10, 20); },
        "Glyph 1 - Modify Anchor");
    EXPECT_EQ(document.Anchor(1, top, false)->YCoord(), 25);

    glyph.AnchorSelection().Clear();
    glyph.AnchorSelection().AddSelection(top->Id(), false, 0);
    glyph.AnchorSelection().AddSelection(bottom->Id(), false, 0);
    glyph.AnchorSelection().AddSelection(top->Id(), true, 0); // no such anchor
    document.ExpectUndoableStep([&] { document.manager->LayerMoveAnchors(glyph, document.Master(), 5, -7); },
                                "Glyph 1 - Move Anchors");
    // The edit left the top anchor at x 15, so 15 + 5 = 20; the bottom anchor goes from -20 - 7 to
    // -27. The selected mark anchor that does not exist is passed over.
    EXPECT_EQ(document.Anchor(1, top, false)->XCoord(), 20);
    EXPECT_EQ(document.Anchor(1, bottom, false)->YCoord(), -27);
    // One undo takes back both moves, as they belong to a single step. The top anchor returns to
    // 15, its place after the edit, and not to the 10 it was added with.
    document.manager->PerformUndo();
    EXPECT_EQ(document.Anchor(1, bottom, false)->YCoord(), -20);
    EXPECT_EQ(document.Anchor(1, top, false)->XCoord(), 15);
}

TEST(AnchorCommands, ShowAddAnchorAddsThroughTheDialogAndShowsAnchors)
{
    TAnchorDocument document;
    TAnchorClass *top = document.Set().AnchorClasses().CreateClass(QStringLiteral("top"));
    // Hidden first, so that finding the anchors visible afterwards shows that the command turned
    // them on.
    ProjectFile(*document.manager).Anchors().SetVisible(false);
    // The result arrives filled with the position passed to ShowAddAnchor. The script checks x,
    // supplies the class and the mark flag, and leaves y alone, so the anchor must end up at y
    // 500.
    document.ui.OnAddAnchor = [&](TGlyphContainer &, TAddAnchorResult &aResult) {
        EXPECT_EQ(aResult.fX, 100);
        aResult.fAnchorClass = top;
        aResult.fMark = true;
        return true;
    };
    document.manager->ShowAddAnchor(*document.Font().Items(2), document.Master(), 100, 500);
    ASSERT_TRUE(IsValidAnchor(document.Anchor(2, top, true)));
    EXPECT_EQ(document.Anchor(2, top, true)->YCoord(), 500);
    EXPECT_TRUE(ProjectFile(*document.manager).Anchors().Visible());

    // With no handler set, the dialog gives no accepted result. The command must then add no step,
    // so the count stays at 1, and must leave the anchors hidden.
    document.ui.OnAddAnchor = {};
    ProjectFile(*document.manager).Anchors().SetVisible(false);
    document.manager->ShowAddAnchor(*document.Font().Items(1), document.Master(), 0, 0);
    EXPECT_FALSE(ProjectFile(*document.manager).Anchors().Visible());
    EXPECT_EQ(document.Steps(), 1);
}

TEST(AnchorCommands, DeletingAsksOnlyForAnchorsThatLayoutUses)
{
    TAnchorDocument document(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    TGlyphContainer &a = *document.Font().Items(document.Font().GlyphIndexByName(QStringLiteral("a")));
    TOpenTypeFeatureSet &set = document.Set();
    // Must run before RefCount is read below, as the anchors to delete are picked by that count.
    set.CountAnchorReferences();
    // The base anchors of "a" that the mark-to-base lookups use.
    TVarAnchorSetList *sets = nullptr;
    ASSERT_TRUE(set.Anchors().FindByGlyph(a.GetGlyphIndex(), sets));
    QList<TAnchorSelectionItem> used;
    // Takes the anchors of component 0 that are valid and have at least one reference. The mark
    // flag is copied from each set, so the items name exactly the anchors found.
    for (const auto &anchorSet : *sets)
        if (const TOTGPOSAnchor *anchor = anchorSet->FindAnchor(0, nullptr); IsValidAnchor(anchor) && anchor->RefCount() > 0)
            used << TAnchorSelectionItem{anchorSet->AnchorClass()->Id(), anchorSet->Mark(), 0};
    // With no anchor in use there would be no question to answer, and the checks on the dialog
    // would have nothing to test.
    ASSERT_FALSE(used.isEmpty());
    // Clears before it adds, so the selection holds exactly the items given and nothing left by an
    // earlier command.
    const auto select = [&](const QList<TAnchorSelectionItem> &aItems) {
        a.AnchorSelection().Clear();
        for (const TAnchorSelectionItem &item : aItems)
            a.AnchorSelection().AddSelection(item);
    };
    const QString caption = "Confirm delete anchor";
    const QString question =
        "You are about to delete one or more anchors used by OpenType layout features. Do you want to continue?";

    // Declined: nothing deleted, no step.
    select(used);
    // The answer must be queued before the command runs, because the question is asked and
    // answered inside DeleteAnchors.
    document.ui.QueueAnswer(TMsgDlgBtn::mbNo);
    // False tells the caller that the user declined. The selection stays usable, so the next call
    // deletes the same anchors without selecting them again.
    EXPECT_FALSE(document.manager->DeleteAnchors(a, document.Master()));
    EXPECT_EQ(document.ui.Messages(), (QStringList{caption, question}));
    EXPECT_EQ(document.Steps(), 0);

    // Yes with the box ticked: deleted, and the question is off from now on.
    document.ui.QueueAnswer(TMsgDlgBtn::mbYes);
    // The tick has to be set along with the queued Yes; the command then clears
    // WarnBeforeAnchorDelete in the settings, which is checked below.
    document.ui.WideWarningDontShowAgain = true;
    document.ExpectUndoableStep([&] { EXPECT_TRUE(document.manager->DeleteAnchors(a, document.Master())); },
                                "Glyph " + QString::number(a.GetGlyphIndex()) + " - Delete Anchors");
    EXPECT_FALSE(document.ui.Settings().WarnBeforeAnchorDelete);
    EXPECT_TRUE(a.AnchorSelection().IsEmpty());
    document.manager->PerformUndo();
    // Undo gives the anchors back and selects them.
    EXPECT_EQ(a.AnchorSelection().Count(), used.size());
    // Looked up by class id and mark flag, the same key the selection uses, so each anchor must be
    // back under its own class.
    for (const TAnchorSelectionItem &item : used)
        EXPECT_TRUE(IsValidAnchor(set.Anchors().FindAnchorById(a.GetGlyphIndex(), item.AnchorClassIndex, item.Mark, 0, nullptr)));

    // An anchor no lookup uses asks nothing, even with the warning on.
    document.ui.Settings().WarnBeforeAnchorDelete = true;
    TAnchorClass *unused = set.AnchorClasses().CreateClass(QStringLiteral("unused"));
    // Adding selects the new anchor alone and so replaces the used anchors that undo had selected.
    // If they were still selected, the delete below would have to ask.
    document.manager->AddAnchor(a, document.Master(), unused, false, 0, 1, 1);
    // The warning is on again, so an unchanged message count means that the command found no
    // anchor in use, not that the question was switched off.
    const int messages = document.ui.Messages().size();
    EXPECT_TRUE(document.manager->DeleteAnchors(a, document.Master()));
    EXPECT_EQ(document.ui.Messages().size(), messages);
    EXPECT_FALSE(IsValidAnchor(document.Anchor(a.GetGlyphIndex(), unused, false)));
}

} // namespace
} // namespace vt
