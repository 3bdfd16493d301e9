/*
 * Converts a TrueType glyf/loca pair to the WOFF 2.0 transformed glyf table and back. On the way
 * out, TRawGlyfSource checks loca and decodes one glyph at a time into a TWOFF2Glyph, and
 * BuildTransformedGlyf spreads its parts over separate streams that it joins behind a size header.
 * On the way back, splitTransform cuts the table into one bounded reader per stream, and
 * RebuildGlyfAndLoca walks the glyphs in index order. The readers keep their positions from glyph
 * to glyph, so both directions must handle the parts of a glyph in the same order. Bad source
 * glyphs raise FontException, damaged transforms EWOFFException.
 */
#include "sfnt/woff/WOFF2GlyfTransform.h"

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/GlyfFlags.h"
#include "sfnt/TableLoca.h"
#include "sfnt/woff/SimpleTrueTypeFont.h"
#include "sfnt/woff/WOFFFormat.h"

#include <algorithm>
#include <cstdlib>

namespace vt {

namespace {

using namespace glyf;

// Four 16-bit fields and seven 32-bit stream sizes: 8 + 28 = 36 bytes.
constexpr int kTransformHeaderSize = 36;
// The contour count and the four box values, 16 bits each.
constexpr int kGlyphHeaderSize = 10;

// Walks component records from the reader's position to the one without
// MORE_COMPONENTS; answers their bytes and whether the last one asks for
// instructions. aFail raises the caller's error for records past the end.
template <class Fail>
QByteArray readComponentRecords(TByteReader &aReader, bool &aHasInstructions, Fail aFail)
{
    // Kept so that the records can be returned as one slice of the input, byte for byte, instead
    // of being encoded again.
    const qsizetype start = aReader.Position();
    quint16 flags = 0;
    do {
        // The fixed part of a record is two 16-bit words, the flags and the component's glyph
        // index; the flags then tell how many argument bytes follow.
        if (!aReader.CanRead(4))
            aFail();
        flags = aReader.ReadUInt16();
        aReader.ReadUInt16();
        const int arguments = ComponentArgumentBytes(flags);
        if (!aReader.CanRead(arguments))
            aFail();
        aReader.Skip(arguments);
    } while (flags & MORE_COMPONENTS);
    // Uses the flags left over from the last record; an instruction flag on an earlier record
    // alone does not count.
    aHasInstructions = flags & WE_HAVE_INSTRUCTIONS;
    return QByteArray(aReader.Data() + start, aReader.Position() - start);
}

// Does not return, so the checks that call it need no exit path of their own.
[[noreturn]] void glyphDataError(int aGlyph)
{
    RaiseFontExceptionFmt(QStringLiteral("Glyph %d has invalid outline data"), {aGlyph});
}

// --- decoding the source glyf ---

void decodeSimple(TByteReader &aGlyph, int aContours, int aIndex, TWOFF2Glyph &aResult)
{
    auto fail = [aIndex] { glyphDataError(aIndex); };
    // Covers the contour ends and the instruction length after them, so the reads up to that
    // length need no further check.
    if (!aGlyph.CanRead(2 * qint64(aContours) + 2))
        fail();
    // Starting at -1 makes the first count come out as end + 1: ends 3 and 7 give counts 4 and 4,
    // and 8 points in total.
    qint32 previousEnd = -1;
    for (int c = 0; c < aContours; ++c) {
        const qint32 end = aGlyph.ReadUInt16();
        // Ends may repeat, which gives a contour of 0 points, but may not go backwards.
        if (end < previousEnd)
            fail();
        aResult.PointsPerContour.push_back(quint16(end - previousEnd));
        previousEnd = end;
    }
    const qint64 pointCount = previousEnd + 1;
    const quint16 instructionLength = aGlyph.ReadUInt16();
    if (!aGlyph.CanRead(instructionLength))
        fail();
    aResult.Instructions = aGlyph.ReadBytes(instructionLength);
    // Every point has a flag byte or shares a repeated one: a count the bytes
    // cannot hold fails before the vectors grow.
    std::vector<quint8> flags;
    flags.reserve(size_t(std::min<qint64>(pointCount, aGlyph.Remaining() * 256)));
    while (qint64(flags.size()) < pointCount) {
        if (!aGlyph.CanRead(1))
            fail();
        const quint8 flag = aGlyph.ReadUInt8();
        int repeat = 0;
        if (flag & REPEAT_FLAG) {
            if (!aGlyph.CanRead(1))
                fail();
            repeat = aGlyph.ReadUInt8();
        }
        // The flag counts once for itself and once per repeat, so a repeat byte of 3 covers 4
        // points. A run that goes past the last point is cut off there.
        for (int r = 0; r <= repeat && qint64(flags.size()) < pointCount; ++r)
            flags.push_back(flag);
    }
    aResult.Points.resize(flags.size());
    // Turns one axis from steps into absolute coordinates. With the short bit set, one byte holds
    // the size and the second bit its sign, so a byte of 5 without that bit is a step of -5.
    // Without the short bit, the second bit means no step and no data, and otherwise a signed
    // 16-bit step follows.
    auto readAxis = [&](quint8 aShort, quint8 aSame, qint32 TWOFF2GlyphPoint::*aAxis) {
        qint32 value = 0;
        for (size_t i = 0; i < flags.size(); ++i) {
            const quint8 flag = flags[i];
            if (flag & aShort) {
                if (!aGlyph.CanRead(1))
                    fail();
                const qint32 delta = aGlyph.ReadUInt8();
                value += (flag & aSame) ? delta : -delta;
            } else if (!(flag & aSame)) {
                if (!aGlyph.CanRead(2))
                    fail();
                value += aGlyph.ReadInt16();
            }
            // Steps that leave the coordinate range would not come back the
            // same from the transform; such a glyph keeps the plain table.
            if (value < -32768 || value > 32767)
                fail();
            aResult.Points[i].*aAxis = value;
        }
    };
    // The x data of the whole glyph comes before its y data and both calls advance the same
    // reader, so this order is fixed.
    readAxis(X_SHORT_VECTOR, X_IS_SAME_OR_POSITIVE, &TWOFF2GlyphPoint::X);
    readAxis(Y_SHORT_VECTOR, Y_IS_SAME_OR_POSITIVE, &TWOFF2GlyphPoint::Y);
    for (size_t i = 0; i < flags.size(); ++i)
        aResult.Points[i].OnCurve = flags[i] & ON_CURVE_POINT;
}

// --- writing the streams ---

struct TGlyfStreams {
    // The bitmap is kept apart from bbox because its bits are set by glyph index, while boxes are
    // appended only for the glyphs that have one.
    TByteWriter nContour, nPoints, flags, glyph, composite, bbox, instructions;
    QByteArray bboxBitmap;
};

// Writes a simple glyph without a box: its bitmap bit stays clear, and the rebuilding side
// computes the box from the points.
void encodeSimple(const TWOFF2Glyph &aGlyph, TGlyfStreams &aStreams)
{
    for (quint16 count : aGlyph.PointsPerContour)
        aStreams.nPoints.Write255UInt16(count);
    QByteArray data;
    // The running position is not reset between contours; the first point of a contour is a step
    // from the last point of the one before.
    qint32 x = 0, y = 0;
    for (const TWOFF2GlyphPoint &p : aGlyph.Points) {
        // EncodeTriplet appends, so the previous point's bytes must go first.
        data.clear();
        const quint8 triplet = EncodeTriplet(p.X - x, p.Y - y, data);
        // Triplet indexes end at 127, which leaves the top bit free to mark off-curve points.
        aStreams.flags.WriteUInt8(triplet | (p.OnCurve ? 0 : 0x80));
        aStreams.glyph.WriteBytes(data);
        x = p.X;
        y = p.Y;
    }
    // The instruction length follows the glyph's point data in the same stream, while the
    // instructions themselves go to their own stream; rebuildSimple reads them back in this order.
    aStreams.glyph.Write255UInt16(quint16(aGlyph.Instructions.size()));
    aStreams.instructions.WriteBytes(aGlyph.Instructions);
}

// Stores a box for each composite, since there are no points here from which a reader could
// compute one; RebuildGlyfAndLoca rejects a composite without it.
void encodeComposite(const TWOFF2Glyph &aGlyph, int aIndex, TGlyfStreams &aStreams)
{
    aStreams.composite.WriteBytes(aGlyph.ComponentRecords);
    // The length is left out when no instructions are asked for. The reader learns which case it
    // has from the component flags, so writing a 0 here would shift the glyph stream for the
    // glyphs that follow.
    if (aGlyph.HasInstructions) {
        aStreams.glyph.Write255UInt16(quint16(aGlyph.Instructions.size()));
        aStreams.instructions.WriteBytes(aGlyph.Instructions);
    }
    // The first glyph of each group of eight has the highest bit: glyph 10 sets 0x20 in byte 1.
    aStreams.bboxBitmap[aIndex >> 3] = char(aStreams.bboxBitmap[aIndex >> 3] | (0x80 >> (aIndex & 7)));
    aStreams.bbox.WriteInt16(aGlyph.XMin);
    aStreams.bbox.WriteInt16(aGlyph.YMin);
    aStreams.bbox.WriteInt16(aGlyph.XMax);
    aStreams.bbox.WriteInt16(aGlyph.YMax);
}

qsizetype bboxBitmapSize(int aNumGlyphs)
{
    // One bit per glyph, rounded up to whole groups of 4 bytes: 32 glyphs take 4 bytes, 33 take 8.
    return 4 * ((qsizetype(aNumGlyphs) + 31) / 32);
}

// --- rebuilding ---

[[noreturn]] void woffError(const QString &aText)
{
    throw EWOFFException(aText);
}

[[noreturn]] void truncatedTransform()
{
    woffError(QStringLiteral("Transformed glyf data is shorter than its glyphs need"));
}

// Decodes the data bytes of one triplet-encoded point step.
void decodeTriplet(quint8 aFlag, TByteReader &aData, qint32 &aDx, qint32 &aDy)
{
    // A set bit means positive. Bit 0 of the index is the sign of x and bit 1 that of y in the
    // two-axis forms, which works on the index itself because their ranges start at 20, 84, 120
    // and 124, all multiples of 4. The one-axis forms use bit 0.
    auto withSign = [](int aBit, qint32 aValue) { return (aBit & 1) ? aValue : -aValue; };
    const int index = aFlag & 0x7F;
    if (index < 10) {
        aDx = 0;
        // Index bits 1 to 3 hold the multiple of 256. Index 5 with data byte 44 gives 4 << 7 =
        // 512, plus 44, so dy is 556.
        aDy = withSign(index, ((index & 14) << 7) + aData.ReadUInt8());
    } else if (index < 20) {
        aDx = withSign(index, (((index - 10) & 14) << 7) + aData.ReadUInt8());
        aDy = 0;
    } else if (index < 84) {
        // b0 supplies the upper two bits of each size and the data byte the lower four. Index 37
        // with byte 0x34 has b0 = 17: dx is 1 + 16 + 3 = 20, and dy is -(1 + 0 + 4) = -5.
        const int b0 = index - 20;
        const int b1 = aData.ReadUInt8();
        aDx = withSign(index, 1 + (b0 & 0x30) + (b1 >> 4));
        aDy = withSign(index >> 1, 1 + ((b0 & 0x0C) << 2) + (b1 & 0x0F));
    } else if (index < 120) {
        // b0 counts in twelves for the high part of x and in fours for that of y. Index 107 with
        // bytes 43 and 87 has b0 = 23: dx is 1 + 256 + 43 = 300 and dy is 1 + 512 + 87 = 600. The
        // x byte has to be read first.
        const int b0 = index - 84;
        aDx = withSign(index, 1 + ((b0 / 12) << 8) + aData.ReadUInt8());
        aDy = withSign(index >> 1, 1 + (((b0 % 12) >> 2) << 8) + aData.ReadUInt8());
    } else if (index < 124) {
        // Three bytes hold two 12-bit sizes, the middle byte being shared by both.
        const int b0 = aData.ReadUInt8(), b1 = aData.ReadUInt8(), b2 = aData.ReadUInt8();
        aDx = withSign(index, (b0 << 4) + (b1 >> 4));
        aDy = withSign(index >> 1, ((b1 & 0x0F) << 8) + b2);
    } else {
        // Sizes are unsigned 16-bit numbers with the sign in the index, which is enough for a step
        // across the whole coordinate range, 65535.
        const int b0 = aData.ReadUInt8(), b1 = aData.ReadUInt8(), b2 = aData.ReadUInt8(), b3 = aData.ReadUInt8();
        aDx = withSign(index, (b0 << 8) + b1);
        aDy = withSign(index >> 1, (b2 << 8) + b3);
    }
}

// Appends one coordinate step in the glyf form and sets its flag bits.
void writeCoordinate(QByteArray &aData, qint32 aDelta, quint8 aShort, quint8 aSame, quint8 &aFlag)
{
    if (aDelta == 0) {
        // Without the short bit this flag means that the coordinate repeats, so no data byte is
        // written.
        aFlag |= aSame;
    } else if (aDelta >= -255 && aDelta <= 255) {
        aFlag |= aShort;
        if (aDelta > 0)
            aFlag |= aSame;
        aData.append(char(std::abs(aDelta)));
    } else {
        // With both bits clear the step is a signed 16-bit number, high byte first: -300 becomes
        // 0xFE 0xD4.
        aData.append(char(quint16(aDelta) >> 8));
        aData.append(char(quint16(aDelta) & 0xFF));
    }
}

// A simple glyph's glyf entry; the box is computed from the points unless the
// file gave one.
void writeSimpleGlyph(TByteWriter &aGlyf, const std::vector<quint16> &aPointsPerContour,
                      const std::vector<TWOFF2GlyphPoint> &aPoints, const QByteArray &aInstructions,
                      const qint16 *aExplicitBox)
{
    // Stays zero for a glyph that has neither a given box nor points.
    qint16 box[4] = {0, 0, 0, 0};
    if (aExplicitBox) {
        std::copy(aExplicitBox, aExplicitBox + 4, box);
    } else if (!aPoints.empty()) {
        qint32 xMin = aPoints[0].X, xMax = xMin, yMin = aPoints[0].Y, yMax = yMin;
        for (const TWOFF2GlyphPoint &p : aPoints) {
            xMin = std::min(xMin, p.X);
            xMax = std::max(xMax, p.X);
            yMin = std::min(yMin, p.Y);
            yMax = std::max(yMax, p.Y);
        }
        // The casts lose nothing, because rebuildSimple has already refused points outside the
        // 16-bit range.
        box[0] = qint16(xMin);
        box[1] = qint16(yMin);
        box[2] = qint16(xMax);
        box[3] = qint16(yMax);
    }
    aGlyf.WriteInt16(qint16(aPointsPerContour.size()));
    for (qint16 v : box)
        aGlyf.WriteInt16(v);
    // The reverse of the count in decodeSimple: counts 4 and 4 become ends 3 and 7.
    qint32 end = -1;
    for (quint16 count : aPointsPerContour) {
        end += count;
        aGlyf.WriteUInt16(quint16(end));
    }
    aGlyf.WriteUInt16(quint16(aInstructions.size()));
    aGlyf.WriteBytes(aInstructions);

    // The entry holds the flags first, then the x data, then the y data, so the three are gathered
    // separately in one pass over the points.
    QByteArray flags, xs, ys;
    qint32 x = 0, y = 0;
    for (const TWOFF2GlyphPoint &p : aPoints) {
        quint8 flag = p.OnCurve ? ON_CURVE_POINT : 0;
        writeCoordinate(xs, p.X - x, X_SHORT_VECTOR, X_IS_SAME_OR_POSITIVE, flag);
        writeCoordinate(ys, p.Y - y, Y_SHORT_VECTOR, Y_IS_SAME_OR_POSITIVE, flag);
        flags.append(char(flag));
        x = p.X;
        y = p.Y;
    }
    WritePointFlags(aGlyf, flags);
    aGlyf.WriteBytes(xs);
    aGlyf.WriteBytes(ys);
}

// The seven streams of a transformed glyf, as bounded readers.
struct TTransformStreams {
    // The box stream is read through two readers, one for its leading bitmap and one for the boxes
    // behind it, hence eight readers for seven streams.
    TByteReader nContour, nPoints, flags, glyph, composite, bboxBitmap, bbox, instructions;
    int numGlyphs = 0;
    int indexFormat = 0;
};

TTransformStreams splitTransform(const QByteArray &aTransformed)
{
    TByteReader header(aTransformed);
    if (!header.CanRead(kTransformHeaderSize))
        truncatedTransform();
    TTransformStreams s;
    header.ReadUInt32(); // reserved and option flags
    s.numGlyphs = header.ReadUInt16();
    s.indexFormat = header.ReadUInt16();
    if (s.indexFormat > 1)
        woffError(QStringLiteral("Invalid indexFormat %1 in transformed glyf").arg(s.indexFormat));
    // In the order nContour, nPoints, flags, glyph, composite, boxes, instructions;
    // BuildTransformedGlyf writes the same order.
    quint32 sizes[7];
    // 64 bits wide, so that seven 32-bit sizes cannot wrap round and pass the check below.
    qint64 total = 0;
    for (quint32 &size : sizes) {
        size = header.ReadUInt32();
        total += size;
    }
    // After this check each SubReader below fits in the data, and the box stream is long enough
    // for its bitmap. Bytes left over behind the last stream are accepted.
    if (total > header.Remaining() || sizes[5] < quint64(bboxBitmapSize(s.numGlyphs)))
        truncatedTransform();
    s.nContour = header.SubReader(sizes[0]);
    s.nPoints = header.SubReader(sizes[1]);
    s.flags = header.SubReader(sizes[2]);
    s.glyph = header.SubReader(sizes[3]);
    s.composite = header.SubReader(sizes[4]);
    TByteReader boxes = header.SubReader(sizes[5]);
    s.bboxBitmap = boxes.SubReader(bboxBitmapSize(s.numGlyphs));
    s.bbox = boxes.SubReader(boxes.Remaining());
    s.instructions = header.SubReader(sizes[6]);
    return s;
}

QByteArray readInstructions(TByteReader &aGlyph, TByteReader &aInstructions)
{
    // This read is not checked here; both callers test aGlyph for an overrun before they use the
    // result.
    const quint16 length = aGlyph.Read255UInt16();
    if (!aInstructions.CanRead(length))
        truncatedTransform();
    return aInstructions.ReadBytes(length);
}

void rebuildSimple(TTransformStreams &s, int aContours, const qint16 *aBox, TByteWriter &aGlyf)
{
    std::vector<quint16> perContour(static_cast<size_t>(aContours));
    qint64 total = 0;
    for (quint16 &count : perContour) {
        // Reads past the end are caught once after the loop through Overrun.
        count = s.nPoints.Read255UInt16();
        total += count;
    }
    // Each point has one flag byte, so the flag stream limits the count before the point vector is
    // allocated.
    if (s.nPoints.Overrun() || total > 65535 || !s.flags.CanRead(total))
        truncatedTransform();
    std::vector<TWOFF2GlyphPoint> points(static_cast<size_t>(total));
    qint32 x = 0, y = 0;
    for (TWOFF2GlyphPoint &p : points) {
        const quint8 flag = s.flags.ReadUInt8();
        qint32 dx = 0, dy = 0;
        // Reads the data bytes unchecked; the overrun test further down stops the glyph before
        // anything of it is written.
        decodeTriplet(flag, s.glyph, dx, dy);
        x += dx;
        y += dy;
        // Checked after each step, which keeps the sums small and lets the points fit the 16-bit
        // fields of the glyf entry.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
            woffError(QStringLiteral("Transformed glyf point (%1, %2) is outside the coordinate range").arg(x).arg(y));
        p = {x, y, !(flag & 0x80)};
    }
    const QByteArray instructions = readInstructions(s.glyph, s.instructions);
    if (s.glyph.Overrun())
        truncatedTransform();
    writeSimpleGlyph(aGlyf, perContour, points, instructions, aBox);
}

void rebuildComposite(TTransformStreams &s, const qint16 *aBox, TByteWriter &aGlyf)
{
    bool hasInstructions = false;
    // The same walk as for source glyphs, but running out of records here raises the transform's
    // error.
    const QByteArray records = readComponentRecords(s.composite, hasInstructions, truncatedTransform);
    aGlyf.WriteInt16(-1);
    for (int i = 0; i < 4; ++i)
        aGlyf.WriteInt16(aBox[i]);
    aGlyf.WriteBytes(records);
    // The next bytes of the glyph stream then belong to a later glyph, so no length may be read.
    if (!hasInstructions)
        return;
    const QByteArray instructions = readInstructions(s.glyph, s.instructions);
    if (s.glyph.Overrun())
        truncatedTransform();
    aGlyf.WriteUInt16(quint16(instructions.size()));
    aGlyf.WriteBytes(instructions);
}

} // namespace

// Tries the forms from one data byte up to four and takes the first that fits. decodeTriplet is
// the exact reverse, so a change to a range or base here needs the same change there.
quint8 EncodeTriplet(qint32 aDx, qint32 aDy, QByteArray &aData)
{
    const qint32 ax = std::abs(aDx), ay = std::abs(aDy);
    // A step of 0 counts as not positive; it decodes as -0, which is again 0.
    const int xPositive = aDx > 0 ? 1 : 0, yPositive = aDy > 0 ? 1 : 0;
    const int signs = xPositive + 2 * yPositive;
    auto put = [&aData](int aByte) { aData.append(char(aByte)); };
    // Five multiples of 256 with two signs fill the ten entries, hence the limit of 1280. A dy of
    // -300 gives index 2 and byte 44. A step of 0 on both axes also ends here, as index 0 and byte
    // 0.
    if (aDx == 0 && ay < 1280) {
        put(ay & 0xFF);
        return quint8(((ay >> 8) << 1) + yPositive);
    }
    if (aDy == 0 && ax < 1280) {
        put(ax & 0xFF);
        return quint8(10 + ((ax >> 8) << 1) + xPositive);
    }
    // Entries 20 to 119 store both steps minus a base of 1: neither may be 0.
    if (ax != 0 && ay != 0 && ax <= 64 && ay <= 64) {
        // For dx 20 and dy -5 the stored sizes are 19 and 4: the byte is 0x34 and the index 20 +
        // 16 + 0 + 1 = 37.
        put((((ax - 1) & 0x0F) << 4) | ((ay - 1) & 0x0F));
        return quint8(20 + ((ax - 1) >> 4) * 16 + ((ay - 1) >> 4) * 4 + signs);
    }
    // Sizes minus 1 run up to 767, which is three multiples of 256 for each axis.
    if (ax != 0 && ay != 0 && ax <= 768 && ay <= 768) {
        put((ax - 1) & 0xFF);
        put((ay - 1) & 0xFF);
        return quint8(84 + ((ax - 1) >> 8) * 12 + ((ay - 1) >> 8) * 4 + signs);
    }
    // Also takes one-axis steps from 1280 up, which the first two forms cannot hold: dx 1280 with
    // dy 0 gives index 121.
    if (ax < 4096 && ay < 4096) {
        put(ax >> 4);
        put(((ax & 0x0F) << 4) | (ay >> 8));
        put(ay & 0xFF);
        return quint8(120 + signs);
    }
    put(ax >> 8);
    put(ax & 0xFF);
    put(ay >> 8);
    put(ay & 0xFF);
    return quint8(124 + signs);
}

// Checks the offsets once for the whole font, so that Glyph can cut its entry out of glyf without
// testing the bounds again.
TRawGlyfSource::TRawGlyfSource(const TSimpleTrueTypeFont &aFont)
{
    const TTrueTypeTableInfoList &tables = aFont.Tables();
    auto invalidLoca = [] { RaiseFontException(QStringLiteral("Input font does not contain a (valid) loca table")); };
    const TTrueTypeTableInfo *glyf = tables.GetTableByTag(QStringLiteral("glyf"));
    const TTrueTypeTableInfo *loca = tables.GetTableByTag(QStringLiteral("loca"));
    const TTrueTypeTableInfo *head = tables.GetTableByTag(QStringLiteral("head"));
    if (!glyf || !loca || !head)
        invalidLoca();
    fGlyf = glyf->Stream();
    TByteReader headReader(head->Stream());
    headReader.Require(54, 1, "head");
    // Byte 50 of head holds the loca format; a value other than 0 is treated as long.
    headReader.Seek(50);
    fIndexFormat = headReader.ReadInt16() == 0 ? 0 : 1;
    const int entrySize = fIndexFormat == 0 ? 2 : 4;
    const qsizetype locaEntries = loca->Stream().size() / entrySize;
    const TTrueTypeTableInfo *maxp = tables.GetTableByTag(QStringLiteral("maxp"));
    if (maxp && maxp->Stream().size() >= 6) {
        TByteReader maxpReader(maxp->Stream());
        maxpReader.Seek(4);
        fNumGlyphs = maxpReader.ReadUInt16();
    } else {
        // loca has one entry more than there are glyphs. The lower bound covers an empty loca,
        // which the check below then rejects.
        fNumGlyphs = int(std::clamp<qsizetype>(locaEntries - 1, 0, 65535));
    }
    // Surplus entries are accepted and not read.
    if (locaEntries < qsizetype(fNumGlyphs) + 1)
        invalidLoca();
    TByteReader locaReader(loca->Stream());
    fOffsets.resize(size_t(fNumGlyphs) + 1);
    for (quint32 &offset : fOffsets) {
        // Short entries hold half the offset: a stored 50 means byte 100.
        offset = fIndexFormat == 0 ? 2 * quint32(locaReader.ReadUInt16()) : locaReader.ReadUInt32();
        // An offset equal to the table's size is valid, as it is where a last glyph ends.
        if (offset > quint32(fGlyf.size()))
            invalidLoca();
    }
}

TWOFF2Glyph TRawGlyfSource::Glyph(int aIndex) const
{
    TWOFF2Glyph result;
    // aIndex must lie in 0 to NumGlyphs() - 1; it is not checked. The extra last offset gives the
    // final glyph its end.
    const quint32 start = fOffsets[size_t(aIndex)], end = fOffsets[size_t(aIndex) + 1];
    // Equal offsets mark a glyph without outline, and descending ones are treated the same way;
    // the result keeps its default kind, Empty.
    if (end <= start)
        return result;
    TByteReader glyph(fGlyf.constData() + start, end - start);
    if (!glyph.CanRead(kGlyphHeaderSize))
        glyphDataError(aIndex);
    const qint16 contours = glyph.ReadInt16();
    result.XMin = glyph.ReadInt16();
    result.YMin = glyph.ReadInt16();
    result.XMax = glyph.ReadInt16();
    result.YMax = glyph.ReadInt16();
    // A glyph with a header but 0 contours passes both branches and stays Empty, so its box does
    // not reach the transform.
    if (contours > 0) {
        result.Kind = TWOFF2Glyph::TKind::Simple;
        decodeSimple(glyph, contours, aIndex, result);
    } else if (contours == -1) {
        result.Kind = TWOFF2Glyph::TKind::Composite;
        result.ComponentRecords =
            readComponentRecords(glyph, result.HasInstructions, [aIndex] { glyphDataError(aIndex); });
        if (result.HasInstructions) {
            if (!glyph.CanRead(2))
                glyphDataError(aIndex);
            const quint16 length = glyph.ReadUInt16();
            if (!glyph.CanRead(length))
                glyphDataError(aIndex);
            result.Instructions = glyph.ReadBytes(length);
        }
    } else if (contours < -1) {
        glyphDataError(aIndex);
    }
    return result;
}

QByteArray BuildTransformedGlyf(const TWOFF2GlyphSource &aSource)
{
    const int numGlyphs = aSource.NumGlyphs();
    TGlyfStreams streams;
    streams.bboxBitmap = QByteArray(bboxBitmapSize(numGlyphs), '\0');
    for (int i = 0; i < numGlyphs; ++i) {
        // A glyph that cannot be decoded raises out of this loop, so no partial table is returned.
        const TWOFF2Glyph glyph = aSource.Glyph(i);
        switch (glyph.Kind) {
        case TWOFF2Glyph::TKind::Empty:
            // The zero count is the whole record of an empty glyph; the other streams get nothing.
            streams.nContour.WriteInt16(0);
            break;
        case TWOFF2Glyph::TKind::Simple:
            streams.nContour.WriteInt16(qint16(glyph.PointsPerContour.size()));
            encodeSimple(glyph, streams);
            break;
        case TWOFF2Glyph::TKind::Composite:
            streams.nContour.WriteInt16(-1);
            encodeComposite(glyph, i, streams);
            break;
        }
    }
    TByteWriter out;
    out.WriteUInt16(0); // reserved
    out.WriteUInt16(0); // option flags
    out.WriteUInt16(quint16(numGlyphs));
    out.WriteUInt16(quint16(aSource.IndexFormat()));
    // The bitmap and the boxes count as one stream with one size.
    const QByteArray bbox = streams.bboxBitmap + streams.bbox.Data();
    const QByteArray *parts[] = {&streams.nContour.Data(), &streams.nPoints.Data(), &streams.flags.Data(),
                                 &streams.glyph.Data(),    &streams.composite.Data(), &bbox,
                                 &streams.instructions.Data()};
    // The seven sizes come before the first stream byte, because splitTransform finds each stream
    // by adding them up.
    for (const QByteArray *part : parts)
        out.WriteUInt32(quint32(part->size()));
    for (const QByteArray *part : parts)
        out.WriteBytes(*part);
    return out.TakeData();
}

TRebuiltGlyf RebuildGlyfAndLoca(const QByteArray &aTransformed)
{
    TTransformStreams s = splitTransform(aTransformed);
    // Covers the contour counts of the whole loop, which are then read without a check.
    if (!s.nContour.CanRead(2 * qint64(s.numGlyphs)))
        truncatedTransform();
    TByteWriter glyf;
    TTableLoca loca;
    loca.NumGlyphs = quint16(s.numGlyphs);
    loca.indexToLocFormat = qint16(s.indexFormat);
    quint8 bitmapByte = 0;
    for (int i = 0; i < s.numGlyphs; ++i) {
        // One bitmap byte serves eight glyphs; splitTransform has made sure that there are enough
        // of them.
        if (i % 8 == 0)
            bitmapByte = s.bboxBitmap.ReadUInt8();
        const bool hasBox = bitmapByte & (0x80 >> (i % 8));
        qint16 box[4] = {0, 0, 0, 0};
        // A box is consumed whenever its bit is set, even for an empty glyph, so that the next one
        // is read from the right place.
        if (hasBox) {
            if (!s.bbox.CanRead(8))
                truncatedTransform();
            for (qint16 &v : box)
                v = s.bbox.ReadInt16();
        }
        // Taken before the glyph is written, so an empty glyph gets the same offset as its
        // successor.
        loca.AddOffset(quint32(glyf.Position()));
        const qint16 contours = s.nContour.ReadInt16();
        if (contours == -1) {
            if (!hasBox)
                woffError(QStringLiteral("Bounding Box required for composite glyphs"));
            rebuildComposite(s, box, glyf);
        } else if (contours < -1) {
            woffError(QStringLiteral("Invalid nContour value"));
        } else if (contours > 0) {
            // A null box makes writeSimpleGlyph compute one from the points.
            rebuildSimple(s, contours, hasBox ? box : nullptr, glyf);
        }
        // Also keeps the offsets even, which the short loca format needs because it stores them
        // halved.
        glyf.Pad(4);
    }
    // The closing entry, which gives the last glyph its end.
    loca.AddOffset(quint32(glyf.Position()));
    // 0x1FFFE is 2 * 65535, the largest offset that a halved 16-bit entry can express.
    if (s.indexFormat == 0 && glyf.Position() > 0x1FFFE)
        woffError(QStringLiteral("Rebuilt glyf table is too large for short loca offsets"));
    TRebuiltGlyf result;
    result.Glyf = glyf.TakeData();
    // Without glyphs Loca stays empty, although one closing offset was added.
    if (s.numGlyphs > 0) {
        TByteWriter locaBytes;
        loca.SaveToStream(locaBytes);
        result.Loca = locaBytes.TakeData();
    }
    return result;
}

} // namespace vt
