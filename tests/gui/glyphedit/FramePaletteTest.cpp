// The palette panel over DejaVu Sans with the default palette: hex colour
// parsing, the working colour's alpha, the foreground entry, a palette
// shorter than the chosen entry, the highlights of a glyph window in
// colour-edit mode, every button's undo step, the colour dialog and the
// warning about equal foreground and background colours; the colour grid's
// cells and the painter's rings and grid lines.
#include "gui/glyphedit/ColorGrid.h"
#include "gui/glyphedit/ColorGridPainter.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/glyphedit/FramePalette.h"

#include "document/ColorGlyphs.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcSpTBXColorButton.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vt {
namespace {

// The overview of the glyph window's document, as the active-panel
// information asks for it.
class TDocumentFrame : public shell::IFrameFont {
public:
    // Keeps only a reference, so the manager must outlive this frame. FontManager() hands it back;
    // the other members are inert answers that satisfy the interface.
    explicit TDocumentFrame(TTrueTypeFontManager &aManager) : fManager(aManager) {}
    bool IsAvailable() const override { return true; }
    void SyncNeeded() override {}
    QString FontDisplayName() const override { return {}; }
    QString ProjectFileName() const override { return {}; }
    QString ProjectName() const override { return {}; }
    // Inert values throughout: -1 as the number, zero glyphs, empty names. A test that needs the
    // window to show real content cannot use this class as it stands.
    int FontNumber() const override { return -1; }
    bool MadeFromTemplate() const override { return false; }
    int GlyphCount() const override { return 0; }
    int SelectedGlyphCount() const override { return 0; }
    void UpdateTheOverview() override {}
    void InvalidateGlyphWindows() override {}
    void RefreshModifiedMark() override {}
    TTrueTypeFontManager &FontManager() const override { return fManager; }
    void SetMadeFromTemplate(bool) override {}
    void InvalidateCaption() override {}
    void SelectGlyph(int) override {}
    void Transform() override {}
    void ImportImage() override {}
    void Find(const shell::TFindRequest &) override {}
    shell::TOverviewGrouping Grouping() const override { return shell::TOverviewGrouping::None; }
    void SetGrouping(shell::TOverviewGrouping) override {}
    shell::TOverviewSorting Sorting() const override { return shell::TOverviewSorting::GlyphIndex; }
    void SetSorting(shell::TOverviewSorting) override {}
    void ReverseSorting() override {}
    void ZoomGrid(shell::TOverviewZoom) override {}
    int FontZoomFactor() const override { return 100; }
    void SetFontZoomFactor(int) override {}
    void EditCommand(shell::TEditCommand, int) override {}
    QWidget *SelectionView() const override { return nullptr; }
    bool ImportFromFiles(const QList<int> &, const QStringList &) override { return false; }
    bool ShowsGlyphAtEnd(int, bool) const override { return false; }
    void UpdateLayer(TBaseLayer *) override {}

private:
    // Not owned. In these tests it refers to the manager held by a TPalettePanel declared earlier
    // in the same scope.
    TTrueTypeFontManager &fManager;
};

// Fixture that joins a loaded font, a scripted user interface and a visible panel. Members are
// destroyed in reverse order, so the panel goes before the manager whose font it shows, and the
// settings go last.
struct TPalettePanel {
    shell::TAppSettings settings;
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    TFramePalette panel;
    // Entries reported through OnPaletteColorIndexChanged, in order, so a test can tell a user's
    // pick from a selection the panel made by itself.
    QList<qint32> picked;

