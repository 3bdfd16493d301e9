/*
 * Interprets a charstring as a stack machine: parse pushes numbers and hands operators to
 * ProcessOperator, which moves the current point and builds contours. Begin must come before
 * LoadFromStream, which resets the state for each glyph. Points are added late: a segment appends
 * its start, and its end stays pending in CurrentCoordinate until the next segment or CloseContour
 * adds it. Subroutines run through parse again on the same stack, and blend leaves its results
 * there for the operator that follows.
 */
#include "sfnt/cff/CFF2CharString.h"

#include "sfnt/cff/CFFObject.h"
#include "sfnt/cff/CFFOperators.h"

#include "model/outlines/Contour.h"
#include "model/outlines/OutlineElements.h"
#include "model/variations/ItemVariationStore.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <cmath>

namespace vt::cff2 {

TCharString::TCharString(const TIndex &aGlobalSubrINDEX, const TItemVariationStore *aItemVariationStore)
    : GlobalSubrINDEX(aGlobalSubrINDEX), ItemVariationStore(aItemVariationStore)
{
}

TCharString::~TCharString() = default;

void TCharString::Begin(const TVarTuple &aMasterTuple, TOutlineElements &aGlyphLayer,
                        const TPrivateDICT &aPrivateDICT)
{
    // Only addresses are kept, so the three arguments must outlive the LoadFromStream call that
    // follows.
    fMasterTuple = &aMasterTuple;
    fGlyphLayer = &aGlyphLayer;
    PrivateDICT = &aPrivateDICT;
}

void TCharString::LoadFromStream(TByteReader &aReader, qint64 aSize)
{
    // One interpreter runs many glyphs, so nothing may carry over; a leftover stem count, for
    // example, would give hint masks the wrong length.
    fSubrDepth = 0;
    // The private dictionary supplies the starting index; a vsindex operator replaces it for this
    // glyph only.
    fVariationStoreIndex = PrivateDICT->fVariationStoreIndex;
    CurrentCoordinate.Init();
    fCurrentContour.reset();
    fNumStems = 0;
    fStack.Clear();
    parse(aReader, aSize);
    // CFF2 charstrings have no end operator, so the last contour is closed here.
    CloseContour();
}

void TCharString::parse(TByteReader &aReader, qint64 aLength)
{
    const qint64 end = aReader.Position() + aLength;
    while (aReader.Position() < end && !aReader.AtEnd()) {
        const quint8 b0 = aReader.ReadUInt8();
        if (b0 == 28) {
            fStack.Push(qint32(aReader.ReadInt16()));
        } else if (b0 == 255) {
            fStack.Push(TCFFObject::ReadFixed(aReader));
        } else if (b0 >= 32) {
            fStack.Push(TCFFObject::ReadInteger(b0, aReader));
        } else {
            // Byte 12 announces a two-byte operator; CFFEscape gives it a code of its own, so that
            // one switch serves both kinds.
            const int op = b0 == 12 ? CFFEscape(aReader.ReadUInt8()) : b0;
            // True means the stack must survive for the next operator, as after a subroutine call
            // or blend. After false the operands are used up, and leftovers are dropped.
            if (!ProcessOperator(aReader, op)) {
                fStack.Clear();
                fNumbers.clear();
            }
        }
    }
}

void TCharString::callSubroutine(const TIndex &aSubrs)
{
    qint64 position = 0, length = 0;
    // The operand is a subroutine number less the bias of the index: with a bias of 107, the
    // operand -107 calls subroutine 0.
    aSubrs.GetSubrInfo(fStack.PopInteger(), position, length);
    if (length == 0)
        return;
    // Ten nested calls may be active; the next one raises. This stops a subroutine that calls
    // itself from using up the native stack.
    if (fSubrDepth >= MaxSubrDepth)
        RaiseFontExceptionFmt(QStringLiteral("Subroutine stack limit exceeded %d"), {fSubrDepth});
    ++fSubrDepth;
    // A separate reader leaves the caller's position just behind the call operator, where parsing
    // resumes.
    TByteReader reader(aSubrs.Data());
    reader.Seek(position);
    try {
        parse(reader, length);
    } catch (...) {
        --fSubrDepth;
        throw;
    }
    --fSubrDepth;
}

void TCharString::blend()
{
    // A vsindex operand is stored unchecked, so its range is tested here, before the index is
    // used.
    if (!ItemVariationStore || !ItemVariationStore->fItemVariationDataSubtables.ValidIndex(fVariationStoreIndex))
        RaiseArgumentOutOfRange();
    const int k = ItemVariationStore->fItemVariationDataSubtables[fVariationStoreIndex]->RegionIndexes.Count();
    const int n = fStack.PopInteger();
    if (n < 0)
        RaiseFontExceptionFmt(QStringLiteral("Stack index out of bounds (%d)"), {n});
    // The stack holds n default values, then k deltas for each of them in turn. With n = 2 and k =
    // 3 that is 8 numbers, and the deltas of the second value are at 5 to 7.
    fStack.PullTop(n * (k + 1), fNumbers);
    TIntegerList deltas;
    for (int i = 0; i < n; ++i) {
        deltas.Clear();
        // Deltas given as reals are rounded before they are weighted.
        for (int j = 0; j < k; ++j)
            deltas.Add(int(std::lround(fNumbers[std::size_t(n + i * k + j)])));
        const int delta = ItemVariationStore->GetCFF2Delta(*fMasterTuple, fVariationStoreIndex, deltas);
        // The sum is pushed as a real, so a blended value can be a coordinate but PopInteger will
        // refuse it as a count or index.
        fStack.Push(fNumbers[std::size_t(i)] + delta);
    }
}

bool TCharString::ProcessOperator(TByteReader &aReader, int aOperator)
{
    double &x = CurrentCoordinate.X;
    double &y = CurrentCoordinate.Y;
    // This moves the whole stack into fNumbers, oldest operand first, and leaves the stack empty.
    const auto pullAll = [this] { fStack.PullTop(fStack.Count(), fNumbers); };
    switch (aOperator) {
    case 21: // rmoveto
        // The old contour must be closed before the point moves, because closing it adds the
        // current point as its end.
        CloseContour();
        ForceContour();
        fStack.PullTop(2, fNumbers);
        x += fNumbers[0];
        y += fNumbers[1];
        return false;
    case 22: case 4: // hmoveto, vmoveto
        CloseContour();
        ForceContour();
        fStack.PullTop(1, fNumbers);
        (aOperator == 22 ? x : y) += fNumbers[0];
        return false;
    case 5: // rlineto
        pullAll();
        for (std::size_t i = 0; i + 1 < fNumbers.size(); i += 2)
            lineTo(fNumbers[i], fNumbers[i + 1]);
        return false;
    case 6: case 7: { // hlineto, vlineto
        pullAll();
        // The direction changes with each operand: hlineto with 10 20 30 goes 10 across, 20 up and
        // 30 across.
        bool horizontal = aOperator == 6;
        for (double d : fNumbers) {
            AddCurrentPoint();
            (horizontal ? x : y) += d;
            horizontal = !horizontal;
        }
        return false;
    }
    case 8: // rrcurveto
        pullAll();
        for (std::size_t i = 0; i + 5 < fNumbers.size(); i += 6)
            curveBy(&fNumbers[i]);
        return false;
    case 27: case 26: { // hhcurveto, vvcurveto
        pullAll();
        std::size_t i = 0;
        double first = 0;
        // One operand beyond a multiple of four comes first and gives the first curve's start a
        // component across the main direction; later curves get 0.
        if (fNumbers.size() % 4 == 1)
            first = fNumbers[i++];
        for (; i + 3 < fNumbers.size(); i += 4) {
            const double *d = &fNumbers[i];
            const double h[6] = {d[0], first, d[1], d[2], d[3], 0};
            const double v[6] = {first, d[0], d[1], d[2], 0, d[3]};
            curveBy(aOperator == 27 ? h : v);
            first = 0;
        }
        return false;
    }
    case 31: case 30: { // hvcurveto, vhcurveto
        pullAll();
        bool horizontal = aOperator == 31;
        for (std::size_t i = 0; i + 3 < fNumbers.size(); i += 4) {
            const double *d = &fNumbers[i];
            // Only the final curve can have a fifth operand, which keeps its end from being
            // exactly horizontal or vertical. With 9 numbers the curve at 0 has 5 left after it
            // and gets 0; the curve at 4 has 1 left and takes it.
            const double last = fNumbers.size() - (i + 4) == 1 ? fNumbers[i + 4] : 0;
            const double h[6] = {d[0], 0, d[1], d[2], last, d[3]};
            const double v[6] = {0, d[0], d[1], d[2], d[3], last};
            curveBy(horizontal ? h : v);
            horizontal = !horizontal;
        }
        return false;
    }
    case 24: { // rcurveline
        pullAll();
        std::size_t i = 0;
        // Curves take six numbers each and the last two make the line: 14 numbers give two curves
        // and a line.
        for (; fNumbers.size() - i >= 6 && fNumbers.size() - i != 2; i += 6)
            curveBy(&fNumbers[i]);
        if (fNumbers.size() - i == 2)
            lineTo(fNumbers[i], fNumbers[i + 1]);
        return false;
    }
    case 25: { // rlinecurve
        pullAll();
        std::size_t i = 0;
        // Lines are drawn while more than six numbers remain: 10 numbers give two lines, then the
        // curve.
        for (; fNumbers.size() - i > 6; i += 2)
            lineTo(fNumbers[i], fNumbers[i + 1]);
        if (fNumbers.size() - i == 6)
            curveBy(&fNumbers[i]);
        return false;
    }
    case CFFEscape(35): // flex
        // The thirteenth operand, the flex depth, is pulled but not used; both curves are drawn at
        // any size.
        fStack.PullTop(13, fNumbers);
        curveBy(&fNumbers[0]);
        curveBy(&fNumbers[6]);
        return false;
    case CFFEscape(34): { // hflex
        fStack.PullTop(7, fNumbers);
        const double *d = fNumbers.data();
        const double c1[6] = {d[0], 0, d[1], d[2], d[3], 0};
        // Negating d[2] brings the second curve back to the height at which the first began.
        const double c2[6] = {d[4], 0, d[5], -d[2], d[6], 0};
        curveBy(c1);
        curveBy(c2);
        return false;
    }
    case CFFEscape(36): { // hflex1
        fStack.PullTop(9, fNumbers);
        const double *d = fNumbers.data();
        const double c1[6] = {d[0], d[1], d[2], d[3], d[4], 0};
        // The last value cancels the earlier vertical steps, so the end is level with the start.
        const double c2[6] = {d[5], 0, d[6], d[7], d[8], -(d[1] + d[3] + d[7])};
        curveBy(c1);
        curveBy(c2);
        return false;
    }
    case CFFEscape(37): { // flex1
        fStack.PullTop(11, fNumbers);
        const double *d = fNumbers.data();
        // These must be copies: x and y refer to CurrentCoordinate, which the first curve moves.
        const double startX = x, startY = y;
        curveBy(d);
        const double ax = fCoordinateC.X + d[6], ay = fCoordinateC.Y + d[7];
        const double bx = ax + d[8], by = ay + d[9];
        // The single last operand runs along the larger distance from the start, and the other
        // axis returns to its starting value. At 50 across and 10 up, d[10] is horizontal and the
        // end gets startY.
        const bool horizontal = std::fabs(bx - startX) > std::fabs(by - startY);
        const double c2[6] = {d[6], d[7], d[8], d[9], horizontal ? d[10] : startX - bx,
                              horizontal ? startY - by : d[10]};
        curveBy(c2);
        return false;
    }
    case 1: case 3: case 18: case 23: // hstem, vstem, hstemhm, vstemhm
        pullAll();
        // Each stem has two operands. The hints are not kept, but their number is needed to find
        // the length of the masks.
        fNumStems += int(fNumbers.size()) / 2;
        return false;
    case 19: case 20: // hintmask, cntrmask: operands are implicit vertical stems
        pullAll();
        fNumStems += int(fNumbers.size()) / 2;
        // The mask has one bit per stem, rounded up to whole bytes: 9 stems take 2. Its bytes must
        // be skipped or they would be run as operators.
        aReader.Skip((fNumStems - 1) / 8 + 1);
        return false;
    case 10: // callsubr
        callSubroutine(PrivateDICT->fLocalSubrINDEX);
        return true;
    case 29: // callgsubr
        callSubroutine(GlobalSubrINDEX);
        return true;
    case 15: // vsindex
        fVariationStoreIndex = fStack.PopInteger();
        return false;
    case 16: // blend
        blend();
        return true;
    default:
        return false;
    }
}

void TCharString::lineTo(double aDx, double aDy)
{
    AddCurrentPoint();
    CurrentCoordinate.X += aDx;
    CurrentCoordinate.Y += aDy;
}

void TCharString::curveBy(const double *aD)
{
    // Each pair is relative to the point before it, not to the start of the curve.
    fCoordinateA = {CurrentCoordinate.X + aD[0], CurrentCoordinate.Y + aD[1]};
    fCoordinateB = {fCoordinateA.X + aD[2], fCoordinateA.Y + aD[3]};
    fCoordinateC = {fCoordinateB.X + aD[4], fCoordinateB.Y + aD[5]};
    AppendCurve();
}

void TCharString::ForceContour()
{
    if (!fCurrentContour)
        fCurrentContour = std::make_unique<TContour>(bcCubicCFF);
}

void TCharString::AddCurrentPoint()
{
    ForceContour();
    fCurrentContour->AddNewPointDouble(CurrentCoordinate.X, CurrentCoordinate.Y, true);
}

void TCharString::AppendCurve()
{
    // The start goes in as an on-curve point, followed by two control points; the end stays
    // pending, so adjoining segments share one point.
    AddCurrentPoint();
    fCurrentContour->AddNewPointDouble(fCoordinateA.X, fCoordinateA.Y, false);
    fCurrentContour->AddNewPointDouble(fCoordinateB.X, fCoordinateB.Y, false);
    CurrentCoordinate = fCoordinateC;
}

void TCharString::CloseContour()
{
    if (!fCurrentContour)
        return;
    // The pending point closes the contour unless it is the start again: a
    // contour drawn back to its start keeps that point once.
    const bool backAtStart = fCurrentContour->Count() > 0 && fCurrentContour->First()->OnCurve &&
                             fCurrentContour->First()->Coordinate.IsEqual(CurrentCoordinate);
    if (!backAtStart)
        AddCurrentPoint();
    fCurrentContour->DeleteLastPointIfEqualToFirst();
    // Ownership of the finished contour passes to the layer.
    fGlyphLayer->AddPath(std::move(fCurrentContour));
}

} // namespace vt::cff2
