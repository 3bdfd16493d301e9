/*
 * Reads a WOFF file into raw sfnt tables held in fFontLight, from which the save methods write a
 * desktop font. Both load methods end in LoadWOFFFromStream, which empties the table list, reads
 * the signature and hands the guarded stream, now just past those four bytes, to the reader for
 * that format. The WOFF 1.0 reader seeks to each table and unpacks it by itself. The WOFF 2.0
 * reader inflates one Brotli stream, cuts it into tables and then has glyf and loca rebuilt from
 * their transformed form. Errors leave as exceptions, so use the tables only after a load has
 * returned normally.
 */
#include "sfnt/woff/WOFFImporter.h"

#include "framework/streams.streamguard.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "sfnt/woff/WOFF2GlyfTransform.h"

#include <QBuffer>
#include <QFile>

#include <brotli/decode.h>
#include <zlib.h>

#include <memory>

namespace vt {

namespace {

// Tags are four ASCII bytes with the first letter highest: 0x67, 0x6C, 0x79, 0x66 spell "glyf".
constexpr quint32 kGlyfTag = 0x676C7966;
constexpr quint32 kLocaTag = 0x6C6F6361;
constexpr quint32 kHmtxTag = 0x686D7478;
// Larger than both header sizes, 44 and 48 bytes, so a file cut off inside its header already
// fails the size test.
constexpr int kWOFFTestMinimumSize = 100;

// The whole rest of the guarded stream as one array.
QByteArray readRest(TStreamGuard &aGuard)
{
    return ReadGuardedBytes(aGuard, aGuard.size() - aGuard.pos());
}

// The WOFF 2.0 directory is parsed from an array in memory, where the stream guard no longer
// watches, so this check stands before the fixed-size reads and throws a stream guard exception
// itself.
void requireBytes(const TByteReader &aReader, qint64 aCount)
{
    if (!aReader.CanRead(aCount))
        throw EStreamGuardException(QStringLiteral("Stream index out of bounds"));
}

// Unpacks one WOFF 1.0 table. The buffer is allocated from aLength at once, so the caller must
// have held that length against the size limit first.
QByteArray inflateZlib(const QByteArray &aPacked, quint32 aLength)
{
    QByteArray table(qsizetype(aLength), Qt::Uninitialized);
    // Goes in as the room in the buffer and comes back as the bytes written. A table announced
    // with 1000 bytes that unpacks to 900 returns Z_OK with size 900 and fails the second check
    // below.
    uLongf size = aLength;
    const int result = uncompress(reinterpret_cast<Bytef *>(table.data()), &size,
                                  reinterpret_cast<const Bytef *>(aPacked.constData()), uLong(aPacked.size()));
    if (result == Z_DATA_ERROR)
        throw EWOFFException(QStringLiteral("Compressed table data is damaged"));
    if (result != Z_OK || size != aLength)
        throw EWOFFException(QStringLiteral("Compressed size does not match decompressed size"));
    return table;
}

// Inflates exactly aLength bytes; a stream that ends early or holds more fails.
QByteArray inflateBrotli(const QByteArray &aPacked, qint64 aLength)
{
    // The unique_ptr destroys the decoder on the throwing paths too.
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder)
        throw Exception(QStringLiteral("Brotli decoder could not be created"));
    QByteArray data(qsizetype(aLength), Qt::Uninitialized);
    size_t availableIn = size_t(aPacked.size());
    const uint8_t *nextIn = reinterpret_cast<const uint8_t *>(aPacked.constData());
    size_t availableOut = size_t(aLength);
    uint8_t *nextOut = reinterpret_cast<uint8_t *>(data.data());
    // One call is enough because the whole input and the whole output buffer are given at once.
    // Brotli does not count cut-off input or output that finds no room as errors but asks for more
    // of either, so the second check insists on SUCCESS and a completely filled buffer.
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    if (result == BROTLI_DECODER_RESULT_ERROR)
        throw Exception(
            QStringLiteral("Brotli: %1")
                .arg(QString::fromLatin1(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())))));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || availableOut != 0)
        throw EWOFFException(QStringLiteral("Compressed size does not match decompressed size"));
    return data;
}

} // namespace

void TWOFFImporter::LoadWOFFFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Cannot open %1: %2").arg(aFileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // QBuffer works directly on bytes, which is declared first so that it outlives the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadWOFFFromStream(buffer);
}

void TWOFFImporter::LoadWOFFFromStream(QIODevice &aStream)
{
    // The readers append their tables, so without this a second load would add to the font of the
    // first.
    fFontLight.Tables().Clear();
    fWoffVersion = 0;
    aStream.seek(0);
    TStreamGuard guard(&aStream);
    const QByteArray signatureBytes = ReadGuardedBytes(guard, 4);
    TByteReader signature(signatureBytes);
    switch (signature.ReadUInt32()) {
    case kWOFF1Signature:
        fWoffVersion = 1;
        readWOFF1Tables(guard);
        break;
    case kWOFF2Signature:
        fWoffVersion = 2;
        readWOFF2Tables(guard);
        break;
    default:
        RaiseError(QStringLiteral("Not a valid WOFF file"));
    }
}

