// The range dialogs: which items they tick, and that a sorted list still
// sets the bit of the item the user ticked.
#include "gui/panels/RangeForms.h"

#include <gtest/gtest.h>

#include <QListWidget>

using namespace vt;

namespace {

// Fills the range dialogs, ticks items as a user would and reads the masks back. The ranges, and
// for Unicode the table version, are set before Initialize builds the list; accept then writes the
// ticks to the ranges, while reject leaves them alone. In an unsorted list the row is the bit
// number. In a sorted one it is not, so items are found there by their exact text, with null when
// there is none.
QListWidgetItem *ItemNamed(QListWidget &aList, const QString &aText)
{
    const QList<QListWidgetItem *> found = aList.findItems(aText, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList Ticked(QListWidget &aList)
{
    QStringList ticked;
    for (int i = 0; i < aList.count(); ++i)
        if (aList.item(i)->checkState() == Qt::Checked)
            ticked << aList.item(i)->text();
    return ticked;
}

TEST(RangeFormsTest, CodePagesTickTheirBitsInBothOrders)
{
    TCodePageRangeForm form(nullptr);
    form.CodePageRanges = {1, 0};
    form.Initialize(false);
    ASSERT_EQ(form.List().count(), 64);
    EXPECT_EQ(Ticked(form.List()), QStringList{QStringLiteral("Latin 1 (1252)")});
    EXPECT_EQ(form.List().item(63)->text(), QStringLiteral("US (437)"));

    TCodePageRangeForm sorted(nullptr);
    sorted.CodePageRanges = {1, 0};
    sorted.Initialize(true);
    QListWidgetItem *us = ItemNamed(sorted.List(), QStringLiteral("US (437)"));
    ASSERT_TRUE(us);
    // If the item were still in row 63, the bit check below would also pass for code that took the
    // row as the bit.
    EXPECT_NE(sorted.List().row(us), 63) << "sorted by name";
    us->setCheckState(Qt::Checked);
    sorted.accept();
    EXPECT_EQ(sorted.CodePageRanges.Range1, 1u);
    // Bit 63 lies in the second word at 63 - 32 = 31, which is 0x80000000.
    EXPECT_EQ(sorted.CodePageRanges.Range2, 0x80000000u) << "bit 63";
}

TEST(RangeFormsTest, CancelKeepsTheRanges)
{
    TCodePageRangeForm form(nullptr);
    form.CodePageRanges = {5, 7};
    form.Initialize(false);
    // 5 has bit 0 set, so accepting this change would have left 4 in Range1.
    form.List().item(0)->setCheckState(Qt::Unchecked);
    form.reject();
    EXPECT_EQ(form.CodePageRanges.Range1, 5u);
    EXPECT_EQ(form.CodePageRanges.Range2, 7u);
}

TEST(RangeFormsTest, UnicodeNamesFollowTheVersionAndKeepReservedBits)
{
    TUnicodeRangeForm v1(nullptr);
    v1.OS2Version = 1;
    // Each word holds 32 bits: bit 57 is bit 25 of the second word and bit 127 is bit 31 of the
    // fourth.
    v1.UnicodeRanges = {0, 1u << (57 - 32), 0, 1u << (127 - 96)};
    v1.Initialize(false);
    ASSERT_EQ(v1.List().count(), 128);
    EXPECT_EQ(v1.List().item(57)->text(), QStringLiteral("Reserved for Unicode SubRanges"));
    EXPECT_EQ(v1.List().item(58)->text(), QStringLiteral("Reserved for Unicode SubRanges"));
    // Bit 58 becomes bit 26 of Range2, beside bit 25 that was set from the start.
    v1.List().item(58)->setCheckState(Qt::Checked);
    v1.accept();
    EXPECT_EQ(v1.UnicodeRanges.Range2, (1u << 25) | (1u << 26)) << "reserved bits are set and kept";
    EXPECT_EQ(v1.UnicodeRanges.Range4, 1u << 31) << "a bit the version leaves reserved stays";

    TUnicodeRangeForm v0(nullptr);
    v0.OS2Version = 0;
    v0.Initialize(false);
    // Version 0 names no range at all, so all 128 items carry the reserved text.
    EXPECT_EQ(v0.List().findItems(QStringLiteral("Reserved for Unicode SubRanges"), Qt::MatchExactly).size(), 128);

    TUnicodeRangeForm sorted(nullptr);
    sorted.OS2Version = 2;
    sorted.Initialize(true);
    QListWidgetItem *cyrillic = ItemNamed(sorted.List(), QStringLiteral("Cyrillic"));
    ASSERT_TRUE(cyrillic);
    cyrillic->setCheckState(Qt::Checked);
    sorted.accept();
    EXPECT_EQ(sorted.UnicodeRanges.Range1, 1u << 9);
    EXPECT_EQ(sorted.List().currentRow(), 0) << "the first item is selected";
}

} // namespace
