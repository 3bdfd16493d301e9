/*
 * Moves integers, strings, string lists and zlib-packed blocks between memory and Qt devices. The
 * integer and string routines all go through ReadExactly and WriteExactly, so a short transfer
 * becomes an exception in one place and the callers need no checks of their own. Nothing in the
 * data names its type, so reads have to follow the order of the writes. CompressBlock and
 * DecompressBlock each borrow a zlib state kept per thread and reset it at the start of a call,
 * and CompressStream and DecompressStream apply them to a whole QBuffer.
 */
#include "framework/utils.streams.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace vt {

namespace {

const QString kReadError = QStringLiteral("Stream read error");
const QString kWriteError = QStringLiteral("Stream write error");

// The text is looked up from the code alone, so this also serves calls such as compress2 that
// expose no z_stream.
[[noreturn]] void RaiseZlib(int code, bool compressing)
{
    const QString text = QString::fromLatin1(zError(code));
    if (compressing)
        throw EZCompressionError(text);
    throw EZDecompressionError(text);
}

// Setting up a zlib state allocates and clears a few hundred kilobytes, more
// than packing a small block costs; each thread keeps one of either kind and
// resets it between blocks.
struct TDeflater {
    // Zeroing leaves the allocator pointers null, which makes zlib use its own. It has to stay
    // declared before fReady, whose initializer already uses it.
    z_stream fZ{};
    bool fReady = deflateInit(&fZ, Z_BEST_SPEED) == Z_OK;
    ~TDeflater()
    {
        // Only a state that was set up may be ended.
        if (fReady)
            deflateEnd(&fZ);
    }
};

struct TInflater {
    z_stream fZ{};
    bool fReady = inflateInit(&fZ) == Z_OK;
    ~TInflater()
    {
        if (fReady)
            inflateEnd(&fZ);
    }
};

// The bytes a stream can still deliver, or -1 when a sequential stream cannot
// tell.
qint64 Remaining(const QIODevice &stream)
{
    // Size and position mean nothing on a sequential device, so the subtraction below would give a
    // false limit.
    if (stream.isSequential())
        return -1;
    // A position beyond the end counts as 0 bytes left, which keeps -1 free for the sequential
    // case.
    return std::max<qint64>(0, stream.size() - stream.pos());
}

} // namespace

QByteArray ReadExactly(QIODevice &stream, qint64 count)
{
    // A negative count can come straight from a damaged length field.
    if (count < 0)
        throw EReadError(kReadError);
    const qint64 remaining = Remaining(stream);
    // Refused before anything is allocated or consumed: with 10 bytes left, a count of 12 raises
    // here and the position stays put.
    if (remaining >= 0 && count > remaining)
        throw EReadError(kReadError);
    QByteArray result;
    if (remaining >= 0) {
        result.resize(count);
        if (count > 0 && stream.read(result.data(), count) != count)
            throw EReadError(kReadError);
        return result;
    }
    // A pipe or socket: grow with what arrives, never by the claimed count.
    constexpr qint64 kChunk = 65536;
    while (result.size() < count) {
        // A count of 150000 asks for at most 65536, 65536 and 18928 bytes. A shorter part is fine,
        // as the next round asks for the rest.
        const qint64 want = std::min(kChunk, count - result.size());
        const QByteArray part = stream.read(want);
        // An empty part ends the attempt, since the loop does not wait for more data to arrive.
        if (part.isEmpty())
            throw EReadError(kReadError);
        result.append(part);
    }
    return result;
}

void WriteExactly(QIODevice &stream, const void *buffer, qint64 count)
{
    // With nothing to write the buffer is not looked at, so it may be null.
    if (count <= 0)
        return;
    if (stream.write(static_cast<const char *>(buffer), count) != count)
        throw EWriteError(kWriteError);
}

QByteArray CompressBlock(const QByteArray &data)
{
    thread_local TDeflater deflater;
    z_stream &z = deflater.fZ;
    if (!deflater.fReady)
        RaiseZlib(Z_MEM_ERROR, true);
    // The reset discards whatever the previous block left in the state, including one that ended
    // in an exception.
    int code = deflateReset(&z);
    if (code != Z_OK)
        RaiseZlib(code, true);
    const uLong bound = compressBound(uLong(data.size()));
    // Four bytes in front of the worst-case packed size hold the length; the array is cut to its
    // real size at the end.
    QByteArray result(qsizetype(4 + bound), Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(quint64(data.size()) & 0xFFFFFFFFu), result.data());
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.next_out = reinterpret_cast<Bytef *>(result.data() + 4);
    // zlib counts in 32 bits; larger blocks go through in slices.
    qint64 inLeft = data.size();
    qint64 outLeft = qint64(bound);
    do {
        const uInt inSlice = uInt(std::min<qint64>(inLeft, std::numeric_limits<uInt>::max()));
        const uInt outSlice = uInt(std::min<qint64>(outLeft, std::numeric_limits<uInt>::max()));
        z.avail_in = inSlice;
        z.avail_out = outSlice;
        // Z_FINISH may be passed only once the slice covers all the remaining input; before that,
        // zlib must expect more.
        code = deflate(&z, inLeft > inSlice ? Z_NO_FLUSH : Z_FINISH);
        // What zlib left in avail_in and avail_out was not used, so only the difference is
        // deducted. The next_in and next_out pointers are advanced by zlib itself.
        inLeft -= inSlice - z.avail_in;
        outLeft -= outSlice - z.avail_out;
    } while (code == Z_OK);
    if (code != Z_STREAM_END)
        RaiseZlib(code, true);
    // The bound less the unused room is the packed size: with a bound of 100 and 60 left over, 4 +
    // 40 = 44 bytes remain.
    result.resize(qsizetype(4 + (qint64(bound) - outLeft)));
    return result;
}

