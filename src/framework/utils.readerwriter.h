// Typed values to bytes in memory and back.
//
// A writer appends values to a buffer it owns (65,536 bytes at first, growing
// by the larger of the write and 65,536 bytes); a reader walks a block it is
// given, checks every read against the block's end and converts what it finds
// into the kind asked for. Every value is framed by BeginValue/EndValue hooks
// that receive its one-letter kind tag: the binary writer and reader leave them
// empty (bare little-endian payloads); the tagged serializer fills them in.
//
// Kind tags: "0" null, "a" 8-bit character, "A" 8-bit string, "b" Boolean,
// "B" unsigned 8-bit, "c" unsigned 32-bit, "x" raw block, "E" 80-bit extended,
// "i" signed 32-bit, "I" signed 64-bit, "r" raw byte string, "S" signed 8-bit,
// "f" 32-bit float, "s" signed 16-bit, "w" UTF-16 character, "U" UTF-16 string,
// "m" unsigned 16-bit, "C" unsigned 64-bit, "W" UTF-16 string (read side only).
#pragma once

#include "framework/utils.exceptions.h"

#include <QByteArray>
#include <QString>

namespace vt {

VT_DECLARE_EXCEPTION(EWriteException, Exception);
VT_DECLARE_EXCEPTION(EReadException, Exception);

// The 80-bit extended value. Its bytes are produced and parsed by an explicit
// codec (64-bit significand with explicit integer bit, 15-bit exponent biased
// by 16383, sign), never by copying the machine's representation.
using Extended = long double;
void EncodeExtended(Extended value, unsigned char (&bytes)[10]);
Extended DecodeExtended(const unsigned char (&bytes)[10]);

class TCustomWriter : public TObjectEx {
public:
    TCustomWriter();
    ~TCustomWriter() override;
    TCustomWriter(const TCustomWriter &) = delete;
    TCustomWriter &operator=(const TCustomWriter &) = delete;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EWriteException>; }

    virtual void InternalWrite(const void *source, qint64 count);
    virtual void BeginValue(char tag, qint64 size);
    virtual void EndValue(char tag);

    virtual void WriteNull() = 0;
    virtual void Write(char value) = 0;                          // "a"
    virtual void WriteAnsiString(const QByteArray &value) = 0;   // "A"
    virtual void Write(bool value) = 0;                          // "b"
    virtual void Write(quint8 value) = 0;                        // "B"
    virtual void Write(quint32 value) = 0;                       // "c"
    virtual void Write(const void *data, qint64 size) = 0;       // "x"
    virtual void Write(Extended value) = 0;                      // "E"
    virtual void Write(qint32 value) = 0;                        // "i"
    virtual void Write(qint64 value) = 0;                        // "I"
    virtual void Write(const QByteArray &value) = 0;             // "r"
    virtual void Write(qint8 value) = 0;                         // "S"
    virtual void Write(float value) = 0;                         // "f"
    virtual void Write(qint16 value) = 0;                        // "s"
    virtual void Write(char16_t value) = 0;                      // "w"
    virtual void Write(const QString &value) = 0;                // "U"
    virtual void Write(quint16 value) = 0;                       // "m"
    virtual void Write(quint64 value) = 0;                       // "C"

    void Write(double value) { Write(Extended(value)); }
    void Write(QChar value) { Write(char16_t(value.unicode())); }
    void Write(const char *) = delete; // say QString or QByteArray
    void WriteInteger(qint32 value) { Write(value); }

    // Copies of the bytes written so far; the writer keeps them.
    QByteArray AsRawByteString() const;
    QByteArray GetBytes() const;

    qint64 Size() const { return fSize; }
    qint64 Capacity() const { return fMaxSize; }

private:
    char *fDataOrg = nullptr;
    qint64 fSize = 0;
    qint64 fMaxSize = 0;
};

