// Seeded random and truncated inputs for every reader of the framework's
// binary forms: each must end normally or with its own error, never crash,
// hang or allocate what the data cannot hold (the sanitizers watch).
#include "framework/KvcResourceGroupInline.h"
#include "framework/utils.serialization.h"
#include "framework/utils.streams.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <random>

using namespace vt;

namespace {

// A valid tagged sequence with every kind, to cut and mutate.
QByteArray TaggedSample()
{
    TBinarySerializer w;
    w.Write(qint8(1));
    w.WriteInteger(3);
    w.Write(QStringLiteral("name"));
    w.Write(quint32(7));
    w.WriteAnsiString("ansi");
    w.Write(QByteArray("raw"));
    const char block[4] = {1, 2, 3, 4};
    w.Write(block, 4);
    w.Write(Extended(3.5));
    w.Write(qint64(-9));
    w.WriteNull();
    return w.GetBytes();
}

QByteArray Mutate(std::mt19937 &rng, const QByteArray &seed)
{
    QByteArray data;
    switch (rng() % 3) {
    case 0: // random bytes, biased towards tag letters and large lengths
        data.resize(rng() % 64);
        for (char &c : data)
            c = (rng() % 4 == 0) ? "0aAbBcxEiIrSfswUmCW|\xFF"[rng() % 22] : char(rng());
        break;
    case 1: // a valid sample cut short
        data = seed.left(rng() % (seed.size() + 1));
        break;
    default: // a valid sample with a few bytes changed
        data = seed;
        for (int i = int(rng() % 4); i >= 0; --i)
            data[rng() % data.size()] = char(rng());
        break;
    }
    return data;
}

// Reads values in the order the sample holds them, then at random.
void ReadTagged(const QByteArray &data, std::mt19937 &rng)
{
    TBinaryDeSerializer r(data);
    r.ReadShortInt();
    r.ReadInteger();
    r.ReadString();
    r.ReadCardinal();
    r.ReadAnsiString();
    r.ReadRawByteString();
    char block[4];
    r.Read(block, 4);
    r.ReadExtended();
    r.ReadInt64();
    r.ReadNull();
    for (int i = 0; i < 8 && r.Remaining() > 0; ++i) {
        switch (rng() % 8) {
        case 0: r.ReadString(); break;
        case 1: r.ReadInt64(); break;
        case 2: r.ReadAnsiString(); break;
        case 3: r.ReadSingle(); break;
        case 4: r.ReadWideChar(); break;
        case 5: { char b[16]; r.Read(b, 16); break; }
        case 6: r.ReadBoolean(); break;
        default: r.NextTokenType(); break;
        }
    }
}

} // namespace

TEST(ReaderFuzz, TaggedReaderEndsInItsOwnError)
{
    std::mt19937 rng(20260101);
    const QByteArray seed = TaggedSample();
    int errors = 0;
    for (int i = 0; i < 10000; ++i) {
        const QByteArray data = Mutate(rng, seed);
        try {
            ReadTagged(data, rng);
        } catch (const EReadException &) {
            ++errors;
        }
        // Any other exception escapes and fails the test.
    }
    EXPECT_GT(errors, 5000);
}

TEST(ReaderFuzz, StreamFormsEndInTheirOwnErrors)
{
    std::mt19937 rng(7);
    QByteArray strings;
    {
        QBuffer b(&strings);
        b.open(QIODevice::WriteOnly);
        SaveStringsToStream({"alpha", "", "gamma"}, b);
    }
    QByteArray content(3000, 'c');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i % 13);
    const QByteArray block = CompressBlock(content);

    for (int i = 0; i < 10000; ++i) {
        const QByteArray listData = Mutate(rng, strings);
        QByteArray copy = listData;
        QBuffer list(&copy);
        list.open(QIODevice::ReadOnly);
        QStringList out;
        try {
            LoadStringsFromStream(out, list);
        } catch (const EReadError &) {
        }

        const QByteArray blockData = Mutate(rng, block);
        try {
            const QByteArray inflated = DecompressBlock(blockData);
            EXPECT_LE(inflated.size(), qsizetype(0xFFFFFFFFu));
        } catch (const EReadError &) {
        } catch (const EZDecompressionError &) {
        }
    }
}

TEST(ReaderFuzz, ResourceGroupLookUpsNeverReadOutside)
{
    std::mt19937 rng(99);
    // A table of two entries and their bytes.
    QByteArray content = QByteArray::fromHex("0200" "0400" "412e6474" "0000" "0c000000" "02000000"
                                             "0400" "422e6474" "0000" "0e000000" "01000000" "4142" "43");
    for (int i = 0; i < 10000; ++i) {
        TkvcResourceGroupInline group;
        group.Resource().MemoryStream().buffer() = Mutate(rng, content);
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        try {
            group.SaveResourceToStream(QStringLiteral("b.dt"), target);
            EXPECT_LE(target.size(), 64);
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().endsWith(" not found."));
        }
    }
}
