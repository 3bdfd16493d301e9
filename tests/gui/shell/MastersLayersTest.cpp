// Masters and layers through the main window over real fonts: the add-master
// drop-down, a target closed after it was built, the variation location
// onto a master, Alt+. and Alt+, and the compatibility options.
#include "ShellFakes.h"

#include "document/FontContainer.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/FrameMasters.h"
#include "gui/shell/VariationBox.h"
#include "gui/shell/MainFrm.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QTreeView>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// The fonts are read from fixed system paths. Where one isn't installed, Open records a failure at
// the load and the test goes on, so the failures after it are only consequences.
const QString Sans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString Inter = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");

// Every test begins with a shown, active main window and no document. Open adds a font without
// making it current; Activate does that by the panel's index, in the order of opening. A test then
// drives the window and reads the outcome from the font manager in the returned frame.
class MastersLayersTest : public TOwnSettingsTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone; the wrapper
        // makes this one stop as well.
        ASSERT_NO_FATAL_FAILURE(TOwnSettingsTest::SetUp());
        // Set before the window is built, so that its constructor already meets this value.
        fSettings.FactoryDefaults = true;
        fWindow = std::make_unique<TMainFormVeltrane>();
        fPanels = std::make_unique<TFakeDocumentPanels>(*fWindow);
        // The window gets a bare pointer; the fixture keeps the ownership, so fPanels has to
        // outlive the window.
        fWindow->SetDocumentPanels(fPanels.get());
        fWindow->show();
        // The tests move the keyboard focus and press shortcuts, which needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        fWindow->OnIdle();
    }
    void TearDown() override
    {
        // Left to the destructor, fPanels would go first, being declared after fWindow. Resetting
        // the window here destroys it while the panels it points to still exist, and before the
        // base class takes its settings down.
        fWindow.reset();
        TOwnSettingsTest::TearDown();
    }

    // The name only becomes the frame's DisplayName, which the add-master menu prints. Frames
    // holds pointers, so a frame returned earlier stays valid when a second font is opened.
    TFakeFrameFont &Open(const QString &aFileName, const QString &aName)
    {
        std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
        // EXPECT and not ASSERT: a fatal assertion can only stand in a function that returns void.
        EXPECT_TRUE(manager->LoadFontFromFileEx(aFileName).Succeeded());
        fPanels->AddDocumentPanel(std::move(manager), false);
        TFakeFrameFont &frame = *fPanels->Frames.back();
        frame.DisplayName = aName;
        return frame;
    }
    // aPanel must be the index of an existing fake panel, as the cast's result is used unchecked.
    // Focus goes to the panel's edit first, then the window is told that the active form changed,
    // and it finds the new one.
    void Activate(int aPanel)
    {
        auto *page = dynamic_cast<TFakeDocumentPanel *>(fPanels->Panels()[aPanel]);
        page->Edit->setFocus();
        QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
        // sendEvent delivers at once and takes no ownership, so an event on the stack will do;
        // processEvents then runs whatever the change has queued.
        QCoreApplication::sendEvent(fWindow.get(), &posted);
        QCoreApplication::processEvents();
    }
    static QString NameCell(const TFrameMasters &aPanel, int aRow)
    {
        return aPanel.vstMasters->model()->index(aRow, 1).data().toString();
    }
    // Separators become "-", so that one comparison of lists checks the grouping along with the
    // texts and their order.
    static QStringList Texts(const QMenu &aMenu)
    {
        QStringList texts;
        for (QAction *item : aMenu.actions())
            texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }

    std::unique_ptr<TMainFormVeltrane> fWindow;
    std::unique_ptr<TFakeDocumentPanels> fPanels;
};

