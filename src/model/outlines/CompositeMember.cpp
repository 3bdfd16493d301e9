/*
 * Holds the placement arithmetic, the range checks and the stream forms of a glyph component, and
 * compares component lists between outlines. The transform lives in six separate fields; Matrix
 * and SetMatrix convert it to and from a TCM for multiplying, comparing, decomposing and
 * streaming. A member read from a stream has only GlyphIndexOrg, and fGlyph must be set afterwards
 * before its name or its contours can be had. Turning a member into contours goes through
 * TComponentNesting, which counts the depth per thread.
 */
#include "model/outlines/CompositeMember.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineContours.h"
#include "model/vocabulary/FontDataTypes.single.h"
#include "model/vocabulary/FontDataTypes.streamfields.h"
#include "model/vocabulary/GlyfFlags.h"

#include <QLocale>

#include <cmath>

namespace vt {

namespace {

constexpr double kRadToDeg = 57.295779513082320877;

// The F2Dot14 range test of the glyf table: the stored word must hold the value.
bool F2Dot14OutOfRange(double aValue)
{
    // The test is on the rounded word: 2.0 becomes 32768 and is out of range, while -2.0 becomes
    // -32768 and still fits.
    const qint64 v = RoundToInt(aValue * 16384);
    return v < -32768 || v > 32767;
}

bool Int16OutOfRange(double aValue)
{
    const qint64 v = RoundToInt(aValue);
    return v < -32768 || v > 32767;
}

// Decimals in the user's locale, without group separators (status texts).
QString LocaleDecimal(double aValue)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(aValue, 'f', 4);
}

} // namespace

// One counter per thread, so walks running in parallel do not add to each other's depth.
thread_local int TComponentNesting::fDepth = 0;

// The throw comes before the increment. A constructor that throws gets no destructor call, so the
// counter stays balanced.
TComponentNesting::TComponentNesting(const TCompositeMember &aMember)
{
    if (fDepth >= kMaxDepth)
        throw FontException(QStringLiteral("Composite glyph members nested more than %1 levels deep at glyph %2; "
                                           "the glyphs place each other in a cycle")
                                .arg(kMaxDepth)
                                .arg(aMember.GlyphIndexOrg));
    ++fDepth;
}

// The off-diagonal terms are easy to confuse: scale10 sits in the first row and scale01 in the
// second. SetMatrix must mirror this order.
TCM TCompositeMember::Matrix() const
{
    TCM m;
    m[0] = xScale;
    m[1] = scale10;
    m[2] = offsetX;
    m[3] = scale01;
    m[4] = yScale;
    m[5] = offsetY;
    return m;
}

void TCompositeMember::SetMatrix(const TCM &aMatrix)
{
    xScale = aMatrix[0];
    scale10 = aMatrix[1];
    offsetX = aMatrix[2];
    scale01 = aMatrix[3];
    yScale = aMatrix[4];
    offsetY = aMatrix[5];
}

// A null glyph clears the reference but leaves the last index, which SaveToStreamEx then falls
// back on.
void TCompositeMember::SetGlyph(TGlyphContainerLookups *aGlyph)
{
    fGlyph = aGlyph;
    if (aGlyph)
        GlyphIndexOrg = quint16(aGlyph->GlyphIndex());
}

QString TCompositeMember::GlyphName() const
{
    return fGlyph ? fGlyph->GlyphName() : QString();
}

// Only the transform and UseMetrics go back to their defaults; the glyph, its index, the direction
// and the other flags stay.
void TCompositeMember::Reset()
{
    UseMetrics = false;
    xScale = yScale = 1.0;
    scale01 = scale10 = offsetX = offsetY = 0;
}

void TCompositeMember::Assign(const TCompositeMember &Source)
{
    GlyphIndexOrg = Source.GlyphIndexOrg;
    SetMatrix(Source.Matrix());
    OppositeDirection = Source.OppositeDirection;
}