QByteArray DecompressBlock(const QByteArray &block)
{
    if (block.size() < 4)
        throw EReadError(kReadError);
    const quint32 expected = qFromLittleEndian<quint32>(block.constData());

    thread_local TInflater inflater;
    z_stream &z = inflater.fZ;
    if (!inflater.fReady)
        RaiseZlib(Z_MEM_ERROR, false);
    int code = inflateReset(&z);
    if (code != Z_OK)
        RaiseZlib(code, false);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData() + 4));
    z.avail_in = uInt(block.size() - 4);

    // The stored length is not trusted for the allocation: the output grows
    // with what the data really yields.
    QByteArray out;
    qint64 produced = 0;
    // For a stored length of 0 the loop is skipped and the result is empty.
    while (produced < qint64(expected)) {
        if (produced == out.size()) {
            // Doubles from 64 KiB but stops at the stored length: for 200000 the sizes are 65536,
            // 131072 and 200000. The output can therefore not outgrow that length.
            const qint64 grown = std::min<qint64>(expected, std::max<qint64>(65536, out.size() * 2));
            out.resize(grown);
        }
        z.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        const uInt before = z.avail_out;
        code = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        // Running out of input is not raised as a zlib error here; the length check after the loop
        // turns it into EReadError.
        if (code == Z_STREAM_END || (code == Z_BUF_ERROR && z.avail_in == 0))
            break;
        if (code != Z_OK && code != Z_BUF_ERROR)
            RaiseZlib(code, false);
    }
    if (produced < qint64(expected))
        throw EReadError(kReadError);
    out.resize(produced);
    return out;
}

QByteArray ZlibCompress(const QByteArray &data, int level)
{
    uLongf bound = compressBound(uLong(data.size()));
    QByteArray result(qsizetype(bound), Qt::Uninitialized);
    // compress2 takes the capacity in bound and replaces it with the packed size, which the resize
    // below relies on.
    const int code = compress2(reinterpret_cast<Bytef *>(result.data()), &bound,
                               reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), level);
    if (code != Z_OK)
        RaiseZlib(code, true);
    result.resize(qsizetype(bound));
    return result;
}

QByteArray ZlibInflate(const QByteArray &data)
{
    z_stream z{};
    int code = inflateInit(&z);
    if (code != Z_OK)
        RaiseZlib(code, false);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    QByteArray out;
    qint64 produced = 0;
    code = Z_OK;
    while (code != Z_STREAM_END) {
        // The size doubles up to 256 MiB and then grows by 256 MiB a step, so 512 MiB is followed
        // by 768 MiB. The free room always fits zlib's 32-bit counter.
        if (produced == out.size())
            out.resize(std::max<qint64>(65536, std::min<qint64>(out.size() * 2, out.size() + (qint64(1) << 28))));
        z.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        const uInt before = z.avail_out;
        code = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        if (code == Z_STREAM_END)
            break;
        // Input used up before the stream's end: the data was cut short.
        const bool truncated = code == Z_BUF_ERROR && z.avail_in == 0;
        // Truncation is reported as a data error, because zlib's own code for it speaks of a
        // buffer. Empty input ends here too.
        if ((code != Z_OK && code != Z_BUF_ERROR) || truncated) {
            // This state is a plain local with no destructor, so it must be released before the
            // exception leaves.
            inflateEnd(&z);
            RaiseZlib(truncated ? Z_DATA_ERROR : code, false);
        }
    }
    inflateEnd(&z);
    out.resize(produced);
    return out;
}

void CompressStream(QBuffer &stream)
{
    // The whole buffer is packed, wherever the position stands.
    const QByteArray compressed = CompressBlock(stream.data());
    stream.buffer() = compressed;
    stream.seek(stream.buffer().size());
}

void DecompressStream(QBuffer &stream)
{
    // This copy keeps the packed bytes alive while the stream is emptied ahead of the call that
    // may throw.
    const QByteArray block = stream.data();
    stream.buffer().clear();
    stream.seek(0);
    stream.buffer() = DecompressBlock(block);
    stream.seek(0);
}

