// The designer's preview, proofing window and explorer on DejaVu Sans,
// offscreen: the feature presets and the check list over the program-wide
// tag list, the size limit, empty and long texts; the trace list with its
// compact mode, the break point commands and the glyph filter; the
// explorer's search and its three filters.
#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "gui/otdesigner/DesignerPreview.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/OpenTypeDesignerProofingForm.h"
#include "gui/otdesigner/OpenTypeDesignerSearchForm.h"
#include "gui/otdesigner/ProofingTraceModel.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/MainFormPosition.h"
#include "layout/FeatureSetLookup.h"
#include "layout/LayoutExplorer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/GlyphRun.h"
#include "layout/shaping/ShapingTrace.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QImage>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

// Drives a real designer form from inside the callback through which the font manager opens it.
// Run installs that callback, asks the manager to show the designer, and hands the laid-out form
// and its preview to the test's script, which is finished before Run returns. The manager and its
// imported font are shared by the suite, while settings, tag list and scripted UI are new for each
// test. What the form has to find at opening must therefore be set before Run. The trace model
// test at the end builds its own data and needs no form.
class DesignerProofingTest : public ::testing::Test {
protected:
    // The raw static pointer takes over ownership here and gives it up in TearDownTestSuite, so
    // the imported font lives from the first test to the last.
    static void SetUpTestSuite() { fFontManager = CreateFontManager().release(); }
    static void TearDownTestSuite()
    {
        delete fFontManager;
        fFontManager = nullptr;
    }
    void SetUp() override
    {
        // Only the first test finds the container empty and imports the font; later ones reuse it.
        // A test that altered the font would therefore pass its change on to those after it.
        if (fFontManager->FontContainer().Count() == 0) {
            TOpenTypeImporter importer(fFontManager->FontContainer());
            importer.ImportFromFile(vt::test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")));
        }
        // The manager outlives the fixture object, so it has to be pointed at this test's UI each
        // time; the one it was given before has been destroyed.
        fFontManager->SetUI(&fUI);
        // The program-wide tag list the previews share; gone with fGlobal.
        dmGlobalNon = &fGlobal;
        // Three glyphs with one letter repeated. Tests that keep this text count on it: the output
        // reads "/A/V/A" and the hit test must find exactly three glyphs.
        fSettings.OpenTypeDesignerPreviewSampleText = QStringLiteral("AVA");
    }

    // Opens the designer and runs aScript once it is shown and laid out.
    void Run(const std::function<void(TOpenTypeDesignerForm &, TDesignerPreview &)> &aScript)
    {
        // The callback holds aScript by reference and is good only during the ShowOpenTypeDesigner
        // call below. Each Run puts a new one in its place.
        fUI.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &aSet, bool) {
            auto form = MakeForm<TOpenTypeDesignerForm>(nullptr, aSet, *fFontManager, fSettings);
            form->resize(1100, 700);
            form->Initialize();
            form->show();
            // Delivers the pending show and layout events, so that widgets have their real sizes
            // before a script measures or draws anything.
            QApplication::processEvents();
            auto *preview = form->findChild<TDesignerPreview *>();
            // Brings the preview up to date at once, so a script can read the output text and the
            // scroll bar in its first line.
            preview->UpdatePreview(true, true);
            aScript(*form, *preview);
            // Closing comes after the script, and by the time Run returns the proofing height is
            // back in the settings. PreviewHeightShowsTheRunAndRoundTrips reads it there.
            form->done(QDialog::Rejected);
            return false;
        };
        fFontManager->ShowOpenTypeDesigner(false);
    }

