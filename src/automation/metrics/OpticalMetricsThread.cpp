/*
 * Computes optical side bearings by running an engine over pairs of character lists and gathering
 * the results in one shared list. DoWork wires progress and stop handlers into the engine, clears
 * it and calls CalculateOpticalSideBearings, which sorts the font's letters into groups and runs
 * the steps in a fixed order. Later steps start from averages taken over the list the earlier
 * steps worked on, so the order matters. Unless a stop was asked, correctResults goes over the
 * entries at the end.
 */
#include "automation/metrics/OpticalMetricsThread.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <cmath>

namespace vt {

namespace {

// Bearings more negative than this share of the ink width overlap the
// neighbours badly; such a glyph gets a plain 50 instead.
constexpr double kOverlapLimit = 0.75;
constexpr int kOverlapBearing = 50;

// A basic letter stands in two lists, its case list and basicLetters; another Latin letter stands
// in one.
struct TCharacterGroups {
    TCharList basicUpper, basicLower, basicLetters, otherUpper, otherLower;
};

TGeneralCategory categoryOf(qint32 aCodePoint)
{
    const TUnicodeMapping *info = GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodePoint)
                                                     : nullptr;
    // Without the name table, or without an entry in it, the category is gcUnassigned, so
    // buildGroups puts such a letter in neither of the other groups.
    return info ? info->GeneralCategory : gcUnassigned;
}

bool isLatin(qint32 aCodePoint)
{
    return GlobalUnicodeScripts && GlobalUnicodeScripts->GetScript(aCodePoint) == TagSignature('l', 'a', 't', 'n');
}

TCharacterGroups buildGroups(TFontContainer &aFont)
{
    TCharacterGroups groups;
    for (int g = 0; g < aFont.Count(); ++g) {
        const qint32 c = aFont.Items(g)->GetFirstCodePoint();
        if (c <= 0)
            continue;
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (upper)
            groups.basicUpper.append(c);
        if (lower)
            groups.basicLower.append(c);
        // Basic letters end here; otherwise they would go on to the Latin test and could land in
        // the other groups as well.
        if (upper || lower) {
            groups.basicLetters.append(c);
            continue;
        }
        if (!isLatin(c))
            continue;
        const TGeneralCategory category = categoryOf(c);
        if (category == gcUppercaseLetter)
            groups.otherUpper.append(c);
        else if (category == gcLowercaseLetter)
            groups.otherLower.append(c);
    }
    return groups;
}

TCharList joined(const TCharList &aFirst, const TCharList &aSecond)
{
    TCharList list = aFirst;
    list.append(aSecond);
    return list;
}

// Overlapping bearings are replaced; a symmetric glyph gets the mean on both sides.
void correctResults(TOpticalMetrics &aEngine, TCharMetricsObjectList &aResults)
{
    for (int i = 0; i < aResults.Count(); ++i) {
        TCharMetricsObject &entry = aResults.Items(i);
        const TCharacterRaster *raster =
            aEngine.RasterOf(aEngine.FontContainer().GlyphIndexByCodepoint(entry.CodePoint));
        if (!raster)
            continue;
        // With 400 units of ink the limit is 300. Bearings of -200 and -150 add up to -350, so
        // both become 50; with -320 and 100 the sum of -220 passes, but the left one alone exceeds
        // the limit and is replaced.
        const double limit = kOverlapLimit * raster->OutlineWidth();
        if (-(entry.lsb + entry.rsb) > limit) {
            entry.lsb = kOverlapBearing;
            entry.rsb = kOverlapBearing;
        } else {
            if (entry.lsb < 0 && -entry.lsb > limit)
                entry.lsb = kOverlapBearing;
            if (entry.rsb < 0 && -entry.rsb > limit)
                entry.rsb = kOverlapBearing;
        }
        // Runs after the replacement, so the mean is built from corrected values: a left bearing
        // just set to 50 and a right one of 100 give 75 on both sides.
        if (raster->Symmetric() > 0.9) {
            entry.lsb = (entry.lsb + entry.rsb) / 2;
            entry.rsb = entry.lsb;
        }
    }
}

} // namespace

