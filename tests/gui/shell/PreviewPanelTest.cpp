// The Preview panel over a real font: its margins and splitter rule, the
// feature list and presets, the script and language lists, the shaped
// output line against HarfBuzz's glyph names, and a shaping failure.
#include "ShellFakes.h"

#include "document/DocumentTestData.h"
#include "support/TestPaths.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "framework/System.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/variations/VarInstances.h"
#include "gui/shell/FramePreview.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/MainFrm.h"
#include "layout/OpenTypeFeature.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QDockWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

const QString kPreviewSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// The reference data as the program loads it: the feature tag list and the
// preview text history belong to the process-wide module.
class PreviewReferenceData : public test::ReferenceDataEnvironment {
public:
    // The base class loads the reference data first and the module is created on top of it.
    // TearDown goes the other way round, so the module never outlives that data.
    void SetUp() override
    {
        test::ReferenceDataEnvironment::SetUp();
        CreateGlobalNonDataModule(nullptr);
    }
    void TearDown() override
    {
        // The module is a process-wide pointer, so what one test changes in its tags or texts
        // stays for the next. Tests that rely on a value set it first or put it back.
        delete dmGlobalNon;
        test::ReferenceDataEnvironment::TearDown();
    }
};

// The constant exists for the side effect of its initialiser, which runs before main and so before
// RUN_ALL_TESTS, when gtest must already know the environment. Gtest takes ownership of the object
// and deletes it.
const bool ReferenceData = [] {
    ::testing::AddGlobalTestEnvironment(new PreviewReferenceData);
    return true;
}();

class PreviewPanelTest : public TOwnSettingsTest {
protected:
    // A fatal failure in the base SetUp returns only from that function, so the wrapper is needed
    // to stop here as well. The settings are written before the window is built, which takes its
    // preview text, size and preset from them.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TOwnSettingsTest::SetUp());
        // The position in cbFeatures: 1 is the default preset, while other tests here use 0 for
        // Custom and 3 for None.
        fSettings.PreviewFeatures = 1;
        fSettings.PreviewSampleText = QStringLiteral("office affluent fjord");
        fSettings.PreviewSampleFontSize = 24;
        // The design layout, not the one an earlier test left in the settings folder.
        fSettings.FactoryDefaults = true;
        fWindow = std::make_unique<TMainFormVeltrane>();
        fWindow->resize(1200, 800);
        fWindow->show();
        // Which document is active depends on focus, so the window has to be the active one before
        // a test docks a panel.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        fWindow->OnIdle();
    }
    // The window writes its preview settings back when it closes, so it must go before the base
    // class takes the settings down.
    void TearDown() override
    {
        fWindow.reset();
        TOwnSettingsTest::TearDown();
    }

    // Opens the font into a fake overview and makes it the active panel.
    void OpenFont(const QString &aFileName, TFakeFrameFont *aFont = nullptr)
    {
        TFakeFrameFont &font = aFont ? *aFont : fFont;
        font.Manager = CreateFontManager();
        const TActionStatus status = font.Manager->LoadFontFromFileEx(aFileName);
        ASSERT_TRUE(status.Succeeded()) << status.fInfo.toStdString();
        auto *panel = new TFakeDocumentPanel(&font);
        fPage = panel;
        fWindow->DockAsTabbedDoc(panel, font.DisplayName);
        panel->Edit->setFocus();
        // The window learns of the new active panel through this event. It is sent directly, so it
        // has been handled when sendEvent returns, and for that reason it may live on the stack; a
        // posted event would have to be on the heap.
        QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
        QCoreApplication::sendEvent(fWindow.get(), &posted);
        QCoreApplication::processEvents();
        // Forces the update now, with everything marked as changed, instead of waiting for the
        // idle moment.
        fWindow->UpdateMenuAndToolWindows({mcAny});
    }
    TFramePreview &Preview() { return fWindow->Preview(); }
    // The output line names the shaped glyphs in order, each after a slash, which lets the tests
    // compare shaping as text instead of pixels.
    QString Output() { return Preview().edPreviewOutput->text(); }

    TFakeFrameFont fFont;
    // A second font for tests that have two documents open. Loading into fFont again would replace
    // the manager that the first panel still uses.
    TFakeFrameFont fOtherFont;
    QWidget *fPage = nullptr;
    // Declared last, so it would be destroyed first, before the fonts its panels point to.
    std::unique_ptr<TMainFormVeltrane> fWindow;
};

