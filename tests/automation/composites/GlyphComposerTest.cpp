// The glyph composer on small fonts of boxes: which glyphs a glyph is built
// from, with small-cap, case and narrow variants and ligature names of marks;
// and the builder that turns glyphs into those composites with anchors.
#include "automation/composites/AnchorComposites.h"
#include "automation/composites/CompositesUnit.h"
#include "automation/composites/GlyphComposer.h"
#include "automation/composites/GlyphComposerManager.h"

#include "document/DocumentTestData.h"
#include "document/TrueTypeFontManager.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// A glyph of the test font: a box from (0, bottom) to (width, top), advance
// width + 50; the code point -1 leaves it unmapped.
struct TBox {
    const char *name;
    qint32 codePoint;
    int width, bottom, top;
};

// Letters at cap height 700 and x-height 500, marks above at 550..700.
const TBox kH{"H", 0x48, 500, 0, 700}, kX{"x", 0x78, 400, 0, 500}, kA{"A", 0x41, 500, 0, 700},
    kSmallA{"a", 0x61, 400, 0, 500}, kAcute{"acutecomb", 0x301, 300, 550, 700},
    kAcuteCase{"acutecomb.case", -1, 300, 750, 850};

// A font in memory made from boxes, ready for composing. The manager owns the container that the
// reference names, so the manager must stay declared first: members are initialised in declaration
// order.
struct TTestFont {
    TTrueTypeFontManager manager;
    TFontContainer &font;

    explicit TTestFont(const QList<TBox> &aGlyphs) : font(manager.FontContainer())
    {
        font.Init(false, 0);
        font.fGlobalMetrics.SetUnitsPerEm(1000);
        // Cap height 700 and x-height 500 match the tops of the H and x boxes. Expected anchor
        // heights and the choice between plain and case marks follow from these two values.
        font.FontMasters().DefaultMaster()->Metrics().SetCapHeight(700);
        font.FontMasters().DefaultMaster()->Metrics().SetxHeight(500);
        font.BeginUpdate();
        for (const TBox &b : aGlyphs) {
            TGlyphContainer *glyph = font.AddGlyph(QString::fromLatin1(b.name));
            // Unmapped glyphs can be found by name only, which is how variants such as
            // "acutecomb.case" are meant to be reached.
            if (b.codePoint >= 0)
                font.AddCharacter(b.codePoint, glyph->GetGlyphIndex());
            // The box is drawn as four on-curve points. A glyph given as 0, 0, 0 still gets a
            // contour, with all four points at the origin, so a composed glyph starts out with an
            // outline that the builder has to replace.
            TContour &c = glyph->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
            for (auto [x, y] : {std::pair{0, b.bottom}, {b.width, b.bottom}, {b.width, b.top}, {0, b.top}})
                c.AddNewPointDouble(x, y, true);
            // The advance differs from the box width, so a result that used one for the other
            // would show: A is 500 wide with an advance of 550.
            glyph->Layers().DefaultMaster()->Metrics().InitAW(b.width + 50);
        }
        font.EndUpdate();
    }

    // The composition's glyph names, or "invalid".
    std::string Compose(const QString &aGlyph, int aNarrowWidth = -1)
    {
        TGlyphContainer *glyph = nullptr;
        EXPECT_TRUE(font.GlyphByName(aGlyph, glyph)) << aGlyph.toStdString();
        // EXPECT_TRUE records the failure but carries on, and an ASSERT can't be used in a
        // function that returns a value, so the null glyph is caught here.
        if (!glyph)
            return std::string();
        // A narrow width of -1, the default, turns the narrow variants off.
        TGlyphComposer composer(font, aNarrowWidth);
        composer.Compose(glyph->GetGlyphIndex());
        // Validity is checked before the composition is read, so a partial result is never
        // reported as a list of names.
        if (!composer.IsValid())
            return "invalid";
        QStringList names;
        for (const TGlyphComponent &c : composer.Composition().Items())
            names << c.Glyph->Name();
        return names.join(u' ').toStdString();
    }
};

