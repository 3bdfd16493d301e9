// The designer dialog on a controller with a scripted user interface,
// offscreen: opening and closing with and without edits, Apply, the close
// question, the page and captions a selected lookup shows, the lookup flag
// boxes both ways, the mark filtering set and the zoom box.
#include "DesignerTestHelpers.h"
#include "FeatureTreeFixtures.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/codeeditor/CodeEditorForm.h"
#include "gui/otdesigner/tree/FeatureTreeModel.h"
#include "gui/otdesigner/tree/FeatureTreeNodes.h"
#include "gui/otdesigner/tree/OTLFRenameForm.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DMUnit.h"
#include "gui/shell/VariationBox.h"
#include "layout/GPOSSingle.h"
#include "layout/LayoutExplorer.h"
#include "layout/shaping/GlyphRun.h"
#include "layout/shaping/ShapingTrace.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "layout/AnchorClasses.h"
#include "layout/FeatureParams.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace vt::otdesigner {
namespace {

using test::Child;
using test::Tag;

// SetUp fills a small font and takes snapshots of its layout and glyph names. Run opens the
// designer on the controller's copy and lets a script act on it. Tests then compare the font, the
// undo count, the messages and the settings with what was there before.
class DesignerFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fManager->SetUI(&fUI);
        TFontContainer &font = fManager->FontContainer();
        font.Init(false, 8);
        font.BeginUpdate();
        // An empty name and a repeated "a" on purpose: while the designer is open the names must
        // be unique, and afterwards these four must be back exactly as given here.
        for (const QString &name : {QStringLiteral("a"), QString(), QStringLiteral("a"), QStringLiteral("b")})
            font.AddGlyph(name);
        font.EndUpdate();
        TOpenTypeFeatureSet &set = font.GetFeatureSet();
        // The pair lookup comes first in the list but joins its feature
        // second: the tree shows it first without reordering the set.
        TAbstractFeatureSetLookup *pair = set.AddLookup(2);
        pair->SetName(QStringLiteral("kern1"));
        // Three subtables let the tests tell a chosen subtable from the first one that a plain
        // selection shows.
        for (int s = 0; s < 3; ++s)
            pair->AddSubTable();
        TAbstractFeatureSetLookup *single = set.AddLookup(1);
        single->SetName(QStringLiteral("single1"));
        single->AddSubTable();
        // No subtable is added, so this lookup stands for the case where the editor has no page to
        // show and the subtable controls are off.
        TAbstractFeatureSetLookup *empty = set.AddLookup(11);
        empty->SetName(QStringLiteral("subst1"));
        set.AddLookupToFeature(Tag("latn"), Tag("kern"), false, single);
        set.AddLookupToFeature(Tag("latn"), Tag("kern"), false, pair);
        set.AddLookupToFeature(Tag("latn"), Tag("liga"), false, empty);
        // The one user class, which the mark filter box lists as "@marks" after its "None" entry.
        auto filter = set.GlyphClasses().AddGlyphClass(gcsUser, QStringLiteral("marks"));
        filter->AddGlyphByID(3);
        set.GlyphClasses().Add(std::move(filter));
        // The snapshots come last, once the set is complete. A test that changes the font itself
        // before opening the designer has to take a new one.
        fSetBefore = SetBytes();
        fNamesBefore = Names();
    }

    QStringList Names() const
    {
        QStringList names;
        for (int g = 0; g < fManager->FontContainer().Count(); ++g)
            names << fManager->FontContainer().Items(g)->Name();
        return names;
    }
    // Saves the font's own set the way a project stores it, so comparing two results finds a
    // change anywhere in what is stored. It does not see the designer's working copy.
    QByteArray SetBytes() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        fManager->FontContainer().GetFeatureSet().SaveToProjectStreamEx(buffer);
        return buffer.data();
    }
    int Steps() const { return fManager->UndoRedoRepeat().UndoCount(); }

    // Opens the designer as the controller does and runs aScript on it once
    // it is shown; a dialog the script leaves open is cancelled unasked, and
    // fLeftOpen says so.
    void Run(const std::function<void(TOpenTypeDesignerForm &)> &aScript)
    {
        fLeftOpen = false;
        // The controller calls this hook with the copy to edit and reads the returned bool as the
        // dialog's OK or Cancel. aScript and the locals are held by reference, which works because
        // the call happens inside ShowOpenTypeDesigner below.
        fUI.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &aSet, bool) {
            fWorkingSet = &aSet;
            const QStringList names = Names();
            // Putting the names into a set merges equal ones, so both sizes are 4 only if the
            // controller has already made the names unique.
            EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
            // The form is shown instead of executed, so the script runs straight through and no
            // nested event loop starts. OK and Cancel still set the result and hide the form,
            // which is what is read below.
            auto form = MakeForm<TOpenTypeDesignerForm>(nullptr, aSet, *fManager, fSettings);
            form->Initialize();
            form->show();
            // Offscreen no window manager activates the dialog; without this call the checks on
            // keyboard focus would have no active window to work with.
            QApplication::setActiveWindow(form.get());
            // The calls the dialog queues for once it is on screen.
            QApplication::processEvents();
            aScript(*form);
            fLeftOpen = form->isVisible();
            // done() sets the result directly and so passes by the close question, which would
            // otherwise add to the recorded messages.
            if (fLeftOpen)
                form->done(QDialog::Rejected);
            // Finalize comes only after an accepted dialog and before the hook returns, since the
            // controller takes over the copy on the returned value.
            const bool ok = form->result() == QDialog::Accepted;
            if (ok)
                form->Finalize();
            return ok;
        };
        fManager->ShowOpenTypeDesigner(false);
    }

    // A lookup of the working copy.
    TAbstractFeatureSetLookup *Lookup(const char *aName) const
    {
        // Works on the copy of the current Run, so call it only from inside a script. The font's
        // lookups have the same names but are other objects.
        return fWorkingSet->Lookups().FindByName(QString::fromLatin1(aName));
    }
    static void Select(TOpenTypeDesignerForm &aForm, TAbstractFeatureSetLookup *aLookup)
    {
        // Adds a failure without ending the test: a fatal assertion in this helper would leave
        // only the helper, not the script that called it.
        if (!test::FocusLookupNode(aForm, aLookup))
            ADD_FAILURE() << "no node for the lookup";
    }

    std::unique_ptr<TTrueTypeFontManager> fManager = CreateFontManager();
    TScriptedDocumentUI fUI;
    // Kept by the fixture and not by the dialog, so a test can preset a value before Run, read
    // back what the dialog stored, and carry settings from one Run to the next.
    shell::TAppSettings fSettings;
    QByteArray fSetBefore;
    QStringList fNamesBefore;
    bool fLeftOpen = false;
    // Set by the hook on each Run; it refers to the controller's copy and is meant for use while
    // the script runs.
    TOpenTypeFeatureSet *fWorkingSet = nullptr;
};

