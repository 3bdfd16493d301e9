// The anchors panel and the anchor dialogs on an opened font: the rows and
// their states, typed coordinates, the Add Anchor dialog's choices and
// refusals, and the Anchor Manager's names.
#include "gui/panels/AnchorManagerFrame.h"

#include "../overview/OverviewWindowFixture.h"
#include "PanelTestHelpers.h"
#include "document/FontContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/panels/AnchorDialogs.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

using namespace vt;

namespace {

// Checks the anchors panel and its dialogs against a real font whose glyph for U+0041 carries one
// base anchor of the class "top" at 300, 700. Edits go in through the tree or a dialog's controls,
// and the results are read back from the feature set, the glyph's selection and the number of undo
// steps. The glyph is selected and the font refreshed at the end of the setup, so each test starts
// with the anchor's row on show.
class AnchorPanelTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in a helper leaves just that helper; the wrapper makes the setup return
        // as well, before it uses a font that did not open.
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf"))));
        fPanel = InstallAnchorsPanel(*fWindow);
        ASSERT_TRUE(fPanel);
        fGlyph = Font().Items(Font().GlyphIndexByCodepoint(0x41));
        fTop = Set().AnchorClasses().CreateClass(QStringLiteral("top"));
        // The same class, side (false is the base side) and component 0 are used by Anchor() to
        // find it again.
        Manager().AddAnchor(*fGlyph, Master(), fTop, false, 0, 300, 700);
        fFrame->Selection().SelectGlyph(fGlyph);
        // The panel was installed before the class, the anchor and the selection existed, so it
        // has to be refreshed after them.
        fWindow->InvalidateActiveFont();
    }
    TFontContainer &Font() const { return Manager().FontContainer(); }
    TOpenTypeFeatureSet &Set() const { return Font().GetFeatureSet(); }
    TFontMaster *Master() const { return Font().FontMasters().DefaultMaster(); }
    int Steps() const { return Manager().UndoRedoRepeat().UndoCount(); }
    // Looked up afresh at each call, so a check after an edit reads the anchor as it is then.
    const TOTGPOSAnchor *Anchor() const { return Set().Anchors().FindAnchor(fGlyph->GetGlyphIndex(), fTop, false, 0, Master()); }

    TAnchorManagerFrame *fPanel = nullptr;
    TGlyphContainer *fGlyph = nullptr;
    TAnchorClass *fTop = nullptr;
};

TEST_F(AnchorPanelTest, RowsShowClassSidePositionAndState)
{
    ASSERT_EQ(fPanel->vstAnchors->topLevelItemCount(), 1);
    const QTreeWidgetItem &row = *fPanel->vstAnchors->topLevelItem(0);
    EXPECT_EQ(row.text(0), QStringLiteral("top"));
    EXPECT_EQ(row.text(1), QStringLiteral("Base"));
    EXPECT_EQ(row.text(2), QStringLiteral("300"));
    EXPECT_EQ(row.text(3), QStringLiteral("700"));
    EXPECT_EQ(row.data(0, TAnchorManagerFrame::StateRole).toInt(), int(arsUser)) << "no lookup uses it";
    EXPECT_TRUE(row.flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(fPanel->acAddAnchor->isEnabled());
    EXPECT_TRUE(row.isSelected()) << "the added anchor is the glyph's selected one";
    // The selection runs both ways: clearing the tree clears the glyph's anchor selection, and
    // selecting the row sets it again, with the two actions following.
    fPanel->vstAnchors->clearSelection();
    EXPECT_FALSE(fGlyph->AnchorSelection().AnchorSelectionExists(fTop->Id(), false, 0)) << "the glyph's selection follows";
    EXPECT_FALSE(fPanel->acEdit->isEnabled()) << "nothing selected";
    EXPECT_FALSE(fPanel->acDeleteAnchor->isEnabled());
    fPanel->vstAnchors->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(fGlyph->AnchorSelection().AnchorSelectionExists(fTop->Id(), false, 0));
    EXPECT_TRUE(fPanel->acEdit->isEnabled());
    EXPECT_TRUE(fPanel->acDeleteAnchor->isEnabled());
    fWindow->InvalidateActiveFont();
    EXPECT_TRUE(fPanel->vstAnchors->topLevelItem(0)->isSelected()) << "a refresh keeps the selection";
}

TEST_F(AnchorPanelTest, TypedCoordinatesMoveOnlyWhenTheyAreNumbers)
{
    const int steps = Steps();
    fPanel->vstAnchors->topLevelItem(0)->setText(2, QStringLiteral("abc"));
    // Gives any work that the changed text has queued the chance to run before the results are
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Anchor()->XCoord(), 300);
    // The refused text does not stay in the cell: the stored 300 comes back.
    EXPECT_EQ(fPanel->vstAnchors->topLevelItem(0)->text(2), QStringLiteral("300"));
    fPanel->vstAnchors->topLevelItem(0)->setText(3, QStringLiteral("650"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Anchor()->YCoord(), 650);
    EXPECT_EQ(fPanel->vstAnchors->topLevelItem(0)->text(3), QStringLiteral("650"));
}

TEST_F(AnchorPanelTest, AddAnchorKeepsCoordinatesInRangeAndRefusesDuplicates)
{
    TFormAddAnchor form(nullptr);
    // 32768 is one above the largest signed 16-bit number. Both values have to stop at the limits
    // rather than wrap round to the other sign.
    form.Initialize(Set(), *fGlyph, 32768, -40000, *Master());
    EXPECT_EQ(form.seX->value(), kAnchorCoordinateMax);
    EXPECT_EQ(form.seY->value(), kAnchorCoordinateMin);
    // Row 0 is the entry/exit class, row 1 is "top". The captions of the two type buttons change
    // with the chosen class.
    ASSERT_EQ(form.lbClasses->count(), 2);
    EXPECT_EQ(form.lbClasses->currentRow(), 0);
    EXPECT_TRUE(form.lblInfo->isHidden()) << "there are classes besides the entry/exit one";
    EXPECT_EQ(form.fTypeItems[0]->text(), QStringLiteral("Exit"));
    form.lbClasses->setCurrentRow(1);
    EXPECT_EQ(form.fTypeItems[0]->text(), QStringLiteral("Base"));
    QString message;
    // Arranged before accept(), which would otherwise wait in its message box with nobody to close
    // it.
    test::CloseMessage(message);
    form.accept();
    EXPECT_EQ(message, QStringLiteral("This anchor already exists. Please provide another anchor."));
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.fTypeItems[1]->setChecked(true);
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted) << "the mark side is free";
}

