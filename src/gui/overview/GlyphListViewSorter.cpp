/*
 * Orders and groups the rows of a glyph list view. A new group column rebuilds the groups from the
 * view's grouped result set, while a new sort column or direction only sorts again. The comparer
 * reads the directions and the group column back through the view's sorter, so a setter must store
 * its value before SortAll runs. Groups are compared through one row each, handed over when the
 * group is built.
 */
#include "gui/overview/GlyphListView.h"

#include <algorithm>

namespace vt {

namespace {

// Folds negative code points into -1, so that two rows without a code point compare as equal in
// the last tie-break of CompareRows.
int codePointOf(const TRow &aRow)
{
    const int codePoint = aRow.RowData()->CodePoint();
    return codePoint < 0 ? -1 : codePoint;
}

// Ordinal, with only the ASCII letters folded: names are ASCII in practice,
// and a locale's folding would make the order depend on the machine.
int compareNamesAsciiFolded(const QString &aName1, const QString &aName2)
{
    // Folding goes to upper case, so an underscore sorts after the ASCII letters: "_" against "a"
    // gives 95 - 65 = 30.
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    const qsizetype length = std::min(aName1.size(), aName2.size());
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c1 = fold(aName1[i].unicode());
        const char16_t c2 = fold(aName2[i].unicode());
        if (c1 != c2)
            return int(c1) - int(c2);
    }
    // When one name begins with the other, the shorter comes first: "A" against "a.alt" gives 1 -
    // 5 = -4. Names differing only in ASCII case give 0 and leave the order to the glyph index.
    return int(aName1.size() - aName2.size());
}

int rowValue(const TRow &aRow, TGroupColumn aColumn)
{
    switch (aColumn) {
    case gcAdvanceWidth: return aRow.Width();
    case gcLeftSideBearing: return aRow.LSB();
    case gcRightSideBearing: return aRow.RSB();
    default: return 0;
    }
}

} // namespace

int TAbstractGlyphListViewSortComparer::CompareRows(TGlyphListView &, TSortColumn, const TGlyphListGroup &,
                                                    const TRow &, const TRow &)
{
    return 0;
}

int TAbstractGlyphListViewSortComparer::CompareGroupRows(TGlyphListView &, const TRow &, const TRow &)
{
    return 0;
}

int TAbstractGlyphListViewSortComparer::ItemCompare(TGlyphListView &aSender, TSortColumn aColumn,
                                                    const TGlyphListGroup &aGroup, const TGlyphListItem &aItem1,
                                                    const TGlyphListItem &aItem2)
{
    return CompareRows(aSender, aColumn, aGroup, *aItem1.Data(), *aItem2.Data());
}

int TAbstractGlyphListViewSortComparer::GroupCompare(TGlyphListView &aSender, const TGlyphListGroup &aGroup1,
                                                     const TGlyphListGroup &aGroup2)
{
    // The group made for an empty result set has no row and ranks equal to any other.
    if (!aGroup1.Data() || !aGroup2.Data())
        return 0;
    return CompareGroupRows(aSender, *aGroup1.Data(), *aGroup2.Data());
}

int TGlyphListViewSortComparer::CompareRows(TGlyphListView &aSender, TSortColumn aColumn, const TGlyphListGroup &,
                                            const TRow &aRow1, const TRow &aRow2)
{
    const int codePoint1 = codePointOf(aRow1);
    const int codePoint2 = codePointOf(aRow2);
    int result = 0;
    switch (aColumn) {
    case scGlyphIndex: break;
    case scCodePoint:
        // Rows with a code point come before rows without one. A descending sort reverses this
        // too, as the sign is turned at the very end.
        if (codePoint1 >= 0 && codePoint2 >= 0)
            result = codePoint1 - codePoint2;
        else if (codePoint1 >= 0 || codePoint2 >= 0)
            result = codePoint1 >= 0 ? -1 : 1;
        break;
    case scGlyphName: result = compareNamesAsciiFolded(aRow1.Name(), aRow2.Name()); break;
    case scAdvanceWidth: result = aRow1.Width() - aRow2.Width(); break;
    case scLeftSideBearing: result = aRow1.LSB() - aRow2.LSB(); break;
    case scRightSideBearing: result = aRow1.RSB() - aRow2.RSB(); break;
    }
    // Ties fall to the glyph index, then to the code point, which separates characters sharing one
    // glyph.
    if (result == 0)
        result = aRow1.GlyphIndex() - aRow2.GlyphIndex();
    if (result == 0)
        result = codePoint1 - codePoint2;
    return aSender.Sorter().ItemSortDirection() == sdDescending ? -result : result;
}