void TCompositeMember::AssignEx(const TCompositeMember &Source)
{
    Assign(Source);
    fGlyph = Source.fGlyph;
}

// Flags, direction and GlyphIndexOrg play no part, so members that differ only in those count as
// equal.
bool TCompositeMember::Equals(const TCompositeMember &aOther) const
{
    return fGlyph == aOther.fGlyph && MatrixEquals(Matrix(), aOther.Matrix());
}

bool TCompositeMember::SameScale(const TCompositeMember &aOther) const
{
    return SameValueCoarse(xScale, aOther.xScale) && SameValueCoarse(yScale, aOther.yScale) &&
           SameValueCoarse(scale01, aOther.scale01) && SameValueCoarse(scale10, aOther.scale10);
}

void TCompositeMember::Move(double aDiffX, double aDiffY)
{
    offsetX += aDiffX;
    offsetY += aDiffY;
}

// The order of the factors matters: the new matrix is the left one and the member's own the right
// one.
void TCompositeMember::TransMatrix(const TCM &aMatrix)
{
    SetMatrix(MatrixMultiply(aMatrix, Matrix()));
}

void TCompositeMember::TransMatrixEx(const TCM &aMatrix)
{
    // The scales are saved before the product overwrites them, and they come back in single
    // precision even when aMatrix changes nothing. The off-diagonal terms and the offset are taken
    // from the product.
    const double keptX = SinglePrecision(xScale);
    const double keptY = SinglePrecision(yScale);
    TransMatrix(aMatrix);
    xScale = keptX;
    yScale = keptY;
}

void TCompositeMember::RoundOffset()
{
    offsetX = double(RoundToInt(offsetX));
    offsetY = double(RoundToInt(offsetY));
}

void TCompositeMember::RoundOffsetEx(int)
{
    RoundOffset();
}

// An exact test against zero: even a tiny off-diagonal term counts, and it makes IsScaled true as
// well.
bool TCompositeMember::Is2By2() const
{
    return scale01 != 0 || scale10 != 0;
}

bool TCompositeMember::IsScaled() const
{
    // Within 1e-5 of 1 counts as unscaled, 1.00001 included: its double lies
    // a hair above, hence the allowance.
    constexpr double kTolerance = 1e-5 + 1e-12;
    return Is2By2() || std::abs(xScale - 1) > kTolerance || std::abs(yScale - 1) > kTolerance;
}

bool TCompositeMember::ScaleOutOfBounds() const
{
    return F2Dot14OutOfRange(xScale) || F2Dot14OutOfRange(yScale) || F2Dot14OutOfRange(scale01) ||
           F2Dot14OutOfRange(scale10);
}

bool TCompositeMember::OutOfBounds() const
{
    return ScaleOutOfBounds() || Int16OutOfRange(offsetX) || Int16OutOfRange(offsetY);
}

// Offsets are rounded first, so a shift of 0.3 counts as none. The scale terms are compared as
// they are.
bool TCompositeMember::IdentityMatrix() const
{
    TCM m = Matrix();
    m[2] = double(RoundToInt(m[2]));
    m[5] = double(RoundToInt(m[5]));
    return m == TCM{};
}

// The name and the position are always given; rotation, skew and scale appear only when they
// differ from the neutral value. Angles are turned from radians into degrees and scales into
// percent, so a factor of 0.5 shows as 50 with four decimals.
QString TCompositeMember::Info() const
{
    const TMatrixDecomposition d = DecomposeMatrix(Matrix());
    QString text = QStringLiteral("glyph %1, position: (%2, %3)")
                       .arg(GlyphName())
                       .arg(RoundToInt(d.TranslateX))
                       .arg(RoundToInt(d.TranslateY));
    if (!SameValueFine(d.Rotation, 0))
        text += QStringLiteral(" rotate: (%1 degrees)").arg(LocaleDecimal(d.Rotation * kRadToDeg));
    if (!SameValueFine(d.Skew, 0))
        text += QStringLiteral(" skew horizontal: (%1 degrees)").arg(LocaleDecimal(d.Skew * kRadToDeg));
    if (!SameValueFine(d.ScaleX, 1) || !SameValueFine(d.ScaleY, 1))
        text += QStringLiteral(" scale: (%1%, %2%)").arg(LocaleDecimal(d.ScaleX * 100), LocaleDecimal(d.ScaleY * 100));
    return text;
}

