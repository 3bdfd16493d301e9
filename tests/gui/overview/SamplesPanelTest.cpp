// The Samples panel in the main window: which font it shows, and its double
// click, which hands the selected sample to the active glyph window as a drop
// on its drawing area would.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/SamplesPanel.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/MainFrm.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QTest>

using namespace vt;

namespace {

// The test needs this font installed at this path, and with a glyph count unlike the built-in
// font's.
const QString kOtherFont = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf");

// The glyph count stands in for a font's identity: it is read here through a separate list view
// and later compared with the count in the panel's own view.
int GlyphCountOf(const QString &aFileName)
{
    TSampleGlyphListView view;
    view.LoadTrueTypeFontFromFile(aFileName);
    return view.FontContainer()->Count();
}

TEST(SamplesPanel, ShowsTheSettingsFontOrElseTheBuiltInOne)
{
    const int builtIn = GlyphCountOf(TSampleGlyphListView::BuiltInSampleFontFile());
    const int other = GlyphCountOf(kOtherFont);
    // With equal counts the cases below could not tell which of the two fonts the panel shows.
    ASSERT_NE(builtIn, other);
    struct TCase {
        QString SampleFileName;
        int Glyphs;
    };
    // The cases are no file set, a readable font, a path that does not exist, and an existing file
    // that is not a font. All but the second must end with the built-in font.
    for (const TCase &c : {TCase{QString(), builtIn}, TCase{kOtherFont, other},
                           TCase{QStringLiteral("/nonexistent/sample.ttf"), builtIn},
                           TCase{test::sourcePath(QStringLiteral("CMakeLists.txt")), builtIn}}) {
        shell::TAppSettings settings;
        settings.SampleFileName = c.SampleFileName;
        shell::SetAppSettings(&settings);
        {
            // The inner block destroys the window while the settings it was created with are still
            // installed; only then is the global pointer cleared.
            shell::TMainFormVeltrane window;
            TSampleGlyphListView *view = InstallSamplesPanel(window);
            ASSERT_NE(view, nullptr);
            auto *dock = window.findChild<QDockWidget *>(QStringLiteral("dpSamples"));
            EXPECT_EQ(dock->widget(), view) << "the dock owns the list";
            EXPECT_EQ(view->FontContainer()->Count(), c.Glyphs) << c.SampleFileName.toStdString();
            // Installing the panel already selects one sample, without any click.
            EXPECT_EQ(view->SelectedCount(), 1);
        }
        shell::SetAppSettings(nullptr);
    }
}

class SamplesPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings come before the window, and the font panels before the font is loaded,
        // because loading must add an entry to fPanels->Items(). The window is shown and active
        // first, since keyboard focus is only granted in an active window.
        shell::SetAppSettings(&fSettings);
        fWindow = std::make_unique<shell::TMainFormVeltrane>();
        fPanels = new TFontPanels(*fWindow);
        fSamples = InstallSamplesPanel(*fWindow);
        ASSERT_NE(fSamples, nullptr);
        fWindow->SetDocumentUI(&fUI);
        fWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        fWindow->OnIdle();
        fWindow->LoadFontFile(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")), -1);
        ASSERT_EQ(fPanels->Items().size(), 1) << fUI.Messages().join(u'|').toStdString();
        fFrame = &fPanels->Items().first()->FrameFont();
        ASSERT_TRUE(fFrame->FontManager().FontContainer().GlyphByName(QStringLiteral("A"), fGlyph));
        fGlyphWindow = &fFrame->OpenGlyphWindow(*fGlyph, fFrame->parentWidget(), 0);
        ActivateGlyphWindow();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: documents, window, then settings. This also runs when an
        // assertion in SetUp fails, and the window exists before the first of those.
        fWindow->CloseAllDocuments(false, true);
        fWindow.reset();
        shell::SetAppSettings(nullptr);
    }

