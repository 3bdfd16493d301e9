// The masters panel over real fonts through the main window: its rows and
// compatibility letters, stepping through the rows, the clicks on the
// visibility, lock and colour cells (which select nothing and leave the
// document to be saved), following a layer change, and its actions.
#include "ShellFakes.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/FrameMasters.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/MastersListModel.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineTestHelpers.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDockWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// Inter supplies several masters and Sans a single one, which the tests of the panel's actions
// rely on.
const QString kPanelSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kPanelInter = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");

// The letters come in a fixed order whatever the order of the flags: the row that names the
// contour start before the direction still expects "DS". Contour and glyph mismatch share the
// letter M. The last row sets ten flags and expects ten letters, which pins the whole sequence.
TEST(CompatibilityLetters, FollowTheFixedOrder)
{
    struct TCase {
        TInterpolationIssues Issues;
        TInterpolationIssuesExtended Extended;
        const char *Letters;
    };
    const TCase cases[] = {
        {{}, {}, ""},
        {{}, {lciOutlineContourStart, lciOutlineContourDirection}, "DS"},
        {{lciOutlineContourMismatch}, {}, "M"},
        {{lciOutlineGlyphMismatch}, {}, "M"},
        {{}, {lciOutlineGlyphSwapped}, "W"},
        {{lciOutlineGlyphMatrix, lciOutlines, lciOutlineNodeType, lciOutlineContourFlavour, lciOutlineContourMismatch},
         {lciAnchors, lciOutlineContourSwapped, lciOutlineAngles, lciOutlineContourStart, lciOutlineContourDirection},
         "OMFNTDSCWA"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CompatibilityLetters(c.Issues, c.Extended), QString::fromLatin1(c.Letters)) << c.Letters;
}

// A square of on-curve points, clockwise or not.
std::unique_ptr<TContour> Square(double aLeft, bool aClockwise)
{
    // Both windings begin at the lower left corner, so two squares at the same place differ in
    // direction and not in their first point. Square(300, true) runs through (300, 0), (300, 100),
    // (400, 100) and (400, 0).
    const double x = aLeft, side = 100;
    auto contour = aClockwise ? test::makeContour(bcQuadraticTTF, {{x, 0, true}, {x, side, true}, {x + side, side, true},
                                                                   {x + side, 0, true}})
                              : test::makeContour(bcQuadraticTTF, {{x, 0, true}, {x + side, 0, true},
                                                                   {x + side, side, true}, {x, side, true}});
    // Called once the points are in place, as the direction is what the cases with "D" compare.
    contour->UpdateDirection();
    return contour;
}

// The panel is tested inside the real main window, with fake document panels around real font
// managers. OpenAndActivate loads a font and makes it current, SelectGlyph gives the panel a glyph
// to compare, and Cell and ClickCell read and press the list as a user sees it.
class MastersPanelTest : public TOwnSettingsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TOwnSettingsTest::SetUp());
        fSettings.FactoryDefaults = true;
        fWindow = std::make_unique<TMainFormVeltrane>();
        fPanels = std::make_unique<TFakeDocumentPanels>(*fWindow);
        fWindow->SetDocumentPanels(fPanels.get());
        // A common screen's window: on the test screen's 800 pixels the
        // toolbars take four rows of the panels' height.
        fWindow->resize(1600, 900);
        fWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        fWindow->OnIdle();
        // The clicks need cells that are laid out on screen, so the dock is shown whatever its
        // state at the start.
        fWindow->findChild<QDockWidget *>(QStringLiteral("dpMasters"))->show();
    }
    void TearDown() override
    {
        // The window goes first, since it holds a pointer to fPanels, which the destructor would
        // otherwise destroy before it.
        fWindow.reset();
        TOwnSettingsTest::TearDown();
    }

    // The font just added is the last panel, so its frame and its page are both taken from the
    // back. A second call leaves the earlier font open and makes the new one current.
    TFakeFrameFont &OpenAndActivate(const QString &aFileName)
    {
        std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
        EXPECT_TRUE(manager->LoadFontFromFileEx(aFileName).Succeeded());
        fPanels->AddDocumentPanel(std::move(manager), false);
        TFakeFrameFont &frame = *fPanels->Frames.back();
        auto *page = dynamic_cast<TFakeDocumentPanel *>(fPanels->Panels().back());
        // The focus is moved before the event is sent, so that the window meets the new page when
        // it looks for the active form.
        page->Edit->setFocus();
        QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
        QCoreApplication::sendEvent(fWindow.get(), &posted);
        QCoreApplication::processEvents();
        return frame;
    }
    // The overview selects the glyph of that character.
    TGlyphContainer &SelectGlyph(TFakeFrameFont &aFrame, char32_t aCharacter)
    {
        TFontContainer &font = aFrame.Manager->FontContainer();
        // The font must have the character, because the index is used without a check.
        const int index = font.GlyphIndexByCodepoint(aCharacter);
        aFrame.Manager->SelectedGlyphList().SelectSingleGlyph(index);
        // The selection is changed directly in the manager, so the window has to be told before
        // the panel shows the new glyph.
        fWindow->UpdateMenuAndToolWindows({mcGlyphSelection});
        return *font.Items(index);
    }
    TFrameMasters &Panel() { return fWindow->Masters(); }
    QString Cell(int aRow, int aColumn) { return Panel().vstMasters->model()->index(aRow, aColumn).data().toString(); }
    // The assertion inside makes this a void function that returns early on failure; callers wrap
    // it in ASSERT_NO_FATAL_FAILURE so that they stop too.
    void ClickCell(int aRow, int aColumn)
    {
        QTreeView &view = *Panel().vstMasters;
        const QRect cell = view.visualRect(view.model()->index(aRow, aColumn));
        // An invisible cell gives an empty rectangle, and a click at its centre could land on
        // something else.
        ASSERT_FALSE(cell.isEmpty());
        // The rectangle is in the viewport's coordinates, so the click goes to the viewport and
        // not to the view.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::unique_ptr<TMainFormVeltrane> fWindow;
    std::unique_ptr<TFakeDocumentPanels> fPanels;
};

