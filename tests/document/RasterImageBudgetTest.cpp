// The raster budget: the sizes a source may have, files refused on their
// declared size before anything is decoded, and the factor a picture is
// traced at.
#include "document/RasterImageBudget.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(RasterImageBudget, SourcesUpTo256MegapixelsAnd32767OnASideAreAllowed)
{
    const struct {
        qint64 width;
        qint64 height;
        bool allowed;
    } cases[] = {
        {32767, 1, true},     {32768, 1, false},     {1, 32768, false},     {16384, 16384, true},
        {16384, 16385, false}, {32767, 8192, true}, {32767, 8193, false}, {0, 0, true},
        {-1, 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(RasterSizeAllowed(c.width, c.height), c.allowed);
        if (c.allowed)
            EXPECT_NO_THROW(CheckRasterSize(c.width, c.height));
        else
            EXPECT_THROW(CheckRasterSize(c.width, c.height), ERasterTooLarge);
    }
    EXPECT_EQ(RasterTooLargeMessage(70000, 70000).toStdString(),
              "Image of 70000 x 70000 pixels is too large: the limit is 268435456 pixels, 32767 on a side.");
}

quint32 crc32(const QByteArray &aBytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : aBytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void appendChunk(QByteArray &aFile, const char *aType, const QByteArray &aData)
{
    const QByteArray chunk = QByteArray(aType, 4) + aData;
    QDataStream out(&aFile, QIODevice::Append);
    out << quint32(aData.size());
    out.writeRawData(chunk.constData(), int(chunk.size()));
    out << crc32(chunk);
}

// The signature, a valid header chunk and an empty data chunk: the header
// reads, and decoding could only fail with the decoder's own text.
QByteArray pngHeaderOnly(quint32 aWidth, quint32 aHeight, quint8 aBitDepth)
{
    QByteArray header;
    QDataStream fields(&header, QIODevice::WriteOnly);
    // Colour type 6: red, green, blue and alpha.
    fields << aWidth << aHeight << aBitDepth << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", QByteArray());
    appendChunk(file, "IEND", QByteArray());
    return file;
}

TEST(RasterImageBudget, FilesDeclaringMoreThanTheBudgetAreRefusedBeforeDecoding)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"beyond the side", pngHeaderOnly(70000, 70000, 8),
         "Image of 70000 x 70000 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
        {"beyond the pixels", pngHeaderOnly(20000, 20000, 8),
         "Image of 20000 x 20000 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
        // 2 GiB at 16 bits a channel: more than the decoder may hold.
        {"beyond the decoder's memory", pngHeaderOnly(16384, 16384, 16),
         "Image of 16384 x 16384 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.filePath(QStringLiteral("forged.png"));
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        written.write(c.bytes);
        written.close();
        try {
            ReadRasterImage(file);
            ADD_FAILURE() << "read";
        } catch (const ERasterTooLarge &e) {
            EXPECT_EQ(e.Message().toStdString(), c.message);
        } catch (const Exception &e) {
            ADD_FAILURE() << "decoded: " << e.Message().toStdString();
        }
    }
    // A header within the budget goes on to the decoder, which finds no data.
    const QString small = folder.filePath(QStringLiteral("small.png"));
    QFile written(small);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(pngHeaderOnly(3, 2, 8));
    written.close();
    try {
        ReadRasterImage(small);
        ADD_FAILURE() << "read";
    } catch (const ERasterTooLarge &) {
        ADD_FAILURE() << "refused as too large";
    } catch (const FontException &) {
    }
}

TEST(RasterImageBudget, APictureIsTracedAtTheFactorAskedOrTheLargestWithin220MiB)
{
    const struct {
        qint64 width;
        qint64 height;
        int asked;
        int used;
    } cases[] = {
        // sqrt(230686720 / 4e8) x 10 = 7.59, rounded to 8 tenths.
        {10000, 10000, 100, 80},
        {10000, 10000, 50, 50},
        {10000, 10000, 400, 80},
        // sqrt(230686720 / (4 x 16384 x 16384)) x 10 = 4.63.
        {16384, 16384, 100, 50},
        {32767, 1, 400, 400},
        {200, 300, 250, 250},
        // Without a picture the factor asked stays.
        {0, 0, 300, 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.asked);
        EXPECT_EQ(UsedRasterZoomPercent(c.asked, c.width, c.height), c.used);
        EXPECT_DOUBLE_EQ(UsedRasterZoomFactor(c.asked / 100.0, c.width, c.height), c.used / 100.0);
    }
    EXPECT_DOUBLE_EQ(MaximumRasterZoomFactor(10000, 10000), 0.8);
}

} // namespace
} // namespace vt
