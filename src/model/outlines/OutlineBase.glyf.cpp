// TrueType glyph descriptions (entries of the glyf table) read into the
// outline and written from it, and the component records of WOFF2's
// composite stream.
//
// Reading trusts nothing in the entry: every count and offset is checked
// against the glyph's bytes (up to the next glyph's start and the end of the
// table) before it is used; an entry that needs more bytes than it has loads
// no elements and is reported. Writing refuses what the 16-bit fields of the
// form cannot hold instead of wrapping it.
#include "model/outlines/OutlineBase.h"

#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/GlyfFlags.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vt {

namespace {

using namespace glyf;

constexpr qint64 kGlyphHeaderSize = 10;

// Raised inside the decoders when the entry needs bytes beyond its end; the
// position is where the data would have had to reach.
struct GlyphOverrun {
    qint64 position;
};

// The bytes a flag's coordinates take in the x and in the y data.
int xBytes(quint8 aFlag)
{
    if (aFlag & X_SHORT_VECTOR)
        return 1;
    return (aFlag & X_IS_SAME_OR_POSITIVE) ? 0 : 2;
}

int yBytes(quint8 aFlag)
{
    if (aFlag & Y_SHORT_VECTOR)
        return 1;
    return (aFlag & Y_IS_SAME_OR_POSITIVE) ? 0 : 2;
}

// One coordinate's step from its data, which the caller has checked holds
// every step of the glyph; the data pointer moves past what it took.
inline qint32 takeDelta(const uchar *&aData, quint8 aFlag, quint8 aShort, quint8 aSame)
{
    if (aFlag & aShort) {
        const qint32 v = *aData++;
        return (aFlag & aSame) ? v : -v;
    }
    if (aFlag & aSame)
        return 0;
    const qint32 v = qint16((aData[0] << 8) | aData[1]);
    aData += 2;
    return v;
}

// The components of a composite entry from [aPos, aLimit), by walking the
// flags alone; the count stops where the entry's bytes end.
int countComponents(const char *aData, qint64 aPos, qint64 aLimit)
{
    const auto *data = reinterpret_cast<const uchar *>(aData);
    int count = 0;
    quint16 flags = MORE_COMPONENTS;
    while ((flags & MORE_COMPONENTS) && aPos + 4 <= aLimit) {
        flags = quint16((data[aPos] << 8) | data[aPos + 1]);
        ++count;
        aPos += 4 + ComponentArgumentBytes(flags);
    }
    return count;
}

qint16 clampToInt16(qint64 aValue)
{
    return qint16(std::clamp<qint64>(aValue, -32768, 32767));
}

} // namespace

// --- reading ---

void TOutlineBase::LoadFromGlyfStream(TByteReader &StreamData, int aGlyphId, qint64 StartPos, qint64 EndPos)
{
    Clear();
    // The glyph may use the bytes up to the next glyph's start, and never
    // beyond the table.
    const qint64 limit = std::clamp<qint64>(EndPos, 0, StreamData.Size());
    try {
        // The glyph's elements tell the layer of themselves once.
        fElements.addReportingOnce([&] {
            if (StartPos < 0 || StartPos + 2 > limit)
                throw GlyphOverrun{std::max<qint64>(StartPos, 0) + 2};
            StreamData.Seek(StartPos);
            const qint16 contours = StreamData.ReadInt16();
            if (contours >= 1) {
                loadSimpleFromGlyfStream(StreamData, StartPos, limit, contours);
            } else if (contours == -1) {
                loadCompositeFromGlyfStream(StreamData, limit);
            } else {
                TWarningCollector::AddFmt(QStringLiteral("Unexpected number of contours %d in glyph %d"),
                                          {int(contours), aGlyphId});
            }
        });
    } catch (const GlyphOverrun &overrun) {
        fElements.Clear();
        StreamData.Seek(limit);
        TWarningCollector::AddFmt(QStringLiteral("Invalid outline data, as it exceeds boundary %d, %d"),
                                  {qint64(overrun.position), qint64(EndPos)});
    }
}

