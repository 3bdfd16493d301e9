// A reader and a writer of many small fields of a project or undo stream.
// Where the stream is a plain QBuffer (the usual case) the fields are taken
// from or put into the buffer's bytes in place and the device's position is
// moved once, when the reader or writer goes: a device call per field costs
// many times the field. Any other stream is read and written through the
// field routines of FontDataTypes.streams.h, field by field.
//
// The routines behave exactly as their namesakes there: a fixed field cut
// short by the end yields zeros for the missing bytes, a counted field that
// claims more than remains raises EStreamReadError, the bytes written are the
// same.
//
// While a reader or writer lives, its stream is only used through it; a
// routine that needs the stream itself gets it through Stream(), positioned
// where the reader or writer is, and Resume() carries on where that routine
// left it.
//
// Both live in FontDataTypes.streams.cpp, beside the field routines whose
// handling of plain buffers they share.
#pragma once

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstring>

class QIODevice;

namespace vt {
struct TCM;
}

namespace vt::fdt {

class TStreamReader {
public:
    explicit TStreamReader(QIODevice &aStream);
    // Leaves the stream's position where the reader's is.
    ~TStreamReader();
    TStreamReader(const TStreamReader &) = delete;
    TStreamReader &operator=(const TStreamReader &) = delete;

    // The stream at the reader's position, for a routine that reads it
    // itself (and leaves its bytes as they are); call Resume() after it.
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
    // As fdt::ReadMatrix.
    TCM ReadMatrix();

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
    // Where the device itself stands.
    qint64 fSynced = 0;
};

class TStreamWriter {
public:
    explicit TStreamWriter(QIODevice &aStream);
    // Leaves the stream's size and position where the written fields end.
    ~TStreamWriter();
    TStreamWriter(const TStreamWriter &) = delete;
    TStreamWriter &operator=(const TStreamWriter &) = delete;

    // The stream at the writer's position, for a routine that writes it
    // itself; call Resume() after it.
    QIODevice &Stream();
    // Carries on from the stream's position.
    void Resume();

    void WriteByte(quint8 aValue) { put(&aValue, 1); }
    void WriteBoolean(bool aValue) { WriteByte(aValue ? 1 : 0); }
    void WriteWord(quint16 aValue) { putLE(aValue); }
    void WriteInteger(qint32 aValue) { putLE(quint32(aValue)); }
    void WriteCardinal(quint32 aValue) { putLE(aValue); }
    void WriteInt64(qint64 aValue) { putLE(quint64(aValue)); }
    void WriteSingle(float aValue)
    {
        quint32 bits;
        std::memcpy(&bits, &aValue, sizeof bits);
        putLE(bits);
    }
    void WriteDouble(double aValue)
    {
        quint64 bits;
        std::memcpy(&bits, &aValue, sizeof bits);
        putLE(bits);
    }
    // Big-endian, as their namesakes in FontDataTypes.streams.h.
    void WriteUInt16(quint16 aValue) { putBE(aValue); }
    void WriteUInt32(quint32 aValue) { putBE(aValue); }
    // The counted fields.
    void WriteString(const QString &aText);
    void WriteUTF16BEWithLength(const QString &aText);
    void WriteMemoryStream(const QByteArray &aSource);
    // As fdt::WriteMatrix.
    void WriteMatrix(const TCM &aMatrix);

private:
    template <class T>
    void putLE(T aValue)
    {
        unsigned char bytes[sizeof(T)];
        qToLittleEndian<T>(aValue, bytes);
        put(bytes, sizeof(T));
    }
    template <class T>
    void putBE(T aValue)
    {
        unsigned char bytes[sizeof(T)];
        qToBigEndian<T>(aValue, bytes);
        put(bytes, sizeof(T));
    }
    void put(const void *aBytes, qint64 aCount)
    {
        if (fRoom - fPosition >= aCount) [[likely]] {
            std::memcpy(fData + fPosition, aBytes, size_t(aCount));
            fPosition += aCount;
            return;
        }
        putSlow(aBytes, aCount);
    }
    void putSlow(const void *aBytes, qint64 aCount);
    // aCount bytes to write at the position, which moves past them; null
    // where the stream is not written in place.
    char *room(qint64 aCount);
    void sync();

    QIODevice &fStream;
    bool fInPlace = false;
    // The buffer's array while it is written in place, grown beyond the data
    // up to fRoom; the data ends at the larger of fEnd and fPosition.
    char *fData = nullptr;
    qint64 fRoom = 0;
    qint64 fEnd = 0;
    qint64 fPosition = 0;
    // Where the device itself stands.
    qint64 fSynced = 0;
};

} // namespace vt::fdt
