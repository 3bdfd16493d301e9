// TOpticalMetrics: the optical spacing engine. Every glyph is rasterised once
// (TCharacterRaster) at 200 pixels per em on one location of the font, and
// pairs of glyphs are measured for the gap between their ink boxes at which
// they look evenly spaced (FaultFactor1 is the target distance in pixels).
// From the gaps of rows and columns of pairs it derives side bearings for
// groups of characters, and it groups glyphs that space alike for kerning.
// Both caches live as long as the engine; it has no lock and serves one
// thread at a time.
#pragma once

#include "automation/metrics/CharacterRaster.h"
#include "document/CharMetricsObjectList.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TBaseLayer;
class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TGlyphLayerMaster;

// A measured pair: the gap between the two ink boxes in font units.
struct TKernPair {
    bool Found = false;
    qint32 CodePointLeft = -1;
    qint32 CodePointRight = -1;
    int GlyphIndexLeft = -1;
    int GlyphIndexRight = -1;
    int Value = 0;
};

// Code points in the order they were added.
class TCharList : public QList<qint32> {
public:
    // first..last; nothing when last < first.
    void AddRange(qint32 aFirst, qint32 aLast)
    {
        for (qint32 c = aFirst; c <= aLast; ++c)
            append(c);
    }
    void NewRange(qint32 aFirst, qint32 aLast)
    {
        clear();
        AddRange(aFirst, aLast);
    }
};

// Figure spacing of the side-bearing worker.
enum TOpticalFigures : int { ofTabular = 0, ofProportional = 1, ofUnchanged = 2 };

class TOpticalMetrics {
public:
    using TProgressEvent = std::function<void(TOpticalMetrics *aSender, const QString &aText, double aPercentage)>;
    using TCheckTerminatedEvent = std::function<void(TOpticalMetrics *aSender, bool &aStop)>;

    // aLayer: the location measured; nil measures the default master.
    TOpticalMetrics(TFontContainer &aFont, const TBaseLayer *aLayer);
    ~TOpticalMetrics();
    TOpticalMetrics(const TOpticalMetrics &) = delete;
    TOpticalMetrics &operator=(const TOpticalMetrics &) = delete;

    TFontContainer &FontContainer() const { return fFontContainer; }
    int RasterHeight() const { return fBitmapHeight; }
    // Whatever is passed, the raster is 400 pixels high with a 200-pixel em.
    void SetRasterHeight(int aValue);
    double ScaleFactor() const { return fScaleFactor; }
    double UpemPerc() const { return fUpemPerc; }
    // Clamped to 0.05 ... 0.5; a new value empties the pair cache.
    void SetUpemPerc(double aValue);
    double FaultFactor1() const { return fFaultFactor1; }
    // A new value empties the pair cache.
    void SetFaultFactor1(double aValue);
    int Figures() const { return fFigures; }
    void SetFigures(int aValue) { fFigures = aValue; }
    bool UseBaseGlyphMetrics() const { return fUseBaseGlyphMetrics; }
    void SetUseBaseGlyphMetrics(bool aValue) { fUseBaseGlyphMetrics = aValue; }
    bool ExcludeLowerUpper() const { return fExcludeLowerUpper; }
    void SetExcludeLowerUpper(bool aValue) { fExcludeLowerUpper = aValue; }
    bool ExcludeLowerLower() const { return fExcludeLowerLower; }
    void SetExcludeLowerLower(bool aValue) { fExcludeLowerLower = aValue; }
    int TrimValue() const { return fTrimValue; }
    void SetTrimValue(int aValue) { fTrimValue = aValue; }
    // Threads the pair measurements of MeasurePairs may use at most; 0 (the
    // default) uses every idle processor.
    int ThreadCount() const { return fThreadCount; }
    void SetThreadCount(int aValue) { fThreadCount = aValue; }
    void SetProgressEvent(TProgressEvent aEvent) { fProgressEvent = std::move(aEvent); }
    void SetCheckTerminatedEvent(TCheckTerminatedEvent aEvent) { fCheckTerminatedEvent = std::move(aEvent); }

    // Empties the raster and the pair caches.
    void Clear();
    // Rasterises the glyph unless the index is -1 or it has a raster already.
    void BuildChar(int aGlyphIndex);
    // Nil when never rasterised.
    TCharacterRaster *RasterOf(int aGlyphIndex) const;
    // The rasters in the order they were made.
    const std::vector<std::unique_ptr<TCharacterRaster>> &Rasters() const { return fCharacterRasterObjectList; }

