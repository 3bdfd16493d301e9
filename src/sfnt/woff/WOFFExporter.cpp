/*
 * Packs a loaded TrueType font into a WOFF 1.0 or WOFF 2.0 file. A load must come first: it parses
 * the font into fFontLight, which both save paths read, and drops the cached glyph source. Each
 * save puts the table list into the order its format needs, collects data and directory entries,
 * and restores the index order. The header goes in last, over a zeroed placeholder, because it
 * holds the final sizes. WOFF 1.0 deflates each table by itself, while WOFF 2.0 compresses the
 * joined tables in one Brotli stream after trying the glyf transform.
 */
#include "sfnt/woff/WOFFExporter.h"

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/woff/WOFFFormat.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <brotli/encode.h>
#include <zlib.h>

namespace vt {

namespace {

// The highest quality level of the Brotli encoder, and its slowest.
constexpr int kBrotliQuality = 11;
// 24 is the largest window of the standard format: larger ones switch the
// encoder to its large-window extension, which browsers and other decoders
// cannot read.
constexpr int kBrotliWindow = 24;

quint32 padded4(quint32 aLength)
{
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    return (aLength + 3) & ~3u;
}

void saveFile(const QString &aFileName, const QByteArray &aBytes)
{
    // QSaveFile writes to a temporary file that replaces the target on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(aFileName, file.errorString()));
}

// zlib at its best level; empty when the result is not smaller.
QByteArray deflateIfSmaller(const QByteArray &aData)
{
    // The upper bound for zlib's output. compress2 takes size as the buffer's room and sets it to
    // the length used.
    uLongf size = compressBound(uLong(aData.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
                  reinterpret_cast<const Bytef *>(aData.constData()), uLong(aData.size()), 9) != Z_OK ||
        qsizetype(size) >= aData.size())
        return {};
    packed.truncate(qsizetype(size));
    return packed;
}

QByteArray brotliCompress(const QByteArray &aData)
{
    // Returns 0 when it cannot give a bound; the input size plus some room is then tried, and a
    // buffer that is too small shows up as a failed compression.
    size_t size = BrotliEncoderMaxCompressedSize(size_t(aData.size()));
    if (size == 0)
        size = size_t(aData.size()) + 1024;
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    if (!BrotliEncoderCompress(kBrotliQuality, kBrotliWindow, BROTLI_MODE_FONT, size_t(aData.size()),
                               reinterpret_cast<const uint8_t *>(aData.constData()), &size,
                               reinterpret_cast<uint8_t *>(packed.data())))
        throw Exception(QStringLiteral("Brotli compression failed"));
    packed.truncate(qsizetype(size));
    return packed;
}

// Tags as their four ASCII letters in one big-endian number, the form in which Entry.Tag is
// compared with them.
constexpr quint32 kGlyfTag = 0x676C7966;
constexpr quint32 kLocaTag = 0x6C6F6361;

} // namespace

void TWOFFExporter::LoadTTFFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Cannot open %1: %2").arg(aFileName, file.errorString()));
    LoadTTFFromBytes(file.readAll());
}

void TWOFFExporter::LoadTTFFromBytes(const QByteArray &aFont)
{
    // QBuffer needs a pointer to a modifiable array, hence the local copy; with Qt's implicit
    // sharing it costs no copying of the bytes.
    QByteArray bytes = aFont;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    fFontLight = std::make_unique<TSimpleTrueTypeFont>();
    fFontLight->LoadFromStream(buffer);
    // Once fonts are imported for web export, the imported font container
    // becomes the glyph source here; until then transformedGlyf decodes the
    // glyf bytes.
    fGlyphSource.reset();
}

void TWOFFExporter::checkAbort() const
{
    // Aborting works by polling: the flag takes effect at the next call, which the save methods
    // make once per table and again near the end.
    if (fAborted)
        throw EWOFFExportAborted(QStringLiteral("WOFF export aborted"));
}

void TWOFFExporter::fontRevision(quint16 &aMajor, quint16 &aMinor) const
{
    // Also the guard against saving without a loaded font. Both save methods call this before they
    // use fFontLight, so it has to stay their first step.
    const TTrueTypeTableInfo *head = fFontLight ? fFontLight->Tables().GetTableByTag(QStringLiteral("head")) : nullptr;
    if (!head || head->Stream().size() < 54)
        throw Exception(QStringLiteral("Input font does not contain a (valid) HEAD table"));
    TByteReader reader(head->Stream());
    reader.Seek(4);
    // A 16.16 fixed-point number: 0x00018000 gives major 1 and minor 32768.
    const quint32 revision = reader.ReadUInt32();
    aMajor = quint16(revision >> 16);
    aMinor = quint16(revision & 0xFFFF);
}