TEST(PreviewLayoutTest, MarginsGrowWithTheSizeRoundingHalfToEven)
{
    // From 18 up the values fit size / 12 with halves going to the even neighbour: 18 is 1.5 and
    // gives 2, 30 is 2.5 and also gives 2, 42 is 3.5 and gives 4, 66 is 5.5 and gives 6. Rounding
    // halves up would give 3 for 30. Sizes 8 and 12 add nothing.
    const std::pair<int, int> cases[] = {{8, 0}, {12, 0}, {18, 2}, {30, 2}, {42, 4}, {66, 6}};
    for (const auto &[size, growth] : cases)
        EXPECT_EQ(PreviewMarginGrowth(size), growth) << size;
}

TEST(PreviewLayoutTest, SplitterCollapsesBelowHalfTheMinimum)
{
    // At 96 dpi the minimum is 120 and the maximum 500. A drag below 60, half the minimum, closes
    // the list (59 gives 0), from 60 on it snaps to 120, in between the dragged width stays, and
    // 800 is cut to 500.
    const std::pair<int, int> cases[] = {{0, 0}, {50, 0}, {59, 0}, {60, 120}, {70, 120}, {200, 200}, {800, 500}};
    for (const auto &[dragged, width] : cases)
        EXPECT_EQ(PreviewFeatureListWidth(dragged, 96), width) << dragged;
    // At 192 dpi the minimum is 240 and its half 120, so 100 closes the list although it would
    // have given 120 at 96 dpi, and 130 snaps to 240.
    EXPECT_EQ(PreviewFeatureListWidth(100, 192), 0) << "the minimum scales with the density";
    EXPECT_EQ(PreviewFeatureListWidth(130, 192), 240);
}

TEST_F(PreviewPanelTest, ThePanelIsVisibleOnAFirstStart)
{
    EXPECT_TRUE(fWindow->findChild<QDockWidget *>(QStringLiteral("dpPreview"))->isVisible());
    // Text and size come from the settings, so the controls are filled even while the panel is
    // disabled.
    EXPECT_EQ(Preview().edPreviewText->currentText(), QStringLiteral("office affluent fjord"));
    EXPECT_EQ(Preview().sePreviewSize->value(), 24);
    EXPECT_FALSE(Preview().isEnabled()) << "no document yet";
}

TEST_F(PreviewPanelTest, DefaultPresetShapesAsHarfBuzz)
{
    OpenFont(kPreviewSans);
    ASSERT_TRUE(Preview().isEnabled());
    // Asks for the shaped line at once, so the comparison does not depend on when the window would
    // refresh.
    Preview().RequestPreviewUpdate({mcAny});
    // hb-shape DejaVuSans.ttf "office affluent fjord"
    EXPECT_EQ(Output(), QStringLiteral("/o/uniFB03/c/e/space/a/uniFB04/u/e/n/t/space/f/j/o/r/d"));
    EXPECT_FALSE(Preview().Bitmap().isNull());
    // Runs only when the variable is set, and its value is the file the picture goes to. It has no
    // part in the result of the test.
    if (qEnvironmentVariableIsSet("VELTRANE_TEST_SCREENSHOT"))
        fWindow->grab().save(qEnvironmentVariable("VELTRANE_TEST_SCREENSHOT"));

    // No update is requested here: changing the preset must reshape the line by itself. Without
    // features both ligatures fall apart into single letters.
    Preview().cbFeatures->setCurrentIndex(3);
    EXPECT_EQ(Output(), QStringLiteral("/o/f/f/i/c/e/space/a/f/f/l/u/e/n/t/space/f/j/o/r/d")) << "None";
}

