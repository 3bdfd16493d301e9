/*
 * Turns pairs of glyphs into cached gaps and uses those gaps to decide whether two glyphs space
 * alike. A request by code points is first resolved to glyph indexes; a pair missing from the
 * cache has both glyphs rasterised, is measured and then stored, even when the measurement failed.
 * MeasurePairs does the same in bulk, with only the measuring step spread over threads. The
 * similarity tests and the class search sit on top and fill the same cache as they go. Pairs
 * handed out are owned by the engine and stay valid until the pair cache is emptied, which Clear
 * and a changed setting do.
 */
#include "automation/metrics/OpticalMetrics.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/localization/LanguageManager.h"
#include "framework/threading.parallel.h"
#include "layout/GlyphClass.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

const TSnippetRec kAnalyzingProgress{QStringLiteral("Metrics.AnalyzingProgress"),
                                     QStringLiteral("Analyzing character: %s")};

// Left index in the high half, right in the low, so (3, 5) gives 0x0000000300000005 and differs
// from (5, 3). The casts to quint32 keep an index of -1 from sign-extending over the other half.
quint64 pairKey(int aLeftGlyph, int aRightGlyph)
{
    return (quint64(quint32(aLeftGlyph)) << 32) | quint32(aRightGlyph);
}

// The first glyph a composite places, for a side that follows its base.
int baseGlyphOf(TGlyphContainer *aGlyph, bool aFollowsBase)
{
    if (!aFollowsBase)
        return aGlyph->GlyphIndex();
    // Goes down one level only: if the first component is itself a composite, that composite is
    // the answer. A glyph without components stands for itself.
    const QList<TGlyphContainer *> components = aGlyph->ComponentGlyphs();
    return components.isEmpty() ? aGlyph->GlyphIndex() : components.first()->GlyphIndex();
}

} // namespace

// The scale turns font units into pixels: 1000 units per em give 0.2, 2048 give about 0.098. The
// font and the layer are only referred to and must outlive the engine.
TOpticalMetrics::TOpticalMetrics(TFontContainer &aFont, const TBaseLayer *aLayer)
    : fFontContainer(aFont), fLayerInstance(aLayer), fScaleFactor(200.0 / aFont.UnitsPerEm())
{
}

TOpticalMetrics::~TOpticalMetrics() = default;

// Takes up the font's current units per em again. Rasters already made keep the scale they were
// drawn at, so call Clear as well if that number has changed.
void TOpticalMetrics::SetRasterHeight(int)
{
    fBitmapHeight = TCharacterRaster::kBitmapHeight;
    fScaleFactor = 200.0 / fFontContainer.UnitsPerEm();
}

// The comparison uses the clamped value, so going from 0.5 to 0.7 changes nothing and keeps the
// cache.
void TOpticalMetrics::SetUpemPerc(double aValue)
{
    const double clamped = std::clamp(aValue, 0.05, 0.5);
    if (clamped != fUpemPerc)
        clearPairs();
    fUpemPerc = clamped;
}

// The factor goes into each measurement, so gaps taken with the old one are stale. Rasters do not
// depend on it and stay.
void TOpticalMetrics::SetFaultFactor1(double aValue)
{
    if (aValue != fFaultFactor1)
        clearPairs();
    fFaultFactor1 = aValue;
}

// The index holds plain pointers into the owning list, so the two must be emptied together. Pairs
// returned earlier dangle afterwards.
void TOpticalMetrics::clearPairs()
{
    fPairIndex.clear();
    fKerningPairs.clear();
}

void TOpticalMetrics::Clear()
{
    fRasterIndex.clear();
    fCharacterRasterObjectList.clear();
    clearPairs();
}

TCharacterRaster *TOpticalMetrics::RasterOf(int aGlyphIndex) const
{
    return fRasterIndex.value(aGlyphIndex, nullptr);
}

TGlyphLayerMaster *TOpticalMetrics::MasterLayerOf(TGlyphContainer *aGlyph) const
{
    return fLayerInstance ? aGlyph->Layers().FindByLayer(fLayerInstance) : aGlyph->Layers().DefaultMaster();
}

