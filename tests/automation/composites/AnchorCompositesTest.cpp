#include "automation/composites/AnchorComposites.h"

#include "document/DocumentTestData.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

QList<qint32> membersOf(const TCommonComposite *aRecipe)
{
    QList<qint32> result;
    for (const TCommonCompositeMember &m : aRecipe->fMembers) {
        EXPECT_EQ(m.fCodePoints.size(), 1);
        EXPECT_TRUE(m.fGlyphNames.isEmpty());
        result << m.fCodePoints.value(0, -1);
    }
    return result;
}

class AnchorCompositesTest : public ::testing::Test {
protected:
    void TearDown() override { TAnchorComposites::FreeInstance(); }
};

TEST_F(AnchorCompositesTest, DecompositionsGiveBaseAndMarks)
{
    const struct {
        qint32 codePoint;
        QList<qint32> members; // empty: no recipe
    } cases[] = {
        {0x00C0, {0x0041, 0x0300}},
        {0x01D6, {0x0075, 0x0308, 0x0304}}, // decomposed through U+00FC
        {0x00ED, {0x0131, 0x0301}},         // dotless under a mark above
        {0x0457, {0x0131, 0x0308}},         // Cyrillic yi on the dotless i
        {0x0123, {0x0067, 0x0312}},         // the turned comma of g
        {0x0137, {0x006B, 0x0326}},         // Latvian cedilla as a comma below
        {0x015F, {0x0073, 0x0327}},         // s keeps its cedilla
        {0x013E, {0x006C, 0x0315}},         // caron beside the ascender
        {0x010D, {0x0063, 0x030C}},
        {0x1E2F, {0x0131, 0x0308, 0x0301}}, // i diaeresis acute: the dotless i through U+00EF
        {0x1E9A, {0x0061, 0x0357}},
        {0x00D8, {0x004F, 0x0338}},
        {0x00F8, {0x006F, 0x0338}},
        {0x0386, {}},                       // Greek is not built
        {0x2000, {}},
        {0x00A8, {}},                       // a space with a mark
        {0x0041, {}},
    };
    TCommonCompositesInstance2 &recipes = TAnchorComposites::Instance();
    for (const auto &c : cases) {
        const TCommonComposite *recipe = recipes.GetByGlyphCodePoint(c.codePoint);
        const QList<qint32> members = recipe ? membersOf(recipe) : QList<qint32>();
        EXPECT_EQ(members, c.members) << std::hex << c.codePoint;
    }
}

TEST_F(AnchorCompositesTest, FixedRecipesByNameFollowTheCodePointsInOrder)
{
    const struct {
        const char *name;
        QList<qint32> members;
    } cases[] = {{"idotaccent", {0x0131, 0x0307}},  {"jdotaccent", {0x0237, 0x0307}},
                 {"ibar.dotless", {0x0131, 0x0335}}, {"idotbelow.dotless", {0x0131, 0x0323}},
                 {"iogonek.dotless", {0x0131, 0x0328}}, {"itildebelow.dotless", {0x0131, 0x0330}},
                 {"jbar.dotless", {0x0237, 0x0335}}};
    TCommonCompositesInstance2 &recipes = TAnchorComposites::Instance();
    const int named = int(std::size(cases));
    ASSERT_GT(recipes.Count(), named);
    // Code points ascend, then the names sorted by suffix and then by base.
    for (int i = 1; i < recipes.Count() - named; ++i)
        EXPECT_LT(recipes.Get(i - 1)->fCodePoint, recipes.Get(i)->fCodePoint) << i;
    for (int i = 0; i < named; ++i) {
        const TCommonComposite *recipe = recipes.Get(recipes.Count() - named + i);
        EXPECT_EQ(recipe->fGlyphName, QString::fromLatin1(cases[i].name));
        EXPECT_EQ(recipe->fCodePoint, -1);
        EXPECT_EQ(membersOf(recipe), cases[i].members) << cases[i].name;
        EXPECT_EQ(recipes.GetByGlyphName(QString::fromLatin1(cases[i].name)), recipe);
    }
}

// The whole set, order and members, against an independent derivation from
// the system's Unicode data.
TEST_F(AnchorCompositesTest, BuiltinSetMatchesTheUnicodeData)
{
    const QList<QByteArray> theirs = test::runOracle(QStringLiteral("composite_recipes.py"),
                                                     {QStringLiteral("/usr/share/unicode/UnicodeData.txt"),
                                                      QStringLiteral("/usr/share/unicode/Scripts.txt")})
                                         .split('\n');
    TCommonCompositesInstance2 &recipes = TAnchorComposites::Instance();
    ASSERT_EQ(theirs.size() - 1, recipes.Count());
    for (int i = 0; i < recipes.Count(); ++i) {
        const TCommonComposite &r = *recipes.Get(i);
        QStringList members;
        for (const TCommonCompositeMember &m : r.fMembers)
            members << QStringLiteral("%1").arg(m.fCodePoints.value(0), 4, 16, QLatin1Char('0')).toUpper();
        const QString ours = (r.fCodePoint >= 0 ? QStringLiteral("%1").arg(r.fCodePoint, 4, 16, QLatin1Char('0')).toUpper()
                                                : QStringLiteral("-1"))
                             + u'\t' + r.fGlyphName + u'\t' + members.join(u' ');
        ASSERT_EQ(ours, QString::fromLatin1(theirs[i])) << "first difference at recipe " << i;
    }
}

} // namespace
} // namespace vt
