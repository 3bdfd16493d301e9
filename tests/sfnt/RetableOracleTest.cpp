// "vtfont retable" on real fonts, checked by fontTools and ots-sanitize, and
// the idempotence of the table writers: a font written from what was read,
// read and written again, gives the same bytes.
#include "TableTestSupport.h"

#include "sfnt/FontTables.h"
#include "sfnt/SfntReader.h"
#include "sfnt/SfntWriter.h"
#include "sfnt/TableOffsetOrder.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

test::ProgramRun Retable(const QStringList &arguments)
{
    return test::runProgram(test::vtfontPath(), QStringList{"retable"} + arguments);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TFontCase {
    const char *path;
    bool cff;
};

// Paths are relative to the system font folder. The list is the default input of the oracle test
// and the whole input of the idempotence test.
const TFontCase kFonts[] = {
    {"truetype/dejavu/DejaVuSans.ttf", false},
    {"truetype/liberation2/LiberationSans-Regular.ttf", false},
    {"opentype/urw-base35/NimbusSans-Regular.otf", true},
};

// Three fonts by default; VT_RETABLE_ORACLE_ALL=1 or VT_FULL_SWEEPS=1 takes
// every .ttf and .otf under /usr/share/fonts.
QStringList OracleFonts()
{
    QStringList fonts;
    if (qEnvironmentVariableIsSet("VT_RETABLE_ORACLE_ALL") || test::fullSweeps()) {
        // An empty name gives the font folder itself, which is searched with its subfolders.
        QDirIterator it(test::systemFont(QString()), {"*.ttf", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            fonts << it.next();
        // The iterator promises no order, so sorting keeps the runs comparable.
        fonts.sort();
        return fonts;
    }
    for (const TFontCase &font : kFonts)
        fonts << test::systemFont(QString::fromLatin1(font.path));
    return fonts;
}

TEST(RetableOracleTest, FontToolsAndOtsAcceptTheOutputAndSeeTheSameValues)
{
    QTemporaryDir folder;
    for (const QString &in : OracleFonts()) {
        SCOPED_TRACE(in.toStdString());
        // The first four bytes tell CFF outlines from TrueType ones. The two kinds have different
        // built-in table orders, and the script is given the one that applies.
        const bool cff = ReadFile(in).startsWith("OTTO");
        const QString out = folder.filePath(QFileInfo(in).fileName());
        const test::ProgramRun run = Retable({in, out});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        EXPECT_EQ(test::runOracle("retable_check.py", QStringList{in, out} + BuiltInTableOffsetOrder(cff)),
                  QByteArray("OK\n"));
        const test::ProgramRun ots = test::runProgram("ots-sanitize", {out});
        EXPECT_EQ(ots.exitCode, 0) << ots.standardError.toStdString();
    }
}

TEST(RetableOracleTest, OrderFileLaysOutItsTablesFirst)
{
    QTemporaryDir folder;
    const QString order = folder.filePath("order.txt");
    QFile file(order);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; data order\nglyf\nhead\n");
    // The file must be closed, and so flushed, before the other program reads it.
    file.close();
    const QString in = test::systemFont("truetype/dejavu/DejaVuSans.ttf");
    const QString out = folder.filePath("out.ttf");
    ASSERT_EQ(Retable({in, out, "--order", order}).exitCode, 0);
    // The script gets the same two tags as the order file; the line starting with a semicolon is a
    // comment and names no table.
    EXPECT_EQ(test::runOracle("retable_check.py", {in, out, "glyf", "head"}), QByteArray("OK\n"));
}

TEST(RetableOracleTest, FailureLeavesNoOutput)
{
    QTemporaryDir folder;
    // DejaVu with hhea's numberOfHMetrics set to 0: hmtx cannot be read.
    QByteArray font = ReadFile(test::systemFont("truetype/dejavu/DejaVuSans.ttf"));
    // numberOfHMetrics is the last word of the 36-byte hhea table, at offset 34. Two bytes replace
    // two bytes, so the other tables stay where the directory says.
    for (const TSfntTableRecord &record : ReadSfntDirectory(font).Records)
        if (record.Tag == TTag("hhea"))
            font.replace(record.Offset + 34, 2, QByteArray(2, '\0'));
    const QString in = folder.filePath("broken.ttf");
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(font);
    file.close();
    const QString out = folder.filePath("out.ttf");
    const test::ProgramRun run = Retable({in, out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains("hmtx numberOfHMetrics is zero while numGlyphs>0 !!"))
        << run.standardError.toStdString();
    // A failed run must not leave a partial font behind.
    EXPECT_FALSE(QFile::exists(out));
}

// One full trip in memory: directory, tables, then a new file with the same sfnt version. The
// table order follows from that version, so a second trip picks the same one.
QByteArray WriteFromRead(const QByteArray &font)
{
    const TSfntDirectory directory = ReadSfntDirectory(font);
    TFontTables tables;
    ReadSfntTables(font, directory, tables);
    return WriteSfnt(tables, directory.SfntVersion, BuiltInTableOffsetOrder(directory.SfntVersion == kSfntVersionCFF));
}

// The first trip may change the source's bytes, so the comparison is between the first and the
// second output rather than with the source.
TEST(RetableOracleTest, WritingWhatWasReadIsIdempotent)
{
    for (const TFontCase &font : kFonts) {
        SCOPED_TRACE(font.path);
        const QByteArray once = WriteFromRead(ReadFile(test::systemFont(QString::fromLatin1(font.path))));
        const QByteArray twice = WriteFromRead(once);
        // The sizes must match first, because std::mismatch with three iterators reads the second
        // range without checking its end.
        ASSERT_EQ(once.size(), twice.size());
        const qsizetype firstDifference =
            std::mismatch(once.begin(), once.end(), twice.begin()).first - once.begin();
        // When all bytes agree, mismatch stops at the end and the offset equals the size.
        // Otherwise it names the first differing byte, which is easier to use than two dumped
        // fonts.
        EXPECT_EQ(firstDifference, once.size()) << "first difference at byte " << firstDifference;
    }
}

} // namespace
} // namespace vt
