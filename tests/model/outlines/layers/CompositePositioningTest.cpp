// Placing a composite's members through a stand-in for the font's layout
// model: kerned bases, marks on the components of a ligature, a mark that
// comes first, the advance width that results; a composite with a path is
// not touched.
#include "LayerFakes.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/CompositePositioning.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Advance widths and types per glyph, -40 of kerning between glyphs 0 and
// 1, one anchor class whose base anchors sit at x = 100 per component and
// whose mark anchors sit at (0, 0); the components marks attach to are kept.
class TFakeAttachment : public TCompositeAttachmentFont {
public:
    explicit TFakeAttachment(LayerFont &aFont) : fFont(aFont) {}
    TFontMaster *DefaultMaster() const override { return fFont.masters.DefaultMaster(); }
    // Glyphs missing from the map are bases, which covers 0 and 1.
    TGlyphOpenTypeType OTTypeUsed(int g) const override { return types.value(g, gotBase); }
    int LigaCompCountUsed(int g) const override { return components.value(g, 1); }
    void CollectAnchorMasters(int, QList<TFontMaster *> &) const override {}
    int AdvanceWidth(int g, TFontMaster *) const override { return widths.value(g, 0); }
    // No pair joins cursively, so the advance widths and the kerning alone place the bases.
    bool CursiveJoin(int, int, TFontMaster *, int &, int &) const override { return false; }
    bool Kerning(int aFirst, int aSecond, TFontMaster *, int &aXAdvance, int &aXPlacement) override
    {
        // Depends on the order: 0 followed by 1 is kerned, 1 followed by 0 is not.
        aXAdvance = aFirst == 0 && aSecond == 1 ? -40 : 0;
        aXPlacement = 0;
        return true;
    }
    void AssignKnownBaseMarks(int, int, int, double, double, TFontMaster *) override {}
    void AssignKnownCursiveEntry(int, int, double, double, TFontMaster *) override {}
    void AssignKnownCursiveExit(int, int, double, double, TFontMaster *) override {}
    void AssignKnownMarkMarks(int, int, TAnchorClass *, int) override {}
    // The address of an int serves as a non-null identity. There is no TAnchorClass behind it, so
    // the pointer may be passed on and compared but not read through.
    TAnchorClass *BestMarkAnchorClass(int, int) override { return reinterpret_cast<TAnchorClass *>(&fClassTag); }
    bool HasBaseAnchor(int, TAnchorClass *, int, TFontMaster *) const override { return true; }
    bool MarkOffset(int, int aComponent, int, TAnchorClass *, TFontMaster *, double &aDx, double &aDy) const override
    {
        // Records the component asked for, so a test can check the choice apart from the offset
        // that follows from it.
        attachedTo << aComponent;
        // Components 0, 1 and 2 give 0, 100 and 200, so the x offset shows which one a mark went
        // to.
        aDx = 100.0 * aComponent;
        aDy = 700;
        return true;
    }
    bool CopyAnchor(int, int, TAnchorClass *, bool, TFontMaster *) override { return false; }

    QMap<int, TGlyphOpenTypeType> types;
    QMap<int, int> components;
    QMap<int, int> widths;
    // Mutable because MarkOffset is const and still has to write its record.
    mutable QList<int> attachedTo;

private:
    LayerFont &fFont;
    int fClassTag = 0;
};

struct Composite {
    LayerFont font;
    // Keeps a reference to the font, which therefore has to be declared before it.
    TFakeAttachment attachment{font};
    LayerGlyph *glyphs[4];
    LayerGlyph *composite;

    Composite()
    {
        // The maps below are keyed by glyph index, so the glyphs must be added in this order, with
        // the composite after them.
        for (int g = 0; g < 4; ++g)
            glyphs[g] = &font.Add(QStringLiteral("g%1").arg(g));
        composite = &font.Add(QStringLiteral("composite"));
        attachment.widths = {{0, 500}, {1, 600}, {2, 0}, {3, 900}};
        attachment.types = {{2, gotMark}, {3, gotLigature}};
        attachment.components = {{3, 3}};
    }
    // Sets the glyph of each new component and nothing else, so the offsets start from their
    // defaults.
    void Members(std::initializer_list<int> aGlyphs)
    {
        TOutlineElements &elements = composite->Main().Outline()->Elements();
        for (int g : aGlyphs)
            elements.AddComponent()->Component().SetGlyph(glyphs[g]);
    }
    void Position()
    {
        TCompositePositioning(composite->Layers(), composite->index, attachment).DoPositionGlyphMembers();
    }
    QList<QPair<double, double>> Offsets() const
    {
        QList<QPair<double, double>> result;
        const TOutlineElements &elements = composite->Main().Outline()->Elements();
        // Paths are passed over, so the result counts members and not elements.
        for (int i = 0; i < elements.Count(); ++i)
            if (const TOutlineComponent *c = elements[i]->AsComponent())
                result << qMakePair(c->Component().offsetX, c->Component().offsetY);
        return result;
    }
    int Advance() const { return composite->Main().Metrics().IntValueAW(); }
};

using Offsets = QList<QPair<double, double>>;

} // namespace

TEST(CompositePositioningTest, BasesStandSideBySideWithTheirKerning)
{
    Composite c;
    c.Members({0, 1});
    c.Position();
    // The second base starts at 500 - 40 = 460, and the advance width becomes 460 + 600 = 1060.
    EXPECT_EQ(c.Offsets(), Offsets({{0, 0}, {460, 0}}));
    EXPECT_EQ(c.Advance(), 1060);
}

TEST(CompositePositioningTest, MarksFollowTheComponentsOfTheirLigature)
{
    struct Case {
        const char *name;
        std::initializer_list<int> members;
        QList<int> components;
        Offsets offsets;
        int advance;
    };
    // Each mark goes to the next component until the last one, which takes the rest: four marks on
    // three components give 0, 1, 2, 2. Marks leave the advance width alone. A mark with no base
    // before it stands as a base of width 0, so nothing is attached and glyph 0 also starts at 0.
    const Case cases[] = {
        {"two marks on a one-component base", {0, 2, 2}, {0, 0}, {{0, 0}, {0, 700}, {0, 700}}, 500},
        {"four marks on a three-component ligature",
         {3, 2, 2, 2, 2},
         {0, 1, 2, 2},
         {{0, 0}, {0, 700}, {100, 700}, {200, 700}, {200, 700}},
         900},
        {"a mark first counts as a base", {2, 0}, {}, {{0, 0}, {0, 0}}, 500},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new one for each row, as attachedTo would otherwise still hold the components of the
        // row before.
        Composite c;
        c.Members(k.members);
        c.Position();
        EXPECT_EQ(c.attachment.attachedTo, k.components);
        EXPECT_EQ(c.Offsets(), k.offsets);
        EXPECT_EQ(c.Advance(), k.advance);
    }
}

TEST(CompositePositioningTest, AGlyphWithAPathStaysAsItIs)
{
    Composite c;
    c.Members({0, 1});
    TOutlineElements &elements = c.composite->Main().Outline()->Elements();
    // Positioning would put 460 here, so a remaining 7 shows that the member was left alone.
    elements[1]->AsComponent()->Component().offsetX = 7;
    // The path comes after the components, so the elements have to be looked through before any
    // member is moved.
    AddRect(*c.composite->Main().Outline(), 0, 0, 10, 10);
    c.Position();
    EXPECT_EQ(c.Offsets(), Offsets({{0, 0}, {7, 0}}));
}