    // Copies the tags in list order. Comparisons with this result are sensitive to order, so
    // "liga, kern" and "kern, liga" count as different lists.
    static QStringList Tags()
    {
        QStringList tags;
        for (const TOpenTypeFeatureTagRec &tag : dmGlobalNon->FeatureTags().Items())
            tags << tag.ToWideString();
        return tags;
    }
    // Replaces the whole list rather than adding to it, so a call with an empty list is the way to
    // get no features at all.
    static void SetTags(const QStringList &aTags)
    {
        dmGlobalNon->FeatureTags().Clear();
        for (const QString &tag : aTags)
            dmGlobalNon->FeatureTags().AddFeature(tag);
    }
    // Acts on the one row whose text is exactly aText. A failed assertion leaves only this helper,
    // and the calling test goes on with the box unchanged.
    static void Check(QListWidget &aList, const QString &aText, bool aChecked)
    {
        const QList<QListWidgetItem *> found = aList.findItems(aText, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << aText.toStdString();
        // Changing the state of an item makes the list widget emit its change signal, so the
        // preview reacts as it would to a click.
        found.first()->setCheckState(aChecked ? Qt::Checked : Qt::Unchecked);
    }

    inline static TTrueTypeFontManager *fFontManager = nullptr;
    TdmGlobalNon fGlobal;
    TScriptedDocumentUI fUI;
    shell::TAppSettings fSettings;
};

// Opens with a mode and a list that differ from what most presets give, checks that both survive,
// then applies the presets one by one and finally edits the list by hand.
TEST_F(DesignerProofingTest, OpeningKeepsModeAndTagsAndPresetsSetThem)
{
    fSettings.OpenTypeDesignerLayoutMode = false;
    SetTags({QStringLiteral("kern")});
    Run([&](TOpenTypeDesignerForm &, TDesignerPreview &p) {
        EXPECT_FALSE(fSettings.OpenTypeDesignerLayoutMode);
        EXPECT_EQ(Tags(), QStringList{QStringLiteral("kern")});
        EXPECT_EQ(p.edPreviewOutput->text(), QStringLiteral("/A/V/A"));

        // One preset with the layout mode it must set and whether it must leave the tag list
        // empty.
        struct TCase {
            const char *preset;
            bool mode;
            bool empty;
        };
        for (const TCase &c : {TCase{"Default", true, false}, TCase{"Kerning", false, false},
                               TCase{"None", false, true}, TCase{"All Known", false, false}}) {
            // The mode starts as the opposite of the expected one, so a preset that never writes
            // it fails. For "Default", which wants true, it starts as false.
            fSettings.OpenTypeDesignerLayoutMode = !c.mode;
            p.cbFeatures->setCurrentText(QString::fromLatin1(c.preset));
            EXPECT_EQ(fSettings.OpenTypeDesignerLayoutMode, c.mode) << c.preset;
            EXPECT_EQ(Tags().isEmpty(), c.empty) << c.preset;
            // Going back to "Custom" gives each round the same starting entry, so the next
            // setCurrentText is a real change of the current index and not a repeat that signals
            // nothing.
            p.cbFeatures->setCurrentText(QStringLiteral("Custom"));
        }
        p.cbFeatures->setCurrentText(QStringLiteral("Kerning"));
        EXPECT_TRUE(Tags().contains(QStringLiteral("kern")));

        // Only "_shaper": no features, the shaping engine.
        for (int i = 0; i < p.clbFeatures->count(); ++i)
            p.clbFeatures->item(i)->setCheckState(Qt::Unchecked);
        Check(*p.clbFeatures, QStringLiteral("_shaper"), true);
        EXPECT_TRUE(Tags().isEmpty());
        EXPECT_TRUE(fSettings.OpenTypeDesignerLayoutMode);
        // The combo box stood at "Kerning" before the boxes were touched; editing the list by hand
        // must move it to "Custom".
        EXPECT_EQ(p.cbFeatures->currentText(), QStringLiteral("Custom"));
        // DejaVu Sans has "kern" in several language systems: one entry.
        EXPECT_EQ(p.clbFeatures->findItems(QStringLiteral("kern"), Qt::MatchExactly).size(), 1);
    });
}

// Runs the designer once per starting list and reads which preset name it shows. The name follows
// from the list alone, even where the mode does not fit the preset.
TEST_F(DesignerProofingTest, OpeningNamesAnEmptyListNoneAndAnyOtherCustom)
{
    struct TCase {
        QStringList tags;
        const char *preset;
    };
    // The two-tag case is given out of alphabetical order, so the comparison below also notices a
    // list that was sorted on the way.
    for (const TCase &c : {TCase{{}, "None"}, TCase{{QStringLiteral("kern")}, "Custom"},
                           TCase{{QStringLiteral("liga"), QStringLiteral("kern")}, "Custom"}}) {
        SetTags(c.tags);
        // Applying "None" would turn the mode to false, as the test above shows. Starting from
        // true makes a preset that is applied, rather than merely shown, visible in the last
        // check.
        fSettings.OpenTypeDesignerLayoutMode = true;
        Run([&](TOpenTypeDesignerForm &, TDesignerPreview &p) {
            EXPECT_EQ(p.cbFeatures->currentText(), QString::fromLatin1(c.preset)) << c.tags.join(',').toStdString();
            // Showing the preset applies none: list and mode stay as they were.
            EXPECT_EQ(Tags(), c.tags);
            EXPECT_TRUE(fSettings.OpenTypeDesignerLayoutMode);
        });
    }
}

TEST_F(DesignerProofingTest, SizeIsCappedAndEmptyOrLongTextsDrawAsTheyShould)
{
    Run([&](TOpenTypeDesignerForm &, TDesignerPreview &p) {
        p.sePreviewSize->setValue(1024);
        // The picture at the largest size is the reference for the capped one below.
        const QImage at1024 = p.Bitmap();
        // Moves the value away from 1024 first; otherwise typed text that was ignored would leave
        // the same picture and pass.
        p.sePreviewSize->setValue(300);
        // Writes to the spin box's inner editor, because setValue would clamp the number itself. A
        // line edit's setText is not held back by its validator, so 2000 really stands there and
        // PreviewSize has to bring it down to 1024.
        auto *typed = p.sePreviewSize->findChild<QLineEdit *>();
        typed->setText(QStringLiteral("2000"));
        EXPECT_EQ(p.PreviewSize(), 1024);
        p.UpdatePreview(true, false);
        EXPECT_EQ(p.Bitmap(), at1024);

        p.sePreviewSize->setValue(40);
        p.edPreviewText->setEditText(QString());
        EXPECT_TRUE(p.edPreviewOutput->text().isEmpty());
        // With nothing to scroll the maximum rests at 1, not at 0. That is why the long text below
        // must get beyond 1.
        EXPECT_EQ(p.sbPreview->maximum(), 1);

        // The sentence has 45 characters, so this makes 900, more at size 40 than the preview can
        // show without scrolling.
        p.edPreviewText->setEditText(QString(QStringLiteral("The quick brown fox jumps over the lazy dog. ")).repeated(20));
        QScrollBar &bar = *p.sbPreview;
        ASSERT_GT(bar.maximum(), 1);
        // A step of 1 would divide every maximum and make the remainder check below meaningless,
        // and a step of 0 could not be divided by.
        ASSERT_GT(bar.singleStep(), 1);
        // Whole lines: every step and the last position are multiples of a line.
        EXPECT_EQ(bar.maximum() % bar.singleStep(), 0);
        bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(bar.value(), bar.singleStep());
    });
}

// Checks the full trace tree first, then walks the break point from the start to the end and
// compares the proofing window's text with the fully shaped text at both ends.
TEST_F(DesignerProofingTest, CompactModeAndBreakPointCommands)
{
    SetTags({QStringLiteral("kern"), QStringLiteral("liga")});
    // The "ffi" gives "liga" something to replace, so the shaped names differ from the nominal
    // ones. The later comparisons need that difference to tell applied from not applied.
    fSettings.OpenTypeDesignerPreviewSampleText = QStringLiteral("ffi AVA");
    Run([&](TOpenTypeDesignerForm &f, TDesignerPreview &p) {
        auto *proofing = f.findChild<TOpenTypeDesignerProofingForm *>();
        ASSERT_NE(proofing, nullptr);
        proofing->acCompact->setChecked(false);
        proofing->show();
        QApplication::processEvents();
        // The cast is unchecked and holds only as long as the view is given this model directly,
        // with no proxy model in between.
        auto &model = static_cast<TProofingTraceModel &>(*proofing->vstProofing->model());
        ASSERT_GT(model.NodeCount(), 1);
        EXPECT_EQ(model.TraceNode(0)->DisplayName(), QStringLiteral("Glyph Run"));
        int lookups = 0;
        // The model numbers its nodes in tree order, parent before children, and Depth gives the
        // level. The children of a node are thus the rows after it, up to the first that is not
        // deeper.
        for (int node = 0; node < model.NodeCount(); ++node) {
            const auto *lookup = dynamic_cast<const TOTLFDebugLookup *>(model.TraceNode(node));
            if (!lookup)
                continue;
            ++lookups;
            // A lookup with one subtable gets no row for it, and its actions hang directly below.
            // With several, each direct child must be a subtable row.
            const bool single = lookup->Lookup()->SubTables().Count() == 1;
            // For a lookup at depth 3 this tests the rows at depth 4, passes over those at depth 5
            // and below, and stops at the next row of depth 3 or less.
            for (int child = node + 1; child < model.NodeCount() && model.Depth(child) > model.Depth(node); ++child)
                if (model.Depth(child) == model.Depth(node) + 1)
                    EXPECT_EQ(dynamic_cast<const TOTLFDebugLookupSub *>(model.TraceNode(child)) != nullptr, !single)
                        << model.TraceNode(child)->DisplayName().toStdString();
        }
        // Without a single lookup the loop above would have checked nothing and still passed.
        EXPECT_GT(lookups, 0);
        // Taken from the designer's own preview before any step, as the text that the proofing
        // window must reach again at the end.
        const QString shaped = p.edPreviewOutput->text();
        // One name per character of "ffi AVA": seven names, with nothing replaced.
        const QString nominal = QStringLiteral("/f/f/i/space/A/V/A");
        EXPECT_NE(shaped, nominal);

        // Restart: nothing applied yet, the root is at the break point.
        proofing->acRestart->trigger();
        EXPECT_EQ(TraceBreakPointState(*model.TraceNode(0)), bpsAtBreakPoint);
        EXPECT_EQ(proofing->edPreviewOutput->text(), nominal);
        // Previous lookup before the first one: nothing moves.
        proofing->acPreviousLookup->trigger();
        EXPECT_EQ(TraceBreakPointState(*model.TraceNode(0)), bpsAtBreakPoint);

        // Next item to the end: past the last action no break point is left.
        int steps = 0;
        // The cap of 1000 steps turns a break point that never runs out into a failure of the next
        // check instead of an endless loop.
        while (p.BreakPointIndex() >= 0 && steps++ < 1000)
            proofing->acNextMatch->trigger();
        EXPECT_EQ(p.BreakPointIndex(), -1);
        EXPECT_EQ(proofing->edPreviewOutput->text(), shaped);
    });
}

// Finds a point on each glyph, picks glyphs through those points as mouse clicks would, and
// watches the size of the filter list.
TEST_F(DesignerProofingTest, PickedGlyphsFilterTheTraceUntilTheBreakPointMoves)
{
    SetTags({QStringLiteral("kern")});
    Run([&](TOpenTypeDesignerForm &f, TDesignerPreview &) {
        auto *proofing = f.findChild<TOpenTypeDesignerProofingForm *>();
        proofing->acFilter->setChecked(true);
        proofing->show();
        QApplication::processEvents();
        // Both commands come before the picks, because moving the break point empties the filter,
        // as the last check shows.
        proofing->acRestart->trigger();
        proofing->acComplete->trigger();
        // A point inside each glyph of the drawing, found by hit tests.
        const TGlyphRun &run = f.findChild<TDesignerPreview *>()->BreakPointRun();
        // Glyphs are told apart by address, not by name, so the two "A" of "AVA" count as two. The
        // pointers are good only while the run is not rebuilt.
        QList<const TGlyphPositioning *> glyphs;
        QList<QPoint> points;
        // With x in the outer loop the scan goes from left to right and keeps the first point that
        // hits each glyph, so index 0 is the leftmost glyph. A step of 2 pixels is fine enough to
        // meet all three.
        for (int x = 0; x < proofing->imPreview->width(); x += 2)
            for (int y = 0; y < proofing->imPreview->height(); y += 2)
                if (const TGlyphPositioning *glyph = run.GlyphAtPos(x, y); glyph && !glyphs.contains(glyph)) {
                    glyphs << glyph;
                    points << QPoint(x, y);
                }
        // Fatal, because points 0 and 2 are indexed below.
        ASSERT_EQ(glyphs.size(), 3);
        // A rectangle of no size stands for a click without dragging.
        auto rectOf = [&](int aGlyph) { return QRect(points[aGlyph], QSize(0, 0)); };
        // The second argument tells whether the pick joins the glyphs already chosen. The list
        // goes from one glyph to two with true, and back to one with false.
        proofing->PickGlyphs(rectOf(0), false);
        EXPECT_EQ(proofing->FilterList().size(), 1);
        proofing->PickGlyphs(rectOf(2), true);
        EXPECT_EQ(proofing->FilterList().size(), 2);
        proofing->PickGlyphs(rectOf(2), false);
        EXPECT_EQ(proofing->FilterList().size(), 1);
        proofing->acRestart->trigger();
        EXPECT_TRUE(proofing->FilterList().isEmpty());
    });
}

TEST_F(DesignerProofingTest, ExplorerSearchesTrimmedTextAndFiltersKeepTheGroups)
{
    Run([&](TOpenTypeDesignerForm &f, TDesignerPreview &) {
        auto *explorer = f.findChild<TOpenTypeDesignerSearchForm *>();
        ASSERT_NE(explorer, nullptr);
        // Hidden: typing searches nothing.
        explorer->edSearch->setEditText(QStringLiteral("A"));
        EXPECT_EQ(explorer->vstExplorer->model()->rowCount(), 0);
        // Showing the window runs the search for the "A" typed while it was hidden; the rows
        // collected below are there without further typing.
        explorer->show();
        QApplication::processEvents();
        EXPECT_EQ(explorer->windowTitle(), QStringLiteral("OpenType Explorer"));
        QAbstractItemModel &model = *explorer->vstExplorer->model();
        // Collects the texts of the rows a user could see, parents before children. A hidden row
        // is left out with everything below it.
        auto texts = [&] {
            QStringList rows;
            // A std::function rather than a plain lambda, since the walk has to call itself by
            // name.
            std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &aParent) {
                for (int row = 0; row < model.rowCount(aParent); ++row) {
                    // Hiding is a state of the view; the model still counts such rows. Counting
                    // through the model alone would miss the effect of the filters.
                    if (explorer->vstExplorer->isRowHidden(row, aParent))
                        continue;
                    const QModelIndex index = model.index(row, 0, aParent);
                    rows << index.data().toString();
                    walk(index);
                }
            };
            walk({});
            return rows;
        };
        const QStringList plain = texts();
        ASSERT_FALSE(plain.isEmpty());
        explorer->edSearch->setEditText(QStringLiteral("  A \t"));
        EXPECT_EQ(texts(), plain);
        explorer->edSearch->setEditText(QStringLiteral("@nosuchclass"));
        // A search without a hit leaves exactly one visible row, and no group rows beside it.
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Info: Search string not found")});

        explorer->edSearch->setEditText(QStringLiteral("A"));
        // Switching all three on leaves no lookup visible, which is the hardest case for keeping
        // the group row itself.
        for (QAction *filter : {explorer->acFilterGSUB, explorer->acFilterGPOS, explorer->acFilterContext})
            filter->setChecked(true);
        const QStringList filtered = texts();
        EXPECT_TRUE(filtered.contains(QStringLiteral("Lookups")));
        // Goes through the model instead of texts(), because the rows in question are hidden and
        // texts() would skip them.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex group = model.index(row, 0);
            for (int child = 0; child < model.rowCount(group); ++child)
                if (group.data().toString() == QStringLiteral("Lookups"))
                    EXPECT_TRUE(explorer->vstExplorer->isRowHidden(child, group));
        }
    });
}

