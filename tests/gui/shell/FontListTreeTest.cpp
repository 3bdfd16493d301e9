// The shared list routines: header clicks, the order of font items per
// column kind, their texts and state icons.
#include "gui/shell/FontListTree.h"

#include "sfnt/fonts/InstalledFontsUnitEx.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeWidget>

using namespace vt;
using namespace vt::shell;

namespace {

// Builds an item from just the fields the comparisons and column texts below depend on. Style
// stays unset, so a test that reads it must assign it, and the size defaults to 0, which the size
// column shows as empty text.
TFontItem Font(const char *aFamily, int aWeight, bool aItalic, TFontDataType aType, const char *aFile,
               qint64 aSize = 0)
{
    TFontItem item;
    item.FontFamilyName = QString::fromLatin1(aFamily);
    item.Weight = aWeight;
    item.Italic = aItalic;
    item.FVFontType = aType;
    item.FileName = QString::fromLatin1(aFile);
    item.FileSize = aSize;
    return item;
}

// Reads the top-level rows in their current display order, so the returned list shows how the tree
// is sorted.
QStringList Column(const QTreeWidget &aTree, int aColumn)
{
    QStringList texts;
    for (int i = 0; i < aTree.topLevelItemCount(); ++i)
        texts << aTree.topLevelItem(i)->text(aColumn);
    return texts;
}

TEST(FontListTreeTest, HeaderClicksSortUpThenDownAndAnotherColumnResets)
{
    QTreeWidget tree;
    tree.setColumnCount(2);
    // The rows go in as b, c, a with 1, 3, 2 beside them, so neither column starts out sorted and
    // the two orders differ. The tree owns the items and deletes them.
    for (auto [first, second] : {std::pair{"b", "1"}, std::pair{"c", "3"}, std::pair{"a", "2"}})
        new QTreeWidgetItem(&tree, {QString::fromLatin1(first), QString::fromLatin1(second)});
    SortOnHeaderClick(tree);
    QHeaderView *header = TreeHeader(&tree);
    ASSERT_EQ(header, tree.header());
    // -1 stands for no sort column, the state before the first accepted click.
    EXPECT_EQ(SortColumn(*header), -1);

    struct Click {
        THeaderHitInfo hit;
        int column;
        Qt::SortOrder direction;
        QStringList firstColumn;
    };
    // The clicks run in sequence on one header, so each row starts from the state the row before
    // left. The second click on column 0 flips it to descending; the right button and the hit with
    // true as its last field change nothing. Column 1 then starts ascending again: 1, 2, 3 puts
    // the first column in the order b, a, c.
    const Click clicks[] = {
        {{0, Qt::LeftButton, false}, 0, Qt::AscendingOrder, {"a", "b", "c"}},
        {{0, Qt::LeftButton, false}, 0, Qt::DescendingOrder, {"c", "b", "a"}},
        {{0, Qt::RightButton, false}, 0, Qt::DescendingOrder, {"c", "b", "a"}},
        {{1, Qt::LeftButton, true}, 0, Qt::DescendingOrder, {"c", "b", "a"}},
        {{1, Qt::LeftButton, false}, 1, Qt::AscendingOrder, {"b", "a", "c"}},
    };
    for (const Click &click : clicks) {
        HeaderClick(header, click.hit, true);
        EXPECT_EQ(SortColumn(*header), click.column);
        EXPECT_EQ(SortDirection(*header), click.direction);
        EXPECT_EQ(Column(tree, 0), click.firstColumn);
    }
    // A header of no tree and no header at all are ignored.
    QHeaderView loose(Qt::Horizontal);
    HeaderClick(&loose, {0, Qt::LeftButton, false}, true);
    EXPECT_EQ(SortColumn(loose), -1);
    HeaderClick(nullptr, {0, Qt::LeftButton, false}, true);
    // A header is not a tree, so asking for its tree header gives null rather than the header
    // itself.
    EXPECT_EQ(TreeHeader(&loose), nullptr);
}

TEST(FontListTreeTest, FontItemsCompareByKindThenFully)
{
    // The values are picked to pull against each other: ttf and ttf2 tie on size, "sans" and
    // "Sans" differ by case alone, and serif has the lowest weight but the last family name.
    const TFontItem otf = Font("Sans", 400, false, fdtOpenTypeCFF, "/b/Sans.otf", 900);
    const TFontItem ttf = Font("sans", 400, false, fdtOpenTypeTT, "/a/Sans.ttf", 100);
    const TFontItem ttf2 = Font("Sans", 400, false, fdtOpenTypeTT, "/c/Sans2.ttf", 100);
    const TFontItem italic = Font("Sans", 400, true, fdtOpenTypeTT, "/a/SansIt.ttf", 50);
    const TFontItem bold = Font("Sans", 700, false, fdtOpenTypeTT, "/a/SansBd.ttf", 50);
    const TFontItem serif = Font("Serif", 100, false, fdtOpenTypeTT, "/a/Serif.ttf", 50);
    struct Case {
        const TBaseFontItem *a;
        const TBaseFontItem *b;
        int kind;
        int expected;
    };
    // Under fckFamily the family decides before the weight, so serif at 100 follows bold at 700,
    // and the weight before the style, so bold follows italic. Equal sizes do not compare as 0:
    // ttf and ttf2 both have 100 bytes and still get -1 from the remaining fields. A null item
    // sorts before a real one, and two nulls are equal.
    const Case cases[] = {
        // Same family (case aside), weight and style: type caption, then file.
        {&otf, &ttf, fckFamily, -1},
        {&ttf, &ttf2, fckFamily, -1},
        {&italic, &ttf, fckFamily, 1},
        {&bold, &italic, fckFamily, 1},
        {&serif, &bold, fckFamily, 1},
        // Type by its sort key: TT before CFF, whatever the captions say.
        {&ttf, &otf, fckType, -1},
        {&otf, &ttf, fckFileSize, 1},
        {&ttf, &ttf2, fckFileSize, -1},
        {&ttf2, &ttf, fckFileName, 1},
        {&otf, &ttf, fckFolder, 1},
        {&serif, &bold, fckWeight, -1},
        {nullptr, &ttf, fckFamily, -1},
        {&ttf, nullptr, fckFamily, 1},
        {nullptr, nullptr, fckFamily, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CompareFontItems(c.a, c.b, c.kind), c.expected) << c.kind;
        // Swapping the operands must negate the result, or a sort could not rely on the order.
        // Rows with a null are left out because the table lists both directions itself.
        if (c.a && c.b)
            EXPECT_EQ(CompareFontItems(c.b, c.a, c.kind), -c.expected) << c.kind;
    }
}

TEST(FontListTreeTest, ColumnTextsAndStateIcons)
{
    TFontItem item = Font("Sans", 400, false, fdtOpenTypeCFFVar, "/fonts/x/Sans.otf", 1234);
    item.Style = QStringLiteral("Bold");
    EXPECT_EQ(FontItemColumnText(item, fckFamily), "Sans");
    EXPECT_EQ(FontItemColumnText(item, fckStyle), "Bold");
    // The expected caption comes from the item itself, so a reworded type name does not break this
    // check.
    EXPECT_EQ(FontItemColumnText(item, fckType), item.FontTypeToString());
    EXPECT_EQ(FontItemColumnText(item, fckFileSize), "1234");
    EXPECT_EQ(FontItemColumnText(item, fckFileName), "Sans.otf");
    EXPECT_EQ(FontItemColumnText(item, fckFolder), "/fonts/x");
    // The weight is 400 here, yet its column text is empty: fckWeight orders items but shows
    // nothing.
    EXPECT_EQ(FontItemColumnText(item, fckWeight), "");
    // A size of 0 gives empty text, not "0".
    item.FileSize = 0;
    EXPECT_EQ(FontItemColumnText(item, fckFileSize), "");
    // A plain base item has no folder to show and must still be accepted.
    TBaseFontItem plain;
    EXPECT_EQ(FontItemColumnText(plain, fckFolder), "");

    // Variable and static OpenType fonts have separate icons for each outline kind, while both
    // collection types share 205 and the last two types share 200.
    const std::pair<TFontDataType, int> icons[] = {
        {fdtOpenTypeCFFVar, 204}, {fdtOpenTypeCFF, 203}, {fdtOpenTypeTTVar, 202}, {fdtOpenTypeTT, 201},
        {fdtTrueTypeCollectionTT, 205}, {fdtTrueTypeCollectionCFF, 205}, {fdtTrueType, 200}, {fdtRaster, 200},
    };
    for (auto [type, icon] : icons) {
        // Just the type changes between rounds, so a different icon can come from nothing else.
        item.FVFontType = type;
        EXPECT_EQ(FontItemStateIcon(item), icon) << type;
    }
}

} // namespace
