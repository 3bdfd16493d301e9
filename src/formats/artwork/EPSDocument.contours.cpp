// The path operators of a drawing text as contours: the graphics state is
// the transformation matrix alone; clipping paths, text objects and paths
// that are never painted add nothing.
#include "formats/artwork/ContentStack.h"
#include "formats/artwork/EPSDocument.h"
#include "model/outlines/OutlineContours.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace vt {

namespace {

// Saves beyond this are ignored together with their restores.
constexpr int kMaxSavedStates = 100;

// Interprets the operators one at a time. The contour under construction sits in fContour and
// moves to fContours when a later operator ends it, while fOpen, fClosing and fClosingAppended
// carry from one operator to the next what clip needs to take a path back. Points are transformed
// as they are read, so a later matrix change leaves them where they are.
class TContentConverter {
public:
    TContentConverter(TOutlineContours &aContours, bool aRelativeCurves)
        : fContours(aContours), fStack(aRelativeCurves)
    {
    }

    void Run(const QByteArray &aContent)
    {
        fStack.SetStream(aContent);
        while (fStack.GoToNextOperator())
            execute(fStack.TheOperatorType());
    }

private:
    TCoordinatePoint popPoint()
    {
        // The last operand is on top, so y comes off first: "10 20" pops 20, then 10.
        const double y = fStack.Pop();
        const double x = fStack.Pop();
        return MatrixTransformPoint(fMatrix, CoordinatePoint(x, y));
    }

    // A displacement through the linear part of the matrix, from the current
    // point.
    TCoordinatePoint popDisplacement()
    {
        // fCurrent is transformed already, so the translation in fMatrix[2] and fMatrix[5] must
        // stay out. With a scale of 2 and fCurrent at (10, 10), the operands 3 4 give (16, 18).
        const double dy = fStack.Pop();
        const double dx = fStack.Pop();
        return CoordinatePoint(fCurrent.X + fMatrix[0] * dx + fMatrix[1] * dy,
                               fCurrent.Y + fMatrix[3] * dx + fMatrix[4] * dy);
    }

    void concat(const TCM &aMatrix) { fMatrix = MatrixMultiply(fMatrix, aMatrix); }

    // The contour built so far goes to the list when it has three points;
    // answers whether it went there.
    bool appendOrDiscard()
    {
        if (!fContour || fContour->Count() < 3) {
            fContour.reset();
            return false;
        }
        // release() hands the contour to the list and leaves fContour null, so addPoint and
        // addCurve add nothing until startContour has run.
        fContours.Add(fContour.release());
        return true;
    }

    void startContour(const TCoordinatePoint &aFirst)
    {
        fContour = std::make_unique<TContour>(bcCubicCFF);
        fContour->AddNewCoordinatePoint(aFirst, true, {});
    }

    void addPoint(const TCoordinatePoint &aPoint)
    {
        if (fOpen && fContour)
            fContour->AddNewCoordinatePoint(aPoint, true, {});
    }

    void addCurve(const TCoordinatePoint &aControl1, const TCoordinatePoint &aControl2, const TCoordinatePoint &aEnd)
    {
        if (fOpen && fContour)
            fContour->AddCubic({fCurrent, aControl1, aControl2, aEnd});
        fCurrent = aEnd;
    }

    void move()
    {
        const TCoordinatePoint point = popPoint();
        if (fOpen)
            appendOrDiscard();
        fOpen = true;
        fCurrent = point;
        startContour(point);
        fClosing = false;
    }

    void rectangle()
    {
        const double h = fStack.Pop();
        const double w = fStack.Pop();
        const double y = fStack.Pop();
        const double x = fStack.Pop();
        if (fOpen)
            appendOrDiscard();
        fOpen = true;
        // The corners are transformed one by one, so a rotated matrix turns the rectangle: before
        // the matrix, 0 0 10 5 gives (0, 0), (10, 0), (10, 5) and (0, 5). startContour comes first
        // because addPoint needs a contour.
        startContour(MatrixTransformPoint(fMatrix, CoordinatePoint(x, y)));
        addPoint(MatrixTransformPoint(fMatrix, CoordinatePoint(x + w, y)));
        addPoint(MatrixTransformPoint(fMatrix, CoordinatePoint(x + w, y + h)));
        fCurrent = MatrixTransformPoint(fMatrix, CoordinatePoint(x, y + h));
        addPoint(fCurrent);
        fClosing = false;
    }

    void closeOrPaint()
    {
        fClosingAppended = false;
        if (fOpen && fContour) {
            // Both calls come before the count in appendOrDiscard, so that a repeated end point
            // does not make up the three: (0, 0), (10, 0), (0, 0) shrinks to two points and is
            // dropped.
            fContour->DeleteLastPointIfEqualToFirst();
            fContour->DeleteLastPointIfEqualToFirst();
            fClosingAppended = appendOrDiscard();
        }
        // Drawing may go on without a move, so a one-point contour waits at fCurrent. A fill right
        // after a close finds just this point, which appendOrDiscard drops, and the path is not
        // added twice.
        startContour(fCurrent);
        fClosing = true;
    }

