#include "document/project/ProjectDeflate.h"

#include "document/HugePageBuffers.h"
#include "document/project/ProjectChecksums.h"
#include "framework/threading.parallel.h"
#include "framework/utils.streams.h"

#include <QScopeGuard>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace vt {

namespace {

const Bytef *Bytes(const QByteArray &aData, qint64 aOffset)
{
    return reinterpret_cast<const Bytef *>(aData.constData() + aOffset);
}

[[noreturn]] void RaiseDeflate(int aCode)
{
    throw EZCompressionError(QString::fromLatin1(zError(aCode)));
}

[[noreturn]] void RaiseInflate(int aCode)
{
    throw EZDecompressionError(QString::fromLatin1(zError(aCode)));
}

[[noreturn]] void RaiseTooLarge(qint64 aMaxSize)
{
    throw EInflatedSizeError(QStringLiteral("the data passes %1 bytes").arg(aMaxSize));
}

// The room an output array grows to from aSize: doubled (by at most 256 MB at
// a time), but never beyond one byte more than the data may have, which is
// enough to tell that it has more.
qint64 GrownRoom(qint64 aSize, qint64 aFloor, qint64 aMaxSize)
{
    const qint64 wanted = std::max(aFloor, std::min(aSize * 2, aSize + (qint64(1) << 28)));
    return std::min(wanted, aMaxSize + 1);
}

struct TPiece {
    QByteArray Compressed;
    quint32 Crc = 0;
    quint32 Adler = 0;
    qint64 Size = 0;
};

// A compressor kept for several pieces: setting zlib's state up afresh for
// each piece (a few hundred KB, zeroed) cost as much as compressing it, and
// a reset state compresses exactly as a new one does.
class TPieceDeflater {
public:
    TPieceDeflater()
    {
        const int code = deflateInit2(&fZ, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (code != Z_OK)
            RaiseDeflate(code);
    }
    ~TPieceDeflater() { deflateEnd(&fZ); }
    TPieceDeflater(const TPieceDeflater &) = delete;
    TPieceDeflater &operator=(const TPieceDeflater &) = delete;

    // One piece as raw deflate data of its own, referring to nothing before
    // it, ended by a sync flush (the last piece by the stream's final block).
    void Deflate(const QByteArray &aData, qint64 aOffset, qint64 aSize, bool aLast, TPiece &aPiece)
    {
        int code = Z_OK;
        if (fUsed) {
            code = deflateReset(&fZ);
            if (code != Z_OK)
                RaiseDeflate(code);
        }
        fUsed = true;
        // The bound of one call plus the sync flush's empty block, in room
        // used again by the next piece.
        const qint64 bound = qint64(deflateBound(&fZ, uLong(aSize))) + 16;
        if (fOut.size() < bound)
            fOut.resize(qsizetype(bound));
        fZ.next_in = const_cast<Bytef *>(Bytes(aData, aOffset));
        fZ.avail_in = uInt(aSize);
        fZ.next_out = reinterpret_cast<Bytef *>(fOut.data());
        fZ.avail_out = uInt(bound);
        code = deflate(&fZ, aLast ? Z_FINISH : Z_SYNC_FLUSH);
        const bool complete =
            aLast ? code == Z_STREAM_END : code == Z_OK && fZ.avail_in == 0 && fZ.avail_out > 0;
        if (!complete)
            RaiseDeflate(code == Z_OK ? Z_BUF_ERROR : code);
        aPiece.Compressed = QByteArray(fOut.constData(), qsizetype(bound - qint64(fZ.avail_out)));
        aPiece.Size = aSize;
        aPiece.Crc = Crc32(0, aData.constData() + aOffset, aSize);
        aPiece.Adler = Adler32(1, aData.constData() + aOffset, aSize);
    }

private:
    z_stream fZ{};
    QByteArray fOut;
    bool fUsed = false;
};

// The CRC-32 and Adler-32 of a block's data, taken on a second thread while
// the block is inflated: a pass over the data afterwards, however split up,
// held up the load by about a tenth of the inflating. The data is summed in
// order a slice behind the inflater; the inflater says how far it has come
// and, before its array moves to grow, waits until no slice is being read.
struct TChecksums {
    quint32 Crc = 0;
    quint32 Adler = 1;
};

// The data the inflater hands over at a time: small enough that what is left
// to sum once the stream has ended takes no time worth counting.
constexpr qint64 kChecksumSlice = 256 * 1024;

class TRunningChecksums {
public:
    // The inflater's part: aData holds aProduced bytes now; aEnded once the
    // stream has ended or failed, after which nothing is handed over.
    void Publish(const char *aData, qint64 aProduced, bool aEnded)
    {
        {
            std::lock_guard<std::mutex> guard(fLock);
            fData = aData;
            fProduced = aProduced;
            fEnded = aEnded;
        }
        fChanged.notify_all();
    }
    // Moves the array (aMove) while no slice of it is read; the inflater
    // hands it over again afterwards.
    template <typename TMove>
    void WhileNotReading(TMove aMove)
    {
        std::unique_lock<std::mutex> lock(fLock);
        fChanged.wait(lock, [&] { return !fReading; });
        fData = nullptr;
        aMove();
    }