// Accepts the negative index of a code point without a glyph, so callers can pass a lookup result
// straight in.
TGlyphLayerMaster *TOpticalMetrics::MasterLayerOf(int aGlyphIndex) const
{
    if (aGlyphIndex < 0 || aGlyphIndex >= fFontContainer.Count())
        return nullptr;
    return MasterLayerOf(fFontContainer.Items(aGlyphIndex));
}

// A glyph without a layer gets no raster; its pairs are then stored as not found, and a later call
// tries again.
void TOpticalMetrics::BuildChar(int aGlyphIndex)
{
    if (aGlyphIndex < 0 || aGlyphIndex >= fFontContainer.Count() || RasterOf(aGlyphIndex))
        return;
    TGlyphContainer *glyph = fFontContainer.Items(aGlyphIndex);
    // Declared outside the branch because the layer belongs to the instance and is read until the
    // outline is prepared.
    std::unique_ptr<TLayerInstance> instance;
    TBaseGlyphLayer *layer = nullptr;
    if (fLayerInstance) {
        instance = glyph->Layers().InstanceNeededEx(*fLayerInstance);
        layer = instance->Layer();
    } else {
        layer = glyph->Layers().DefaultMaster();
    }
    if (!layer)
        return;
    auto raster = std::make_unique<TCharacterRaster>(aGlyphIndex, fFontContainer.UnitsPerEm());
    // The bitmap is shared by all glyphs, so it must be evaluated before the next one is drawn and
    // this method cannot run on several threads.
    raster->PrepareOutline(*layer, fScaleFactor, fBitmap);
    raster->Build(fBitmap);
    fRasterIndex.insert(aGlyphIndex, raster.get());
    fCharacterRasterObjectList.push_back(std::move(raster));
}

// Nil means never measured; a failed measurement is a cached pair with Found false.
TKernPair *TOpticalMetrics::cachedPair(int aLeftGlyph, int aRightGlyph) const
{
    return fPairIndex.value(pairKey(aLeftGlyph, aRightGlyph), nullptr);
}

// On false the output indexes may already have been overwritten, so use them only after true.
bool TOpticalMetrics::PairGlyphsOfChars(qint32 aLeft, qint32 aRight, int &aLeftGlyph, int &aRightGlyph) const
{
    aLeftGlyph = fFontContainer.GlyphIndexByCodepoint(aLeft);
    aRightGlyph = fFontContainer.GlyphIndexByCodepoint(aRight);
    if (aLeftGlyph < 0 || aRightGlyph < 0)
        return false;
    if (fUseBaseGlyphMetrics) {
        TGlyphLayerMaster *leftLayer = MasterLayerOf(aLeftGlyph);
        TGlyphLayerMaster *rightLayer = MasterLayerOf(aRightGlyph);
        if (!leftLayer || !rightLayer)
            return false;
        // The sides that face each other count: the left glyph is replaced by its base if its
        // right side follows the base, the right glyph if its left side does.
        aLeftGlyph = baseGlyphOf(fFontContainer.Items(aLeftGlyph), leftLayer->Metrics().UseBaseRight());
        aRightGlyph = baseGlyphOf(fFontContainer.Items(aRightGlyph), rightLayer->Metrics().UseBaseLeft());
    }
    return true;
}

TKernPair *TOpticalMetrics::KernValueOfChars(qint32 aLeft, qint32 aRight)
{
    int left = -1, right = -1;
    if (!PairGlyphsOfChars(aLeft, aRight, left, right))
        return nullptr;
    if (TKernPair *pair = cachedPair(left, right))
        return pair;
    // The right code point is passed before the left one. They are only recorded in the pair; the
    // cache goes by glyphs, so two characters sharing a glyph share one pair.
    return KernValueOfGlyphIndexes(left, right, aRight, aLeft);
}

TPairMetrics TOpticalMetrics::measurePair(const TCharacterRaster *aLeft, const TCharacterRaster *aRight) const
{
    return aLeft && aRight ? aLeft->CalculateOpticalDistance(*aRight, fFaultFactor1, fScaleFactor) : TPairMetrics{};
}

