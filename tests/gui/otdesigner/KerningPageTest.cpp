// The kerning pickers and the pair adjustment page, offscreen: the pickers'
// selection, headings, existence checks and messages; the page's values in
// both modes, its filter, arrow keys and bounds, layers made at a master,
// the Kern Wizard's refusal and its one "latn_kern", and the automatic
// kerning of a lookup under its progress dialog.
#include "DesignerTestHelpers.h"

#include "automation/metrics/OpticalKerning.h"
#include "document/DocumentUI.h"
#include "gui/automation/AutoKernExForm.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveGPOSPairData.h"
#include "gui/otdesigner/pages/KernListBoxView.h"
#include "gui/otdesigner/pages/KerningNewPairForm.h"
#include "gui/otdesigner/pages/KerningNewSingleForm.h"
#include "gui/otdesigner/tree/FeatureTreeModel.h"
#include "gui/otdesigner/tree/FeatureTreeNodes.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/GPOSMarkAttachment.h"
#include "model/variations/FontMasters.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/ReferenceData.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace vt::otdesigner {
namespace {

using test::Child;

// Records the caption of every progress dialog it runs.
class TProgressRecordingUI : public TScriptedDocumentUI {
public:
    // The caption is noted first and the call then goes on to the base class, so the work behind
    // the dialog is still carried out.
    void RunProgress(TProgressThreadEx &aThread, const QString &aCaption, bool aOwned,
                     TActionStatus &aStatus) override
    {
        ProgressCaptions << aCaption;
        TScriptedDocumentUI::RunProgress(aThread, aCaption, aOwned, aStatus);
    }
    // Captions in the order of the runs; an empty list shows that no progress dialog was run.
    QStringList ProgressCaptions;
};

// Each test starts with a lookup "kern1" of three pairs: A V at -50, a V at 20 and V A at -30.
// FontSubtable reaches the font's own data, Run the designer's working copy. Values set through
// the first before Run are what the designer opens with, while edits made inside the script do not
// show in the font as long as the dialog is open.
class KerningPageTest : public test::TDesignerPageTestWith<TProgressRecordingUI> {
protected:
    void SetUp() override
    {
        TOpenTypeFeatureSet &set = fFont.Set();
        TAbstractFeatureSetLookup *lookup = set.AddLookup(2);
        lookup->SetName(QStringLiteral("kern1"));
        // The cast is unchecked and relies on lookup type 2 creating pair subtables.
        auto *sub = static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable());
        for (auto [first, second, kerning] : {std::tuple{2, 5, -50}, {3, 5, 20}, {5, 2, -30}})
            sub->Items().Add(test::TKerningFont::MakePair(set, fFont.Single(first), fFont.Single(second), kerning));
        // Lists the lookup under the 'kern' feature of the 'latn' script.
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, lookup);
    }

    // Searches by name on each call, so "kern1" must exist, keep its name and still have a first
    // subtable.
    TGPOSPairLookupSub &FontSubtable() const
    {
        return *static_cast<TGPOSPairLookupSub *>(
            fFont.Set().Lookups().FindByName(QStringLiteral("kern1"))->SubTables().Items(0));
    }

    // Opens the designer on the working copy, selects "kern1" and runs the
    // script; the dialog is cancelled afterwards unless the script closed it.
    void Run(const std::function<void(TOpenTypeDesignerForm &, TGPOSPairLookupSub &)> &aScript)
    {
        RunOnLookup(QStringLiteral("kern1"), [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &,
                                                 TAbstractFeatureSetLookup &aLookup) {
            // The script is given the first subtable only; further ones are reached through the
            // lookup.
            aScript(aForm, *static_cast<TGPOSPairLookupSub *>(aLookup.SubTables().Items(0)));
        });
    }
    // Valid only while a pair lookup is being edited, since the cast trusts epPair to yield the
    // pair state.
    static TActiveGPOSPairData &State(TOpenTypeDesignerForm &aForm)
    {
        return static_cast<TActiveGPOSPairData &>(aForm.EditingState(epPair));
    }
};

// Pickers.

