// Seeded random, truncated and mutated inputs for every typed table reader and
// for the sfnt directory reader: each must end normally or with FontException,
// never crash, hang or read outside its bytes (the sanitizers watch), and what
// it read must write again.
#include "TableTestSupport.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/FontTables.h"
#include "sfnt/SfntReader.h"
#include "sfnt/SfntWriter.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableMeta.h"
#include "sfnt/TableRegistry.h"
#include "sfnt/TableVmtx.h"
#include "support/TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include <random>

namespace vt {
namespace {

using test::Hex;

QByteArray Mutate(std::mt19937 &rng, const QByteArray &seed)
{
    QByteArray data;
    switch (rng() % 3) {
    case 0: // random bytes, biased towards large counts
        data.resize(rng() % 96);
        for (char &c : data)
            c = (rng() % 3 == 0) ? char(0xFF) : char(rng());
        break;
    case 1: // a valid table cut short
        data = seed.left(rng() % (seed.size() + 1));
        break;
    default: // a valid table with a few bytes changed
        data = seed;
        if (data.isEmpty())
            break;
        for (int i = int(rng() % 4); i >= 0; --i)
            data[rng() % data.size()] = (rng() % 2) ? char(0xFF) : char(rng());
        break;
    }
    return data;
}

// A cmap holding a subtable of each format.
QByteArray CmapOfEveryFormat()
{
    TTableCmap cmap;
    const std::pair<int, int> pairs[] = {{0, 3}, {0, 6}, {1, 0}, {1, 1}, {1, 2}, {3, 10}};
    const int formats[] = {4, 13, 0, 6, 2, 12};
    for (int i = 0; i < 6; ++i) {
        TCmapEncodingSubTable *subTable = cmap.AddNewPlatform(quint16(pairs[i].first), quint16(pairs[i].second));
        subTable->SetSubTableFormat(quint16(formats[i]));
        for (int c = 0; c < 40; ++c)
            subTable->AddCharacterToGlyphIndexMappings(1 + (c * 7) % 23, formats[i] == 2 ? 0x8140 + c : 0x20 + 3 * c);
    }
    cmap.AddNewPlatform(0, 5)->UnicodeVariationSequences().AddSequence(0x4E00, 0xFE00, -0x4E00);
    cmap.GetCmapEncodingSubTable(0, 5)->UnicodeVariationSequences().AddSequence(0x4E01, 0xFE01, 3);
    return cmap.SaveToBytes();
}

// Real tables of DejaVu Sans and small made-up ones for the tables it lacks.
std::map<QByteArray, QByteArray> Seeds(QByteArray &font)
{
    QFile file(test::systemFont("truetype/dejavu/DejaVuSans.ttf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    font = file.readAll();
    std::map<QByteArray, QByteArray> seeds;
    for (const TSfntTableRecord &record : ReadSfntDirectory(font).Records) {
        const QByteArray tag = record.Tag.Bytes();
        if (CreateTypedFontTable(record.Tag))
            seeds[tag] = font.mid(record.Offset, qMin<quint32>(record.Length, 4096));
    }
    TTableMeta meta;
    meta.fDataDlng = QStringLiteral("Latn");
    meta.fDataSlng = QStringLiteral("Latn, Cyrl");
    seeds["meta"] = meta.SaveToBytes();
    seeds["vhea"] = seeds["hhea"];
    seeds["vmtx"] = seeds["hmtx"];
    seeds["DSIG"] = Hex("00000001 0001 0001 00000001 00000010 0000001c");
    seeds["TSIV"] = QByteArray("DEF_GLYPH \"a\" ID 1\nEND\n");
    seeds["GPOS"] = Hex("00010000 000a");
    seeds["fvar"] = Hex("00010000 0010 0002");
    seeds["COLR"] = Hex("0000 0002 0000000e 0000001a 0003 0005 0000 0002 0007 0002 0001 0003 0000 0004 0001 0005 ffff");
    seeds["CPAL"] = Hex("0000 0002 0002 0004 00000010 0000 0002 ff0000ff 00ff00ff 0000ffff 000000ff");
    // A gzip document and a plain one.
    seeds["SVG "] = Hex("0000 0000000a 00000000 0002 0001 0001 0000001a 00000020 0002 0003 0000003a 00000006"
                        "1f8b0800000000000203b3292e4bb7b349d7b7b3d107b100fe7f8d940f000000"
                        "3c7376672f3e");
    seeds["cmap"] = CmapOfEveryFormat();
    return seeds;
}

// The counts a reader gets from other tables, at random.
void Prepare(TFontTable &table, std::mt19937 &rng)
{
    const int numGlyphs = int(rng() % 3 == 0 ? rng() % 65536 : rng() % 64);
    const quint16 metrics = quint16(rng() % 3 == 0 ? rng() % 65536 : rng() % 64);
    if (auto *hmtx = dynamic_cast<TTableHmtx *>(&table)) {
        hmtx->InitializeNumGlyphs(numGlyphs);
        hmtx->SetNumberOfHMetrics(metrics);
    } else if (auto *vmtx = dynamic_cast<TTableVmtx *>(&table)) {
        vmtx->InitializeNumGlyphs(numGlyphs);
        vmtx->SetNumOfLongVerMetrics(metrics);
    } else if (auto *loca = dynamic_cast<TTableLoca *>(&table)) {
        loca->indexToLocFormat = qint16(rng() % 3);
        loca->NumGlyphs = quint16(numGlyphs);
    }
}

TEST(TableReaderFuzz, TypedReadersEndNormallyOrInFontException)
{
    std::mt19937 rng(20261212);
    QByteArray font;
    const std::map<QByteArray, QByteArray> seeds = Seeds(font);
    ASSERT_GE(seeds.size(), 18u);
    test::TWarningCapture warnings; // repairs are expected, not printed
    for (const auto &[tag, seed] : seeds) {
        int completed = 0;
        for (int i = 0; i < 400; ++i) {
            std::unique_ptr<TFontTable> table = CreateTypedFontTable(TTag(tag.constData()));
            ASSERT_TRUE(table) << tag.constData();
            Prepare(*table, rng);
            const QByteArray data = Mutate(rng, seed);
            try {
                TByteReader reader(data);
                table->LoadFromStream(reader);
                const QByteArray written = table->SaveToBytes();
                // A cmap may hold several subtables of 64K mappings each.
                EXPECT_LT(written.size(), 65536 * (tag == "cmap" ? 64 : 8)) << tag.constData();
                ++completed;
            } catch (const FontException &) {
            }
        }
        EXPECT_GT(completed, 100) << tag.constData();
    }
}

TEST(TableReaderFuzz, DirectoryAndTableSetOfMutatedFonts)
{
    std::mt19937 rng(4);
    QByteArray font;
    Seeds(font);
    // The directory and the first tables: cut or changed there the reader
    // meets every kind of bad record.
    const QByteArray head = font.left(2048);
    test::TWarningCapture warnings;
    for (int i = 0; i < 300; ++i) {
        QByteArray data = Mutate(rng, i % 2 ? head : font.left(64 * 1024));
        try {
            const TSfntDirectory directory = ReadSfntDirectory(data, rng() % 8 == 0 ? rng() % 64 : 0);
            TFontTables tables;
            ReadSfntTables(data, directory, tables);
            tables.InitialisePreferredTableOffsetOrder({});
        } catch (const FontException &) {
        }
    }
}

} // namespace
} // namespace vt