TEST_F(DesignerFormTest, ClosingWithoutEditsAsksNothingAndRecordsNoStep)
{
    // Every way out of the dialog, the accepting ones included: OK and Return without an edit must
    // not record a step either.
    const struct {
        const char *how;
        std::function<void(TOpenTypeDesignerForm &)> close;
    } rows[] = {
        {"Cancel", [](TOpenTypeDesignerForm &f) { Child<QPushButton>(f, "btnCancel")->click(); }},
        {"Escape", [](TOpenTypeDesignerForm &f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"Ctrl+W", [](TOpenTypeDesignerForm &f) { QTest::keyClick(&f, Qt::Key_W, Qt::ControlModifier); }},
        {"close box", [](TOpenTypeDesignerForm &f) { f.close(); }},
        {"OK", [](TOpenTypeDesignerForm &f) { Child<QPushButton>(f, "btnOk")->click(); }},
        {"Return", [](TOpenTypeDesignerForm &f) { QTest::keyClick(&f, Qt::Key_Return); }},
    };
    // All rows share one font and one undo list, so a change left behind by one way of closing
    // would also fail the rows after it.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.how);
        Run(row.close);
        EXPECT_FALSE(fLeftOpen);
        EXPECT_EQ(fUI.Messages(), QStringList());
        EXPECT_EQ(Steps(), 0);
        EXPECT_EQ(SetBytes(), fSetBefore);
        // Duplicate and empty names were unique while it was open.
        EXPECT_EQ(Names(), fNamesBefore);
    }
}

// Clear and OK take the font's layout away in one undoable step; with No
// its anchor classes stay.
TEST_F(DesignerFormTest, ClearAndOkRemoveTheFontsLayout)
{
    TOpenTypeFeatureSet &set = fManager->FontContainer().GetFeatureSet();
    set.AnchorClasses().ForceClass(QStringLiteral("top"));
    // Taken here because the anchor class was added after SetUp's snapshot, so the undo has to
    // lead back to this state and not to fSetBefore.
    const QByteArray before = SetBytes();
    Run([this](TOpenTypeDesignerForm &f) {
        // The answer is queued before the click, since the question is asked and answered while
        // the click is being handled.
        fUI.QueueAnswer(TMsgDlgBtn::mbNo);
        Child<QPushButton>(f, "btnClear")->click();
        // value(0) gives an empty string if nothing was asked, so a missing question fails the
        // comparison instead of reading past the list's end.
        EXPECT_EQ(fUI.Messages().value(0),
                  QStringLiteral("This will clear all your OpenType layout features. Do you also want to remove all "
                                 "anchor data?"));
        Child<QPushButton>(f, "btnOk")->click();
    });
    EXPECT_FALSE(fLeftOpen);
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(set.Scripts().IsEmpty());
    EXPECT_TRUE(set.Features().IsEmpty());
    EXPECT_TRUE(set.Lookups().IsEmpty());
    EXPECT_TRUE(set.GlyphClasses().IsEmpty());
    // The answer No kept the anchors: scripts, features, lookups and glyph classes are gone, but
    // "top" can still be found.
    EXPECT_NE(set.AnchorClasses().FindClass(QStringLiteral("top")), nullptr);
    fManager->PerformUndo();
    EXPECT_EQ(SetBytes(), before);
}

