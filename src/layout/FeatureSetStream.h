// Little-endian field routines of the feature-set records. Every read that
// runs past the end raises the stream's read error.
#pragma once

#include <QIODevice>
#include <QString>

namespace vt::fss {

void WriteU16(QIODevice &s, quint16 v);
void WriteI32(QIODevice &s, qint32 v);
// Fills in a count left open at aPosition; the stream stays at its end.
void WriteI32At(QIODevice &s, qint64 aPosition, qint32 v);
void WriteU32(QIODevice &s, quint32 v);
void WriteF64(QIODevice &s, double v);
void WriteF32(QIODevice &s, float v);
void WriteText(QIODevice &s, const QString &t);
void WriteBytes(QIODevice &s, const QByteArray &b); // u32 length, then the bytes

quint8 ReadU8(QIODevice &s);
quint16 ReadU16(QIODevice &s);
qint32 ReadI32(QIODevice &s);
quint32 ReadU32(QIODevice &s);
double ReadF64(QIODevice &s);
float ReadF32(QIODevice &s);
QString ReadText(QIODevice &s);
QByteArray ReadBytes(QIODevice &s);
void WriteU8(QIODevice &s, quint8 v);
// A count that the remaining bytes cannot hold at aMinSize bytes each raises.
qint32 ReadCount(QIODevice &s, int aMinSize);

} // namespace vt::fss