// Does not look for an existing entry; callers check the cache first. Each pair is allocated
// separately, so growth of the list does not move pairs already returned.
TKernPair *TOpticalMetrics::storePair(int aLeftGlyph, int aRightGlyph, qint32 aLeftCodePoint,
                                      qint32 aRightCodePoint, const TPairMetrics &aMetrics)
{
    auto pair = std::make_unique<TKernPair>();
    pair->CodePointLeft = aLeftCodePoint;
    pair->CodePointRight = aRightCodePoint;
    pair->GlyphIndexLeft = aLeftGlyph;
    pair->GlyphIndexRight = aRightGlyph;
    pair->Found = aMetrics.Found;
    pair->Value = aMetrics.KernValue;
    fPairIndex.insert(pairKey(aLeftGlyph, aRightGlyph), pair.get());
    fKerningPairs.push_back(std::move(pair));
    return fKerningPairs.back().get();
}

// Never returns nil, but Value means something only when Found is true.
TKernPair *TOpticalMetrics::KernValueOfGlyphIndexes(int aLeftGlyph, int aRightGlyph, qint32 aRightCodePoint,
                                                    qint32 aLeftCodePoint)
{
    if (TKernPair *pair = cachedPair(aLeftGlyph, aRightGlyph))
        return pair;
    BuildChar(aLeftGlyph);
    BuildChar(aRightGlyph);
    return storePair(aLeftGlyph, aRightGlyph, aLeftCodePoint, aRightCodePoint,
                     measurePair(RasterOf(aLeftGlyph), RasterOf(aRightGlyph)));
}

void TOpticalMetrics::MeasurePairs(const std::vector<std::pair<int, int>> &aPairs)
{
    struct TPending {
        int Left, Right;
        const TCharacterRaster *LeftRaster, *RightRaster;
        TPairMetrics Metrics;
    };
    std::vector<TPending> pending;
    // Catches repeats within the request, which the cache cannot know yet because nothing is
    // stored until the end.
    QSet<quint64> queued;
    // The rasters are drawn here, on one bitmap; the threads only read them.
    for (const auto &[left, right] : aPairs) {
        const quint64 key = pairKey(left, right);
        if (cachedPair(left, right) || queued.contains(key))
            continue;
        queued.insert(key);
        BuildChar(left);
        BuildChar(right);
        pending.push_back({left, right, RasterOf(left), RasterOf(right), {}});
    }
    // A pair takes some hundred microseconds: a few make a thread's batch.
    constexpr int kPairsPerBatch = 4;
    // The vector no longer grows here and each index is written by one range only, so the threads
    // need no lock.
    ParallelForRanges(
        int(pending.size()), kPairsPerBatch,
        [&](int aFirst, int aEnd) {
            for (int i = aFirst; i < aEnd; ++i)
                pending[size_t(i)].Metrics = measurePair(pending[size_t(i)].LeftRaster, pending[size_t(i)].RightRaster);
        },
        fThreadCount);
    const auto codePointOf = [this](int aGlyph) {
        return aGlyph >= 0 && aGlyph < fFontContainer.Count() ? fFontContainer.Items(aGlyph)->GetFirstCodePoint() : -1;
    };
    // Storing waits until the threads are done, since the list and the hash are unguarded.
    for (const TPending &pair : pending)
        storePair(pair.Left, pair.Right, codePointOf(pair.Left), codePointOf(pair.Right), pair.Metrics);
}