TEST_F(DesignerFormTest, ApplyCommitsOnceAndTheCloseQuestionGuardsUnsavedEdits)
{
    // Edit, Apply, Apply again, Cancel: one step and no question.
    Run([this](TOpenTypeDesignerForm &f) {
        Select(f, Lookup("kern1"));
        Child<QCheckBox>(f, "cbIgnoreMarks")->click();
        Child<QPushButton>(f, "btnApply")->click();
        // After the first Apply the copy has no open edits, so the second finds nothing to do, and
        // Cancel has nothing to ask about.
        Child<QPushButton>(f, "btnApply")->click();
        Child<QPushButton>(f, "btnCancel")->click();
    });
    EXPECT_FALSE(fLeftOpen);
    EXPECT_EQ(fUI.Messages(),
              QStringList({QStringLiteral("The changes have been applied."), QStringLiteral("No changes have been found.")}));
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(fManager->UndoRedoRepeat().GetCurrentUndoName(), QStringLiteral("OpenType Designer Changes"));
    const TAbstractFeatureSetLookup *kern = fManager->FontContainer().GetFeatureSet().Lookups().FindByName(QStringLiteral("kern1"));
    // Bit 3 of the lookup flags, "ignore marks", which the ticked box stands for.
    EXPECT_EQ(kern->Flags(), 0x0008);
    EXPECT_EQ(Names(), fNamesBefore);
    // Besides checking the undo, this brings the step count back to 0, so that the one step
    // counted at the end of the test is the one OK makes.
    fManager->PerformUndo();
    EXPECT_EQ(SetBytes(), fSetBefore);

    // Edit, Cancel, No: the dialog stays with the edit; then "don't show
    // again" and Yes close it, drop the edit and switch the question off.
    Run([this](TOpenTypeDesignerForm &f) {
        Select(f, Lookup("kern1"));
        Child<QCheckBox>(f, "cbIgnoreBase")->click();
        // The scripted No answers the close question, so Cancel has to leave the dialog open with
        // both the box and the flag as edited.
        fUI.QueueAnswer(TMsgDlgBtn::mbNo);
        Child<QPushButton>(f, "btnCancel")->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(Child<QCheckBox>(f, "cbIgnoreBase")->isChecked());
        // Only "ignore base glyphs", bit 1: the flag set earlier in this test was undone, so the
        // new copy started from 0.
        EXPECT_EQ(f.ActiveLookup()->Flags(), 0x0002);
        // Set just before the second question, so the first one, answered with No, cannot have
        // switched the warning off.
        fUI.WideWarningDontShowAgain = true;
        fUI.QueueAnswer(TMsgDlgBtn::mbYes);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_FALSE(fLeftOpen);
    const QString question = QStringLiteral("Are you sure you want to close this dialog without saving changes?");
    // The first two messages come from the Apply clicks above. Each close question is recorded as
    // two entries, title and text, so asking twice makes four.
    EXPECT_EQ(fUI.Messages().mid(2), QStringList({QStringLiteral("Confirm close"), question,
                                                  QStringLiteral("Confirm close"), question}));
    EXPECT_FALSE(fSettings.WarnBeforeCloseOpenTypeDesigner);
    EXPECT_EQ(SetBytes(), fSetBefore);

    // OK with an edit never asks and commits one step.
    fSettings.WarnBeforeCloseOpenTypeDesigner = true;
    // The warning has just been switched on again. An unchanged message count therefore shows that
    // OK itself does not ask, not that the setting kept it quiet.
    const int messages = int(fUI.Messages().size());
    Run([this](TOpenTypeDesignerForm &f) {
        Select(f, Lookup("kern1"));
        Child<QCheckBox>(f, "cbRightToLeft")->click();
        Child<QPushButton>(f, "btnOk")->click();
    });
    EXPECT_EQ(fUI.Messages().size(), messages);
    EXPECT_EQ(Steps(), 1);
    // Exactly bit 0: neither the undone edit nor the one dropped at Cancel has left a flag behind.
    EXPECT_EQ(fManager->FontContainer().GetFeatureSet().Lookups().FindByName(QStringLiteral("kern1"))->Flags(), 0x0001);
}

TEST_F(DesignerFormTest, TheSelectedLookupPicksPageCaptionAndSubtables)
{
    Run([this](TOpenTypeDesignerForm &f) {
        // The first lookup of the tree, with its first subtable, is current;
        // the caption names it and its kind.
        auto *tree = f.findChild<TVirtualKerningFeatureTree *>();
        // Nothing has been selected by the script yet, so this checks the state the dialog opens
        // in.
        ASSERT_NE(tree->FocusedNode(), nullptr);
        EXPECT_NE(tree->FocusedNode()->DataAs<TLookupNodeData>(), nullptr);
        EXPECT_EQ(f.ActiveLookup(), tree->GetActiveLookup());
        Select(f, Lookup("kern1"));
        // The place between the dash and the colon is empty here, hence the two blanks before the
        // colon.
        EXPECT_EQ(f.windowTitle(), QStringLiteral("OpenType Designer -  : kern1 (PairAdjustment)"));
        auto *editor = Child<QStackedWidget>(f, "pcEditor");
        auto *label = Child<QLabel>(f, "lblSubtables");
        auto *subtables = Child<QComboBox>(f, "cmbSubTable");
        auto *clear = Child<QPushButton>(f, "btnClearSubtable");
        // The expected page follows the lookup's kind, but "subst1" has no subtable and so gets
        // the empty page whatever its kind; the flag boxes and the clear button are off for the
        // same reason.
        const struct {
            const char *lookup;
            const char *page;
            const char *label;
            bool subtable;
        } rows[] = {
            {"kern1", "tsPair", "3 subtables", true},
            {"single1", "tsSingle", "1 subtable", true},
            {"subst1", "tsNone", "0 subtables", false},
        };
        // The order matters for the check after the loop: "single1" is the last row whose page
        // takes the visual area, and the page without an editor leaves it where it is.
        for (const auto &row : rows) {
            SCOPED_TRACE(row.lookup);
            Select(f, Lookup(row.lookup));
            EXPECT_EQ(editor->currentWidget()->objectName(), QString::fromLatin1(row.page));
            EXPECT_EQ(label->text(), QString::fromLatin1(row.label));
            EXPECT_EQ(subtables->isEnabled(), row.subtable);
            EXPECT_EQ(clear->isEnabled(), row.subtable);
            EXPECT_EQ(Child<QCheckBox>(f, "cbRightToLeft")->isEnabled(), row.subtable);
            EXPECT_EQ(f.ActiveData() != nullptr, row.subtable);
            // Every state is bound to the same lookup and subtable.
            for (int page = epSingle; page < kEditorPageCount; ++page)
                EXPECT_EQ(f.EditingState(TEditorPage(page)).LookupSub(), f.ActiveLookupSub());
        }
        // The pair page's visual area moved into the single page.
        EXPECT_EQ(f.VisualArea().parentWidget()->objectName(), QStringLiteral("pnlSingleVisualArea"));
        Select(f, Lookup("kern1"));
        // Only for looking at the dialog: with this variable set to a file path, a picture of the
        // pair page is written there. A normal run skips the block.
        if (qEnvironmentVariableIsSet("VT_DESIGNER_PNG")) {
            f.resize(1127, 604);
            // Lets the layout take up the new size before the picture is taken.
            QApplication::processEvents();
            f.grab().save(qEnvironmentVariable("VT_DESIGNER_PNG"));
        }
        // Accepted, not cancelled, so that a selection which wrote something into the copy would
        // show up as an undo step.
        Child<QPushButton>(f, "btnOk")->click();
    });
    // Selecting changed nothing.
    EXPECT_EQ(Steps(), 0);
}

TEST_F(DesignerFormTest, FlagBoxesFollowTheModelBothWaysWithoutEcho)
{
    Run([this](TOpenTypeDesignerForm &f) {
        TAbstractFeatureSetLookup *kern = Lookup("kern1");
        Select(f, kern);
        // In the order of the flag bits 0 to 3, because the loop uses the index as the bit number:
        // the fourth box goes with 1 << 3, which is 0x0008.
        const char *const boxes[] = {"cbRightToLeft", "cbIgnoreBase", "cbIgnoreLigatures", "cbIgnoreMarks"};
        for (int bit = 0; bit < 4; ++bit) {
            SCOPED_TRACE(boxes[bit]);
            // Model to boxes: a refresh that shows the flags writes nothing
            // back, not even the mark attachment type in the high byte.
            const quint16 flags = quint16(0x0100 | (1 << bit));
            // Written past the form, which therefore does not know of it yet. Selecting another
            // lookup and coming back makes it read the flags again.
            kern->SetFlags(flags);
            Select(f, Lookup("single1"));
            Select(f, kern);
            for (int b = 0; b < 4; ++b)
                EXPECT_EQ(Child<QCheckBox>(f, boxes[b])->isChecked(), b == bit);
            EXPECT_EQ(kern->Flags(), flags);
            // Boxes to model.
            Child<QCheckBox>(f, boxes[bit])->click();
            // The click took away just the bit of its own box; for bit 3 the value goes from
            // 0x0108 to 0x0100, and the next click brings it back.
            EXPECT_EQ(kern->Flags(), 0x0100);
            Child<QCheckBox>(f, boxes[bit])->click();
            EXPECT_EQ(kern->Flags(), flags);
        }
        // The right-to-left box names the pair page's glyph boxes.
        EXPECT_EQ(Child<QLabel>(f, "lblFirstGlyph")->text(), QStringLiteral("&First:"));
        // The loop leaves "ignore marks" and the high byte set. Starting again from 0 gives the
        // exact values expected below.
        kern->SetFlags(0);
        Select(f, Lookup("single1"));
        Select(f, kern);
        // Ticking the box swaps the two captions at once, without a new selection.
        Child<QCheckBox>(f, "cbRightToLeft")->click();
        EXPECT_EQ(Child<QLabel>(f, "lblFirstGlyph")->text(), QStringLiteral("&Second:"));
        EXPECT_EQ(Child<QLabel>(f, "lblSecondGlyph")->text(), QStringLiteral("&First:"));

        // A filtering class sets bit 4 and keeps the others; "None" clears it.
        auto *filter = Child<QComboBox>(f, "cbMarkFilter");
        // "None" and the one user class from SetUp.
        ASSERT_EQ(filter->count(), 2);
        EXPECT_EQ(filter->itemText(1), QStringLiteral("@marks"));
        filter->setCurrentIndex(1);
        // 0x0001 is still there from the right-to-left click above, and the filter adds 0x0010.
        EXPECT_EQ(kern->Flags(), 0x0011);
        ASSERT_NE(kern->FilterClass(), nullptr);
        EXPECT_EQ(kern->FilterClass()->Name(), QStringLiteral("marks"));
        filter->setCurrentIndex(0);
        // "None" has to take back both halves of the choice, the flag bit and the class pointer,
        // and still leave the right-to-left bit alone.
        EXPECT_EQ(kern->Flags(), 0x0001);
        EXPECT_EQ(kern->FilterClass(), nullptr);
        Child<QPushButton>(f, "btnCancel")->click();
    });
}

TEST_F(DesignerFormTest, FeaturesShowTheirParameterPageAndOddVariantTagsTheDesignPage)
{
    // A numbered feature gets its page only if two digits follow the letters, and "cv00" does not
    // count. "ss1 " ends in a blank, as tags have four characters. The other tags fall back to the
    // design page.
    const struct {
        const char *tag;
        TMainPage page;
    } rows[] = {{"size", mpFPSZ}, {"ss01", mpFPSS}, {"cv01", mpFPCV}, {"cv99", mpFPCV},
                {"cv00", mpDesign}, {"cvab", mpDesign}, {"cv1a", mpDesign}, {"kern", mpDesign},
                {"ss20", mpFPSS}, {"ssab", mpDesign}, {"ss1 ", mpDesign}};
    Run([&](TOpenTypeDesignerForm &f) {
        auto *main = Child<QStackedWidget>(f, "pcMain");
        for (const auto &row : rows) {
            SCOPED_TRACE(row.tag);
            // The rule is checked twice: as a plain function here, and through the page the form
            // switches to below.
            EXPECT_EQ(MainPageOfFeatureTag(Tag(row.tag)), row.page);
            // The feature has no owner and belongs to no set, so the tag alone must decide the
            // page.
            TOpenTypeFeature feature(nullptr, Tag(row.tag));
            f.FeatureChanged(&feature);
            EXPECT_EQ(main->currentIndex(), int(row.page));
            // Brings every row back to the same page, so the next one has to switch by itself, and
            // hands the form a null feature before this one goes out of scope.
            f.FeatureChanged(nullptr);
            EXPECT_EQ(main->currentIndex(), int(mpDesign));
        }
        Child<QPushButton>(f, "btnCancel")->click();
    });
}

TEST_F(DesignerFormTest, ParameterPagesShowTheWorkingCopysNamesOfTheFeatureShown)
{
    TFeatureParams &params = fManager->FontContainer().GetFeatureSet().FeatureParams();
    // The number 2 ties the name to "ss02", the feature shown first below.
    params.StylisticSets.Names.AddName(1033, 2, QStringLiteral("Swashes"));
    // The items count from 0, so index 9 belongs to "cv10" and index 8 to "cv09". Neighbours are
    // used so that being off by one would show the other name.
    params.CharacterVariants.Items[9].Names.AddName(1033, 100, QStringLiteral("Open"));
    params.CharacterVariants.Items[8].Names.AddName(1033, 100, QStringLiteral("Closed"));
    Run([&](TOpenTypeDesignerForm &f) {
        TOpenTypeFeature stylistic(nullptr, Tag("ss02"));
        f.FeatureChanged(&stylistic);
        EXPECT_EQ(Child<QTreeWidget>(f, "lvFPSSNamingFields")->currentItem()->text(2), QStringLiteral("Swashes"));
        auto *variants = Child<QTreeWidget>(f, "lvFPCVNamingFieldsVariants");
        // Two variants in a row on the same page: the list has to be filled anew for the second.
        // "cv09" comes last, so it is the one the delete button below works on.
        for (const auto &[tag, name] : {std::pair{"cv10", "Open"}, {"cv09", "Closed"}}) {
            TOpenTypeFeature variant(nullptr, Tag(tag));
            f.FeatureChanged(&variant);
            ASSERT_EQ(variants->topLevelItemCount(), 1) << tag;
            EXPECT_EQ(variants->topLevelItem(0)->text(2), QString::fromLatin1(name));
        }
        // The page edits the working copy, not the font.
        Child<QPushButton>(f, "btnFPCVVarDelete")->click();
        // Both sets are read while the dialog is still open: the name is gone from the copy's item
        // 8 and still present in the font's.
        EXPECT_EQ(fWorkingSet->FeatureParams().CharacterVariants.Items[8].Names.Count(), 0);
        EXPECT_EQ(params.CharacterVariants.Items[8].Names.Count(), 1);
    });
}

TEST_F(DesignerFormTest, TheZoomBoxTakesTypedFactorsAndKeepsTheDialogOpen)
{
    Run([](TOpenTypeDesignerForm &f) {
        // Fixed sizes for the area and its paint box, so the zoom and scroll checks do not depend
        // on how the dialog was laid out.
        f.VisualArea().resize(400, 300);
        f.VisualArea().PaintBox()->resize(380, 280);
        auto *zoom = Child<QComboBox>(f, "edZoomFactor");
        // Types the way a user does: the text goes into the edit line, and only Return makes the
        // box take it over.
        const auto type = [&](const char *aText) {
            zoom->setCurrentText(QString::fromLatin1(aText));
            QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        };
        f.SetZoomFactor(1);
        // The rows build on each other: "abc" and "-5" are refused and leave the 0.5 of the row
        // before. Blanks and a missing percent sign are accepted. Values out of range are clamped:
        // "0%" to 0.001, and "5000", a factor of 50, to 10.
        const struct {
            const char *typed;
            double factor;
            const char *shown;
        } rows[] = {{"200%", 2, "200.00%"}, {" 50 ", 0.5, "50.00%"}, {"abc", 0.5, "50.00%"}, {"-5", 0.5, "50.00%"},
                    {"0%", 0.001, "0.10%"}, {"5000", 10, "1000%"}};
        for (const auto &row : rows) {
            SCOPED_TRACE(row.typed);
            type(row.typed);
            EXPECT_DOUBLE_EQ(f.ZoomFactor(), row.factor);
            EXPECT_EQ(zoom->currentText(), QString::fromLatin1(row.shown));
            // Return went to the box, not to the OK button.
            EXPECT_TRUE(f.isVisible());
        }
        // The display drops its decimals near the top of the range: 9.99 shows as "999%", while
        // 9.98 still shows as "998.00%".
        f.SetZoomFactor(9.99);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("999%"));
        f.SetZoomFactor(9.98);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("998.00%"));
        // Setting the index from code does not emit activated, the signal a user's choice sends,
        // so the test emits it itself.
        emit zoom->activated(zoom->findText(QStringLiteral("75%")));
        EXPECT_DOUBLE_EQ(f.ZoomFactor(), 0.75);

        // From 1 to 2 both scroll positions double.
        f.SetZoomFactor(1);
        // Scrolls away from the origin, so that there are positions to double.
        f.CenterOn(QPointF(250, 333));
        QScrollBar *h = f.VisualArea().HorizontalBar();
        QScrollBar *v = f.VisualArea().VerticalBar();
        const int x = h->value(), y = v->value();
        // At 0 the doubling below would hold without proving anything.
        EXPECT_NE(x, 0);
        f.SetZoomFactor(2);
        EXPECT_EQ(h->value(), 2 * x);
        EXPECT_EQ(v->value(), 2 * y);
        Child<QPushButton>(f, "btnCancel")->click();
    });
    // The dialog was cancelled, yet the last zoom is stored: it is a setting of the view and not
    // part of the edited layout.
    EXPECT_DOUBLE_EQ(fSettings.OpenTypeDesignerZoomFactor, 2);
}