void TOutlineBase::loadSimpleFromGlyfStream(TByteReader &aStream, qint64 aStart, qint64 aLimit, int aContours)
{
    const qint64 endPointsPos = aStart + kGlyphHeaderSize;
    const qint64 instructionsPos = endPointsPos + 2 * qint64(aContours);
    if (instructionsPos + 2 > aLimit)
        throw GlyphOverrun{instructionsPos + 2};
    // Every byte below is read at positions checked against aLimit, which
    // never lies beyond the table: the decoder reads the bytes in place.
    const auto *data = reinterpret_cast<const uchar *>(aStream.Data());
    auto word = [data](qint64 aPos) { return quint16((data[aPos] << 8) | data[aPos + 1]); };
    const double xMin = qint16(word(aStart + 2)), yMin = qint16(word(aStart + 4));
    const double xMax = qint16(word(aStart + 6)), yMax = qint16(word(aStart + 8));

    // The glyph's working lists live on the stack for the usual sizes: a font
    // opens thousands of glyphs, and a heap request per list adds up.
    QVarLengthArray<quint16, 32> endPoints(aContours);
    for (int c = 0; c < aContours; ++c)
        endPoints[c] = word(endPointsPos + 2 * c);
    const int n = quint16(endPoints.back() + 1);
    if (n == 0)
        throw FontException(QStringLiteral("Simple Glyph with %1 number of points").arg(n));

    const quint16 instructionLength = word(instructionsPos);
    aStream.Seek(instructionsPos + 2);
    if (instructionLength > 0 && aStream.CanRead(instructionLength) &&
        aStream.Position() + instructionLength <= aLimit)
        fInstructionStream = aStream.ReadBytes(instructionLength);

    // First pass: the flag of each of the n points, and where the x and y
    // data end. Only the last run may claim more points than there are.
    qint64 pos = instructionsPos + 2 + instructionLength;
    if (pos > aLimit)
        throw GlyphOverrun{pos};
    QVarLengthArray<quint8, 256> flags(n);
    int counted = 0;
    qint64 xSize = 0, ySize = 0;
    bool overcounted = false;
    while (counted < n) {
        if (pos >= aLimit)
            throw GlyphOverrun{pos + 1};
        const quint8 flag = data[pos++];
        int repeat = 0;
        if (flag & REPEAT_FLAG) {
            if (pos >= aLimit)
                throw GlyphOverrun{pos + 1};
            repeat = data[pos++];
        }
        const int points = std::min(repeat + 1, n - counted);
        overcounted = repeat + 1 > points;
        // Runs are mostly of one point: a plain loop beats a call.
        for (int k = 0; k < points; ++k)
            flags[counted + k] = flag;
        counted += points;
        xSize += points * xBytes(flag);
        ySize += points * yBytes(flag);
    }
    const qint64 xPos = pos;
    const qint64 yPos = xPos + xSize;
    const qint64 yEnd = yPos + ySize;
    if (yEnd > aLimit)
        throw GlyphOverrun{yEnd};

    // The points, contour by contour; each contour gets room for its points
    // at once.
    auto addContour = [&](int aContour) {
        TContour *c = &fElements.AddPath(bcQuadraticTTF)->Contour();
        const int first = aContour == 0 ? 0 : endPoints[aContour - 1] + 1;
        c->Reserve(std::clamp(endPoints[aContour] - first + 1, 0, n));
        return c;
    };
    fElements.fItems.reserve(std::size_t(aContours));
    int contour = 0;
    TContour *path = addContour(0);
    const uchar *xs = data + xPos;
    const uchar *ys = data + yPos;
    qint32 x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        // A contour whose end point lies before this point is complete;
        // repeated end points leave empty contours behind.
        while (contour < aContours - 1 && endPoints[contour] < i)
            path = addContour(++contour);
        const quint8 flag = flags[i];
        x += takeDelta(xs, flag, X_SHORT_VECTOR, X_IS_SAME_OR_POSITIVE);
        y += takeDelta(ys, flag, Y_SHORT_VECTOR, Y_IS_SAME_OR_POSITIVE);
        path->AddNewPointDouble(x, y, flag & ON_CURVE_POINT);
    }
    if (overcounted)
        TWarningCollector::AddFmt(QStringLiteral("Invalid repeat count in glyf data! Pos %d"), {qint64(yPos)});
    aStream.Seek(yEnd);
    fBoundingBoxPoint = DoubleRect(xMin, yMin, xMax, yMax);
}

