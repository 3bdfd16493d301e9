#include "formats/artwork/GreyResampler.h"

#include "framework/utils.color.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace vt {

namespace {

// Source lines converted to 32 bits at a time: enough to make few
// conversions, little beside a picture of any size.
constexpr qint64 kBandBytes = 4 * 1024 * 1024;

// For each output position, the source positions it takes and their
// weights, summing to 1.
struct TTaps {
    std::vector<int> First;
    std::vector<int> Offset;
    std::vector<float> Weights;

    int Count(int aTarget) const { return Offset[aTarget + 1] - Offset[aTarget]; }
    const float *WeightsOf(int aTarget) const { return Weights.data() + Offset[aTarget]; }
};

TTaps makeTaps(int aSource, int aTarget)
{
    TTaps taps;
    taps.First.reserve(aTarget);
    taps.Offset.reserve(aTarget + 1);
    taps.Offset.push_back(0);
    const double scale = double(aSource) / aTarget;
    for (int t = 0; t < aTarget; ++t) {
        if (aTarget < aSource) {
            // The share of each source pixel in the span the output covers.
            const double low = t * scale;
            const double high = std::min((t + 1) * scale, double(aSource));
            const int first = int(low);
            taps.First.push_back(first);
            for (int s = first; s < high; ++s)
                taps.Weights.push_back(float((std::min(high, s + 1.0) - std::max(low, double(s))) / scale));
        } else {
            // Between the two source pixels whose centres enclose the
            // output pixel's centre; at the borders the outer one.
            const double centre = std::clamp((t + 0.5) * scale - 0.5, 0.0, double(aSource - 1));
            const int first = int(centre);
            const float fraction = float(centre - first);
            taps.First.push_back(first);
            taps.Weights.push_back(1 - fraction);
            if (first + 1 < aSource)
                taps.Weights.push_back(fraction);
        }
        taps.Offset.push_back(int(taps.Weights.size()));
    }
    return taps;
}

// The source's lines in 32 bits, in increasing order, a band at a time.
class TSourceLines {
public:
    explicit TSourceLines(const QImage &aSource)
        : fSource(aSource),
          fDirect(aSource.format() == QImage::Format_RGB32 || aSource.format() == QImage::Format_ARGB32),
          fBandRows(int(std::clamp<qint64>(kBandBytes / (qint64(aSource.width()) * 4), 1, aSource.height())))
    {
    }

    const QRgb *Line(int aY)
    {
        if (fDirect)
            return reinterpret_cast<const QRgb *>(fSource.constScanLine(aY));
        if (fBand.isNull() || aY < fBandStart || aY >= fBandStart + fBand.height()) {
            fBandStart = aY;
            fBand = fSource.copy(0, aY, fSource.width(), std::min(fBandRows, fSource.height() - aY))
                        .convertToFormat(QImage::Format_ARGB32);
            if (fBand.isNull())
                throw std::bad_alloc();
        }
        return reinterpret_cast<const QRgb *>(fBand.constScanLine(aY - fBandStart));
    }

private:
    const QImage &fSource;
    const bool fDirect;
    const int fBandRows;
    QImage fBand;
    int fBandStart = 0;
};

} // namespace

void ResampleGreyLevels(const QImage &aSource, int aWidth, int aHeight,
                        const std::function<void(int aY, const quint8 *aGreys)> &aLine)
{
    if (aSource.isNull() || aWidth <= 0 || aHeight <= 0)
        return;
    const TTaps across = makeTaps(aSource.width(), aWidth);
    const TTaps down = makeTaps(aSource.height(), aHeight);
    TSourceLines source(aSource);
    // Source lines resized across, from the first one the current output
    // line takes; each source line is read once.
    std::deque<std::vector<float>> lines;
    int firstLine = 0;
    int nextLine = 0;
    std::vector<float> greys(aSource.width());
    std::vector<quint8> output(aWidth);
    for (int y = 0; y < aHeight; ++y) {
        const int first = down.First[y];
        const int count = down.Count(y);
        while (firstLine < first && !lines.empty()) {
            lines.pop_front();
            ++firstLine;
        }
        firstLine = std::max(firstLine, first);
        nextLine = std::max(nextLine, firstLine);
        while (nextLine < first + count) {
            const QRgb *pixels = source.Line(nextLine++);
            // Drawings repeat few colours: the last one's level is kept.
            QRgb colour = pixels[0];
            float grey = LuminanceOverWhite(colour);
            for (int x = 0; x < aSource.width(); ++x) {
                if (pixels[x] != colour) {
                    colour = pixels[x];
                    grey = LuminanceOverWhite(colour);
                }
                greys[x] = grey;
            }
            std::vector<float> &resized = lines.emplace_back(aWidth);
            for (int x = 0; x < aWidth; ++x) {
                const float *weights = across.WeightsOf(x);
                const float *from = greys.data() + across.First[x];
                float sum = 0;
                for (int k = 0; k < across.Count(x); ++k)
                    sum += weights[k] * from[k];
                resized[x] = sum;
            }
        }
        const float *weights = down.WeightsOf(y);
        for (int x = 0; x < aWidth; ++x) {
            float sum = 0;
            for (int k = 0; k < count; ++k)
                sum += weights[k] * lines[k][x];
            output[x] = quint8(std::clamp(std::lround(sum), 0L, 255L));
        }
        aLine(y, output.data());
    }
}

} // namespace vt