TEST_F(DesignerFormTest, EveryShownMnemonicIsUniqueAndOkIsTheDefault)
{
    Run([this](TOpenTypeDesignerForm &f) {
        Select(f, Lookup("kern1"));
        // Maps each mnemonic letter to the caption that uses it, so a clash can name both
        // captions.
        QMap<QChar, QString> seen;
        for (QWidget *w : f.findChildren<QWidget *>()) {
            // Goes by what is shown within the dialog, so pages that are not current are left out;
            // the same letter may serve on two pages that are never shown together.
            if (!w->isVisibleTo(&f))
                continue;
            QString text;
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            else if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            // Skips captions without an ampersand and those that end in one, where no letter
            // follows.
            if (amp < 0 || amp + 1 >= text.size())
                continue;
            // Lower case, because Alt with a letter does not tell "&First" from "&first".
            const QChar key = text.at(amp + 1).toLower();
            EXPECT_FALSE(seen.contains(key)) << text.toStdString() << " and " << seen.value(key).toStdString();
            seen.insert(key, text);
        }
        // Guards the loop: if it found few captions or none, there would be no clash to report and
        // the test would pass emptily.
        EXPECT_GE(seen.size(), 14);
        EXPECT_TRUE(Child<QPushButton>(f, "btnOk")->isDefault());
        // Importing over a full copy asks first; the scripted answer (No) stops it.
        Child<QPushButton>(f, "btnImport")->click();
        // The question comes before the file dialog, so after No no file may have been asked for.
        EXPECT_TRUE(fUI.OpenFileRequests.isEmpty());
        Child<QPushButton>(f, "btnCancel")->click();
    });
    EXPECT_EQ(fUI.Messages(), QStringList({QStringLiteral("This will overwrite all your existing scripts, languages, "
                                                          "features, lookups, anchors, and classes. Do you want to "
                                                          "continue?")}));
}

