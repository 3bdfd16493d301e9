// Field routines over the platform's byte streams (QIODevice): big-endian for
// font tables, raw little-endian for project and undo streams, and the
// variable-length integers of WOFF 2.0, table checksums and padding.
//
// Every routine reads or writes exactly the bytes of its field at the stream's
// current position. A short read never reads outside the stream: the readers of
// fixed-size fields fill the bytes that did not arrive with zeros (so a
// ReadUInt16 at the end yields 0). The counted readers (ReadString,
// ReadMemoryStream) check their count against the bytes that remain and raise
// EStreamReadError instead.
//
// The routines live in vt::fdt: the framework's stream utilities have their own
// little-endian ReadInt32 / WriteInt32 over the same stream type.
#pragma once

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace vt::fdt {

// Reads up to size bytes; the rest of the buffer is zero-filled. Returns the
// number of bytes that arrived.
qint64 ReadBytesZeroFilled(QIODevice &stream, char *buffer, qint64 size);
// Reads exactly size bytes or raises EStreamReadError.
void ReadBytesChecked(QIODevice &stream, char *buffer, qint64 size);
// Reads exactly size bytes or raises EStreamReadError, for a reader of their
// own. Where the stream is a QBuffer the result is a view on the buffer's
// bytes, not a copy: it is only valid while that buffer's data is unchanged.
QByteArray ReadBytesShared(QIODevice &stream, qint64 size);
// The bytes that remain after the current position, or -1 when the stream
// cannot tell (a sequential device).
qint64 StreamRemaining(const QIODevice &stream);

// --- big-endian (font tables) ---
quint8 ReadUInt8(QIODevice &stream);
void WriteUInt8(QIODevice &stream, quint8 value);
quint8 ReadByte(QIODevice &stream);
void WriteByte(QIODevice &stream, quint8 value);
void WriteUInt8Ex(QIODevice &stream, quint8 value);
qint8 ReadInt8(QIODevice &stream);
void WriteInt8(QIODevice &stream, qint8 value);
qint16 ReadInt16(QIODevice &stream);
void WriteInt16(QIODevice &stream, qint16 value);
qint16 ReadFWord(QIODevice &stream);
void WriteFWord(QIODevice &stream, qint16 value);
quint16 ReadUInt16(QIODevice &stream);
void WriteUInt16(QIODevice &stream, quint16 value);
quint16 ReadUFWord(QIODevice &stream);
void WriteUFWord(QIODevice &stream, quint16 value);
quint32 ReadUInt24(QIODevice &stream);
void WriteUInt24(QIODevice &stream, quint32 value);
qint32 ReadInt32(QIODevice &stream);
void WriteInt32(QIODevice &stream, qint32 value);
quint32 ReadUInt32(QIODevice &stream);
void WriteUInt32(QIODevice &stream, quint32 value);
qint32 ReadFixed(QIODevice &stream);
void WriteFixed(QIODevice &stream, qint32 value);
void WriteFixedFromDouble(QIODevice &stream, double value);
double ReadF2Dot14(QIODevice &stream);
void WriteF2Dot14(QIODevice &stream, double value);
qint64 ReadLongDateTime(QIODevice &stream);
void WriteLongDateTime(QIODevice &stream, qint64 value);
// n from 1 to 4 bytes, most significant first.
quint64 ReadUIntN(QIODevice &stream, int byteCount);
// Writes the low n bytes of value; n below 1 writes one byte, above 4 four.
void WriteUIntN(QIODevice &stream, int byteCount, quint64 value);

// byteLength div 2 UTF-16 code units, big-endian, no length field. A short read
// keeps the code units that arrived.
QString ReadUTF16BE(QIODevice &stream, qint64 byteLength);
// At most 65535 code units.
void WriteUTF16BE(QIODevice &stream, const QString &text);
// A uint16 byte length, then the code units.
QString ReadUTF16BEWithLength(QIODevice &stream);
// At most 32767 code units, so that the length field always matches the text.
void WriteUTF16BEWithLength(QIODevice &stream, const QString &text);
// A length byte n and n bytes.
QByteArray ReadByteLengthString(QIODevice &stream);
// At most 255 bytes.
void WriteByteLengthString(QIODevice &stream, const QByteArray &bytes);
// n bytes in Windows-1252, no length field.
QString ReadAnsiChars(QIODevice &stream, qint64 count);
void WriteAnsiChars(QIODevice &stream, const QString &text);
// A big-endian uint32 size n, then n bytes. The target is cleared first.
void ReadMemoryStream(QIODevice &stream, QByteArray &target);
void WriteMemoryStream(QIODevice &stream, const QByteArray &source);

// --- WOFF 2.0 variable-length integers ---
quint16 Read255UInt16(QIODevice &stream);
void Write255UInt16(QIODevice &stream, quint16 value);
// Raises Exception("Invalid UintBase128-encoded") on a leading zero group, on
// overflow past 32 bits and after five bytes without an end.
quint32 ReadUIntBase128(QIODevice &stream);
void WriteUIntBase128(QIODevice &stream, quint32 value);

// --- raw little-endian (project and undo streams) ---
bool ReadBoolean(QIODevice &stream);
void WriteBoolean(QIODevice &stream, bool value);
qint16 ReadSmallInt(QIODevice &stream);
void WriteSmallInt(QIODevice &stream, qint16 value);
quint16 ReadWord(QIODevice &stream);
void WriteWord(QIODevice &stream, quint16 value);
qint32 ReadInteger(QIODevice &stream);
void WriteInteger(QIODevice &stream, qint32 value);
quint32 ReadCardinal(QIODevice &stream);
void WriteCardinal(QIODevice &stream, quint32 value);
quint32 ReadColor(QIODevice &stream);
void WriteColor(QIODevice &stream, quint32 value);
qint64 ReadInt64(QIODevice &stream);
void WriteInt64(QIODevice &stream, qint64 value);
float ReadSingle(QIODevice &stream);
void WriteSingle(QIODevice &stream, float value);
double ReadDouble(QIODevice &stream);
void WriteDouble(QIODevice &stream, double value);
// An int32 character count, then UTF-16LE code units; a count <= 0 gives an
// empty text; a count beyond the remaining bytes raises EStreamReadError.
QString ReadString(QIODevice &stream);
void WriteString(QIODevice &stream, const QString &text);

// --- checksums and alignment ---
// Sums the big-endian uint32 words of length bytes from offset, modulo 2^32.
// A tail of 1 to 3 bytes counts as one word padded with zeros, as in a padded
// table. Bytes beyond the end of the stream count as zeros.
quint32 CalcTableChecksum(QIODevice &stream, qint64 offset, qint64 length);
quint32 CalcTableChecksum(const QByteArray &data);
// Writes zero bytes until the position is a multiple of alignment (0 and 1 do
// nothing).
void PadStreamToAlignment(QIODevice &stream, int alignment);

bool SameMemoryStreams(const QByteArray &a, const QByteArray &b);

} // namespace vt::fdt