// The proofing window's first picture holds a line of the run at its font
// size even where an earlier session stored a height of nothing; the height
// shown goes back to the settings and comes out the same next time.
TEST_F(DesignerProofingTest, PreviewHeightShowsTheRunAndRoundTrips)
{
    // Far too small for a line of text, so the window has to replace it when it opens.
    fSettings.OpenTypeProofingPreviewHeight = 13;
    fSettings.OpenTypeProofingFontSize = 32;
    int shown = 0;
    Run([&](TOpenTypeDesignerForm &f, TDesignerPreview &) {
        auto *proofing = f.findChild<TOpenTypeDesignerProofingForm *>();
        proofing->show();
        QApplication::processEvents();
        // Painted into a picture without a screen. The height asked for below is 32 * 96 / 72 =
        // 42.67 pixels per em, times 1.164 is 49.66, cut to 49, plus 10 makes 59.
        const QImage picture = proofing->imPreview->grab().toImage();
        // DejaVu's line at 32 pt, 96 dpi: ascent and descent of 1.164 em.
        EXPECT_GE(picture.height(), 10 + int(32 * 96 / 72.0 * 1.164));
        // Glyph ink on the window colour: some dark pixels.
        int dark = 0;
        // Each comparison adds 0 or 1, so this counts pixels darker than a quarter of the grey
        // range. An empty picture on a light window colour stays near 0.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 64;
        EXPECT_GT(dark, 50);
        // Read while the window is still laid out; the checks after Run compare the stored number
        // with it.
        shown = proofing->splContent->widget(1)->height();
    });
    EXPECT_EQ(fSettings.OpenTypeProofingPreviewHeight, shown);
    // The second opening starts from the stored height and must not grow or shrink it, or the pane
    // would creep with every session.
    Run([&](TOpenTypeDesignerForm &f, TDesignerPreview &) {
        auto *proofing = f.findChild<TOpenTypeDesignerProofingForm *>();
        proofing->show();
        QApplication::processEvents();
        EXPECT_EQ(proofing->splContent->widget(1)->height(), shown);
    });
    // A session that never showed the window stores nothing.
    fSettings.OpenTypeProofingPreviewHeight = shown + 7;
    // An empty script opens and closes the designer only. The setting is 7 off the height the
    // window would write, so any write would show.
    Run([](TOpenTypeDesignerForm &, TDesignerPreview &) {});
    EXPECT_EQ(fSettings.OpenTypeProofingPreviewHeight, shown + 7);
}