// Takes the box of another glyph under a new name and drops its code point. This makes suffixed
// variants and ligatures that only their names identify.
TBox unmapped(const char *aName, const TBox &aShape)
{
    return TBox{aName, -1, aShape.width, aShape.bottom, aShape.top};
}

class GlyphComposerTest : public ::testing::Test {
protected:
    // The manager tests share this fixture through an alias, so the shared anchor data is released
    // after each of them as well.
    void TearDown() override { TAnchorComposites::FreeInstance(); }
};

// Each case builds its own font, and leaving a glyph out is what forces the fallback. For
// "Aacute.sc" the base is "a.sc", and the mark is looked for as ".sc", then ".case", then plain;
// "acutecomb.cap" is passed over there but is taken for "Aacute.smcp". Without a suitable base
// letter the composition is invalid, even when the mark exists.
TEST_F(GlyphComposerTest, ComposesFromTheStyledVariants)
{
    // These two are only targets to compose, so their boxes have no size.
    const TBox aacute{"aacute", 0xE1, 0, 0, 0}, capitalAacute{"Aacute", 0xC1, 0, 0, 0};
    const struct {
        const char *label;
        QList<TBox> glyphs;
        const char *glyph;
        const char *components;
    } cases[] = {
        {"small cap with its own mark", {kA, kSmallA, kAcute, unmapped("a.sc", kSmallA), unmapped("acutecomb.sc", kAcute),
                                          unmapped("Aacute.sc", kA)}, "Aacute.sc", "a.sc acutecomb.sc"},
        {"small cap falls back to the case mark", {kA, kSmallA, kAcute, kAcuteCase, unmapped("a.sc", kSmallA),
                                                   unmapped("Aacute.sc", kA)}, "Aacute.sc", "a.sc acutecomb.case"},
        {"small cap falls back to the plain mark", {kA, kSmallA, kAcute, unmapped("a.sc", kSmallA), unmapped("acutecomb.cap", kAcute),
                                                    unmapped("Aacute.sc", kA)}, "Aacute.sc", "a.sc acutecomb"},
        {"smcp takes the cap mark", {kA, kSmallA, kAcute, unmapped("a.smcp", kSmallA), unmapped("acutecomb.cap", kAcute),
                                     unmapped("Aacute.smcp", kA)}, "Aacute.smcp", "a.smcp acutecomb.cap"},
        {"small cap without its base letter", {kA, kSmallA, kAcute, kAcuteCase, unmapped("acutecomb.sc", kAcute),
                                               unmapped("Aacute.sc", kA)}, "Aacute.sc", "invalid"},
        {"dotted i small cap from i.sc", {{"i", 0x69, 100, 0, 700}, {"idotless", 0x131, 100, 0, 500},
                                          {"dotaccentcomb", 0x307, 100, 550, 650}, unmapped("i.sc", kSmallA),
                                          unmapped("idotless.sc", kSmallA), unmapped("idotaccent.sc", kSmallA)},
         "idotaccent.sc", "i.sc dotaccentcomb"},
        {"capital takes the case mark", {kH, kX, kA, kAcute, kAcuteCase, capitalAacute}, "Aacute", "A acutecomb.case"},
        {"small letter takes the plain mark", {kH, kX, kSmallA, kAcute, kAcuteCase, aacute}, "aacute", "a acutecomb"},
        {"missing base", {kH, kX, kAcute, capitalAacute}, "Aacute", "invalid"},
        {"ready-made base with a mark", {{"u", 0x75, 400, 0, 500}, {"udieresis", 0xFC, 400, 0, 700},
                                         {"dieresiscomb", 0x308, 300, 550, 650}, {"macroncomb", 0x304, 300, 550, 600},
                                         {"udieresismacron", 0x1D6, 0, 0, 0}}, "udieresismacron", "udieresis macroncomb"},
        {"dotless i under an acute", {{"i", 0x69, 100, 0, 700}, {"dotlessi", 0x131, 100, 0, 500}, kAcute,
                                      {"iacute", 0xED, 0, 0, 0}}, "iacute", "dotlessi acutecomb"},
        {"ligature of marks", {kAcute, {"gravecomb", 0x300, 300, 550, 700}, unmapped("gravecomb_acutecomb", kAcute)},
         "gravecomb_acutecomb", "gravecomb acutecomb"},
        {"ligature of letters", {{"f", 0x66, 300, 0, 700}, {"i", 0x69, 100, 0, 700}, unmapped("f_i", kA)}, "f_i",
         "invalid"},
    };
    for (const auto &c : cases) {
        TTestFont font(c.glyphs);
        EXPECT_EQ(font.Compose(QString::fromLatin1(c.glyph)), std::string(c.components)) << c.label;
    }
}

