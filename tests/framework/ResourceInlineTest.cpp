// Inline resources: the "Data" property forms, the corrupt marker and the
// case-insensitive group look-up.
#include "framework/KvcResourceGroupInline.h"
#include "framework/utils.streams.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vt;

namespace {

struct TEntry {
    QByteArray name;
    QByteArray bytes;
};

// Builds group content as the design-time tool lays it out.
QByteArray GroupContent(const QList<TEntry> &entries)
{
    auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    qsizetype tableSize = 2;
    for (const TEntry &e : entries)
        tableSize += 2 + e.name.size() + 2 + 5 + 8;
    QByteArray table = u16(quint16(entries.size()));
    QByteArray data;
    for (const TEntry &e : entries) {
        table += u16(quint16(e.name.size())) + e.name + u16(5) + "C:\\x\\" + u32(quint32(tableSize + data.size())) +
                 u32(quint32(e.bytes.size()));
        data += e.bytes;
    }
    return table + data;
}

QByteArray Marker()
{
    return QByteArray::fromHex("1600") + "Corrupt resource data.";
}

QString LookUpError(const TkvcResourceGroupInline &group, const QString &name)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    try {
        group.SaveResourceToStream(name, out);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<found>");
}

} // namespace

TEST(ResourceInline, DataFormAndCorruptMarker)
{
    TkvcResourceInline single;
    single.Resource().MemoryStream().write("payload");
    const QByteArray data = single.WriteData();
    ASSERT_EQ(data.size(), 64 + 7);
    EXPECT_EQ(quint8(data[0]), 63);
    EXPECT_TRUE(data.mid(1, 63).contains("Karvello"));

    TkvcResourceInline loaded;
    loaded.ReadData(data);
    EXPECT_EQ(loaded.Resource().Bytes(), "payload");
    EXPECT_EQ(loaded.Resource().MemoryStream().pos(), 0);

    // A header only leaves the stream as it was.
    loaded.ReadData(data.left(64));
    EXPECT_EQ(loaded.Resource().Bytes(), "payload");

    QByteArray foreign = data;
    foreign.replace("Karvello", "Someone!");
    const QByteArray invalid[] = {QByteArray(), foreign, data.left(40)};
    for (const QByteArray &bad : invalid) {
        TkvcResourceInline r;
        r.ReadData(bad);
        EXPECT_EQ(r.Resource().Bytes(), Marker());
        EXPECT_EQ(r.Resource().MemoryStream().pos(), 0);
    }

    // Carried by a file, as a Qt resource would carry it.
    QTemporaryDir dir;
    QFile file(dir.filePath("vendor.res"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    TkvcResourceInline fromFile;
    fromFile.LoadFromFile(file.fileName());
    EXPECT_EQ(fromFile.Resource().Bytes(), "payload");
    fromFile.LoadFromFile(dir.filePath("missing.res"));
    EXPECT_EQ(fromFile.Resource().Bytes(), Marker());
}

TEST(ResourceGroupInline, LookUpsByNameIgnoringCase)
{
    TkvcResourceGroupInline design;
    design.Resource().MemoryStream().write(
        GroupContent({{"MCROMAN.dat", "roman"}, {"cp1252.dat", "west"}, {"mcroman.DAT", "second"}}));
    const QByteArray data = design.WriteData();
    EXPECT_EQ(quint8(data[0]), 63);

    TkvcResourceGroupInline group;
    group.ReadData(data);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    out.write("old content");
    group.SaveResourceToStream("mcroman.dat", out);
    EXPECT_EQ(out.data(), "roman"); // case ignored, first entry wins, target emptied first
    group.SaveResourceToStream("CP1252.DAT", out);
    EXPECT_EQ(out.data(), "west");
    EXPECT_EQ(LookUpError(group, "missing.dat"), "Resource missing.dat not found.");

    // A header only: an empty group. A foreign header: the marker, no entries.
    TkvcResourceGroupInline empty;
    empty.ReadData(data.left(64));
    EXPECT_EQ(LookUpError(empty, "MCROMAN.dat"), "Resource MCROMAN.dat not found.");
    QByteArray foreign = data;
    foreign.replace("Karvello", "Nobody!!");
    TkvcResourceGroupInline corrupt;
    corrupt.ReadData(foreign);
    EXPECT_EQ(corrupt.Resource().Bytes(), Marker());
    EXPECT_EQ(LookUpError(corrupt, "MCROMAN.dat"), "Resource MCROMAN.dat not found.");

    // An entry whose bytes lie outside the content is not handed out.
    QByteArray outside = GroupContent({{"a.dat", "abc"}});
    outside[2 + 2 + 5 + 2 + 5 + 4] = char(0x7F);
    TkvcResourceGroupInline broken;
    broken.Resource().MemoryStream().write(outside);
    EXPECT_EQ(LookUpError(broken, "a.dat"), "Resource a.dat not found.");

    // A zlib stream that does not inflate raises while loading.
    QByteArray badZlib = data;
    badZlib[68] = 0x11;
    TkvcResourceGroupInline failing;
    EXPECT_THROW(failing.ReadData(badZlib), EZDecompressionError);
}
