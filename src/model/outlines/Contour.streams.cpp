// The two stream forms of a contour: the project form (path elements of
// project files and of the outline's universal stream) and the compact undo
// form. Neither carries the working flags of the points.
#include "model/outlines/Contour.h"

#include "model/vocabulary/FontDataTypes.streamfields.h"

#include <QIODevice>

namespace vt {

namespace {

constexpr qint64 kProjectPointSize = 18;
constexpr qint64 kUndoPointSize = 17;

// A count read from a stream never asks for more records than the bytes left
// can hold; a truncated stream simply yields fewer points.
qint64 countThatFits(qint64 left, qint64 count, qint64 recordSize)
{
    if (count <= 0)
        return 0;
    if (left < 0)
        return count;
    return std::min(count, left / recordSize);
}

qint64 countThatFits(QIODevice &stream, qint64 count, qint64 recordSize)
{
    return countThatFits(stream.isSequential() ? -1 : std::max<qint64>(0, stream.size() - stream.pos()), count,
                         recordSize);
}

void readHeader(QIODevice &stream, TBezierCurve &curve, bool &closed, bool hasClosedByte)
{
    curve = TBezierCurve(fdt::ReadUInt16(stream) & 0xFF);
    if (hasClosedByte)
        closed = fdt::ReadByte(stream) != 0;
}

} // namespace

void TContour::SaveToProjectStream(QIODevice &StreamData) const
{
    fdt::TStreamWriter out(StreamData);
    out.WriteUInt16(quint16(fBezierCurve));
    out.WriteByte(fClosed ? 1 : 0);
    out.WriteUInt32(quint32(Count()));
    for (const TTrueTypePoint *p : fItems)
        p->SaveToProjectStream(out);
}

void TContour::LoadFromProjectStream(QIODevice &StreamData, quint32 aVersion)
{
    Clear();
    // Outlines are read by the million points: the fields are taken from the
    // stream's bytes by one reader, not a device call each.
    fdt::TStreamReader in(StreamData);
    fBezierCurve = TBezierCurve(in.ReadUInt16() & 0xFF);
    if (aVersion > 2)
        fClosed = in.ReadByte() != 0;
    const qint32 n = qint32(in.ReadUInt32());
    const qint64 count = countThatFits(in.Remaining(), n, kProjectPointSize);
    fItems.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        auto *p = new TTrueTypePoint;
        p->LoadFromProjectStream(in);
        Add(p);
    }
}

void TContour::SaveToStream(QIODevice &StreamData) const
{
    // The undo form counts points in 16 bits. A larger contour would be
    // recorded with a wrapped count and replay as garbage, so refuse it
    // before anything is written.
    if (Count() > 0xFFFF)
        throw EContourError(Format(QStringLiteral("The contour has %d points; an undo record holds at most 65535 points per contour"),
                                   {Count()}));
    fdt::WriteUInt16(StreamData, quint16(fBezierCurve));
    fdt::WriteByte(StreamData, fClosed ? 1 : 0);
    fdt::WriteUInt16(StreamData, quint16(Count()));
    for (const TTrueTypePoint *p : fItems)
        p->SaveToStream(StreamData);
}

void TContour::LoadFromStream(QIODevice &StreamData)
{
    Clear();
    readHeader(StreamData, fBezierCurve, fClosed, true);
    const qint64 count = countThatFits(StreamData, fdt::ReadUInt16(StreamData), kUndoPointSize);
    fItems.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        auto *p = new TTrueTypePoint;
        p->LoadFromStream(StreamData);
        Add(p);
    }
}

} // namespace vt
