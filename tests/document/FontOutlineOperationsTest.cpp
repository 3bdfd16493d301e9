/*
 * Builds small fonts in memory, runs one font-wide outline operation on each and checks which
 * outlines changed and which stayed. Most glyphs are plain boxes or components that place another
 * glyph, so that contour counts, bounding boxes and component links tell the result. The edits and
 * operations run between BeginUpdate and EndUpdate on the container, except where glyphs are
 * removed after the update has closed. Tests with a second master share a helper that sets up a
 * weight axis, and a counting listener shows whether an operation sends events.
 */
#include "DocumentTestData.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationMetrics.h"

using namespace vt;
using namespace vt::test;

namespace {

// Appends one closed quadratic contour, clockwise from the bottom left corner. It does not clear
// the outline first, so a second call on the same glyph adds a second contour.
void AddBox(TGlyphContainer &aGlyph, double aLeft, double aBottom, double aRight, double aTop)
{
    TContour &c = aGlyph.MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
    c.AddNewPointDouble(aLeft, aBottom, true);
    c.AddNewPointDouble(aLeft, aTop, true);
    c.AddNewPointDouble(aRight, aTop, true);
    c.AddNewPointDouble(aRight, aBottom, true);
}

// Starts a plain font's update and adds the glyph "base", a 100-unit box.
TGlyphContainer *StartWithBase(TFontContainer &aFont)
{
    aFont.Init(false, 0);
    // The update stays open when the function returns. The caller adds its own glyphs and must
    // close it with EndUpdate.
    aFont.BeginUpdate();
    TGlyphContainer *base = aFont.AddGlyph(QStringLiteral("base"));
    AddBox(*base, 0, 0, 100, 100);
    return base;
}

} // namespace

TEST(FontOutlineOperations, ForceNotdefOutlineDrawsTheBoxFromTheCapHeight)
{
    struct Case {
        int unitsPerEm;
        int capHeight;
        // The width is three quarters of the height: 700 gives 525, 600 gives 450 and 1400 gives
        // 1050. For the stroke, 700 × 0.0125 is 8.75, which rounds to 9 and gives 90. The cap
        // height 240 lies just below the quarter em of 250, so it gives the same box as 0.
        int width, height, thickness;
    };
    // A cap height below a quarter em falls back to 0.7 em; the stroke is ten
    // times round(h × 0.0125), which rounds 7.5 to 8 and 17.5 to 18.
    for (const Case &c : {Case{1000, 0, 525, 700, 90}, Case{1000, 240, 525, 700, 90}, Case{1000, 600, 450, 600, 80},
                          Case{2048, 1400, 1050, 1400, 180}}) {
        SCOPED_TRACE(testing::Message() << c.unitsPerEm << " " << c.capHeight);
        TFontContainer font;
        font.Init(false, 0);
        font.BeginUpdate();
        font.fGlobalMetrics.SetUnitsPerEm(c.unitsPerEm);
        font.FontMasters().DefaultMaster()->Metrics().SetCapHeight(c.capHeight);
        TGlyphContainer *notdef = font.Items(0);
        // The outline has to be empty, because ForceNotdefOutline leaves a glyph alone that
        // already has one, as the next test shows.
        notdef->MainOutline()->Clear();
        font.ForceNotdefOutline(notdef);
        font.EndUpdate();

        TGlyphLayerMaster *layer = notdef->Layers().DefaultMaster();
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(notdef->Layers().Count(), 1);
        const TDoubleRect box = layer->Outline()->BoundingBox();
        EXPECT_EQ(box.Right - box.Left, c.width);
        // In this rectangle Bottom holds the larger y value, so Bottom minus Top is the positive
        // height.
        EXPECT_EQ(box.Bottom - box.Top, c.height);
        // The box is a frame of two contours. The one at index 1 is the inner edge, and its
        // distance from the outer edge is the stroke.
        ASSERT_EQ(layer->Outline()->NumberOfContours(), 2);
        const TDoubleRect inner = layer->Outline()->ElementVisualBoundingBox(1);
        EXPECT_EQ(inner.Left - box.Left, c.thickness);
        EXPECT_EQ(inner.Top - box.Top, c.thickness);
        // Both side bearings equal the stroke thickness, so they grow with the box.
        EXPECT_EQ(layer->Metrics().IntValueLSB(), c.thickness);
        EXPECT_EQ(layer->Metrics().IntValueRSB(), c.thickness);
    }
}

