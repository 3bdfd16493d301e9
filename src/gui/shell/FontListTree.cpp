/*
 * Sorts tree lists by clicks on their headers and supplies the icon, text and order of font items
 * for them. A click passes through HeaderClick, which records the new column and direction as
 * properties of the header, and SortTreeByHeader reads them back to sort. Items are compared by
 * column kind, and outside the style column ties go to CompareFontItemsFull. File name, folder and
 * size exist just for items that are a TFontItem; others give empty text and size 0.
 */
#include "gui/shell/FontListTree.h"

#include "gui/shell/CommandIcons.h"
#include "sfnt/fonts/InstalledFontsUnitEx.h"

#include <QCollator>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>
#include <QTreeWidget>

namespace vt::shell {

namespace {

const char *const SortColumnKey = "vtSortColumn";
const char *const SortDirectionKey = "vtSortDirection";

int Sign(int aValue)
{
    return (aValue > 0) - (aValue < 0);
}

// Case-insensitive in the user's locale.
int LocaleCompare(const QString &a, const QString &b)
{
    // Each thread makes its collator on first use and keeps it, as a sort calls this many times.
    thread_local QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return Sign(collator.compare(a, b));
}

const TFontItem *FileItem(const TBaseFontItem &aItem)
{
    return dynamic_cast<const TFontItem *>(&aItem);
}

QString FileNameOf(const TBaseFontItem &aItem)
{
    const TFontItem *file = FileItem(aItem);
    return file ? file->FileName : QString();
}

QString FolderOf(const TBaseFontItem &aItem)
{
    const QString name = FileNameOf(aItem);
    return name.isEmpty() ? QString() : QFileInfo(name).path();
}

qint64 FileSizeOf(const TBaseFontItem &aItem)
{
    const TFontItem *file = FileItem(aItem);
    return file ? file->FileSize : 0;
}

// The font file's picture of the image lists, by its format.
QString StateImagePictogram(int aIcon)
{
    switch (aIcon) {
    case 201: return QStringLiteral("FontType-OpenType-TTF-11");
    case 202: return QStringLiteral("FontType-OpenType-TTF-VAR-11");
    case 203: return QStringLiteral("FontType-OpenType-CFF-11");
    case 204: return QStringLiteral("FontType-OpenType-CFF-VAR-11");
    case 205: return QStringLiteral("FontType-TTC-12");
    default: return QStringLiteral("FontType-TrueType-11");
    }
}

} // namespace

QHeaderView *TreeHeader(QObject *aControl)
{
    auto *tree = qobject_cast<QTreeView *>(aControl);
    return tree ? tree->header() : nullptr;
}

int SortColumn(const QHeaderView &aHeader)
{
    const QVariant column = aHeader.property(SortColumnKey);
    const int value = column.isValid() ? column.toInt() : -1;
    // A stored column that the header does not have counts as none: 5 on a header of 4 columns
    // gives -1.
    return value >= 0 && value < aHeader.count() ? value : -1;
}

Qt::SortOrder SortDirection(const QHeaderView &aHeader)
{
    // A property never set converts to 0, which is Qt::AscendingOrder.
    return aHeader.property(SortDirectionKey).toInt() == Qt::DescendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
}

void SetSortColumn(QHeaderView &aHeader, int aColumn, Qt::SortOrder aDirection)
{
    aHeader.setProperty(SortColumnKey, aColumn);
    aHeader.setProperty(SortDirectionKey, int(aDirection));
    aHeader.setSortIndicatorShown(aColumn >= 0);
    aHeader.setSortIndicator(aColumn, aDirection);
}

void SortTreeByHeader(QTreeView &aTree)
{
    const int column = SortColumn(*aTree.header());
    if (column < 0)
        return;
    // A tree widget is a tree view with a model too, so it has to be tested for first.
    if (auto *widget = qobject_cast<QTreeWidget *>(&aTree))
        widget->sortItems(column, SortDirection(*aTree.header()));
    else if (aTree.model())
        aTree.model()->sort(column, SortDirection(*aTree.header()));
}

void HeaderClick(QHeaderView *aHeader, const THeaderHitInfo &aHitInfo, bool aSortNow)
{
    if (!aHeader || aHitInfo.DoubleClick || aHitInfo.Button != Qt::LeftButton)
        return;
    auto *tree = qobject_cast<QTreeView *>(aHeader->parentWidget());
    if (!tree || tree->header() != aHeader || aHitInfo.Column < 0 || aHitInfo.Column >= aHeader->count())
        return;
    // With column 2 ascending, a click on 2 gives descending, another click ascending again, and a
    // click on 3 makes 3 the ascending sort column.
    if (SortColumn(*aHeader) == aHitInfo.Column)
        SetSortColumn(*aHeader, aHitInfo.Column,
                      SortDirection(*aHeader) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        SetSortColumn(*aHeader, aHitInfo.Column, Qt::AscendingOrder);
    if (aSortNow)
        SortTreeByHeader(*tree);
}

void SortOnHeaderClick(QTreeView &aTree)
{
    QHeaderView *header = aTree.header();
    // With the view's own sorting enabled, setting the sort indicator would sort the tree by
    // itself, even when HeaderClick is told not to sort.
    aTree.setSortingEnabled(false);
    header->setSectionsClickable(true);
    SetSortColumn(*header, -1);
    // The signal carries just the column, so the rest of the hit info is filled in as a left
    // single click. The header is the context object, so the connection ends with it.
    QObject::connect(header, &QHeaderView::sectionClicked, header,
                     [header](int aColumn) { HeaderClick(header, {aColumn, Qt::LeftButton, false}, true); });
}

int FontItemStateIcon(const TBaseFontItem &aItem)
{
    switch (aItem.FVFontType) {
    case fdtTrueTypeCollectionTT:
    case fdtTrueTypeCollectionCFF: return 205;
    case fdtOpenTypeTT: return 201;
    case fdtOpenTypeTTVar: return 202;
    case fdtOpenTypeCFF: return 203;
    case fdtOpenTypeCFFVar: return 204;
    default: return 200;
    }
}

QIcon FontStateImage(int aIcon)
{
    return PictogramIcon(StateImagePictogram(aIcon));
}

void DrawFontItemStateIcon(QPainter &aPainter, const QRect &aCell, int aRowHeight, const TBaseFontItem &aItem,
                           int aImageSize)
{
    // For a row of 24 pixels and an image of 16 this is (24 - 16 - 1) / 2 = 3 pixels below the top
    // of the cell.
    const int top = aCell.top() + (aRowHeight - aImageSize - 1) / 2;
    FontStateImage(FontItemStateIcon(aItem)).paint(&aPainter, QRect(aCell.left() + 2, top, aImageSize, aImageSize));
}

QString FontItemColumnText(const TBaseFontItem &aItem, int aKind)
{
    switch (aKind) {
    case fckFamily: return aItem.FontFamilyName;
    case fckStyle: return aItem.Style;
    case fckType: return aItem.FontTypeToString();
    case fckFileSize: {
        const qint64 size = FileSizeOf(aItem);
        return size > 0 ? QString::number(size) : QString();
    }
    case fckFileName: return QFileInfo(FileNameOf(aItem)).fileName();
    case fckFolder: return FolderOf(aItem);
    default: return QString();
    }
}

int CompareFontItemsFull(const TBaseFontItem &a, const TBaseFontItem &b)
{
    // Each step decides only when it finds a difference, so a later one matters just for items
    // equal in all before it.
    if (int result = LocaleCompare(a.FontFamilyName, b.FontFamilyName))
        return result;
    if (a.Weight != b.Weight)
        return a.Weight < b.Weight ? -1 : 1;
    if (a.Italic != b.Italic)
        return a.Italic ? 1 : -1;
    if (int result = LocaleCompare(a.FontTypeToString(), b.FontTypeToString()))
        return result;
    return LocaleCompare(FileNameOf(a), FileNameOf(b));
}

int CompareFontItems(const TBaseFontItem *a, const TBaseFontItem *b, int aKind)
{
    // Items without a font gather at the top; two of them are equal, so that
    // a sort sees a consistent order.
    if (!a || !b)
        return (b == nullptr) - (a == nullptr);
    try {
        int result = 0;
        switch (aKind) {
        // Items of equal style are ordered by family here and return at once, so this kind never
        // reaches the full comparison below.
        case fckStyle:
            result = LocaleCompare(a->Style, b->Style);
            return result ? result : LocaleCompare(a->FontFamilyName, b->FontFamilyName);
        // The sort strings are compared by code units, not in the user's locale, and any nonzero
        // result is reduced to -1 or 1 at the end.
        case fckType: result = QString::compare(a->FontTypeToSortString(), b->FontTypeToSortString()); break;
        case fckFileSize: {
            const qint64 first = FileSizeOf(*a);
            const qint64 second = FileSizeOf(*b);
            // Comparing instead of subtracting keeps the result within int: a difference of
            // 5000000000 bytes would not fit.
            result = (first > second) - (first < second);
            break;
        }
        case fckFileName:
            result = LocaleCompare(QFileInfo(FileNameOf(*a)).fileName(), QFileInfo(FileNameOf(*b)).fileName());
            break;
        case fckFolder: result = LocaleCompare(FolderOf(*a), FolderOf(*b)); break;
        case fckWeight: result = (a->Weight > b->Weight) - (a->Weight < b->Weight); break;
        // Family and unknown kinds leave 0, which hands the decision to the full comparison.
        default: break;
        }
        // Equal keys are settled by the full comparison: two fonts of weight 700 are ordered by
        // family name first.
        return result ? Sign(result) : CompareFontItemsFull(*a, *b);
    } catch (...) {
        return 0;
    }
}

} // namespace vt::shell
