// TActionOutlineTransformElements and TActionOutlineTransformPoints: a 3x3
// matrix applied to the selected elements or points. A layer's record holds
// whether the matrix could be inverted, the selection and its control point;
// then the inverse and the matrix, or, for a matrix without an inverse, what
// the transformation destroys (each selected element, or the whole outline
// for points). Undo applies the stored inverse or reloads the stored forms.
#pragma once

#include "document/ActionOutlineBase.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

namespace vt {

// Reads "m0,m1,m2,m3,m4,m5" (the first two rows) or all nine entries.
void ParseMatrixField(const QString &aName, const QString &aText, TCM &aMatrix);

class TActionOutlineTransformElements : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    const TCM &Matrix() const { return fMatrix; }
    void SetMatrix(const TCM &aMatrix) { fMatrix = aMatrix; }

    void DescribeFields(TActionFields &aFields) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    TCM fMatrix;
};

class TActionOutlineTransformPoints : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    const TCM &Matrix() const { return fMatrix; }
    void SetMatrix(const TCM &aMatrix) { fMatrix = aMatrix; }

    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    TCM fMatrix;
};

} // namespace vt