// The letter's top decides the mark. The midpoint between x-height 500 and cap height 700 is 600,
// so a d reaching 610 takes the case mark and one reaching 590 the plain mark. The p shows that a
// descender doesn't count: it is 700 units tall in all, but its top is at 500.
TEST_F(GlyphComposerTest, MarksAboveTallLettersTakeTheCaseVariant)
{
    // The case variant has no code point and sits 200 units higher than the plain dot. It is
    // present in all four fonts, so choosing the plain dot is a decision and not a fallback.
    const TBox dot{"dotaccentcomb", 0x307, 100, 550, 650}, dotCase{"dotaccentcomb.case", -1, 100, 750, 850};
    const struct {
        TBox letter;
        TBox composed;
        const char *components;
    } cases[] = {
        {{"d", 0x64, 400, 0, 700}, {"ddotaccent", 0x1E0B, 0, 0, 0}, "d dotaccentcomb.case"}, // ink at cap height
        {{"d", 0x64, 400, 0, 610}, {"ddotaccent", 0x1E0B, 0, 0, 0}, "d dotaccentcomb.case"}, // nearer the cap height
        {{"d", 0x64, 400, 0, 590}, {"ddotaccent", 0x1E0B, 0, 0, 0}, "d dotaccentcomb"},      // nearer the x-height
        {{"p", 0x70, 400, -200, 500}, {"pdotaccent", 0x1E57, 0, 0, 0}, "p dotaccentcomb"},
    };
    for (const auto &c : cases) {
        TTestFont font({kH, kX, c.letter, dot, dotCase, c.composed});
        EXPECT_EQ(font.Compose(QString::fromLatin1(c.composed.name)), std::string(c.components))
            << c.letter.name << " " << c.letter.top;
    }
}

// A narrow mark is used only when a narrow width is set and the base is below it. With a limit of
// 300, the dotlessi of width 150 takes "acutecomb.narrow" and the a of width 400 keeps the plain
// mark; with -1 even the dotlessi keeps it.
TEST_F(GlyphComposerTest, NarrowBasesTakeNarrowMarks)
{
    const struct {
        TBox base;
        TBox composed;
        int narrowWidth;
        const char *components;
    } cases[] = {
        {{"dotlessi", 0x131, 150, 0, 500}, {"iacute", 0xED, 0, 0, 0}, 300, "dotlessi acutecomb.narrow"},
        {{"a", 0x61, 400, 0, 500}, {"aacute", 0xE1, 0, 0, 0}, 300, "a acutecomb"},
        {{"dotlessi", 0x131, 150, 0, 500}, {"iacute", 0xED, 0, 0, 0}, -1, "dotlessi acutecomb"},
    };
    for (const auto &c : cases) {
        TTestFont font({kH, kX, c.base, kAcute, unmapped("acutecomb.narrow", kAcute), c.composed});
        EXPECT_EQ(font.Compose(QString::fromLatin1(c.composed.name), c.narrowWidth), std::string(c.components))
            << c.base.name << " " << c.narrowWidth;
    }
}