TEST(FontOutlineOperations, ForceNotdefOutlineKeepsAnExistingOutline)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    TGlyphContainer *notdef = font.Items(0);
    notdef->MainOutline()->Clear();
    // The box starts at x = 10 and is 100 units wide. None of the frames in the test above has
    // that width, so a redrawn outline would show in the right edge or the contour count.
    AddBox(*notdef, 10, 0, 110, 100);
    font.ForceNotdefOutline(notdef);
    font.EndUpdate();
    const TDoubleRect box = notdef->MainOutline()->BoundingBox();
    EXPECT_EQ(box.Left, 10);
    EXPECT_EQ(box.Right, 110);
    EXPECT_EQ(notdef->MainOutline()->NumberOfContours(), 1);
}

TEST(FontOutlineOperations, ComponentActionsDecomposeByTheirRule)
{
    // "scaled": a scaled component alone; "overlapping": an unscaled
    // component crossed by a contour; "plain": one unscaled component.
    struct Case {
        // The three flags say which of the glyphs must have lost its component after the action.
        TComponentAction action;
        bool scaled, overlapping, plain;
    };
    // comDecomposeOverScal joins the two rules before it and still spares the plain component,
    // which falls to comDecomposeAll alone.
    for (const Case &c : {Case{comNoChange, false, false, false}, Case{comDecomposeScaled, true, false, false},
                          Case{comDecomposeOverlapping, false, true, false},
                          Case{comDecomposeOverScal, true, true, false}, Case{comDecomposeAll, true, true, true}}) {
        SCOPED_TRACE(int(c.action));
        TFontContainer font;
        TGlyphContainer *base = StartWithBase(font);
        TGlyphContainer *scaled = font.AddGlyph(QStringLiteral("scaled"));
        scaled->MainOutline()->AddGlyphMember(base);
        // The scale is written straight into the component, so Changed() has to follow to tell the
        // outline about it.
        scaled->MainOutline()->Elements().OutlineComponents().first()->xScale = 2;
        scaled->MainOutline()->Changed();
        TGlyphContainer *overlapping = font.AddGlyph(QStringLiteral("overlapping"));
        overlapping->MainOutline()->AddGlyphMember(base);
        // This box covers 50 to 150 in both directions and base covers 0 to 100, so the two
        // overlap between 50 and 100.
        AddBox(*overlapping, 50, 50, 150, 150);
        TGlyphContainer *plain = font.AddGlyph(QStringLiteral("plain"));
        plain->MainOutline()->AddGlyphMember(base);
        font.ProcessComponentAction(c.action);
        font.EndUpdate();
        // A glyph counts as decomposed when no component is left in it, hence the negation.
        EXPECT_EQ(!scaled->MainOutline()->HasComposites(), c.scaled);
        EXPECT_EQ(!overlapping->MainOutline()->HasComposites(), c.overlapping);
        EXPECT_EQ(!plain->MainOutline()->HasComposites(), c.plain);
    }
}