void TWOFFImporter::readWOFF1Tables(TStreamGuard &aGuard)
{
    // The signature has been consumed, which leaves 40 of the 44 header bytes.
    const QByteArray headerBytes = ReadGuardedBytes(aGuard, kWOFF1HeaderSize - 4);
    TByteReader header(headerBytes);
    TWOFF1Header &h = fHeaderWOFF1;
    h.Flavor = header.ReadUInt32();
    h.Length = header.ReadUInt32();
    h.numTables = header.ReadUInt16();
    h.reserved = header.ReadUInt16();
    h.totalSfntSize = header.ReadUInt32();
    h.majorVersion = header.ReadUInt16();
    h.minorVersion = header.ReadUInt16();
    h.metaOffset = header.ReadUInt32();
    h.metaLength = header.ReadUInt32();
    h.metaOrigLength = header.ReadUInt32();
    h.privOffset = header.ReadUInt32();
    h.privLength = header.ReadUInt32();
    fFontLight.SetHeaderFields(h.Flavor, h.numTables);

    const QByteArray directoryBytes = ReadGuardedBytes(aGuard, qint64(h.numTables) * kWOFF1DirectoryEntrySize);
    struct TEntry {
        quint32 tag, offset, compLength, origLength, checksum;
    };
    std::vector<TEntry> entries(h.numTables);
    TByteReader directory(directoryBytes);
    qint64 total = 0;
    for (TEntry &e : entries) {
        // A braced list evaluates its elements left to right, which ties the five reads to the
        // field order in the file. Function arguments would not guarantee that order.
        e = {directory.ReadUInt32(), directory.ReadUInt32(), directory.ReadUInt32(), directory.ReadUInt32(),
             directory.ReadUInt32()};
        // Summed in 64 bits: 65535 entries of nearly 4 GiB each still fit, where 32 bits would
        // wrap around and could pass the check below.
        total += e.origLength;
    }
    // The tables are unpacked into at most the sfnt size the header gives,
    // and that size has a ceiling: checked before anything is unpacked.
    if (h.totalSfntSize > kMaxWOFFDecodedSize)
        RaiseError(QStringLiteral("WOFF font size %1 exceeds the limit of %2 bytes")
                       .arg(h.totalSfntSize)
                       .arg(kMaxWOFFDecodedSize));
    // Only table data is counted here. The header's size also covers the sfnt directory and
    // padding, so in a correct file it is above this sum.
    if (total > h.totalSfntSize)
        RaiseError(QStringLiteral("WOFF tables need %1 bytes, more than the font size %2 in the header")
                       .arg(total)
                       .arg(h.totalSfntSize));

    for (const TEntry &e : entries) {
        TTrueTypeTableInfo *table = fFontLight.Tables().Add();
        table->Entry.Tag = e.tag;
        table->Entry.CheckSum = e.checksum;
        table->Entry.Length = e.origLength;
        // Offsets count from the start of the file and need not rise in directory order, so each
        // table is sought on its own.
        aGuard.Seek(e.offset, TSeekOrigin::soBeginning);
        const QByteArray stored = ReadGuardedBytes(aGuard, e.compLength);
        // Equal lengths mark a table stored without compression; zlib would reject its bytes.
        table->Stream() = e.compLength == e.origLength ? stored : inflateZlib(stored, e.origLength);
    }
}

