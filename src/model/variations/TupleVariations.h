// The outline variations of one glyph: tuple variation headers with one x/y
// delta per outline point (or per component), then four phantom points, and
// their binary form, one glyph's GlyphVariationData of the gvar table
// (packed point numbers, packed deltas, shared tuples).
//
// The glyph is seen through TGlyphVariationShape, the default outline's
// point coordinates per contour and its component count, so the codec needs
// no layers; the layer side (applying headers to a layer) lives with the
// glyph layers.
#pragma once

#include "model/variations/VarHeaderList.h"
#include "model/variations/VariationHeaders.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QList>

#include <numeric>

namespace vt {

// The default outline as the deltas address it.
struct TGlyphVariationShape {
    QList<TCoordinatePoint> fPoints;  // every contour's points, contours in order
    QList<int> fContourEnds;          // index of each contour's last point
    int fComponentCount = 0;
    bool fComposite = false;

    // Points (or components), then the four phantom points.
    int DeltaCount() const { return (fComposite ? fComponentCount : int(fPoints.size())) + 4; }
};

struct TVarDelta {
    bool available = false;
    TCoordinatePoint delta;

    void ProcessDelta(double aDiffX, double aDiffY)
    {
        available = true;
        delta.X += aDiffX;
        delta.Y += aDiffY;
    }
    void ProcessInferredDelta(double aDiffX, double aDiffY)
    {
        available = true;
        delta = {aDiffX, aDiffY};
    }
    bool Active() const { return delta.X != 0 || delta.Y != 0; }
};

class TDeltaList : public QList<TVarDelta> {
public:
    void Init(int aCount);
    void AddDelta(double aX, double aY);
    int Active(int aIndex, int aCount) const;
    bool Same(const TDeltaList &aOther) const;
    bool Same(int aIndex, int aCount) const;
};

class TPackedPointNumbers : public TIntegerList {
public:
    bool fUseAll = false;

    bool IsEmpty() const { return !fUseAll && Count() == 0; }
    // For building a set in place: room for aCount numbers, then appends
    // without the per-call cost of Add.
    void Reserve(int aCount) { fItems.reserve(aCount); }
    void Append(int aNumber)
    {
        fItems.append(aNumber);
        Changed();
    }
    // Appends aFirst, aFirst + 1, ..., aCount numbers in all.
    void AppendRange(int aFirst, int aCount)
    {
        const qsizetype at = fItems.size();
        fItems.resize(at + aCount);
        std::iota(fItems.begin() + at, fItems.end(), aFirst);
        Changed();
    }
    void LoadFromFontStream(TByteReader &aReader);
    void SaveToFontStream(TByteWriter &aWriter) const;
    int CalcDataSize() const;
    void AssignEx(const TPackedPointNumbers &aOther);
    bool MatchesEx(const TPackedPointNumbers &aOther) const;
    void Reset();
};

class TPackedDeltas : public QList<int> {
public:
    // Reads 2 x aTotal deltas; data that ends first raises FontException.
    void LoadFromStream(TByteReader &aReader, int aTotal);
    void SaveToStream(TByteWriter &aWriter) const;
    static void SaveRange(TByteWriter &aWriter, const int *aValues, int aCount);
};

// The gvar shared tuples.
class TVarTuples : public QList<TVarTuple> {
public:
    int Force(const TVarTuple &aVarTuple);
    void LoadFromStream(TByteReader &aReader, int aTupleCount, int aAxisCount);
    void SaveToStream(TByteWriter &aWriter) const;
};

class TTupleVariationHeader : public TVarBaseHeader {
public:
    explicit TTupleVariationHeader(const TGlyphVariationShape &aShape) : fShape(&aShape) {}
    TTupleVariationHeader(const TGlyphVariationShape &aShape, const TVarTuple &aStart, const TVarTuple &aPeak,
                          const TVarTuple &aEnd, const TVariationAxes *aAxes)
        : TVarBaseHeader(aStart, aPeak, aEnd, aAxes), fShape(&aShape)
    {
    }

    bool Useless() const override;