    // Nil when a code point has no glyph (or, with UseBaseGlyphMetrics, a
    // glyph has no master layer at the location).
    TKernPair *KernValueOfChars(qint32 aLeft, qint32 aRight);
    TKernPair *KernValueOfGlyphIndexes(int aLeftGlyph, int aRightGlyph, qint32 aRightCodePoint,
                                       qint32 aLeftCodePoint);
    // The glyphs KernValueOfChars measures for two code points; false where
    // it answers nil.
    bool PairGlyphsOfChars(qint32 aLeft, qint32 aRight, int &aLeftGlyph, int &aRightGlyph) const;
    // Measures the pairs of glyph indexes (left, right) that the cache lacks,
    // spread over the threads, and caches them as KernValueOfGlyphIndexes
    // would one by one: a measurement only reads the two rasters, so the
    // results do not depend on the number of threads.
    void MeasurePairs(const std::vector<std::pair<int, int>> &aPairs);

    // Whether two glyphs space alike on their right (Left: as left members of
    // pairs) or left side against the reference characters.
    bool IsSimilarGlyphLeft(int aGlyph1, int aGlyph2, bool aCheckBearings, const TCharList &aReference);
    bool IsSimilarGlyphRight(int aGlyph1, int aGlyph2, bool aCheckBearings, const TCharList &aReference);
    // The first class whose primary glyph is similar to the glyph; nil when none.
    TGlyphClass *FindMatchingGlyphClassLeft(const QList<TGlyphClass *> &aClasses, int aGlyph, bool aCheckBearings,
                                            const TCharList &aReference);
    TGlyphClass *FindMatchingGlyphClassRight(const QList<TGlyphClass *> &aClasses, int aGlyph, bool aCheckBearings,
                                             const TCharList &aReference);

    // Side bearings from gaps (OpticalMetrics.sidebearings.cpp); integer
    // means truncate toward zero.
    int CalcAvgLSB(const TCharMetricsObjectList &aResults, const TCharList &aChars) const;
    int CalcAvgRSB(const TCharMetricsObjectList &aResults, const TCharList &aChars) const;
    int CalcAvgWidth(const TCharList &aChars) const;
    int CalcAvgRSBByKernMetrics(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                                double aProgressStart, const TCharList &aRight);
    void CalcLSB(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd, double aProgressStart,
                 int aAvgRSB, const TCharList &aRight);
    void CalcFreqLSB(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                     double aProgressStart, int aAvgRSB, const TCharList &aRight);
    void CalcRSB(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd, double aProgressStart,
                 int aAvgLSB, const TCharList &aRight);
    void CalcFreqRSB(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                     double aProgressStart, int aAvgLSB, const TCharList &aRight);
    // The figures 0-9 among the results get one advance width.
    void CalculateTabularFigures(TCharMetricsObjectList &aResults);

    // Reports "Analyzing character: %s" with the character and the
    // percentage, then asks whether to stop.
    bool ProgressAndStop(qint32 aCodePoint, double aPercentage);

    // The glyph's master layer at the engine's location, or nil.
    TGlyphLayerMaster *MasterLayerOf(int aGlyphIndex) const;
    TGlyphLayerMaster *MasterLayerOf(TGlyphContainer *aGlyph) const;

private:
    TKernPair *cachedPair(int aLeftGlyph, int aRightGlyph) const;
    TKernPair *storePair(int aLeftGlyph, int aRightGlyph, qint32 aLeftCodePoint, qint32 aRightCodePoint,
                         const TPairMetrics &aMetrics);
    // The gap of two rasters; not found when either is missing.
    TPairMetrics measurePair(const TCharacterRaster *aLeft, const TCharacterRaster *aRight) const;
    bool isSimilar(int aGlyph1, int aGlyph2, bool aCheckBearings, const TCharList &aReference, bool aLeft);
    void clearPairs();
    // The gaps found for each key code point, over all partners (CalcLSB and
    // friends).
    void calcSide(TCharMetricsObjectList &aResults, const TCharList &aLeft, double aProgressEnd,
                  double aProgressStart, int aAverage, const TCharList &aRight, bool aLeftSide, bool aFrequency);

    TFontContainer &fFontContainer;
    const TBaseLayer *fLayerInstance;
    std::vector<std::unique_ptr<TKernPair>> fKerningPairs;
    // The caches are searched by glyph indexes through these.
    QHash<quint64, TKernPair *> fPairIndex;
    QHash<int, TCharacterRaster *> fRasterIndex;
    int fBitmapHeight = TCharacterRaster::kBitmapHeight;
    double fScaleFactor;
    double fUpemPerc = 0.27;
    double fFaultFactor1 = 0;
    TProgressEvent fProgressEvent;
    TCheckTerminatedEvent fCheckTerminatedEvent;
    int fFigures = ofTabular;
    bool fUseBaseGlyphMetrics = false;
    bool fExcludeLowerUpper = false;
    int fTrimValue = 0;
    bool fExcludeLowerLower = false;
    int fThreadCount = 0;
    std::vector<std::unique_ptr<TCharacterRaster>> fCharacterRasterObjectList;
    QImage fBitmap;
};

} // namespace vt
