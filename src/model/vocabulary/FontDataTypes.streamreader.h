// A reader of many small little-endian fields from a project or undo stream.
// Where the stream is a plain QBuffer (the usual case) the fields are taken
// from the buffer's bytes in place and the device's position is moved once,
// when the reader goes: a device call per field costs many times the field.
// Any other stream is read through the field routines of
// FontDataTypes.streams.h, field by field.
//
// The routines behave exactly as those of FontDataTypes.streams.h: a fixed
// field cut short by the end yields zeros for the missing bytes, a counted
// field that claims more than remains raises EStreamReadError.
//
// While a reader lives, its stream is only read through it; a routine that
// needs the stream itself gets it through Stream(), positioned where the
// reader is, and the reader carries on where that routine left it.
//
// It lives in FontDataTypes.streams.cpp, beside the field routines whose
// handling of plain buffers it shares.
#pragma once

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstring>

class QIODevice;

namespace vt::fdt {

class TStreamReader {
public:
    explicit TStreamReader(QIODevice &aStream);
    // Leaves the stream's position where the reader's is.
    ~TStreamReader();
    TStreamReader(const TStreamReader &) = delete;
    TStreamReader &operator=(const TStreamReader &) = delete;

    // The stream at the reader's position, for a routine that reads it
    // itself; call Resume() after it.
    QIODevice &Stream();
    // Carries on from the stream's position.
    void Resume();

    // The bytes left behind the position, or -1 when the stream cannot tell.
    qint64 Remaining() const;
    bool AtEnd() const;

    quint8 ReadByte() { return fInPlace ? fixed<1>()[0] : deviceByte(); }
    bool ReadBoolean() { return ReadByte() != 0; }
    quint16 ReadWord() { return fInPlace ? qFromLittleEndian<quint16>(fixed<2>().data()) : deviceWord(); }
    qint32 ReadInteger() { return qint32(ReadCardinal()); }
    quint32 ReadCardinal() { return fInPlace ? qFromLittleEndian<quint32>(fixed<4>().data()) : deviceCardinal(); }
    qint64 ReadInt64() { return fInPlace ? qFromLittleEndian<qint64>(fixed<8>().data()) : deviceInt64(); }
    float ReadSingle()
    {
        const quint32 bits = ReadCardinal();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double ReadDouble()
    {
        const qint64 bits = ReadInt64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Big-endian, as their namesakes in FontDataTypes.streams.h.
    quint16 ReadUInt16() { return fInPlace ? qFromBigEndian<quint16>(fixed<2>().data()) : deviceUInt16(); }
    quint32 ReadUInt32() { return fInPlace ? qFromBigEndian<quint32>(fixed<4>().data()) : deviceUInt32(); }
    // The counted fields.
    QString ReadString();
    QString ReadUTF16BEWithLength();
    void ReadMemoryStream(QByteArray &aTarget);

private:
    template <int N>
    std::array<unsigned char, N> fixed()
    {
        std::array<unsigned char, N> bytes;
        if (fEnd - fPosition >= N) [[likely]] {
            std::memcpy(bytes.data(), fData + fPosition, N);
            fPosition += N;
        } else {
            takeShort(bytes.data(), N);
        }
        return bytes;
    }
    void takeShort(unsigned char *aBytes, int aCount);
    void sync();
    quint8 deviceByte();
    quint16 deviceWord();
    quint32 deviceCardinal();
    qint64 deviceInt64();
    quint16 deviceUInt16();
    quint32 deviceUInt32();

    QIODevice &fStream;
    // Whether the fields come from the bytes of a plain buffer.
    bool fInPlace = false;
    const char *fData = nullptr;
    qint64 fEnd = 0;
    qint64 fPosition = 0;
};

} // namespace vt::fdt