TEST_F(DesignerFormTest, CtrlLFoldsTheTreeAndTheWheelLeavesThePreviewText)
{
    Run([](TOpenTypeDesignerForm &f) {
        auto *splitter = Child<QSplitter>(f, "splTop");
        // The width of the first pane, which holds the tree; a folded pane reports 0.
        const int width = splitter->sizes().value(0);
        ASSERT_GT(width, 0);
        QTest::keyClick(&f, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(splitter->sizes().value(0), 0);
        QTest::keyClick(&f, Qt::Key_L, Qt::ControlModifier);
        // The second press must bring back the width the pane had before folding, not some
        // default.
        EXPECT_EQ(splitter->sizes().value(0), width);

        auto *preview = Child<QComboBox>(f, "edPreviewText");
        preview->addItems({QStringLiteral("one"), QStringLiteral("two")});
        preview->setCurrentIndex(1);
        // One wheel notch, 120 units of angle, sent straight to the box. An ordinary combo box
        // would take it as a step to another entry.
        QWheelEvent wheel(QPointF(5, 5), preview->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview, &wheel);
        EXPECT_EQ(preview->currentIndex(), 1);
        Child<QPushButton>(f, "btnCancel")->click();
    });
}

TEST_F(DesignerFormTest, F2RenamesTheSelectedLookupAndTheCaptionFollows)
{
    Run([this](TOpenTypeDesignerForm &f) {
        auto *tree = f.findChild<TVirtualKerningFeatureTree *>();
        // The tree has the focus as soon as the dialog opens, so F2 works without a click first.
        EXPECT_TRUE(tree->hasFocus());
        Select(f, Lookup("kern1"));
        // Queued before the key press, because F2 opens a modal form and does not return until
        // that is closed.
        vt::test::AnswerModal<TOTLFRenameForm>([](TOTLFRenameForm &aForm) {
            aForm.findChild<QLineEdit *>(QStringLiteral("edCustom"))->setText(QStringLiteral("bar lookup"));
            aForm.btnOkClick();
        });
        QTest::keyClick(tree, Qt::Key_F2);
        // Only the end of the caption is compared: the new name with its blank, followed by the
        // kind, which a rename does not touch.
        EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" : bar lookup (PairAdjustment)"))) << f.windowTitle().toStdString();
    });
    EXPECT_EQ(fUI.Messages(), QStringList());
}

TEST_F(DesignerFormTest, PreviewScriptsAndLanguagesFollowTheStoredChoiceAndTheCopy)
{
    TOpenTypeFeatureScript *latin = fManager->FontContainer().GetFeatureSet().Scripts().FindByTag(Tag("latn"));
    ASSERT_NE(latin, nullptr);
    ASSERT_NE(latin->DefaultLanguage(), nullptr);
    // The settings store display names and not tags, so the expected texts are read from the font
    // instead of being written out here.
    const QString script = latin->DisplayName();
    const QString language = latin->DefaultLanguage()->DisplayName();
    // The stored script and language, then what the dialog shows for them. An unknown language
    // falls back to the script's default one; an unknown or empty script turns both boxes to
    // "Auto", even if the language name by itself would exist.
    const struct {
        QString storedScript, storedLanguage, script, language;
        bool chosen;
    } rows[] = {
        {script, language, script, language, true},
        {script, QStringLiteral("Nowhere"), script, language, true},
        {QStringLiteral("Klingon"), language, QStringLiteral("Auto"), QStringLiteral("Auto"), false},
        {QString(), QString(), QStringLiteral("Auto"), QStringLiteral("Auto"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.storedScript.toStdString() + " / " + row.storedLanguage.toStdString());
        // Set before Run, since the dialog reads its stored choice while it opens.
        fSettings.OpenTypeDesignerPreviewScript = row.storedScript;
        fSettings.OpenTypeDesignerPreviewLanguage = row.storedLanguage;
        Run([&](TOpenTypeDesignerForm &f) {
            auto *scripts = Child<QComboBox>(f, "cbOTLFScripts");
            EXPECT_EQ(scripts->itemText(0), QStringLiteral("Auto"));
            // "Auto" and Latin, the one script SetUp has put lookups into.
            EXPECT_EQ(scripts->count(), 2);
            EXPECT_EQ(scripts->currentText(), row.script);
            EXPECT_EQ(Child<QComboBox>(f, "cbOTLFLanguages")->currentText(), row.language);
            const TScriptLanguageInfo info = f.PreviewScriptLanguage();
            // "Auto" gives an invalid pair, so a caller has to test IsValid before it uses the
            // script or the language.
            EXPECT_EQ(info.IsValid(), row.chosen);
            if (row.chosen) {
                // The pointers must come from the working copy. The font has a Latin script too,
                // but that is another object.
                EXPECT_EQ(info.Script, fWorkingSet->Scripts().FindByTag(Tag("latn")));
                EXPECT_EQ(info.Language, info.Script->DefaultLanguage());
            }
            // Back to "Auto": the languages are "Auto" alone.
            scripts->setCurrentIndex(0);
            EXPECT_EQ(Child<QComboBox>(f, "cbOTLFLanguages")->count(), 1);
            // Ends on the last entry, Latin, in each row, so the same script and language must be
            // stored whichever row ran. This also overwrites the unknown names preset above.
            scripts->setCurrentIndex(scripts->count() - 1);
            Child<QPushButton>(f, "btnCancel")->click();
        });
        // The choice the dialog closed with is stored.
        EXPECT_EQ(fSettings.OpenTypeDesignerPreviewScript, script);
        EXPECT_EQ(fSettings.OpenTypeDesignerPreviewLanguage, language);
    }
}

TEST_F(DesignerFormTest, ARightClickSelectsTheRowAndTheMenuOffersThatListsCommands)
{
    Run([](TOpenTypeDesignerForm &f) {
        // The menu finds its commands by object name, so this list and the two actions carry names
        // that its table knows.
        auto *pairs = new QListWidget(&f);
        pairs->setObjectName(QStringLiteral("lbKerningPairs"));
        pairs->addItems({QStringLiteral("A V"), QStringLiteral("T o"), QStringLiteral("L T")});
        pairs->resize(200, 300);
        pairs->show();
        auto *add = new QAction(QStringLiteral("Add Pair"), &f);
        add->setObjectName(QStringLiteral("acPairAdd"));
        auto *remove = new QAction(QStringLiteral("Delete Pair"), &f);
        remove->setObjectName(QStringLiteral("acPairDelete"));
        // Disabled to show that the menu takes over the state of the action and not just its
        // caption.
        remove->setEnabled(false);
        int added = 0;
        QObject::connect(add, &QAction::triggered, [&added] { ++added; });
        f.InstallListContextMenu(*pairs);
        // Collects the rows of the clicked signal. An invalid index has row -1, which is how a
        // click on empty space is recorded.
        QList<int> clicked;
        QObject::connect(pairs, &QListWidget::clicked, [&clicked](const QModelIndex &aRow) { clicked << aRow.row(); });

        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list widget.
        const QPoint second = pairs->visualItemRect(pairs->item(1)).center();
        QTest::mouseClick(pairs->viewport(), Qt::RightButton, {}, second);
        EXPECT_EQ(pairs->currentRow(), 1);
        EXPECT_EQ(pairs->selectedItems().size(), 1);
        // Below the last row: nothing stays selected.
        QTest::mouseClick(pairs->viewport(), Qt::RightButton, {}, QPoint(5, 290));
        EXPECT_TRUE(pairs->selectedItems().isEmpty());
        // A right click is reported like a left one, and the click below the rows is reported as
        // well, with no valid row. Whoever handles the signal has to cope with -1.
        EXPECT_EQ(clicked, QList<int>({1, -1}));

        QMenu &menu = f.ContextMenu();
        // Describes the menu as a user would see it: separators and hidden entries are left out,
        // and disabled ones are marked.
        const auto shown = [&menu] {
            QStringList texts;
            for (QAction *entry : menu.actions())
                if (!entry->isSeparator() && entry->isVisible())
                    texts << entry->objectName() + QLatin1Char('=') + entry->text() +
                                 (entry->isEnabled() ? QString() : QStringLiteral(" (off)"));
            return texts;
        };
        // Only fills the menu and does not pop it up, which would wait for the user.
        f.PrepareContextMenu(*pairs);
        EXPECT_EQ(shown(), QStringList({QStringLiteral("miAddItem=Add Pair"), QStringLiteral("miDeleteItem=Delete Pair (off)")}));
        const QList<QAction *> entries = menu.actions();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](QAction *a) { return a->isSeparator(); }), 2);
        // The menu's own entry must pass the trigger on to the form's action, whose counter goes
        // up by one.
        menu.findChild<QAction *>(QStringLiteral("miAddItem"))->trigger();
        EXPECT_EQ(added, 1);
        // A list the table does not name offers nothing.
        f.PrepareContextMenu(*Child<QComboBox>(f, "cmbSubTable"));
        EXPECT_TRUE(shown().isEmpty());
        Child<QPushButton>(f, "btnCancel")->click();
    });
}