// The anchor of a class on the glyph's default master, as "x,y", or "none".
std::string anchorAt(TTestFont &aFont, const char *aGlyph, const char *aClass, bool aMark)
{
    // A missing glyph, a missing class and an anchor that isn't valid all end as "none", so
    // callers can compare one string without checking each step.
    TGlyphContainer *glyph = nullptr;
    aFont.font.GlyphByName(QString::fromLatin1(aGlyph), glyph);
    TOpenTypeFeatureSet &features = aFont.font.GetFeatureSet();
    const TAnchorClass *anchorClass = features.AnchorClasses().FindClass(QString::fromLatin1(aClass));
    const TOTGPOSAnchor *anchor =
        glyph && anchorClass ? features.Anchors().FindAnchor(glyph->GetGlyphIndex(), anchorClass, aMark, 0,
                                                             aFont.font.FontMasters().DefaultMaster())
                             : nullptr;
    return IsValidAnchor(anchor) ? std::to_string(anchor->XCoord()) + "," + std::to_string(anchor->YCoord()) : "none";
}

// Keeps the order in which the manager lists the glyphs, so comparisons check order as well as
// content.
QStringList processedNames(TTestFont &aFont, const TGlyphComposerManager &aManager)
{
    QStringList names;
    for (int g : aManager.ProcessedGlyphs())
        names << aFont.font.Items(g)->Name();
    return names;
}

int glyphIndex(TTestFont &aFont, const char *aName)
{
    TGlyphContainer *glyph = nullptr;
    // An unknown name gives -1 instead of a test failure, so names passed here have to exist in
    // the font under test.
    return aFont.font.GlyphByName(QString::fromLatin1(aName), glyph) ? glyph->GetGlyphIndex() : -1;
}

using GlyphComposerManagerTest = GlyphComposerTest;

// The sizes are 16, 100 and 140 units on an em of 2048, scaled to the font's em and rounded. At
// 1000 units 100 becomes 48.8 and so 49. Exact halves go to the even number: at 64 units 16
// becomes 0.5 and gives 0, while at 192 it becomes 1.5 and gives 2.
TEST_F(GlyphComposerManagerTest, MeasuresScaleWithTheEm)
{
    const struct {
        int unitsPerEm, u16, u100, u140;
    } cases[] = {{1000, 8, 49, 68}, {2048, 16, 100, 140}, {2000, 16, 98, 137}, {64, 0, 3, 4}, {192, 2, 9, 13}};
    for (const auto &c : cases) {
        TTestFont font({kH});
        // This replaces the 1000 units set by TTestFont and has to happen before the manager is
        // constructed, since the sizes are read without processing anything.
        font.font.fGlobalMetrics.SetUnitsPerEm(c.unitsPerEm);
        const TGlyphComposerManager1 manager(font.font);
        EXPECT_EQ(manager.Size16(), c.u16) << c.unitsPerEm;
        EXPECT_EQ(manager.Size100(), c.u100) << c.unitsPerEm;
        EXPECT_EQ(manager.Size140(), c.u140) << c.unitsPerEm;
    }
}

// The narrow width is the widest mark that has a ".narrow" variant.
TEST_F(GlyphComposerManagerTest, NarrowWidthComesFromMarksWithANarrowVariant)
{
    for (const bool withVariant : {false, true}) {
        QList<TBox> glyphs{kH, kAcute};
        if (withVariant)
            glyphs.append(unmapped("acutecomb.narrow", kAcute));
        TTestFont font(glyphs);
        TGlyphComposerManager1 manager(font.font);
        // The selection is empty on purpose: the narrow width is worked out from the whole font,
        // not from the selected glyphs. It is read after this call, and stays -1 when no mark has
        // the variant.
        manager.ProcessGlyphs({}, true);
        EXPECT_EQ(manager.NarrowWidth(), withVariant ? kAcute.width : -1) << withVariant;
    }
}

