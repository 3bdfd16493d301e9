// TCFFCharString: writes one glyph layer as a Type 2 charstring: the advance
// width when it differs from the Private DICT's default, the contours as
// moveto, lineto and rrcurveto operators, and endchar. No hints, subroutines
// or flex. Consecutive operators that Type 2 lets share one operator byte are
// merged, up to 48 arguments. A quadratic segment (one off-curve point
// between on-curve points, or the implied on-curve points of a TrueType
// contour) is raised to the cubic it equals.
#pragma once

#include "sfnt/cff/CFFObject.h"
#include "sfnt/cff/CFFOperators.h"

namespace vt {

class TContour;
class TGlyphLayerNew;

class TCFFCharString : public TCFFObject {
public:
    // Type 2 lets an operator take at most this many arguments.
    static constexpr int MaxArguments = 48;

    TCFFCharString(TCFFFont *aFont, TGlyphLayerNew *aLayer, TCFFFontEntry *aEntry);

    void LoadFromStream(TByteReader &) override {}
    void SaveToStream(TByteWriter &aWriter) override;

    int NumberOfProcessedOperators() const { return fNumberOfProcessedOperators; }

    // The drawing steps; each is one bracket of BeginSaveOperator, its
    // arguments and EndSaveOperator.
    void SaveMoveTo(TByteWriter &aWriter, int aDx, int aDy);
    void SaveLineTo(TByteWriter &aWriter, int aDx, int aDy);
    void SaveCurveTo(TByteWriter &aWriter, int aDxa, int aDya, int aDxb, int aDyb, int aDxc, int aDyc);
    void SaveEndChar(TByteWriter &aWriter);

    // The bracket itself, open for the tests of its checks.
    void BeginSaveOperator(TByteWriter &aWriter, TType2Operator aOperator, int aArgumentCount);
    void WriteArgument(TByteWriter &aWriter, qint32 aValue);
    void EndSaveOperator();

private:
    void WriteOperator(TByteWriter &aWriter, TType2Operator aOperator);
    void SaveWidth(TByteWriter &aWriter);
    bool joinsPending(TType2Operator aOperator, int aArgumentCount) const;
    void saveContour(TByteWriter &aWriter, const TContour &aContour);

    TGlyphLayerNew *fLayer;
    TType2Operator fCurrentOperator = tt2NoOperator;
    int fActualArgumentCount = 0;
    int fArgumentCount = 0;
    int fSaveCount = 0;
    int fNumberOfProcessedOperators = 0;
    bool fNeedToStoreWidth = true;
    // The last point written, rounded, and the same point unrounded: offsets
    // are differences of rounded points, curves are raised from exact ones.
    int fX = 0, fY = 0;
    double fExactX = 0, fExactY = 0;
};

} // namespace vt
