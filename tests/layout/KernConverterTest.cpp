// The kerning converters behind auto-class: glyph pairs that kern alike in
// blocks of at least four become class pairs, single adjustments with one
// value on four or more glyphs become one class item; the grid's tie-breaks;
// and the cases where converting would lose kerning (several masters, a
// later subtable that kerns the same first glyphs) leave the subtable alone.
#include "AnchorFakes.h"

#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphClass.h"
#include "layout/KernGrid.h"
#include "layout/PairToClassKernConverter.h"
#include "layout/SingleToClassKernConverter.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

enum : int { A = 36, V = 57, W = 58, a = 68, e = 72, o = 82, u = 88, y = 92, Agrave = 96 };

// One master (two with aTwoMasters), side bearings per glyph (glyphs
// without an entry have no default master layer) and the letters' code points.
class TKernFont : public TFakeFont {
public:
    explicit TKernFont(bool aTwoMasters = false)
    {
        AddAxis("wght", 100, 400, 900);
        fRegular = fMasters.AddDefault();
        if (aTwoMasters)
            fBold = fMasters.AddMaster(TVarTuple{1.0});
    }
    TFontMasters *Masters() const override { return const_cast<TFontMasters *>(&fMasters); }
    QList<quint32> GlyphCodePoints(int g) const override
    {
        if (g == Agrave)
            return {0xC0};
        if (g >= 32 && g < 96)
            return {quint32(g + 29)};
        return {};
    }
    bool GlyphSideBearings(int g, int &aLSB, int &aRSB) const override
    {
        if (!fBearings.contains(g))
            return false;
        aLSB = fBearings[g].first;
        aRSB = fBearings[g].second;
        return true;
    }

    TFontMasters fMasters{fAxes};
    TFontMaster *fRegular = nullptr;
    TFontMaster *fBold = nullptr;
    QMap<int, QPair<int, int>> fBearings;
};

struct Kerning {
    explicit Kerning(bool aTwoMasters = false) : font(aTwoMasters) {}
    TKernFont font;
    TOpenTypeFeatureSet set{&font};
    TGPOSPairLookup *lookup = static_cast<TGPOSPairLookup *>(set.AddLookup(2));
    TGPOSPairLookupSub *sub = static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable());

    TGPOSPair *Add(TGPOSPairLookupSub &aSub, int aFirst, int aSecond, int aXAdv)
    {
        TGlyphClassList &classes = set.GlyphClasses();
        return Add(aSub, classes.ForceByGlyphId(aFirst), classes.ForceByGlyphId(aSecond), aXAdv);
    }
    // A pair of two font classes.
    TGPOSPair *Add(TGPOSPairLookupSub &aSub, const QList<int> &aFirst, const QList<int> &aSecond, int aXAdv)
    {
        TGlyphClassList &classes = set.GlyphClasses();
        return Add(aSub, classes.ForceByGlyphIds(aFirst), classes.ForceByGlyphIds(aSecond), aXAdv);
    }
    TGPOSPair *Add(TGPOSPairLookupSub &aSub, TGlyphClass *aFirst, TGlyphClass *aSecond, int aXAdv)
    {
        auto pair = std::make_unique<TGPOSPair>(&set, aFirst, aSecond);
        pair->LayersFirst().ForceMaster(font.fRegular, false)->Value().SetXAdvance(aXAdv);
        pair->LayersSecond().ForceMaster(font.fRegular, false);
        if (font.fBold) {
            pair->LayersFirst().ForceMaster(font.fBold, false)->Value().SetXAdvance(aXAdv * 2);
            pair->LayersSecond().ForceMaster(font.fBold, false);
        }
        return aSub.Items().Add(std::move(pair));
    }
    TGPOSPair *Add(int aFirst, int aSecond, int aXAdv) { return Add(*sub, aFirst, aSecond, aXAdv); }
};

QString Glyphs(const TGlyphClass &aClass)
{
    QStringList parts;
    for (int g : aClass.Glyphs())
        parts << QString::number(g);
    return parts.join(QLatin1Char(' '));
}