// Follows one glyph through the whole build: Aacute loses its placeholder box, refers to A and
// acutecomb, takes its side bearing and advance from the base, and both components receive their
// anchors.
TEST_F(GlyphComposerManagerTest, BuildsACompositeWithBaseMetricsAndAnchors)
{
    TTestFont font({kH, kX, kA, kAcute, {"Aacute", 0xC1, 0, 0, 0}});
    TGlyphComposerManager1 manager(font.font);
    font.font.BeginUpdate();
    manager.ProcessGlyphs({glyphIndex(font, "Aacute")}, true);
    // Results are read only after the update has been closed.
    font.font.EndUpdate();
    EXPECT_EQ(processedNames(font, manager), QStringList{QStringLiteral("Aacute")});
    TGlyphContainer &built = *font.font.Items(glyphIndex(font, "Aacute"));
    QStringList components;
    for (TGlyphContainer *c : built.ComponentGlyphs())
        components << c->Name();
    EXPECT_EQ(components, (QStringList{QStringLiteral("A"), QStringLiteral("acutecomb")}));
    EXPECT_EQ(built.GlyphExpression(edLSB), QStringLiteral("base()"));
    EXPECT_EQ(built.GlyphExpression(edAW), QStringLiteral("base()"));
    // The right side bearing gets no expression here, because the left side bearing and the
    // advance already fix it.
    EXPECT_EQ(built.GlyphExpression(edRSB), QString());
    EXPECT_EQ(built.Layers().DefaultMaster()->Metrics().Target(edLSB), etGlyph);
    EXPECT_TRUE(built.AutoAttach());
    EXPECT_EQ(built.OTTypeUsed(), gotBase);
    // The letter's anchors sit on its top and foot at the middle; the acute
    // attaches at the x-height a third of its width from its left edge and
    // carries the anchor a further mark stacks on just below its top.
    const struct {
        // The numbers come from the boxes. A is 500 wide, so its middle is 250. The acute is 300
        // wide, a third of which is 100, and its stacking anchor lies 8 units, the scaled 16,
        // below its top: 700 - 8 = 692.
        const char *glyph, *anchorClass;
        bool mark;
        const char *at;
    } anchors[] = {
        {"A", "top", false, "250,700"},       {"A", "bottom", false, "250,0"},
        {"acutecomb", "top", true, "100,500"}, {"acutecomb", "top", false, "100,692"},
    };
    for (const auto &a : anchors)
        EXPECT_EQ(anchorAt(font, a.glyph, a.anchorClass, a.mark), a.at) << a.glyph << " " << a.anchorClass;
    // Building also sets the glyph type of the components: the mark becomes a mark, although only
    // Aacute was selected.
    EXPECT_EQ(font.font.Items(glyphIndex(font, "acutecomb"))->OTTypeUsed(), gotMark);
}

// The switch affects only anchors that already exist. The base's "top" anchor is set beforehand,
// while its "bottom" anchor and the mark's "top" anchor are missing and are added in both runs.
TEST_F(GlyphComposerManagerTest, OverwriteSwitchDecidesForExistingAnchors)
{
    for (bool overwrite : {false, true}) {
        TTestFont font({kH, kX, kA, kAcute, {"Aacute", 0xC1, 0, 0, 0}});
        TOpenTypeFeatureSet &features = font.font.GetFeatureSet();
        TOTGPOSAnchor *existing =
            features.Anchors().ForceAnchor(glyphIndex(font, "A"), features.AnchorClasses().ForceClass("top"), false, 0,
                                           font.font.FontMasters().DefaultMaster());
        // The point (1, 2) is one that measuring these boxes doesn't produce, so a kept anchor
        // can't be mistaken for a new one.
        existing->SetIsNULL(false);
        existing->SetXCoord(1);
        existing->SetYCoord(2);
        TGlyphComposerManager1 manager(font.font);
        font.font.BeginUpdate();
        manager.ProcessGlyphs({glyphIndex(font, "Aacute")}, overwrite);
        font.font.EndUpdate();
        EXPECT_EQ(anchorAt(font, "A", "top", false), overwrite ? "250,700" : "1,2") << overwrite;
        EXPECT_EQ(anchorAt(font, "A", "bottom", false), "250,0") << overwrite;
        EXPECT_EQ(anchorAt(font, "acutecomb", "top", true), "100,500") << overwrite;
    }
}