TEST_F(PreviewPanelTest, APaintDoesNotAskForTheNextPaint)
{
    OpenFont(kPreviewSans);
    // Counts the drawing's paints while the event loop runs with nothing to do.
    struct TPaintCounter : QObject {
        int paints = 0;
        // Returning false lets each event go on to the paint box, so counting does not change what
        // is being measured.
        bool eventFilter(QObject *, QEvent *aEvent) override
        {
            paints += aEvent->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    // The counter is a local object and goes before the window does. Qt removes an event filter by
    // itself when the filter object is destroyed.
    Preview().pbPreview->installEventFilter(&counter);
    // One requested paint. The first loop gives it about 100 ms to arrive, together with anything
    // left over from opening the font, hence the allowance of 2.
    Preview().pbPreview->update();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    const int settled = counter.paints;
    // The same wait again with nothing requested. If painting caused another paint, the count
    // would go on growing here.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    EXPECT_LE(settled, 2);
    EXPECT_EQ(counter.paints, settled) << "an idle preview keeps painting itself";
}

TEST_F(PreviewPanelTest, ACheckListClickSelectsCustom)
{
    OpenFont(kPreviewSans);
    QListWidget &list = *Preview().clbFeatures;
    ASSERT_GT(list.count(), 1);
    const QList<QListWidgetItem *> shaper = list.findItems(QStringLiteral("_shaper"), Qt::MatchExactly);
    // Makes shaper[0] valid, and shows that the entry is listed exactly once.
    ASSERT_EQ(shaper.size(), 1);
    // Only "_shaper" checked: no tags, the script shaper on.
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setCheckState(Qt::Unchecked);
    // Setting the state from code reports a change just as a click does, and the panel answers by
    // moving the preset to Custom.
    shaper[0]->setCheckState(Qt::Checked);
    EXPECT_EQ(Preview().cbFeatures->currentIndex(), 0) << "Custom";
    // "_shaper" is a line in the list but no feature tag: it sets OpenTypeDesignerLayoutMode and
    // leaves the tag list empty.
    EXPECT_EQ(dmGlobalNon->FeatureTags().Count(), 0);
    EXPECT_TRUE(fSettings.OpenTypeDesignerLayoutMode);

    const QList<QListWidgetItem *> liga = list.findItems(QStringLiteral("liga"), Qt::MatchExactly);
    ASSERT_EQ(liga.size(), 1) << "a tag of several features is listed once";
    shaper[0]->setCheckState(Qt::Unchecked);
    liga[0]->setCheckState(Qt::Checked);
    EXPECT_FALSE(fSettings.OpenTypeDesignerLayoutMode);
    ASSERT_EQ(dmGlobalNon->FeatureTags().Count(), 1);
    EXPECT_EQ(dmGlobalNon->FeatureTags().SaveToString(), QStringLiteral("liga"));
    // With liga as the only tag the line is the same as under the default preset, so both
    // ligatures come from this one feature.
    EXPECT_EQ(Output(), QStringLiteral("/o/uniFB03/c/e/space/a/uniFB04/u/e/n/t/space/f/j/o/r/d"));
}

TEST_F(PreviewPanelTest, AutoScriptForcesAutoLanguage)
{
    OpenFont(kPreviewSans);
    QComboBox &scripts = *Preview().cbOTLFScripts;
    QComboBox &languages = *Preview().cbOTLFLanguages;
    ASSERT_GT(scripts.count(), 1);
    EXPECT_EQ(scripts.itemText(0), QStringLiteral("Auto"));
    // The entry is found by the start of its text, so whatever follows "Latin" does not matter.
    // The check below wants more than 0, because 0 is Auto and -1 means not found.
    const int latin = scripts.findText(QStringLiteral("Latin"), Qt::MatchStartsWith);
    ASSERT_GT(latin, 0);
    scripts.setCurrentIndex(latin);
    // QComboBox emits activated only when the user makes the choice, not on setCurrentIndex, so
    // the test emits it to reach the panel's handler.
    emit scripts.activated(latin);
    EXPECT_NE(languages.itemText(0), QStringLiteral("Auto"));
    TScriptLanguageInfo info;
    Preview().GetScriptLanguageInfo(fFont.Manager->FontContainer().GetFeatureSet(), info);
    EXPECT_TRUE(info.IsValid());

    // Back to Auto: the language list must shrink to its single Auto entry, whatever was offered
    // for Latin.
    scripts.setCurrentIndex(0);
    emit scripts.activated(0);
    ASSERT_EQ(languages.count(), 1);
    EXPECT_EQ(languages.currentText(), QStringLiteral("Auto"));
    // The same info object is passed again with its Latin values still in it, so the null pointers
    // below show that the call clears it and does not just leave it alone.
    Preview().GetScriptLanguageInfo(fFont.Manager->FontContainer().GetFeatureSet(), info);
    EXPECT_EQ(info.Script, nullptr);
    EXPECT_EQ(info.Language, nullptr);
}

TEST_F(PreviewPanelTest, AFontWithoutLineHeightShowsTheShapingFailure)
{
    // A new, empty document has no vertical metrics: the line height is 0.
    fFont.Manager = std::make_unique<TTrueTypeFontManager>();
    // The steps of OpenFont without the loading, since this document comes from no file.
    auto *panel = new TFakeDocumentPanel(&fFont);
    fWindow->DockAsTabbedDoc(panel, fFont.DisplayName);
    panel->Edit->setFocus();
    QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
    QCoreApplication::sendEvent(fWindow.get(), &posted);
    QCoreApplication::processEvents();
    fWindow->UpdateMenuAndToolWindows({mcAny});
    Preview().RequestPreviewUpdate({mcAny});
    // The failure is reported in the output line, in place of the glyph names.
    EXPECT_EQ(Output(), QStringLiteral("Shaping engine failed."));
}

TEST_F(PreviewPanelTest, InstancesShowTheSelectedGlyphAtEachNamedInstance)
{
    OpenFont(kPreviewSans);
    Preview().btnPreviewInstances->setChecked(true);
    EXPECT_EQ(Output(), QString()) << "no glyph selected";
    TTrueTypeFontManager &manager = *fFont.Manager;
    // The selection lives in the font manager and the preview reads it from there. The update
    // below passes only mcGlyphSelection, so that flag alone must be enough to refresh.
    manager.SelectedGlyphList().SelectSingleGlyph(manager.FontContainer().GlyphIndexByCodepoint('a'));
    Preview().RequestPreviewUpdate({mcGlyphSelection});
    // One glyph name for each named instance. The number is taken from the font, so the test does
    // not fix how many a font without variations reports.
    EXPECT_EQ(Output(), QStringLiteral("/a").repeated(manager.FontContainer().VarInstances().Count()))
        << "a single font's own style";

    // Inter's roman has nine named weights.
    OpenFont(QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"), &fOtherFont);
    TTrueTypeFontManager &inter = *fOtherFont.Manager;
    inter.SelectedGlyphList().SelectSingleGlyph(inter.FontContainer().GlyphIndexByCodepoint('a'));
    Preview().RequestPreviewUpdate({mcGlyphSelection});
    EXPECT_EQ(Output(), QStringLiteral("/uni0061").repeated(9));
    Preview().btnPreviewInstances->setChecked(false);
    // The preview now follows Inter, which was docked last. Its names for the first letters of
    // "office" are uni006F and uni0066.
    EXPECT_TRUE(Output().startsWith(QStringLiteral("/uni006F/uni0066"))) << "the text again";
}

// With "All Instances" down, the preview follows each glyph the overview
// selects, through the window's update at the idle moment; with it up, a
// selection leaves the text.
TEST_F(PreviewPanelTest, AllInstancesFollowEveryGlyphSelection)
{
    OpenFont(kPreviewSans);
    TTrueTypeFontManager &manager = *fFont.Manager;
    const int instances = manager.FontContainer().VarInstances().Count();
    // Kept so that the end of the test can show the very same line coming back.
    const QString text = Output();
    Preview().btnPreviewInstances->setChecked(true);
    // The third step returns to a glyph shown before, so the preview has to follow each change and
    // not only the first sight of a glyph.
    for (const char32_t character : {U'a', U'b', U'a'}) {
        manager.SelectedGlyphList().SelectSingleGlyph(manager.FontContainer().GlyphIndexByCodepoint(character));
        // Goes through the window and the event loop, with no direct call to the preview, because
        // the path from a selection to the redraw is what is under test.
        fWindow->RouteChange({mcGlyphSelection});
        QCoreApplication::processEvents();
        EXPECT_EQ(Output(), (QStringLiteral("/") + QChar(character)).repeated(instances)) << char(character);
    }
    Preview().btnPreviewInstances->setChecked(false);
    ASSERT_EQ(Output(), text);
    // The loop ended on 'a', so choosing 'b' is a real change, and the unchanged line is not down
    // to a selection that stayed the same.
    manager.SelectedGlyphList().SelectSingleGlyph(manager.FontContainer().GlyphIndexByCodepoint('b'));
    fWindow->RouteChange({mcGlyphSelection});
    QCoreApplication::processEvents();
    EXPECT_EQ(Output(), text);
}

TEST_F(PreviewPanelTest, TextThatFitsLeavesTheScrollBarAtRest)
{
    OpenFont(kPreviewSans);
    QScrollBar &bar = *Preview().sbPreview;
    // Maximum and page step are both 1 when the text fits, so these values mean that there is
    // nothing to scroll.
    EXPECT_EQ(bar.maximum(), 1);
    EXPECT_EQ(bar.pageStep(), 1);
    QString many;
    for (int i = 0; i < 60; ++i)
        many += QStringLiteral("line /newline");
    // "/newline" in the text breaks the line, so sixty repeats give far more lines than the
    // drawing can show.
    Preview().SetPreviewText(many, false);
    EXPECT_GT(bar.maximum(), 1);
    EXPECT_EQ(bar.pageStep(), Preview().pbPreview->height());
    // The wheel moves a third of the page, Ctrl+wheel is left to others.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // One notch down, which Qt reports as -120. Starting from 0, the bar must end at a third of
    // the page, in whole numbers.
    QCoreApplication::sendEvent(Preview().pbPreview, &down);
    EXPECT_EQ(bar.value(), bar.pageStep() / 3);
    QWheelEvent ctrl(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Preview().pbPreview, &ctrl);
    // The value is the one from the wheel step before, so the event with Ctrl moved nothing.
    EXPECT_EQ(bar.value(), bar.pageStep() / 3);
}

TEST_F(PreviewPanelTest, ClosingTheDocumentLeavesAnEmptyPreview)
{
    OpenFont(kPreviewSans);
    ASSERT_FALSE(Output().isEmpty());
    // The page is closed first and the manager destroyed after it, as in the program. From then on
    // the preview must not hold on to the font.
    ASSERT_TRUE(fWindow->CloseDocumentPage(fPage));
    // The document goes with its panel.
    fFont.Manager.reset();
    QCoreApplication::processEvents();
    fWindow->UpdateMenuAndToolWindows({mcAny});
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A mouse move over the drawing reaches the preview's own handler with no document behind it,
    // which has to cope with the missing font.
    QCoreApplication::sendEvent(Preview().pbPreview, &move);
    EXPECT_TRUE(Output().isEmpty());
    EXPECT_FALSE(Preview().isEnabled());
}

TEST_F(PreviewPanelTest, SettingsGoBackWhenTheWindowCloses)
{
    Preview().sePreviewSize->setValue(42);
    Preview().edPreviewText->setEditText(QStringLiteral("Hamburg"));
    Preview().cbFeatures->setCurrentIndex(0);
    // The tags belong to the shared module, so they are cleared first; an earlier test may have
    // left some behind.
    dmGlobalNon->FeatureTags().Clear();
    dmGlobalNon->FeatureTags().AddFeature(QStringLiteral("smcp"));
    // The write-back happens while the window is being destroyed, so the settings can be checked
    // only after this line. The reset in TearDown then finds an empty pointer and does nothing.
    fWindow.reset();
    EXPECT_EQ(fSettings.PreviewSampleFontSize, 42);
    EXPECT_EQ(fSettings.PreviewSampleText, QStringLiteral("Hamburg"));
    EXPECT_EQ(fSettings.PreviewFeatures, 0);
    EXPECT_EQ(fSettings.PreviewFeatureTags, QStringLiteral("smcp"));
}

TEST_F(PreviewPanelTest, EditPreviewTextOpensThePreviewPageAndTakesItsListAfterOK)
{
    // A copy, since the list in the module is about to be replaced. The guard below puts it back
    // even when an ASSERT leaves the test early, because later tests share the module.
    const QStringList before = dmGlobalNon->PreviewText();
    const auto restore = qScopeGuard([before] { dmGlobalNon->PreviewText() = before; });
    QList<int> pages;
    bool accept = false;
    // Stands in for the options dialog: it notes the page asked for, and its return value tells
    // the window whether OK was pressed. Since accept is captured by reference, the test can
    // switch from Cancel to OK between two triggers.
    fWindow->OnShowOptions = [&](int aPage) {
        pages << aPage;
        // As the dialog's OK hands its list back.
        if (accept)
            dmGlobalNon->PreviewText() = {QStringLiteral("Zebra"), QStringLiteral("Quagga")};
        return accept;
    };
    QAction *edit = nullptr;
    for (QAction *action : Preview().findChild<QMenu *>(QStringLiteral("pmPreview"))->actions())
        if (action->text() == QStringLiteral("Edit Preview Text..."))
            edit = action;
    ASSERT_NE(edit, nullptr);
    // Typed text that is in neither list. It must survive when the entries of the combo box are
    // replaced.
    Preview().edPreviewText->setEditText(QStringLiteral("kept"));
    const QString stored = QDir(TSystemUtils::GetSettingsFolder()).filePath(QStringLiteral("preview.txt"));
    // An earlier run may have left the file in the settings folder, and then the check after
    // Cancel would mean nothing.
    QFile::remove(stored);

    edit->trigger();
    EXPECT_EQ(pages, QList<int>{2}) << "the Preview page";
    EXPECT_FALSE(QFile::exists(stored)) << "Cancel writes nothing";

    accept = true;
    edit->trigger();
    // Both the combo box and the file must take the new list after OK. The box holds exactly the
    // two new entries while its edit line keeps the typed text.
    ASSERT_EQ(Preview().edPreviewText->count(), 2);
    EXPECT_EQ(Preview().edPreviewText->itemText(1), QStringLiteral("Quagga"));
    EXPECT_EQ(Preview().edPreviewText->currentText(), QStringLiteral("kept"));
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One text per line, in UTF-8, with no line break after the last one.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("Zebra\nQuagga"));
}

} // namespace

// The colour fixture (tools/oracle/colour_fixtures.py): A's layers red and
// blue on the palette's white; in monochrome the outlines alone.
TEST_F(PreviewPanelTest, ColourGlyphsShowTheirPaletteColoursInTheColourModes)
{
    QTemporaryDir folder;
    // Builds the font in the temporary folder, which lives until the end of the test.
    test::runOracle(QStringLiteral("colour_fixtures.py"), {folder.path()});
    OpenFont(folder.filePath(QStringLiteral("colour.ttf")));
    // Draws the same text in the given mode and returns the set of colours found in the picture.
    // The tests then ask only whether a colour occurs, so neither positions nor blended edge
    // pixels matter.
    const auto colours = [this](TGlyphDrawMode aMode) {
        // The window hands its settings to the document as the program does.
        fSettings.GlyphDrawMode = aMode;
        // The draw mode is held in two places, the program's settings and the document's own, and
        // both are set so that they agree.
        fFont.Manager->UI().Settings().GlyphDrawMode = int(aMode);
        Preview().SetPreviewText(QStringLiteral("AAB"), false);
        Preview().RequestPreviewUpdate({mcAny});
        // In this format the alpha of each pixel reads as opaque, which is what qRgb produces too,
        // so the values can be compared directly.
        const QImage image = Preview().Bitmap().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found.insert(image.pixel(x, y));
        return found;
    };
    const QSet<QRgb> colour = colours(gdmColorIfAvailable);
    EXPECT_TRUE(colour.contains(qRgb(255, 0, 0)));
    EXPECT_TRUE(colour.contains(qRgb(0, 0, 255)));
    EXPECT_TRUE(colour.contains(qRgb(255, 255, 255))) << "the palette's background";
    // The same text once more: with red and blue gone, the colours seen before came from the mode
    // and not from the text or the window.
    const QSet<QRgb> plain = colours(gdmMonochrome);
    EXPECT_FALSE(plain.contains(qRgb(255, 0, 0)));
    EXPECT_FALSE(plain.contains(qRgb(0, 0, 255)));
}