// Runs the cheap tests first, then compares the gaps of both glyphs to each reference. A constant
// offset is accepted within limits; what counts is that it stays steady from one reference to the
// next.
bool TOpticalMetrics::isSimilar(int aGlyph1, int aGlyph2, bool aCheckBearings, const TCharList &aReference,
                                bool aLeft)
{
    TGlyphLayerMaster *layer1 = MasterLayerOf(aGlyph1);
    TGlyphLayerMaster *layer2 = MasterLayerOf(aGlyph2);
    if (!layer1 || !layer2)
        return false;
    if (aCheckBearings) {
        // The side facing the partner: right on the left of a pair.
        const auto side = [aLeft](TGlyphLayerMaster *aLayer) {
            return RoundToInt(aLeft ? aLayer->Metrics().ValueRSB() : aLayer->Metrics().ValueLSB());
        };
        if (side(layer1) != side(layer2))
            return false;
    }
    const qint32 code1 = fFontContainer.Items(aGlyph1)->GetFirstCodePoint();
    const qint32 code2 = fFontContainer.Items(aGlyph2)->GetFirstCodePoint();
    const TUnicodeMapping *info1 = GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(code1) : nullptr;
    const TUnicodeMapping *info2 = GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(code2) : nullptr;
    // Glyphs of different general categories never match, so H (Lu) and h (Ll) stay apart however
    // alike they space. Missing character data also means no match.
    if (!info1 || !info2 || info1->GeneralCategory != info2->GeneralCategory)
        return false;
    const double em = fFontContainer.UnitsPerEm();
    QList<int> diffs;
    for (qint32 c : aReference) {
        const int reference = fFontContainer.GlyphIndexByCodepoint(c);
        if (reference < 0)
            continue;
        const TKernPair *pair1 = aLeft ? KernValueOfGlyphIndexes(aGlyph1, reference, c, code1)
                                       : KernValueOfGlyphIndexes(reference, aGlyph1, code1, c);
        const TKernPair *pair2 = aLeft ? KernValueOfGlyphIndexes(aGlyph2, reference, c, code2)
                                       : KernValueOfGlyphIndexes(reference, aGlyph2, code2, c);
        if (!pair1->Found || !pair2->Found)
            continue;
        const int diff = pair1->Value - pair2->Value;
        // At 1000 units per em a single difference above 25 settles it and saves measuring the
        // remaining references.
        if (std::abs(diff) > em * 0.025)
            return false;
        diffs.append(diff);
    }
    // Without one reference measured for both glyphs there is no evidence, and that counts as not
    // similar.
    if (diffs.isEmpty())
        return false;
    long long sum = 0;
    for (int d : diffs)
        sum += d;
    const long long mean = sum / diffs.size();
    double squares = 0;
    for (int d : diffs)
        squares += double(d - mean) * double(d - mean);
    // The spread must stay below 10 units at 1000 per em. Differences of 20, 20, 20 have spread 0
    // and pass; -20 and 20 have mean 0 and spread 20 and fail, although each is within the limit
    // of 25.
    return std::sqrt(squares / diffs.size()) < em * 0.01;
}

bool TOpticalMetrics::IsSimilarGlyphLeft(int aGlyph1, int aGlyph2, bool aCheckBearings, const TCharList &aReference)
{
    return isSimilar(aGlyph1, aGlyph2, aCheckBearings, aReference, true);
}

bool TOpticalMetrics::IsSimilarGlyphRight(int aGlyph1, int aGlyph2, bool aCheckBearings, const TCharList &aReference)
{
    return isSimilar(aGlyph1, aGlyph2, aCheckBearings, aReference, false);
}

// Compares with the primary glyph only, so two members of a class need not be similar to each
// other, and the order of the classes decides between several matches. With steady gaps of 0, 20
// and 40 at 1000 per em, the second glyph joins the first but the third does not.
TGlyphClass *TOpticalMetrics::FindMatchingGlyphClassLeft(const QList<TGlyphClass *> &aClasses, int aGlyph,
                                                         bool aCheckBearings, const TCharList &aReference)
{
    for (TGlyphClass *glyphClass : aClasses)
        if (IsSimilarGlyphLeft(glyphClass->GetPrimaryGlyphIndex(), aGlyph, aCheckBearings, aReference))
            return glyphClass;
    return nullptr;
}

TGlyphClass *TOpticalMetrics::FindMatchingGlyphClassRight(const QList<TGlyphClass *> &aClasses, int aGlyph,
                                                          bool aCheckBearings, const TCharList &aReference)
{
    for (TGlyphClass *glyphClass : aClasses)
        if (IsSimilarGlyphRight(glyphClass->GetPrimaryGlyphIndex(), aGlyph, aCheckBearings, aReference))
            return glyphClass;
    return nullptr;
}

bool TOpticalMetrics::ProgressAndStop(qint32 aCodePoint, double aPercentage)
{
    if (fProgressEvent) {
        const char32_t character = char32_t(aCodePoint);
        fProgressEvent(this, SnippetFormat(kAnalyzingProgress, {QString::fromUcs4(&character, 1)}), aPercentage);
    }
    // Stays false without a handler, so the engine then runs to the end.
    bool stop = false;
    if (fCheckTerminatedEvent)
        fCheckTerminatedEvent(this, stop);
    return stop;
}

} // namespace vt
