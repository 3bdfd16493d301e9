// Routines shared by the tree lists that show fonts (the installed-fonts
// window) and other sortable lists (the instances of the Font Properties
// panel): sorting by a header click, the state icon of a font item, the
// text of a font item for a column kind and the comparison of two items.
//
// The sort column and direction are kept on the header itself, not in the
// view's sort indicator alone: a clickable header flips its own indicator
// before it reports the click, which would hide the state the click is
// judged against.
#pragma once

#include <QIcon>
#include <QString>

class QHeaderView;
class QObject;
class QPainter;
class QRect;
class QTreeView;

namespace vt {

class TBaseFontItem;

namespace shell {

// What a column shows and how it sorts (the callers map their columns).
enum TFontColumnKind {
    fckFamily = 0,
    fckStyle = 1,
    fckType = 2,
    fckFileSize = 3,
    fckFileName = 4,
    fckFolder = 5,
    fckWeight = 6,
};

struct THeaderHitInfo {
    int Column = -1;
    Qt::MouseButton Button = Qt::LeftButton;
    bool DoubleClick = false;
};

// The header of a tree view; none for any other control.
QHeaderView *TreeHeader(QObject *aControl);

// The header's sort column (-1: none) and direction.
int SortColumn(const QHeaderView &aHeader);
Qt::SortOrder SortDirection(const QHeaderView &aHeader);
// Sets both and shows them as the header's sort indicator.
void SetSortColumn(QHeaderView &aHeader, int aColumn, Qt::SortOrder aDirection = Qt::AscendingOrder);

// Sorts the tree by its header's sort column and direction; without a sort
// column the tree keeps the order it was filled in. A tree widget sorts by
// its items' comparison, any other tree by its model's sort.
void SortTreeByHeader(QTreeView &aTree);

// A left single click on a column other than the sort column makes it the
// sort column, ascending; on the sort column it reverses the direction.
// Double clicks, other buttons and headers of no tree are ignored.
void HeaderClick(QHeaderView *aHeader, const THeaderHitInfo &aHitInfo, bool aSortNow);

// Makes the tree's header clickable and sort the tree on each click; the
// tree starts without a sort column.
void SortOnHeaderClick(QTreeView &aTree);

// The number of a font item's state image: 205 collections, 201 OpenType
// TT, 202 its variable kind, 203 OpenType CFF, 204 its variable kind, 200
// anything else; and the image itself.
int FontItemStateIcon(const TBaseFontItem &aItem);
QIcon FontStateImage(int aIcon);
// Draws the item's state image into a painted cell of column 0: 2 pixels
// from its left, centred in the row.
void DrawFontItemStateIcon(QPainter &aPainter, const QRect &aCell, int aRowHeight, const TBaseFontItem &aItem,
                           int aImageSize = 16);

// The text of a column kind: family, style, type caption, file size (empty
// when 0 or less), file name, folder; none for the weight.
QString FontItemColumnText(const TBaseFontItem &aItem, int aKind);

// Family (case-insensitive in the user's locale), weight, upright before
// italic, type caption and file name (both case-insensitive).
int CompareFontItemsFull(const TBaseFontItem &a, const TBaseFontItem &b);
// The comparison of a column kind; a missing item sorts first, and a
// comparison that fails calls both equal.
int CompareFontItems(const TBaseFontItem *a, const TBaseFontItem *b, int aKind);

} // namespace shell
} // namespace vt
