// TType2Interpreter: runs one glyph's Type 2 charstring, with its local and
// global subroutines, and records what it draws in TType2Drawings: the
// contours' points in one flat list and, for a seac-style endchar, the
// accent and base it names. Hints and advance widths are read only to be
// skipped. The interpreter only reads the charstrings, so the glyphs of a
// font can be drawn on several threads at once, each with an interpreter of
// its own; the drawings then join the glyphs' layers on the thread that owns
// them (TCFFFontEntry::AddDrawing).
#pragma once

#include "sfnt/cff/CFFOperandStack.h"
#include "sfnt/cff/CFFOperators.h"

#include "model/vocabulary/FontDataTypes.records.h"

#include <QByteArray>

#include <vector>

namespace vt {

class TByteReader;
class TCFFSubroutines;

// What charstrings draw, glyph after glyph, in flat lists: drawing a glyph
// makes no heap request of its own once the lists have room. Points are
// kept as drawn: a contour that comes back to its first point keeps both.
struct TType2Drawings {
    struct TPoint {
        double X, Y;
        bool OnCurve;
    };
    struct TGlyph {
        // Whether the charstring could be drawn; one that failed drew nothing.
        bool Drawn = false;
        // The index behind the glyph's last contour in ContourEnds.
        int ContourEnd = 0;
        // A seac-style endchar: the accent's and the base's standard codes,
        // and where the accent goes.
        bool IsComposite = false;
        int AccentCode = 0, BaseCode = 0;
        int AccentOffsetX = 0, AccentOffsetY = 0;
    };
    std::vector<TPoint> Points;
    // The index behind each contour's last point in Points.
    std::vector<int> ContourEnds;
    std::vector<TGlyph> Glyphs;

    // Glyph aGlyph's first contour in ContourEnds; its contours end before
    // Glyphs[aGlyph].ContourEnd.
    int FirstContour(int aGlyph) const { return aGlyph == 0 ? 0 : Glyphs[std::size_t(aGlyph - 1)].ContourEnd; }
    // Contour aContour's first point in Points.
    int FirstPoint(int aContour) const { return aContour == 0 ? 0 : ContourEnds[std::size_t(aContour - 1)]; }
    // Enters a glyph that drew nothing.
    void AddFailure();
    // Empties the lists and keeps their room.
    void Clear();
};

class TType2Interpreter {
public:
    // Subroutines nest at most this deep, as Type 2 allows.
    static constexpr int MaxSubrDepth = 10;

    TType2Interpreter(const TCFFSubroutines &aLocalSubrs, const TCFFSubroutines &aGlobalSubrs);

    // Draws aCharString as the next glyph of aDrawings. A charstring without
    // endchar still closes its last contour. A fault raises FontException
    // and leaves aDrawings as they were.
    void Draw(QByteArrayView aCharString, TType2Drawings &aDrawings);

private:
    // Reads the operands up to the next operator onto aStack and returns
    // that operator, or tt2NoOperator at the charstring's end.
    static TType2Operator readOperator(TByteReader &aReader, TCFFOperandStack &aStack);
    void interpret(TByteReader &aReader, const TCFFSubroutines &aLocalSubrs, TCFFOperandStack &aStack);
    void runOperator(TType2Operator aOperator, TByteReader &aReader, const TCFFSubroutines &aLocalSubrs,
                     TCFFOperandStack &aStack, bool &aReturn);
    void callSubroutine(const TCFFSubroutines &aSubrs, const TCFFSubroutines &aLocalSubrs, TCFFOperandStack &aStack);
    // The current point, as the next point of the open contour or the first
    // of a new one.
    void appendPoint();
    // A, B and C from offsets relative to the current point and to each other.
    void curveBy(double aDxa, double aDya, double aDxb, double aDyb, double aDxc, double aDyc);
    void closeContour();

    const TCFFSubroutines &fLocalSubrs;
    const TCFFSubroutines &fGlobalSubrs;
    TType2Drawings *fDrawing = nullptr;
    TType2Drawings::TGlyph fGlyph;
    double fTransientArray[32] = {};
    TCoordinatePoint fCurrent;
    // The points since the last moveto form a contour still to be closed.
    bool fContourOpen = false;
    bool fEnded = false;
};

} // namespace vt