TEST_F(DesignerFormTest, TraceAndExplorerNodesShowTheirLookupAndSubtable)
{
    Run([this](TOpenTypeDesignerForm &f) {
        TOpenTypeFeatureScript *latin = fWorkingSet->Scripts().FindByTag(Tag("latn"));
        TOpenTypeFeatureLanguage *language = latin->DefaultLanguage();
        TOpenTypeFeature *kern = language->Features().FindByTag(Tag("kern"));
        ASSERT_NE(kern, nullptr);
        TAbstractFeatureSetLookup *pair = Lookup("kern1");
        TAbstractFeatureSetLookup *single = Lookup("single1");
        auto *tree = f.findChild<TVirtualKerningFeatureTree *>();
        auto *subtables = Child<QComboBox>(f, "cmbSubTable");

        TGlyphRun run(&fManager->FontContainer());
        TOTLFDebugData data(&run);
        // The trace data keeps what was stored last, and a later action refers to it. That is why
        // script, feature, lookup and subtable are stored in this order, before the pair.
        data.StoreScriptLanguage(latin, language, 0);
        // Only a script and language: the tree shows the language.
        f.NavigateToDebugItem(&data);
        ASSERT_NE(tree->FocusedNode(), nullptr);
        // With no lookup stored yet, the language is the most exact thing the tree can show.
        EXPECT_EQ(TVirtualKerningFeatureTree::ObjectOf(tree->FocusedNode()), language);

        data.StoreFeature(kern);
        data.StoreLookup(pair);
        // The third subtable, so that a jump which stopped at the lookup and showed its first
        // subtable would be noticed.
        data.StoreLookupSub(pair->SubTables().Items(2));
        TOTLFDebugActionBase *action = data.StorePair(0, 1, QStringLiteral("a"), QStringLiteral("b"), QString());
        ASSERT_NE(action, nullptr);
        // Moves away first; otherwise the checks could pass without any navigation.
        Select(f, single);
        f.NavigateToDebugItem(action);
        EXPECT_EQ(f.ActiveLookup(), pair);
        EXPECT_EQ(f.ActiveLookupSub(), pair->SubTables().Items(2));
        EXPECT_EQ(subtables->currentIndex(), 2);
        // The tree has nodes for lookups and not for this subtable: it focuses the lookup, while
        // the subtable shows in the combo box.
        EXPECT_EQ(TVirtualKerningFeatureTree::ObjectOf(tree->FocusedNode()), pair);
        for (int page = epSingle; page < kEditorPageCount; ++page)
            EXPECT_EQ(f.EditingState(TEditorPage(page)).LookupSub(), pair->SubTables().Items(2));

        // The explorer: the lookup with the subtable of the action's branch.
        TOTLFExplorerRoot root(nullptr, fWorkingSet);
        auto *lookups = root.AddChild<TOTLFExplorerLookups>(nullptr, fWorkingSet);
        auto *lookupNode = lookups->AddChild<TOTLFExplorerLookup>(nullptr, fWorkingSet, pair);
        // The second subtable this time, so a leftover from the jump to the third one cannot pass
        // for the right answer.
        auto *subNode = lookupNode->AddChild<TOTLFExplorerLookupSub>(nullptr, fWorkingSet, pair->SubTables().Items(1));
        // The leaf is given no lookup or subtable of its own, so the form has to find both among
        // the nodes above it.
        auto *leaf = subNode->AddChild<TOTLFExplorerGPOSXXX>();
        Select(f, single);
        f.NavigateToExplorerItem(leaf);
        EXPECT_EQ(f.ActiveLookup(), pair);
        EXPECT_EQ(f.ActiveLookupSub(), pair->SubTables().Items(1));
        EXPECT_EQ(subtables->currentIndex(), 1);
        // Without a lookup nothing moves.
        f.NavigateToExplorerItem(lookups);
        // The node for the whole lookup list names no single lookup, so the earlier selection
        // stays.
        EXPECT_EQ(f.ActiveLookupSub(), pair->SubTables().Items(1));
        EXPECT_EQ(Steps(), 0);
        Child<QPushButton>(f, "btnCancel")->click();
    });
    EXPECT_TRUE(fUI.Messages().isEmpty());
}

