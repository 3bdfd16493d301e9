/*
 * Turns the paths of a glyph layer into Type 2 charstring bytes. SaveToStream resets the counters
 * and the pen, sends each path through saveContour and ends with endchar. Each drawing step puts
 * its arguments between BeginSaveOperator and EndSaveOperator. Because an operator byte follows
 * its arguments, the latest operator stays pending in fCurrentOperator until the next one either
 * joins it or forces it out. The advance width goes in front of the arguments of the first
 * operator that can take it.
 */
#include "sfnt/cff/CFFCharString.h"

#include "sfnt/cff/CFFFontEntry.h"

#include "framework/debug.logging.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vt {

namespace {

int rounded(double aValue)
{
    return int(std::lround(aValue));
}

struct TNode {
    double x, y;
    bool on;
};

// The contour's points from an on-curve one. A TrueType contour of off-curve
// points only (a circle drawn with four) starts at the implied point between
// its last and first points.
std::vector<TNode> nodesFromOnCurve(const TContour &aContour)
{
    std::vector<TNode> nodes;
    nodes.reserve(std::size_t(aContour.Count()) + 1);
    for (int i = 0; i < aContour.Count(); ++i) {
        const TTrueTypePoint *point = aContour[i];
        nodes.push_back({point->Coordinate.X, point->Coordinate.Y, point->OnCurve});
    }
    const auto firstOn = std::find_if(nodes.begin(), nodes.end(), [](const TNode &aNode) { return aNode.on; });
    if (firstOn != nodes.end()) {
        // Rotation keeps the cyclic order, so the contour's shape and direction stay and only its
        // start moves.
        std::rotate(nodes.begin(), firstOn, nodes.end());
        return nodes;
    }
    if (!nodes.empty())
        nodes.insert(nodes.begin(), {(nodes.back().x + nodes.front().x) / 2, (nodes.back().y + nodes.front().y) / 2,
                                     true});
    return nodes;
}

} // namespace

TCFFCharString::TCFFCharString(TCFFFont *aFont, TGlyphLayerNew *aLayer, TCFFFontEntry *aEntry)
    : TCFFObject(aFont, aEntry), fLayer(aLayer)
{
}

void TCFFCharString::SaveToStream(TByteWriter &aWriter)
{
    fNumberOfProcessedOperators = 0;
    fNeedToStoreWidth = true;
    fCurrentOperator = tt2NoOperator;
    fArgumentCount = fActualArgumentCount = fSaveCount = 0;
    // Type 2 starts a glyph's pen at (0, 0), so the first moveto is measured from there.
    fX = fY = 0;
    fExactX = fExactY = 0;
    const TOutlineElements &elements = fLayer->Outline()->Elements();
    for (int i = 0; i < elements.Count(); ++i)
        if (const TOutlinePath *path = elements[i]->AsPath())
            saveContour(aWriter, path->Contour());
    SaveEndChar(aWriter);
}

