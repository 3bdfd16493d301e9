/*
 * Runs Type 2 charstrings and turns them into points and contour ends. Draw() resets the glyph
 * state and calls interpret(), which alternates between readOperator(), pushing numbers until an
 * operator comes, and runOperator(), consuming them. Subroutine calls re-enter interpret() with
 * the same operand stack, so arguments, hint counts and call depth carry across levels, while the
 * current point and the open contour live in the interpreter. The results of successive glyphs are
 * appended to one TType2Drawings.
 */
#include "sfnt/cff/Type2Interpreter.h"

#include "sfnt/cff/CFFIndex.h"

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <cmath>

namespace vt {

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundedIndex(double aValue)
{
    return int(std::lround(aValue));
}

[[noreturn]] void raiseNotImplemented(bool aConditional)
{
    RaiseFontException(aConditional ? QStringLiteral("Conditional Operators not implemented yet!")
                                    : QStringLiteral("Arithmetic Operators not implemented yet!"));
}

// Operator of each single-byte code; tt2NoOperator for operand bytes.
constexpr TType2Operator kSingleByte[32] = {
    tt2Reserved, tt2hstem, tt2Reserved, tt2vstem, tt2vmoveto, tt2rlineto, tt2hlineto, tt2vlineto,
    tt2rrcurveto, tt2Reserved, tt2callsubr, tt2return, tt2NoOperator, tt2Reserved, tt2endchar, tt2Reserved,
    tt2Reserved, tt2Reserved, tt2hstemhm, tt2hintmask, tt2cntrmask, tt2rmoveto, tt2hmoveto, tt2vstemhm,
    tt2rcurveline, tt2rlinecurve, tt2vvcurveto, tt2hhcurveto, tt2NoOperator, tt2callgsubr, tt2vhcurveto,
    tt2hvcurveto};

} // namespace

void TType2Drawings::Clear()
{
    Points.clear();
    ContourEnds.clear();
    Glyphs.clear();
}

// Adds an entry without points for a glyph that could not be drawn. Its ContourEnd repeats the
// current total, so its range of contours is empty and the next glyph's range still starts at the
// right place.
void TType2Drawings::AddFailure()
{
    TGlyph failed;
    failed.ContourEnd = int(ContourEnds.size());
    Glyphs.push_back(failed);
}

TType2Interpreter::TType2Interpreter(const TCFFSubroutines &aLocalSubrs, const TCFFSubroutines &aGlobalSubrs)
    : fLocalSubrs(aLocalSubrs), fGlobalSubrs(aGlobalSubrs)
{
}

void TType2Interpreter::Draw(QByteArrayView aCharString, TType2Drawings &aDrawings)
{
    fDrawing = &aDrawings;
    fGlyph = {};
    std::fill(std::begin(fTransientArray), std::end(fTransientArray), 0.0);
    fCurrent.Init();
    fContourOpen = false;
    fEnded = false;
    // The arrays already hold earlier glyphs, so these sizes mark where this one begins and what a
    // failure must cut back to.
    const std::size_t points = aDrawings.Points.size();
    const std::size_t contours = aDrawings.ContourEnds.size();
    TCFFOperandStack stack;
    stack.Init();
    TByteReader reader(aCharString.data(), aCharString.size());
    try {
        interpret(reader, fLocalSubrs, stack);
        // Closes the last contour of a charstring that stops without endchar; after endchar
        // nothing is open and the call does nothing.
        closeContour();
    } catch (...) {
        // Removes the partial outline, so a failed glyph leaves aDrawings as it was and the caller
        // may record it with AddFailure().
        aDrawings.Points.resize(points);
        aDrawings.ContourEnds.resize(contours);
        throw;
    }
    fGlyph.Drawn = true;
    fGlyph.ContourEnd = int(aDrawings.ContourEnds.size());
    aDrawings.Glyphs.push_back(fGlyph);
}