TEST_F(MastersPanelTest, LayersShowTheirCompatibilityLetters)
{
    TFakeFrameFont &inter = OpenAndActivate(kPanelInter);
    TGlyphContainer &o = SelectGlyph(inter, U'o');
    TFontMasters &masters = inter.Manager->FontContainer().FontMasters();
    ASSERT_GE(masters.Count(), 2);
    ASSERT_EQ(Panel().RowCount(), masters.Count()) << "the overview lists every master";
    for (int i = 0; i < masters.Count(); ++i) {
        // The font as loaded is the baseline: with no difference between its masters for this
        // glyph, the letters below come from the outlines the test builds.
        EXPECT_EQ(Cell(i, TMastersListModel::colOther), QString()) << "compatible, row " << i;
        EXPECT_EQ(Cell(i, TMastersListModel::colName).endsWith(QStringLiteral(" (default)")), masters.Items(i)->IsDefault());
    }

    // Two squares in the default master; in another one the first runs the
    // other way, or the second starts at another corner, or both (the
    // outline names the leading problem only), or one is missing or has a
    // point more.
    const int row = masters.DefaultMaster() == masters.Items(0) ? 1 : 0;
    TGlyphLayerMaster *main = o.Layers().DefaultMaster();
    TGlyphLayerMaster *layer = o.Layers().FindByMaster(masters.Items(row));
    ASSERT_NE(layer, nullptr);
    struct TCase {
        // The compared layer's first square runs against the default master's.
        bool Reversed;
        // Index of the point at which the compared layer's second contour starts; 0 leaves it as
        // built.
        int FirstPoint;
        // 3: a second contour with a point more.
        int Contours;
        // The text expected under "Other"; empty also means that no warning is expected.
        const char *Letters;
    };
    const TCase cases[] = {
        {true, 0, 2, "D"},
        {false, 2, 2, "S"},
        {true, 2, 2, "D"},
        {false, 0, 1, "O"},
        {false, 0, 3, "OM"},
        {false, 0, 2, ""},
    };
    // Each case builds both layers from nothing, so no change of an earlier case carries over. The
    // last case has equal outlines and shows that letters and warning disappear again.
    for (const TCase &c : cases) {
        for (TGlyphLayerMaster *each : {main, layer}) {
            TOutlineElements &squares = each->Outline()->Elements();
            squares.Clear();
            squares.AddPath(Square(0, each == main || !c.Reversed));
            // The default master always gets two squares. The compared layer gets a five-point
            // contour for 3, a second square for 2 and nothing more for 1, which gives "OM", a
            // match and "O".
            if (each == layer && c.Contours == 3)
                squares.AddPath(test::makeContour(bcQuadraticTTF, {{300, 0, true}, {300, 50, true}, {300, 100, true},
                                                                   {400, 100, true}, {400, 0, true}}));
            else if (each == main || c.Contours == 2)
                squares.AddPath(Square(300, true));
        }
        // Element 1 exists only where a second contour was added, which holds for the cases with a
        // first point. Point 2 of that square is the corner opposite its start, (400, 100).
        if (c.FirstPoint)
            static_cast<TOutlinePath *>(layer->Outline()->Elements()[1])->Contour().SetFirstPoint(c.FirstPoint);
        // The elements were edited directly, so both layers are notified before the window
        // refreshes; the panel then compares the new outlines.
        main->OutlineChanged(main->Outline());
        layer->OutlineChanged(layer->Outline());
        fWindow->UpdateMenuAndToolWindows({mcGlyph});
        EXPECT_EQ(Cell(row, TMastersListModel::colOther), QString::fromLatin1(c.Letters)) << c.Letters;
        // The warning flag must agree with the text: set as soon as there is one letter, clear for
        // an empty string.
        EXPECT_EQ(Panel().vstMasters->model()->index(row, TMastersListModel::colOther)
                      .data(TMastersListModel::WarningRole).toBool(), *c.Letters != 0) << c.Letters;
    }
}