// The step buttons carry pictures: the one-arrow "Item" buttons, the
// two-arrow "Lookup" buttons and the rest all differ.
TEST_F(DesignerProofingTest, StepButtonsAreToldApartByTheirIcons)
{
    Run([&](TOpenTypeDesignerForm &f, TDesignerPreview &) {
        auto *proofing = f.findChild<TOpenTypeDesignerProofingForm *>();
        // Every picture is compared with all those before it, which covers each pair of the seven
        // actions.
        QList<QImage> pictures;
        for (QAction *action : {proofing->acBreakpoint, proofing->acRestart, proofing->acPreviousLookup,
                                proofing->acPreviousMatch, proofing->acNextMatch, proofing->acNextLookup,
                                proofing->acComplete}) {
            // Checked before drawing, because a null icon gives an empty picture that says nothing
            // about the others.
            ASSERT_FALSE(action->icon().isNull()) << qPrintable(action->objectName());
            const QImage picture = action->icon().pixmap(16, 16).toImage();
            EXPECT_FALSE(pictures.contains(picture)) << qPrintable(action->objectName());
            pictures << picture;
        }
    });
}

// The step buttons carry pictures and words; none of them may end in the
// tool bar's overflow menu at the width the window opens with, neither on a
// first opening nor with the narrower place an earlier version stored.
TEST_F(DesignerProofingTest, EveryStepButtonShowsAtTheOpeningWidth)
{
    for (const bool stored : {false, true}) {
        {
            // The settings object lives in its own block: its destructor writes the change to the
            // file before the designer opens and reads the place.
            QSettings registry(shell::RegistryFileName(), QSettings::IniFormat);
            const QString key = shell::PositionValue(QStringLiteral("Software/Karvello/Veltrane/15.0/Position/OTLP"));
            if (stored)
                registry.setValue(key, QStringLiteral("1,0,40,40,420,640"));
            else
                registry.remove(key);
        }
        Run([&](TOpenTypeDesignerForm &f, TDesignerPreview &) {
            auto *proofing = f.findChild<TOpenTypeDesignerProofingForm *>();
            proofing->show();
            QApplication::processEvents();
            for (QAction *action : {proofing->acBreakpoint, proofing->acRestart, proofing->acPreviousLookup,
                                    proofing->acPreviousMatch, proofing->acNextMatch, proofing->acNextLookup,
                                    proofing->acComplete}) {
                // The tool bar makes a button for each action it holds; a null result means that
                // the action is not on the bar.
                QWidget *button = proofing->tbMain->widgetForAction(action);
                ASSERT_NE(button, nullptr) << qPrintable(action->objectName());
                // A button pushed into the overflow menu is hidden. The geometry check after it
                // also catches one that is visible but cut off at the edge.
                EXPECT_TRUE(button->isVisible()) << qPrintable(action->objectName()) << " stored " << stored;
                EXPECT_TRUE(proofing->tbMain->rect().contains(button->geometry()))
                    << qPrintable(action->objectName()) << " stored " << stored;
            }
            proofing->hide();
        });
    }
}

