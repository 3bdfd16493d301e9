// Side bearings from the gaps of rows and columns of pairs. Integer means
// are taken with C++ division, which truncates toward zero.
#include "automation/metrics/OpticalMetrics.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// The mean of the gaps after dropping those two standard deviations or more
// from it; integer (truncating) or floating.
double robustMean(const QList<int> &aGaps, bool aFrequency)
{
    // Divides by the size, so the list must not be empty. Gaps 3 and 4 give 3 as an integer mean
    // and 3.5 as a floating one.
    const auto mean = [aFrequency](const QList<int> &aValues) {
        long long sum = 0;
        for (int v : aValues)
            sum += v;
        return aFrequency ? double(sum) / aValues.size() : double(sum / aValues.size());
    };
    double m = mean(aGaps);
    if (aGaps.size() < 2)
        return m;
    double squares = 0;
    for (int gap : aGaps)
        squares += (gap - m) * (gap - m);
    // For gaps 10, 10, 10, 10, 60 the mean is 20 and the deviation 20; 60 lies exactly two
    // deviations away and is dropped, which leaves 10.
    const double sd = std::sqrt(squares / aGaps.size());
    QList<int> kept;
    for (int gap : aGaps)
        if (std::abs(m - gap) < 2 * sd)
            kept.append(gap);
    // Equal gaps have deviation 0, and the strict comparison then keeps none of them; the first
    // mean stands.
    if (!kept.isEmpty())
        m = mean(kept);
    return m;
}

} // namespace

// Characters without an entry do not count in the divisor, so they do not pull the mean down:
// bearings 40 and 45 plus one unknown character give 42.
int TOpticalMetrics::CalcAvgLSB(const TCharMetricsObjectList &aResults, const TCharList &aChars) const
{
    long long sum = 0;
    int count = 0;
    for (qint32 c : aChars)
        if (const TCharMetricsObject *entry = aResults.CharMetricsByCodePoint(c)) {
            sum += entry->lsb;
            ++count;
        }
    return count ? int(sum / count) : 0;
}

int TOpticalMetrics::CalcAvgRSB(const TCharMetricsObjectList &aResults, const TCharList &aChars) const
{
    long long sum = 0;
    int count = 0;
    for (qint32 c : aChars)
        if (const TCharMetricsObject *entry = aResults.CharMetricsByCodePoint(c)) {
            sum += entry->rsb;
            ++count;
        }
    return count ? int(sum / count) : 0;
}

// Reads the advance widths from the font's master layers, not from results being computed. Each is
// rounded before summing, and characters without a glyph or layer are left out.
int TOpticalMetrics::CalcAvgWidth(const TCharList &aChars) const
{
    long long sum = 0;
    int count = 0;
    for (qint32 c : aChars)
        if (TGlyphLayerMaster *layer = MasterLayerOf(fFontContainer.GlyphIndexByCodepoint(c))) {
            sum += RoundToInt(layer->Metrics().ValueAW());
            ++count;
        }
    return count ? int(sum / count) : 0;
}

int TOpticalMetrics::CalcAvgRSBByKernMetrics(TCharMetricsObjectList &, const TCharList &aLeft, double aProgressEnd,
                                             double aProgressStart, const TCharList &aRight)
{
    // Zero when either list is empty, but then the loops do not run and nothing is divided by it.
    const double total = double(aLeft.size()) * aRight.size();
    long long sum = 0;
    int count = 0;
    for (int i = 0; i < aLeft.size(); ++i)
        for (int j = 0; j < aRight.size(); ++j) {
            const double position = double(i) * aRight.size() + j;
            // A stop returns 0, the same as when no pair was found, so the caller has to find out
            // about the stop itself.
            if (ProgressAndStop(aLeft[i], aProgressStart + (aProgressEnd - aProgressStart) * position / total))
                return 0;
            const TKernPair *pair = KernValueOfChars(aLeft[i], aRight[j]);
            if (pair && pair->Found) {
                sum += pair->Value;
                ++count;
            }
        }
    // A gap is the right bearing of one glyph plus the left bearing of the next, so half the mean
    // is one side's share: gaps 100 and 121 give 221 / 4 = 55.
    return count ? int(sum / (2 * count)) : 0;
}