// Writes a moveto to the first node, then a line or curve for each step around the contour. A
// straight closing line is not written, because Type 2 closes a contour at the next moveto or
// endchar.
void TCFFCharString::saveContour(TByteWriter &aWriter, const TContour &aContour)
{
    const std::vector<TNode> nodes = nodesFromOnCurve(aContour);
    const int n = int(nodes.size());
    if (n == 0)
        return;
    // A TrueType contour's off-curve points are single quadratic controls;
    // in a cubic contour only an off-curve point followed by an on-curve one is.
    const bool quadratic = aContour.BezierCurve() == bcQuadraticTTF;
    const auto moveTo = [this](double aX, double aY) {
        fExactX = aX;
        fExactY = aY;
        fX = rounded(aX);
        fY = rounded(aY);
    };
    // Offsets are taken between rounded points so that errors do not add up: x values 0, 0.4, 0.8
    // and 1.2 give offsets 0, 1 and 0, while rounding each step of 0.4 would stay at 0.
    const int x0 = rounded(nodes[0].x), y0 = rounded(nodes[0].y);
    SaveMoveTo(aWriter, x0 - fX, y0 - fY);
    moveTo(nodes[0].x, nodes[0].y);
    int i = 1;
    while (i < n) {
        const TNode &node = nodes[std::size_t(i)];
        if (node.on) {
            SaveLineTo(aWriter, rounded(node.x) - fX, rounded(node.y) - fY);
            moveTo(node.x, node.y);
            ++i;
            continue;
        }
        // The modulo lets a curve that runs past the last node end on the start node.
        const TNode &next = nodes[std::size_t((i + 1) % n)];
        TNode a = node, b = next, c = nodes[std::size_t((i + 2) % n)];
        if (quadratic || next.on) {
            // The cubic equal to the quadratic from the current point: its
            // controls lie two thirds of the way to the quadratic control.
            c = next.on ? next : TNode{(node.x + next.x) / 2, (node.y + next.y) / 2, true};
            // From (0, 0) with control (30, 60) and end (60, 0), a becomes (20, 40) and b becomes
            // (40, 40).
            a = {fExactX + (node.x - fExactX) * 2 / 3, fExactY + (node.y - fExactY) * 2 / 3, false};
            b = {c.x + (node.x - c.x) * 2 / 3, c.y + (node.y - c.y) * 2 / 3, false};
            // After an implied end point only one node is used up, so the next off-curve point
            // becomes the control of the following curve.
            i += next.on ? 2 : 1;
        } else {
            i += 3;
        }
        const int ax = rounded(a.x), ay = rounded(a.y), bx = rounded(b.x), by = rounded(b.y);
        const int cx = rounded(c.x), cy = rounded(c.y);
        SaveCurveTo(aWriter, ax - fX, ay - fY, bx - ax, by - ay, cx - bx, cy - by);
        moveTo(c.x, c.y);
    }
}

void TCFFCharString::SaveMoveTo(TByteWriter &aWriter, int aDx, int aDy)
{
    // A move of (0, 0) still writes vmoveto with 0, as a contour must open with a moveto.
    if (aDx == 0) {
        BeginSaveOperator(aWriter, tt2vmoveto, 1);
        WriteArgument(aWriter, aDy);
    } else if (aDy != 0) {
        BeginSaveOperator(aWriter, tt2rmoveto, 2);
        WriteArgument(aWriter, aDx);
        WriteArgument(aWriter, aDy);
    } else {
        BeginSaveOperator(aWriter, tt2hmoveto, 1);
        WriteArgument(aWriter, aDx);
    }
    EndSaveOperator();
}

void TCFFCharString::SaveLineTo(TByteWriter &aWriter, int aDx, int aDy)
{
    if (aDx == 0 && aDy == 0)
        return;
    if (aDx == 0) {
        BeginSaveOperator(aWriter, tt2vlineto, 1);
        WriteArgument(aWriter, aDy);
    } else if (aDy != 0) {
        BeginSaveOperator(aWriter, tt2rlineto, 2);
        WriteArgument(aWriter, aDx);
        WriteArgument(aWriter, aDy);
    } else {
        BeginSaveOperator(aWriter, tt2hlineto, 1);
        WriteArgument(aWriter, aDx);
    }
    EndSaveOperator();
}

void TCFFCharString::SaveCurveTo(TByteWriter &aWriter, int aDxa, int aDya, int aDxb, int aDyb, int aDxc, int aDyc)
{
    BeginSaveOperator(aWriter, tt2rrcurveto, 6);
    for (int value : {aDxa, aDya, aDxb, aDyb, aDxc, aDyc})
        WriteArgument(aWriter, value);
    EndSaveOperator();
}

void TCFFCharString::SaveEndChar(TByteWriter &aWriter)
{
    // Beginning endchar pushes out the pending operator. The byte of endchar itself is written
    // here, since no later operator will do it, and is not counted in fNumberOfProcessedOperators.
    BeginSaveOperator(aWriter, tt2endchar, 0);
    EndSaveOperator();
    WriteOperator(aWriter, fCurrentOperator);
}