// The trace list on a trace made by hand: a lookup of two subtables tried
// at each glyph in turn names each subtable once per action, the list once
// per subtable; a feature whose lookup left only information lines has no
// row in compact mode.
TEST(ProofingTraceModelTest, OneRowPerSubtableAndNoEmptyFeatures)
{
    // Gives the trace real lookups and subtables to point at. Declared before the root, it is
    // destroyed after it, so the nodes never outlast what they refer to.
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TOpenTypeFeatureSet &set = manager->FontContainer().GetFeatureSet();
    TAbstractFeatureSetLookup *kern = set.AddLookup(2);
    // Two subtables each, because a lookup with only one gets no subtable row and the merging
    // could not be seen.
    kern->AddSubTable();
    kern->AddSubTable();
    TAbstractFeatureSetLookup *other = set.AddLookup(2);
    other->AddSubTable();
    other->AddSubTable();
    // Append takes ownership of a node and returns a plain pointer to it, on which the next level
    // is built; the root thus owns the whole tree.
    TOTLFDebugRoot root(nullptr);
    auto *data = root.Append(std::make_unique<TOTLFDebugData>(nullptr));
    auto *feature = data->Append(std::make_unique<TOTLFDebugFeature>(nullptr, nullptr, nullptr));
    auto *lookup = feature->Append(std::make_unique<TOTLFDebugLookup>(nullptr, kern, -1));
    for (int glyph : {0, 1, 2}) {
        // Glyphs 0, 1 and 2 use subtables 0, 1 and 0, each in a node of its own. The trace has
        // three subtable nodes for two subtables.
        TAbstractFeatureSetLookupSub *sub = kern->SubTables().Items(glyph == 1 ? 1 : 0);
        lookup->Append(std::make_unique<TOTLFDebugLookupSub>(nullptr, sub))
            ->Append(std::make_unique<TOTLFDebugActionSingle>(nullptr, glyph, QStringLiteral("A"), QString()));
    }
    // The second feature goes down to a subtable node that gets no action, only the line of
    // information stored next.
    auto *quiet = data->Append(std::make_unique<TOTLFDebugFeature>(nullptr, nullptr, nullptr))
                      ->Append(std::make_unique<TOTLFDebugLookup>(nullptr, other, -1))
                      ->Append(std::make_unique<TOTLFDebugLookupSub>(nullptr, other->SubTables().Items(0)));
    quiet->StoreInformation(QStringLiteral("class based match"), dmtInfo, false);

    // Fills a new model for each mode and writes every row as its kind, indented by one space per
    // level, so one comparison covers order, kind and depth.
    const auto rows = [&](bool aCompact) {
        TProofingTraceModel model;
        model.Fill(&root, aCompact);
        QStringList kinds;
        for (int node = 0; node < model.NodeCount(); ++node) {
            const TOTLFDebugBase *trace = model.TraceNode(node);
            // The first cast that fits decides, so a class derived from another in this chain has
            // to be asked for before its base. "run" is the rest: the root and the data node below
            // it.
            const QString kind = dynamic_cast<const TOTLFDebugLookupSub *>(trace) ? QStringLiteral("sub")
                                 : dynamic_cast<const TOTLFDebugLookup *>(trace) ? QStringLiteral("lookup")
                                 : dynamic_cast<const TOTLFDebugFeature *>(trace) ? QStringLiteral("feature")
                                 : dynamic_cast<const TOTLFDebugActionBase *>(trace) ? QStringLiteral("action")
                                 : dynamic_cast<const TOTLFDebugInfo *>(trace) ? QStringLiteral("info")
                                                                                : QStringLiteral("run");
            kinds << QString(model.Depth(node), u' ') + kind;
        }
        return kinds;
    };
    // Three subtable nodes become two rows. The first holds the actions of glyphs 0 and 2, the
    // second that of glyph 1. Joined to one string, a mismatch prints as readable text.
    EXPECT_EQ(rows(false).join(u'|').toStdString(), QStringList({"run", " run", "  feature", "   lookup", "    sub", "     action",
                                        "     action", "    sub", "     action", "  feature", "   lookup",
                                        "    sub", "     info"}).join(u'|').toStdString());
    // The subtable rows go and their three actions move up from depth 5 to 4; the feature with
    // only information disappears together with its lookup.
    EXPECT_EQ(rows(true).join(u'|').toStdString(), QStringList({"run", " run", "  feature", "   lookup", "    action", "    action",
                                       "    action"}).join(u'|').toStdString());
}

} // namespace
} // namespace vt::otdesigner