    TPalettePanel()
    {
        // Registers a pointer to a member, not a copy. The destructor has to withdraw it before
        // the settings are destroyed.
        shell::SetAppSettings(&settings);
        manager->SetUI(&ui);
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow. After a failed load the constructor therefore runs on and
        // later checks fail as well.
        EXPECT_TRUE(manager->LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")))
                        .Succeeded());
        // The palette is set up after the font is loaded and before the panel shows it, so
        // Palette(0) exists for every test.
        Font().InitPalette();
        // The callback captures this, so the fixture has to stay where it was built. The tests
        // create it as a local and never move it.
        panel.OnPaletteColorIndexChanged = [this](qint32 aIndex) { picked.append(aIndex); };
        panel.resize(260, 520);
        // The panel must really be shown: isVisible() is true only for a widget whose ancestors
        // are visible too, and several tests ask it about child widgets.
        panel.show();
        // A null glyph stands for no glyph in colour-edit mode, so the panel starts without
        // highlights.
        panel.ShowDocument(manager.get(), nullptr);
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the settings still exist.
    ~TPalettePanel() { shell::SetAppSettings(nullptr); }
    TFontContainer &Font() const { return manager->FontContainer(); }
    // Looks the palette up afresh on each call, so a check after a button click or an undo reads
    // the current state. The index is not checked against the number of palettes.
    TFontPalette &Palette(int aIndex = 0) const { return Font().Palettes()[size_t(aIndex)]; }
    QString LastStep() const { return manager->UndoRedoRepeat().GetCurrentUndoName(); }
    int Steps() const { return manager->UndoRedoRepeat().UndoCount(); }
    // Chooses an entry as a user would, through a real mouse click, so the panel's selection, its
    // controls and the callback all take part. The index must have a cell in the current palette.
    void Pick(int aIndex)
    {
        // Cell rectangles are in viewport coordinates, and a scroll area receives its mouse input
        // through the viewport, so the click goes there and not to the grid itself.
        const QRect cell = panel.ColorGrid().CellRect(aIndex);
        QTest::mouseClick(panel.ColorGrid().viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Sends the text key by key, so the field also passes through every unfinished prefix. A
    // partly typed colour must leave the working colour alone for the tests to hold.
    void TypeHex(const QString &aText)
    {
        // Without clearing first, the keys would be added to the text already in the field.
        panel.edHexColor->clear();
        QTest::keyClicks(panel.edHexColor, aText);
    }
    // The glyph's colour layers, each another glyph painted with the entry.
    TGlyphContainer &ColorGlyph(std::initializer_list<qint32> aEntries) const
    {
        // The layers are put on 'A' and use consecutive glyph indices starting at 'B'. Entries {3,
        // 7, 11} thus give layers 0, 1 and 2, painted with 3, 7 and 11. The font owns the returned
        // glyph.
        TGlyphContainer &base = *Font().Items(Font().GlyphIndexByCodepoint('A'));
        int layer = Font().GlyphIndexByCodepoint('B');
        for (qint32 entry : aEntries)
            Font().AddColorLayer(base.GetGlyphIndex(), layer++, entry);
        return base;
    }
};

// Runs aAnswer on the first modal dialog the next call opens.
template <class TDialog, class TAnswer> void AnswerModal(TAnswer aAnswer)
{
    // Must be called before the action that opens the dialog, because that action blocks until the
    // dialog closes. The zero timer fires once an event loop runs, which is then the dialog's own
    // loop.
    QTimer::singleShot(0, [aAnswer] {
        auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test that queued it.
        ASSERT_TRUE(dialog);
        // The answer has to close the dialog, or the call that opened it never returns.
        aAnswer(*dialog);
    });
}

// Accepted texts must all give the same number, whatever the prefix or letter case. Rejected ones
// must return false and leave the output parameter as it was.
TEST(HexColorTest, SixDigitsAfterAnOptionalPrefix)
{
    for (const char *text : {"#FF8000", "$ff8000", "0XFF8000", "0xff8000", "ff8000", "#fF8000"}) {
        TAlphaColor rgb = 0;
        ASSERT_TRUE(ParseHexColor(QString::fromLatin1(text), rgb)) << text;
        // The result carries no alpha: its top byte is zero, and the caller has to add the alpha
        // of the colour being edited.
        EXPECT_EQ(rgb, 0xFF8000u) << text;
    }
    // Covers too few and too many digits, a letter beyond F at either end, nothing after the
    // prefix, two prefixes in a row, and spaces before or among the digits.
    for (const char *text : {"FF80", "#FF80", "FF800G", "GG8000", "#FF80001", "", "#", "##FF8000", "0x#FF8000",
                             "$#FF8000", " FF8000", "FF 800"}) {
        // A recognisable start value shows that a failed parse writes nothing.
        TAlphaColor rgb = 0x123456;
        EXPECT_FALSE(ParseHexColor(QString::fromLatin1(text), rgb)) << text;
        EXPECT_EQ(rgb, 0x123456u) << text;
    }
}

// Only the lower three bytes may change when a hex text is typed. Each case starts from the same
// colour, so an unchanged result means the text was rejected and not that it happened to match.
TEST(FramePaletteTest, TypedHexColoursKeepTheAlpha)
{
    TPalettePanel w;
    w.Pick(3);
    // Alpha 128 is 0x80, which differs from fully opaque, so a parser result that reset the alpha
    // would show.
    w.panel.seAlpha->setValue(128);
    ASSERT_EQ(w.panel.WorkingColor() >> 24, 128u);
    const TAlphaColor before = w.panel.WorkingColor();
    // Valid texts give 0x80FF8000, the typed colour under the kept alpha 0x80. Invalid ones expect
    // the colour from before the typing.
    const struct {
        const char *Typed;
        TAlphaColor Expected;
    } cases[] = {
        {"#FF8000", 0x80FF8000}, {"$ff8000", 0x80FF8000}, {"0XFF8000", 0x80FF8000}, {"ff8000", 0x80FF8000},
        {"FF80", before},        {"FF800G", before},      {"#GG8000", before},
    };
    for (const auto &c : cases) {
        // Puts the colour back between cases by typing its six digits, padded with zeros. This
        // works only because typing keeps the alpha, which the next line confirms.
        w.TypeHex(QStringLiteral("#%1").arg(before & 0xFFFFFF, 6, 16, QLatin1Char('0')));
        ASSERT_EQ(w.panel.WorkingColor(), before);
        w.TypeHex(QString::fromLatin1(c.Typed));
        EXPECT_EQ(w.panel.WorkingColor(), c.Expected) << c.Typed;
    }
    // The controls show the colour; typing changes nothing in the font.
    w.TypeHex(QStringLiteral("ff8000"));
    // FF, 80 and 00 appear as 255, 128 and 0. The checks mix the trb and se controls, so both
    // kinds must follow the text field.
    EXPECT_EQ(w.panel.trbRed->value(), 255);
    EXPECT_EQ(w.panel.seGreen->value(), 128);
    EXPECT_EQ(w.panel.seBlue->value(), 0);
    EXPECT_EQ(w.panel.trbAlpha->value(), 128);
    // Neither the alpha change nor the typing reached the undo list; only the working colour was
    // edited.
    EXPECT_EQ(w.Steps(), 0);
}

// Each channel is set through one control of its pair, alternating between the two kinds. The
// edits stay in the working colour until Apply writes them into the palette as one undo step.
TEST(FramePaletteTest, ChannelControlsEditTheWorkingColourAndApplyStoresIt)
{
    TPalettePanel w;
    w.Pick(2);
    w.panel.trbRed->setValue(0x12);
    w.panel.seGreen->setValue(0x34);
    w.panel.trbBlue->setValue(0x56);
    w.panel.seAlpha->setValue(0x78);
    // Alpha is the top byte, followed by red, green and blue: 0x78, 0x12, 0x34, 0x56.
    EXPECT_EQ(w.panel.WorkingColor(), 0x78123456u);
    // The hex text leaves out the alpha, so 0x78 does not appear in it.
    EXPECT_EQ(w.panel.edHexColor->text(), QStringLiteral("#123456"));
    EXPECT_EQ(w.panel.seRed->value(), 0x12) << "the twin of each control follows";
    w.panel.btnApply->click();
    EXPECT_EQ(w.LastStep(), QStringLiteral("Set Palette Color"));
    EXPECT_EQ(w.Palette().fColors[2], 0x78123456u);
    w.manager->PerformUndo();
    // The palette is read again after the undo; the stored colour must no longer be the applied
    // one.
    EXPECT_NE(w.Palette().fColors[2], 0x78123456u);
}

// The foreground entry is chosen by clicking its label instead of a cell. It has no cell in the
// grid, cannot be deleted or edited here, and replaces the editors with a text.
TEST(FramePaletteTest, TheForegroundEntryShowsTheInformationText)
{
    TPalettePanel w;
    w.Pick(4);
    // Makes sure the button was enabled for an ordinary entry, so that its later disabled state is
    // due to the foreground entry.
    ASSERT_TRUE(w.panel.btnDeleteColor->isEnabled());
    EXPECT_EQ(w.panel.lblForeground->palette().color(QPalette::WindowText), QColor(Qt::white))
        << "the caption contrasts with the black foreground";
    QTest::mouseClick(w.panel.lblForeground, Qt::LeftButton);
    EXPECT_EQ(w.panel.SelectedIndex(), kForegroundPaletteEntry);
    EXPECT_EQ(w.picked.last(), kForegroundPaletteEntry);
    // The panel and the grid differ on purpose here: the panel holds the special entry while the
    // grid has no cell to select.
    EXPECT_EQ(w.panel.ColorGrid().SelectedIndex(), -1);
    EXPECT_TRUE(w.panel.pnlInformation->isVisible());
    EXPECT_EQ(w.panel.pnlInformation->text(),
              QStringLiteral("The foreground color is a special color that is determined by the host application."));
    EXPECT_FALSE(w.panel.pnlColorEditors->isVisible());
    EXPECT_FALSE(w.panel.btnDeleteColor->isEnabled());
    // Apply stays enabled although it has no effect on this entry, so its state alone does not
    // tell whether a click will store anything.
    EXPECT_TRUE(w.panel.btnApply->isEnabled());
    EXPECT_EQ(w.panel.WorkingColor(), w.Palette().fForegroundColor);
    // The inner frame turns to the contrast of the (black) foreground.
    EXPECT_EQ(w.panel.shpForegroundInner->palette().color(QPalette::WindowText), QColor(Qt::white));
    w.panel.btnApply->click();
    EXPECT_EQ(w.Steps(), 0) << "Apply does nothing for the foreground entry";
    // A cell again: the editors come back.
    w.Pick(1);
    EXPECT_FALSE(w.panel.pnlInformation->isVisible());
    EXPECT_TRUE(w.panel.pnlColorEditors->isVisible());
    EXPECT_EQ(w.panel.shpForegroundInner->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// A click on the empty part of the grid is a pick too: it reports -1 and clears the selection, and
// the controls fall back to zero and an empty text.
TEST(FramePaletteTest, PickingBesideTheCellsChoosesNoEntry)
{
    TPalettePanel w;
    w.Pick(5);
    ASSERT_EQ(w.picked, QList<qint32>{5});
    const QPoint beside(w.panel.ColorGrid().viewport()->width() - 2, w.panel.ColorGrid().viewport()->height() - 2);
    // Guards the chosen point: with another panel size or more colours a cell could lie in the
    // corner, and the click would select it.
    ASSERT_EQ(w.panel.ColorGrid().CellAt(beside), -1);
    QTest::mouseClick(w.panel.ColorGrid().viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(w.picked.last(), -1);
    EXPECT_EQ(w.panel.SelectedIndex(), -1);
    EXPECT_FALSE(w.panel.btnApply->isEnabled());
    EXPECT_FALSE(w.panel.btnDeleteColor->isEnabled());
    EXPECT_EQ(w.panel.trbRed->value(), 0);
    EXPECT_TRUE(w.panel.edHexColor->text().isEmpty());
    // Clicking a disabled button has no effect in Qt, so no step is recorded.
    w.panel.btnApply->click();
    EXPECT_EQ(w.Steps(), 0) << "no entry takes the colour";
    // The right button picks as well.
    const QRect cell = w.panel.ColorGrid().CellRect(7);
    QTest::mouseClick(w.panel.ColorGrid().viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_EQ(w.panel.SelectedIndex(), 7);
    EXPECT_EQ(w.panel.WorkingColor(), w.Palette().fColors[7]);
}

// The chosen index is carried over when the palette changes and is cut to the last entry if it is
// too large: 10 in a palette of three becomes 2.
TEST(FramePaletteTest, AShorterPaletteSelectsItsLastEntry)
{
    TPalettePanel w;
    TFontPalette shorter;
    shorter.fColors = {0xFF010101, 0xFF020202, 0xFF030303};
    w.Font().Palettes().push_back(shorter);
    // The palette was added directly to the font, behind the panel's back, so the document is
    // shown again to refill the palette list.
    w.panel.ShowDocument(w.manager.get(), nullptr);
    ASSERT_EQ(w.panel.cmbPalettes->count(), 2);
    EXPECT_EQ(w.panel.cmbPalettes->itemText(1), QStringLiteral("Palette 2"));
    w.Pick(10);
    w.panel.cmbPalettes->setCurrentIndex(1);
    // Choosing a palette in the list also changes the font's current palette, not just what the
    // panel displays.
    EXPECT_EQ(w.Font().ColorPaletteIndex(), 1);
    EXPECT_EQ(w.panel.ColorGrid().Count(), 3);
    EXPECT_EQ(w.panel.SelectedIndex(), 2);
    EXPECT_EQ(w.panel.ColorGrid().SelectedIndex(), 2);
    EXPECT_EQ(w.panel.WorkingColor(), 0xFF030303u);
    // Deleting is offered because two palettes exist; the last remaining one may not be deleted.
    EXPECT_TRUE(w.panel.btnDeletePalette->isEnabled());
}

// Highlights come from the glyph's layers: all of them if none is selected, otherwise the selected
// ones in the order of selection. With a selection, the last one also becomes the panel's current
// entry.
TEST(FramePaletteTest, SelectedColourLayersAreHighlightedTheLastOneCurrent)
{
    TPalettePanel w;
    TGlyphContainer &glyph = w.ColorGlyph({3, 7, 11});
    // Entry 0 is used by none of the layers, so it shows whether the highlights moved the current
    // entry.
    w.Pick(0);
    // Without a selection every layer's entry, the current entry stays.
    w.panel.ShowDocument(w.manager.get(), &glyph);
    EXPECT_EQ(w.panel.ColorGrid().Highlights(), (QList<int>{3, 7, 11}));
    EXPECT_EQ(w.panel.SelectedIndex(), 0);
    // Layers are selected in the order 2, 0, against their order in the glyph. The expected {11,
    // 3} therefore proves that the order of selection counts, and the last one, 3, becomes
    // current.
    glyph.EditColorGlyphs().ColorGlyphSelection().AddSelection(2);
    glyph.EditColorGlyphs().ColorGlyphSelection().AddSelection(0);
    w.panel.ShowDocument(w.manager.get(), &glyph);
    EXPECT_EQ(w.panel.ColorGrid().Highlights(), (QList<int>{11, 3}));
    EXPECT_EQ(w.panel.SelectedIndex(), 3);
    EXPECT_EQ(w.panel.ColorGrid().SelectedIndex(), 3);
    EXPECT_EQ(w.panel.WorkingColor(), w.Palette().fColors[3]);
    // The one recorded pick is the click on entry 0. Following the layers must not call the
    // callback.
    EXPECT_TRUE(w.picked.size() == 1) << "the highlights do not count as a pick";
    // No glyph in colour-edit mode: no highlights.
    w.panel.ShowDocument(w.manager.get(), nullptr);
    EXPECT_TRUE(w.panel.ColorGrid().Highlights().isEmpty());
}

// Goes through SetData, which works from the active form, instead of handing the glyph over
// directly. The same window gives highlights or none depending on its selection mode.
TEST(FramePaletteTest, SetDataHighlightsTheActiveGlyphWindowsLayersInColourMode)
{
    TPalettePanel w;
    TGlyphContainer &glyph = w.ColorGlyph({5, 9});
    TDocumentFrame document(*w.manager);
    // Declared after the fixture and the document, so it is destroyed before both of the objects
    // it refers to. The last argument, the main window, is null here.
    TDockPanelGlyph page(&document, nullptr, *w.manager, nullptr);
    page.resize(600, 400);
    page.show();
    TFrameGlyph &window = page.FrameGlyph();
    window.SetGlyphContainer(&glyph);
    window.Initialize(nullptr, 0);
    shell::TActiveFormInfo info;
    info.Activate(&window);

    window.ControllerGlyph().SetSelectionMode(smElement);
    w.panel.SetData(info);
    EXPECT_TRUE(w.panel.ColorGrid().Highlights().isEmpty()) << "outline editing";
    // Outline editing empties the layer selection, so the layer is chosen
    // back in colour editing.
    window.ControllerGlyph().SetSelectionMode(smColorCOLR);
    // Layer 1 is the second one, painted with entry 9, so only 9 is highlighted and not 5.
    glyph.EditColorGlyphs().ColorGlyphSelection().AddSelection(1);
    w.panel.SetData(info);
    EXPECT_EQ(w.panel.ColorGrid().Highlights(), QList<int>{9});
    EXPECT_EQ(w.panel.SelectedIndex(), 9);
    // The paint bucket of a window without the main window has no panel.
    EXPECT_EQ(window.GetSelectedPaletteIndex(), -1);
    // The overview active: no highlights.
    info.Activate(&document);
    w.panel.SetData(info);
    EXPECT_TRUE(w.panel.ColorGrid().Highlights().isEmpty());
    // The document itself is still shown: its single palette stays in the list while the
    // highlights are gone.
    EXPECT_EQ(w.panel.cmbPalettes->count(), 1);
}

// Runs the buttons as one sequence on the same font, comparing after each click the font, the grid
// and the palette list. Every click must add exactly one step to the undo list.
TEST(FramePaletteTest, EveryButtonIsOneUndoStep)
{
    TPalettePanel w;
    // Read once before the first click; the expected counts are relative to it and so do not
    // depend on the size of the default palette.
    const int colors = w.Palette().Count();
    struct TButtonCase {
        QPushButton *Button;
        const char *Step;
        int Palettes;
        int Colors;
    };
    // In order: each starts where the one before ended.
    const TButtonCase cases[] = {
        {w.panel.btnAddPalette, "Add Palette", 2, colors},
        {w.panel.btnDeletePalette, "Delete Palette", 1, colors},
        {w.panel.btnAddColor, "Add Color", 1, colors + 1},
        {w.panel.btnDeleteColor, "Delete Color", 1, colors},
    };
    int steps = 0;
    for (const TButtonCase &c : cases) {
        // A disabled button would ignore the click, so this stops the test before the counts
        // become misleading.
        ASSERT_TRUE(c.Button->isEnabled()) << c.Step;
        c.Button->click();
        EXPECT_EQ(w.Steps(), ++steps) << c.Step;
        EXPECT_EQ(w.LastStep(), QString::fromLatin1(c.Step));
        EXPECT_EQ(int(w.Font().Palettes().size()), c.Palettes) << c.Step;
        EXPECT_EQ(w.Palette().Count(), c.Colors) << c.Step;
        EXPECT_EQ(w.panel.ColorGrid().Count(), c.Colors) << c.Step;
        EXPECT_EQ(w.panel.cmbPalettes->count(), c.Palettes) << c.Step;
        if (QString::fromLatin1(c.Step) == QStringLiteral("Add Color")) {
            // The old count is the index of the appended entry, since indices start at zero.
            EXPECT_EQ(w.panel.SelectedIndex(), colors) << "the new entry is chosen";
            EXPECT_EQ(w.panel.ColorGrid().SelectedIndex(), colors);
        }
    }
    // One palette left: deleting it is not offered.
    EXPECT_FALSE(w.panel.btnDeletePalette->isEnabled());
    // A colour in use is refused by the controller, which says why.
    w.ColorGlyph({6});
    // Building the layer directly in the font adds no undo step, so the step count below still has
    // to match the one from the loop.
    w.Pick(6);
    w.panel.btnDeleteColor->click();
    EXPECT_EQ(w.Steps(), steps);
    // Must stop the test if there is no message, because last() may not be called on an empty
    // list.
    ASSERT_FALSE(w.ui.Messages().isEmpty());
    EXPECT_TRUE(w.ui.Messages().last().startsWith(QStringLiteral("This color can't be removed"))) << w.ui.Messages().last().toStdString();
}

// The dialog is given an opaque colour, yet the entry keeps its alpha of 64, which is 0x40.
// Accepting stores the colour at once, without a click on Apply.
TEST(FramePaletteTest, TheColourDialogKeepsTheAlphaAndApplies)
{
    TPalettePanel w;
    w.Pick(1);
    w.panel.seAlpha->setValue(64);
    // Queued first, because the click below returns only after the dialog has been closed.
    AnswerModal<QColorDialog>([](QColorDialog &aDialog) {
        aDialog.setCurrentColor(QColor(0x20, 0x40, 0x60));
        aDialog.accept();
    });
    w.panel.btnSelectColor->click();
    EXPECT_EQ(w.panel.WorkingColor(), 0x40204060u);
    EXPECT_EQ(w.LastStep(), QStringLiteral("Set Palette Color"));
    EXPECT_EQ(w.Palette().fColors[1], 0x40204060u);
}

// The warning does not prevent the change: both colours are stored and each is an undo step of its
// own.
TEST(FramePaletteTest, EqualForegroundAndBackgroundAreStoredThenWarned)
{
    TPalettePanel w;
    // MakeColor with three channels gives an opaque colour, hence the FF in the expected value. No
    // answer is queued here, since the two colours still differ.
    w.panel.btnColorForeground->SetColorActive(MakeColor(0x11, 0x22, 0x33));
    EXPECT_EQ(w.LastStep(), QStringLiteral("Set Foreground Color"));
    EXPECT_EQ(w.Palette().fForegroundColor, 0xFF112233u);
    QString warning;
    // The text is captured by reference, which holds because the box is answered while the call
    // below is still running.
    AnswerModal<QMessageBox>([&warning](QMessageBox &aBox) {
        warning = aBox.text();
        aBox.accept();
    });
    w.panel.btnColorBackground->SetColorActive(MakeColor(0x11, 0x22, 0x33));
    EXPECT_EQ(w.LastStep(), QStringLiteral("Set Background Color"));
    EXPECT_EQ(w.Palette().fBackgroundColor, 0xFF112233u);
    EXPECT_EQ(warning, QStringLiteral("Background and foreground color should not be the same."));
    EXPECT_EQ(w.Steps(), 2);
}

// Shows a null manager after a real one, so the panel also has to drop what it displayed before.
// The editors stay visible but are disabled.
TEST(FramePaletteTest, WithoutADocumentEverythingIsDisabled)
{
    TPalettePanel w;
    w.panel.ShowDocument(nullptr, nullptr);
    EXPECT_EQ(w.panel.SelectedIndex(), -1);
    EXPECT_EQ(w.panel.cmbPalettes->count(), 0);
    EXPECT_EQ(w.panel.ColorGrid().Count(), 0);
    // The element type is spelled out because the controls are of different classes and share only
    // their base class.
    for (QWidget *control :
         std::initializer_list<QWidget *>{w.panel.cmbPalettes, w.panel.btnAddPalette, w.panel.btnDeletePalette,
                                          w.panel.btnAddColor, w.panel.btnDeleteColor, w.panel.btnApply,
                                          w.panel.trbRed, w.panel.seAlpha, w.panel.edHexColor,
                                          w.panel.btnSelectColor, w.panel.btnColorForeground, w.panel.pnlForeground})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(w.panel.pnlColorEditors->isVisible());
    // click() does nothing on a disabled button, so the former document must not gain a step.
    w.panel.btnAddPalette->click();
    EXPECT_EQ(w.Steps(), 0);
    // Optional picture for looking at the panel by eye, saved to the path in the variable. It
    // comes last because it shows the document again and adds colour layers to the font.
    if (qEnvironmentVariableIsSet("VELTRANE_TEST_SCREENSHOT")) {
        w.panel.ShowDocument(w.manager.get(), &w.ColorGlyph({2, 3}));
        w.panel.grab().save(qEnvironmentVariable("VELTRANE_TEST_SCREENSHOT"));
    }
}

// Uses the panel installed in a main window, which is a different object from the fixture's own;
// the fixture supplies the font and settings. The glyph window reaches the panel through the main
// window it was given.
TEST(FramePaletteTest, InstalledInTheMainWindowItFollowsItsUpdatesAndFeedsThePaintBucket)
{
    QTemporaryDir home;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The configuration directory is redirected before the main window is created, so the test
    // works with an empty temporary one instead of the user's.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // Declared before the fixture and the window, so the old value comes back only after both have
    // been destroyed.
    const auto restore = qScopeGuard([&oldConfig] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    TPalettePanel w;
    w.settings.FactoryDefaults = true;
    auto window = std::make_unique<shell::TMainFormVeltrane>();
    TFramePalette *panel = InstallPalettePanel(*window);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(window->findChild<QDockWidget *>(QStringLiteral("dpPalette"))->isAncestorOf(panel));
    // A glyph window of the main window applies the panel's entry.
    TDockPanelGlyph page(nullptr, nullptr, *w.manager, window.get());
    panel->ShowDocument(w.manager.get(), nullptr);
    panel->SetSelectedIndex(6);
    EXPECT_EQ(page.FrameGlyph().GetSelectedPaletteIndex(), 6);
    // The window's update cycle refreshes it: no document is active.
    window->UpdateMenuAndToolWindows({mcAny});
    EXPECT_EQ(panel->SelectedIndex(), -1);
    // The paint bucket asks the panel anew, so it loses its entry together with the panel.
    EXPECT_EQ(page.FrameGlyph().GetSelectedPaletteIndex(), -1);
    EXPECT_FALSE(panel->btnAddPalette->isEnabled());
}

// Works out positions by hand for a viewport of 169 by 161 pixels: eight columns of 20 use 160
// pixels and leave 9 spare at the right.
TEST(ColorGridTest, CellsOfTwentyPixelsWrapToTheWidth)
{
    TColorGrid grid;
    // The frame is added on both sides so that the viewport, which holds the cells, gets exactly
    // the intended size.
    grid.resize(169 + 2 * grid.frameWidth(), 161 + 2 * grid.frameWidth());
    grid.show();
    // The expected pixel values hold for 96 dots per inch, so the test stops at any other
    // resolution.
    ASSERT_EQ(grid.logicalDpiX(), 96);
    TFontPalette palette = DefaultFontPalette();
    grid.SetPalette(&palette);
    EXPECT_EQ(grid.Count(), 19);
    EXPECT_EQ(grid.CellSize(), 20);
    EXPECT_EQ(grid.Columns(), 8);
    // Index 9 is row 1, column 1, with eight cells in the row above it.
    EXPECT_EQ(grid.CellRect(9), QRect(20, 20, 20, 20));
    // Column 45 / 20 = 2 and row 25 / 20 = 1 give 1 * 8 + 2 = 10.
    EXPECT_EQ(grid.CellAt(QPoint(45, 25)), 10);
    EXPECT_EQ(grid.CellAt(QPoint(165, 5)), -1) << "beside the last column";
    // Column 3 of row 2 would be index 19, but the last of the 19 entries is 18.
    EXPECT_EQ(grid.CellAt(QPoint(70, 45)), -1) << "after the last cell";
    // The copy is the grid's own.
    palette.fColors.clear();
    EXPECT_EQ(grid.Count(), 19);
    int changes = 0;
    grid.OnSelectionChange = [&changes] { ++changes; };
    EXPECT_TRUE(grid.SelectOnly(18));
    // An index past the end is refused: the selection stays at 18 and the callback is not called,
    // so the count remains 1.
    EXPECT_FALSE(grid.SelectOnly(19));
    EXPECT_EQ(grid.SelectedIndex(), 18);
    EXPECT_EQ(changes, 1);
    // A null palette empties the grid and drops the selection as well.
    grid.SetPalette(nullptr);
    EXPECT_EQ(grid.Count(), 0);
    EXPECT_EQ(grid.SelectedIndex(), -1);
}

// The painter's pixels for a 20-pixel cell at (20, 0) in a 60 x 30 image.
struct TPaintedCell {
    QImage Image{60, 30, QImage::Format_RGB32};
    // Paints one cell onto a grey image. The painter is local, so it has finished with the image
    // by the time a test reads pixels.
    explicit TPaintedCell(TColorCell aCell)
    {
        Image.fill(Qt::gray);
        QPainter canvas(&Image);
        TColorGridPainter().PaintCell(canvas, aCell);
    }
    // Masks out the top byte, so the result can be compared with plain six-digit colours.
    QRgb At(int aX, int aY) const { return Image.pixel(aX, aY) & 0xFFFFFF; }
};

// Checks single pixels of a cell that covers x 20 to 39 and y 0 to 19, changing one flag at a
// time. Neighbouring cells share their grid lines, so some pixels lie just outside the rectangle.
TEST(ColorGridPainterTest, FillRingsAndGridLines)
{
    constexpr QRgb black = 0x000000, white = 0xFFFFFF, fill = 0x336699;
    TColorCell cell{QRect(20, 0, 20, 20), 0x20336699};
    const TPaintedCell plain(cell);
    EXPECT_EQ(plain.At(30, 10), fill) << "alpha is ignored";
    EXPECT_EQ(plain.At(39, 10), black) << "right grid line";
    EXPECT_EQ(plain.At(30, 0), black) << "top grid line";
    EXPECT_EQ(plain.At(30, 20), black) << "bottom grid line, on the next row";
    // Both pixels must still have the grey of the image, so the top line may not reach into column
    // 19.
    EXPECT_EQ(plain.At(19, 0), plain.At(19, 10)) << "the left edge belongs to the neighbour";
    EXPECT_EQ(plain.At(20, 10), fill);

    cell.FirstColumn = true;
    const TPaintedCell first(cell);
    EXPECT_EQ(first.At(20, 10), black) << "the first column closes its outline";

    cell.FirstColumn = false;
    cell.Highlighted = true;
    const TPaintedCell highlighted(cell);
    // Outer ring on the grid lines (the left one on the neighbour's), then
    // white, then black, then the fill.
    EXPECT_EQ(highlighted.At(19, 10), black);
    EXPECT_EQ(highlighted.At(20, 10), white);
    EXPECT_EQ(highlighted.At(21, 10), black);
    EXPECT_EQ(highlighted.At(22, 10), fill);
    // Seen from the top, the outer ring is on the grid line at y 0, white follows at 1 and black
    // at 2.
    EXPECT_EQ(highlighted.At(30, 1), white);
    EXPECT_EQ(highlighted.At(30, 2), black);
    // The bottom grid line is at y 20, outside the rectangle, so the white ring inside it falls on
    // the last row of the cell.
    EXPECT_EQ(highlighted.At(30, 19), white) << "grown by one pixel at the bottom";
    EXPECT_EQ(highlighted.At(38, 10), white);

    cell.Selected = true;
    const TPaintedCell selected(cell);
    int dots = 0;
    // Counts black pixels among the 17 of the upper white ring. More than 4 but fewer than 17
    // means a broken line, without fixing where its dots begin.
    for (int x = 21; x < 38; ++x)
        dots += selected.At(x, 1) == black;
    EXPECT_GT(dots, 4) << "a dotted line over the white ring";
    EXPECT_LT(dots, 17);
    EXPECT_EQ(selected.At(21, 10), black);
    cell.Highlighted = false;
    // Compares the whole images, so the selected state must draw the highlight rings by itself.
    EXPECT_EQ(TPaintedCell(cell).Image, selected.Image) << "selected alone shows the same rings";
}

} // namespace
} // namespace vt
