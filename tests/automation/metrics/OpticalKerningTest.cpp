// Optical class kerning: building a lookup, the trim value, the exclusions,
// unused classes, and updating an existing lookup.
#include "OpticalTestFont.h"

#include "automation/metrics/OpticalKerning.h"
#include "automation/metrics/OpticalKerningThread.h"
#include "document/ActionFontBaseMetrics.h"
#include "document/DocumentUI.h"
#include "document/GlyphContainer.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/OpenTypeFeature.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <gtest/gtest.h>

namespace vt {

namespace {

// Load comes first in a test that uses the built letters. NewLookup then gives the target,
// BuildOpticalKerning fills it from the engine, and Pairs, Value and FirstCode read the result
// back.
class OpticalKerningTest : public ::testing::Test {
protected:
    // Calling this again replaces font and engine together, so tests that loop over rows start
    // each row without the classes, lookups and bearings of the one before.
    void Load(const QString &aLetters)
    {
        ASSERT_TRUE(fDir.isValid());
        fFont = test::ImportOpticalFont(test::MakeOpticalFont(fDir, aLetters, false));
        fEngine = std::make_unique<TOpticalMetrics>(*fFont, nullptr);
        fEngine->SetFaultFactor1(24);
        fEngine->SetUpemPerc(0.24);
    }
    // Type 2 is pair adjustment in GPOS, which the cast relies on. The lookup starts with one
    // empty subtable.
    TGPOSPairLookup &NewLookup()
    {
        TOpenTypeFeatureSet &set = fFont->GetFeatureSet();
        auto *lookup = static_cast<TGPOSPairLookup *>(set.AddLookup(2));
        lookup->SubTables().Add(lookup->CreateSubTable());
        return *lookup;
    }
    // Joins the pairs of the subtables in order. The update test depends on that order when it
    // compares values by position.
    static QList<TGPOSPair *> Pairs(TGPOSPairLookup &aLookup)
    {
        QList<TGPOSPair *> pairs;
        for (const auto &sub : aLookup.SubTables()) {
            auto *pairSub = static_cast<TGPOSPairLookupSub *>(sub.get());
            for (int p = 0; p < pairSub->Items().Count(); ++p)
                pairs << pairSub->Items().Items(p);
        }
        return pairs;
    }
    static int Value(const TGPOSPair *aPair) { return aPair->LayersFirst().DefaultMaster()->Value().XAdvance(); }
    // Class names are generated, so tests recognise a class by the first code point of its primary
    // glyph.
    qint32 FirstCode(const TGlyphClass *aClass) const
    {
        return fFont->Items(aClass->GetPrimaryGlyphIndex())->GetFirstCodePoint();
    }
    // Moves H's right side bearing so that the H-H adjustment becomes aValue.
    void SetHHAdjustment(int aValue)
    {
        // The adjustment is the wanted gap less the right bearing of the first H and the left
        // bearing of the second. Solved for the right bearing: with a gap of 80, a left bearing of
        // 50 and a wanted -10 it becomes 80 + 10 - 50 = 40, and 80 - 40 - 50 is -10 again.
        const int gap = fEngine->KernValueOfChars('H', 'H')->Value;
        TGlyphLayerMaster *layer = fEngine->MasterLayerOf(fFont->GlyphIndexByCodepoint('H'));
        const int lsb = int(layer->Metrics().ValueLSB());
        SetSideBearings(layer->Metrics(), lsb, gap - aValue - lsb);
    }