TType2Operator TType2Interpreter::readOperator(TByteReader &aReader, TCFFOperandStack &aStack)
{
    // Every number of every glyph passes here, so the bytes are decoded in
    // place. As with the reader, bytes past the end read as zeros, and the
    // reader is left after the bytes taken (at its end, overrun, when they
    // went past it).
    const auto *data = reinterpret_cast<const quint8 *>(aReader.Data());
    const qint64 size = aReader.Size();
    const qint64 start = aReader.Position();
    qint64 at = start;
    const auto byteAt = [data, size](qint64 aIndex) { return aIndex < size ? data[aIndex] : quint8(0); };
    const auto moveReaderOn = [&aReader, &at, start] { aReader.Skip(at - start); };
    while (at < size) {
        const quint8 b0 = data[at];
        if (b0 >= 32 && b0 <= 246) {
            aStack.Push(qint32(b0) - 139);
            at += 1;
        } else if (b0 >= 247 && b0 <= 250) {
            aStack.Push((qint32(b0) - 247) * 256 + byteAt(at + 1) + 108);
            at += 2;
        } else if (b0 >= 251 && b0 <= 254) {
            aStack.Push(-(qint32(b0) - 251) * 256 - byteAt(at + 1) - 108);
            at += 2;
        } else if (b0 == 255) {
            // The two halves are joined as in ReadFixed(): FF FE 80 00 gives -2 + 32768 / 65536 =
            // -1.5.
            const qint16 integerPart = qint16(byteAt(at + 1) << 8 | byteAt(at + 2));
            const quint16 fraction = quint16(byteAt(at + 3) << 8 | byteAt(at + 4));
            aStack.Push(integerPart + fraction / 65536.0);
            at += 5;
        } else if (b0 == 28) {
            aStack.Push(qint16(byteAt(at + 1) << 8 | byteAt(at + 2)));
            at += 3;
        } else if (b0 != 12) {
            // Every byte from 32 up and 28 were handled above, so b0 is below 32 and within the
            // table. The byte 29 is callgsubr here, not the long integer it starts in a DICT.
            at += 1;
            moveReaderOn();
            return kSingleByte[b0];
        } else {
            const int b1 = byteAt(at + 1);
            at += 2;
            // The reader must stand behind the operator before returning, because a mask operator
            // goes on to skip its mask bytes from there.
            moveReaderOn();
            if (b1 >= 38)
                RaiseFontExceptionFmt(QStringLiteral("Wrong Type 2 Operator bytes %d %d"), {12, b1});
            return Type2OperatorFromCode(CFFEscape(b1));
        }
    }
    // The data ended after numbers only. They stay on the stack, where a calling charstring can
    // still use them.
    moveReaderOn();
    return tt2NoOperator;
}

void TType2Interpreter::interpret(TByteReader &aReader, const TCFFSubroutines &aLocalSubrs, TCFFOperandStack &aStack)
{
    bool widthDecided = false;
    bool returned = false;
    // A return ends only this level, while fEnded, set by endchar, also stops every calling level.
    while (!aReader.AtEnd() && !returned && !fEnded) {
        const TType2Operator op = readOperator(aReader, aStack);
        if (op == tt2NoOperator)
            break;
        if (!widthDecided && Type2OperatorTakesWidth(op)) {
            widthDecided = true;
            // The advance width, when present, precedes the arguments; it is
            // dropped because hmtx holds the advance.
            if (op == tt2hmoveto || op == tt2vmoveto) {
                // These operators take one argument, so a second value can only be the width in
                // front of it.
                if (aStack.Count > 2)
                    throw FontException(QStringLiteral("Problem!"));
                if (aStack.Count == 2)
                    aStack.Shift();
            } else if (aStack.Count % 2 == 1) {
                // The others take an even number of arguments, so an odd count reveals a width at
                // the bottom: with 50 10 20 before rmoveto, 50 is dropped.
                aStack.Shift();
            }
        }
        runOperator(op, aReader, aLocalSubrs, aStack, returned);
    }
}