void TWOFFImporter::readWOFF2Tables(TStreamGuard &aGuard)
{
    const QByteArray rest = readRest(aGuard);
    TByteReader in(rest);
    requireBytes(in, kWOFF2HeaderSize - 4);
    TWOFF2Header &h = fHeaderWOFF2;
    h.Flavor = in.ReadUInt32();
    h.Length = in.ReadUInt32();
    h.numTables = in.ReadUInt16();
    h.reserved = in.ReadUInt16();
    h.totalSfntSize = in.ReadUInt32();
    h.totalCompressedSize = in.ReadUInt32();
    h.majorVersion = in.ReadUInt16();
    h.minorVersion = in.ReadUInt16();
    h.metaOffset = in.ReadUInt32();
    h.metaLength = in.ReadUInt32();
    h.metaOrigLength = in.ReadUInt32();
    h.privOffset = in.ReadUInt32();
    h.privLength = in.ReadUInt32();
    // Refused before the directory is read, because a collection's directory has further parts
    // that the loop below does not parse.
    if (h.Flavor == kCollectionTag)
        RaiseError(QStringLiteral("WOFF2 collections not supported"));
    fFontLight.SetHeaderFields(h.Flavor, h.numTables);
    LogInfoFmt(QStringLiteral("Size %d"), {qint64(h.Length)});
    LogInfoFmt(QStringLiteral("fHeaderWOFF2.totalCompressedSize %d"), {qint64(h.totalCompressedSize)});

    qint64 stored = 0;
    for (int i = 0; i < h.numTables; ++i) {
        requireBytes(in, 1);
        const quint8 flags = in.ReadUInt8();
        const int index = flags & 0x3F;
        const int version = flags >> 6;
        TTrueTypeTableInfo *table = fFontLight.Tables().Add();
        if (index == kWOFF2UnknownTagIndex) {
            requireBytes(in, 4);
            table->Entry.Tag = in.ReadUInt32();
        } else {
            table->Entry.Tag = WOFF2KnownTag(index);
        }
        table->Entry.Length = in.ReadUIntBase128();
        const quint32 tag = table->Entry.Tag;
        // Version 3 means "not transformed" for glyf and loca, version 0 for hmtx. Flags 0x0A give
        // index 10, glyf, with version 0: transformed. Flags 0xCA give glyf with version 3: stored
        // plain. Only a transformed table has a second length in the directory, so a wrong answer
        // here would shift every later entry.
        const bool transformed =
            ((tag == kGlyfTag || tag == kLocaTag) && version != 3) || (tag == kHmtxTag && version != 0);
        // Without the cap a length from 0x80000000 up would turn negative in the signed field, and
        // a negative TransformLength is treated as "not transformed" further on.
        if (transformed)
            table->TransformLength = qint32(std::min<quint32>(in.ReadUIntBase128(), 0x7FFFFFFF));
        stored += transformed ? table->TransformLength : table->Entry.Length;
        LogInfoFmt(QStringLiteral("Table %s length %d %d"),
                   {table->TagText(), qint64(table->Entry.Length), qint64(table->TransformLength)});
    }
    // The Brotli stream may give no more than the directory asks for, and
    // that has a ceiling: checked before the output buffer exists.
    if (stored > kMaxWOFFDecodedSize)
        RaiseError(QStringLiteral("WOFF2 tables need %1 bytes, more than the limit of %2")
                       .arg(stored)
                       .arg(kMaxWOFFDecodedSize));
    requireBytes(in, h.totalCompressedSize);
    // fromRawData copies nothing, so rest must stay alive until the call returns; requireBytes has
    // just shown that the range lies inside it.
    const QByteArray data =
        inflateBrotli(QByteArray::fromRawData(in.Data() + in.Position(), h.totalCompressedSize), stored);

    qsizetype position = 0;
    // The tables follow each other in directory order without padding: lengths 54, 36 and 700
    // start at 0, 54 and 90. The inflated data is exactly as long as their sum, so no slice comes
    // out short.
    for (const auto &table : fFontLight.Tables()) {
        const qsizetype length = table->TransformLength >= 0 ? table->TransformLength : table->Entry.Length;
        table->Stream() = data.mid(position, length);
        position += length;
    }
    rebuildTransformedGlyf();
}

void TWOFFImporter::rebuildTransformedGlyf()
{
    TTrueTypeTableInfoList &tables = fFontLight.Tables();
    TTrueTypeTableInfo *hmtx = tables.GetTableByTag(QStringLiteral("hmtx"));
    if (hmtx && hmtx->TransformLength >= 0)
        RaiseError(QStringLiteral("Transformed hmtx table not yet supported"));
    TTrueTypeTableInfo *glyf = tables.GetTableByTag(QStringLiteral("glyf"));
    TTrueTypeTableInfo *loca = tables.GetTableByTag(QStringLiteral("loca"));
    const bool glyfTransformed = glyf && glyf->TransformLength >= 0;
    const bool locaTransformed = loca && loca->TransformLength >= 0;
    if (!glyfTransformed && !locaTransformed)
        return;
    // The new loca comes out of the transformed glyf data, so the two are replaced together or not
    // at all. A transformed glyf in a font without loca ends here too.
    if (!glyfTransformed || !locaTransformed)
        RaiseError(QStringLiteral("Invalid transformed table combination"));
    TRebuiltGlyf rebuilt = RebuildGlyfAndLoca(glyf->Stream());
    glyf->Stream() = std::move(rebuilt.Glyf);
    loca->Stream() = std::move(rebuilt.Loca);
    // The directory's lengths describe the font before the transform, and the rebuilt tables may
    // differ from them in size.
    glyf->Entry.Length = quint32(glyf->Stream().size());
    loca->Entry.Length = quint32(loca->Stream().size());
}

void TWOFFImporter::SaveTTFToStream(QIODevice &aStream)
{
    fFontLight.SaveToStream(aStream);
}

void TWOFFImporter::SaveTTFToFile(const QString &aFileName)
{
    fFontLight.SaveToFile(aFileName);
}

bool TWOFFImporter::IsWOFFFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kWOFFTestMinimumSize)
        return false;
    const QByteArray signature = file.read(4);
    return signature == "wOFF" || signature == "wOF2";
}

} // namespace vt
