/*
 * Keeps a layer's advances, offsets and metric expressions, and derives the side bearings from the
 * outline's boxes on each call instead of storing them. Setting a bearing therefore moves the
 * outline or changes an advance or the vertical offset. These changes go through InitAW, InitAH,
 * SetVerticalOffset and ApplyHorizontalOffset, which ignore a value SameValueCoarse finds equal
 * and otherwise report through Changed. Clear, ClearExpressions and Assign write the fields
 * without reporting, so their callers must do so where it matters.
 */
#include "model/outlines/layers/OutlineMetrics.h"

#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

namespace vt {

namespace {

int rounded(double aValue)
{
    return int(RoundToInt(aValue));
}

bool isTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

TOutlineMetrics::TOutlineMetrics(TBaseGlyphLayer *aParent) : fParent(aParent) {}

TOutlineMetrics::~TOutlineMetrics()
{
    OnChange = nullptr;
}

void TOutlineMetrics::Changed()
{
    if (OnChange)
        OnChange();
}

TOutlineBase *TOutlineMetrics::outline() const
{
    return fParent ? fParent->Outline() : nullptr;
}

TDoubleRect TOutlineMetrics::inkBox() const
{
    TOutlineBase *o = outline();
    return o ? o->BoundingBoxInk() : TDoubleRect{};
}

TDoubleRect TOutlineMetrics::pointBox() const
{
    TOutlineBase *o = outline();
    return o ? o->BoundingBox() : TDoubleRect{};
}

TDoubleRect TOutlineMetrics::slantedBox() const
{
    TOutlineBase *o = outline();
    return o ? o->BoundingBoxRevSlanted() : TDoubleRect{};
}

// Horizontal bearings are measured from fHorizontalOffset and from that offset plus the advance.
// With offset 0, advance 500 and ink from 40 to 450, LSB is 40 and RSB is 50.
double TOutlineMetrics::ValueLSB() const { return inkBox().Left - fHorizontalOffset; }
double TOutlineMetrics::ValueRSB() const { return fHorizontalOffset + fAdvanceWidth - inkBox().Right; }
double TOutlineMetrics::ValueLSBSlanted() const { return slantedBox().Left - fHorizontalOffset; }
double TOutlineMetrics::ValueRSBSlanted() const { return fHorizontalOffset + fAdvanceWidth - slantedBox().Right; }
// In these boxes Bottom is the larger y and Top the smaller. With vertical offset 880, advance
// height 1000 and ink from -20 (Top) to 700 (Bottom), TSB is 180 and BSB is 1000 - 880 - 20 = 100.
double TOutlineMetrics::ValueTSB() const { return fVerticalOffset - inkBox().Bottom; }
double TOutlineMetrics::ValueBSB() const { return fAdvanceHeight - fVerticalOffset + inkBox().Top; }

// Rounding comes last, so the integers need not add up: ink from 40.4 to 449.6 in an advance of
// 500 gives 40 and 50, with a rounded ink width of 409.
int TOutlineMetrics::IntValueLSB() const { return rounded(ValueLSB()); }
int TOutlineMetrics::IntValueRSB() const { return rounded(ValueRSB()); }
int TOutlineMetrics::IntValueLSBSlanted() const { return rounded(ValueLSBSlanted()); }
int TOutlineMetrics::IntValueRSBSlanted() const { return rounded(ValueRSBSlanted()); }
int TOutlineMetrics::IntValueTSB() const { return rounded(ValueTSB()); }
int TOutlineMetrics::IntValueBSB() const { return rounded(ValueBSB()); }
int TOutlineMetrics::IntValueAW() const { return rounded(fAdvanceWidth); }
int TOutlineMetrics::IntValueAH() const { return rounded(fAdvanceHeight); }
// The Hmxt values use the point box instead of the ink box, so they can differ from the plain
// bearings of the same outline.
int TOutlineMetrics::IntValueHmxtLSB() const { return rounded(pointBox().Left - fHorizontalOffset); }
int TOutlineMetrics::IntValueHmxtRSB() const { return rounded(fHorizontalOffset + fAdvanceWidth - pointBox().Right); }
int TOutlineMetrics::IntValueHmxtTSB() const { return rounded(fVerticalOffset - pointBox().Bottom); }
int TOutlineMetrics::IntValueHmxtBSB() const { return rounded(fAdvanceHeight - fVerticalOffset + pointBox().Top); }
int TOutlineMetrics::PosLSB() const { return rounded(fHorizontalOffset); }
int TOutlineMetrics::PosRSB() const { return rounded(fHorizontalOffset + fAdvanceWidth); }
int TOutlineMetrics::PosTSB() const { return rounded(fVerticalOffset); }
int TOutlineMetrics::PosBSB() const { return rounded(fVerticalOffset - fAdvanceHeight); }

void TOutlineMetrics::SetTarget(TExpressionDestination aMetric, TExpressionTarget aTarget)
{
    if (aTarget == fTargets[aMetric])
        return;
    // etReset is never stored. As it differs from a stored etValue, passing it always gets past
    // the test above and notifies, even when the target was etValue already.
    fTargets[aMetric] = aTarget == etReset ? etValue : aTarget;
    Changed();
}

void TOutlineMetrics::SetExpression(TExpressionDestination aMetric, const QString &aExpression)
{
    qsizetype first = 0;
    qsizetype last = aExpression.size();
    while (first < last && isTrimmed(aExpression.at(first)))
        ++first;
    while (last > first && isTrimmed(aExpression.at(last - 1)))
        --last;
    if (fExpressions.Set(aMetric, aExpression.mid(first, last - first)))
        Changed();
}

// Gives an empty string when the target is neither the glyph nor the layer, even if the layer
// still holds a text for the metric.
QString TOutlineMetrics::ExpressionInEffect(TExpressionDestination aMetric) const
{
    switch (fTargets[aMetric]) {
    case etGlyph:
        return fParent ? fParent->Glyph()->GlyphExpression(aMetric) : QString();
    case etLayer:
        return fExpressions[aMetric];
    default:
        return QString();
    }
}

bool TOutlineMetrics::UseBaseLeft() const
{
    return ExpressionInEffect(edLSB) == QLatin1String("base()");
}

bool TOutlineMetrics::UseBaseWidth() const
{
    return ExpressionInEffect(edAW) == QLatin1String("base()");
}

bool TOutlineMetrics::UseBaseRight() const
{
    // The right side also follows the base when both left side and width do, as those two fix it.
    return ExpressionInEffect(edRSB) == QLatin1String("base()") || (UseBaseLeft() && UseBaseWidth());
}

void TOutlineMetrics::Clear()
{
    fHorizontalOffset = 0;
    fAdvanceWidth = 0;
    fVerticalOffset = 0;
    fAdvanceHeight = 0;
}

void TOutlineMetrics::ClearExpressions()
{
    fExpressions.Clear();
}

void TOutlineMetrics::ClearInvalidExpressions()
{
    // Evaluates first, before the validity flags are read. Only the targets of invalid metrics go
    // back to etValue; the expression texts stay.
    UpdateLinkedMetrics();
    for (int m = edLSB; m <= edAH; ++m)
        if (!fExpressionValid[std::size_t(m)])
            SetTarget(TExpressionDestination(m), etValue);
}

// Copies numbers, targets and expressions, but not the parent, OnChange, fHorDiff or
// fLegacyVX13LSB.
void TOutlineMetrics::Assign(const TOutlineMetrics &aSource)
{
    fHorizontalOffset = aSource.fHorizontalOffset;
    fAdvanceWidth = aSource.fAdvanceWidth;
    fVerticalOffset = aSource.fVerticalOffset;
    fAdvanceHeight = aSource.fAdvanceHeight;
    fTargets = aSource.fTargets;
    fExpressions = aSource.fExpressions;
}

bool TOutlineMetrics::EqualHorizontal(const TOutlineMetrics &aOther) const
{
    // Compares rounded values, so bearings of 49.6 and 50.4 count as equal.
    return IntValueLSB() == aOther.IntValueLSB() && IntValueAW() == aOther.IntValueAW();
}

bool TOutlineMetrics::EqualHorizontalSlanted(const TOutlineMetrics &aOther) const
{
    return IntValueLSBSlanted() == aOther.IntValueLSBSlanted() && IntValueAW() == aOther.IntValueAW();
}

void TOutlineMetrics::InitAW(double aAW)
{
    // A negative advance becomes 0, so the setters that compute a width need no check of their
    // own.
    aAW = std::max(aAW, 0.0);
    if (SameValueCoarse(aAW, fAdvanceWidth))
        return;
    fAdvanceWidth = aAW;
    Changed();
}

void TOutlineMetrics::InitAH(double aAH)
{
    aAH = std::max(aAH, 0.0);
    if (SameValueCoarse(aAH, fAdvanceHeight))
        return;
    fAdvanceHeight = aAH;
    Changed();
}

void TOutlineMetrics::SetVerticalOffset(double aValue)
{
    if (SameValueCoarse(aValue, fVerticalOffset))
        return;
    fVerticalOffset = aValue;
    Changed();
}

void TOutlineMetrics::ApplyHorizontalOffset(double aValue)
{
    if (SameValueCoarse(aValue, fHorizontalOffset))
        return;
    if (TOutlineBase *o = outline())
        o->MoveOutline(aValue - fHorizontalOffset, 0);
    Changed();
}

void TOutlineMetrics::moveCompositeMembers(double aDx)
{
    if (fParent)
        fParent->Font()->MoveCompositeMembers(fParent->Glyph(), aDx);
}

void TOutlineMetrics::InitMetrics(double aLSB, double aAW, bool aPropagate)
{
    const double d = aLSB - inkBox().Left;
    if (!SameValueCoarse(d, 0)) {
        ApplyHorizontalOffset(d);
        // Components placing this glyph shift the opposite way, so composites keep their look.
        // With ink starting at 30 and aLSB 40, the outline moves by 10 and the components by -10.
        if (aPropagate)
            moveCompositeMembers(-d);
    }
    InitAW(aAW);
}

void TOutlineMetrics::InitMetricsVX13(double aLSB, double aAW)
{
    // Only remembered here; the outline moves when FixLSB is called, which must come after this.
    fLegacyVX13LSB = aLSB;
    InitAW(aAW);
}

void TOutlineMetrics::FixLSB()
{
    const double d = fLegacyVX13LSB - inkBox().Left;
    // Differences up to half a unit are left alone: a stored 50 against ink at 50.4 moves nothing,
    // against 48 it moves the outline by 2.
    if (std::abs(d) <= 0.5)
        return;
    ApplyHorizontalOffset(d);
    moveCompositeMembers(-d);
}

void TOutlineMetrics::InitHmtxMetrics(double aLSB, double aAW)
{
    // The outline stays where it is; its distance from the given bearing is recorded instead.
    fHorDiff = aLSB - pointBox().Left;
    InitAW(aAW);
}

void TOutlineMetrics::InitSB(int aLSB, int aRSB)
{
    SetLSBValueVX14(aLSB);
    // Read after the bearing is set, since that may move the outline. A width of 400 with bearings
    // 50 and 60 gives an advance of 510.
    const TDoubleRect ink = inkBox();
    InitAW(aLSB + (ink.Right - ink.Left) + aRSB);
}

void TOutlineMetrics::InitVerticalMetrics(double aTSB, double aAH)
{
    // The old offset cancels out, leaving the box's Bottom plus aTSB: 700 and 100 give 800.
    SetVerticalOffset(fVerticalOffset + aTSB - ValueTSB());
    InitAH(aAH);
}

void TOutlineMetrics::InitVerticalMetricsOffset(double aOffset, double aAH)
{
    // aOffset is the lower edge of the advance box: -120 with a height of 1000 puts the vertical
    // offset at 880.
    SetVerticalOffset(aOffset + aAH);
    InitAH(aAH);
}

void TOutlineMetrics::SetLSBValueVX14(double aLSB)
{
    // The right side bearing stays: the advance grows by what the outline moves.
    const double d = aLSB - ValueLSBSlanted();
    ApplyHorizontalOffset(d);
    InitAW(fAdvanceWidth + d);
    // Notifies even when neither step above changed anything.
    Changed();
}

void TOutlineMetrics::SetRSBValueVX14(int aRSB)
{
    const TDoubleRect slanted = slantedBox();
    InitAW(ValueLSBSlanted() + (slanted.Right - slanted.Left) + aRSB);
}

void TOutlineMetrics::SetTSBValueVX14(int aTSB)
{
    const double d = aTSB - ValueTSB();
    SetVerticalOffset(fVerticalOffset + d);
    // The height grows with the offset, which keeps BSB apart from the rounding of the old height.
    // Raising TSB from 180 to 200 turns a height of 1000 into 1020.
    InitAH(IntValueAH() + d);
}

void TOutlineMetrics::SetBSBValueVX14(int aBSB)
{
    // The vertical offset is untouched, so TSB stays and only the height takes up the difference.
    InitAH(IntValueAH() + aBSB - ValueBSB());
}

void TOutlineMetrics::VFInc(double aDeltaHorOffset, double aDeltaHorAdvWth, double aDeltaVerOffset,
                            double aDeltaVerAdvHgt)
{
    // Passing the current offset plus the delta moves the outline by exactly the delta. The other
    // three deltas are added directly, so small ones accumulate instead of being dropped by the
    // coarse comparison.
    ApplyHorizontalOffset(fHorizontalOffset + aDeltaHorOffset);
    fAdvanceWidth += aDeltaHorAdvWth;
    fVerticalOffset += aDeltaVerOffset;
    fAdvanceHeight += aDeltaVerAdvHgt;
}

} // namespace vt