TEST_F(DesignerFormTest, ScreenshotStatesAndItemProviders)
{
    // A single adjustment the painters can ask for.
    TOpenTypeFeatureSet &set = fManager->FontContainer().GetFeatureSet();
    // The cast also checks that kind 1 yields the single adjustment subtable which the rest of the
    // test relies on.
    auto *sub = dynamic_cast<TGPOSSingleLookupSub *>(set.Lookups().FindByName(QStringLiteral("single1"))->SubTables().Items(0));
    ASSERT_NE(sub, nullptr);
    auto glyph = set.GlyphClasses().AddGlyphClass(gcsSingle, QString());
    glyph->AddGlyphByID(1);
    // The set's class list takes over the class; the pointer it returns is what the item refers
    // to.
    TGlyphClass *glyphClass = set.GlyphClasses().Add(std::move(glyph));
    sub->Items().Add(std::make_unique<TGPOSSingle>(&set, glyphClass));
    // Taken again because the font has just been changed outside the designer.
    fSetBefore = SetBytes();
    Run([this](TOpenTypeDesignerForm &f) {
        f.PrepareScreenshot(1);
        EXPECT_EQ(f.size(), QSize(980, 700));
        // Part of the prepared state, like the size above and the focus on OK below, so that
        // pictures come out alike.
        EXPECT_DOUBLE_EQ(f.ZoomFactor(), 0.1);
        // The first lookup of "kern" in the tree: the pair lookup.
        EXPECT_EQ(f.ActiveLookup(), Lookup("kern1"));
        EXPECT_EQ(QApplication::focusWidget(), Child<QPushButton>(f, "btnOk"));
        // Starts as true so that the false below proves PairItem wrote the value, although it
        // returned no item.
        bool rightToLeft = true;
        EXPECT_EQ(f.SingleItemClass(0), nullptr) << "a pair subtable has no single items";
        EXPECT_EQ(f.PairItem(0, rightToLeft), nullptr) << "an empty pair subtable";
        EXPECT_FALSE(rightToLeft);
        // No "cpsp": no node stays focused.
        f.PrepareScreenshot(2);
        // The second state looks for a feature this font does not have, and the earlier focus must
        // not be left standing in its place.
        EXPECT_EQ(f.findChild<TVirtualKerningFeatureTree *>()->FocusedNode(), nullptr);

        Select(f, Lookup("single1"));
        ASSERT_TRUE(f.ProvidesItems());
        // Asserted, since the next line uses the result. Index 0 is the one item added above, so 1
        // and -1 are just outside on either side and must give null.
        ASSERT_NE(f.SingleItemClass(0), nullptr);
        EXPECT_EQ(f.SingleItemClass(0)->Glyphs(), QList<int>({1}));
        EXPECT_EQ(f.SingleItemClass(1), nullptr);
        EXPECT_EQ(f.SingleItemClass(-1), nullptr);
        EXPECT_EQ(f.MarkItemClass(true, 0), nullptr);
        // Between these two calls the form gives out no items, so a painter that asks in the
        // middle of a change gets null. Each begin needs its end, or the items stay hidden.
        f.BeginLookupChange();
        EXPECT_EQ(f.SingleItemClass(0), nullptr) << "not while the lookup changes";
        f.EndLookupChange();
        EXPECT_NE(f.SingleItemClass(0), nullptr);
        Child<QPushButton>(f, "btnCancel")->click();
    });
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(SetBytes(), fSetBefore);
}

TEST_F(DesignerFormTest, ADroppedFileGoesToTheCodeEditorAMomentLater)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("features.fea"));
    const QString second = dir.filePath(QStringLiteral("other.fea"));
    for (const QString &path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content of each file is its own base name, so the text in the editor tells which
        // file was imported.
        file.write(QFileInfo(path).baseName().toUtf8());
    }
    QStringList opened;
    Run([&](TOpenTypeDesignerForm &f) {
        // Dropped once on the form and once on the preview's edit line, a child that handles drops
        // itself; both must pass the files on.
        for (QWidget *target : {static_cast<QWidget *>(&f), static_cast<QWidget *>(Child<QComboBox>(f, "edPreviewText")->lineEdit())}) {
            QMimeData data;
            // Both drops carry two files. The one on the edit line starts with "other.fea", so the
            // result shows which drop and which of its files won.
            data.setUrls({QUrl::fromLocalFile(target == &f ? first : second), QUrl::fromLocalFile(first)});
            const QPoint at(10, 10);
            // A drop is preceded by an enter event, as in a real drag, and the target has to
            // accept that one too.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &drop);
            EXPECT_TRUE(drop.isAccepted());
        }
        // Every code editor that opens is noted by its text and cancelled.
        QTimer watch;
        watch.setInterval(10);
        // Polls because the editor opens later and by itself, and goes on running inside the
        // editor's modal loop. The reject ends that loop, so a second editor would be noted as
        // well.
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            if (auto *editor = qobject_cast<TCodeEditorForm *>(QApplication::activeModalWidget())) {
                opened << editor->Editor()->text();
                editor->reject();
            }
        });
        watch.start();
        // Has to be longer than the form's delay. It also leaves time for an unwanted second
        // import to show itself.
        QTest::qWait(1000);
        Child<QPushButton>(f, "btnCancel")->click();
    });
    // The second drop within the delay takes the place of the first: one
    // import, of the second drop's first file, and no question.
    EXPECT_EQ(opened, QStringList({QStringLiteral("other")}));
    EXPECT_TRUE(fUI.Messages().isEmpty());
}

TEST_F(DesignerFormTest, MastersAndSlidersChooseWhereValuesAreEdited)
{
    // Not variable: no masters, no sliders.
    Run([](TOpenTypeDesignerForm &f) {
        EXPECT_FALSE(Child<QWidget>(f, "pnlVariations")->isVisibleTo(&f));
        Child<QPushButton>(f, "btnCancel")->click();
    });
    TFontContainer &font = fManager->FontContainer();
    // Makes the font variable only now, after the first Run has seen it without axes.
    test::AddWeightAxis(font);
    TFontMaster *regular = font.FontMasters().DefaultMaster();
    regular->SetName(QStringLiteral("Regular"));
    TFontMaster *bold = font.FontMasters().AddMaster();
    bold->SetName(QStringLiteral("Bold"));
    // The bold master sits at 700; with the default one it gives two positions, and values between
    // them have to be interpolated.
    bold->SetCoordinates(TVarCoordinates{700});
    ASSERT_TRUE(font.IsVariable());
    Run([&](TOpenTypeDesignerForm &f) {
        EXPECT_TRUE(Child<QWidget>(f, "pnlVariations")->isVisibleTo(&f));
        auto *masters = Child<QTreeView>(f, "vstMasters");
        QAbstractItemModel &model = *masters->model();
        ASSERT_EQ(model.rowCount(), 2);
        EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("Bold"));
        // The designer opens on the default master, the first row.
        EXPECT_EQ(masters->currentIndex().row(), 0);
        EXPECT_EQ(f.BaseLayerInstance().Layer(), regular);

        masters->setCurrentIndex(model.index(1, 2));
        EXPECT_EQ(f.BaseLayerInstance().Layer(), bold);
        // The choice has to reach the page's state too, as that is where the values are edited.
        EXPECT_EQ(f.EditingState(epPair).BaseLayerInstance().Layer(), bold);
        auto *box = f.findChild<shell::TVariationBox *>();
        ASSERT_EQ(box->NumberBoxes().size(), 1);
        // The slider box follows the chosen master; the edits further down test the other
        // direction, from box to master.
        EXPECT_DOUBLE_EQ(box->NumberBoxes()[0]->value(), 700);

        // Between the masters: an interpolated instance and no master node.
        box->NumberBoxes()[0]->setValue(550);
        // 550 is the position of no master, so the instance holds an interpolated layer of its own
        // instead of pointing to a master's.
        EXPECT_TRUE(f.BaseLayerInstance().OwnsLayer());
        EXPECT_TRUE(f.EditingState(epSingle).BaseLayerInstance().OwnsLayer());
        // No row may stay current, or it would look as if that master were being edited.
        EXPECT_FALSE(masters->currentIndex().isValid());
        // At an instance there is no master to add or delete a layer for.
        auto workingBytes = [&] {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            fWorkingSet->SaveToProjectStreamEx(buffer);
            return buffer.data();
        };
        // Saves the working copy, which SetBytes does not see: a layer added by mistake would sit
        // only there while the dialog is open.
        const QByteArray atInstance = workingBytes();
        Child<QToolButton>(f, "acLayerAdd")->click();
        Child<QToolButton>(f, "acLayerDelete")->click();
        EXPECT_EQ(workingBytes(), atInstance);
        // On a master: that master.
        box->NumberBoxes()[0]->setValue(400);
        // 400 is the default master's position, so the instance refers to that master again and
        // its row becomes current.
        EXPECT_EQ(f.BaseLayerInstance().Layer(), regular);
        EXPECT_EQ(masters->currentIndex().row(), 0);
        Child<QPushButton>(f, "btnCancel")->click();
    });
    EXPECT_EQ(Steps(), 0);
}