    void ActivateGlyphWindow()
    {
        // Activating the dock panel and focusing the canvas may both post events, so they are
        // processed before the window is asked which glyph frame is active.
        fWindow->Documents().Activate(fGlyphWindow->DockPanel());
        fGlyphWindow->Canvas().setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), fGlyphWindow);
    }
    TGlyphListItem *SampleItem(const QString &aName) const
    {
        // Returns null when no sample has the name, which DoubleClick turns into a failure.
        for (TGlyphListItem *item : fSamples->Items())
            if (TGlyphListView::GetRowData(item)->GlyphContainer()->Name() == aName)
                return item;
        return nullptr;
    }
    // As the user double-clicks the sample's cell.
    void DoubleClick(const QString &aName)
    {
        TGlyphListItem *item = SampleItem(aName);
        ASSERT_NE(item, nullptr) << aName.toStdString();
        fSamples->ScrollNodeIntoView(item);
        // The item's rectangle is in list coordinates, but clicks are in viewport coordinates. A
        // centre at y = 500 with the list scrolled by 300 is clicked at y = 200. The offset must
        // be read after ScrollNodeIntoView, which can change it.
        const QPoint at = fSamples->GetItemRect(item).center() - QPoint(0, fSamples->VerticalOffset());
        ASSERT_EQ(fSamples->GetItemAt(at.x(), at.y()), item);
        // The plain click selects the sample, as the first half of a real double click does; the
        // handler acts on the selection.
        QTest::mouseClick(fSamples->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(fSamples->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(fSamples->FirstSelected(), item);
    }
    int Elements() const { return fGlyph->Layers().DefaultMaster()->Outline()->Elements().Count(); }
    // The font's undo history tells whether anything was edited, even where the element count
    // would stay the same.
    bool Changed() { return fFrame->FontManager().UndoRedoRepeat().CanUndo(); }

    shell::TAppSettings fSettings;
    TScriptedDocumentUI fUI;
    std::unique_ptr<shell::TMainFormVeltrane> fWindow;
    TFontPanels *fPanels = nullptr;
    TSampleGlyphListView *fSamples = nullptr;
    TFrameFont *fFrame = nullptr;
    TGlyphContainer *fGlyph = nullptr;
    TFrameGlyph *fGlyphWindow = nullptr;
};

TEST_F(SamplesPanelTest, ADoubleClickAddsTheSampleToTheActiveGlyphWindow)
{
    const int before = Elements();
    // Opening the font and the glyph window must leave nothing to undo, so that the step found
    // later can only come from the double click.
    ASSERT_FALSE(Changed());
    DoubleClick(QStringLiteral("o"));
    EXPECT_EQ(Elements(), before + 2) << "the two contours of the sample's o";
    ASSERT_TRUE(Changed());
    EXPECT_EQ(fFrame->FontManager().UndoRedoRepeat().GetCurrentUndoName(), QStringLiteral("Drag Sample"));
}

TEST_F(SamplesPanelTest, ADoubleClickDoesNothingWhereADropWouldNot)
{
    const int before = Elements();
    // The glyph window refuses samples while it edits colour layers.
    fGlyphWindow->ControllerGlyph().SetSelectionMode(smColorCOLR);
    // DoubleClick itself asserts that the sample was hit and selected, so only the selection mode
    // is left to explain an unchanged glyph.
    DoubleClick(QStringLiteral("o"));
    // Restored so that the next two cases each have a single reason to do nothing.
    fGlyphWindow->ControllerGlyph().SetSelectionMode(smElement);
    // No glyph window is active while the overview is.
    fWindow->Documents().Activate(fPanels->Items().first());
    fFrame->SelectionView()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), nullptr);
    DoubleClick(QStringLiteral("o"));
    // Nothing selected in the list.
    ActivateGlyphWindow();
    fSamples->ClearSelection();
    // The handler is called directly because a mouse click would select the item again.
    fSamples->OnItemDblClick(*fSamples, SampleItem(QStringLiteral("o")));
    // One check covers all three attempts: a sample added by any of them would raise the count and
    // leave an undo step.
    EXPECT_EQ(Elements(), before);
    EXPECT_FALSE(Changed());
}

} // namespace
