// A small TrueType font built from the table classes, and an sfnt writer that
// lays out any list of records as given (duplicates, odd offsets and all),
// for the importer tests.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "sfnt/CmapEncodingSubTable.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableMaxp.h"
#include "sfnt/TablePost.h"

#include <QByteArray>
#include <QList>

namespace vt::test {

struct TRecord {
    QByteArray Tag;
    QByteArray Data;
    qint64 OffsetOverride = -1; // -1: where the data is laid out
};

// Records in the given order, each table's data 4-aligned after the directory.
inline QByteArray BuildSfnt(quint32 aVersion, const QList<TRecord> &aRecords)
{
    TByteWriter writer;
    writer.WriteUInt32(aVersion);
    writer.WriteUInt16(quint16(aRecords.size()));
    writer.WriteUInt16(0);
    writer.WriteUInt16(0);
    writer.WriteUInt16(0);
    qint64 offset = 12 + 16 * aRecords.size();
    QByteArray data;
    for (const TRecord &record : aRecords) {
        writer.WriteBytes(record.Tag);
        writer.WriteUInt32(0);
        writer.WriteUInt32(quint32(record.OffsetOverride >= 0 ? record.OffsetOverride : offset + data.size()));
        writer.WriteUInt32(quint32(record.Data.size()));
        data += record.Data;
        while (data.size() % 4)
            data += '\0';
    }
    return writer.Data() + data;
}

// One contour: a square from (aLeft, 0) to (aLeft + 100, 100).
inline QByteArray SquareGlyph(qint16 aLeft)
{
    TByteWriter w;
    w.WriteInt16(1);                                         // numberOfContours
    w.WriteInt16(aLeft), w.WriteInt16(0), w.WriteInt16(qint16(aLeft + 100)), w.WriteInt16(100);
    w.WriteUInt16(3);                                        // endPtsOfContours
    w.WriteUInt16(0);                                        // instructionLength
    for (int i = 0; i < 4; ++i)
        w.WriteUInt8(0x01);                                  // on curve, 16-bit x and y
    const qint16 xs[] = {aLeft, 0, 100, 0};
    const qint16 ys[] = {0, 100, 0, -100};
    for (qint16 x : xs)
        w.WriteInt16(x);
    for (qint16 y : ys)
        w.WriteInt16(y);
    return w.Data();
}

// The tables of a three-glyph TrueType font: .notdef (empty), "A" (a square
// whose outline starts at x = 30 while hmtx says 50) and "B" (a square at 0).
struct TTinyFont {
    TTableHead head;
    TTableHhea hhea;
    TTableMaxp maxp;
    TTableHmtx hmtx;
    TTableLoca loca;
    QByteArray glyf;
    TTablePost post;
    TTableCmap cmap;
    QList<TRecord> extra;

    TTinyFont()
    {
        head.SetFlags(0x0001); // bit 1 clear: outlines move to hmtx's side bearings
        maxp.SetVersion(TTableMaxp::cVersion05);
        maxp.SetNumGlyphs(3);
        hhea.NumberOfHMetrics = 3;
        hmtx.AddHorizontalMetrics(0, 500);
        hmtx.AddHorizontalMetrics(50, 600);
        hmtx.AddHorizontalMetrics(0, 700);
        const QByteArray a = SquareGlyph(30), b = SquareGlyph(0);
        glyf = a + b;
        loca.indexToLocFormat = 1;
        head.IndexToLocFormat = 1;
        for (quint32 offset : {0u, 0u, quint32(a.size()), quint32(glyf.size())})
            loca.AddOffset(offset);
        loca.NumGlyphs = 3;
        post.AddPostScriptName(".notdef");
        post.AddPostScriptName("A");
        post.AddPostScriptName("B");
        cmap.AddNewPlatform(3, 1)->AddCharacterToGlyphIndexMappings(1, 'A');
        cmap.GetCmapEncodingSubTable(3, 1)->AddCharacterToGlyphIndexMappings(2, 'B');
    }

    QList<TRecord> Records()
    {
        QList<TRecord> records{{"cmap", cmap.SaveToBytes()}, {"glyf", glyf},
                               {"head", head.SaveToBytes()}, {"hhea", hhea.SaveToBytes()},
                               {"hmtx", hmtx.SaveToBytes()}, {"loca", loca.SaveToBytes()},
                               {"maxp", maxp.SaveToBytes()}, {"post", post.SaveToBytes()}};
        return records + extra;
    }
    QByteArray Bytes(quint32 aVersion = 0x00010000) { return BuildSfnt(aVersion, Records()); }
};

} // namespace vt::test
