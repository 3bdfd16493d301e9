/*
 * Decodes the packed streams of artwork files. ApplyFilter picks the decoder by name; for Flate
 * data it inflates first and then undoes the predictor, whose rows exist only in the inflated
 * bytes. Damaged zlib data ends in an exception, while the predictor and base-85 decoders answer
 * bad input with fewer bytes or none.
 */
#include "formats/artwork/PDFFilters.h"

#include "framework/utils.streams.h"

#include <zlib.h>

#include <algorithm>

namespace vt {

namespace {

[[noreturn]] void raiseInflate(int aCode)
{
    throw EZDecompressionError(QString::fromLatin1(zError(aCode)));
}

// Ends the zlib state on every way out, exceptions included. The zeroed z_stream makes zlib use
// its default allocators, and inflateEnd merely returns an error when inflateInit has failed.
struct TInflateState {
    z_stream fZ{};
    ~TInflateState() { inflateEnd(&fZ); }
};

} // namespace

void RaiseCorruptStream()
{
    raiseInflate(Z_DATA_ERROR);
}

QByteArray InflateArtworkStream(const QByteArray &aData)
{
    TInflateState state;
    z_stream &z = state.fZ;
    if (inflateInit(&z) != Z_OK)
        raiseInflate(Z_MEM_ERROR);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(aData.constData()));
    // Artwork files are read whole into memory, far below zlib's 32-bit counts.
    z.avail_in = uInt(std::min<qsizetype>(aData.size(), kMaxInflatedSize * 4));
    QByteArray out;
    qsizetype produced = 0;
    for (;;) {
        // The buffer grows from 65536 to 131072 and so on up to 64 MiB; one that is full there
        // before the stream has ended counts as corrupt.
        if (produced == out.size()) {
            if (out.size() >= kMaxInflatedSize)
                RaiseCorruptStream();
            out.resize(std::min(kMaxInflatedSize, std::max<qsizetype>(65536, out.size() * 2)));
        }
        // Resizing may move the buffer, so next_out is worked out again in each round.
        z.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        const uInt before = z.avail_out;
        const int code = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        if (code == Z_STREAM_END)
            break;
        // Input used up before the end of the stream: the data was cut short.
        if (code == Z_BUF_ERROR && z.avail_in == 0)
            RaiseCorruptStream();
        if (code != Z_OK && code != Z_BUF_ERROR)
            raiseInflate(code);
    }
    out.resize(produced);
    return out;
}

QByteArray ApplyPredictor(const QByteArray &aData, qint64 aPredictor, qint64 aColumns)
{
    if (aPredictor < 11)
        return aData;
    if (aPredictor > 12 || aColumns < 1 || aColumns >= aData.size())
        return {};
    const qsizetype columns = qsizetype(aColumns);
    // A last row that is cut short is dropped: 12 bytes with 4 columns make two rows of 5, and 2
    // bytes go unused.
    const qsizetype rows = aData.size() / (columns + 1);
    QByteArray out(rows * columns, '\0');
    for (qsizetype row = 0; row < rows; ++row) {
        const char *in = aData.constData() + row * (columns + 1) + 1;
        char *line = out.data() + row * columns;
        for (qsizetype i = 0; i < columns; ++i) {
            // The neighbour is the decoded byte in the output, not the packed one, so rows and
            // columns must run upwards. Sums wrap at 256: 200 and 100 give 44.
            if (aPredictor == 11)
                line[i] = char(quint8(in[i]) + (i > 0 ? quint8(line[i - 1]) : 0));
            else
                line[i] = char(quint8(in[i]) + (row > 0 ? quint8(line[i - columns]) : 0));
        }
    }
    return out;
}

QByteArray ASCII85Decode(const QByteArray &aData)
{
    const qsizetype end = aData.indexOf("~>");
    if (end < 0)
        return {};
    QByteArray out;
    QByteArray group;
    auto flush = [&](qsizetype aCount) {
        // A short group is padded with "u" and gives one byte fewer than it has.
        quint64 value = 0;
        bool valid = true;
        for (qsizetype i = 0; i < 5; ++i) {
            // Padding with the highest digit makes up for the digits cut off: "5l" becomes
            // 1090685999, whose top byte is 65, while padding with "!" would give 64.
            const char c = i < group.size() ? group[i] : 'u';
            valid = valid && c >= '!' && c <= 'u';
            value = value * 85 + quint64(quint8(c) - 33);
        }
        if (valid && value <= 0xFFFFFFFFu)
            for (qsizetype i = 0; i < aCount; ++i)
                out.append(char(value >> (24 - 8 * i)));
        group.clear();
    };
    for (qsizetype i = 0; i < end; ++i) {
        const char c = aData[i];
        if (c == '\r' || c == '\n')
            continue;
        if (c == 'z' && group.isEmpty()) {
            out.append(4, '\0');
            continue;
        }
        group.append(c);
        if (group.size() == 5)
            flush(4);
    }
    // One leftover digit cannot hold a byte and is dropped.
    if (group.size() >= 2)
        flush(group.size() - 1);
    return out;
}

bool ApplyFilter(const QByteArray &aName, QByteArray &aData, qint64 aPredictor, qint64 aColumns)
{
    if (aName == "FlateDecode" || aName == "Fl") {
        aData = ApplyPredictor(InflateArtworkStream(aData), aPredictor, aColumns);
        return true;
    }
    if (aName == "ASCII85Decode" || aName == "A85") {
        aData = ASCII85Decode(aData);
        return true;
    }
    return false;
}

} // namespace vt