// A hlineto of 10, a vlineto of 5 and a hlineto of -10 merge into 10 5 -10 hlineto: the counts 1
// and 2 before the second and third line fit their directions. Moveto operators fall to the
// default and do not merge.
bool TCFFCharString::joinsPending(TType2Operator aOperator, int aArgumentCount) const
{
    if (fArgumentCount + aArgumentCount > MaxArguments)
        return false;
    const bool even = fArgumentCount % 2 == 0;
    switch (fCurrentOperator) {
    case tt2rlineto: case tt2rrcurveto:
        return aOperator == fCurrentOperator;
    // hlineto and vlineto alternate their directions: a line continues the
    // pending one when it goes the way the next argument would.
    case tt2hlineto:
        return (aOperator == tt2hlineto && even) || (aOperator == tt2vlineto && !even);
    case tt2vlineto:
        return (aOperator == tt2vlineto && even) || (aOperator == tt2hlineto && !even);
    default:
        return false;
    }
}

void TCFFCharString::BeginSaveOperator(TByteWriter &aWriter, TType2Operator aOperator, int aArgumentCount)
{
    if (fSaveCount != 0)
        RaiseFontException(QStringLiteral("BeginSaveOperator not expected!"));
    fSaveCount = 1;
    if (fCurrentOperator != tt2NoOperator && joinsPending(aOperator, aArgumentCount)) {
        fArgumentCount += aArgumentCount;
    } else {
        if (fCurrentOperator != tt2NoOperator) {
            // The old operator byte must go out before any new argument; writing it also restarts
            // fActualArgumentCount for the new operator.
            WriteOperator(aWriter, fCurrentOperator);
            ++fNumberOfProcessedOperators;
        }
        fCurrentOperator = aOperator;
        fArgumentCount = aArgumentCount;
    }
    // The width must precede the operator's own arguments, so it is written before the caller's
    // first WriteArgument. The flag drops even when SaveWidth leaves the width out.
    if (fNeedToStoreWidth && Type2OperatorTakesWidth(aOperator)) {
        fNeedToStoreWidth = false;
        SaveWidth(aWriter);
    }
}

void TCFFCharString::SaveWidth(TByteWriter &aWriter)
{
    const int width = std::clamp(rounded(fLayer->Metrics().AdvanceWidth()), -32768, 32767);
    if (width == fEntry->fDefaultWidthX)
        return;
    // The width counts as an expected argument, or EndSaveOperator would find the two counts
    // apart. With a nominal width of 500, an advance of 620 is written as 120.
    ++fArgumentCount;
    WriteArgument(aWriter, width - fEntry->fNominalWidthX);
}

void TCFFCharString::WriteArgument(TByteWriter &aWriter, qint32 aValue)
{
    WriteShortInteger(aWriter, aValue);
    ++fActualArgumentCount;
}

void TCFFCharString::EndSaveOperator()
{
    if (fSaveCount != 1)
        RaiseFontException(QStringLiteral("EndSaveOperator not expected!"));
    fSaveCount = 0;
    // Both counts run over everything merged into the pending operator: after three merged rlineto
    // each must be 6.
    if (fActualArgumentCount != fArgumentCount)
        RaiseFontException(QStringLiteral("ArgumentCount out of sync!"));
}

void TCFFCharString::WriteOperator(TByteWriter &aWriter, TType2Operator aOperator)
{
    const int code = Type2OperatorCode(aOperator);
    if (code < 0) {
        TLogCollector::LogError(QStringLiteral("Unknown operator!"));
        return;
    }
    if (code >= CFFEscape(0)) {
        aWriter.WriteUInt8(12);
        aWriter.WriteUInt8(quint8(code - CFFEscape(0)));
    } else {
        aWriter.WriteUInt8(quint8(code));
    }
    fActualArgumentCount = 0;
}

} // namespace vt