TEST_F(AnchorPanelTest, LigatureBaseOffersEachComponent)
{
    // Set directly on the glyph, because the dialog reads its kind and component count when it is
    // initialized.
    fGlyph->fOTType = gotLigature;
    fGlyph->fLigaCompCount = 3;
    TFormAddAnchor form(nullptr);
    form.Initialize(Set(), *fGlyph, 0, 0, *Master());
    EXPECT_TRUE(form.gbComponent->isHidden()) << "entry/exit";
    form.lbClasses->setCurrentRow(1);
    EXPECT_FALSE(form.gbComponent->isHidden());
    // Components count from 0, so three of them end at 2.
    EXPECT_EQ(form.seComponent->maximum(), 2);
    form.fTypeItems[1]->setChecked(true);
    EXPECT_TRUE(form.gbComponent->isHidden()) << "a mark has no component";
}

TEST_F(AnchorPanelTest, AnchorManagerRefusesTakenNamesAndAddsNoStepUnchanged)
{
    const int steps = Steps();
    // Stands in for showing the manager. It answers true, as if confirmed, without editing
    // anything, so a step must depend on a real change and not on the answer.
    fUI.OnAnchorManager = [](TOpenTypeFeatureSet &aSet) {
        TAnchorManagerForm form(nullptr);
        form.Initialize(aSet);
        return true;
    };
    Manager().ShowAnchorManager();
    EXPECT_EQ(Steps(), steps) << "closed unchanged";

    Set().AnchorClasses().CreateClass(QStringLiteral("bottom"));
    TAnchorManagerForm form(nullptr);
    form.Initialize(Set());
    QString answer;
    // The answer is captured by reference: assigning to it below changes what the next prompt
    // returns.
    form.OnInputQuery = [&answer](const QString &, const QString &, QString &aValue) {
        aValue = answer;
        return true;
    };
    QString message;
    answer = QStringLiteral("top");
    test::CloseMessage(message);
    form.AddClass();
    EXPECT_EQ(message, QStringLiteral("This anchor name already exists."));
    // This list has no entry/exit row, so row 0 is "top". It comes before "bottom" because the
    // rows are in order of creation, not of name.
    form.lbClasses->setCurrentRow(0);
    form.RenameClass();
    EXPECT_EQ(fTop->Name(), QStringLiteral("top")) << "its own name does nothing";
    // Emptied so that the identical text checked next can come only from the second message box.
    message.clear();
    answer = QStringLiteral("bottom");
    test::CloseMessage(message);
    form.RenameClass();
    EXPECT_EQ(message, QStringLiteral("This anchor name already exists."));
    answer = QStringLiteral("above");
    form.RenameClass();
    EXPECT_EQ(fTop->Name(), QStringLiteral("above"));
    EXPECT_EQ(form.lbClasses->item(0)->text(), QStringLiteral("above"));
}

} // namespace
