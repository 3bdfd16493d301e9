// Helpers of the web font tests: small sfnt fonts built from tagged byte
// blocks, WOFF 2.0 files assembled from a directory and its table data, and
// a three-glyph glyf/loca pair written the canonical way.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "sfnt/TableTestSupport.h"
#include "sfnt/woff/SimpleTrueTypeFont.h"
#include "sfnt/woff/WOFFFormat.h"
#include "sfnt/woff/WOFFImporter.h"

#include <QBuffer>

#include <brotli/encode.h>

#include <utility>
#include <vector>

namespace vt::test {

using TTaggedBytes = std::pair<const char *, QByteArray>;

// An sfnt font of the given tables: directory in the given order, data in
// aDataOrder (indexes into aTables; the directory order when empty).
inline QByteArray MakeSfnt(const std::vector<TTaggedBytes> &aTables, std::vector<int> aDataOrder = {},
                           quint32 aVersion = 0x00010000)
{
    if (aDataOrder.empty())
        for (int i = 0; i < int(aTables.size()); ++i)
            aDataOrder.push_back(i);
    TByteWriter data;
    std::vector<quint32> offsets(aTables.size());
    const qsizetype start = 12 + 16 * qsizetype(aTables.size());
    for (int i : aDataOrder) {
        offsets[size_t(i)] = quint32(start + data.Position());
        data.WriteBytes(aTables[size_t(i)].second);
        data.Pad(4);
    }
    TByteWriter out;
    out.WriteUInt32(aVersion);
    out.WriteUInt16(quint16(aTables.size()));
    out.WriteUInt16(0);
    out.WriteUInt16(0);
    out.WriteUInt16(0);
    for (size_t i = 0; i < aTables.size(); ++i) {
        out.WriteUInt32(TagFromText(aTables[i].first));
        out.WriteUInt32(quint32(0x1000 + i)); // a checksum the writers must carry as it is
        out.WriteUInt32(offsets[i]);
        out.WriteUInt32(quint32(aTables[i].second.size()));
    }
    out.WriteBytes(data.Data());
    return out.TakeData();
}

// A head table with the given fontRevision and indexToLocFormat.
inline QByteArray MakeHead(quint32 aRevision = 0x00018000, qint16 aIndexToLocFormat = 0)
{
    TByteWriter head;
    head.WriteUInt32(0x00010000);
    head.WriteUInt32(aRevision);
    head.WriteBytes(QByteArray(42, '\0'));
    head.WriteInt16(aIndexToLocFormat);
    head.WriteInt16(0);
    return head.TakeData();
}

inline QByteArray MakeMaxp(quint16 aNumGlyphs)
{
    TByteWriter maxp;
    maxp.WriteUInt32(0x00005000);
    maxp.WriteUInt16(aNumGlyphs);
    return maxp.TakeData();
}

// A triangle with two bytes of instructions: (0,0) on, (100,0) on, (50,50)
// off, encoded as the glyf writers of this program and of woff2 do.
inline QByteArray SimpleGlyph()
{
    return Hex("0001 0000 0000 0064 0032 0002 0002 b001 31 33 26 64 32 32 0000");
}

// Two components: the first placed by a byte offset with a scale, the second
// by matching points, with one instruction byte.
inline QByteArray CompositeGlyph()
{
    return Hex("ffff fff6 ffec 006e 003c"
               "002a 0001 05fd 2000"
               "0100 0001 0201"
               "0001 00"
               "00");
}

// glyf and short loca of aCount glyphs: an empty glyph, then simple and
// composite glyphs taking turns.
struct TGlyfFixture {
    QByteArray glyf, loca;
};

inline TGlyfFixture MakeGlyf(int aCount)
{
    TGlyfFixture f;
    TByteWriter loca;
    for (int i = 0; i < aCount; ++i) {
        loca.WriteUInt16(quint16(f.glyf.size() / 2));
        if (i > 0)
            f.glyf += i % 2 ? SimpleGlyph() : CompositeGlyph();
    }
    loca.WriteUInt16(quint16(f.glyf.size() / 2));
    f.loca = loca.TakeData();
    return f;
}

inline QByteArray MakeGlyfFont(int aCount, std::vector<TTaggedBytes> aMore = {})
{
    const TGlyfFixture glyf = MakeGlyf(aCount);
    std::vector<TTaggedBytes> tables = {
        {"glyf", glyf.glyf}, {"head", MakeHead()}, {"loca", glyf.loca}, {"maxp", MakeMaxp(quint16(aCount))}};
    tables.insert(tables.end(), aMore.begin(), aMore.end());
    return MakeSfnt(tables);
}

inline QByteArray Brotli(const QByteArray &aData)
{
    size_t size = BrotliEncoderMaxCompressedSize(size_t(aData.size())) + 16;
    QByteArray packed(qsizetype(size), '\0');
    BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, size_t(aData.size()),
                          reinterpret_cast<const uint8_t *>(aData.constData()), &size,
                          reinterpret_cast<uint8_t *>(packed.data()));
    packed.truncate(qsizetype(size));
    return packed;
}

// One directory entry of a hand-made WOFF 2.0 file.
struct TWOFF2Entry {
    const char *tag;
    int version;
    quint32 origLength;
    qint64 transformLength = -1; // written when not negative
};

// A WOFF 2.0 file: the entries' directory and aPacked as the compressed data.
inline QByteArray MakeWOFF2Packed(const std::vector<TWOFF2Entry> &aEntries, const QByteArray &aPacked,
                                  quint32 aFlavor = 0x00010000)
{
    TByteWriter out;
    out.WriteUInt32(kWOFF2Signature);
    out.WriteUInt32(aFlavor);
    out.WriteUInt32(0);
    out.WriteUInt16(quint16(aEntries.size()));
    out.WriteUInt16(0);
    out.WriteUInt32(0);
    out.WriteUInt32(quint32(aPacked.size()));
    out.WriteBytes(QByteArray(24, '\0'));
    for (const TWOFF2Entry &e : aEntries) {
        const int index = WOFF2KnownTagIndex(TagFromText(e.tag));
        out.WriteUInt8(quint8(index | (e.version << 6)));
        if (index == kWOFF2UnknownTagIndex)
            out.WriteUInt32(TagFromText(e.tag));
        out.WriteUIntBase128(e.origLength);
        if (e.transformLength >= 0)
            out.WriteUIntBase128(quint32(e.transformLength));
    }
    out.WriteBytes(aPacked);
    out.Pad(4);
    return out.TakeData();
}

inline QByteArray MakeWOFF2(const std::vector<TWOFF2Entry> &aEntries, const QByteArray &aData,
                            quint32 aFlavor = 0x00010000)
{
    return MakeWOFF2Packed(aEntries, Brotli(aData), aFlavor);
}

// Reads a WOFF or WOFF2 file from memory.
inline TWOFFImporter Import(const QByteArray &aWoff)
{
    QByteArray bytes = aWoff;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWOFFImporter importer;
    importer.LoadWOFFFromStream(buffer);
    return importer;
}

// The message a reading failure raises, or "no error".
inline QString ImportError(const QByteArray &aWoff)
{
    try {
        Import(aWoff);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

} // namespace vt::test