    void clip()
    {
        if (fClosing) {
            // The path just closed or painted was the clipping path.
            if (fClosingAppended)
                fContours.Delete(fContours.Count() - 1);
            fClosing = false;
            fClosingAppended = false;
            return;
        }
        if (fOpen) {
            fContour.reset();
            fOpen = false;
        }
    }

    void save()
    {
        // The ignored saves are the innermost ones, so restore counts them down first: after 102
        // saves, two restores change nothing and the third takes back the matrix of the 100th.
        if (fSaved.size() >= size_t(kMaxSavedStates)) {
            ++fIgnoredSaves;
            return;
        }
        fSaved.push_back(fMatrix);
    }

    void restore()
    {
        if (fIgnoredSaves > 0) {
            --fIgnoredSaves;
            return;
        }
        if (fSaved.empty())
            return;
        fMatrix = fSaved.back();
        fSaved.pop_back();
    }

    void skipTextObject()
    {
        // Operators inside the text object are read but not executed, matrix changes and saves
        // included. Without an end operator the rest of the content is used up.
        while (fStack.GoToNextOperator())
            if (fStack.TheOperatorType() == TOperatorType::otEndTextObject)
                return;
    }

    void execute(TOperatorType aType)
    {
        using enum TOperatorType;
        switch (aType) {
        case otBeginTextObject:
            return skipTextObject();
        case otGraphicsStateSave:
            return save();
        case otGraphicsStateRestore:
            return restore();
        case otTranslate: {
            const double ty = fStack.Pop();
            const double tx = fStack.Pop();
            return concat(MatrixFromValues(tx, ty, 1, 1, 0, 0));
        }
        case otScale: {
            const double sy = fStack.Pop();
            const double sx = fStack.Pop();
            return concat(MatrixFromValues(0, 0, sx, sy, 0, 0));
        }
        case otRotate: {
            // Degrees become radians. For 90 the matrix takes (1, 0) to (0, 1), a counterclockwise
            // turn with y up.
            const double angle = fStack.Pop() * std::numbers::pi / 180;
            TCM m;
            m[0] = std::cos(angle);
            m[1] = -std::sin(angle);
            m[3] = std::sin(angle);
            m[4] = std::cos(angle);
            return concat(m);
        }
        case otConcat: {
            double v[6];
            for (int i = 5; i >= 0; --i)
                v[i] = fStack.Pop();
            TCM m;
            // The operands a b c d e f come by columns while the matrix is held by rows: the new x
            // is a*x + c*y + e, so c goes to m[1] and b to m[3].
            m[0] = v[0];
            m[1] = v[2];
            m[2] = v[4];
            m[3] = v[1];
            m[4] = v[3];
            m[5] = v[5];
            return concat(m);
        }
        case otMove:
            return move();
        case otRectangle:
            return rectangle();
        case otLine:
            fCurrent = popPoint();
            return addPoint(fCurrent);
        case otCurve: {
            const TCoordinatePoint end = popPoint();
            const TCoordinatePoint control2 = popPoint();
            const TCoordinatePoint control1 = popPoint();
            return addCurve(control1, control2, end);
        }
        case otRCurve: {
            // All three displacements start from the same fCurrent, which addCurve changes after
            // the last of them is read.
            const TCoordinatePoint end = popDisplacement();
            const TCoordinatePoint control2 = popDisplacement();
            const TCoordinatePoint control1 = popDisplacement();
            return addCurve(control1, control2, end);
        }
        case otCurveV: {
            const TCoordinatePoint end = popPoint();
            const TCoordinatePoint control2 = popPoint();
            return addCurve(fCurrent, control2, end);
        }
        case otCurveY: {
            const TCoordinatePoint end = popPoint();
            const TCoordinatePoint control1 = popPoint();
            return addCurve(control1, end, end);
        }
        case otClosePath:
        case otFillPath:
            return closeOrPaint();
        case otClip:
            return clip();
        case otPathPaintingOther:
            // Unlike closeOrPaint, this ends the path for good: lines that follow add nothing
            // until a move or a rectangle.
            if (fOpen)
                appendOrDiscard();
            fOpen = false;
            return;
        default:
            return;
        }
    }

    TOutlineContours &fContours;
    TContentStack fStack;
    TCM fMatrix;
    std::vector<TCM> fSaved;
    int fIgnoredSaves = 0;
    TCoordinatePoint fCurrent{};
    std::unique_ptr<TContour> fContour;
    bool fOpen = false;
    bool fClosing = false;
    // Tells clip that the last contour in fContours came from the path just closed; without it
    // clip could delete an earlier, unrelated one.
    bool fClosingAppended = false;
};

} // namespace

// The converter lives for this call alone: the matrix and the saved states start afresh, and a
// path still unfinished at the end is destroyed with it, not added.
void ContentToContours(const QByteArray &aContent, TOutlineContours &aContours, bool aRelativeCurves)
{
    TContentConverter(aContours, aRelativeCurves).Run(aContent);
}

} // namespace vt