// The composer can split this name into gravecomb and acutecomb, but the builder leaves a glyph
// made of marks alone alone. It isn't listed as processed and keeps its contour, yet it is
// measured like a single mark.
TEST_F(GlyphComposerManagerTest, MarkStackKeepsItsOutlinesAndGetsAnchors)
{
    TTestFont font({kH, kX, kAcute, {"gravecomb", 0x300, 300, 550, 700}, unmapped("gravecomb_acutecomb", kAcute)});
    TGlyphComposerManager1 manager(font.font);
    font.font.BeginUpdate();
    manager.ProcessGlyphs({glyphIndex(font, "gravecomb_acutecomb")}, true);
    font.font.EndUpdate();
    EXPECT_TRUE(manager.ProcessedGlyphs().isEmpty());
    TGlyphContainer &stack = *font.font.Items(glyphIndex(font, "gravecomb_acutecomb"));
    // Stops the test unless there is exactly one element, since the next line reads element 0. A
    // null AsComponent then shows that this element is still a path and not a reference.
    ASSERT_EQ(stack.MainOutline()->Elements().Count(), 1);
    EXPECT_EQ(stack.MainOutline()->Elements()[0]->AsComponent(), nullptr);
    // Measured as the grave it starts with: two thirds across.
    EXPECT_EQ(anchorAt(font, "gravecomb_acutecomb", "top", true), "200,500");
    EXPECT_EQ(anchorAt(font, "gravecomb_acutecomb", "top", false), "200,692");
}

// Selecting the parts of a composite doesn't rebuild the composite. The mark still gets its
// anchors because it was selected itself, while Aacute keeps its outline and has no components.
TEST_F(GlyphComposerManagerTest, GlyphsOutsideTheSelectionAreNotRebuilt)
{
    TTestFont font({kH, kX, kA, kAcute, {"Aacute", 0xC1, 0, 0, 0}});
    TGlyphComposerManager1 manager(font.font);
    font.font.BeginUpdate();
    manager.ProcessGlyphs({glyphIndex(font, "acutecomb"), glyphIndex(font, "A")}, true);
    font.font.EndUpdate();
    EXPECT_TRUE(manager.ProcessedGlyphs().isEmpty());
    EXPECT_EQ(anchorAt(font, "acutecomb", "top", true), "100,500");
    EXPECT_TRUE(font.font.Items(glyphIndex(font, "Aacute"))->ComponentGlyphs().isEmpty());
}

// The base class creates whichever builder is installed. Between initialising and finalising that
// is TGlyphComposerManager1; afterwards Create returns null.
TEST_F(GlyphComposerManagerTest, TheUnitInstallsTheBuilderForTheDocument)
{
    TTestFont font({kH});
    InitializeCompositesUnit();
    // The builder belongs to this pointer and stays usable after the unit is finalised. It is
    // declared after the font, so it is destroyed before the font it was created for.
    const std::unique_ptr<TGlyphComposerManager> installed = TGlyphComposerManager::Create(font.font);
    FinalizeCompositesUnit();
    EXPECT_NE(dynamic_cast<TGlyphComposerManager1 *>(installed.get()), nullptr);
    EXPECT_EQ(TGlyphComposerManager::Create(font.font), nullptr);
}

