// The outline actions of the contour tools that record the whole outline:
// the boolean operations on the selection (TActionOutlineContoursOperation),
// splitting a segment at a position (TActionOutlineContourSplitSegment,
// which also records the point selection before and after), moving a
// segment (TActionOutlineContourMoveSegment) and slicing with a line
// (TActionOutlineContourKnifeOperation).
#pragma once

#include "document/ActionOutlineBase.h"

namespace vt {

class TActionOutlineContoursOperation : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    TMSIOperation Operation() const { return fOperation; }
    void SetOperation(TMSIOperation aValue) { fOperation = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    TMSIOperation fOperation = opUnion;
};

class TActionOutlineContourSplitSegment : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    void SetPos(const TCoordinatePoint &aPos) { fPos = aPos; }
    void SetMargin(double aMargin) { fMargin = aMargin; }

    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    TCoordinatePoint fPos{};
    double fMargin = 0;
};

class TActionOutlineContourMoveSegment : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    void SetPosStart(const TCoordinatePoint &aPos) { fPosStart = aPos; }
    void SetPosEnd(const TCoordinatePoint &aPos) { fPosEnd = aPos; }
    void SetMargin(double aMargin) { fMargin = aMargin; }

    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

private:
    TCoordinatePoint fPosStart{};
    TCoordinatePoint fPosEnd{};
    double fMargin = 0;
};

class TActionOutlineContourKnifeOperation : public TActionOutlineBaseEx {
public:
    using TActionOutlineBaseEx::TActionOutlineBaseEx;

    void SetPosStart(const TCoordinatePoint &aPos) { fPosStart = aPos; }
    void SetPosEnd(const TCoordinatePoint &aPos) { fPosEnd = aPos; }
    void SetMargin(double aMargin) { fMargin = aMargin; }

    void DescribeFields(TActionFields &aFields) override;
    bool IncludeLayer(TGlyphLayerMaster &aLayer) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

    // Cuts every path of the layer along the line; the paths are replaced by
    // the pieces only when something was cut. Components stay.
    static bool Slice(TGlyphLayerMaster &aLayer, const TCoordinatePoint &aStart, const TCoordinatePoint &aEnd);

private:
    TCoordinatePoint fPosStart{};
    TCoordinatePoint fPosEnd{};
    double fMargin = 0;
};

} // namespace vt
