// The kerning converter between the kern table and GPOS pair kerning.
#include "layout/AnchorFakes.h"

#include "layout/GPOSPair.h"
#include "layout/OpenTypeFeatureSet.h"
#include "sfnt/KerningConverter.h"
#include "sfnt/TableKern.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Tag;

// Glyphs 1..49 are encoded, 50 and up are not, glyph 0 maps to U+0000 only.
class TKernFont : public test::TAnchorFont {
public:
    QList<quint32> GlyphCodePoints(int g) const override
    {
        // The list is not empty here, so a check for missing code points alone would let glyph 0
        // through. The tests below expect its pairs to be left out.
        if (g == 0)
            return {0};
        return g < 50 ? QList<quint32>{quint32(0x100 + g)} : QList<quint32>{};
    }
};

// One class pair: each glyph of first is kerned with each of second by xAdvance. A
// secondXPlacement other than 0 also moves the second glyph, which makes it more than plain
// kerning.
struct TKernPairCase {
    QList<int> first;
    QList<int> second;
    int xAdvance;
    int secondXPlacement = 0;
};

// One pair lookup under the given feature, one subtable per list of pairs.
TAbstractFeatureSetLookup *AddPairLookup(TOpenTypeFeatureSet &aSet, TFontMaster *aMaster, const char *aFeature,
                                         const QList<QList<TKernPairCase>> &aSubTables)
{
    // Kind 2 is pair adjustment in GPOS. The cast of each new subtable below depends on it.
    TAbstractFeatureSetLookup *lookup = aSet.AddLookup(2);
    for (const auto &pairs : aSubTables) {
        auto *sub = static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable());
        for (const TKernPairCase &c : pairs) {
            TGPOSPair *pair = sub->Items().Add(std::make_unique<TGPOSPair>(
                &aSet, aSet.GlyphClasses().ForceByGlyphIds(c.first), aSet.GlyphClasses().ForceByGlyphIds(c.second)));
            pair->LayersFirst().ForceMaster(aMaster, false)->Value().SetXAdvance(c.xAdvance);
            pair->LayersSecond().ForceMaster(aMaster, false)->Value().SetXPlacement(c.secondXPlacement);
        }
    }
    // The lookup is hooked up as in a real font: script, language, feature, lookup.
    TOpenTypeFeature *feature = aSet.AddFeature(Tag(aFeature));
    feature->Lookups().Add(lookup);
    aSet.Scripts().ForceByEnum(Tag("latn"))->ForceLanguage(0)->Features().Add(feature);
    return lookup;
}

// The pairs come in list order, so comparing the result also checks the order in the table.
QList<std::array<int, 3>> PairsOf(const TTableKern &aKern)
{
    QList<std::array<int, 3>> result;
    for (int i = 0; i < aKern.Count(); ++i)
        result << std::array<int, 3>{aKern.Get(i).Left, aKern.Get(i).Right, aKern.Get(i).Value};
    return result;
}

TEST(KerningConverterTest, KernTablePairsBecomeOneLookupOfSingleGlyphPairs)
{
    TKernFont font;
    TOpenTypeFeatureSet set(&font);
    TTableKern kern;
    // Left glyphs run from 0 to 24, right glyphs from 1 to 40 and values from -500 to 499. That
    // takes in glyph 0 and, at i = 500, a value of 0.
    for (int i = 0; i < 1000; ++i)
        kern.AddKerningPairNew(quint16(i / 40), quint16(i % 40 + 1), qint16(i - 500));
    TAbstractFeatureSetLookup *lookup = TKerningConverter().KernToGPOS(set, kern);

    ASSERT_EQ(set.Lookups().Count(), 1);
    EXPECT_EQ(lookup->Name(), QStringLiteral("KerningFromKernTable"));
    EXPECT_EQ(lookup->LookupKind(), 2);
    // The converter makes the lookup but no feature for it. The way back below therefore has to
    // add one first.
    EXPECT_TRUE(set.Features().IsEmpty());
    ASSERT_EQ(lookup->SubTables().Count(), 1);
    const auto &pairs = static_cast<TGPOSPairLookupSub *>(lookup->SubTables().Items(0))->Items();
    ASSERT_EQ(pairs.Count(), 1000);
    for (int i : {0, 499, 999}) {
        const TGPOSPair &pair = *pairs.Items(i);
        EXPECT_EQ(pair.ClassFirst()->Glyphs(), QList<int>{i / 40});
        EXPECT_EQ(pair.ClassSecond()->Glyphs(), QList<int>{i % 40 + 1});
        ASSERT_EQ(pair.LayersFirst().Count(), 1);
        EXPECT_EQ(pair.LayersFirst().DefaultMaster()->Master(), font.fRegular);
        EXPECT_EQ(pair.LayersFirst().DefaultMaster()->Value().XAdvance(), i - 500);
        ASSERT_EQ(pair.LayersSecond().Count(), 1);
        // The second glyph has a record for the master, but its value is empty, so the kerning
        // lies wholly in the advance of the first glyph.
        EXPECT_EQ(pair.LayersSecond().DefaultMaster()->Value().ValueFormats(), 0);
    }
    // Back again: every pair of encoded glyphs with a value returns.
    TTableKern back;
    TOpenTypeFeature *feature = set.AddFeature(Tag("kern"));
    feature->Lookups().Add(lookup);
    set.Scripts().ForceByEnum(Tag("DFLT"))->ForceLanguage(0)->Features().Add(feature);
    TKerningConverter().GPOSToKern(set, back);
    QList<std::array<int, 3>> expected;
    // The 40 pairs with glyph 0 on the left (i below 40) and the one with value 0 (i = 500) do not
    // return, which leaves 959. The right glyphs stop at 40 and are all encoded.
    for (int i = 0; i < 1000; ++i)
        if (i / 40 > 0 && i != 500)
            expected << std::array<int, 3>{i / 40, i % 40 + 1, i - 500};
    EXPECT_EQ(PairsOf(back), expected);
}