// Only the elements a font file cannot store go, wherever the glyph lies in a
// font large enough to be looked through in several ranges; the rest stays.
TEST(FontOutlineOperations, ElementsOutOfBoundsGoFromEveryGlyphAndOnlyThey)
{
    TFontContainer font;
    TGlyphContainer *base = StartWithBase(font);
    for (int i = 0; i < 3000; ++i)
        AddBox(*font.AddGlyph(QStringLiteral("g%1").arg(i)), 0, 0, 100, 100);
    // The index counts the glyphs made before the loop too: .notdef, space and base come first, so
    // Items(1500) is the glyph named g1497.
    TGlyphContainer *far = font.Items(1500);
    // A second contour in a glyph that already has a good one. Its right edge at 40000 is beyond
    // 32767, the largest signed 16-bit coordinate.
    AddBox(*far, 0, 0, 40000, 100);
    TGlyphContainer *shifted = font.Items(2900);
    shifted->MainOutline()->AddGlyphMember(base);
    // Here the contour is fine and the component is at fault: an offset of 70000 does not fit into
    // 16 bits. As the field is set directly, Changed() follows.
    shifted->MainOutline()->Elements().OutlineComponents().first()->offsetX = 70000;
    shifted->MainOutline()->Changed();
    font.ProcessElementsOutOfBounds();
    font.EndUpdate();
    // One contour left with a right edge of 100 means that the wide box went and the original one
    // stayed.
    EXPECT_EQ(far->MainOutline()->NumberOfContours(), 1);
    EXPECT_EQ(far->MainOutline()->BoundingBox().Right, 100);
    // The component is removed as a whole, while the glyph's own box survives beside it.
    EXPECT_FALSE(shifted->MainOutline()->HasComposites());
    EXPECT_EQ(shifted->MainOutline()->NumberOfContours(), 1);
    // Looks at the whole font, so a range of glyphs that was skipped would be found with its
    // index.
    for (int i = 0; i < font.Count(); ++i)
        EXPECT_FALSE(font.Items(i)->HasElementsOutOfBounds()) << i;
    EXPECT_EQ(font.Items(2000)->MainOutline()->NumberOfContours(), 1);
}

// After a load the components know their glyphs only by index: they connect,
// and a glyph that places itself, directly or through another, is emptied;
// the glyph that closes such a loop keeps what it places once the loop is
// broken, as do all glyphs that merely place others.
TEST(FontOutlineOperations, InitCompositeConnectionsConnectsByIndexAndBreaksLoops)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    // Sets just the stored index and no glyph pointer, the state of a component fresh from a file.
    // The index is narrowed to 16 bits, so the placed glyph must lie below 65536.
    const auto place = [](TGlyphContainer *aUser, const TGlyphContainer *aPlaced) {
        aUser->MainOutline()->Elements().AddComponent()->Component().GlyphIndexOrg =
            quint16(aPlaced->GetGlyphIndex());
    };
    TGlyphContainer *base = font.AddGlyph(QStringLiteral("base"));
    AddBox(*base, 0, 0, 100, 100);
    TGlyphContainer *self = font.AddGlyph(QStringLiteral("self"));
    place(self, self);
    TGlyphContainer *loopA = font.AddGlyph(QStringLiteral("loopA"));
    TGlyphContainer *loopB = font.AddGlyph(QStringLiteral("loopB"));
    // The loop runs loopA to loopB and back to loopA. loopA has the lower index and is the one
    // emptied. After that loopB places a glyph without components, so it no longer reaches itself
    // and keeps its element.
    place(loopA, loopB);
    place(loopB, loopA);
    TGlyphContainer *user = font.AddGlyph(QStringLiteral("user"));
    AddBox(*user, 0, 0, 50, 50);
    place(user, base);
    TGlyphContainer *onLoop = font.AddGlyph(QStringLiteral("onLoop"));
    // onLoop is not part of the loop and merely leads into it, so it must keep its component even
    // though loopA ends up empty.
    place(onLoop, loopA);
    font.InitCompositeConnections();
    font.EndUpdate(false);

    struct Expected {
        TGlyphContainer *glyph;
        // Contours and components count together: user has its own box and the placed base, which
        // makes 2.
        int elements;
        TGlyphContainer *placed;
    };
    for (const Expected &e : {Expected{base, 1, nullptr}, Expected{self, 0, nullptr}, Expected{loopA, 0, nullptr},
                              Expected{loopB, 1, loopA}, Expected{user, 2, base}, Expected{onLoop, 1, loopA}}) {
        SCOPED_TRACE(e.glyph->Name().toStdString());
        TOutlineElements &elements = e.glyph->MainOutline()->Elements();
        ASSERT_EQ(elements.Count(), e.elements);
        const TOutlineComponents components = elements.OutlineComponents();
        // Stops the test on a wrong size, because first() below must not be called on an empty
        // list.
        ASSERT_EQ(components.size(), e.placed ? 1 : 0);
        if (e.placed)
            EXPECT_EQ(components.first()->GetGlyphContainer(), e.placed);
    }
}