    // The summing thread's part: runs until the stream has ended and all it
    // produced is summed.
    void Sum()
    {
        std::unique_lock<std::mutex> lock(fLock);
        for (;;) {
            fChanged.wait(lock, [&] {
                return fEnded || (fData != nullptr && fProduced - fSummed >= kChecksumSlice);
            });
            if (fEnded && (fData == nullptr || fSummed == fProduced))
                return;
            const char *slice = fData + fSummed;
            const qint64 size = std::min(kChecksumSlice, fProduced - fSummed);
            fReading = true;
            lock.unlock();
            fResult.Crc = Crc32(fResult.Crc, slice, size);
            fResult.Adler = Adler32(fResult.Adler, slice, size);
            lock.lock();
            fSummed += size;
            fReading = false;
            fChanged.notify_all();
        }
    }

    const TChecksums &Result() const { return fResult; }
    qint64 Produced() const { return fProduced; }

private:
    std::mutex fLock;
    std::condition_variable fChanged;
    const char *fData = nullptr;
    qint64 fProduced = 0;
    qint64 fSummed = 0;
    bool fEnded = false;
    bool fReading = false;
    TChecksums fResult;
};

struct TPieceBounds {
    qint64 Offset = 0;
    qint64 Size = 0;
};

std::vector<TPieceBounds> CutIntoPieces(qint64 aSize)
{
    std::vector<TPieceBounds> pieces;
    for (qint64 offset = 0; offset < aSize;) {
        const qint64 rest = aSize - offset;
        const qint64 size = std::min(rest, std::clamp(rest / 16, kDeflateLastPieceSize, kDeflatePieceSize));
        pieces.push_back({offset, size});
        offset += size;
    }
    return pieces;
}

} // namespace

TDeflatedBlock DeflateBlock(const QByteArray &aData)
{
    TDeflatedBlock result;
    if (aData.size() <= kDeflatePieceSize) {
        result.Compressed = ZlibCompress(aData, Z_DEFAULT_COMPRESSION);
        result.Crc = Crc32(0, aData.constData(), aData.size());
        return result;
    }
    const std::vector<TPieceBounds> bounds = CutIntoPieces(aData.size());
    const int count = int(bounds.size());
    std::vector<TPiece> pieces{size_t(count)};
    // One compressor per thread, taking the pieces in order as they come:
    // the large pieces first and the small ones last keep the threads
    // finishing together.
    std::atomic<int> next{0};
    ParallelFor(std::min(count, ParallelThreadCount()), [&](int) {
        TPieceDeflater deflater;
        for (int index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
            const TPieceBounds &piece = bounds[size_t(index)];
            deflater.Deflate(aData, piece.Offset, piece.Size, index + 1 == count, pieces[size_t(index)]);
        }
    });
    qint64 total = 2 + 4;
    for (const TPiece &piece : pieces)
        total += piece.Compressed.size();
    result.Compressed.reserve(qsizetype(total));
    // The header compress2 writes at the default level: deflate, a 32 KB
    // window, no dictionary, the default level's flags.
    result.Compressed.append(char(0x78));
    result.Compressed.append(char(0x9C));
    quint32 crc = 0, adler = 1;
    for (const TPiece &piece : pieces) {
        result.Compressed.append(piece.Compressed);
        crc = quint32(crc32_combine(crc, piece.Crc, z_off_t(piece.Size)));
        adler = quint32(adler32_combine(adler, piece.Adler, z_off_t(piece.Size)));
    }
    char trailer[4];
    qToBigEndian<quint32>(adler, trailer);
    result.Compressed.append(trailer, 4);
    result.Crc = crc;
    return result;
}

namespace {

// The deflate data behind zlib's header into aOut, handed to aSums as it
// comes; the Adler-32 stored behind it into aStored. Every fault raises what
// zlib itself would have raised.
void InflateRaw(const QByteArray &aCompressed, qint64 aMaxSize, QByteArray &aOut, TRunningChecksums &aSums,
                quint32 &aStored)
{
    z_stream z{};
    int code = inflateInit2(&z, -MAX_WBITS);
    if (code != Z_OK)
        RaiseInflate(code);
    // Whatever way this ends, the summing thread stops waiting.
    struct TEnd {
        z_stream &z;
        TRunningChecksums &sums;
        const char *data = nullptr;
        qint64 produced = 0;
        ~TEnd()
        {
            inflateEnd(&z);
            sums.Publish(data, produced, true);
        }
    } end{z, aSums};
    z.next_in = const_cast<Bytef *>(Bytes(aCompressed, 2));
    z.avail_in = uInt(aCompressed.size() - 2);
    // One array grown as the data comes: fresh memory costs most here, so
    // each byte is made in place once, into room backed by huge pages where
    // the system has them (writing megabytes into fresh 4 KB pages takes
    // several times as long as inflating them).
    qint64 produced = 0;
    code = Z_OK;
    while (code != Z_STREAM_END) {
        if (produced == aOut.size()) {
            const qint64 room =
                GrownRoom(aOut.size(), std::max<qint64>(65536, qint64(aCompressed.size()) * 4), aMaxSize);
            aSums.WhileNotReading([&] {
                ReserveWithHugePages(aOut, room);
                aOut.resize(qsizetype(room));
            });
        }
        // A slice at a time, so that the summing keeps up.
        z.next_out = reinterpret_cast<Bytef *>(aOut.data() + produced);
        z.avail_out = uInt(std::min(aOut.size() - produced, kChecksumSlice));
        const uInt before = z.avail_out;
        code = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        if (produced > aMaxSize)
            RaiseTooLarge(aMaxSize);
        if (code == Z_STREAM_END)
            break;
        // Input used up before the stream's end: the data was cut short.
        const bool truncated = code == Z_BUF_ERROR && z.avail_in == 0;
        if ((code != Z_OK && code != Z_BUF_ERROR) || truncated)
            RaiseInflate(truncated ? Z_DATA_ERROR : code);
        aSums.Publish(aOut.constData(), produced, false);
    }
    // The Adler-32 follows the deflate data, most significant byte first; a
    // stream cut inside it is cut short as well.
    if (z.avail_in < 4)
        RaiseInflate(Z_DATA_ERROR);
    aStored = qFromBigEndian<quint32>(z.next_in);
    end.data = aOut.constData();
    end.produced = produced;
}

// A stretch of the deflate data inflated on its own: it begins where a
// piece begins (behind an empty stored block, which ends every piece but the
// last) and ends where the next stretch begins, or with the stream.
struct TSegment {
    qint64 Begin = 0;
    qint64 End = 0;
    QByteArray Data;
    qint64 Produced = 0;
    quint32 Crc = 0;
    quint32 Adler = 1;
    // Inflated without a fault, from nothing before it, up to exactly End.
    bool Sound = false;
};

// Where the stretches begin: behind the first flush marker (an empty stored
// block's length, 00 00 FF FF) at or after evenly spaced places in the data.
// A marker may also be data that happens to read so; the inflating finds out.
std::vector<TSegment> CutIntoSegments(const QByteArray &aCompressed, int aCount)
{
    static const char kMarker[] = {'\0', '\0', char(0xFF), char(0xFF)};
    const qint64 first = 2; // behind zlib's header
    const qint64 end = aCompressed.size();
    std::vector<TSegment> segments(1);
    segments.front().Begin = first;
    for (int i = 1; i < aCount; ++i) {
        const qint64 from = std::max(segments.back().Begin, first + (end - first) * i / aCount);
        const void *found = memmem(aCompressed.constData() + from, size_t(end - from), kMarker, 4);
        if (!found)
            break;
        const qint64 begin = static_cast<const char *>(found) - aCompressed.constData() + 4;
        if (begin >= end)
            break;
        segments.back().End = begin;
        segments.emplace_back().Begin = begin;
    }
    segments.back().End = end;
    return segments;
}

// What the stretches of one stream produce together, against the size the
// data may have.
struct TSegmentBudget {
    qint64 MaxSize = 0;
    std::atomic<qint64> Produced{0};
    std::atomic<bool> TooLarge{false};
};

// Inflates one stretch into its own array. A stretch that refers to data
// before it (a stream whose pieces were primed with the history before
// them), or whose end is not a block's end, is left unsound; so is the last
// one unless the stream ends in it with the Adler-32 behind.
void InflateSegment(const QByteArray &aCompressed, TSegment &aSegment, bool aLast, quint32 &aStored,
                    TSegmentBudget &aBudget)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return;
    const auto end = qScopeGuard([&] { inflateEnd(&z); });
    z.next_in = const_cast<Bytef *>(Bytes(aCompressed, aSegment.Begin));
    z.avail_in = uInt(aSegment.End - aSegment.Begin);
    const qint64 start = std::max<qint64>(65536, 8 * (aSegment.End - aSegment.Begin));
    aSegment.Data = QByteArray(qsizetype(std::min(start, aBudget.MaxSize + 1)), Qt::Uninitialized);
    qint64 produced = 0;
    for (;;) {
        if (produced == aSegment.Data.size())
            aSegment.Data.resize(qsizetype(GrownRoom(aSegment.Data.size(), 0, aBudget.MaxSize)));
        z.next_out = reinterpret_cast<Bytef *>(aSegment.Data.data() + produced);
        z.avail_out = uInt(std::min<qint64>(aSegment.Data.size() - produced, UINT_MAX));
        const uInt before = z.avail_out;
        // Inside the stream, each block's end is a place to stop at: the
        // stretch is whole when its bytes end there with no bits left over.
        const int code = inflate(&z, aLast ? Z_NO_FLUSH : Z_BLOCK);
        produced += before - z.avail_out;
        // The stretches together may not pass the data's size either.
        if (aBudget.Produced.fetch_add(before - z.avail_out) + (before - z.avail_out) > aBudget.MaxSize) {
            aBudget.TooLarge = true;
            return;
        }
        if (code == Z_STREAM_END) {
            if (!aLast || z.avail_in < 4)
                return;
            aStored = qFromBigEndian<quint32>(z.next_in);
            break;
        }
        if (code != Z_OK)
            return;
        // zlib's report of where it stands: a block's end, outside the last
        // block, with no bits held back (the count of those sits in the low
        // bits and may pass 7 when whole bytes were taken ahead).
        constexpr int kAtBlockEnd = 128;
        if (!aLast && z.avail_in == 0 && z.data_type == kAtBlockEnd)
            break;
    }
    aSegment.Produced = produced;
    aSegment.Crc = Crc32(0, aSegment.Data.constData(), produced);
    aSegment.Adler = Adler32(1, aSegment.Data.constData(), produced);
    aSegment.Sound = true;
}

// Below this the stream is inflated on one thread.
constexpr qint64 kSegmentSize = 32 * 1024;

// The stream's data inflated a stretch per thread, when the stream was made
// of pieces that stand on their own, as DeflateBlock makes them; false when
// it was not (or is damaged), and the stream must be inflated in one go.
bool InflateInSegments(const QByteArray &aCompressed, qint64 aMaxSize, TInflatedBlock &aResult)
{
    const int threads = ParallelThreadCount();
    if (threads < 2 || aCompressed.size() < 2 * kSegmentSize)
        return false;
    std::vector<TSegment> segments =
        CutIntoSegments(aCompressed, int(std::min<qint64>(2 * threads, aCompressed.size() / kSegmentSize)));
    const int count = int(segments.size());
    if (count < 2)
        return false;
    quint32 stored = 0;
    std::atomic<bool> unsound{false};
    TSegmentBudget budget;
    budget.MaxSize = aMaxSize;
    ParallelFor(count, [&](int aIndex) {
        if (unsound)
            return;
        InflateSegment(aCompressed, segments[size_t(aIndex)], aIndex + 1 == count, stored, budget);
        if (!segments[size_t(aIndex)].Sound)
            unsound = true;
    });
    // What the stretches gave is the stream's data, inflated once: past the
    // size it may have, it is not inflated again in one go.
    if (budget.TooLarge)
        RaiseTooLarge(aMaxSize);
    if (unsound)
        return false;
    qint64 total = 0;
    quint32 crc = 0, adler = 1;
    std::vector<qint64> offsets;
    for (const TSegment &segment : segments) {
        offsets.push_back(total);
        total += segment.Produced;
        crc = quint32(crc32_combine(crc, segment.Crc, z_off_t(segment.Produced)));
        adler = quint32(adler32_combine(adler, segment.Adler, z_off_t(segment.Produced)));
    }
    if (adler != stored)
        return false;
    ReserveWithHugePages(aResult.Data, total);
    aResult.Data.resize(qsizetype(total));
    ParallelFor(count, [&](int aIndex) {
        TSegment &segment = segments[size_t(aIndex)];
        memcpy(aResult.Data.data() + offsets[size_t(aIndex)], segment.Data.constData(), size_t(segment.Produced));
        segment.Data = QByteArray();
    });
    aResult.Crc = crc;
    return true;
}

} // namespace