QByteArray TWOFFExporter::SaveWOFFToBytesWoff()
{
    quint16 major = 0, minor = 0;
    fontRevision(major, minor);
    TTrueTypeTableInfoList &tables = fFontLight->Tables();
    const int count = tables.Count();
    TByteWriter out;
    // Reserves header and directory up front, so that out.Position() is already the table's offset
    // in the finished file.
    out.WriteBytes(QByteArray(kWOFF1HeaderSize + count * kWOFF1DirectoryEntrySize, '\0'));
    QByteArray directory(count * kWOFF1DirectoryEntrySize, '\0');
    // The sfnt header and one 16-byte directory record per table: 10 tables start at 172 bytes.
    quint32 sfntSize = 12 + 16 * quint32(count);
    // Data in the source's file order, entries in its directory order.
    tables.SortByOffset();
    for (const auto &table : tables) {
        checkAbort();
        const QByteArray &data = table->Stream();
        const quint32 offset = quint32(out.Position());
        // An empty result means that the table is stored as it is. Its two lengths in the entry
        // are then equal, which is how a reader recognises uncompressed data.
        const QByteArray packed = deflateIfSmaller(data);
        out.WriteBytes(packed.isEmpty() ? data : packed);
        // Keeps the next table's offset a multiple of 4; the lengths in the entry do not include
        // this padding.
        out.Pad(4);
        TByteWriter entry;
        entry.WriteUInt32(table->Entry.Tag);
        entry.WriteUInt32(offset);
        entry.WriteUInt32(quint32(packed.isEmpty() ? data.size() : packed.size()));
        entry.WriteUInt32(quint32(data.size()));
        entry.WriteUInt32(table->Entry.CheckSum);
        // Id() counts from 1, so the table with Id 3 fills the third slot, whatever its place in
        // the data.
        directory.replace((table->Id() - 1) * kWOFF1DirectoryEntrySize, kWOFF1DirectoryEntrySize, entry.Data());
        sfntSize += padded4(quint32(data.size()));
    }
    tables.SortByIndex();
    checkAbort();

    QByteArray bytes = out.TakeData();
    TByteWriter header;
    header.WriteUInt32(kWOFF1Signature);
    header.WriteUInt32(fFontLight->Header().SFNTVersion);
    header.WriteUInt32(quint32(bytes.size()));
    header.WriteUInt16(quint16(count));
    header.WriteUInt16(0);
    // The size of the sfnt the tables make again, which readers check; the
    // source file may have held gaps or an unpadded last table.
    header.WriteUInt32(sfntSize);
    header.WriteUInt16(major);
    header.WriteUInt16(minor);
    for (int i = 0; i < 5; ++i)
        header.WriteUInt32(0); // no metadata, no private data
    // The placeholder and its replacement have the same length, so the offsets in the directory
    // stay right.
    bytes.replace(0, kWOFF1HeaderSize, header.Data());
    bytes.replace(kWOFF1HeaderSize, directory.size(), directory);
    return bytes;
}

QByteArray TWOFFExporter::transformedGlyf()
{
    const TTrueTypeTableInfoList &tables = fFontLight->Tables();
    // An empty result tells the caller to store glyf and loca untransformed. It covers fonts that
    // lack either table, glyphs that cannot be decoded, and a transform that does not pay off.
    if (!tables.GetTableByTag(QStringLiteral("glyf")) || !tables.GetTableByTag(QStringLiteral("loca")))
        return {};
    // Kept for later saves of the same font; loading another one resets it.
    if (!fGlyphSource)
        fGlyphSource = std::make_unique<TRawGlyfSource>(*fFontLight);
    QByteArray transformed;
    try {
        transformed = BuildTransformedGlyf(*fGlyphSource);
    } catch (const FontException &error) {
        // A glyph the transform cannot read travels in the untransformed table.
        LogWarning(QStringLiteral("glyf not transformed: %1").arg(error.Message()));
        return {};
    }
    // The transform replaces both tables, so it is measured against their sizes together; an equal
    // size is still accepted.
    const qint64 limit = tables.GetTableByTag(QStringLiteral("glyf"))->Stream().size() +
                         tables.GetTableByTag(QStringLiteral("loca"))->Stream().size();
    if (transformed.size() > limit)
        return {};
    LogInfoFmt(QStringLiteral("fTransformGlyf size %d"), {qint64(transformed.size())});
    return transformed;
}