void CalculateOpticalSideBearings(TOpticalMetrics &aEngine, TCharMetricsObjectList &aResults,
                                  const std::function<bool()> &aStopped)
{
    const TCharacterGroups groups = buildGroups(aEngine.FontContainer());
    TCharList lower, upper, figures, symbols;
    lower.NewRange('a', 'z');
    upper.NewRange('A', 'Z');
    figures.NewRange('0', '9');
    symbols.NewRange('!', '/');
    symbols.AddRange(':', '@');
    symbols.append(0x00A9);
    symbols.append(0x20AC);
    const TCharList letters = joined(lower, upper);
    TCharMetricsObjectList &r = aResults;

    // The average found here is handed to the next step as its starting value; the same pattern
    // repeats for capitals, figures and symbols.
    const int a1 = aEngine.CalcAvgRSBByKernMetrics(r, lower, 15, 0, lower);
    aEngine.CalcFreqLSB(r, lower, 20, 15, a1, lower);
    // CalcAvgLSB is an argument, so it runs before CalcFreqRSB and sees the list as the step above
    // left it.
    aEngine.CalcFreqRSB(r, lower, 30, 20, aEngine.CalcAvgLSB(r, lower), lower);
    const int a2 = aEngine.CalcAvgRSBByKernMetrics(r, upper, 35, 30, upper);
    aEngine.CalcRSB(r, upper, 45, 35, a2, joined(upper, lower));
    aEngine.CalcLSB(r, upper, 50, 45, aEngine.CalcAvgRSB(r, upper), upper);
    if (aEngine.Figures() != ofUnchanged) {
        const int a3 = aEngine.CalcAvgRSBByKernMetrics(r, figures, 55, 50, figures);
        aEngine.CalcLSB(r, figures, 60, 55, a3, figures);
        aEngine.CalcRSB(r, figures, 65, 60, aEngine.CalcAvgLSB(r, figures), figures);
        if (aEngine.Figures() == ofTabular)
            aEngine.CalculateTabularFigures(r);
    }
    const int a4 = aEngine.CalcAvgRSBByKernMetrics(r, letters, 70, 65, symbols);
    aEngine.CalcLSB(r, letters, 70, 65, a4, symbols);
    aEngine.CalcRSB(r, symbols, 75, 70, aEngine.CalcAvgLSB(r, letters), letters);
    aEngine.CalcLSB(r, groups.basicUpper, 80, 75, aEngine.CalcAvgRSB(r, groups.basicUpper), groups.otherUpper);
    aEngine.CalcRSB(r, groups.otherUpper, 85, 80, aEngine.CalcAvgLSB(r, groups.basicLetters), groups.basicLetters);
    aEngine.CalcLSB(r, groups.basicLetters, 90, 85, aEngine.CalcAvgRSB(r, groups.basicLetters), groups.otherLower);
    aEngine.CalcRSB(r, groups.otherLower, 100, 90, aEngine.CalcAvgLSB(r, groups.basicLower), groups.basicLower);
    if (!aStopped())
        correctResults(aEngine, aResults);
}

// Both arguments are kept as references and have to live until DoWork has returned.
TOpticalMetricsThread::TOpticalMetricsThread(TOpticalMetrics &aEngine, TCharMetricsObjectList &aResults)
    : TProgressThreadEx(QStringLiteral("OpticalMetrics")), fOpticalMetrics(aEngine), fCharMetricsList(aResults)
{
}

bool TOpticalMetricsThread::stopRequested()
{
    return CheckAbort() || TThreadEx::Terminated();
}

void TOpticalMetricsThread::DoWork()
{
    fOpticalMetrics.SetRasterHeight(TCharacterRaster::kBitmapHeight);
    fOpticalMetrics.SetProgressEvent([this](TOpticalMetrics *, const QString &aText, double aPercentage) {
        ReportProgress(aText, int(RoundToInt(aPercentage)));
    });
    fOpticalMetrics.SetCheckTerminatedEvent([this](TOpticalMetrics *, bool &aStop) { aStop = stopRequested(); });
    fOpticalMetrics.Clear();
    CalculateOpticalSideBearings(fOpticalMetrics, fCharMetricsList, [this] { return stopRequested(); });
    // The handlers capture this thread object, while the engine belongs to the creator and may
    // live longer; empty handlers cut that tie.
    fOpticalMetrics.SetProgressEvent({});
    fOpticalMetrics.SetCheckTerminatedEvent({});
}

} // namespace vt
