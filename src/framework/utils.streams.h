// Stream routines shared by the readers and writers of fonts, projects, undo
// snapshots and text files. Streams are Qt's QIODevice; a memory stream is a
// QBuffer.
//
// Forms:
//   compressed block   uint32 LE uncompressed length, then one zlib stream
//                      (RFC 1950) at the fastest level
//   counted string     int32 LE count of UTF-16 units, then the units (LE)
//   counted list       int32 LE number of strings, then each counted string
//
// Every count read from a stream is checked against the bytes that remain
// before anything is allocated; a stream that ends early raises EReadError.
#pragma once

#include "framework/Exception.h"
#include "framework/Format.h"

#include <QByteArray>
#include <QIODeviceBase>
#include <QString>
#include <QStringList>

class QBuffer;
class QIODevice;

namespace vt {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A stream that delivers or takes fewer bytes than asked for.
VT_DECLARE_EXCEPTION(EReadError, Exception);
VT_DECLARE_EXCEPTION(EWriteError, Exception);
// zlib's own failures, with zlib's text.
VT_DECLARE_EXCEPTION(EZCompressionError, Exception);
VT_DECLARE_EXCEPTION(EZDecompressionError, Exception);

// The compressed block of some bytes and back. DecompressBlock inflates
// exactly the stored length; a block that yields fewer bytes raises EReadError,
// one shorter than its 4-byte length as well.
QByteArray CompressBlock(const QByteArray &data);
QByteArray DecompressBlock(const QByteArray &block);

// One plain zlib stream (RFC 1950) at a zlib level (-1: the default) and
// back. ZlibInflate grows its output with what the data yields; a stream that
// is damaged or ends early raises EZDecompressionError.
QByteArray ZlibCompress(const QByteArray &data, int level);
QByteArray ZlibInflate(const QByteArray &data);

// Replace the whole content of a memory stream by its compressed block (the
// position ends at the end) or a compressed block by its content (position 0).
// An error while decompressing leaves the stream empty.
void CompressStream(QBuffer &stream);
void DecompressStream(QBuffer &stream);

// Writes count bytes at an absolute position and returns to where the stream
// was; for lengths and offsets known only after the data behind them.
void WriteAtPosition(QIODevice &stream, const void *buffer, qint64 count, qint64 position);

void WriteInt32(QIODevice &stream, qint32 value);
qint32 ReadInt32(QIODevice &stream);

// Memory streams are read and written a few bytes at a time, and QIODevice's
// read and write pass every field through several layers of checks and
// virtual calls that cost far more than the bytes. A plain QBuffer (neither a
// subclass, nor in text or append mode) open for aAccess may therefore have
// its array read and written in place by the field routines, which move only
// the device's position (QBuffer's own pos and seek add nothing to the
// device's inside its array), so that pos(), seek() and transactions see
// what read and write would have left. Null for any other device. The
// in-place write raises no queued bytesWritten signal; nothing listens to a
// stream buffer's signals.
QBuffer *PlainBuffer(QIODevice &aStream, QIODeviceBase::OpenModeFlag aAccess);

void WriteUnicodeString(QIODevice &stream, const QString &text);
QString ReadUnicodeString(QIODevice &stream);

void SaveStringsToStream(const QStringList &strings, QIODevice &stream);
// Clears the list first; on an error the list keeps the strings read so far.
void LoadStringsFromStream(QStringList &strings, QIODevice &stream);

// UTF-8 without byte-order mark, lines joined by "\n", no line break after the
// last line. Raise EWriteError / EReadError when the file cannot be written or
// read.
void SaveToFileUTF8(const QStringList &list, const QString &fileName);
// UTF-8 unless the file starts with a byte-order mark, which then decides.
void LoadFromFileUTF8(QStringList &list, const QString &fileName);

void AddFmt(QStringList &list, const QString &format, std::initializer_list<FormatArg> args);

// Reads exactly count bytes or raises EReadError; never allocates more than
// the stream can still deliver.
QByteArray ReadExactly(QIODevice &stream, qint64 count);
// Writes all bytes or raises EWriteError.
void WriteExactly(QIODevice &stream, const void *buffer, qint64 count);

} // namespace vt
