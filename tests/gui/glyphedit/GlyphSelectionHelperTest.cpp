// The glyph selection helper on DejaVu Sans: each operation first narrows
// the controller's selection to the window's glyph at the window's layer,
// whatever the overview had selected; side bearings are rounded halves to
// even, and commands that change nothing leave no undo step.
#include "gui/glyphedit/GlyphSelectionHelper.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>

namespace vt {
namespace {

// Runs the helper's operations against a real document and checks the document's glyph selection,
// its selected layer, the undo count and the left side bearing. The window struct ties the helper
// to one glyph and to the default master, then fills the shared glyph list with three unrelated
// indices, so that an operation which fails to narrow the list is noticed. The tests call the
// helper and then compare that list as a whole.
struct TSelectionWindow {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    TBaseLayerInstance layer;
    TGlyphSelectionHelper helper{*manager};
    TGlyphContainer *glyph = nullptr;

    explicit TSelectionWindow(qint32 aCodePoint)
    {
        manager->SetUI(&ui);
        EXPECT_TRUE(
            manager->LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))).Succeeded());
        EXPECT_TRUE(Font().GlyphByCodepoint(aCodePoint, glyph));
        layer.SetLayer(Font().FontMasters().DefaultMaster());
        helper.SetGlyph(glyph);
        helper.SetBaseLayerInstance(&layer);
        // The overview selected other glyphs and shows nothing in particular.
        for (int i = 3; i < 6; ++i)
            manager->SelectedGlyphList().SetSelected(i, true);
    }
    TFontContainer &Font() const { return manager->FontContainer(); }
    int Steps() const { return manager->UndoRedoRepeat().UndoCount(); }
    // Reads the default master, the same layer that the helper was given, so an edit through the
    // helper shows up here.
    int LSB() const { return glyph->Layers().DefaultMaster()->Metrics().IntValueLSB(); }
    void ExpectOnlyThisGlyph(const char *aOperation) const
    {
        // Comparing the full list also catches leftovers of the indices 3 to 5 that were selected
        // in the constructor.
        EXPECT_EQ(manager->SelectedGlyphList().Values(), (QList<int>{glyph->GetGlyphIndex()})) << aOperation;
        EXPECT_EQ(manager->SelectedLayerInstance().Layer(), layer.Layer()) << aOperation;
    }
};

TEST(GlyphSelectionHelper, EveryOperationSelectsJustThisGlyphAtThisLayer)
{
    struct TCase {
        const char *name;
        std::function<void(TGlyphSelectionHelper &)> run;
    };
    const TCase cases[] = {
        {"SyncNeeded", [](TGlyphSelectionHelper &h) { h.SyncNeeded(); }},
        {"OutlineMetricsRSB", [](TGlyphSelectionHelper &h) { h.OutlineMetricsRSB(40); }},
        {"GlyphMoveSelectedElements", [](TGlyphSelectionHelper &h) { h.GlyphMoveSelectedElements(10, 0); }},
        {"ActionOutlineAddToMask", [](TGlyphSelectionHelper &h) { h.ActionOutlineAddToMask(); }},
        {"ChangeDirectionSelectedContours", [](TGlyphSelectionHelper &h) { h.ChangeDirectionSelectedContours(); }},
        {"CopySelectedContours", [](TGlyphSelectionHelper &h) { h.CopySelectedContours(); }},
        {"ActionGlyphMakeEmpty", [](TGlyphSelectionHelper &h) { h.ActionGlyphMakeEmpty(); }},
    };
    for (const TCase &c : cases) {
        // A new window for each case, because the list stays narrowed after one operation and
        // would hide a later one that does not narrow it.
        TSelectionWindow window('A');
        c.run(window.helper);
        window.ExpectOnlyThisGlyph(c.name);
    }
}

TEST(GlyphSelectionHelper, SideBearingsRoundHalvesToEvenAndAnEqualValueMakesNoStep)
{
    TSelectionWindow window('A');
    struct TCase {
        double value;
        int expected;
        bool step;
    };
    // The cases share one window and their order counts: 14.4 rounds to 14 and makes no step only
    // because 13.5 has just left 14 there. Rounding halves away from zero would give 13 for 12.5
    // and -1 for -0.5.
    for (const TCase &c : {TCase{12.5, 12, true}, TCase{13.5, 14, true}, TCase{14.4, 14, false},
                           TCase{-0.5, 0, true}}) {
        const int steps = window.Steps();
        // The return value has to agree with the undo count below: true just when a step was made.
        EXPECT_EQ(window.helper.OutlineMetricsLSB(c.value), c.step) << c.value;
        EXPECT_EQ(window.LSB(), c.expected) << c.value;
        EXPECT_EQ(window.Steps(), steps + (c.step ? 1 : 0)) << c.value;
        window.ExpectOnlyThisGlyph("OutlineMetricsLSB");
    }
}

TEST(GlyphSelectionHelper, NothingToChangeMakesNoStep)
{
    TSelectionWindow window(' ');
    const int steps = window.Steps();
    // An empty set of contours and the bearing the glyph already has are both no change. The
    // selection is still narrowed, which the last check shows.
    window.helper.ActionOutlineAddContours(QStringLiteral("Add"), TOutlineContours(), false);
    window.helper.OutlineMetricsLSB(window.LSB());
    EXPECT_EQ(window.Steps(), steps);
    window.ExpectOnlyThisGlyph("ActionOutlineAddContours");
}

TEST(GlyphSelectionHelper, WithoutAGlyphTheSelectionStaysEmpty)
{
    TSelectionWindow window('A');
    const int lsb = window.LSB();
    // Only the helper loses its glyph; the window keeps its own pointer, through which the
    // untouched outline is checked at the end.
    window.helper.SetGlyph(nullptr);
    window.helper.ImportGlyphOutlineFromClipBoard();
    // The constructor had selected three glyphs, so an empty list means that the call cleared them
    // and did not leave them as its target.
    EXPECT_TRUE(window.manager->SelectedGlyphList().Values().isEmpty());
    window.helper.OutlineMetricsLSB(3);
    window.helper.DeleteSelectedElements();
    EXPECT_TRUE(window.manager->SelectedGlyphList().Values().isEmpty());
    EXPECT_EQ(window.LSB(), lsb);
    EXPECT_TRUE(window.glyph->Layers().DefaultMaster()->Outline()->HasContours());
}

} // namespace
} // namespace vt
