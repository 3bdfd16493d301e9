// Seeded random, truncated and mutated inputs for every typed table reader and
// for the sfnt directory reader: each must end normally or with FontException,
// never crash, hang or read outside its bytes (the sanitizers watch), and what
// it read must write again.
#include "TableTestSupport.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/FontTables.h"
#include "sfnt/SfntReader.h"
#include "sfnt/SfntWriter.h"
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
                EXPECT_LT(written.size(), 65536 * 8) << tag.constData();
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
