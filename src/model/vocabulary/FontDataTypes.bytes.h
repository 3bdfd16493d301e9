// Field routines over a byte buffer held in memory: a reading cursor and an
// appending writer, big-endian for font tables and little-endian for project
// data.
//
// TByteReader never reads outside its buffer. A field that runs past the end
// yields zero for the missing bytes, leaves the cursor at the end and sets
// Overrun(). Table parsers check counts first: Require raises FontException when
// count x elementSize bytes do not remain, before any loop or allocation.
#pragma once

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <utility>

namespace vt {

class TByteReader {
public:
    TByteReader() = default;
    TByteReader(const char *data, qsizetype size);
    // The reader does not copy: the array must outlive it.
    explicit TByteReader(const QByteArray &data) : TByteReader(data.constData(), data.size()) {}
    explicit TByteReader(QByteArray &&) = delete;

    qsizetype Position() const { return fPosition; }
    qsizetype Size() const { return fSize; }
    qsizetype Remaining() const { return fSize - fPosition; }
    bool AtEnd() const { return fPosition >= fSize; }
    // True once a read wanted bytes beyond the end.
    bool Overrun() const { return fOverrun; }
    bool CanRead(qint64 count) const { return count >= 0 && count <= Remaining(); }

    // Raises FontException unless 0 <= position <= Size().
    void Seek(qint64 position);
    // Moves forward; past the end the cursor stops at the end and Overrun() is set.
    void Skip(qint64 count);
    // Raises FontException ("<what>: <n> bytes needed, <m> left") unless
    // count x elementSize bytes remain.
    void Require(qint64 count, qint64 elementSize = 1, const char *what = "data") const;
    // A reader over count bytes from the current position (clamped to what
    // remains); the cursor moves past them.
    TByteReader SubReader(qint64 count);
    // A reader over [offset, offset + length) of the whole buffer; raises
    // FontException when the range does not lie inside it.
    TByteReader Slice(qint64 offset, qint64 length) const;
    const char *Data() const { return fData; }

    // big-endian
    // The fixed-size fields are read straight from the buffer while they lie
    // inside it, inline: the table readers call them hundreds of thousands of
    // times per font, and a call costs as much as the field itself.
    quint8 ReadUInt8()
    {
        if (fPosition < fSize) [[likely]]
            return quint8(fData[fPosition++]);
        return quint8(takeBigEndian(1));
    }
    qint8 ReadInt8() { return qint8(ReadUInt8()); }
    quint16 ReadUInt16()
    {
        if (fSize - fPosition >= 2) [[likely]] {
            const auto *p = reinterpret_cast<const unsigned char *>(fData + fPosition);
            fPosition += 2;
            return quint16((p[0] << 8) | p[1]);
        }
        return quint16(takeBigEndian(2));
    }
    qint16 ReadInt16() { return qint16(ReadUInt16()); }
    quint32 ReadUInt24();
    quint32 ReadUInt32()
    {
        if (fSize - fPosition >= 4) [[likely]] {
            const auto *p = reinterpret_cast<const unsigned char *>(fData + fPosition);
            fPosition += 4;
            return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        }
        return takeBigEndian(4);
    }
    qint32 ReadInt32() { return qint32(ReadUInt32()); }
    qint32 ReadFixed();
    double ReadF2Dot14();
    qint64 ReadLongDateTime();
    quint64 ReadUIntN(int byteCount);
    quint16 Read255UInt16();
    // Raises FontException("Invalid UintBase128-encoded").
    quint32 ReadUIntBase128();
    QString ReadUTF16BE(qint64 byteLength);

    // little-endian
    quint16 ReadUInt16LE();
    qint16 ReadInt16LE();
    quint32 ReadUInt32LE();
    qint32 ReadInt32LE();
    qint64 ReadInt64LE();
    float ReadSingleLE();
    double ReadDoubleLE();

    // count bytes; fewer when the buffer ends first (Overrun() is then set).
    QByteArray ReadBytes(qint64 count);

private:
    // Copies up to n bytes to out, zero-filling what is missing.
    void Take(unsigned char *out, int n);
    // A field of n (at most 4) bytes through Take: the reads near the end.
    quint32 takeBigEndian(int n);

    const char *fData = nullptr;
    qsizetype fSize = 0;
    qsizetype fPosition = 0;
    bool fOverrun = false;
};

// Appends fields to a byte array it owns.
class TByteWriter {
public:
    const QByteArray &Data() const { return fData; }
    QByteArray TakeData() { return std::exchange(fData, QByteArray()); }
    qsizetype Position() const { return fData.size(); }
    // Room for that many bytes in all, so large outputs grow once.
    void Reserve(qsizetype size) { fData.reserve(size); }

    // big-endian
    void WriteUInt8(quint8 v);
    void WriteInt8(qint8 v) { WriteUInt8(quint8(v)); }
    void WriteUInt16(quint16 v);
    void WriteInt16(qint16 v) { WriteUInt16(quint16(v)); }
    void WriteUInt24(quint32 v);
    void WriteUInt32(quint32 v);
    void WriteInt32(qint32 v) { WriteUInt32(quint32(v)); }
    void WriteFixed(qint32 v) { WriteUInt32(quint32(v)); }
    void WriteF2Dot14(double v);
    void WriteLongDateTime(qint64 v);
    void WriteUIntN(int byteCount, quint64 v);
    void Write255UInt16(quint16 v);
    void WriteUIntBase128(quint32 v);
    void WriteUTF16BE(const QString &text);

    // little-endian
    void WriteUInt16LE(quint16 v);
    void WriteUInt32LE(quint32 v);
    void WriteInt32LE(qint32 v) { WriteUInt32LE(quint32(v)); }
    void WriteInt64LE(qint64 v);
    void WriteSingleLE(float v);
    void WriteDoubleLE(double v);

    void WriteBytes(const QByteArray &bytes);
    // Zero bytes until the size is a multiple of alignment.
    void Pad(int alignment);
    // Overwrites a big-endian uint16 / uint32 at an earlier position (offsets
    // known only after the data that follows).
    void PatchUInt16(qsizetype position, quint16 v);
    void PatchUInt32(qsizetype position, quint32 v);

private:
    QByteArray fData;
};

} // namespace vt
