// The project and universal stream forms of a layer's metrics.
#include "model/outlines/layers/OutlineMetrics.h"

#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streamfields.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// The result is never etReset: like SetTarget, this turns it into etValue.
TExpressionTarget readTarget(fdt::TStreamReader &aStream)
{
    // A byte beyond the known targets cannot name an expression source.
    const quint8 value = aStream.ReadByte();
    return value <= etReset ? TExpressionTarget(value == etReset ? etValue : value) : etValue;
}

} // namespace

// The layout is six strings followed by six bytes, both in metric order. loadExpressions reads the
// same sequence, so the two must change together.
void TOutlineMetrics::saveExpressions(QIODevice &aStream) const
{
    fdt::TStreamWriter out(aStream);
    for (TExpressionDestination d : {edLSB, edRSB, edAW, edTSB, edBSB, edAH})
        out.WriteString(fExpressions[d]);
    for (TExpressionTarget t : fTargets)
        out.WriteByte(quint8(t));
}

// Fills the caller's variables and leaves the expression texts of this object alone, so a caller
// can read past the fields and then decide whether to use them.
void TOutlineMetrics::loadExpressions(QIODevice &aStream, TMetricExpressions::TTexts &aExpressions,
                                      std::array<TExpressionTarget, 6> &aTargets) const
{
    // Every layer has these twelve fields, mostly empty: one reader takes
    // them all.
    fdt::TStreamReader in(aStream);
    for (QString &e : aExpressions)
        e = in.ReadString();
    for (TExpressionTarget &t : aTargets)
        t = readTarget(in);
}

void TOutlineMetrics::SaveToStreamVX14(QIODevice &aStream) const
{
    {
        // The inner scope ends this writer before saveExpressions opens its own on the same
        // stream.
        fdt::TStreamWriter out(aStream);
        out.WriteSingle(float(fHorizontalOffset));
        out.WriteSingle(float(fAdvanceWidth));
        out.WriteSingle(float(fVerticalOffset));
        out.WriteSingle(float(fAdvanceHeight));
    }
    saveExpressions(aStream);
}

void TOutlineMetrics::LoadFromStreamVX14(QIODevice &aStream, int aVersion)
{
    {
        fdt::TStreamReader in(aStream);
        // The stored origin moves the outline; the offset itself stays.
        ApplyHorizontalOffset(in.ReadSingle());
        // These go straight into the fields, in the order in which SaveToStreamVX14 writes them.
        fAdvanceWidth = in.ReadSingle();
        fVerticalOffset = in.ReadSingle();
        fAdvanceHeight = in.ReadSingle();
    }
    // Up to version 5 the data ends after the four floats. Reading on would consume bytes of
    // whatever follows, so the present expressions and targets are kept.
    if (aVersion > 5) {
        TMetricExpressions::TTexts expressions;
        loadExpressions(aStream, expressions, fTargets);
        fExpressions.SetAll(expressions);
    }
}

// Writes side bearings instead of offsets; the loader turns them back into positions through the
// setters.
void TOutlineMetrics::SaveToUniversalStream(QIODevice &aStream) const
{
    fdt::WriteDouble(aStream, ValueLSB());
    fdt::WriteDouble(aStream, ValueRSB());
    fdt::WriteDouble(aStream, ValueAW());
    fdt::WriteDouble(aStream, ValueTSB());
    fdt::WriteDouble(aStream, ValueBSB());
    fdt::WriteDouble(aStream, ValueAH());
    saveExpressions(aStream);
}

void TOutlineMetrics::LoadFromUniversalStream(QIODevice &aStream, double aScale,
                                              TGlyphPropertyFlags aGlyphPropertyFlags,
                                              TMetricsPropertyFlags aMetricsPropertyFlags)
{
    // Everything is read before any flag is tested, so the stream ends up behind the metrics
    // whatever the caller wants applied. Values are scaled first and rounded afterwards: 500 at a
    // scale of 2.048 becomes 1024.
    std::array<int, 6> values{};
    for (int &v : values)
        v = int(RoundToInt(fdt::ReadDouble(aStream) * aScale));
    TMetricExpressions::TTexts expressions;
    std::array<TExpressionTarget, 6> targets{};
    loadExpressions(aStream, expressions, targets);

    if (aGlyphPropertyFlags.Contains(gpMetrics)) {
        const TMetricsPropertyFlags &f = aMetricsPropertyFlags;
        // The left bearing and the advance are set together if both are wanted. The right bearing
        // follows afterwards, because it is measured against the advance and the outline's
        // position.
        if (f.Contains(mpAW)) {
            if (f.Contains(mpLSB))
                InitMetrics(values[edLSB], values[edAW], false);
            else
                InitAW(values[edAW]);
        } else if (f.Contains(mpLSB)) {
            SetLSBValueVX14(values[edLSB]);
        }
        if (f.Contains(mpRSB))
            SetRSBValueVX14(values[edRSB]);
        if (f.Contains(mpAH))
            InitAH(values[edAH]);
        if (f.Contains(mpTSB))
            SetTSBValueVX14(values[edTSB]);
        if (f.Contains(mpBSB))
            SetBSBValueVX14(values[edBSB]);
        // Listed in the order of TExpressionDestination, since m indexes both. A metric loaded as
        // a number gets etValue as its target.
        static const TMetricsPropertyFlag flags[] = {mpLSB, mpRSB, mpAW, mpTSB, mpBSB, mpAH};
        for (int m = edLSB; m <= edAH; ++m)
            if (f.Contains(flags[m]))
                SetTarget(TExpressionDestination(m), etValue);
    }
    // Comes after the values so that the loaded targets replace the etValue set above. The fields
    // are assigned directly, hence the single Changed call for all of them.
    if (aGlyphPropertyFlags.Contains(gpExpressions)) {
        fExpressions.SetAll(expressions);
        fTargets = targets;
        Changed();
    }
}

} // namespace vt
