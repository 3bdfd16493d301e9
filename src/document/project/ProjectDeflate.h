// DeflateBlock: a compressed block's data as the project file stores it, one
// zlib stream at zlib's default level, with the CRC-32 of the data.
// InflateBlock: the data of such a stream with its CRC-32.
//
// Data larger than one piece (kDeflatePieceSize) is cut into pieces that are
// compressed on several threads: each piece is compressed on its own,
// referring to nothing before it, and ends with a sync flush; the pieces,
// zlib's header and the combined Adler-32 make one stream that any zlib
// reader inflates. The pieces grow smaller toward the end of the data (a
// sixteenth of what remains, between kDeflateLastPieceSize and
// kDeflatePieceSize), so that the threads finish together even when the last
// stretch compresses slowly, as a font's tables of small integers do. The cut
// depends on the data's size alone, so the bytes do not depend on the number
// of threads. Smaller data is compressed in one call, as zlib's compress2
// does. A piece that stands alone pays for its own block header and for the
// history it starts without; below 64 KB that cost outgrew what the pieces
// save, so no piece is smaller and the stream stays within 2% of one
// compress2 call.
//
// Because the pieces stand on their own, InflateBlock inflates a long stream
// in stretches side by side, each beginning behind the empty stored block
// that ends a piece. Whether a stretch truly stands on its own is found out
// as it is inflated (zlib refuses a reference to data before it) and whether
// it ends where the next begins from zlib's state at its end; a stream that
// fails either way (primed pieces, or raw data that reads as the marker) is
// inflated again in one go, on one thread while a second takes the data's
// checksums as it comes.
#pragma once

#include "framework/utils.streams.h"

#include <QByteArray>

namespace vt {

constexpr qint64 kDeflatePieceSize = 256 * 1024;
constexpr qint64 kDeflateLastPieceSize = 64 * 1024;

struct TDeflatedBlock {
    QByteArray Compressed;
    quint32 Crc = 0;
};

TDeflatedBlock DeflateBlock(const QByteArray &aData);

struct TInflatedBlock {
    QByteArray Data;
    quint32 Crc = 0;
};

// The data of a stream would pass the size it may have.
VT_DECLARE_EXCEPTION(EInflatedSizeError, EZDecompressionError);

// Raises EZDecompressionError for damaged or cut data, as ZlibInflate does,
// and EInflatedSizeError as soon as the data passes aMaxSize bytes: a few
// hundred kilobytes of zlib data may stand for gigabytes, so the output is
// never let grow beyond what the caller can take.
TInflatedBlock InflateBlock(const QByteArray &aCompressed, qint64 aMaxSize);

} // namespace vt