void WriteAtPosition(QIODevice &stream, const void *buffer, qint64 count, qint64 position)
{
    // Bytes already in a plain buffer are overwritten where they lie, with
    // no seeks there and back.
    if (QBuffer *plain = PlainBuffer(stream, QIODevice::WriteOnly);
        plain && position >= 0 && count >= 0 && position + count <= plain->buffer().size()) {
        // In a buffer of 100 bytes, 4 bytes at 96 are patched here, while 4 bytes at 98 would pass
        // the end and take the seeking path below, which can extend the stream.
        std::memcpy(plain->buffer().data() + position, buffer, size_t(count));
        return;
    }
    const qint64 saved = stream.pos();
    if (!stream.seek(position))
        throw EWriteError(kWriteError);
    WriteExactly(stream, buffer, count);
    stream.seek(saved);
}

QBuffer *PlainBuffer(QIODevice &aStream, QIODeviceBase::OpenModeFlag aAccess)
{
    // The type first: asking the mode is a call into the library.
    if (typeid(aStream) != typeid(QBuffer))
        return nullptr;
    const QIODevice::OpenMode mode = aStream.openMode();
    // Text mode translates line ends and append mode sends writes to the end, and direct access to
    // the array would bypass both.
    if (!(mode & aAccess) || (mode & (QIODevice::Text | QIODevice::Append)))
        return nullptr;
    return static_cast<QBuffer *>(&aStream);
}

void WriteInt32(QIODevice &stream, qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    WriteExactly(stream, bytes, 4);
}

qint32 ReadInt32(QIODevice &stream)
{
    // A short read is an error, not a zero: a truncated count must never
    // turn into a plausible one.
    const QByteArray bytes = ReadExactly(stream, 4);
    return qFromLittleEndian<qint32>(bytes.constData());
}

void WriteUnicodeString(QIODevice &stream, const QString &text)
{
    // The count is in UTF-16 units, not characters or bytes: a character outside the basic plane
    // counts as 2 and takes 4 bytes.
    WriteInt32(stream, qint32(text.size()));
    if (text.isEmpty())
        return;
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), units.data());
    WriteExactly(stream, units.constData(), units.size());
}

QString ReadUnicodeString(QIODevice &stream)
{
    const qint32 count = ReadInt32(stream);
    // A negative count is treated like 0, and nothing beyond the count is consumed.
    if (count <= 0)
        return QString();
    // Widened before doubling, because 1500000000 units make 3000000000 bytes, more than 32 signed
    // bits hold.
    const QByteArray units = ReadExactly(stream, qint64(count) * 2);
    QString result(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(units.constData(), count, result.data());
    return result;
}

void SaveStringsToStream(const QStringList &strings, QIODevice &stream)
{
    WriteInt32(stream, qint32(strings.size()));
    for (const QString &s : strings)
        WriteUnicodeString(stream, s);
}

void LoadStringsFromStream(QStringList &strings, QIODevice &stream)
{
    strings.clear();
    const qint32 count = ReadInt32(stream);
    // Each string takes at least its 4-byte count: a larger number of strings
    // than the bytes can hold is corrupt data, refused before the loop.
    const qint64 remaining = Remaining(stream);
    // A count of 1000 needs at least 4000 bytes, so it is refused when 400 remain. A sequential
    // stream skips this test and fails at the first missing string instead.
    if (count > 0 && remaining >= 0 && qint64(count) * 4 > remaining)
        throw EReadError(kReadError);
    for (qint32 i = 0; i < count; ++i)
        strings.append(ReadUnicodeString(stream));
}

void SaveToFileUTF8(const QStringList &list, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EWriteError(kWriteError);
    // An empty list and a list of one empty string both give an empty file, which loads as an
    // empty list.
    const QByteArray bytes = list.join(QLatin1Char('\n')).toUtf8();
    WriteExactly(file, bytes.constData(), bytes.size());
}

void LoadFromFileUTF8(QStringList &list, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(kReadError);
    const QByteArray bytes = file.readAll();
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    if (auto fromBom = QStringConverter::encodingForData(bytes))
        encoding = *fromBom;
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A mark that survived decoding would become part of the first line.
    if (!text.isEmpty() && text.front() == QChar(0xFEFF))
        text.remove(0, 1);
    // Cleared only after the file has been opened and read, so a failed open leaves the caller's
    // list as it was.
    list.clear();
    // Splitting an empty text would give one empty entry instead of none.
    if (text.isEmpty())
        return;
    // The pairs go first; replacing single CRs before them would turn each CR LF into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only one final break is dropped, so "a\n\n" still loads as "a" and an empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    list = text.split(QLatin1Char('\n'));
}

void AddFmt(QStringList &list, const QString &format, std::initializer_list<FormatArg> args)
{
    list.append(Format(format, FormatArgs(args)));
}

} // namespace vt