// The list widths of the pages stored are the ones the user set: a page not
// shown keeps its stored width, a dragged one stores where it was dragged.
TEST_F(DesignerFormTest, ListWidthsStoreWhatTheUserSet)
{
    // Declared outside the script because the stored width is compared after the dialog has
    // closed.
    int dragged = 0;
    Run([&](TOpenTypeDesignerForm &f) {
        Select(f, Lookup("kern1"));
        // The page has just changed; its splitter gets its real sizes only when the pending layout
        // events have run.
        QApplication::processEvents();
        auto *splitter = Child<QSplitter>(f, "spPairVisual");
        ASSERT_TRUE(splitter->isVisible());
        const int shown = splitter->sizes().value(0);
        EXPECT_GE(shown, 145);
        // Handle 1 is the one between the first two panes. Qt numbers a handle for each pane, and
        // handle 0 is hidden.
        QSplitterHandle *handle = splitter->handle(1);
        // Sends mouse events straight to the handle, halfway down. A release is sent with no
        // buttons held, as in a real one.
        const auto send = [handle](QEvent::Type aType, int aX, Qt::MouseButtons aButtons) {
            const QPointF at(aX, handle->height() / 2);
            QMouseEvent event(aType, at, handle->mapToGlobal(at), Qt::LeftButton, aButtons, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        // Press at 1 and move to 41: a drag of 40 pixels to the right, which must make the list
        // wider.
        send(QEvent::MouseButtonPress, 1, Qt::LeftButton);
        send(QEvent::MouseMove, 41, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, 41, Qt::NoButton);
        dragged = splitter->sizes().value(0);
        EXPECT_GT(dragged, shown);
    });
    // The script leaves the dialog open, so Run rejects it; the dragged width is stored all the
    // same.
    EXPECT_EQ(fSettings.OpenTypeDesignerPairWidth, dragged);
    // The pages other than the pair page were not dragged, so their widths must come through
    // unchanged, not as the sizes of hidden splitters.
    EXPECT_EQ(fSettings.OpenTypeDesignerSingleWidth, 145);
    EXPECT_EQ(fSettings.OpenTypeDesignerMarkWidth, 240);
    EXPECT_EQ(fSettings.OpenTypeDesignerSimpleWidth, 145);
}

// Every visible bar of aWindow shows each of its buttons inside itself
// and inside the window, none behind an overflow menu, and no bar shows
// without a button; answers how many buttons showed.
int CheckToolBars(QWidget &aWindow)
{
    // Runs pending layout work first, so a caller can resize a window and check it right away.
    QApplication::processEvents();
    int buttons = 0;
    for (QToolBar *bar : aWindow.findChildren<QToolBar *>()) {
        // Bars on pages that are not shown have no meaningful geometry and are left out of the
        // count.
        if (!bar->isVisible())
            continue;
        const std::string name = aWindow.objectName().toStdString() + '/' + bar->objectName().toStdString();
        // The object name Qt itself gives the extension button of a tool bar; it is visible when
        // some actions did not fit.
        if (auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(overflow->isVisible()) << name << " has buttons behind its overflow";
        // A bar can show all its buttons and still reach past the window, so its right edge is
        // mapped into window coordinates.
        EXPECT_LE(bar->mapTo(&aWindow, QPoint(bar->width(), 0)).x(), aWindow.width()) << name;
        int shown = 0;
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QWidget *face = bar->widgetForAction(action);
            // The geometry of a button is relative to its bar, so it is compared with the bar's
            // own rectangle. An action without a widget counts as a failure.
            EXPECT_TRUE(face && face->isVisible() && bar->rect().contains(face->geometry()))
                << name << ": " << action->objectName().toStdString() << " does not show";
            ++shown;
        }
        // An empty bar would pass all the checks above, as there is no button to test.
        EXPECT_GT(shown, 0) << name << " shows empty";
        buttons += shown;
    }
    return buttons;
}

// At 1600 pixels the designer, its proofing and explorer windows and the
// code editor show every tool bar button; where a window or the tree is
// narrow, the bars take further rows instead of hiding buttons.
TEST_F(DesignerFormTest, EveryToolBarButtonShowsWithoutTheOverflow)
{
    const shell::Tdm pictures(nullptr);
    Run([](TOpenTypeDesignerForm &f) {
        f.resize(1600, 900);
        EXPECT_GE(CheckToolBars(f), 8);
        auto *tree = Child<QSplitter>(f, "splTop");
        const QList<int> sizes = tree->sizes();
        // Gives the tree 120 pixels and the rest to the other pane, so the sum stays the same: 300
        // and 1300 would become 120 and 1480.
        tree->setSizes({120, sizes.value(0) + sizes.value(1) - 120});
        EXPECT_GE(CheckToolBars(f), 8) << "a narrow tree";
        tree->setSizes(sizes);
        // Opens the two extra windows beside the designer, so that the loop below finds them among
        // the top level widgets.
        for (const char *window : {"acProofing", "acExplorer"})
            Child<QAction>(f, window)->trigger();
        // The designer itself has been checked already, and hidden top level widgets have nothing
        // to show.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != &f && window->isVisible())
                EXPECT_GT(CheckToolBars(*window), 0) << window->objectName().toStdString();
        int editorButtons = 0;
        vt::test::AnswerModal<TCodeEditorForm>([&](TCodeEditorForm &e) {
            // The count at the normal width is what the narrow check is measured against: at 420
            // pixels the bars may wrap, but not lose a button.
            editorButtons = CheckToolBars(e);
            e.resize(420, e.height());
            EXPECT_EQ(CheckToolBars(e), editorButtons) << "a narrow code editor";
            e.reject();
        });
        Child<QPushButton>(f, "btnCodeEditorScript")->click();
        // Still 0 if the code editor never opened, so this also proves that the answer ran.
        EXPECT_GE(editorButtons, 10);
    });
}

} // namespace
} // namespace vt::otdesigner