QByteArray TWOFFExporter::SaveWOFFToBytesWoff2()
{
    quint16 major = 0, minor = 0;
    fontRevision(major, minor);
    TTrueTypeTableInfoList &tables = fFontLight->Tables();
    const int count = tables.Count();
    const QByteArray transformed = transformedGlyf();
    // What a reader rebuilds from the transform, for the header's sfnt size.
    const TRebuiltGlyf rebuilt = transformed.isEmpty() ? TRebuiltGlyf{} : RebuildGlyfAndLoca(transformed);

    TByteWriter directory, data;
    quint32 sfntSize = 12 + 16 * quint32(count);
    // Directory entries of this format carry no offsets. Readers find a table by adding up the
    // lengths, so entries and data must be written in the same order, here in one loop.
    tables.SortByWOFF2Order();
    for (const auto &table : tables) {
        checkAbort();
        const quint32 tag = table->Entry.Tag;
        const int index = WOFF2KnownTagIndex(tag);
        const bool glyfOrLoca = tag == kGlyfTag || tag == kLocaTag;
        const bool transform = glyfOrLoca && !transformed.isEmpty();
        // For glyf and loca, 0 means transformed and 3 means stored as is; for other tables 0 is
        // the plain form.
        const int version = glyfOrLoca && !transform ? 3 : 0;
        // The index takes the lower six bits and the version the upper two: index 10 with version
        // 3 gives 202.
        directory.WriteUInt8(quint8(index | (version << 6)));
        // This index stands for a tag outside the known list, so the tag itself has to follow.
        if (index == kWOFF2UnknownTagIndex)
            directory.WriteUInt32(tag);
        quint32 length = quint32(table->Stream().size());
        // A reader writes its own loca, with offsets into the rebuilt glyf, so the length is that
        // of the rebuilt table.
        if (transform && tag == kLocaTag)
            length = quint32(rebuilt.Loca.size());
        directory.WriteUIntBase128(length);
        LogInfoFmt(QStringLiteral("Table %s org length %d size %d"),
                   {table->TagText(), qint64(table->Entry.Length), qint64(table->Stream().size())});
        if (transform && tag == kGlyfTag) {
            // The second length is present only for transformed tables; an untransformed one must
            // not have it, or the following entries would be misread.
            directory.WriteUIntBase128(quint32(transformed.size()));
            data.WriteBytes(transformed);
            sfntSize += padded4(quint32(rebuilt.Glyf.size()));
        } else if (transform) {
            // A transformed loca has no data of its own, since it is rebuilt together with glyf.
            directory.WriteUIntBase128(0);
            sfntSize += padded4(length);
        } else {
            // Tables follow each other without padding inside the compressed stream; only the sfnt
            // size counts the padded lengths.
            data.WriteBytes(table->Stream());
            sfntSize += padded4(length);
        }
    }
    tables.SortByIndex();
    const QByteArray packed = brotliCompress(data.Data());

    TByteWriter out;
    out.WriteBytes(QByteArray(kWOFF2HeaderSize, '\0'));
    out.WriteBytes(directory.Data());
    out.WriteBytes(packed);
    // Padded before the size is taken, so the header's total includes the padding while the
    // compressed size does not.
    out.Pad(4);
    checkAbort();
    QByteArray bytes = out.TakeData();
    TByteWriter header;
    header.WriteUInt32(kWOFF2Signature);
    header.WriteUInt32(fFontLight->Header().SFNTVersion);
    header.WriteUInt32(quint32(bytes.size()));
    header.WriteUInt16(quint16(count));
    header.WriteUInt16(0);
    // Readers size their output by this: it is the sfnt they rebuild, whose
    // glyf may differ in length from the source's.
    header.WriteUInt32(sfntSize);
    header.WriteUInt32(quint32(packed.size()));
    header.WriteUInt16(major);
    header.WriteUInt16(minor);
    for (int i = 0; i < 5; ++i)
        header.WriteUInt32(0); // no metadata, no private data
    bytes.replace(0, kWOFF2HeaderSize, header.Data());
    return bytes;
}

void TWOFFExporter::SaveWOFFToFileWoff(const QString &aFileName)
{
    // The bytes are complete before saveFile runs, so an abort or a font error does not touch the
    // target file.
    saveFile(aFileName, SaveWOFFToBytesWoff());
}

void TWOFFExporter::SaveWOFFToFileWoff2(const QString &aFileName)
{
    saveFile(aFileName, SaveWOFFToBytesWoff2());
}

} // namespace vt
