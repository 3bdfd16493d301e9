#include "layout/FeatureSetStream.h"

#include "framework/utils.streams.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>

namespace vt::fss {

namespace {
// As WriteExactly: a plain buffer's array takes the bytes in place and grows
// as QBuffer grows it.
void WriteField(QIODevice &s, const void *aBytes, qint64 aSize)
{
    QBuffer *plain = PlainBuffer(s, QIODevice::WriteOnly);
    if (!plain) {
        WriteExactly(s, aBytes, aSize);
        return;
    }
    QByteArray &data = plain->buffer();
    const qint64 pos = plain->QIODevice::pos();
    if (pos + aSize > data.size())
        data.resize(qsizetype(pos + aSize));
    std::memcpy(data.data() + pos, aBytes, size_t(aSize));
    plain->QIODevice::seek(pos + aSize);
}

template <class T>
void WriteLE(QIODevice &s, T v)
{
    T le = qToLittleEndian(v);
    WriteField(s, &le, sizeof le);
}

// The layout of a project is read from a plain QBuffer as a few hundred
// thousand small fields: a byte array and a device read per field cost many
// times the field, so a plain buffer's bytes are taken in place and only the
// device's position moved (QBuffer's own pos and seek add nothing to the
// device's inside its array). What ReadExactly raises, and where it leaves
// the position, stays: aSize bytes that are not left raise before anything
// is taken. Null for other devices, which read through ReadExactly.
const char *TakeInPlace(QIODevice &s, qint64 aSize)
{
    QBuffer *plain = PlainBuffer(s, QIODevice::ReadOnly);
    if (!plain)
        return nullptr;
    const QByteArray &data = plain->data();
    const qint64 pos = plain->QIODevice::pos();
    if (data.size() - pos < aSize)
        throw EReadError(QStringLiteral("Stream read error"));
    plain->QIODevice::seek(pos + aSize);
    return data.constData() + pos;
}

template <class T>
T ReadLE(QIODevice &s)
{
    T v;
    if (const char *bytes = TakeInPlace(s, sizeof v))
        std::memcpy(&v, bytes, sizeof v);
    else
        std::memcpy(&v, ReadExactly(s, sizeof v).constData(), sizeof v);
    return qFromLittleEndian(v);
}
} // namespace

void WriteU8(QIODevice &s, quint8 v) { WriteField(s, &v, 1); }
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
void WriteText(QIODevice &s, const QString &t)
{
    // As WriteUnicodeString, with the fields put in place.
    WriteI32(s, qint32(t.size()));
    if (t.isEmpty())
        return;
    QByteArray units(t.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(t.utf16(), t.size(), units.data());
    WriteField(s, units.constData(), units.size());
}
void WriteBytes(QIODevice &s, const QByteArray &b)
{
    WriteU32(s, quint32(b.size()));
    WriteExactly(s, b.constData(), b.size());
}

quint8 ReadU8(QIODevice &s) { return ReadLE<quint8>(s); }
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
QString ReadText(QIODevice &s)
{
    // As ReadUnicodeString, with the fields taken in place.
    const qint32 count = ReadI32(s);
    if (count <= 0)
        return QString();
    const qint64 size = qint64(count) * 2;
    const char *units = TakeInPlace(s, size);
    QByteArray read;
    if (!units) {
        read = ReadExactly(s, size);
        units = read.constData();
    }
    QString result(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(units, count, result.data());
    return result;
}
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