// "[first glyphs]x[second glyphs]:XAdvance" per pair, the layers' count after "/".
QStringList DescribePairs(const TGPOSPairLookupSub &aSub)
{
    QStringList result;
    for (const auto &pair : aSub.Items())
        result << QStringLiteral("[%1]x[%2]:%3/%4")
                      .arg(Glyphs(*pair->ClassFirst()), Glyphs(*pair->ClassSecond()))
                      .arg(pair->LayersFirst().DefaultMaster()->Value().XAdvance())
                      .arg(pair->LayersFirst().Count());
    return result;
}

// Every subtable of the lookup described, "--" before each one after the first.
QStringList DescribeLookup(const TGPOSPairLookup &aLookup)
{
    QStringList result;
    for (int i = 0; i < aLookup.SubTables().Count(); ++i) {
        if (i > 0)
            result << QStringLiteral("--");
        result << DescribePairs(*static_cast<const TGPOSPairLookupSub *>(aLookup.SubTables().Items(i)));
    }
    return result;
}

} // namespace

TEST(KernConverterTest, PairBlocksOfFourOrMoreBecomeClassPairs)
{
    struct Pair {
        int first, second, value;
    };
    struct Case {
        const char *name;
        QList<Pair> pairs;
        QStringList expected;
    };
    const int B = 37, C = 38, D = 39, E = 40, F = 41, G = 42, H = 43;
    const Case cases[] = {
        {"A, A-grave x V, W at -50: one pair of two classes",
         {{A, V, -50}, {A, W, -50}, {Agrave, V, -50}, {Agrave, W, -50}},
         {"[36 96]x[57 58]:-50/1"}},
        {"three of four: nothing changes",
         {{A, V, -50}, {A, W, -50}, {Agrave, V, -50}},
         {"[36]x[57]:-50/1", "[36]x[58]:-50/1", "[96]x[57]:-50/1"}},
        {"a diagonal of a 4 x 4 grid: one glyph pair replaced by itself",
         {{A, E, -50}, {B, F, -50}, {C, G, -50}, {D, H, -50}},
         {"[36]x[40]:-50/1", "[37]x[41]:-50/1", "[38]x[42]:-50/1", "[39]x[43]:-50/1"}},
        {"glyph pairs left: the class pair goes to a subtable after them",
         {{A, F, -50}, {A, G, -50}, {A, V, -50}, {A, W, -50}, {C, F, -50}, {C, G, -50}, {C, V, -50}, {C, W, -50},
          {D, F, -50}, {D, G, -50}, {D, V, -50}, {D, W, -50}, {Agrave, F, -50}, {Agrave, G, -50},
          {Agrave, V, -50}, {Agrave, W, -50}, {B, E, -20}},
         {"[37]x[40]:-20/1", "--", "[36 38 39 96]x[41 42 57 58]:-50/1"}},
        {"a further subtable costing more than the pairs it replaces: the pairs stay",
         {{A, V, -50}, {A, W, -50}, {Agrave, V, -50}, {Agrave, W, -50}, {B, E, -20}},
         {"[36]x[57]:-50/1", "[36]x[58]:-50/1", "[37]x[40]:-20/1", "[96]x[57]:-50/1", "[96]x[58]:-50/1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Kerning k;
        for (int g : {int(A), B, C, D, int(Agrave)})
            k.font.fBearings[g] = {0, 10};
        for (int g : {E, F, G, H, int(V), int(W)})
            k.font.fBearings[g] = {5, 0};
        for (const Pair &p : c.pairs)
            k.Add(p.first, p.second, p.value);
        k.sub->AutoClass();
        EXPECT_EQ(DescribeLookup(*k.lookup), c.expected);
    }
}

// Classes that overlap the pairs left, or each other, would be broken back
// into glyph pairs by the writer: the class pairs go to subtables after the
// pairs left, each of disjoint first classes and of second classes that are
// equal or disjoint, and each is written with its classes.
TEST(KernConverterTest, BlocksGoToSubtablesOfDisjointClassesAfterThePairsLeft)
{
    const int B = 37, C = 38, D = 39, E = 40, F = 41, G = 42, H = 43, T = 55, Y = 61;
    const QList<int> IJKL = {44, 45, 46, 47};
    Kerning k;
    for (int g : {int(A), B, C, D, int(Agrave)})
        k.font.fBearings[g] = {0, 10};
    for (int g : QList<int>{int(V), int(W), F, G, H, T, Y} + IJKL)
        k.font.fBearings[g] = {5, 0};
    k.font.fBearings[E] = {5, 10};
    // [A C À] x [G H T V W Y] at -50; [B D] x [E F I J K L V W] at -30,
    // whose second class overlaps the first block's; E x [G H T V W Y] at
    // -10, whose second class equals it; B T left over.
    for (int first : {int(A), C, int(Agrave)})
        for (int second : {G, H, T, int(V), int(W), Y})
            k.Add(first, second, -50);
    for (int first : {B, D})
        for (int second : QList<int>{E, F, int(V), int(W)} + IJKL)
            k.Add(first, second, -30);
    for (int second : {G, H, T, int(V), int(W), Y})
        k.Add(E, second, -10);
    k.Add(B, T, -20);
    k.sub->AutoClass();
    EXPECT_EQ(DescribeLookup(*k.lookup),
              QStringList({"[37]x[55]:-20/1", "--", "[36 38 96]x[42 43 55 57 58 61]:-50/1",
                           "[40]x[42 43 55 57 58 61]:-10/1", "--", "[37 39]x[40 41 44 45 46 47 57 58]:-30/1"}));
    for (int i = 1; i < k.lookup->SubTables().Count(); ++i) {
        auto *classes = static_cast<TGPOSPairLookupSub *>(k.lookup->SubTables().Items(i));
        classes->PrepareSaveFormat();
        EXPECT_EQ(classes->SaveFormat(), plsfClasses) << i;
    }

    // Converting the whole lookup does not convert the new subtable again.
    Kerning again;
    for (int g : {int(A), B, C, int(Agrave)})
        again.font.fBearings[g] = {0, 10};
    for (int g : {int(V), int(W), F, G})
        again.font.fBearings[g] = {5, 0};
    for (int first : {int(A), B, C, int(Agrave)})
        for (int second : {F, G, int(V), int(W)})
            again.Add(first, second, -50);
    again.Add(A, T, -10);
    again.lookup->AutoClass();
    EXPECT_EQ(DescribeLookup(*again.lookup), QStringList({"[36]x[55]:-10/1", "--", "[36 37 38 96]x[41 42 57 58]:-50/1"}));
}

TEST(KernConverterTest, ClassesFollowSideBearingsAndReuseEqualClasses)
{
    // Different right side bearings put A and A-grave into different groups.
    {
        Kerning k;
        k.font.fBearings[A] = {0, 10};
        k.font.fBearings[Agrave] = {0, 20};
        for (int first : {A, Agrave})
            for (int second : {V, W})
                k.Add(first, second, -50);
        k.sub->AutoClass();
        EXPECT_EQ(k.sub->Items().Count(), 4);
    }
    // A new class is named with its prefix; an equal font class is used instead.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing class" : "new class");
        Kerning k;
        TGlyphClass *font = nullptr;
        if (existing) {
            font = k.set.GlyphClasses().ForceByName(QStringLiteral("AGroup"));
            font->AddGlyphByIDs({A, Agrave});
        }
        for (int first : {Agrave, A})
            for (int second : {V, W})
                k.Add(first, second, -50);
        k.sub->AutoClass();
        ASSERT_EQ(k.sub->Items().Count(), 1);
        const TGlyphClass *first = k.sub->Items()[0]->ClassFirst();
        if (existing)
            EXPECT_EQ(first, font);
        else
            EXPECT_TRUE(first->Name().startsWith(QStringLiteral("PairClass"))) << first->Name().toStdString();
        EXPECT_EQ(Glyphs(*first), QStringLiteral("36 96"));
    }
}

TEST(KernConverterTest, KerningThatConversionWouldLoseStaysAsItIs)
{
    // Two masters: the converter would keep only the default master's values.
    {
        Kerning k(true);
        for (int first : {A, Agrave})
            for (int second : {V, W})
                k.Add(first, second, -50);
        k.sub->AutoClass();
        EXPECT_EQ(DescribePairs(*k.sub), QStringList({"[36]x[57]:-50/2", "[36]x[58]:-50/2", "[96]x[57]:-50/2",
                                                 "[96]x[58]:-50/2"}));
        for (const auto &pair : k.sub->Items())
            EXPECT_EQ(pair->LayersFirst().FindByLayer(k.font.fBold)->Value().XAdvance(), -100);
    }
    // A later subtable kerns A: as classes the first subtable would stop A
    // before the later one is reached.
    for (const int laterFirst : {int(A), 40}) {
        SCOPED_TRACE(laterFirst == A ? "later subtable kerns A" : "later subtable kerns another glyph");
        Kerning k;
        for (int first : {A, Agrave})
            for (int second : {V, W})
                k.Add(first, second, -50);
        auto *later = static_cast<TGPOSPairLookupSub *>(k.lookup->AddSubTable());
        k.Add(*later, laterFirst, 41, -30);
        k.sub->AutoClass();
        EXPECT_EQ(k.sub->Items().Count(), laterFirst == A ? 4 : 1);
    }
}

TEST(KernConverterTest, GridHidesTheLightestLineAndBreaksTiesByCodePoint)
{
    TKernFont font;
    TKernGrid grid([&](int g) {
        const QList<quint32> cps = font.GlyphCodePoints(g);
        return cps.isEmpty() ? -1 : int(cps.first());
    });
    TKernGridColumn *row = grid.AddRow(nullptr, A);
    TKernGridColumn *v = grid.AddColumn(nullptr, V);
    TKernGridColumn *w = grid.AddColumn(nullptr, W);
    grid.AddCell(row, v);
    grid.AddCell(row, w);
    grid.CalculateWeights();
    EXPECT_EQ(grid.LowestWeightCol(), w);
    grid.HideColumn(w);
    EXPECT_EQ(grid.ColumnCount(), 1);
    EXPECT_EQ(grid.GetColumn(0), v);
    EXPECT_THROW(grid.GetColumn(1), Exception);
    EXPECT_THROW(grid.GetRow(-1), Exception);
    grid.Reset();
    EXPECT_EQ(grid.CellCount(), 2);
}

namespace {

struct Singles {
    explicit Singles(bool aTwoMasters = false) : font(aTwoMasters) {}
    TKernFont font;
    TOpenTypeFeatureSet set{&font};
    TGPOSSingleLookupSub *sub =
        static_cast<TGPOSSingleLookupSub *>(set.AddLookup(1)->AddSubTable());

    void Add(int aGlyph, int aYPlacement)
    {
        auto item = std::make_unique<TGPOSSingle>(&set, set.GlyphClasses().ForceByGlyphId(aGlyph));
        item->Layers().ForceMaster(font.fRegular, false)->Value().SetYPlacement(aYPlacement);
        if (font.fBold)
            item->Layers().ForceMaster(font.fBold, false)->Value().SetYPlacement(aYPlacement + 1);
        sub->Items().Add(std::move(item));
    }
    QStringList Describe() const
    {
        QStringList result;
        for (const auto &item : sub->Items())
            result << QStringLiteral("[%1]:%2/%3")
                          .arg(Glyphs(*item->GlyphClass()))
                          .arg(item->Layers().DefaultMaster()->Value().YPlacement())
                          .arg(item->Layers().Count());
        return result;
    }
};

} // namespace

TEST(KernConverterTest, SingleItemsOfOneValueBecomeOneClassItem)
{
    struct Case {
        const char *name;
        QList<int> glyphs;
        QList<int> values;
        QStringList expected;
    };
    const Case cases[] = {
        {"a e o u y at 100: one class item", {a, e, o, u, y}, {100, 100, 100, 100, 100}, {"[68 72 82 88 92]:100/1"}},
        {"exactly four are grouped", {a, e, o, u}, {100, 100, 100, 100}, {"[68 72 82 88]:100/1"}},
        {"three and two: nothing", {a, e, o, u, y}, {100, 100, 100, 50, 50},
         {"[68]:100/1", "[72]:100/1", "[82]:100/1", "[88]:50/1", "[92]:50/1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Singles s;
        for (int i = 0; i < c.glyphs.size(); ++i)
            s.Add(c.glyphs[i], c.values[i]);
        s.sub->AutoClass();
        EXPECT_EQ(s.Describe(), c.expected);
        const TGlyphClass *made = s.sub->Items()[0]->GlyphClass();
        if (!made->IsSingleClass()) {
            EXPECT_TRUE(made->Name().startsWith(QStringLiteral("SingleClass"))) << made->Name().toStdString();
        }
    }
}

TEST(KernConverterTest, SingleConversionReusesAFontClassAndKeepsOtherMasters)
{
    {
        Singles s;
        TGlyphClass *vowels = s.set.GlyphClasses().ForceByName(QStringLiteral("vowels"));
        vowels->AddGlyphByIDs({a, e, o, u, y});
        const int classes = s.set.GlyphClasses().Count();
        for (int g : {a, e, o, u, y})
            s.Add(g, 100);
        s.sub->AutoClass();
        ASSERT_EQ(s.sub->Items().Count(), 1);
        EXPECT_EQ(s.sub->Items()[0]->GlyphClass(), vowels);
        EXPECT_EQ(s.set.GlyphClasses().Count(), classes + 5);
    }
    {
        Singles s(true);
        for (int g : {a, e, o, u, y})
            s.Add(g, 100);
        s.sub->AutoClass();
        EXPECT_EQ(s.Describe(), QStringList({"[68]:100/2", "[72]:100/2", "[82]:100/2", "[88]:100/2", "[92]:100/2"}));
    }
}

// Auto-class breaks a subtable's classes into glyph pairs before it
// converts them, so it decides first: where the conversion would not run it
// breaks nothing and says why.
TEST(KernConverterTest, ClassesStayWhereTheConversionWouldNotRun)
{
    struct Case {
        const char *name;
        bool twoMasters;
        bool laterKernsA;
        QStringList expected;
        const char *refusal;
    };
    const Case cases[] = {
        {"two masters", true, false, {"[36 96]x[57]:-50/2", "[36 96]x[58]:-50/2"}, "The font has several masters"},
        {"a later subtable kerns A", false, true, {"[36 96]x[57]:-50/1", "[36 96]x[58]:-50/1"},
         "Subtable \"first\" of lookup \"kern\" is left as it is"},
        {"one master: converted", false, false, {"[36 96]x[57 58]:-50/1"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Kerning k(c.twoMasters);
        k.lookup->SetName(QStringLiteral("kern"));
        k.sub->SetName(QStringLiteral("first"));
        for (int second : {V, W})
            k.Add(*k.sub, QList<int>{A, Agrave}, QList<int>{second}, -50);
        if (c.laterKernsA)
            k.Add(*static_cast<TGPOSPairLookupSub *>(k.lookup->AddSubTable()), A, 41, -30);
        const QStringList refusals = k.lookup->AutoClass();
        EXPECT_EQ(DescribePairs(*k.sub), c.expected);
        if (*c.refusal) {
            ASSERT_EQ(refusals.size(), 1);
            EXPECT_TRUE(refusals[0].startsWith(QString::fromUtf8(c.refusal))) << refusals[0].toStdString();
        } else {
            EXPECT_EQ(refusals, QStringList());
        }
    }
    // A variable font's single adjustments keep their classes too.
    Singles s(true);
    auto item = std::make_unique<TGPOSSingle>(&s.set, s.set.GlyphClasses().ForceByGlyphIds({a, e, o, u, y}));
    item->Layers().ForceMaster(s.font.fRegular, false)->Value().SetYPlacement(100);
    item->Layers().ForceMaster(s.font.fBold, false)->Value().SetYPlacement(120);
    s.sub->Items().Add(std::move(item));
    const QString refusal = s.sub->AutoClass();
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(s.set.Lookups()[0]->AutoClass().value(0), refusal);
    EXPECT_EQ(s.Describe(), QStringList({"[68 72 82 88 92]:100/2"}));
}