void TCompositeMember::ConvertCompositeIndexToSimpleEx(TOutlineContours &aOutlineContours,
                                                       const TBaseLayer *aBaseLayer) const
{
    if (!fGlyph)
        return;
    // The guard is created before the glyph is asked for its outline and lives to the end of the
    // method, so whatever nests inside either call is counted.
    const TComponentNesting nesting(*this);
    const TOutlineInstance instance = fGlyph->InstanceNeededEx(aBaseLayer);
    if (instance.Outline())
        instance.Outline()->ConvertToSimple(aOutlineContours, Matrix(), OppositeDirection);
}

// The reads must keep this order and these widths, since the record has no field tags. The scales
// come as xScale, yScale, scale01, scale10, unlike the order in Matrix. The match numbers take 16
// bits in the stream and are cut to 8. OppositeDirection and fGlyph are not touched.
void TCompositeMember::LoadFromStream(QIODevice &StreamData)
{
    GlyphIndexOrg = fdt::ReadUInt16(StreamData);
    AreXYValues = fdt::ReadBoolean(StreamData);
    fdt::ReadBoolean(StreamData); // two flags of an old format, no longer used
    fdt::ReadBoolean(StreamData);
    UseRound = fdt::ReadBoolean(StreamData);
    UseMetrics = fdt::ReadBoolean(StreamData);
    xScale = fdt::ReadDouble(StreamData);
    yScale = fdt::ReadDouble(StreamData);
    scale01 = fdt::ReadDouble(StreamData);
    scale10 = fdt::ReadDouble(StreamData);
    offsetX = fdt::ReadDouble(StreamData);
    offsetY = fdt::ReadDouble(StreamData);
    Match1 = qint8(fdt::ReadInt16(StreamData));
    Match2 = qint8(fdt::ReadInt16(StreamData));
    OverlapCompound = fdt::ReadBoolean(StreamData);
    ScaledComponentOffset = fdt::ReadBoolean(StreamData);
    UnscaledComponentOffset = fdt::ReadBoolean(StreamData);
}

// AreXYValues has no bit here, so the element stream form does not carry it, nor the match
// numbers.
quint16 TCompositeMember::StoredFlags() const
{
    using namespace glyf;
    quint16 flags = 0;
    if (UseRound)
        flags |= ROUND_XY_TO_GRID;
    if (UseMetrics)
        flags |= USE_MY_METRICS;
    if (OverlapCompound)
        flags |= OVERLAP_COMPOUND;
    if (ScaledComponentOffset)
        flags |= SCALED_COMPONENT_OFFSET;
    if (UnscaledComponentOffset)
        flags |= UNSCALED_COMPONENT_OFFSET;
    return flags;
}

// All five flags are overwritten, and a clear bit switches its flag off. A word from an older file
// with a zero high half therefore resets them all.
void TCompositeMember::SetStoredFlags(quint16 aFlags)
{
    using namespace glyf;
    UseRound = aFlags & ROUND_XY_TO_GRID;
    UseMetrics = aFlags & USE_MY_METRICS;
    OverlapCompound = aFlags & OVERLAP_COMPOUND;
    ScaledComponentOffset = aFlags & SCALED_COMPONENT_OFFSET;
    UnscaledComponentOffset = aFlags & UNSCALED_COMPONENT_OFFSET;
}