class TCustomReader : public TObjectEx {
public:
    // Works in place on the block. With aOwns the block was allocated with
    // std::malloc and is freed with the reader.
    TCustomReader(const void *aData, qint64 aSize, bool aOwns);
    // Keeps a (shared) copy of the array alive for the reader's lifetime.
    explicit TCustomReader(const QByteArray &aData);
    ~TCustomReader() override;
    TCustomReader(const TCustomReader &) = delete;
    TCustomReader &operator=(const TCustomReader &) = delete;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EReadException>; }

    // Checked copies: past the end they raise "InternalRead: Insufficient data
    // available" ("InternalPeek: ...") and consume nothing.
    void InternalRead(void *destination, qint64 count);
    void InternalPeek(void *destination, qint64 count);

    virtual void EndValue(char tag);
    virtual void BeginValue(char &tag, qint64 &size);

    virtual void Read(char &value) = 0;                                      // "a"
    virtual void ReadAnsiString(QByteArray &value, quint32 limit) = 0;       // "A"
    virtual void Read(bool &value) = 0;                                      // "b"
    virtual void Read(quint8 &value) = 0;                                    // "B"
    virtual void Read(quint32 &value) = 0;                                   // "c"
    virtual void Read(void *data, qint64 size) = 0;                          // "x"
    virtual void Read(Extended &value) = 0;                                  // "E"
    virtual void Read(qint32 &value) = 0;                                    // "i"
    virtual void Read(qint64 &value) = 0;                                    // "I"
    virtual void ReadRawByteString(QByteArray &value, quint32 limit) = 0;    // "r"
    virtual void Read(qint8 &value) = 0;                                     // "S"
    virtual void Read(float &value) = 0;                                     // "f"
    virtual void Read(qint16 &value) = 0;                                    // "s"
    virtual void Read(char16_t &value) = 0;                                  // "w"
    virtual void Read(QString &value) = 0;                                   // "U"
    virtual void Read(quint16 &value) = 0;                                   // "m"
    virtual void Read(quint64 &value) = 0;                                   // "C"
    virtual void ReadNull() = 0;                                             // "0"

    char ReadAnsiChar();
    QByteArray ReadAnsiString();
    bool ReadBoolean();
    quint8 ReadByte();
    quint32 ReadCardinal();
    Extended ReadExtended();
    qint64 ReadInt64();
    qint32 ReadInteger();
    QByteArray ReadRawByteString();
    qint8 ReadShortInt();
    float ReadSingle();
    qint16 ReadSmallInt();
    QString ReadString();
    quint64 ReadUInt64();
    char16_t ReadWideChar();
    QString ReadWideString();
    quint16 ReadWord();

    qint64 Position() const { return fPos; }
    qint64 Size() const { return fSize; }
    qint64 Remaining() const { return fSize - fPos; }

private:
    QByteArray fHolder;
    const unsigned char *fData = nullptr;
    const unsigned char *fCursor = nullptr;
    qint64 fSize = 0;
    qint64 fPos = 0;
    bool fOwns = false;
};

class TBinaryWriter : public TCustomWriter {
public:
    using TCustomWriter::Write;

    void WriteNull() override;
    void Write(char value) override;
    void WriteAnsiString(const QByteArray &value) override;
    void Write(bool value) override;
    void Write(quint8 value) override;
    void Write(quint32 value) override;
    void Write(const void *data, qint64 size) override;
    void Write(Extended value) override;
    void Write(qint32 value) override;
    void Write(qint64 value) override;
    void Write(const QByteArray &value) override;
    void Write(qint8 value) override;
    void Write(float value) override;
    void Write(qint16 value) override;
    void Write(char16_t value) override;
    void Write(const QString &value) override;
    void Write(quint16 value) override;
    void Write(quint64 value) override;

private:
    void WriteValue(char tag, const void *payload, qint64 size);
};

class TBinaryReader : public TCustomReader {
public:
    using TCustomReader::TCustomReader;
    using TCustomReader::ReadAnsiString;
    using TCustomReader::ReadRawByteString;

    void Read(char &value) override;
    void ReadAnsiString(QByteArray &value, quint32 limit) override;
    void Read(bool &value) override;
    void Read(quint8 &value) override;
    void Read(quint32 &value) override;
    void Read(void *data, qint64 size) override;
    void Read(Extended &value) override;
    void Read(qint32 &value) override;
    void Read(qint64 &value) override;
    void ReadRawByteString(QByteArray &value, quint32 limit) override;
    void Read(qint8 &value) override;
    void Read(float &value) override;
    void Read(qint16 &value) override;
    void Read(char16_t &value) override;
    void Read(QString &value) override;
    void Read(quint16 &value) override;
    void Read(quint64 &value) override;
    void ReadNull() override;

private:
    [[noreturn]] void RaiseConvert(char found, char requested) const;
    QByteArray ReadBytes(qint64 count);
};

} // namespace vt