// LayerChange only answers which master comes next and moves nothing. That is why both directions
// can be asked from the same row, and why the selection is still on the last row afterwards.
TEST_F(MastersPanelTest, NextOnTheLastRowGivesTheFirstAndKeepsTheSelection)
{
    EXPECT_EQ(Panel().LayerChange(shell::lcNext), nullptr) << "an empty list";
    TFakeFrameFont &inter = OpenAndActivate(kPanelInter);
    TFontMasters &masters = inter.Manager->FontContainer().FontMasters();
    const int last = masters.Count() - 1;
    fWindow->SetMaster(masters.Items(last));
    ASSERT_EQ(Panel().SelectedRow(), last);
    EXPECT_EQ(Panel().LayerChange(shell::lcNext), masters.Items(0));
    EXPECT_EQ(Panel().LayerChange(shell::lcPrevious), masters.Items(last - 1));
    EXPECT_EQ(Panel().SelectedRow(), last) << "the host moves it by switching the layer";
    Panel().vstMasters->selectionModel()->clearSelection();
    // With nothing selected, stepping back gives row 0 as well, and not the last row.
    EXPECT_EQ(Panel().LayerChange(shell::lcPrevious), masters.Items(0)) << "from no selection, the first row";
}

TEST_F(MastersPanelTest, DisplayClicksKeepTheLayerAndLeaveTheDocumentModified)
{
    TFakeFrameFont &inter = OpenAndActivate(kPanelInter);
    TFontMasters &masters = inter.Manager->FontContainer().FontMasters();
    TVeltraneProject &project = ProjectFile(*inter.Manager);
    // Row 1 is selected and the clicks go to row 0, so a click that selected its row or switched
    // the layer would be noticed.
    fWindow->SetMaster(masters.Items(1));
    const int switches = inter.LayerUpdates;
    TFontMaster &first = *masters.Items(0);

    struct TCase {
        int Column;
        // Reads the master's property anew at each call, to compare it before and after a click.
        std::function<bool()> State;
    };
    const TCase cases[] = {
        {TMastersListModel::colLock, [&first] { return first.Locked(); }},
        {TMastersListModel::colPreview, [&first] { return first.Visible(); }},
    };
    for (const TCase &c : cases) {
        // Cleared for each column, so that lock and visibility must each mark the project by
        // themselves.
        project.ClearDirtyAfterLoad();
        const bool before = c.State();
        const int marks = inter.ModifiedMarkRefreshes;
        ASSERT_NO_FATAL_FAILURE(ClickCell(0, c.Column));
        EXPECT_EQ(c.State(), !before) << "column " << c.Column;
        EXPECT_EQ(inter.Manager->FontContainer().LayerInstance().Layer(), masters.Items(1));
        EXPECT_EQ(inter.LayerUpdates, switches);
        EXPECT_EQ(Panel().SelectedRow(), 1);
        EXPECT_TRUE(project.IsDirty()) << "column " << c.Column;
        EXPECT_GT(inter.ModifiedMarkRefreshes, marks);
        // The second click must restore the value, which covers both directions and leaves the
        // master as it was for the next case.
        ASSERT_NO_FATAL_FAILURE(ClickCell(0, c.Column));
        EXPECT_EQ(c.State(), before);
    }

    // The colour dialog: cancelled, nothing; accepted, the opaque colour.
    auto answer = [](const QColor &aColor) {
        // The dialog is modal and the click doesn't return until it closes. The answer is
        // therefore queued before the click and runs in the dialog's own event loop.
        QTimer::singleShot(0, [aColor] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // An invalid colour stands for pressing Cancel.
            if (!aColor.isValid()) {
                dialog->reject();
                return;
            }
            dialog->setCurrentColor(aColor);
            dialog->accept();
        });
    };
    project.ClearDirtyAfterLoad();
    const TAlphaColor color = first.Color();
    answer(QColor());
    ASSERT_NO_FATAL_FAILURE(ClickCell(0, TMastersListModel::colColor));
    EXPECT_EQ(first.Color(), color);
    // Cancelling must keep the colour and also leave the project unmodified.
    EXPECT_FALSE(project.IsDirty());
    answer(QColor(0x12, 0x34, 0x56, 0x80));
    ASSERT_NO_FATAL_FAILURE(ClickCell(0, TMastersListModel::colColor));
    // The answer had an alpha of 0x80; the stored value keeps red 12, green 34 and blue 56 and has
    // FF in the alpha byte.
    EXPECT_EQ(first.Color(), 0xFF123456u);
    EXPECT_TRUE(project.IsDirty());
    EXPECT_EQ(inter.Manager->FontContainer().LayerInstance().Layer(), masters.Items(1));
    EXPECT_EQ(Panel().SelectedRow(), 1);

    // A click on the name selects the row and shows its layer.
    ASSERT_NO_FATAL_FAILURE(ClickCell(0, TMastersListModel::colName));
    EXPECT_EQ(inter.Manager->FontContainer().LayerInstance().Layer(), &first);
    // Counted from before the first display click, so exactly one switch in the whole test is
    // allowed, the one made by the name.
    EXPECT_EQ(inter.LayerUpdates, switches + 1);
    EXPECT_EQ(Panel().SelectedRow(), 0);
}