void TCompositeMember::LoadFromStreamEx(QIODevice &aStream)
{
    fdt::TStreamReader in(aStream);
    // A glyph index fits the low half of its word; the high half holds the
    // flags, so that files of either age read in either program.
    const quint32 word = quint32(in.ReadInteger());
    GlyphIndexOrg = quint16(word);
    SetStoredFlags(quint16(word >> 16));
    SetMatrix(in.ReadMatrix());
    OppositeDirection = in.ReadBoolean();
}

void TCompositeMember::SaveToStreamEx(QIODevice &aStream) const
{
    // A component's eight fields in one pass over the stream: composites
    // are written by the thousand.
    fdt::TStreamWriter out(aStream);
    // The glyph's present index wins over the one once read, so a glyph that has moved in the font
    // is still written correctly; GlyphIndexOrg serves only while no glyph is set.
    const quint16 index = quint16(fGlyph ? fGlyph->GlyphIndex() : GlyphIndexOrg);
    out.WriteInteger(qint32(quint32(index) | quint32(StoredFlags()) << 16));
    out.WriteMatrix(Matrix());
    out.WriteBoolean(OppositeDirection);
}

// The index is not written, so a member without a glyph goes out with an empty name. The component
// flags are not part of this form.
void TCompositeMember::SaveToStreamUniversal(QIODevice &aStream) const
{
    fdt::WriteString(aStream, GlyphName());
    fdt::WriteMatrix(aStream, Matrix());
    fdt::WriteBoolean(aStream, OppositeDirection);
}

// Checks run from coarse to fine and the first difference decides. The size test also keeps the
// index into the other list valid. Glyphs are compared over the whole list before any scale, so a
// mismatch in the last member outranks a scale difference in the first. Offsets may differ freely.
TInterpolationIssues TOutlineComponents::Compatible(const TOutlineComponents &aOutlineComponents) const
{
    if (size() != aOutlineComponents.size())
        return {lciOutlines};
    for (qsizetype i = 0; i < size(); ++i)
        if (at(i)->fGlyph != aOutlineComponents.at(i)->fGlyph)
            return {lciOutlines, lciOutlineGlyphMismatch};
    for (qsizetype i = 0; i < size(); ++i)
        if (!at(i)->SameScale(*aOutlineComponents.at(i)))
            return {lciOutlineGlyphMatrix};
    return {};
}

// Looks for two members with the same glyph that seem to have changed places. With offsets x = 0
// and 100 here and 90 and 10 there, the first member lies 90 from its counterpart, but both
// crosswise distances are 10; 90 exceeds twice 10, so a swap is reported.
TInterpolationIssuesExtended TOutlineComponents::CompatibleExtended(const TOutlineComponents &aOutlineComponents) const
{
    auto offset = [](const TCompositeMember *m) { return CoordinatePoint(m->offsetX, m->offsetY); };
    // The lists may differ in length; only the part they share is searched.
    const qsizetype n = std::min(size(), aOutlineComponents.size());
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j) {
            if (at(i)->fGlyph != at(j)->fGlyph)
                continue;
            const TOutlineComponents &o = aOutlineComponents;
            const double dSame = PointDistance(offset(at(i)), offset(o.at(i)));
            const double d1 = PointDistance(offset(at(i)), offset(o.at(j)));
            const double d2 = PointDistance(offset(at(j)), offset(o.at(i)));
            // The factor of 2 demands a clear difference, so members that merely drift between the
            // outlines are not reported. The first pair found ends the search.
            if (dSame > 2 * d1 && dSame > 2 * d2)
                return {lciOutlineGlyphSwapped};
        }
    return {};
}

// The list holds pointers, so this changes the members themselves, for everyone who shares them;
// entries must not be null.
void TOutlineComponents::ResetUseMyMetrics()
{
    for (TCompositeMember *m : *this)
        m->UseMetrics = false;
}

} // namespace vt
