#include "framework/utils.hashkeys.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace vt::test {
namespace {

// The keys hash as Qt's own hash does, seeded or not, so the tables keep
// their spread and their resistance to chosen collisions.
TEST(HashKeys, HashLikeQtForEverySeed)
{
    const QString text = QStringLiteral("uni0041.alt_ligature");
    const QByteArray bytes = text.toLatin1();
    for (size_t seed : {size_t(0), size_t(1), size_t(QHashSeed::globalSeed()), ~size_t(0)}) {
        EXPECT_EQ(qHash(TTextKey(text), seed), qHash(QStringView(text), seed));
        EXPECT_EQ(qHash(TBytesKey(bytes), seed), qHash(QByteArrayView(bytes), seed));
    }
    EXPECT_EQ(HashText(QString()), qHash(QStringView(), 0));
}

TEST(HashKeys, TablesLookUpByPlainStrings)
{
    QHash<TTextKey, int> byName;
    for (int i = 0; i < 1000; ++i)
        byName.insert(QStringLiteral("glyph%1").arg(i), i);
    EXPECT_EQ(byName.value(QStringLiteral("glyph617"), -1), 617);
    EXPECT_FALSE(byName.contains(QStringLiteral("Glyph617")));

    QSet<TBytesKey> standard{QByteArray("A"), QByteArray("space")};
    EXPECT_TRUE(standard.contains(QByteArray("space")));
    EXPECT_FALSE(standard.contains(QByteArray("Space")));
    const QString &name = byName.constBegin().key();
    EXPECT_TRUE(name.startsWith(QLatin1String("glyph")));
}

} // namespace
} // namespace vt::test