void TType2Interpreter::callSubroutine(const TCFFSubroutines &aSubrs, const TCFFSubroutines &aLocalSubrs,
                                     TCFFOperandStack &aStack)
{
    // The number is on top of the stack, above any arguments meant for the subroutine, hence Pop()
    // and not Shift(). With a bias of 107 the operand -107 selects subroutine 0.
    const int number = roundedIndex(aStack.Pop()) + aSubrs.Bias();
    // Type 2 allows 10 levels; a deeper call (a subroutine calling itself)
    // fails the glyph instead of exhausting the machine stack.
    if (aStack.SubrDepth >= MaxSubrDepth)
        RaiseFontExceptionFmt(QStringLiteral("Subroutine stack limit exceeded %d"), {aStack.SubrDepth});
    const QByteArrayView subr = aSubrs.GetItem(number);
    if (subr.isEmpty())
        return;
    TByteReader reader(subr.data(), subr.size());
    ++aStack.SubrDepth;
    try {
        interpret(reader, aLocalSubrs, aStack);
    } catch (...) {
        // The depth is restored on the failing path too, so it stays balanced while the exception
        // passes through the nested calls.
        --aStack.SubrDepth;
        throw;
    }
    --aStack.SubrDepth;
}

void TType2Interpreter::runOperator(TType2Operator aOperator, TByteReader &aReader,
                                  const TCFFSubroutines &aLocalSubrs, TCFFOperandStack &aStack, bool &aReturn)
{
    double &x = fCurrent.X;
    double &y = fCurrent.Y;
    // Path operators read their arguments from the bottom, in the order they were written.
    auto next = [&aStack] { return aStack.Shift(); };
    switch (aOperator) {
    case tt2hstem: case tt2vstem: case tt2hstemhm: case tt2vstemhm:
        // Two values describe one stem, so four values add 2. The positions are dropped, but the
        // count is needed to find the length of the masks.
        aStack.StemCount += (aStack.Count + 1) / 2;
        aStack.Clear();
        break;
    case tt2hintmask: case tt2cntrmask:
        // Operands here are vertical stems declared without vstemhm.
        aStack.StemCount += (aStack.Count + 1) / 2;
        // One bit per stem, rounded up to whole bytes: 9 stems need (9 + 7) / 8 = 2 bytes. The
        // length is fixed at the first mask and reused by later ones.
        if (aStack.MaskBytes == 0)
            aStack.MaskBytes = (aStack.StemCount + 7) / 8;
        // The mask is raw data in the operator stream; left unskipped, it would be decoded as
        // numbers and operators.
        aReader.Skip(aStack.MaskBytes);
        aStack.Clear();
        break;
    case tt2rmoveto: {
        // The previous contour has to end before the new starting point is appended, or that point
        // would be counted in it.
        closeContour();
        const double dx = next();
        x += dx;
        y += next();
        appendPoint();
        break;
    }
    case tt2hmoveto:
        closeContour();
        x += next();
        appendPoint();
        break;
    case tt2vmoveto:
        closeContour();
        y += next();
        appendPoint();
        break;
    case tt2rlineto:
        while (aStack.Count >= 2) {
            const double dx = next();
            x += dx;
            y += next();
            appendPoint();
        }
        break;
    case tt2hlineto: case tt2vlineto: {
        // The arguments alternate between the axes; the operator only names the axis of the first
        // line.
        bool horizontal = aOperator == tt2hlineto;
        while (aStack.Count > 0) {
            (horizontal ? x : y) += next();
            appendPoint();
            horizontal = !horizontal;
        }
        break;
    }
    case tt2rrcurveto:
        while (aStack.Count >= 6) {
            double v[6];
            for (double &d : v)
                d = next();
            curveBy(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
        break;
    case tt2rcurveline:
        // Keeps two values back for the closing line: 14 values make two curves, then one line.
        while (aStack.Count > 7) {
            double v[6];
            for (double &d : v)
                d = next();
            curveBy(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
        if (aStack.Count >= 2) {
            const double dx = next();
            x += dx;
            y += next();
            appendPoint();
        }
        break;
    case tt2rlinecurve:
        // Keeps six values back for the closing curve: 10 values make two lines, then one curve.
        while (aStack.Count > 7) {
            const double dx = next();
            x += dx;
            y += next();
            appendPoint();
        }
        if (aStack.Count >= 6) {
            double v[6];
            for (double &d : v)
                d = next();
            curveBy(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
        break;
    case tt2vvcurveto:
        // A leading extra value is the sideways part of the first control point. Moving x
        // beforehand has that effect, since the curve's start point is already stored.
        if (aStack.Count % 4 == 1)
            x += next();
        while (aStack.Count >= 4) {
            // Initializers in one declaration run from left to right, so the values arrive in
            // order; as call arguments their order would not be fixed.
            const double dya = next(), dxb = next(), dyb = next(), dyc = next();
            curveBy(0, dya, dxb, dyb, 0, dyc);
        }
        break;
    case tt2hhcurveto:
        if (aStack.Count % 4 == 1)
            y += next();
        while (aStack.Count >= 4) {
            const double dxa = next(), dxb = next(), dyb = next(), dxc = next();
            curveBy(dxa, 0, dxb, dyb, dxc, 0);
        }
        break;
    case tt2hvcurveto: case tt2vhcurveto: {
        bool horizontal = aOperator == tt2hvcurveto;
        while (aStack.Count >= 4) {
            const double d1 = next(), d2 = next(), d3 = next(), d4 = next();
            // A single value left over belongs to the last curve and lets it end off the axis.
            // With 9 values the first curve sees 5 remaining and uses 0, the second sees 1 and
            // takes it.
            const double last = aStack.Count == 1 ? next() : 0;
            if (horizontal)
                curveBy(d1, 0, d2, d3, last, d4);
            else
                curveBy(0, d1, d2, d3, d4, last);
            horizontal = !horizontal;
        }
        break;
    }
    case tt2hflex:
        if (aStack.Count > 6) {
            const double dx1 = next(), dx2 = next(), dy2 = next(), dx3 = next(), dx4 = next(), dx5 = next(),
                         dx6 = next();
            curveBy(dx1, 0, dx2, dy2, dx3, 0);
            // The second curve undoes dy2, so the flex ends at the height where it began.
            curveBy(dx4, 0, dx5, -dy2, dx6, 0);
        }
        break;
    case tt2flex:
        if (aStack.Count > 12) {
            double v[12];
            for (double &d : v)
                d = next();
            next(); // the flex depth only matters to a rasterizer
            curveBy(v[0], v[1], v[2], v[3], v[4], v[5]);
            curveBy(v[6], v[7], v[8], v[9], v[10], v[11]);
        }
        break;
    case tt2hflex1:
        if (aStack.Count > 8) {
            const double dx1 = next(), dy1 = next(), dx2 = next(), dy2 = next(), dx3 = next(), dx4 = next(),
                         dx5 = next(), dy5 = next(), dx6 = next();
            curveBy(dx1, dy1, dx2, dy2, dx3, 0);
            // The last step cancels the sum of the earlier vertical steps and returns to the
            // starting height.
            curveBy(dx4, 0, dx5, dy5, dx6, -(dy1 + dy2 + dy5));
        }
        break;
    case tt2flex1:
        if (aStack.Count > 10) {
            double v[10];
            for (double &d : v)
                d = next();
            const double d6 = next();
            // Total movement of the first five points. The larger direction takes d6 and the other
            // returns to its start: with sx = 50 and sy = 3 the last step is (d6, -3).
            const double sx = v[0] + v[2] + v[4] + v[6] + v[8], sy = v[1] + v[3] + v[5] + v[7] + v[9];
            curveBy(v[0], v[1], v[2], v[3], v[4], v[5]);
            if (std::fabs(sx) > std::fabs(sy))
                curveBy(v[6], v[7], v[8], v[9], d6, -sy);
            else
                curveBy(v[6], v[7], v[8], v[9], -sx, d6);
        }
        break;
    case tt2callsubr:
        callSubroutine(aLocalSubrs, aLocalSubrs, aStack);
        break;
    case tt2callgsubr:
        callSubroutine(fGlobalSubrs, aLocalSubrs, aStack);
        break;
    case tt2return:
        aReturn = true;
        break;
    case tt2endchar:
        // Four arguments describe a glyph built from a base and an accent, which are recorded by
        // code and offset, not drawn here. A width in front of them makes five values and is
        // removed by interpret() beforehand.
        if (aStack.Count == 4) {
            fGlyph.IsComposite = true;
            fGlyph.AccentOffsetX = roundedIndex(next());
            fGlyph.AccentOffsetY = roundedIndex(next());
            fGlyph.BaseCode = roundedIndex(next());
            fGlyph.AccentCode = roundedIndex(next());
        }
        if (aStack.Count != 0)
            RaiseFontExceptionFmt(QStringLiteral("Expected empty stack but still %d items left"), {aStack.Count});
        closeContour();
        fEnded = true;
        break;
    case tt2abs:
        aStack.Push(std::fabs(aStack.Pop()));
        break;
    case tt2put: case tt2get: {
        // The transient array has 32 entries; an index outside it fails the glyph.
        const int i = roundedIndex(aStack.Pop());
        if (i < 0 || i >= 32)
            RaiseFontExceptionFmt(QStringLiteral("Transient array index %d out of range"), {i});
        // The index was on top; for put the value lies beneath it, so 7 3 put stores 7 in entry 3.
        // The array keeps its contents across subroutines until the next Draw().
        if (aOperator == tt2put)
            fTransientArray[i] = aStack.Pop();
        else
            aStack.Push(fTransientArray[i]);
        break;
    }
    case tt2and: case tt2or: case tt2not: case tt2eq: case tt2ifelse:
        // Does not return, so control cannot fall into the next case.
        raiseNotImplemented(true);
    case tt2add: case tt2sub: case tt2div: case tt2neg: case tt2drop: case tt2random: case tt2mul: case tt2sqrt:
    case tt2dup: case tt2exch: case tt2index: case tt2roll:
        raiseNotImplemented(false);
    // Reserved codes and dotsection draw nothing and leave the operands in place.
    default:
        break;
    }
}

void TType2Interpreter::curveBy(double aDxa, double aDya, double aDxb, double aDyb, double aDxc, double aDyc)
{
    fContourOpen = true;
    // Each pair is relative to the point before it, not to the start: from (0, 0) the deltas 10,
    // 0, 5, 5, 0, 10 give (10, 0), (15, 5) and (15, 15). The first two are control points, the
    // last is on the curve.
    const double ax = fCurrent.X + aDxa, ay = fCurrent.Y + aDya;
    const double bx = ax + aDxb, by = ay + aDyb;
    const double cx = bx + aDxc, cy = by + aDyc;
    fDrawing->Points.push_back({ax, ay, false});
    fDrawing->Points.push_back({bx, by, false});
    fDrawing->Points.push_back({cx, cy, true});
    fCurrent = {cx, cy};
}

void TType2Interpreter::appendPoint()
{
    fContourOpen = true;
    fDrawing->Points.push_back({fCurrent.X, fCurrent.Y, true});
}

void TType2Interpreter::closeContour()
{
    // The first move of a glyph has no contour before it, and an end recorded then would add an
    // empty one.
    if (!fContourOpen)
        return;
    // The end is one past the contour's last point, counted over all glyphs in the array: a
    // triangle followed by a square gives 3 and 7.
    fDrawing->ContourEnds.push_back(int(fDrawing->Points.size()));
    fContourOpen = false;
}

} // namespace vt