int TGlyphListViewSortComparer::CompareGroupRows(TGlyphListView &aSender, const TRow &aRow1, const TRow &aRow2)
{
    const TGlyphListViewSorter &sorter = aSender.Sorter();
    int result = 0;
    switch (sorter.GroupColumn()) {
    case gcDefaultGroup: result = aRow1.GroupId() - aRow2.GroupId(); break;
    case gcAdvanceWidth:
    case gcLeftSideBearing:
    case gcRightSideBearing:
        // The raw values of one row from each bucket are enough, because bands do not overlap: a
        // width of 509 lies in 500 to 509 and 510 in the next band, so the bands order as their
        // members do.
        result = rowValue(aRow1, sorter.GroupColumn()) - rowValue(aRow2, sorter.GroupColumn());
        break;
    case gcNone: break;
    }
    return sorter.GroupSortDirection() == sdDescending ? -result : result;
}

TGlyphListViewSorter::TGlyphListViewSorter(TGlyphListView *aListView)
    : fListView(aListView), fComparer(std::make_unique<TGlyphListViewSortComparer>())
{
    LogAssert(aListView != nullptr, QStringLiteral("aListView must be assigned!"));
}

void TGlyphListViewSorter::SetComparer(std::unique_ptr<TAbstractGlyphListViewSortComparer> aComparer)
{
    fComparer = std::move(aComparer);
}

void TGlyphListViewSorter::SetGroupColumn(TGroupColumn aValue)
{
    if (fGroupColumn == aValue)
        return;
    // Rows move between buckets here, so sorting alone would not do.
    fGroupColumn = aValue;
    Refresh();
}

void TGlyphListViewSorter::SetGroupSortDirection(TSortDirection aValue)
{
    if (fGroupSortDirection == aValue)
        return;
    fGroupSortDirection = aValue;
    fListView->SortAll();
}

void TGlyphListViewSorter::SetItemSortDirection(TSortDirection aValue)
{
    if (fItemSortDirection == aValue)
        return;
    fItemSortDirection = aValue;
    fListView->SortAll();
}

void TGlyphListViewSorter::SetSortColumn(TSortColumn aValue)
{
    if (fSortColumn == aValue)
        return;
    fSortColumn = aValue;
    fListView->SortAll();
}

void TGlyphListViewSorter::Refresh()
{
    fListView->BeginUpdate();
    // The destructor also runs when an exception unwinds, so BeginUpdate is matched either way,
    // and the sorting stays inside the update bracket.
    struct TEndUpdate {
        TGlyphListView *fView;
        ~TEndUpdate()
        {
            fView->SortAll();
            fView->EndUpdate();
        }
    } endUpdate{fListView};
    fListView->ClearGroups();
    doRebuild();
}

void TGlyphListViewSorter::doRebuild()
{
    TResultSet *resultSet = fListView->ResultSet();
    TGroupedVirtualResultSet *groupSet = fListView->GroupSet();
    if (!resultSet || !groupSet)
        return;
    fHasDefault = resultSet->Groups().HasGrouping();
    // A set that declares no groups is shown as a single group. fGroupColumn keeps the chosen
    // value, so a later set with declared groups is split by them again.
    groupSet->GroupBy(fGroupColumn == gcDefaultGroup && !fHasDefault ? gcNone : fGroupColumn);
    for (int i = 0; i < groupSet->Count(); ++i) {
        const TVirtualResultSet &bucket = groupSet->Item(i);
        TGlyphListGroup *group =
            fListView->AddGroup(bucket.Count() > 0 ? bucket.Item(0) : nullptr, groupSet->GetGroupCaption(i));
        for (TRow *row : bucket.Rows())
            group->AddItem(row);
    }
    // GroupBy makes no bucket for an empty set; this group without a row still shows the caption.
    if (groupSet->Count() == 0)
        fListView->AddGroup(nullptr, QStringLiteral("%1, 0 items").arg(resultSet->Caption()));
}

} // namespace vt