    // Members are destroyed in reverse order, so the engine goes before the font it refers to, and
    // the font before its directory.
    QTemporaryDir fDir;
    std::unique_ptr<TFontContainer> fFont;
    std::unique_ptr<TOpticalMetrics> fEngine;
    // Passed to a build as its stop query. False lets it run to the end.
    const std::function<bool()> fRun = [] { return false; };
};

TEST_F(OpticalKerningTest, TrimTenDropsMinusNineAndKeepsMinusTen)
{
    const struct {
        int adjustment;
        bool written;
    } rows[] = {{-9, false}, {-10, true}, {9, false}, {10, true}};
    // The limit itself is kept: an adjustment is dropped when its size is below the trim value,
    // with the same rule for both signs.
    for (const auto &row : rows) {
        Load(QStringLiteral("H"));
        fEngine->SetTrimValue(10);
        SetHHAdjustment(row.adjustment);
        TGPOSPairLookup &lookup = NewLookup();
        const int classesBefore = fFont->GetFeatureSet().GlyphClasses().Count();
        BuildOpticalKerning(*fEngine, lookup, fRun);
        const QList<TGPOSPair *> pairs = Pairs(lookup);
        // H alone can form a single pair. The assertion protects the access to the first element
        // below.
        ASSERT_EQ(pairs.size(), row.written ? 1 : 0) << row.adjustment;
        // Classes in no pair leave the feature set.
        EXPECT_EQ(fFont->GetFeatureSet().GlyphClasses().Count(), classesBefore + (row.written ? 2 : 0));
        if (row.written) {
            EXPECT_EQ(Value(pairs[0]), row.adjustment);
            // H stands on both sides of the pair, yet the sides have separate classes, hence the
            // two added above.
            EXPECT_TRUE(pairs[0]->ClassFirst()->Name().startsWith(QStringLiteral("Kern_First")));
            EXPECT_TRUE(pairs[0]->ClassSecond()->Name().startsWith(QStringLiteral("Kern_Second")));
        }
    }
}

TEST_F(OpticalKerningTest, ExclusionsLeaveOutLowercaseFirstPairs)
{
    // The first flag covers lowercase before uppercase, the second lowercase before lowercase. Hn
    // has an uppercase first letter and stays in all four rows.
    const struct {
        bool lowerUpper, lowerLower;
        int nH, Hn, nn;
    } rows[] = {{false, false, 1, 1, 1}, {true, false, 0, 1, 1}, {false, true, 1, 1, 0}, {true, true, 0, 1, 0}};
    for (const auto &row : rows) {
        Load(QStringLiteral("Hn"));
        fEngine->SetExcludeLowerUpper(row.lowerUpper);
        fEngine->SetExcludeLowerLower(row.lowerLower);
        TGPOSPairLookup &lookup = NewLookup();
        BuildOpticalKerning(*fEngine, lookup, fRun);
        int nH = 0, Hn = 0, nn = 0;
        for (const TGPOSPair *pair : Pairs(lookup)) {
            const qint32 l = FirstCode(pair->ClassFirst()), r = FirstCode(pair->ClassSecond());
            // A comparison adds 1 when it holds, so the counters would also show a pair that was
            // written twice.
            nH += l == 'n' && r == 'H';
            Hn += l == 'H' && r == 'n';
            nn += l == 'n' && r == 'n';
        }
        EXPECT_EQ(nH, row.nH) << row.lowerUpper << row.lowerLower;
        EXPECT_EQ(Hn, row.Hn) << row.lowerUpper << row.lowerLower;
        EXPECT_EQ(nn, row.nn) << row.lowerUpper << row.lowerLower;
    }
}

TEST_F(OpticalKerningTest, GlyphsThatSpaceAlikeShareAClass)
{
    Load(QStringLiteral("HOn"));
    TGPOSPairLookup &lookup = NewLookup();
    BuildOpticalKerning(*fEngine, lookup, fRun);
    // H and O are the same rectangle with the same bearings.
    const TGlyphClass *first = Pairs(lookup).first()->ClassFirst();
    // The class holds H and O, and H as its primary glyph stands for both. The n is left to a
    // class of its own.
    EXPECT_EQ(first->GlyphCount(), 2);
    EXPECT_EQ(FirstCode(first), 'H');
}

TEST_F(OpticalKerningTest, UpdateRewritesEveryPairAndAStopEndsItAtOnce)
{
    Load(QStringLiteral("Hn"));
    TGPOSPairLookup &lookup = NewLookup();
    BuildOpticalKerning(*fEngine, lookup, fRun);
    QList<int> computed;
    for (const TGPOSPair *pair : Pairs(lookup))
        computed << Value(pair);
    // Two first classes against two second classes give four pairs, none of them trimmed.
    ASSERT_EQ(computed.size(), 4);
    // The second half of the pairs in a subtable of its own.
    auto *second = static_cast<TGPOSPairLookupSub *>(lookup.SubTables().Add(lookup.CreateSubTable()));
    auto *firstSub = static_cast<TGPOSPairLookupSub *>(lookup.SubTables().Items(0));
    // Extracting index 2 moves the fourth pair down to that index, so the same call twice takes
    // the third and then the fourth. The order across both subtables stays as computed.
    for (int i = 0; i < 2; ++i)
        second->Items().Add(firstSub->Items().Extract(2));
    // 999 marks a pair that the update has not written.
    for (TGPOSPair *pair : Pairs(lookup))
        pair->LayersFirst().DefaultMaster()->Value().SetXAdvance(999);
    // The trim value belongs to building. An update has to write its pairs whatever the trim,
    // neither dropping nor clearing one.
    fEngine->SetTrimValue(1000);
    UpdateOpticalKerning(*fEngine, lookup);
    QList<int> updated;
    for (const TGPOSPair *pair : Pairs(lookup))
        updated << Value(pair);
    EXPECT_EQ(updated, computed);

    for (TGPOSPair *pair : Pairs(lookup))
        pair->LayersFirst().DefaultMaster()->Value().SetXAdvance(999);
    fEngine->SetCheckTerminatedEvent([](TOpticalMetrics *, bool &aStop) { aStop = true; });
    UpdateOpticalKerning(*fEngine, lookup);
    updated.clear();
    for (const TGPOSPair *pair : Pairs(lookup))
        updated << Value(pair);
    // The stop is noticed after the first pair has been written, so that pair has its new value
    // and the other three keep the marker.
    EXPECT_EQ(updated, (QList<int>{computed[0], 999, 999, 999}));
}

// The font's own kerning stays in Latin's 'kern' before the new lookup.
TEST_F(OpticalKerningTest, DesignerRunReplacesLatnKernBesideTheFontsKerning)
{
    Load(QStringLiteral("HnA"));
    TOpenTypeFeatureSet &set = fFont->GetFeatureSet();
    // Stands for kerning the font brought along. It has a different name from the optical lookup
    // and so has to survive both runs.
    TAbstractFeatureSetLookup *own = set.AddLookup(2);
    own->SetName(QStringLiteral("kern1"));
    set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, own);
    TScriptedDocumentUI ui;
    TOpticalKerningOptions options;
    const TGPOSPairLookup *first = RunOpticalKerning(*fFont, set, options, ui);
    ASSERT_NE(first, nullptr);
    // The second run meets the lookup of the first. It must leave one lookup of that name, not add
    // another beside it.
    const TGPOSPairLookup *second = RunOpticalKerning(*fFont, set, options, ui);
    ASSERT_NE(second, nullptr);
    int named = 0;
    for (const auto &lookup : set.Lookups())
        named += lookup->Name() == kOpticalKerningLookupName;
    EXPECT_EQ(named, 1);
    const TOpenTypeFeature *kern =
        set.FindFeature(TagSignature('l', 'a', 't', 'n'), 0, TagSignature('k', 'e', 'r', 'n'));
    ASSERT_NE(kern, nullptr);
    // The order matters: a shaping engine applies the lookups of a feature in the order of the
    // lookup list.
    ASSERT_EQ(kern->Lookups().Count(), 2);
    EXPECT_EQ(kern->Lookups().Items(0), own);
    EXPECT_EQ(kern->Lookups().Items(1), second);
}

// The pair measurements spread over threads give what one thread gives:
// real letter shapes (a subset of DejaVu Sans), both a new lookup and an
// update of it.
TEST_F(OpticalKerningTest, ThreadsMeasureAsOneThreadDoes)
{
    ASSERT_TRUE(fDir.isValid());
    const QString path = fDir.filePath(QStringLiteral("subset.ttf"));
    // The script takes the source font, the output path and the characters to keep, in that order.
    // The subset keeps the number of pairs small while the outlines stay real.
    test::runOraclePython(R"PY(
import sys
from fontTools import subset
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
subsetter = subset.Subsetter()
subsetter.populate(text=sys.argv[3])
subsetter.subset(font)
font.save(sys.argv[2])
)PY",
                          {test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")), path,
                           QStringLiteral("AVTWYLOHKnoaevywrxcé.,")});
    QStringList results[2];
    const int threads[2] = {1, 4};
    for (int run = 0; run < 2; ++run) {
        // Each run imports the font afresh, since a build adds a lookup and classes to the feature
        // set.
        fFont = test::ImportOpticalFont(path);
        fEngine = std::make_unique<TOpticalMetrics>(*fFont, nullptr);
        fEngine->SetFaultFactor1(24);
        fEngine->SetUpemPerc(0.24);
        fEngine->SetThreadCount(threads[run]);
        TGPOSPairLookup &lookup = NewLookup();
        BuildOpticalKerning(*fEngine, lookup, fRun);
        // Class names are recorded with the values, so grouping, naming and order must also be
        // independent of the number of threads.
        for (const TGPOSPair *pair : Pairs(lookup))
            results[run] << QStringLiteral("%1 %2 %3").arg(pair->ClassFirst()->Name(), pair->ClassSecond()->Name())
                                .arg(Value(pair));
        // A separate engine makes the update measure for itself instead of reusing what the build
        // has measured.
        TOpticalMetrics update(*fFont, nullptr);
        update.SetFaultFactor1(24);
        update.SetThreadCount(threads[run]);
        for (TGPOSPair *pair : Pairs(lookup))
            pair->LayersFirst().DefaultMaster()->Value().SetXAdvance(999);
        UpdateOpticalKerning(update, lookup);
        for (const TGPOSPair *pair : Pairs(lookup))
            results[run] << QString::number(Value(pair));
    }
    // Each pair adds two entries, one from the build and one from the update, so this asks for
    // more than 50 pairs and keeps two nearly empty lists from passing as equal.
    EXPECT_GT(results[0].size(), 100);
    EXPECT_EQ(results[0], results[1]);
}

} // namespace

} // namespace vt