// The combining class picks the anchor class and the point. The dot below attaches at the baseline
// and carries the next mark 8 units above its foot, -200 + 8 = -192. The short stroke uses the
// centre of its box, 300 / 2 = 150 and (200 + 260) / 2 = 230. Marks listed with "none" have no
// anchor for stacking in their class.
TEST_F(GlyphComposerManagerTest, MarksGetTheAnchorsOfTheirCombiningClass)
{
    // Each mark processed by itself at 1000 units per em (u16 = 8, u100 = 49),
    // x-height 500: the anchor it attaches by, and the one a mark stacks on.
    const struct {
        TBox mark;
        const char *anchorClass;
        const char *attaches, *carries;
    } cases[] = {
        {{"gravecomb", 0x300, 300, 550, 700}, "top", "200,500", "200,692"},
        {{"dotbelowcomb", 0x323, 100, -200, -100}, "bottom", "50,0", "50,-192"},
        {{"strokeshortcomb", 0x335, 300, 200, 260}, "center", "150,230", "none"},
        {{"commaaboverightcomb", 0x315, 100, 600, 800}, "topright", "0,800", "none"},
        {{"leftangleabovecomb", 0x31A, 100, 600, 800}, "topright", "8,500", "none"},
        {{"horncomb", 0x31B, 100, 400, 500}, "horn", "8,500", "none"},
        {{"ogonekcomb", 0x328, 200, -200, 0}, "ogonek", "200,0", "160,-208"},
    };
    for (const auto &c : cases) {
        // A fresh font for each mark keeps the anchors of one case out of the next.
        TTestFont font({kH, kX, c.mark});
        TGlyphComposerManager1 manager(font.font);
        font.font.BeginUpdate();
        manager.ProcessGlyphs({glyphIndex(font, c.mark.name)}, true);
        font.font.EndUpdate();
        EXPECT_EQ(anchorAt(font, c.mark.name, c.anchorClass, true), c.attaches) << c.mark.name;
        EXPECT_EQ(anchorAt(font, c.mark.name, c.anchorClass, false), c.carries) << c.mark.name;
        // Processing a mark also clears its advance: the grave starts at 350, its width of 300
        // plus 50, and ends at 0.
        EXPECT_EQ(font.font.Items(glyphIndex(font, c.mark.name))->Layers().DefaultMaster()->Metrics().IntValueAW(), 0)
            << c.mark.name;
    }
}

// The cases fix the limits of the slant: 0.0005 degrees counts as upright, 80 is still applied,
// and 85 is ignored in either direction, which leaves the anchors where an upright font has them.
TEST_F(GlyphComposerManagerTest, OnlyAnItalicAngleUpToEightyDegreesSlantsTheAnchors)
{
    const struct {
        double italicAngle;
        bool slanted;
    } cases[] = {{0, false}, {0.0005, false}, {85, false}, {-85, false}, {-12, true}, {80, true}};
    for (const auto &c : cases) {
        TTestFont font({kH, kX, {"gravecomb", 0x300, 300, 550, 700}});
        // The angle is set on the default master before the glyphs are processed, because the
        // anchors are placed during that call.
        font.font.FontMasters().DefaultMaster()->MetricsEx().SetItalicAngle(c.italicAngle);
        TGlyphComposerManager1 manager(font.font);
        font.font.BeginUpdate();
        manager.ProcessGlyphs({glyphIndex(font, "gravecomb")}, true);
        font.font.EndUpdate();
        // Upright, the grave attaches two thirds across at the x-height and
        // carries its stacking anchor straight above.
        EXPECT_EQ(anchorAt(font, "gravecomb", "top", true) != "200,500", c.slanted) << c.italicAngle;
        EXPECT_EQ(anchorAt(font, "gravecomb", "top", false) != "200,692", c.slanted) << c.italicAngle;
    }
}

} // namespace
} // namespace vt
