// TCFFCharStrings: the CharStrings INDEX of a font entry and the Type 2
// charstring interpreter that turns one glyph's charstring, with its local and
// global subroutines, into cubic contours. Hints and advance widths are read
// only to be skipped; a seac-style endchar is recorded as a composite.
#pragma once

#include "sfnt/cff/CFFIndex.h"
#include "sfnt/cff/CFFOperandStack.h"
#include "sfnt/cff/CFFOperators.h"

#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <memory>

namespace vt {

class TContour;
class TOutlineElements;

class TCFFCharStrings : public TCFFStreamIndex {
public:
    using TCFFStreamIndex::TCFFStreamIndex;
    ~TCFFCharStrings() override;

    // Subroutines nest at most this deep, as Type 2 allows.
    static constexpr int MaxSubrDepth = 10;

    void Clear() override;
    // For an entry of a document (its fFontContainer set) one charstring per
    // glyph of the document, in glyph order, drawn at the font's layer
    // instance; otherwise the charstrings held. Then the INDEX.
    void SaveToStream(TByteWriter &aWriter) override;

    // Resets the interpreter for a glyph drawn into aTarget; every closed
    // contour is transformed by aMatrix unless it is the identity.
    void BeginGlyph(TOutlineElements &aTarget, const TCM &aMatrix);
    void LoadGlyphFromStream(const QByteArray &aCharString, const TCFFSubroutines &aLocalSubrs,
                             const TCFFSubroutines &aGlobalSubrs);
    void Interpret(TByteReader &aReader, const TCFFSubroutines &aLocalSubrs, TCFFOperandStack &aStack);
    TType2Operator ReadOperator(TByteReader &aReader, TCFFOperandStack &aStack);

    bool fIsComposite = false;
    int fCompositeCharacterCodeA = 0, fCompositeCharacterCodeB = 0;
    int fCompositeCharacterCodeAOffsetX = 0, fCompositeCharacterCodeAOffsetY = 0;
    TCoordinatePoint CurrentCoordinate;

private:
    void ForceContour();
    void AppendPoint();
    void AppendBezierCurve();
    void CloseContour();
    // A, B and C from offsets relative to the current point and to each other.
    void curveBy(double aDxa, double aDya, double aDxb, double aDyb, double aDxc, double aDyc);
    void runOperator(TType2Operator aOperator, TByteReader &aReader, const TCFFSubroutines &aLocalSubrs,
                     TCFFOperandStack &aStack, bool &aReturn);
    void callSubroutine(const TCFFSubroutines &aSubrs, const TCFFSubroutines &aLocalSubrs, TCFFOperandStack &aStack);

    double fTransientArray[32] = {};
    TOutlineElements *fLayer = nullptr;
    std::unique_ptr<TContour> fCurrentContour;
    // A closed contour's points move into their path, which gets exactly
    // their room; the emptied working contour waits here for the next one.
    std::unique_ptr<TContour> fSpareContour;
    TCoordinatePoint fCoordinateA, fCoordinateB, fCoordinateC;
    TCM fMatrix;
    bool fApplyMatrix = false;
    bool fEnded = false;
    const TCFFSubroutines *fGlobalSubrs = nullptr;
};

} // namespace vt