TEST_F(MastersLayersTest, AddMasterDropDownListsEveryOpenFont)
{
    TFakeFrameFont &a = Open(Sans, QStringLiteral("Sans"));
    TFakeFrameFont &b = Open(Inter, QStringLiteral("Inter"));
    // Sans is made current, which makes it the font that receives the masters; Inter is only a
    // source.
    Activate(0);
    const TFontMasters &interMasters = b.Manager->FontContainer().FontMasters();
    // The expected menu depends on this: Inter gets a submenu because it has several masters,
    // while Sans is one plain entry made of its display name and its master's name.
    ASSERT_GT(interMasters.Count(), 1);
    QMenu menu;
    fWindow->FillAddMasterPopup(menu);
    const QString sansMaster = a.Manager->FontContainer().FontMasters().Items(0)->Name().trimmed();
    EXPECT_EQ(Texts(menu), QStringList({"New Empty Master", "Copy from Current Location", "-",
                                        "Sans " + sansMaster, "Inter"}));
    // In the submenu the entry for all masters is at 0 and the separator at 1, so master i stands
    // at i + 2.
    QStringList sub{"All from Inter", "-"};
    for (int i = 0; i < interMasters.Count(); ++i)
        sub << interMasters.Items(i)->Name().trimmed();
    EXPECT_EQ(Texts(*menu.actions().last()->menu()), sub);

    // Built again, the same list: the drop-down is emptied first.
    fWindow->FillAddMasterPopup(menu);
    EXPECT_EQ(menu.actions().size(), 5);
    const int before = a.Manager->FontContainer().FontMasters().Count();
    // Index 2 is Inter's first master. The submenu is fetched anew, because the second filling
    // replaced the actions of the first.
    menu.actions().last()->menu()->actions()[2]->trigger();
    EXPECT_EQ(a.Manager->FontContainer().FontMasters().Count(), before + 1);
}

// The menu is filled while Inter is open and used after it has closed, so its actions outlive the
// document they were built for. Triggering them must leave the current font as it was.
TEST_F(MastersLayersTest, AClosedTargetAddsNothing)
{
    TFakeFrameFont &a = Open(Sans, QStringLiteral("Sans"));
    Open(Inter, QStringLiteral("Inter"));
    Activate(0);
    QMenu menu;
    fWindow->FillAddMasterPopup(menu);
    QMenu *inter = menu.actions().last()->menu();
    ASSERT_NE(inter, nullptr);
    // The actions are taken before the page closes, and the menu isn't filled again.
    QList<QAction *> items = inter->actions();
    ASSERT_TRUE(fWindow->CloseDocumentPage(dynamic_cast<QWidget *>(fPanels->Panels()[1])));
    const int before = a.Manager->FontContainer().FontMasters().Count();
    // Both kinds of entry are tried: 0 adds all masters, 2 a single one.
    items[0]->trigger();
    items[2]->trigger();
    EXPECT_EQ(a.Manager->FontContainer().FontMasters().Count(), before);
}

// OwnsLayer tells the two states apart: false while the instance shows a master's own layer, true
// once it holds an interpolated layer of its own.
TEST_F(MastersLayersTest, SlidersOntoAMasterShowItsOwnLayer)
{
    TFakeFrameFont &b = Open(Inter, QStringLiteral("Inter"));
    Activate(0);
    TFontMasters &masters = b.Manager->FontContainer().FontMasters();
    TFontMaster *last = masters.Items(masters.Count() - 1);
    fWindow->VariationCoordinatesChanged(last->Coordinates());
    TBaseLayerInstance &shown = b.Manager->SelectedLayerInstance();
    EXPECT_EQ(shown.Layer(), last);
    EXPECT_FALSE(shown.OwnsLayer());

    TVarCoordinates between;
    between.Assign(masters.Items(0)->Coordinates());
    // The other axes stay at the first master. Axis 0 goes to the middle plus 1, so from 100 and
    // 900 it would be 501; the extra unit avoids a master that sits exactly halfway.
    between[0] = (masters.Items(0)->Coordinates()[0] + last->Coordinates()[0]) / 2 + 1;
    fWindow->VariationCoordinatesChanged(between);
    EXPECT_TRUE(shown.OwnsLayer()) << "an interpolation";
}

// The expectation is computed for each instance: FindByCoordinates says whether a master lies at
// its location, and the shown layer must be that master or an interpolation accordingly.
TEST_F(MastersLayersTest, ANamedInstanceShowsItsLocation)
{
    TFakeFrameFont &b = Open(Inter, QStringLiteral("Inter"));
    Activate(0);
    TFontContainer &font = b.Manager->FontContainer();
    const TVarInstances &instances = font.VarInstances();
    ASSERT_GT(instances.Count(), 2);
    TBaseLayerInstance &shown = font.LayerInstance();
    int onMasters = 0;
    for (int i = 0; i < instances.Count(); ++i) {
        fWindow->SetVarInstance(*instances.Items(i));
        TFontMaster *master = nullptr;
        const bool atMaster = font.FontMasters().FindByCoordinates(instances.Items(i)->Coordinates(), master);
        onMasters += atMaster;
        EXPECT_EQ(shown.OwnsLayer(), !atMaster) << "instance " << i;
        if (atMaster) {
            EXPECT_EQ(shown.Layer(), master);
        }
    }
    // At least one instance has to lie on a master and at least one between them, or the loop
    // would have tested just one of the two outcomes.
    EXPECT_GT(onMasters, 0);
    EXPECT_LT(onMasters, instances.Count());
}

