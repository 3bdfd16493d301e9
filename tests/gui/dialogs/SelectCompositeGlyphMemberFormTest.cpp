// The glyph picker: hidden glyphs are never offered, the anchor filter's
// items alternate base and mark sides, the styles' captions and selection,
// OK follows the selection, and the grid shows the caller's layer.
#include "gui/dialogs/SelectCompositeGlyphMemberForm.h"

#include "document/FontContainer.h"
#include "gui/overview/GlyphListView.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/AnchorClasses.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace vt;
using namespace vt::dialogs;

namespace {

// Tests the glyph picker on a font built in memory: five glyphs, with the anchor class "top"
// placed on A and acutecomb. Each test fills a request, builds a form over the fixture's font and
// settings, calls Initialize and reads back the offered glyphs, the caption or the layer. The
// expected lists hold glyph indices, so they rest on the order in which the names are added here;
// inserting a name shifts the hidden, anchored and expected indices together.
struct TPickerFixture {
    TFontContainer Font;
    shell::TAppSettings Settings;
    TPickerFixture()
    {
        Font.BeginUpdate();
        for (const char *name : {"A", "acutecomb", "Aacute", "Aacute.sc", "B"})
            Font.AddGlyph(QString::fromLatin1(name));
        Font.EndUpdate(false);
        TOpenTypeFeatureSet &features = Font.GetFeatureSet();
        TAnchorClass *top = features.AnchorClasses().CreateClass("top");
        // The boolean picks the side: false makes glyph 0, A, a base and true makes glyph 1,
        // acutecomb, a mark. The two filter results below depend on it.
        features.Anchors().ForceAnchor(0, top, false, 0, nullptr);
        features.Anchors().ForceAnchor(1, top, true, 0, nullptr);
    }
};

} // namespace

TEST(SelectCompositeGlyphMemberForm, HiddenGlyphsAndFiltersNarrowTheGrid)
{
    TPickerFixture fixture;
    TGlyphMemberRequest request;
    request.fStyle = gmfsCompositeMemberMultiple;
    // What the controller hides when picking members for Aacute: it and its users.
    request.fHiddenGlyphs = {2, 3};
    TSelectCompositeGlyphMemberForm form(nullptr, fixture.Font, request, fixture.Settings);
    form.Initialize();
    EXPECT_EQ(form.windowTitle(), "Select Composite Glyph Member(s)");
    // Of the glyphs 0 to 4, the hidden 2 and 3 drop out.
    EXPECT_EQ(form.OfferedGlyphs(), QList<int>({0, 1, 4}));
    EXPECT_TRUE(form.btnOk->isEnabled()) << "the first cell starts selected";
    // One entry without a filter and two for the single anchor class make three.
    ASSERT_EQ(form.cbAnchors->count(), 3);
    EXPECT_EQ(form.cbAnchors->itemText(1), "top Base");
    EXPECT_EQ(form.cbAnchors->itemText(2), "top Mark");
    form.cbAnchors->setCurrentIndex(2);
    // FillGrid is called here after each change of the anchor entry, whereas the name typed
    // further down narrows the grid without such a call.
    form.FillGrid();
    EXPECT_EQ(form.OfferedGlyphs(), QList<int>({1}));
    form.cbAnchors->setCurrentIndex(1);
    form.FillGrid();
    EXPECT_EQ(form.OfferedGlyphs(), QList<int>({0}));
    form.cbAnchors->setCurrentIndex(0);
    // The name filter ignores case and outer spaces and matches inside a name, so " COMB " finds
    // acutecomb. The anchor entry is back at 0 first, so only the name narrows the list.
    form.cbPostscriptName->setText(" COMB ");
    EXPECT_EQ(form.OfferedGlyphs(), QList<int>({1}));
    QList<int> chosen;
    form.GetMultiGlyphSelection(chosen);
    // The selection is given in glyph indices, not grid positions: the only cell left is the
    // first, yet the answer is 1.
    EXPECT_EQ(chosen, QList<int>({1}));
    form.fGlyphListView->ClearSelection();
    EXPECT_FALSE(form.btnOk->isEnabled());
    EXPECT_GE(form.minimumWidth(), 400);
    EXPECT_GE(form.minimumHeight(), 200);
}

TEST(SelectCompositeGlyphMemberForm, StylesSetCaptionAndSelection)
{
    // The caption does not tell whether several glyphs can be chosen: the colour style is worded
    // in the singular but allows multiple selection. Only gmfsCompositeMemberSingle is limited to
    // one glyph.
    struct TCase {
        TGlyphMemberFormStyle Style;
        const char *Caption;
        bool Multiple;
    } cases[] = {
        {gmfsCompositeMemberSingle, "Select Composite Glyph Member", false},
        {gmfsCompositeMemberMultiple, "Select Composite Glyph Member(s)", true},
        {gmfsColorSelection, "Select Color Glyph Member", true},
        {gmfsKerningGroup, "Select Class Members", true},
        {gmfsGlyphsAutoMetrics, "Select Glyphs", true},
        {gmfsTextTool, "Select Glyphs", true},
    };
    for (const TCase &c : cases) {
        TPickerFixture fixture;
        TGlyphMemberRequest request;
        request.fStyle = c.Style;
        TSelectCompositeGlyphMemberForm form(nullptr, fixture.Font, request, fixture.Settings);
        form.Initialize();
        EXPECT_EQ(form.windowTitle(), c.Caption);
        EXPECT_EQ(form.fGlyphListView->MultiSelect(), c.Multiple) << c.Caption;
    }
}

TEST(SelectCompositeGlyphMemberForm, TheGridShowsTheRequestedLayerElseTheFontsOwn)
{
    TPickerFixture fixture;
    // The axis runs from 400 to 700, and the two masters sit at its ends, the default one at 400
    // and the bold one at 700. The font itself stays on the default master, so a grid showing bold
    // can only have taken it from the request.
    TVariationAxis *axis = fixture.Font.VariationAxes().AddVariationAxis();
    axis->InitByTag(QStringLiteral("wght"));
    axis->minValue = axis->defaultValue = 400;
    axis->maxValue = 700;
    fixture.Font.VariationAxes().RebuildIds();
    fixture.Font.FontMasters().AddVariationAxis(0);
    fixture.Font.FontMasters().DefaultMaster()->SetCoordinates(TVarCoordinates{400});
    TFontMaster *bold = fixture.Font.FontMasters().AddMaster();
    bold->SetCoordinates(TVarCoordinates{700});
    fixture.Font.LayerInstance().SetLayer(fixture.Font.FontMasters().DefaultMaster());

    TGlyphMemberRequest request;
    request.fLayer = bold;
    TSelectCompositeGlyphMemberForm picked(nullptr, fixture.Font, request, fixture.Settings);
    picked.Initialize();
    // The list view has a layer instance of its own; if it shared the font's, showing bold here
    // would also switch the font.
    EXPECT_EQ(picked.fGlyphListView->LayerInstance().Layer(), bold);
    EXPECT_EQ(fixture.Font.LayerInstance().Layer(), fixture.Font.FontMasters().DefaultMaster())
        << "the font's own layer stays";

    // A null layer means that the caller asks for none, and the grid then takes the layer the font
    // is on.
    request.fLayer = nullptr;
    TSelectCompositeGlyphMemberForm unnamed(nullptr, fixture.Font, request, fixture.Settings);
    unnamed.Initialize();
    EXPECT_EQ(unnamed.fGlyphListView->LayerInstance().Layer(), fixture.Font.FontMasters().DefaultMaster());
}
