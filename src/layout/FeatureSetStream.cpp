#include "layout/FeatureSetStream.h"

#include "framework/utils.streams.h"

#include <QtEndian>
#include <cstring>

namespace vt::fss {

namespace {
template <class T>
void WriteLE(QIODevice &s, T v)
{
    T le = qToLittleEndian(v);
    WriteExactly(s, &le, sizeof le);
}

template <class T>
T ReadLE(QIODevice &s)
{
    const QByteArray bytes = ReadExactly(s, sizeof(T));
    T v;
    std::memcpy(&v, bytes.constData(), sizeof v);
    return qFromLittleEndian(v);
}
} // namespace

void WriteU8(QIODevice &s, quint8 v) { WriteExactly(s, &v, 1); }
void WriteU16(QIODevice &s, quint16 v) { WriteLE(s, v); }
void WriteI32(QIODevice &s, qint32 v) { WriteLE(s, v); }
void WriteI32At(QIODevice &s, qint64 aPosition, qint32 v)
{
    const qint64 end = s.pos();
    s.seek(aPosition);
    WriteI32(s, v);
    s.seek(end);
}
void WriteU32(QIODevice &s, quint32 v) { WriteLE(s, v); }
void WriteF64(QIODevice &s, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteLE(s, bits);
}
void WriteF32(QIODevice &s, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteLE(s, bits);
}
void WriteText(QIODevice &s, const QString &t) { WriteUnicodeString(s, t); }
void WriteBytes(QIODevice &s, const QByteArray &b)
{
    WriteU32(s, quint32(b.size()));
    WriteExactly(s, b.constData(), b.size());
}

quint8 ReadU8(QIODevice &s) { return quint8(ReadExactly(s, 1).at(0)); }
quint16 ReadU16(QIODevice &s) { return ReadLE<quint16>(s); }
qint32 ReadI32(QIODevice &s) { return ReadLE<qint32>(s); }
quint32 ReadU32(QIODevice &s) { return ReadLE<quint32>(s); }
double ReadF64(QIODevice &s)
{
    const quint64 bits = ReadLE<quint64>(s);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
float ReadF32(QIODevice &s)
{
    const quint32 bits = ReadLE<quint32>(s);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
QString ReadText(QIODevice &s) { return ReadUnicodeString(s); }
QByteArray ReadBytes(QIODevice &s)
{
    const qint32 n = ReadCount(s, 1);
    return ReadExactly(s, n);
}

qint32 ReadCount(QIODevice &s, int aMinSize)
{
    const qint32 n = ReadI32(s);
    if (n < 0 || qint64(n) * aMinSize > s.bytesAvailable())
        throw EReadError(QStringLiteral("Stream read error: count %1 exceeds the data").arg(n));
    return n;
}

} // namespace vt::fss