// LayerChanged and TupleChanged are called on the panel directly, the way it is told about a
// change made elsewhere. Its row must follow without asking the window for a switch in return,
// which would show in LayerUpdates or in the document's layer.
TEST_F(MastersPanelTest, FollowingALayerChangeSwitchesNothing)
{
    TFakeFrameFont &inter = OpenAndActivate(kPanelInter);
    TFontMasters &masters = inter.Manager->FontContainer().FontMasters();
    TBaseLayer *shown = inter.Manager->FontContainer().LayerInstance().Layer();
    const int switches = inter.LayerUpdates;
    Panel().LayerChanged(masters.Items(2));
    EXPECT_EQ(Panel().SelectedRow(), 2);
    // Here the row is found by location: the tuple of master 1 selects row 1.
    Panel().TupleChanged(masters.Items(1)->Tuple());
    EXPECT_EQ(Panel().SelectedRow(), 1);
    EXPECT_EQ(inter.LayerUpdates, switches);
    EXPECT_EQ(inter.Manager->FontContainer().LayerInstance().Layer(), shown);
    TVarTuple nowhere = masters.Items(1)->Tuple();
    // Moves the first axis off the master: 1 becomes 0.623 and 0 becomes 0.123. Halving alone
    // would leave 0 where it is.
    nowhere[0] = nowhere[0] / 2 + 0.123;
    Panel().TupleChanged(nowhere);
    // A location without a master clears the selection and doesn't keep the last row.
    EXPECT_EQ(Panel().SelectedRow(), -1);
    EXPECT_EQ(inter.LayerUpdates, switches);
}