TEST(FontOutlineOperations, ForceCubicDecomposesAndConvertsEveryGlyph)
{
    TFontContainer font;
    TGlyphContainer *base = StartWithBase(font);
    TGlyphContainer *composite = font.AddGlyph(QStringLiteral("composite"));
    composite->MainOutline()->AddGlyphMember(base);
    // Two effects are expected from the one call: the component becomes a contour of the
    // composite's own, and that contour, quadratic in base, becomes cubic.
    font.ForceCubicBezierCurves();
    font.EndUpdate();
    EXPECT_FALSE(composite->MainOutline()->HasComposites());
    EXPECT_EQ(composite->MainOutline()->NumberOfContours(), 1);
    TOutlinePath *path = nullptr;
    ASSERT_TRUE(composite->MainOutline()->Elements().FindFirstPath(path));
    EXPECT_EQ(path->Contour().BezierCurve(), bcCubicCFF);
}

namespace {

// Counts the starts of dispatches and ignores the events themselves. The empty overrides are there
// to make the class concrete, and fDispatches stays 0 as long as no dispatch begins.
class DispatchCounter : public IFontContainerEventListener {
public:
    void BeginDispatch(TFontContainerEventManager *) override { ++fDispatches; }
    void EndDispatch(TFontContainerEventManager *) override {}
    void FontChanged(TFontContainerEventManager *, TFontChangeStates) override {}
    void GlyphsInserted(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphsChanged(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphsDeleted(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphPropertiesChanged(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphOutlineSelectionChanged(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphSyncSelection(TFontContainerEventManager *) override {}
    int fDispatches = 0;
};

// A new font with a weight axis 400..700 and a second master "Bold" at 700.
TFontMaster *InitWeightFont(TFontContainer &aFont)
{
    aFont.Init(false, 0);
    TVariationAxis *axis = aFont.VariationAxes().AddVariationAxis();
    axis->InitByTag(QStringLiteral("wght"));
    // The default equals the minimum, so the default master sits at the light end at 400 and the
    // second master at the other end of the range.
    axis->minValue = axis->defaultValue = 400;
    axis->maxValue = 700;
    aFont.VariationAxes().RebuildIds();
    // Masters and instances learn of the axis before the masters receive their coordinates, which
    // hold one value for this one axis.
    aFont.FontMasters().AddVariationAxis(0);
    aFont.VarInstances().AddVariationAxis(0);
    aFont.FontMasters().DefaultMaster()->SetCoordinates(TVarCoordinates{400});
    TFontMaster *bold = aFont.FontMasters().AddMaster();
    bold->SetName(QStringLiteral("Bold"));
    bold->SetCoordinates(TVarCoordinates{700});
    // No update is opened here, so the tests call BeginUpdate themselves after this function.
    return bold;
}

} // namespace

TEST(FontOutlineOperations, DecomposeCompositesThatUseGlyphLeavesOtherMasters)
{
    TFontContainer font;
    TFontMaster *bold = InitWeightFont(font);
    font.BeginUpdate();
    TGlyphContainer *acute = font.AddGlyph(QStringLiteral("acute"));
    AddBox(*acute, 100, 750, 300, 900);
    acute->Layers().ForceMaster(bold, false);
    // Uses acute through a nested component.
    TGlyphContainer *middle = font.AddGlyph(QStringLiteral("middle"));
    middle->MainOutline()->AddGlyphMember(acute);
    // The bold layer gets its own component of acute, which gives the test something that must
    // survive on the other master.
    middle->Layers().ForceMaster(bold, false)->Outline()->AddGlyphMember(acute);
    TGlyphContainer *outer = font.AddGlyph(QStringLiteral("outer"));
    outer->MainOutline()->AddGlyphMember(middle);
    outer->Layers().ForceMaster(bold, false)->Outline()->AddGlyphMember(middle);
    TGlyphContainer *other = font.AddGlyph(QStringLiteral("other"));
    AddBox(*other, 0, 0, 100, 100);
    TGlyphContainer *unrelated = font.AddGlyph(QStringLiteral("unrelated"));
    unrelated->MainOutline()->AddGlyphMember(other);
    // The call takes a glyph index and no master. The checks below find the change in the default
    // master's outline and none in the bold layer.
    font.DecomposeCompositesThatUseGlyph(acute->GetGlyphIndex());
    font.EndUpdate();
    // In index order the middle glyph goes first, after which the outer one
    // no longer reaches acute and keeps its component.
    const int acuteIndex = acute->GetGlyphIndex();
    EXPECT_FALSE(middle->MainOutline()->HasComposites());
    EXPECT_EQ(middle->MainOutline()->NumberOfContours(), 1);
    EXPECT_FALSE(outer->MainOutline()->UsesGlyph(acuteIndex));
    EXPECT_TRUE(middle->Layers().FindByMaster(bold)->Outline()->HasComposites()) << "other masters stay";
    EXPECT_TRUE(outer->MainOutline()->HasComposites());
    // This glyph also has a component, but one that does not lead to acute, so it must be left as
    // it is.
    EXPECT_TRUE(unrelated->MainOutline()->HasComposites());
}

TEST(FontOutlineOperations, RemoveGlyphsWithoutLayerKeepsThePlacedGlyphsAndDispatchesNothing)
{
    TFontContainer font;
    TFontMaster *bold = InitWeightFont(font);

    font.BeginUpdate();
    TGlyphContainer *a = font.AddGlyph(QStringLiteral("A"));
    AddBox(*a, 0, 0, 500, 700);
    // A and Aacute receive a bold layer, while acute and B do not. acute is still kept, because
    // Aacute places it.
    a->Layers().ForceMaster(bold, false);
    TGlyphContainer *acute = font.AddGlyph(QStringLiteral("acute"));
    AddBox(*acute, 100, 750, 300, 900);
    TGlyphContainer *aacute = font.AddGlyph(QStringLiteral("Aacute"));
    aacute->MainOutline()->AddGlyphMember(acute);
    aacute->Layers().ForceMaster(bold, false)->Outline()->AddGlyphMember(acute);
    font.AddGlyph(QStringLiteral("B"));
    font.EndUpdate();

    auto counter = std::make_shared<DispatchCounter>();
    // Added after EndUpdate, so that the events from building the font are not counted.
    font.AddListener(counter);
    font.RemoveGlyphsWithoutLayer(*bold);
    // The listener is removed by its plain pointer. The shared pointer held here keeps the object
    // alive for the check of its count.
    font.RemoveListener(counter.get());

    EXPECT_EQ(counter->fDispatches, 0);
    // Six glyphs are reduced to three: .notdef, space and B have no bold layer and are not placed
    // by a glyph that stays.
    ASSERT_EQ(font.Count(), 3);
    EXPECT_EQ(font.Items(0)->Name(), "A");
    EXPECT_EQ(font.Items(1)->Name(), "acute");
    EXPECT_EQ(font.Items(2)->Name(), "Aacute");
    // The index must be renumbered with the removal: Aacute was at 4 and follows A and acute at 2.
    EXPECT_EQ(font.Items(2)->GetGlyphIndex(), 2);
}
