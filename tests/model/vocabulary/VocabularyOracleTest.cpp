// Differential tests against fontTools (Debian's /usr/bin/python3).
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Checks the project's byte coding, glyph names and table checksums against fontTools, which runs
// in Python scripts started through test::runOracle. The varint tests write their input to a
// temporary file and share one script, whose first argument picks the coding; the glyph name test
// passes no arguments, and the checksum test passes the path of a system font. Scripts answer in
// lines of text, matched to the expected values by position or, for checksums, by the fields of
// each row. The number of lines is therefore asserted before the lines are used.
QString WriteTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// The newline that ends the output leaves an empty last element, so "1\n2\n" splits into "1", "2"
// and "", and the last is dropped. Empty lines further up stay, which keeps the index of a line
// equal to the index of its value.
QList<QByteArray> Lines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Every 255UInt16 value written here decodes through fontTools to itself.
TEST(VocabularyOracle, Every255UInt16DecodesThroughFontTools)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TByteWriter w;
    // The counter is an int because a quint16 would wrap from 65535 to 0 and the loop would not
    // end. The values stand back to back without separators, so one of the wrong length also
    // disturbs those after it.
    for (int v = 0; v <= 65535; ++v)
        w.Write255UInt16(quint16(v));
    const QString input = WriteTemp(dir, QStringLiteral("u16.bin"), w.Data());
    const QList<QByteArray> decoded =
        Lines(test::runOracle(QStringLiteral("woff2_varints.py"), {QStringLiteral("255"), input}));
    ASSERT_EQ(decoded.size(), 65536);
    int mismatches = 0;
    // Reporting stops after five mismatches, as a single shifted byte can make thousands of later
    // values differ.
    for (int v = 0; v <= 65535 && mismatches < 5; ++v) {
        if (decoded[v].toInt() != v) {
            ADD_FAILURE() << "value " << v << " decodes as " << decoded[v].constData();
            ++mismatches;
        }
    }
}

// A sample of UIntBase128 values (all group boundaries, powers of two and
// random values) is byte-equal to fontTools' packBase128.
TEST(VocabularyOracle, UIntBase128MatchesFontTools)
{
    QList<quint32> values;
    for (int shift = 0; shift < 32; ++shift) {
        // With shift 7 this gives 128, 127 and 129, on both sides of the step from one 7-bit group
        // to two. The cast keeps the shift by 31 unsigned.
        const quint32 p = quint32(1) << shift;
        values << p << p - 1 << p + 1;
    }
    values << 0xFFFFFFFFu << 0xFFFFFFFEu;
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    QRandomGenerator random(20261212);
    // Shifting by 0 to 31 bits mixes in small numbers; unshifted, about half of the values would
    // have the top bit set and use the longest form.
    for (int i = 0; i < 4000; ++i)
        values << (random.generate() >> random.bounded(32));

    QByteArray list;
    for (quint32 v : values)
        list += QByteArray::number(v) + '\n';
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = WriteTemp(dir, QStringLiteral("b128.txt"), list);
    const QList<QByteArray> expected =
        Lines(test::runOracle(QStringLiteral("woff2_varints.py"), {QStringLiteral("base128"), input}));
    ASSERT_EQ(expected.size(), values.size());
    int mismatches = 0;
    for (int i = 0; i < values.size() && mismatches < 5; ++i) {
        TByteWriter w;
        w.WriteUIntBase128(values[i]);
        // The script's lines are compared as lowercase hex, so 128 has to appear as "8100".
        if (w.Data().toHex() != expected[i]) {
            ADD_FAILURE() << values[i] << ": " << w.Data().toHex().constData() << " instead of "
                          << expected[i].constData();
            ++mismatches;
        }
        TByteReader r(w.Data());
        EXPECT_EQ(r.ReadUIntBase128(), values[i]);
    }
}

TEST(VocabularyOracle, StandardGlyphNamesMatchFontTools)
{
    const QList<QByteArray> names = Lines(test::runOracle(QStringLiteral("standard_glyph_names.py"), {}));
    ASSERT_EQ(names.size(), kMacintoshGlyphCount);
    for (int i = 0; i < kMacintoshGlyphCount; ++i)
        EXPECT_EQ(names[i], QByteArray(MacintoshCharacterSets[i].PostScriptName)) << "index " << i;
}

// The checksum of every table of DejaVu Sans, over the table's own (unpadded)
// bytes and over the file stream, equals fontTools' calcChecksum.
TEST(VocabularyOracle, DejaVuTableChecksumsMatchFontTools)
{
    const QString fontPath = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    QFile file(fontPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fontPath.toStdString();
    const QByteArray font = file.readAll();
    const QList<QByteArray> rows = Lines(test::runOracle(QStringLiteral("table_checksums.py"), {fontPath}));
    // Without a lower bound, an empty answer would let the loop below pass without checking a
    // single table.
    ASSERT_GE(rows.size(), 15);
    int unpadded = 0;
    QBuffer stream;
    stream.setData(font);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    for (const QByteArray &row : rows) {
        // A row holds a label, the offset, the length and the checksum, separated by tabs; the
        // label serves only in failure messages.
        const QList<QByteArray> f = row.split('\t');
        ASSERT_EQ(f.size(), 4) << row.constData();
        const qint64 offset = f[1].toLongLong();
        const qint64 length = f[2].toLongLong();
        const quint32 expected = f[3].toUInt();
        unpadded += length % 4 != 0;
        // The slice ends with the table, so a last group of one to three bytes has nothing after
        // it. In the stream the file's next bytes do follow, and they must not enter the sum.
        EXPECT_EQ(fdt::CalcTableChecksum(font.mid(offset, length)), expected) << f[0].constData();
        EXPECT_EQ(fdt::CalcTableChecksum(stream, offset, length), expected) << f[0].constData();
    }
    EXPECT_GT(unpadded, 0); // the font has tables whose length is not a multiple of 4
}