TEST_F(MastersLayersTest, NextAndPreviousLayerWrap)
{
    TFakeFrameFont &b = Open(Inter, QStringLiteral("Inter"));
    Activate(0);
    TFontMasters &masters = b.Manager->FontContainer().FontMasters();
    const int count = masters.Count();
    // Starting at the last master makes the very first step wrap to index 0; the step back then
    // wraps from 0 to count - 1.
    fWindow->SetMaster(masters.Items(count - 1));
    fWindow->Command(QStringLiteral("acLayerNext"))->trigger();
    EXPECT_EQ(b.Manager->SelectedLayerInstance().Layer(), masters.Items(0));
    fWindow->Command(QStringLiteral("acLayerPrevious"))->trigger();
    EXPECT_EQ(b.Manager->SelectedLayerInstance().Layer(), masters.Items(count - 1));
    EXPECT_EQ(fWindow->Command(QStringLiteral("acLayerNext"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Period));
}

TEST_F(MastersLayersTest, CompatibilityOptionsExcludeEachOther)
{
    TFakeFrameFont &a = Open(Sans, QStringLiteral("Sans"));
    Activate(0);
    // A reference into the project, so each toggle through the window shows up here without
    // reading it again.
    TCompatibilityOptions &options = ProjectFile(*a.Manager).ShowCompatibility;
    options = TCompatibilityOptions{copAllMasters};
    // The start has no copVisible. Toggling copIncompatible removes copAllMasters and adds
    // copVisible too; toggling copAllMasters then swaps the pair back.
    fWindow->ToggleCompatibility(copIncompatible);
    EXPECT_EQ(options, (TCompatibilityOptions{copVisible, copIncompatible}));
    fWindow->ToggleCompatibility(copAllMasters);
    EXPECT_EQ(options, (TCompatibilityOptions{copVisible, copAllMasters}));
    options = TCompatibilityOptions{};
    fWindow->ToggleCompatibility(copOffset);
    EXPECT_EQ(options, (TCompatibilityOptions{copVisible, copOffset}));
    // Switching copOffset off again leaves copVisible on, so the set does not return to empty.
    fWindow->ToggleCompatibility(copOffset);
    EXPECT_EQ(options, (TCompatibilityOptions{copVisible}));
}

TEST_F(MastersLayersTest, TheMastersPanelFollowsTheShownLayerAndTheOverviewsDocument)
{
    TFakeFrameFont &b = Open(Inter, QStringLiteral("Inter"));
    Activate(0);
    TFontMasters &masters = b.Manager->FontContainer().FontMasters();
    const int count = masters.Count();
    ASSERT_GE(count, 2);
    TFrameMasters &panel = fWindow->Masters();
    ASSERT_EQ(panel.RowCount(), count);
    // Only the beginning is compared, as the panel adds " (default)" to the default master's name.
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(NameCell(panel, i).startsWith(masters.Items(i)->Name().trimmed())) << NameCell(panel, i).toStdString();
    fWindow->SetMaster(masters.Items(1));
    EXPECT_EQ(panel.SelectedRow(), 1);
    EXPECT_EQ(b.Manager->FontContainer().LayerInstance().Layer(), masters.Items(1))
        << "the overview's layer, at which its glyph windows open";
    // The key of the hidden item, as the user presses it.
    QTest::keyClick(fWindow.get(), Qt::Key_Period, Qt::AltModifier);
    // With three masters this is row 2; with two it wraps to row 0.
    EXPECT_EQ(panel.SelectedRow(), 2 % count);
    EXPECT_EQ(b.Manager->FontContainer().LayerInstance().Layer(), masters.Items(2 % count));

    // An interpolated location marks no entry; the next step starts at the first.
    TVarCoordinates between;
    between.Assign(masters.Items(0)->Coordinates());
    between[0] = (masters.Items(0)->Coordinates()[0] + masters.Items(count - 1)->Coordinates()[0]) / 2 + 1;
    fWindow->VariationCoordinatesChanged(between);
    // -1 means that no row is selected.
    EXPECT_EQ(panel.SelectedRow(), -1);
    fWindow->Command(QStringLiteral("acLayerNext"))->trigger();
    EXPECT_EQ(b.Manager->FontContainer().LayerInstance().Layer(), masters.Items(0));
}

TEST_F(MastersLayersTest, TheVariationBoxShowsTheLocationAndMovesTheLayer)
{
    TVariationBox &box = fWindow->Variations();
    EXPECT_TRUE(box.Sliders().isEmpty()) << "no document";
    TFakeFrameFont &b = Open(Inter, QStringLiteral("Inter"));
    Activate(0);
    TFontMasters &masters = b.Manager->FontContainer().FontMasters();
    const int count = masters.Count();
    fWindow->SetMaster(masters.Items(count - 1));
    const TVarCoordinates &last = masters.Items(count - 1)->Coordinates();
    ASSERT_EQ(box.Sliders().size(), last.Count());
    // A slider holds whole positions, so the location read back may differ slightly from the
    // master's.
    for (int i = 0; i < last.Count(); ++i)
        EXPECT_NEAR(box.Coordinates()[i], last[i], 0.01) << "axis " << i;
    const TVarCoordinates &first = masters.Items(0)->Coordinates();
    // A slider's position is the coordinate times the axis factor: 12.5 at a factor of 10 would be
    // 125. Rounding keeps a product just below a whole number from losing a step. The axes move
    // one after another, so the layer is checked only after the last.
    for (int i = 0; i < first.Count(); ++i)
        box.Sliders()[i]->setValue(int(std::lround(first[i] * box.Factor(i))));
    EXPECT_EQ(b.Manager->FontContainer().LayerInstance().Layer(), masters.Items(0)) << "the master's own layer";
    ASSERT_TRUE(fWindow->CloseDocumentPage(dynamic_cast<QWidget *>(fPanels->Panels()[0])));
    // The refresh is asked for explicitly after closing; with no document left, both the sliders
    // and the rows must be gone.
    fWindow->UpdateMenuAndToolWindows({mcAny});
    EXPECT_TRUE(box.Sliders().isEmpty());
    EXPECT_EQ(fWindow->Masters().RowCount(), 0);
}

// Without synchronised coordinates a master chosen in a glyph window changes that window's layer
// alone. With them the document's layer moves too and the glyph windows are repainted.
TEST_F(MastersLayersTest, AGlyphWindowSwitchesAloneUnlessCoordinatesAreSynchronised)
{
    TFakeFrameFont &b = Open(Inter, QStringLiteral("Inter"));
    Activate(0);
    TFontMasters &masters = b.Manager->FontContainer().FontMasters();
    TBaseLayer *documentLayer = b.Manager->FontContainer().LayerInstance().Layer();
    // The window's glyph, as its controller keeps it selected.
    b.Manager->SelectedGlyphList().SelectSingleGlyph(b.Manager->FontContainer().GlyphIndexByCodepoint('a'));
    TFakeFrameGlyph glyph(&b);
    // The glyph window begins on the document's layer, so a later difference comes from SetMaster.
    glyph.Layer = documentLayer;
    auto *page = new TFakeDocumentPanel(&b, &glyph);
    fWindow->DockAsTabbedDoc(page, QStringLiteral("A"));
    page->Edit->setFocus();
    QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
    QCoreApplication::sendEvent(fWindow.get(), &posted);
    ASSERT_TRUE(fWindow->ActiveFormInfo().IsGlyph());
    fWindow->SetMaster(masters.Items(1));
    EXPECT_EQ(glyph.Layer, masters.Items(1));
    EXPECT_EQ(b.Manager->FontContainer().LayerInstance().Layer(), documentLayer);
    EXPECT_EQ(fWindow->Masters().SelectedRow(), 1) << "the window's layer";
    b.Manager->FontContainer().SetSyncCoordinates(true);
    // Only an increase is required, not an exact number of repaints.
    const int repaints = b.GlyphWindowRepaints;
    fWindow->SetMaster(masters.Items(0));
    EXPECT_EQ(b.Manager->FontContainer().LayerInstance().Layer(), masters.Items(0));
    EXPECT_GT(b.GlyphWindowRepaints, repaints);
    // The glyph frame lives on the stack and the page is deleted here, so the window must let go
    // of both before they disappear.
    fWindow->ActiveFormInfo().Closed(&glyph);
    fWindow->Documents().Remove(page);
    delete page;
}

} // namespace