TEST_F(KerningPageTest, APickerKeepsItsSelectionWhileTheFilterStillListsIt)
{
    TKerningNewSingleForm form(nullptr, fFont.Font(), fFont.Set(), fSettings, fUI);
    form.Initialize(knsfSingleEntry, false, false);
    auto *list = Child<QListWidget>(form, "lbGlyphs");
    auto *filter = Child<QLineEdit>(form, "edFilter");
    // The selection is given as a class but found as the row of its glyph, "a".
    form.SetSelected(fFont.Single(3));
    ASSERT_NE(form.GetSelected(), nullptr);
    EXPECT_EQ(form.GetSelected()->Name(), QStringLiteral("a"));
    // "space" and "aacute" contain an a as well, so several rows remain and the selection has to
    // follow the item, not the row number.
    QTest::keyClicks(filter, QStringLiteral("a"));
    EXPECT_EQ(form.GetSelected()->Name(), QStringLiteral("a"));
    EXPECT_GT(list->count(), 1);
    // "A" lists only the glyph A: the first row is selected.
    filter->setText(QStringLiteral("A"));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(form.GetSelected()->Name(), QStringLiteral("A"));
    // Cancel leaves the settings as they were.
    Child<QPushButton>(form, "btnCancel")->click();
    EXPECT_EQ(fSettings.OpenTypeDesignerSingleFilter, QString());
    // Finalize is what stores the filter text in the settings; closing the dialog alone does not.
    form.Finalize();
    EXPECT_EQ(fSettings.OpenTypeDesignerSingleFilter, QStringLiteral("A"));
}