void TOutlineBase::loadCompositeFromGlyfStream(TByteReader &aStream, qint64 aLimit)
{
    auto need = [&](qint64 aBytes) {
        if (aStream.Position() + aBytes > aLimit)
            throw GlyphOverrun{aStream.Position() + aBytes};
    };
    need(8);
    const double xMin = aStream.ReadInt16(), yMin = aStream.ReadInt16();
    const double xMax = aStream.ReadInt16(), yMax = aStream.ReadInt16();
    fElements.fItems.reserve(std::size_t(countComponents(aStream.Data(), aStream.Position(), aLimit)));
    quint16 flags = 0;
    do {
        need(4);
        TCompositeMember &m = fElements.AddComponent()->Component();
        m.AreXYValues = m.UseRound = m.UseMetrics = false;
        m.xScale = m.yScale = 1;
        flags = aStream.ReadUInt16();
        m.GlyphIndexOrg = aStream.ReadUInt16();
        const bool words = flags & ARG_1_AND_2_ARE_WORDS;
        const bool xy = flags & ARGS_ARE_XY_VALUES;
        need(words ? 4 : 2);
        if (xy) {
            m.AreXYValues = true;
            m.offsetX = words ? aStream.ReadInt16() : aStream.ReadInt8();
            m.offsetY = words ? aStream.ReadInt16() : aStream.ReadInt8();
        } else {
            TWarningCollector::Add(QStringLiteral("no flagXYValues"));
            m.Match1 = qint8(words ? aStream.ReadUInt16() : aStream.ReadUInt8());
            m.Match2 = qint8(words ? aStream.ReadUInt16() : aStream.ReadUInt8());
        }
        if (flags & WE_HAVE_A_SCALE) {
            need(2);
            m.xScale = m.yScale = aStream.ReadF2Dot14();
        } else if (flags & WE_HAVE_AN_X_AND_Y_SCALE) {
            need(4);
            m.xScale = aStream.ReadF2Dot14();
            m.yScale = aStream.ReadF2Dot14();
        } else if (flags & WE_HAVE_A_TWO_BY_TWO) {
            need(8);
            m.xScale = aStream.ReadF2Dot14();
            m.scale01 = aStream.ReadF2Dot14();
            m.scale10 = aStream.ReadF2Dot14();
            m.yScale = aStream.ReadF2Dot14();
            if (std::abs(m.scale01) != 1 || std::abs(m.scale10) != 1)
                TWarningCollector::AddFmt(QStringLiteral("Composite glyph member with rare scale (%.2f, %.2f)"),
                                          {m.scale01, m.scale10});
        }
        m.UseRound = flags & ROUND_XY_TO_GRID;
        m.UseMetrics = flags & USE_MY_METRICS;
        m.OverlapCompound = flags & OVERLAP_COMPOUND;
        m.ScaledComponentOffset = flags & SCALED_COMPONENT_OFFSET;
        m.UnscaledComponentOffset = flags & UNSCALED_COMPONENT_OFFSET;
    } while (flags & MORE_COMPONENTS);
    if (flags & WE_HAVE_INSTRUCTIONS) {
        need(2);
        const quint16 length = aStream.ReadUInt16();
        need(length);
        fInstructionStream = aStream.ReadBytes(length);
    }
    fBoundingBoxPoint = DoubleRect(xMin, yMin, xMax, yMax);
}

// --- writing ---

void TOutlineBase::SaveToStreamTTF(TByteWriter &StreamData, bool aHasOverlap, bool aIncludeHinting, bool)
{
    switch (GlyphType()) {
    case gtEmpty:
        return;
    case gtSimple:
        saveSimpleToStreamTTF(StreamData, aHasOverlap, aIncludeHinting);
        return;
    case gtComposite:
        saveCompositeToStreamTTF(StreamData, aHasOverlap, aIncludeHinting, true);
        return;
    case gtHybrid:
        throw FontException(QStringLiteral("Glyph with both contours and composite glyph members not supported"));
    }
}

void TOutlineBase::SaveToStreamWoffComposite(TByteWriter &StreamData)
{
    saveCompositeToStreamTTF(StreamData, false, true, false);
}

void TOutlineBase::saveBoundingBoxTTF(TByteWriter &aStream)
{
    // Recalculated when outdated, unless the glyph is still being loaded and
    // the box read with it stands.
    const TGlyphContainerLookups *glyph = GlyphContainer();
    if (fBoundingBoxesOutdated && !(glyph && glyph->GlyphStates().Contains(gsLoading))) {
        fBoundingBoxPoint = calcPointBox();
        fBoundingBoxesOutdated = false;
    }
    const TDoubleRect &box = fBoundingBoxPoint;
    aStream.WriteInt16(clampToInt16(qint64(std::floor(box.Left))));
    aStream.WriteInt16(clampToInt16(qint64(std::floor(box.Top))));
    aStream.WriteInt16(clampToInt16(qint64(std::ceil(box.Right))));
    aStream.WriteInt16(clampToInt16(qint64(std::ceil(box.Bottom))));
}