// Shared by the four methods below. A stop leaves the keys already finished with their new
// bearings and the rest untouched.
void TOpticalMetrics::calcSide(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                               double aProgressStart, int aAverage, const TCharList &aRight, bool aLeftSide,
                               bool aFrequency)
{
    // A left side bearing is set for each right character from its gaps to
    // all left characters, a right one for each left character.
    const TCharList &keys = aLeftSide ? aRight : aLeft;
    const TCharList &partners = aLeftSide ? aLeft : aRight;
    const double total = double(keys.size()) * partners.size();
    for (int k = 0; k < keys.size(); ++k) {
        QList<int> gaps;
        for (int p = 0; p < partners.size(); ++p) {
            // Counts pairs, not keys: with 3 keys and 4 partners, key 1 and partner 2 is position
            // 6 of 12, halfway between start and end.
            const double position = double(k) * partners.size() + p;
            if (ProgressAndStop(keys[k], aProgressStart + (aProgressEnd - aProgressStart) * position / total))
                return;
            const TKernPair *pair =
                aLeftSide ? KernValueOfChars(partners[p], keys[k]) : KernValueOfChars(keys[k], partners[p]);
            if (pair && pair->Found)
                gaps.append(pair->Value);
        }
        // A key without any measured gap keeps the bearing it had.
        if (gaps.isEmpty())
            continue;
        const double mean = robustMean(gaps, aFrequency);
        // Taking the partners' average facing bearing off the gap leaves this key's own. Gaps 110,
        // 111, 111 with an average of 50 give 60 with integer means and 61 with the rounded
        // floating mean.
        const int value = int(aFrequency ? RoundToInt(mean) : qint64(mean)) - aAverage;
        if (aLeftSide)
            aResults.SetLSB(keys[k], value);
        else
            aResults.SetRSB(keys[k], value);
    }
}

// Subtracts the average right bearing, because that is the part of the gap the left characters
// supply; it must be known before this call.
void TOpticalMetrics::CalcLSB(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                              double aProgressStart, int aAvgRSB, const TCharList &aRight)
{
    calcSide(aResults, aLeft, aProgressEnd, aProgressStart, aAvgRSB, aRight, true, false);
}

void TOpticalMetrics::CalcFreqLSB(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                                  double aProgressStart, int aAvgRSB, const TCharList &aRight)
{
    calcSide(aResults, aLeft, aProgressEnd, aProgressStart, aAvgRSB, aRight, true, true);
}

// The mirror case: the average left bearing of the right characters is subtracted.
void TOpticalMetrics::CalcRSB(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                              double aProgressStart, int aAvgLSB, const TCharList &aRight)
{
    calcSide(aResults, aLeft, aProgressEnd, aProgressStart, aAvgLSB, aRight, false, false);
}

void TOpticalMetrics::CalcFreqRSB(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                                  double aProgressStart, int aAvgLSB, const TCharList &aRight)
{
    calcSide(aResults, aLeft, aProgressEnd, aProgressStart, aAvgLSB, aRight, false, true);
}

// Works on bearings already in the results, so those of the figures must be set first. Figures
// without a master layer are skipped and keep theirs.
void TOpticalMetrics::CalculateTabularFigures(TCharMetricsObjectList &aResults)
{
    struct TFigure {
        TCharMetricsObject *entry;
        int ink;
    };
    // Holds pointers to entries of the results, so none may be added or removed until the last
    // loop is done.
    std::vector<TFigure> figures;
    for (int i = 0; i < aResults.Count(); ++i) {
        TCharMetricsObject &entry = aResults.Items(i);
        if (entry.CodePoint < '0' || entry.CodePoint > '9')
            continue;
        TGlyphLayerMaster *layer = MasterLayerOf(fFontContainer.GlyphIndexByCodepoint(entry.CodePoint));
        if (!layer)
            continue;
        // A figure without an outline counts as having no ink, and its width is its bearings
        // alone.
        const TDoubleRect box = layer->Outline() ? layer->Outline()->BoundingBoxInk() : TDoubleRect{};
        figures.push_back({&entry, int(RoundToInt(box.Right - box.Left))});
    }
    if (figures.empty())
        return;
    long long sum = 0;
    int widest = 0;
    for (const TFigure &f : figures) {
        const int width = f.ink + f.entry->lsb + f.entry->rsb;
        sum += width;
        widest = std::max(widest, width);
    }
    const int average = int(sum / qint64(figures.size()));
    // The average is used unless one wide figure stands out. Nine widths of 500 and one of 600
    // average 510, below 0.9 * 600, so the target is 540.
    const int target = average > 0.9 * widest ? average : int(RoundToInt(0.9 * widest));
    for (const TFigure &f : figures) {
        // Half the difference goes to each side and may be negative. The right bearing takes what
        // remains, so the odd unit is not lost: target 540, ink 400 and bearings 45 and 50 give e
        // = 22, then 67 and 73, again 540 in all.
        const int e = (target - f.ink - f.entry->lsb - f.entry->rsb) / 2;
        f.entry->lsb += e;
        f.entry->rsb = target - f.ink - f.entry->lsb;
    }
}

} // namespace vt
