// TCharString: the CFF2 charstring interpreter. It runs one glyph's charstring
// for one font master: blend operators are evaluated at the master's location
// through the item variation store, and the contours go into that master's
// layer of the glyph.
#pragma once

#include "sfnt/cff/CFF2Structures.h"

#include "model/vocabulary/FontDataTypes.records.h"

#include <memory>

namespace vt {
class TContour;
class TOutlineElements;
class TItemVariationStore;
class TFontMaster;
} // namespace vt

namespace vt::cff2 {

class TCharString : public TDataBlock {
public:
    static constexpr int MaxSubrDepth = 10;

    TCharString(const TIndex &aGlobalSubrINDEX, const TItemVariationStore *aItemVariationStore);
    ~TCharString() override;

    // The master whose location blends are evaluated at, and the layer.
    void Begin(const TVarTuple &aMasterTuple, TOutlineElements &aGlyphLayer, const TPrivateDICT &aPrivateDICT);
    // aReader stands at the charstring, aSize bytes long.
    void LoadFromStream(TByteReader &aReader, qint64 aSize);

    bool ProcessOperator(TByteReader &aReader, int aOperator) override;

private:
    void parse(TByteReader &aReader, qint64 aLength);
    void callSubroutine(const TIndex &aSubrs);
    void blend();
    void ForceContour();
    void AddCurrentPoint();
    void AppendCurve();
    void CloseContour();
    void curveBy(const double *aD);
    void lineTo(double aDx, double aDy);

    const TIndex &GlobalSubrINDEX;
    const TItemVariationStore *ItemVariationStore;
    const TPrivateDICT *PrivateDICT = nullptr;
    const TVarTuple *fMasterTuple = nullptr;
    TOutlineElements *fGlyphLayer = nullptr;
    std::unique_ptr<TContour> fCurrentContour;
    TCoordinatePoint CurrentCoordinate, fCoordinateA, fCoordinateB, fCoordinateC;
    int fSubrDepth = 0;
    int fNumStems = 0;
    int fVariationStoreIndex = 0;
};

} // namespace vt::cff2