void TOutlineBase::saveSimpleToStreamTTF(TByteWriter &aStream, bool aHasOverlap, bool aIncludeHinting)
{
    // Paths without points have no place in the form: they are left out.
    std::vector<const TContour *> contours;
    qint64 total = 0;
    for (int i = 0; i < fElements.Count(); ++i)
        if (const TOutlinePath *p = fElements.Items(i)->AsPath(); p && p->Contour().Count() > 0) {
            contours.push_back(&p->Contour());
            total += p->Contour().Count();
        }
    if (contours.empty())
        return;
    if (contours.size() > 32767)
        throw FontException(QStringLiteral("Glyph %1 has %2 contours; a TrueType glyph holds at most 32767")
                                .arg(describeGlyph())
                                .arg(contours.size()));
    if (total > 65535)
        throw FontException(QStringLiteral("Glyph %1 has %2 points; a TrueType glyph holds at most 65535")
                                .arg(describeGlyph())
                                .arg(total));
    const bool withInstructions = aIncludeHinting && !fInstructionStream.isEmpty();
    if (withInstructions && fInstructionStream.size() > 65535)
        throw FontException(
            QStringLiteral("Glyph %1 has %2 bytes of instructions; a TrueType glyph holds at most 65535")
                .arg(describeGlyph())
                .arg(fInstructionStream.size()));

    // Encode the points first: a refused glyph writes nothing. The flags and
    // both coordinate runs share one buffer, on the stack for the usual sizes.
    QVarLengthArray<char, 1280> encoded(5 * total);
    char *const flags = encoded.data();
    char *const xStart = flags + total;
    char *const yStart = xStart + 2 * total;
    char *xs = xStart, *ys = yStart;
    auto writeCoordinate = [](char *&aData, qint32 aDelta, quint8 aShort, quint8 aSame, quint8 &aFlag) {
        if (aDelta == 0) {
            aFlag |= aSame;
        } else if (aDelta >= -255 && aDelta <= 255) {
            aFlag |= aShort;
            if (aDelta > 0)
                aFlag |= aSame;
            *aData++ = char(std::abs(aDelta));
        } else {
            *aData++ = char(quint16(aDelta) >> 8);
            *aData++ = char(quint16(aDelta) & 0xFF);
        }
    };
    qint32 previousX = 0, previousY = 0;
    qint64 point = 0;
    for (const TContour *c : contours)
        for (const TTrueTypePoint *p : *c) {
            const qint32 x = clampToInt16(RoundToInt(p->Coordinate.X));
            const qint32 y = clampToInt16(RoundToInt(p->Coordinate.Y));
            const qint32 dx = x - previousX, dy = y - previousY;
            // The reader adds each step as a signed 16-bit value; a longer
            // step would place the point elsewhere.
            if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
                throw FontException(
                    QStringLiteral("Glyph %1 has consecutive points (%2, %3) and (%4, %5) more than 32767 units "
                                   "apart; a TrueType glyph cannot store that step")
                        .arg(describeGlyph())
                        .arg(previousX)
                        .arg(previousY)
                        .arg(x)
                        .arg(y));
            quint8 flag = (point == 0 && aHasOverlap) ? OVERLAP_SIMPLE : 0;
            if (p->OnCurve)
                flag |= ON_CURVE_POINT;
            writeCoordinate(xs, dx, X_SHORT_VECTOR, X_IS_SAME_OR_POSITIVE, flag);
            writeCoordinate(ys, dy, Y_SHORT_VECTOR, Y_IS_SAME_OR_POSITIVE, flag);
            flags[point++] = char(flag);
            previousX = x;
            previousY = y;
        }

    aStream.WriteInt16(qint16(contours.size()));
    saveBoundingBoxTTF(aStream);
    qint64 endPoint = 0;
    for (const TContour *c : contours) {
        endPoint += c->Count();
        aStream.WriteUInt16(quint16(endPoint - 1));
    }
    aStream.WriteUInt16(withInstructions ? quint16(fInstructionStream.size()) : 0);
    if (withInstructions)
        aStream.WriteBytes(fInstructionStream);
    WritePointFlags(aStream, QByteArray::fromRawData(flags, total));
    aStream.WriteBytes(QByteArray::fromRawData(xStart, xs - xStart));
    aStream.WriteBytes(QByteArray::fromRawData(yStart, ys - yStart));
}