TInflatedBlock InflateBlock(const QByteArray &aCompressed, qint64 aMaxSize)
{
    // zlib's header is read here and the stream inflated raw: zlib would
    // take the Adler-32 byte by byte on this thread, while the data's two
    // checksums are cheaper taken on another as the data comes.
    if (aCompressed.size() < 2)
        RaiseInflate(Z_DATA_ERROR);
    const unsigned method = quint8(aCompressed.at(0));
    const unsigned flags = quint8(aCompressed.at(1));
    if ((method * 256 + flags) % 31 != 0 || (method & 0x0F) != Z_DEFLATED || (method >> 4) + 8 > MAX_WBITS)
        RaiseInflate(Z_DATA_ERROR);
    if (flags & 0x20)
        RaiseInflate(Z_NEED_DICT);
    TInflatedBlock result;
    if (InflateInSegments(aCompressed, aMaxSize, result))
        return result;
    TRunningChecksums sums;
    quint32 stored = 0;
    // A small block is summed on this thread once inflated: waking a second
    // thread costs more. The inflater comes first, so a thread that takes
    // the summing always has one inflating ahead of it.
    const int threads = aCompressed.size() >= kChecksumSlice / 8 ? 2 : 1;
    ParallelFor(
        2,
        [&](int aIndex) {
            if (aIndex == 0)
                InflateRaw(aCompressed, aMaxSize, result.Data, sums, stored);
            else
                sums.Sum();
        },
        threads);
    if (sums.Result().Adler != stored)
        RaiseInflate(Z_DATA_ERROR);
    result.Data.resize(qsizetype(sums.Produced()));
    result.Crc = sums.Result().Crc;
    return result;
}

} // namespace vt
