// The two stream forms of a contour: the project form (path elements of
// project files and of the outline's universal stream) and the compact undo
// form. Neither carries the working flags of the points.
#include "model/outlines/Contour.h"

#include <QIODevice>

namespace vt {

namespace {

constexpr qint64 kProjectPointSize = 18;
constexpr qint64 kUndoPointSize = 17;

// A count read from a stream never asks for more records than the bytes left
// can hold; a truncated stream simply yields fewer points.
qint64 countThatFits(QIODevice &stream, qint64 count, qint64 recordSize)
{
    if (count <= 0)
        return 0;
    if (stream.isSequential())
        return count;
    const qint64 left = std::max<qint64>(0, stream.size() - stream.pos());
    return std::min(count, left / recordSize);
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
    fdt::WriteUInt16(StreamData, quint16(fBezierCurve));
    fdt::WriteByte(StreamData, fClosed ? 1 : 0);
    fdt::WriteUInt32(StreamData, quint32(Count()));
    for (const TTrueTypePoint *p : fItems)
        p->SaveToProjectStream(StreamData);
}

void TContour::LoadFromProjectStream(QIODevice &StreamData, quint32 aVersion)
{
    Clear();
    readHeader(StreamData, fBezierCurve, fClosed, aVersion > 2);
    const qint32 n = qint32(fdt::ReadUInt32(StreamData));
    const qint64 count = countThatFits(StreamData, n, kProjectPointSize);
    fItems.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        auto *p = new TTrueTypePoint;
        p->LoadFromProjectStream(StreamData);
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