// The four actions need a selected glyph and a font with more than one master. The first case
// lacks the glyph, the third has a single row, and in both everything is disabled.
TEST_F(MastersPanelTest, ActionsFollowTheFontAndTheSelection)
{
    struct TCase {
        const char *What;
        QString File;
        bool SelectGlyph;
        bool Interpolate, AddLayer, DeleteLayer, MakeCompatible;
    };
    const TCase cases[] = {
        {"no glyph", kPanelInter, false, false, false, false, false},
        {"variable", kPanelInter, true, true, true, true, true},
        {"static, one row", kPanelSans, true, false, false, false, false},
    };
    // The fonts pile up in one window, so the last case also shows that actions enabled for the
    // variable font are disabled again when a static one becomes current.
    for (const TCase &c : cases) {
        TFakeFrameFont &frame = OpenAndActivate(c.File);
        if (c.SelectGlyph) {
            SelectGlyph(frame, U'a');
            fWindow->SetMaster(frame.Manager->FontContainer().FontMasters().Items(0));
        }
        TFrameMasters &panel = Panel();
        EXPECT_EQ(panel.acMasterInterpolate->isEnabled(), c.Interpolate) << c.What;
        EXPECT_EQ(panel.miMasterAddLayer->isEnabled(), c.AddLayer) << c.What;
        EXPECT_EQ(panel.acMasterDeleteLayer->isEnabled(), c.DeleteLayer) << c.What;
        EXPECT_EQ(panel.acMasterMakeCompatible->isEnabled(), c.MakeCompatible) << c.What;
    }
}

TEST_F(MastersPanelTest, InAGlyphWindowOnlyTheGlyphsMastersAreListed)
{
    TFakeFrameFont &inter = OpenAndActivate(kPanelInter);
    TFontMasters &masters = inter.Manager->FontContainer().FontMasters();
    TGlyphContainer &a = SelectGlyph(inter, U'a');
    TFontMaster *dropped = masters.Items(masters.Count() - 1);
    // The glyph loses its layer for this master below, and the default master is to keep its own.
    ASSERT_FALSE(dropped->IsDefault());
    // The overview lists every master; one without the glyph's layer shows
    // nothing under "Other".
    a.Layers().DeleteMaster(dropped);
    fWindow->UpdateMenuAndToolWindows({mcGlyph});
    ASSERT_EQ(Panel().RowCount(), masters.Count());
    // The row stays and still belongs to the master, although the glyph has no layer there.
    EXPECT_EQ(Panel().MasterAt(masters.Count() - 1), dropped);
    EXPECT_EQ(Cell(masters.Count() - 1, TMastersListModel::colOther), QString());
    TFakeFrameGlyph glyph(&inter);
    // The window opens on the default master, whose layer wasn't removed.
    glyph.Layer = masters.DefaultMaster();
    auto *page = new TFakeDocumentPanel(&inter, &glyph);
    fWindow->DockAsTabbedDoc(page, QStringLiteral("a"));
    page->Edit->setFocus();
    QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
    QCoreApplication::sendEvent(fWindow.get(), &posted);
    ASSERT_TRUE(fWindow->ActiveFormInfo().IsGlyph());
    // Without its outline layer the master keeps a row while the glyph
    // has anchors there: "(+)" offers to add the layer.
    TFontContainer &font = inter.Manager->FontContainer();
    fWindow->UpdateMenuAndToolWindows({mcGlyph});
    // Whether the glyph has anchors is looked up in the font and not assumed. With three masters
    // the panel has three rows if it does and two if it doesn't.
    const bool anchored = font.GetFeatureSet().Anchors().ByGlyph(a.GlyphIndex()) != nullptr;
    ASSERT_EQ(Panel().RowCount(), masters.Count() - (anchored ? 0 : 1));
    for (int i = 0; i < Panel().RowCount(); ++i)
        EXPECT_EQ(Cell(i, TMastersListModel::colOther), Panel().MasterAt(i) == dropped ? "(+)" : "") << i;
    // Without anchors nothing holds the row any more, so after the refresh the master must be gone
    // from the list in either case.
    font.GetFeatureSet().Anchors().DeleteByGlyph(a.GlyphIndex());
    fWindow->UpdateMenuAndToolWindows({mcGlyph});
    EXPECT_EQ(Panel().RowCount(), masters.Count() - 1);
    for (int i = 0; i < Panel().RowCount(); ++i)
        EXPECT_NE(Panel().MasterAt(i), dropped);
    // The window is made to forget the glyph frame and the page before the page is deleted and the
    // frame leaves the stack.
    fWindow->ActiveFormInfo().Closed(&glyph);
    fWindow->Documents().Remove(page);
    delete page;
}