namespace {

quint16 ComposeComponentFlags(qint32 x, qint32 y, const TCompositeMember &aMember, bool aFirst, bool aLast,
                              bool aHasOverlap, bool aInstructions)
{
    quint16 flags = ARGS_ARE_XY_VALUES;
    if (x < -128 || x > 127 || y < -128 || y > 127)
        flags |= ARG_1_AND_2_ARE_WORDS;
    if (aMember.UseRound)
        flags |= ROUND_XY_TO_GRID;
    if (SameValueFine(aMember.scale01, 0) && SameValueFine(aMember.scale10, 0)) {
        if (!SameValueFine(aMember.xScale, 1) || !SameValueFine(aMember.yScale, 1))
            flags |= SameValueFine(aMember.xScale, aMember.yScale) ? WE_HAVE_A_SCALE : WE_HAVE_AN_X_AND_Y_SCALE;
    } else {
        flags |= WE_HAVE_A_TWO_BY_TWO;
    }
    if (!aLast)
        flags |= MORE_COMPONENTS;
    else if (aInstructions)
        flags |= WE_HAVE_INSTRUCTIONS;
    if (aMember.UseMetrics)
        flags |= USE_MY_METRICS;
    if (aFirst && aHasOverlap)
        flags |= OVERLAP_COMPOUND;
    if (aMember.ScaledComponentOffset)
        flags |= SCALED_COMPONENT_OFFSET;
    if (aMember.UnscaledComponentOffset)
        flags |= UNSCALED_COMPONENT_OFFSET;
    return flags;
}

} // namespace

void TOutlineBase::saveCompositeToStreamTTF(TByteWriter &aStream, bool aHasOverlap, bool aIncludeHinting,
                                            bool aFullGlyph)
{
    const bool withInstructions = !fInstructionStream.isEmpty() && aIncludeHinting;
    if (withInstructions && aFullGlyph && fInstructionStream.size() > 65535)
        throw FontException(
            QStringLiteral("Glyph %1 has %2 bytes of instructions; a TrueType glyph holds at most 65535")
                .arg(describeGlyph())
                .arg(fInstructionStream.size()));
    const TOutlineComponents &members = fElements.OutlineComponents();
    // Check every member before anything is written.
    for (const TCompositeMember *m : members) {
        const qint64 x = RoundToInt(m->offsetX), y = RoundToInt(m->offsetY);
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
            throw FontException(QStringLiteral("Glyph %1 places a component at offset (%2, %3); a TrueType glyph "
                                               "holds offsets from -32768 to 32767")
                                    .arg(describeGlyph())
                                    .arg(x)
                                    .arg(y));
        const qint64 index = m->fGlyph ? m->fGlyph->GlyphIndex() : m->GlyphIndexOrg;
        if (index < 0 || index > 65535)
            throw FontException(QStringLiteral("Glyph %1 places glyph index %2; a TrueType glyph refers to glyph "
                                               "indexes up to 65535")
                                    .arg(describeGlyph())
                                    .arg(index));
    }
    if (aFullGlyph) {
        aStream.WriteInt16(-1);
        saveBoundingBoxTTF(aStream);
    }
    for (qsizetype i = 0; i < members.size(); ++i) {
        const TCompositeMember &m = *members.at(i);
        const qint32 x = qint32(RoundToInt(m.offsetX)), y = qint32(RoundToInt(m.offsetY));
        const quint16 flags =
            ComposeComponentFlags(x, y, m, i == 0, i == members.size() - 1, aHasOverlap, withInstructions);
        aStream.WriteUInt16(flags);
        aStream.WriteUInt16(quint16(m.fGlyph ? m.fGlyph->GlyphIndex() : m.GlyphIndexOrg));
        if (flags & ARG_1_AND_2_ARE_WORDS) {
            aStream.WriteInt16(qint16(x));
            aStream.WriteInt16(qint16(y));
        } else {
            aStream.WriteInt8(qint8(x));
            aStream.WriteInt8(qint8(y));
        }
        if (flags & WE_HAVE_A_SCALE) {
            aStream.WriteF2Dot14(m.xScale);
        } else if (flags & WE_HAVE_AN_X_AND_Y_SCALE) {
            aStream.WriteF2Dot14(m.xScale);
            aStream.WriteF2Dot14(m.yScale);
        } else if (flags & WE_HAVE_A_TWO_BY_TWO) {
            aStream.WriteF2Dot14(m.xScale);
            aStream.WriteF2Dot14(m.scale01);
            aStream.WriteF2Dot14(m.scale10);
            aStream.WriteF2Dot14(m.yScale);
        }
    }
    if (withInstructions && aFullGlyph) {
        aStream.WriteUInt16(quint16(fInstructionStream.size()));
        aStream.WriteBytes(fInstructionStream);
    }
}

} // namespace vt