    void LoadFromStream(TByteReader &aReader, int aAxisCount, const TVarTuples &aSharedTuples);
    void LoadVariationData(TByteReader &aReader, const TPackedPointNumbers &aSharedPointNumbers);
    void PrepareForSave();
    // The same, keeping the deltas as written (rounded; every entry's x, then
    // every y) in aRounded, room for 2 x fDeltas.size() values, for the save.
    void PrepareForSave(int *aRounded);
    // The tuple variation header, with the variation data size of the last
    // save, and its peak among aSharedTuples (appended when new).
    void SaveHeader(TByteWriter &aWriter, TVarTuples &aSharedTuples) const;
    // The packed point numbers (when private) and deltas; aRounded: the
    // deltas PrepareForSave kept. Sets the variation data size.
    void SaveVariationData(TByteWriter &aWriter, const TPackedPointNumbers &aSharedPointNumbers,
                           const int *aRounded);

    void InferUntouchedDeltas();
    static double InferDelta(double aCoordinate1, double aCoordinate2, double aTarget, double aDelta1, double aDelta2);
    void BuildPointSet(TPackedPointNumbers &aNumbers, bool aUseSpans);
    bool SpanInferable(int aBase, int aCount, int aStart, int aEnd) const;
    // Bytes of the packed X and Y deltas written against aNumbers.
    int SavePackedDeltas(TByteWriter *aWriter, const TPackedPointNumbers &aNumbers) const;

    bool fHasPrivatePointNumbers = false;
    TPackedPointNumbers fPrivatePointNumbers;
    int fVariationDataSize = 0;
    const TGlyphVariationShape *fShape;
    TDeltaList fDeltas;
    QList<TVarCompMatrix> fTransform;
    bool fEmpty = false;
    TPackedPointNumbers fPPN0, fPPN1, fPPN2;
    int fVarSize0 = 0, fVarSize1 = 0, fVarSize2 = 0;
    int fTotalSize0 = 0, fTotalSize1 = 0, fTotalSize2 = 0;
    int fTotalSizeMin = 0;

private:
    // The contour's points into the plain set (every point of a contour
    // that moves) and the span set (points whose deltas cannot be
    // inferred); either may be null.
    void AddContourPoints(TPackedPointNumbers *aPlain, TPackedPointNumbers *aSpans, int aBase, int aCount) const;
    void BuildPointSets(TPackedPointNumbers *aPlain, TPackedPointNumbers *aSpans);
    bool NeedsIntermediateRegion() const;
};

class TTupleVariationHeaders : public TObjectEx, public TObjectVarHeaderList<TTupleVariationHeader> {
public:
    TTupleVariationHeaders(const TGlyphVariationShape &aShape, int aGlyphIndex)
        : fShape(&aShape), fGlyphIndex(aGlyphIndex)
    {
    }

    // aReader covers exactly the glyph's GlyphVariationData. Raises
    // FontException or the list's range error on data that does not fit.
    void LoadFromStream(TByteReader aReader, int aAxisCount, const TVarTuples &aSharedTuples);
    // The same, but a glyph whose data cannot be read loses its variations
    // with a warning naming it; answers whether the data was kept.
    bool LoadOrDrop(const TByteReader &aReader, int aAxisCount, const TVarTuples &aSharedTuples);
    // Appends the glyph's GlyphVariationData (nothing when no header remains
    // or one is incompatible); new peaks are appended to aSharedTuples. Data
    // that does not fit raises FontException naming the glyph, after a part
    // of it may have been appended.
    void SaveToStream(TByteWriter &aWriter, TVarTuples &aSharedTuples);
    bool FullyCompatible() const;
    // The headers hold nothing to check against the axes: does nothing.
    void TestInterpolator(const TVariationAxes &) const {}
    void ChooseSharedPointNumbers(TPackedPointNumbers &aSharedNumbers);
    double MaxDeviation(int aIndex1, int aIndex2, double aScalar) const override;

    const TGlyphVariationShape *fShape;
    int fGlyphIndex;
    QString fLastWarning;
};

} // namespace vt