TEST_F(MastersPanelTest, SwitchesShowTheProjectsOptionsAndTheSetting)
{
    TFakeFrameFont &sans = OpenAndActivate(kPanelSans);
    // Refers to the project's own set, so the panel's actions are checked by what they store and
    // not only by their check marks.
    TCompatibilityOptions &options = ProjectFile(*sans.Manager).ShowCompatibility;
    options = {};
    TFrameMasters &panel = Panel();
    // Choosing the offset from an empty set also turns the display on.
    panel.acMasterCompOffset->trigger();
    EXPECT_EQ(options, (TCompatibilityOptions{copVisible, copOffset}));
    EXPECT_TRUE(panel.acMasterShowCompatibility->isChecked());
    EXPECT_TRUE(panel.acMasterCompOffset->isChecked());
    // Turning the display off keeps copOffset, so the choice survives while nothing is shown.
    panel.acMasterShowCompatibility->trigger();
    EXPECT_EQ(options, (TCompatibilityOptions{copOffset}));
    EXPECT_FALSE(panel.acMasterShowCompatibility->isChecked());

    // The action toggles, so the setting has to be off for the trigger to turn it on.
    ASSERT_FALSE(fSettings.EditAcrossLayers);
    panel.acMasterEditAcrossLayers->trigger();
    EXPECT_TRUE(fSettings.EditAcrossLayers);
    EXPECT_TRUE(sans.Manager->EditAcrossLayers()) << "the document edits by it";
    EXPECT_TRUE(panel.acMasterEditAcrossLayers->isChecked());
}

TEST_F(MastersPanelTest, ShownByItsKeyTheListHasTheFocusAndRoomForItsRows)
{
    OpenAndActivate(kPanelInter);
    auto *dock = fWindow->findChild<QDockWidget *>(QStringLiteral("dpMasters"));
    // Closed first, since the fixture has already shown it; the command then has to bring it back
    // and move the focus.
    dock->close();
    fWindow->Command(QStringLiteral("acPanelsMasters"))->trigger();
    ASSERT_FALSE(dock->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), Panel().vstMasters);
    // Shown beside the glyph's panels and Transform, it is more than a strip
    // holding its tool bar: Inter's three masters are in view.
    QCoreApplication::processEvents();
    QTreeView *list = Panel().vstMasters;
    // The height of one row comes from the view itself, so the check holds for whatever font and
    // style the test runs with.
    EXPECT_GE(list->viewport()->height(), 3 * list->sizeHintForRow(0));
}

} // namespace