TEST_F(KerningPageTest, ThePairPickerTestsExistenceByClassesAndNamesItsColumnsByDirection)
{
    TKerningNewPairForm form(nullptr, fFont.Font(), fFont.Set(), &FontSubtable(), fSettings);
    // Set before Initialize, which names the columns by the direction.
    form.TextDirection = tdRightToLeft;
    form.Initialize();
    EXPECT_EQ(Child<QLabel>(form, "lbLeftGlyph")->text(), QStringLiteral("&Second:"));
    EXPECT_EQ(Child<QLabel>(form, "lbRightGlyph")->text(), QStringLiteral("&First:"));
    auto *left = Child<QListWidget>(form, "lbGlyphsLeft");
    auto *right = Child<QListWidget>(form, "lbGlyphsRight");
    auto *ok = Child<QPushButton>(form, "btnOK");
    auto *information = Child<QLabel>(form, "lblInformation");
    // Selects row after row until the picker reports the wanted name and leaves that row current.
    // If no row matches, the test is marked as failed but goes on.
    const auto pick = [&](QListWidget *aList, const QString &aName) {
        for (int row = 0; row < aList->count(); ++row) {
            aList->setCurrentRow(row);
            if ((aList == left ? form.GetLeftSelected() : form.GetRightSelected())->Name() == aName)
                return;
        }
        ADD_FAILURE() << aName.toStdString();
    };
    // Right to left the right column holds the first item: V then A exists
    // as the pair V A.
    pick(right, QStringLiteral("V"));
    pick(left, QStringLiteral("A"));
    // The fixture holds A V as well as V A, so this refusal alone does not tell the direction;
    // FirstItem and SecondItem further down do.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(information->text(), QStringLiteral("The current selection already exists."));
    EXPECT_EQ(Child<QLineEdit>(form, "edLeftGlyph")->text(), QStringLiteral("A"));
    // The glyph aacute has no single-glyph class: no pair can hold it yet.
    pick(left, QStringLiteral("aacute"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(information->text(), QString());
    // The first item comes from the right column here, in keeping with the swapped labels.
    EXPECT_EQ(form.FirstItem()->Name(), QStringLiteral("V"));
    EXPECT_EQ(form.SecondItem()->Name(), QStringLiteral("aacute"));
}

TEST_F(KerningPageTest, TheSinglePickerRefusesWhatItsSubtableHolds)
{
    TAbstractFeatureSetLookup *lookup = fFont.Set().AddLookup(3);
    auto *marks = static_cast<TGPOSXXXLookupSub *>(lookup->AddSubTable());
    TGlyphClass *caps = fFont.AddClass(QStringLiteral("caps"), {2, 5});
    // "caps" is put on the mark side only and glyph a on the base side only, so the table can show
    // that each side is searched on its own: "caps" is refused as a mark and accepted as a base.
    marks->Mark().Add(caps);
    marks->Base().Add(fFont.Single(3));
    const struct {
        const char *what;
        bool markSide;
        const TGlyphClass *selected;
        QString message;
    } rows[] = {
        {"a mark already there", true, caps, QStringLiteral("This mark glyph/group already exists.")},
        {"a base not there yet", false, caps, QString()},
        {"a base already there", false, fFont.Single(3), QStringLiteral("This base glyph/group already exists.")},
        {"nothing selected", false, nullptr, QStringLiteral("No item selected.")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // A new recorder for each row keeps the messages of earlier rows out of the comparison.
        TScriptedDocumentUI ui;
        TKerningNewSingleForm form(nullptr, fFont.Font(), fFont.Set(), fSettings, ui);
        (row.markSide ? form.fSubMark : form.fSubBase) = marks;
        // The subtable pointer for one side is set before this call; the side that is set decides
        // between the mark and the base message.
        form.Initialize(knsfItemSelect, false, false);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Glyph or Class"));
        auto *list = Child<QListWidget>(form, "lbGlyphs");
        // Clears whatever row is current after Initialize, so that the row with a null selection
        // really has nothing selected.
        list->setCurrentRow(-1);
        form.SetSelected(row.selected);
        form.show();
        Child<QPushButton>(form, "btnOK")->click();
        // A refusal shows one message and leaves the dialog unaccepted; an empty message stands
        // for acceptance without any.
        EXPECT_EQ(ui.Messages(), row.message.isEmpty() ? QStringList() : QStringList{row.message});
        EXPECT_EQ(form.result() == QDialog::Accepted, row.message.isEmpty());
    }
}

// The page.

TEST_F(KerningPageTest, BasicValuesFollowTheLookupsDirection)
{
    Run([this](TOpenTypeDesignerForm &f, TGPOSPairLookupSub &aSub) {
        auto *kerning = Child<QSpinBox>(f, "seKerning");
        ASSERT_TRUE(kerning->isVisibleTo(&f));
        EXPECT_EQ(kerning->value(), -50);
        kerning->setValue(-70);
        // A reference into the working copy: the page edits the value in place, so the later
        // checks read the current numbers through it.
        const TOTGPOSValue &first = aSub.Items().Items(0)->LayersFirst().First()->Value();
        EXPECT_EQ(first.XAdvance(), -70);
        EXPECT_EQ(first.XPlacement(), 0);
        // Right to left the first side stands at the right: its placement
        // moves with its advance.
        Child<QCheckBox>(f, "cbRightToLeft")->click();
        EXPECT_EQ(Child<QLabel>(f, "lblFirstGlyph")->text(), QStringLiteral("&Second:"));
        // One number typed by the user now goes into two fields, advance and placement, both -40;
        // left to right the placement stayed 0.
        kerning->setValue(-40);
        EXPECT_EQ(first.XAdvance(), -40);
        EXPECT_EQ(first.XPlacement(), -40);
        EXPECT_EQ(aSub.Items().Items(0)->LayersSecond().First()->Value().XAdvance(), 0);
    });
}

TEST_F(KerningPageTest, OnePairWithAYValueMakesEveryPairAdvanced)
{
    // Changed in the font before Run, so that the designer opens with it. The pair is the third, V
    // A, while the page shows the first, A V.
    FontSubtable().Items().Items(2)->LayersFirst().First()->Value().SetYPlacement(12);
    Run([this](TOpenTypeDesignerForm &f, TGPOSPairLookupSub &) {
        // One pair that basic mode cannot express is enough for the whole page, even though the
        // current pair is plain kerning.
        EXPECT_FALSE(State(f).IsBasic());
        // The switch to basic mode is hidden, since basic mode has no field for the y value.
        EXPECT_FALSE(Child<QCheckBox>(f, "cbPairShowAdvanced")->isVisibleTo(&f));
        EXPECT_TRUE(Child<QWidget>(f, "pnlPairValuesAdvanced")->isVisibleTo(&f));
        EXPECT_FALSE(Child<QWidget>(f, "pnlPairValuesBasic")->isVisibleTo(&f));
        EXPECT_EQ(Child<QSpinBox>(f, "seLeftXAdvance")->value(), -50);
        // The limits are those of a signed 16-bit number.
        EXPECT_EQ(Child<QSpinBox>(f, "seLeftXAdvance")->minimum(), -32768);
        EXPECT_EQ(Child<QSpinBox>(f, "seRightYPlacement")->maximum(), 32767);
        EXPECT_TRUE(Child<QCheckBox>(f, "cbPairPosFormat1")->isEnabled());
    });
}

TEST_F(KerningPageTest, TheFilterListsThePairsOfOneGlyphOrNone)
{
    Run([](TOpenTypeDesignerForm &f, TGPOSPairLookupSub &aSub) {
        auto *list = Child<QListWidget>(f, "lbKerningPairs");
        auto *filter = Child<QLineEdit>(f, "edFilterPair");
        EXPECT_EQ(list->count(), 3);
        filter->setText(QStringLiteral("a"));
        EXPECT_EQ(list->count(), 1);
        // Row 0 of the filtered list is item 1 of the subtable: the rows have to be mapped back to
        // the pairs they show.
        EXPECT_EQ(State(f).Pair(), aSub.Items().Items(1));
        // One character names the glyph mapped to it.
        filter->setText(QStringLiteral(" V "));
        // Spaces around the name are ignored, and V counts on either side: A V, a V and V A all
        // match.
        EXPECT_EQ(list->count(), 3);
        filter->setText(QStringLiteral("nosuchglyph"));
        EXPECT_EQ(list->count(), 0);
        // With no row left there is no current pair, and the value field is disabled so that
        // nothing can be typed into it.
        EXPECT_EQ(State(f).Pair(), nullptr);
        EXPECT_FALSE(Child<QSpinBox>(f, "seKerning")->isEnabled());
    });
}

TEST_F(KerningPageTest, ArrowKeysStepTheKerningWithinSixteenBits)
{
    Run([](TOpenTypeDesignerForm &f, TGPOSPairLookupSub &aSub) {
        auto *list = Child<QListWidget>(f, "lbKerningPairs");
        const TOTGPOSValue &first = aSub.Items().Items(0)->LayersFirst().First()->Value();
        list->setFocus();
        // A plain arrow steps by 10, with Shift by 100 and with Control by 1. From -50 the three
        // keys give -40, 60 and 59, which is the sum of 109; the plain Left after them gives 49.
        QTest::keyClick(list, Qt::Key_Right);
        QTest::keyClick(list, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(list, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(first.XAdvance(), -50 + 109);
        QTest::keyClick(list, Qt::Key_Left);
        EXPECT_EQ(first.XAdvance(), 49);
        EXPECT_EQ(Child<QSpinBox>(f, "seKerning")->value(), 49);
        Child<QSpinBox>(f, "seKerning")->setValue(32720);
        QTest::keyClick(list, Qt::Key_Right, Qt::ShiftModifier);
        // 32720 plus 100 would be 32820, so the value stops at the upper limit and does not wrap
        // round to a negative one.
        EXPECT_EQ(first.XAdvance(), 32767);
        // Called past the spin box and its own limits, the state still clamps: -40000 becomes
        // -32768.
        State(f).SetValueLeftCoord(-40000, 0, 0, 0);
        EXPECT_EQ(first.XAdvance(), -32768);
        // Delete takes the current pair; the next one follows.
        QTest::keyClick(list, Qt::Key_Delete);
        // The reference to the first value belongs to the pair just deleted and must not be read
        // from here on.
        EXPECT_EQ(aSub.Items().Count(), 2);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(State(f).Pair(), aSub.Items().Items(0));
        // Deleting the last pair leaves no values behind.
        QTest::keyClick(list, Qt::Key_Delete);
        // Two pairs were left, so this second key press empties the subtable.
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(State(f).Pair(), nullptr);
        EXPECT_EQ(State(f).ValueLeft(), nullptr);
        EXPECT_FALSE(Child<QSpinBox>(f, "seKerning")->isEnabled());
    });
}

TEST_F(KerningPageTest, AValueAtAMasterWithoutLayerCreatesOneInterpolated)
{
    TFontMaster *bold = fFont.Font().FontMasters().AddMaster();
    ASSERT_NE(bold, nullptr);
    // The state object is used without a form, starting at the default master.
    TActiveGPOSPairData state(fFont.Font().FontMasters().DefaultMaster(), fFont.Font());
    TAbstractFeatureSetLookup *lookup = fFont.Set().Lookups().FindByName(QStringLiteral("kern1"));
    // Setting the subtable also makes its first pair the current one.
    state.SetSubTable(lookup, lookup->SubTables().Items(0));
    TGPOSPair *pair = state.Pair();
    ASSERT_EQ(pair, FontSubtable().Items().Items(0));
    // Moves to the bold master, for which the pair has no layer yet.
    state.UpdateTuple(bold);
    ASSERT_NE(state.ValueLeft(), nullptr);
    // The interpolated value shows before any layer exists.
    EXPECT_EQ(state.ValueLeft()->XAdvance(), -50);
    // Reading must not change the font: the pair still has its one layer.
    EXPECT_EQ(pair->LayersFirst().Count(), 1);
    // The first write makes the layer for the bold master, so -80 lands there and the default
    // master keeps -50.
    state.SetValueLeftCoord(-80, 0, 0, 0);
    ASSERT_EQ(pair->LayersFirst().Count(), 2);
    EXPECT_EQ(pair->LayersFirst().FindByLayer(bold)->Value().XAdvance(), -80);
    EXPECT_EQ(pair->LayersFirst().FindByLayer(fFont.Font().FontMasters().DefaultMaster())->Value().XAdvance(), -50);
}

TEST_F(KerningPageTest, PreviewTextOfClassesLeavesOutClassesWithoutGlyphs)
{
    TGlyphClass *emptied = fFont.AddClass(QStringLiteral("emptied"), {});
    TGlyphClass *vowels = fFont.AddClass(QStringLiteral("vowels"), {3, 4});
    // Each class is shown by one glyph, so "vowels" with a and aacute gives "/a". Empty classes
    // and null entries are left out together with their slash, and a list of nothing else gives an
    // empty text.
    const struct {
        QList<const TGlyphClass *> classes;
        const char *text;
    } rows[] = {
        {{fFont.Single(2), vowels, fFont.Single(5)}, "/A/a/V"},
        {{emptied, fFont.Single(5), nullptr}, "/V"},
        {{emptied}, ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PrimaryGlyphsToPreviewText(fFont.Font(), row.classes), QString::fromLatin1(row.text));
}

TEST_F(KerningPageTest, MasterMarksShowEachSidesLayersAndSwapForRightToLeft)
{
    TFontMaster *regular = fFont.Font().FontMasters().DefaultMaster();
    TFontMaster *bold = fFont.Font().FontMasters().AddMaster();
    TActiveGPOSPairData state(regular, fFont.Font());
    TAbstractFeatureSetLookup *lookup = fFont.Set().Lookups().FindByName(QStringLiteral("kern1"));
    state.SetSubTable(lookup, lookup->SubTables().Items(0));
    state.UpdateTuple(bold);
    // Makes a layer for the bold master on the first side only, so the two sides differ and a swap
    // can be seen.
    state.ForceMasterLeft();
    // The flag of HasValueLayer names a column on the page, not a side of the pair. With flags 0
    // the first side is in the first column, with flags 1 in the second; the layers themselves do
    // not change.
    const struct {
        quint16 flags;
        bool firstColumn, secondColumn;
    } rows[] = {{0, true, false}, {1, false, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.flags);
        state.SetFlags(row.flags);
        EXPECT_EQ(state.HasValueLayer(*bold, true), row.firstColumn);
        EXPECT_EQ(state.HasValueLayer(*bold, false), row.secondColumn);
        // The default master's layers are there on both sides.
        EXPECT_TRUE(state.HasValueLayer(*regular, true));
        EXPECT_TRUE(state.HasValueLayer(*regular, false));
    }
}

// The Kern Wizard.

TEST_F(KerningPageTest, TheKernWizardRefusesSymbolFontsAndReplacesItsLookup)
{
    fFont.Font().SetIsSymbol(true);
    Run([this](TOpenTypeDesignerForm &f, TGPOSPairLookupSub &) {
        Child<QPushButton>(f, "btnKernWizard")->click();
        EXPECT_EQ(fUI.Messages(), QStringList{QStringLiteral("This feature works with Unicode fonts only.")});
    });
    // Reset between the two runs, as the second needs the wizard to open.
    fFont.Font().SetIsSymbol(false);
    Run([this](TOpenTypeDesignerForm &f, TGPOSPairLookupSub &) {
        // The second round finds the lookup of the first and has to replace it, so that one
        // remains and not two.
        for (int run = 0; run < 2; ++run) {
            // The click below does not return while the wizard is open. The timer is therefore
            // started first and fires inside the wizard's own event loop, where the wizard is the
            // active modal widget.
            QTimer::singleShot(0, [] {
                if (auto *wizard = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    wizard->accept();
            });
            Child<QPushButton>(f, "btnKernWizard")->click();
        }
        int count = 0;
        for (const auto &lookup : fWorkingSet->Lookups())
            count += lookup->Name() == kOpticalKerningLookupName;
        EXPECT_EQ(count, 1);
        // Looked up only after both rounds, because the lookup made by the first one has been
        // replaced.
        TAbstractFeatureSetLookup *latest = fWorkingSet->Lookups().FindByName(kOpticalKerningLookupName);
        EXPECT_EQ(f.ActiveLookup(), latest);
        EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" : latn_kern (PairAdjustment)"))) << f.windowTitle().toStdString();
    });
}

TEST_F(KerningPageTest, AutoKernOfALookupMeasuresItsPairsAndThePageShowsTheNewValues)
{
    // A value no measurement of these squares gives.
    static constexpr int kUnmeasured = 777;
    // Set in the font before Run, so the working copy opens with it and the last checks can still
    // find it in the font.
    FontSubtable().Items().Items(0)->LayersFirst().First()->Value().SetXAdvance(kUnmeasured);
    Run([this](TOpenTypeDesignerForm &f, TGPOSPairLookupSub &aSub) {
        auto *kerning = Child<QSpinBox>(f, "seKerning");
        ASSERT_EQ(State(f).Pair(), aSub.Items().Items(0));
        EXPECT_EQ(kerning->value(), kUnmeasured);
        TAbstractFeatureSetLookup *lookup = fWorkingSet->Lookups().FindByName(QStringLiteral("kern1"));

        // Cancelling the wizard measures nothing.
        vt::test::AnswerModal<TAutoKernExForm>([](TAutoKernExForm &w) { w.reject(); });
        // AutoKernLookup returns only after the wizard has closed, so its answer has to be
        // arranged beforehand.
        f.AutoKernLookup(lookup);
        EXPECT_TRUE(fUI.ProgressCaptions.isEmpty());

        // Updating a lookup, the wizard finishes on its first page.
        vt::test::AnswerModal<TAutoKernExForm>([](TAutoKernExForm &w) { w.NextButton()->click(); });
        f.AutoKernLookup(lookup);
        EXPECT_EQ(fUI.ProgressCaptions, QStringList{QStringLiteral("Generating kerning")});
        ASSERT_EQ(aSub.Items().Count(), 3);
        // Read afresh from the subtable, since a reference taken before the run might belong to a
        // pair that has been replaced.
        const int measured = aSub.Items().Items(0)->LayersFirst().First()->Value().XAdvance();
        EXPECT_NE(measured, kUnmeasured);
        // The page reads the pair again.
        EXPECT_EQ(State(f).Pair(), aSub.Items().Items(0));
        // Fails if the page still shows the 777 it read before the run.
        EXPECT_EQ(kerning->value(), measured);
        // The run went into the working copy only.
        EXPECT_EQ(FontSubtable().Items().Items(0)->LayersFirst().First()->Value().XAdvance(), kUnmeasured);
        EXPECT_EQ(f.ActiveLookup(), lookup);
    });
}

} // namespace
} // namespace vt::otdesigner

namespace vt::otdesigner {
namespace {

// From automatic kerning asked for to the font, on a subset of DejaVu Sans
// that kerns with a lookup of its own under 'latn': the wizard
// answered with Return and Return, the designer showing the new lookup and
// closed with OK. The font's Latin 'kern' lists its own lookup, then
// "latn_kern", which kerns the Latin letters; the default script keeps what
// it had.
// Where Autoclass would not convert a subtable it breaks none of its
// classes into glyph pairs and says why, from the lookup's command and from
// "Generate Classes (all lookups)" alike: first because a later subtable
// kerns A, then, without it, because the font has two masters.
TEST_F(KerningPageTest, AutoclassLeavesClassesItWouldNotConvertAndSaysWhy)
{
    TOpenTypeFeatureSet &set = fFont.Set();
    TAbstractFeatureSetLookup *lookup = set.Lookups().FindByName(QStringLiteral("kern1"));
    // The expected message quotes this name.
    FontSubtable().SetName(QStringLiteral("Subtable 1"));
    // A pair with a class of two glyphs, lower A, is what Autoclass could break up into a A and
    // aacute A.
    FontSubtable().Items().Add(
        test::TKerningFont::MakePair(set, fFont.AddClass(QStringLiteral("lower"), {3, 4}), fFont.Single(2), -40));
    // A second subtable with the pair A a; its first glyph A gives the first reason for refusing.
    static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable())
        ->Items()
        .Add(test::TKerningFont::MakePair(set, fFont.Single(2), fFont.Single(3), -10));
    // Opens a new designer and triggers both commands in turn. Each must keep the number of pairs,
    // keep the class "lower" as a first side and add exactly one message that starts with the
    // given text.
    const auto expectLeft = [&](const char *aMessage) {
        Run([&](TOpenTypeDesignerForm &f, TGPOSPairLookupSub &aSub) {
            const int pairs = aSub.Items().Count();
            for (const char *action : {"acAutoClass", "acAutoClassAll"}) {
                // The recorder collects messages over the whole test, so only the increase is
                // compared.
                const int messages = int(fUI.Messages().size());
                f.findChild<QAction *>(QString::fromLatin1(action))->trigger();
                EXPECT_EQ(aSub.Items().Count(), pairs) << action;
                EXPECT_TRUE(std::any_of(aSub.Items().begin(), aSub.Items().end(), [](const auto &aPair) {
                    return aPair->ClassFirst()->Name() == QStringLiteral("lower");
                })) << action;
                // Stops here on a wrong count, before the last message is read from a list that
                // could be empty.
                ASSERT_EQ(int(fUI.Messages().size()), messages + 1) << action;
                EXPECT_TRUE(fUI.Messages().last().startsWith(QString::fromUtf8(aMessage)))
                    << action << ": " << fUI.Messages().last().toStdString();
            }
        });
    };
    expectLeft("Subtable \"Subtable 1\" of lookup \"kern1\" is left as it is");

    // Removes the first reason, so that the message about several masters can come up.
    lookup->SubTables().Delete(1);
    // The axis is added before the master that is placed on it at 700.
    test::AddWeightAxis(fFont.Font());
    fFont.Font().FontMasters().AddMaster()->SetCoordinates(TVarCoordinates{700});
    expectLeft("The font has several masters");
}

TEST(KernWizardEndToEnd, TheNewLookupJoinsTheFontsKerning)
{
    // The wizard kerns the letters the Unicode data places in the Latin script.
    const vt::test::TLoadedReferenceData referenceData;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString subset = folder.filePath(QStringLiteral("subset.ttf"));
    // The script takes the source font, the target file and the text to keep. Only A, V, T and o
    // are asked for, which keeps the measured pairs few enough to count.
    vt::test::runOraclePython("import sys\nfrom fontTools import subset\nfrom fontTools.ttLib import TTFont\n"
                              "font = TTFont(sys.argv[1])\nsubsetter = subset.Subsetter()\n"
                              "subsetter.populate(text=sys.argv[3])\nsubsetter.subset(font)\nfont.save(sys.argv[2])\n",
                              {vt::test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), subset,
                               QStringLiteral("AVTo")});
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    manager->SetUI(&ui);
    TOpenTypeImporter(manager->FontContainer()).ImportFromFile(subset);
    // Gives the names of the lookups in a script's 'kern' feature, in feature order. A script
    // without that feature gives an empty list, as the loop checks the pointer before each use.
    const auto kernOf = [&](const char *aScript) {
        QStringList names;
        const TOpenTypeFeature *kern = manager->FontContainer().GetFeatureSet().FindFeature(
            TagSignature(aScript[0], aScript[1], aScript[2], aScript[3]), 0, TagSignature('k', 'e', 'r', 'n'));
        for (int i = 0; kern && i < kern->Lookups().Count(); ++i)
            names << kern->Lookups()[i]->Name();
        return names;
    };
    // Taken before the wizard runs, as the state to compare with. The font must bring exactly one
    // lookup of its own, or the order checked at the end would say little.
    const QStringList own = kernOf("latn");
    ASSERT_EQ(own.size(), 1);
    const QStringList fallback = kernOf("DFLT");

    shell::TAppSettings settings;
    QString caption;
    // Stands in for the application: ShowAutoKern ends up here, and the result tells the caller
    // whether the designer was closed with OK.
    ui.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &aSet, bool aStartAutoKern) {
        EXPECT_TRUE(aStartAutoKern);
        auto form = MakeForm<TOpenTypeDesignerForm>(nullptr, aSet, *manager, settings);
        form->SetStartAutoKern(aStartAutoKern);
        form->Initialize();
        // Arranged before the form is shown, because the wizard opens by itself and would
        // otherwise wait for input.
        vt::test::AnswerModal<TAutoKernExForm>([](TAutoKernExForm &aWizard) {
            QApplication::setActiveWindow(&aWizard);
            // Return goes to the widget with the focus, or to the wizard if none has it. The loop
            // ends early once the wizard has closed.
            for (int press = 0; press < 2 && aWizard.isVisible(); ++press)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &aWizard, Qt::Key_Return);
        });
        form->show();
        QApplication::setActiveWindow(form.get());
        // Waits for the title to name the new lookup, for up to 60 seconds, since the kerning runs
        // after the form is shown.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return form->windowTitle().endsWith(QStringLiteral(" : latn_kern (PairAdjustment)")); }, 60000));
        // Copied while the form exists; it is destroyed when the callback returns.
        caption = form->windowTitle();
        Child<QPushButton>(*form, "btnOk")->click();
        // Read before the fallback below, which would overwrite the result if OK had left the form
        // open.
        const bool accepted = form->result() == QDialog::Accepted;
        if (form->isVisible())
            form->done(QDialog::Rejected);
        return accepted;
    };
    manager->ShowAutoKern();
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" : latn_kern (PairAdjustment)"))) << caption.toStdString();
    // The new lookup is appended, so the font's own one stays first in the feature.
    EXPECT_EQ(kernOf("latn"), own + QStringList{kOpticalKerningLookupName});
    // Four letters, each its own class on either side: a value for every pair.
    const TAbstractFeatureSetLookup *made =
        manager->FontContainer().GetFeatureSet().Lookups().FindByName(kOpticalKerningLookupName);
    ASSERT_TRUE(made);
    // 4 first sides times 4 second sides, pairs of a letter with itself included.
    EXPECT_EQ(made->FullItemCount(), 16);
    for (const QString &lookup : fallback)
        EXPECT_TRUE(kernOf("DFLT").contains(lookup)) << lookup.toStdString();
}

} // namespace
} // namespace vt::otdesigner