TEST(KerningConverterTest, OnlyPlainKerningOfEncodedGlyphsWithValuesReachesTheTable)
{
    struct Case {
        const char *what;
        QList<TKernPairCase> pairs;
        QList<std::array<int, 3>> expected;
    };
    // In the third case six glyph pairs are possible, but just (3, 7) has both glyphs encoded and
    // neither of them glyph 0. In the last case the pair (3, 7) is plain kerning, yet it is lost
    // too, because one moving pair rules out the whole subtable.
    const QList<Case> cases = {
        {"a class pair becomes its glyph pairs", {{{3, 4}, {7, 8}, -20}},
         {{3, 7, -20}, {3, 8, -20}, {4, 7, -20}, {4, 8, -20}}},
        {"a value of 0 gives nothing", {{{3}, {7}, 0}, {{3}, {8}, -5}}, {{3, 8, -5}}},
        {"unencoded glyphs and glyph 0 are left out", {{{3, 60}, {0, 7, 70}, -9}}, {{3, 7, -9}}},
        {"a subtable that also moves the second glyph is skipped", {{{3}, {7}, -9}, {{4}, {8}, -9, 30}}, {}},
    };
    // Each case gets its own font and feature set, so lookups and classes do not carry over.
    for (const Case &c : cases) {
        TKernFont font;
        TOpenTypeFeatureSet set(&font);
        AddPairLookup(set, font.fRegular, "kern", {c.pairs});
        TTableKern kern;
        TKerningConverter().GPOSToKern(set, kern);
        EXPECT_EQ(PairsOf(kern), c.expected) << c.what;
    }
}

// Pair lookups of every feature count; of a pair met twice the first in
// feature order stays; GSUB lookups and other GPOS kinds are passed over.
TEST(KerningConverterTest, PairsOfEveryFeatureFirstOneWins)
{
    TKernFont font;
    TOpenTypeFeatureSet set(&font);
    AddPairLookup(set, font.fRegular, "kern", {{{{3}, {7}, -10}}, {{{3}, {7}, -99}, {{5}, {6}, 12}}});
    AddPairLookup(set, font.fRegular, "dist", {{{{3}, {7}, -50}, {{9}, {9}, 4}}});
    // A single adjustment lookup (kind 1) in a feature that the converter walks through; it must
    // add no pairs and do no harm.
    TAbstractFeatureSetLookup *single = set.AddLookup(1);
    single->AddSubTable();
    set.Features().Items(0)->Lookups().Add(single);
    TTableKern kern;
    kern.AddKerningPairNew(1, 1, 1); // cleared first
    TKerningConverter().GPOSToKern(set, kern);
    // For (3, 7) the -10 wins over -99 from a later subtable and over -50 from a later feature.
    // The other pairs beside those duplicates still come through.
    EXPECT_EQ(PairsOf(kern), (QList<std::array<int, 3>>{{3, 7, -10}, {5, 6, 12}, {9, 9, 4}}));
}

// Where GPOS kerns already, the importer makes only the classes the kern
// lookup would have left behind once deleted: the same classes, in the same
// order, with the same names.
TEST(KerningConverterTest, ForcedKernClassesMatchWhatTheDeletedLookupLeaves)
{
    // Runs one of the two ways on a fresh font and returns the classes as text, such as
    // "name=1,2", so that names, glyphs and order are compared at once.
    const auto classesAfter = [](bool aForceOnly) {
        TKernFont font;
        TOpenTypeFeatureSet set(&font);
        AddPairLookup(set, font.fRegular, "kern", {{{{1, 2}, {3}, -20}, {{5}, {7}, 15}}});
        TTableKern kern;
        // The list mixes glyphs that have a class already (5, 7, 3), new ones, unencoded ones (60,
        // 61), a glyph used on both sides (61) and a repeated pair (12, 3).
        for (const auto &[left, right] : {std::pair{5, 7}, {7, 9}, {12, 3}, {60, 61}, {61, 2}, {12, 3}})
            kern.AddKerningPairNew(quint16(left), quint16(right), -10);
        if (aForceOnly) {
            TKerningConverter().ForceKernClasses(set, kern);
        } else {
            // Deleting the lookup leaves the classes that were made for it, and these are what the
            // other way has to match.
            set.DeleteLookup(TKerningConverter().KernToGPOS(set, kern));
        }
        // Either way just the lookup from AddPairLookup remains.
        EXPECT_EQ(set.Lookups().Count(), 1);
        QStringList result;
        for (const auto &c : set.GlyphClasses()) {
            QStringList glyphs;
            for (int g : c->Glyphs())
                glyphs << QString::number(g);
            result << c->Name() + QLatin1Char('=') + glyphs.join(QLatin1Char(','));
        }
        return result;
    };
    const QStringList expected = classesAfter(false);
    // The pair lookup needs {1, 2}, {3}, {5} and {7}; the kern pairs add 2, 9, 12, 60 and 61,
    // which makes nine. The check keeps two empty lists from passing as equal.
    EXPECT_GE(expected.size(), 9);
    EXPECT_EQ(classesAfter(true), expected);
}

} // namespace
} // namespace vt
