// The optical spacing engine and the side-bearing worker on small built fonts.
#include "OpticalTestFont.h"

#include "automation/metrics/OpticalMetricsThread.h"
#include "automation/metrics/OpticalMetricsUnit.h"
#include "document/GlyphContainer.h"

#include <gtest/gtest.h>

namespace vt {

namespace {

// Load has to run before anything else, because font and engine are empty until then. The engine
// starts with its default settings, and tests set the factors they depend on.
class OpticalMetricsTest : public ::testing::Test {
protected:
    void Load(const QString &aLetters, bool aFigures)
    {
        ASSERT_TRUE(fDir.isValid());
        fFont = test::ImportOpticalFont(test::MakeOpticalFont(fDir, aLetters, aFigures));
        fEngine = std::make_unique<TOpticalMetrics>(*fFont, nullptr);
    }
    int GlyphOf(qint32 aCodePoint) const { return fFont->GlyphIndexByCodepoint(aCodePoint); }

    // The engine refers to the font, so it is declared last and destroyed first.
    QTemporaryDir fDir;
    std::unique_ptr<TFontContainer> fFont;
    std::unique_ptr<TOpticalMetrics> fEngine;
};

TEST_F(OpticalMetricsTest, RasterOfFiveHundredUnitsAtThousandPerEmIs103PixelsWide)
{
    Load(QStringLiteral("HOnA"), false);
    // A height of 123 is not taken over: the raster stays 400 rows high, and the figures below
    // rest on that.
    fEngine->SetRasterHeight(123);
    EXPECT_EQ(fEngine->RasterHeight(), 400);
    EXPECT_DOUBLE_EQ(fEngine->ScaleFactor(), 0.2);
    fEngine->BuildChar(GlyphOf('H'));
    const TCharacterRaster *raster = fEngine->RasterOf(GlyphOf('H'));
    ASSERT_NE(raster, nullptr);
    // 500 units at 0.2 are 100 columns of ink, and three more are added.
    EXPECT_EQ(raster->CharWidth(), 103);
    EXPECT_EQ(raster->ActualHeight(), 400);
    EXPECT_DOUBLE_EQ(raster->OutlineWidth(), 500);
    // 700 units at 0.2 pixel per unit: 140 rows of ink above row 300.
    EXPECT_EQ(raster->SideCoordinatesLeft().size(), 140u);
    // The ink runs from column 1 to column 100 of the columns 0 to 102, leaving one empty column
    // on the left and two on the right.
    EXPECT_EQ(raster->SideCoordinatesLeft().front().Coordinate.X, 1);
    EXPECT_EQ(raster->SideCoordinatesRight().front().Coordinate.X, 100);
    EXPECT_DOUBLE_EQ(raster->Symmetric(), 1);
    // A glyph is rasterised once.
    fEngine->BuildChar(GlyphOf('H'));
    // A glyph index of -1 is accepted and adds no raster, so the count below stays at one.
    fEngine->BuildChar(-1);
    EXPECT_EQ(fEngine->Rasters().size(), 1u);
}

TEST_F(OpticalMetricsTest, UpemPercIsClampedAndNewFactorsEmptyThePairCache)
{
    Load(QStringLiteral("H"), false);
    // Values outside 0.05 to 0.5 are moved to the nearer end. The last two rows show that the ends
    // themselves are allowed.
    const struct {
        double given, stored;
    } rows[] = {{0.7, 0.5}, {0.01, 0.05}, {0.3, 0.3}, {0.5, 0.5}, {0.05, 0.05}};
    for (const auto &row : rows) {
        fEngine->SetUpemPerc(row.given);
        EXPECT_DOUBLE_EQ(fEngine->UpemPerc(), row.stored) << row.given;
    }
    fEngine->SetFaultFactor1(24);
    // The number is copied at once, so nothing here depends on the returned pair outliving the
    // change of factor.
    const int wide = fEngine->KernValueOfChars('H', 'H')->Value;
    fEngine->SetFaultFactor1(12);
    const int narrow = fEngine->KernValueOfChars('H', 'H')->Value;
    // A pair kept from factor 24 would give equal values, which the strict comparison rejects.
    EXPECT_LT(narrow, wide);
}

TEST_F(OpticalMetricsTest, FactorZeroGivesEveryFoundPairAGapOfZero)
{
    Load(QStringLiteral("HOnA"), false);
    // Zero is a real result here: Found stays true, which sets such a pair apart from one that
    // could not be measured.
    fEngine->SetFaultFactor1(0);
    for (const char *pair : {"HH", "HO", "nA", "AA", "OH"}) {
        const TKernPair *measured = fEngine->KernValueOfChars(pair[0], pair[1]);
        ASSERT_NE(measured, nullptr) << pair;
        EXPECT_TRUE(measured->Found) << pair;
        EXPECT_EQ(measured->Value, 0) << pair;
    }
}

TEST_F(OpticalMetricsTest, GlyphsWithoutInkOrCharactersWithoutGlyphsGiveNoPairs)
{
    Load(QStringLiteral("H"), false);
    fEngine->SetFaultFactor1(24);
    // Callers have two cases to tell apart. A glyph without ink gives a pair with Found false,
    // while a character without a glyph gives a null pointer.
    const TKernPair *space = fEngine->KernValueOfChars(' ', 'H');
    ASSERT_NE(space, nullptr);
    EXPECT_FALSE(space->Found);
    EXPECT_EQ(fEngine->KernValueOfChars('H', 'x'), nullptr);
    TCharMetricsObjectList results;
    TCharList left, right;
    left.append(' ');
    right.append('H');
    // With no measurable pair there is nothing to average, and the result is 0.
    EXPECT_EQ(fEngine->CalcAvgRSBByKernMetrics(results, left, 10, 0, right), 0);
}

TEST_F(OpticalMetricsTest, EqualShapesMeetAtTheSameGapAndTighterFactorsCloseIt)
{
    Load(QStringLiteral("HOnA"), false);
    fEngine->SetFaultFactor1(24);
    // This pointer is read again after OO and AA have been measured, so measuring further pairs
    // must leave earlier ones in place.
    const TKernPair *hh = fEngine->KernValueOfChars('H', 'H');
    const TKernPair *oo = fEngine->KernValueOfChars('O', 'O');
    ASSERT_TRUE(hh->Found && oo->Found);
    // H and O are built as the same rectangle, so their gaps have to agree exactly.
    EXPECT_EQ(hh->Value, oo->Value);
    EXPECT_GT(hh->Value, 0);
    // Slanted sides meet closer than straight ones.
    EXPECT_LT(fEngine->KernValueOfChars('A', 'A')->Value, hh->Value);
}

TEST_F(OpticalMetricsTest, TabularTargetIsNineTenthsOfTheWidestUnlessTheAverageIsAbove)
{
    Load(QString(), true);
    TCharMetricsObjectList results;
    // Ink 400, 420, 500 with 100 units of bearings: widths 500, 520, 600.
    results.Add('0', 60, 40);
    results.Add('1', 50, 50);
    results.Add('2', 30, 70);
    // Nine tenths of the widest, 600, is 540, and the average (500 + 520 + 600) / 3 is 540 as
    // well, so the target is 540. The 2 has to lose 60 units, 30 on either side: its bearings go
    // from 30 and 70 to 0 and 40.
    fEngine->CalculateTabularFigures(results);
    const int inks[] = {400, 420, 500};
    for (int i = 0; i < 3; ++i) {
        const TCharMetricsObject *entry = results.CharMetricsByCodePoint('0' + i);
        EXPECT_EQ(inks[i] + entry->lsb + entry->rsb, 540) << i;
    }
    // The widest keeps its centre as far as integer halves allow.
    EXPECT_EQ(results.CharMetricsByCodePoint('2')->lsb, 30 - 30);
}

TEST_F(OpticalMetricsTest, AveragesTruncateTowardZero)
{
    Load(QStringLiteral("HOn"), false);
    TCharMetricsObjectList results;
    results.Add('H', -3, 5);
    results.Add('O', -4, 6);
    TCharList chars;
    chars << 'H' << 'O' << 'x';
    // The left bearings give -7 / 2 = -3.5, cut to -3 where rounding down would give -4. The x has
    // no entry and is left out of the divisor too, as -7 / 3 would give -2.
    EXPECT_EQ(fEngine->CalcAvgLSB(results, chars), -3);
    EXPECT_EQ(fEngine->CalcAvgRSB(results, chars), 5);
    // This average takes the widths from the font, not from the results: H and O each have 50 +
    // 500 + 50 = 600 units.
    EXPECT_EQ(fEngine->CalcAvgWidth(chars), 600);
}

// The figure setting, whether the figures get bearings at all, and whether they then share one
// width. The last is not read when there are no results.
struct TFiguresRow {
    int figures;
    bool results;
    bool oneWidth;
};

class OpticalFiguresTest : public OpticalMetricsTest, public ::testing::WithParamInterface<TFiguresRow> {};

TEST_P(OpticalFiguresTest, FiguresFollowTheirSetting)
{
    Load(QStringLiteral("HOn"), true);
    fEngine->SetFaultFactor1(24);
    fEngine->SetUpemPerc(0.24);
    fEngine->SetFigures(GetParam().figures);
    TCharMetricsObjectList results;
    CalculateOpticalSideBearings(*fEngine, results, [] { return false; });
    EXPECT_EQ(results.CharMetricsByCodePoint('0') != nullptr, GetParam().results);
    // Without entries for the figures the lookups below would return null.
    if (!GetParam().results)
        return;
    QList<int> widths;
    const int inks[] = {400, 420, 500};
    for (int i = 0; i < 3; ++i) {
        const TCharMetricsObject *entry = results.CharMetricsByCodePoint('0' + i);
        widths << inks[i] + entry->lsb + entry->rsb;
    }
    // Tabular figures need all three widths equal. For proportional ones it is enough that one of
    // them differs.
    EXPECT_EQ(widths[0] == widths[1] && widths[1] == widths[2], GetParam().oneWidth) << widths[0] << widths[2];
}

INSTANTIATE_TEST_SUITE_P(Figures, OpticalFiguresTest,
                         ::testing::Values(TFiguresRow{ofTabular, true, true}, TFiguresRow{ofProportional, true, false},
                                           TFiguresRow{ofUnchanged, false, false}));

TEST_F(OpticalMetricsTest, UppercaseOnlyFontGetsUppercaseBearingsAndSymmetricGlyphsEqualSides)
{
    Load(QStringLiteral("HOA"), false);
    fEngine->SetFaultFactor1(24);
    fEngine->SetUpemPerc(0.24);
    TCharMetricsObjectList results;
    CalculateOpticalSideBearings(*fEngine, results, [] { return false; });
    // Exactly the three letters of the font have entries. Missing lowercase letters and figures
    // add none and do not stop the calculation.
    ASSERT_EQ(results.Count(), 3);
    for (int i = 0; i < results.Count(); ++i) {
        const TCharMetricsObject &entry = results.Items(i);
        EXPECT_TRUE(entry.CodePoint == 'H' || entry.CodePoint == 'O' || entry.CodePoint == 'A');
        EXPECT_EQ(entry.lsb, entry.rsb) << entry.CodePoint;
    }
}

TEST_F(OpticalMetricsTest, AStopEndsEveryCalculationBeforeItsFirstPair)
{
    Load(QStringLiteral("HOn"), false);
    fEngine->SetFaultFactor1(24);
    int reports = 0;
    // Counts the reports to show that progress is announced before the stop is asked for.
    fEngine->SetProgressEvent([&](TOpticalMetrics *, const QString &aText, double) {
        ++reports;
        EXPECT_TRUE(aText.startsWith(QStringLiteral("Analyzing character: ")));
    });
    fEngine->SetCheckTerminatedEvent([](TOpticalMetrics *, bool &aStop) { aStop = true; });
    TCharMetricsObjectList results;
    // Both ways to stop are set, the event of the engine and the query passed here. No entry may
    // appear, and no glyph may have been rasterised.
    CalculateOpticalSideBearings(*fEngine, results, [] { return true; });
    EXPECT_EQ(results.Count(), 0);
    EXPECT_GT(reports, 0);
    EXPECT_TRUE(fEngine->Rasters().empty());
}

// Zero and negative numbers stand for a factor that is not set. From 1 upwards the stored number
// is used unchanged.
TEST(OpticalFactor, StoredFactorsBelowOneStartAt27)
{
    const struct {
        int stored, used;
    } rows[] = {{0, 27}, {-5, 27}, {1, 1}, {24, 24}, {50, 50}};
    for (const auto &row : rows)
        EXPECT_EQ(EffectiveOpticalFactor(row.stored), row.used) << row.stored;
}

} // namespace

} // namespace vt
