#include "framework/utils.hashkeys.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

#include <array>

namespace vt::test {
namespace {

// SipHash-2-4 of the fifteen bytes 00 … 0E under the key 00 … 0F, the
// example of the algorithm's paper; the tables run the same code with fewer
// rounds.
TEST(HashKeys, SipHashGivesThePublishedValue)
{
    std::array<uchar, 15> message{};
    for (int i = 0; i < 15; ++i)
        message[size_t(i)] = uchar(i);
    EXPECT_EQ(SipHash(message.data(), 15, 0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull, 2, 4),
              0xA129CA6149BE45E5ull);
}

TEST(HashKeys, TheSeedKeysTheHashAndZeroIsRepeatable)
{
    const QString text = QStringLiteral("uni0041.alt_ligature");
    EXPECT_EQ(HashText(text, 0), HashText(QString(text), 0));
    EXPECT_NE(HashText(text, 1), HashText(text, 2));
    EXPECT_NE(HashText(text, 7), HashText(QStringLiteral("uni0041.alt_ligaturf"), 7));
    // Text hashes its UTF-16 code units; the bytes of another string differ.
    EXPECT_NE(HashText(QStringLiteral("ab"), 5), HashBytes(QByteArray("ab"), 5));
    EXPECT_EQ(HashBytes(QByteArray("space"), 9), HashBytes(QByteArrayView("space"), 9));
}

TEST(HashKeys, TablesLookUpByPlainStrings)
{
    QHash<TTextKey, int> byName;
    for (int i = 0; i < 1000; ++i)
        byName.insert(QStringLiteral("glyph%1").arg(i), i);
    EXPECT_EQ(byName.size(), 1000);
    EXPECT_EQ(byName.value(QStringLiteral("glyph617"), -1), 617);
    EXPECT_FALSE(byName.contains(QStringLiteral("Glyph617")));
    const QString &name = byName.constBegin().key();
    EXPECT_TRUE(name.startsWith(QLatin1String("glyph")));

    QSet<TBytesKey> standard{QByteArray("A"), QByteArray("space")};
    EXPECT_TRUE(standard.contains(QByteArray("space")));
    EXPECT_FALSE(standard.contains(QByteArray("Space")));
}

} // namespace
} // namespace vt::test
