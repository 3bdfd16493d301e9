/*
 * Shows the rows of a result set as a scrollable grid of cells, divided into groups that own their
 * items. Rebuild numbers the items and fills fItems, the flat list in display order on which
 * selection, keyboard steps and drags work; layoutGroups then gives the groups their tops, from
 * which hit testing and painting compute cell positions. Selection changes are counted within
 * BeginSelectionChange and EndSelectionChange, or BeginUpdate and EndUpdate, and reported once
 * when the outermost of them closes. Sizes come from two zoom factors, and changes to them or to
 * the fonts lead back to recalcCellSize. Captions are fetched through the painter's OnGetText
 * while cells are drawn.
 */
#include "gui/overview/GlyphListView.h"

#include "gui/overview/GlyphListHintWindow.h"
#include "gui/overview/GlyphListViewPainter.h"

#include "document/FontContainer.h"
#include "framework/Exception.h"
#include "framework/utils.garbagecollector.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// SetFontZoomFactor clamps to the font limits. The grid limits are tested in ZoomFont alone;
// SetGridZoomFactor takes its value as given.
constexpr int kMinFontZoom = 12;
constexpr int kMaxFontZoom = 128;
constexpr int kDefaultFontZoom = 48;
constexpr double kMinGridZoom = 0.2;
constexpr double kMaxGridZoom = 5.0;
constexpr int kMinGroupTopMargin = 21;
// Measured for the group header: the tallest letters and signs of most fonts.
const QString kGroupHeaderProbe = QStringLiteral("VFIOGRTJ$tgkfdvs4~#)MF_=");
// The glyph indexes of dragged cells, one decimal number a line.
const QString kGlyphIndexesMime = QStringLiteral("application/x-veltrane-glyph-indexes");

} // namespace

// Items are held by unique_ptr, so the returned pointer stays good when the vector grows or is
// sorted. The view's flat list does not know the item before the next Rebuild.
TGlyphListItem *TGlyphListGroup::AddItem(TRow *aRow)
{
    fItems.push_back(std::make_unique<TGlyphListItem>(*this, aRow));
    return fItems.back().get();
}

// The work is bracketed as one update, so the steps do not repaint one by one. recalcCellSize is
// called directly as well, because the zoom setters return early when the factor already has the
// wanted value.
TGlyphListView::TGlyphListView(QWidget *aParent)
    : QAbstractScrollArea(aParent),
      fSorter(std::make_unique<TGlyphListViewSorter>(this)),
      fPainter(std::make_unique<TGlyphListViewPainter>(this)),
      fLayerInstance(std::make_unique<TBaseLayerInstance>())
{
    fPainter->OnGetText = [this](const TGlyphListItem *aItem, QString &aText) { aText = GetCaptionText(aItem); };
    BeginUpdate();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Needed for moves without a pressed button, from which mouseMoveEvent learns the cell under
    // the pointer.
    viewport()->setMouseTracking(true);
    StyleChanged();
    recalcGroupTopMargin();
    ResetFontSize();
    recalcCellSize();
    EndUpdate();
}

TGlyphListView::~TGlyphListView()
{
    // Has to be set before the result set is dropped: it keeps ClearGroups from calling the
    // selection handler and SetResultSet from repainting a view that is being destroyed.
    fDestroying = true;
    SetResultSet(nullptr);
}

// Keeps the font as a plain pointer and does not own it. A null font leaves fLayerInstance as it
// was.
void TGlyphListView::AssignFont(TFontContainer *aFontContainer)
{
    fFontContainer = aFontContainer;
    if (aFontContainer)
        fLayerInstance->Assign(aFontContainer->LayerInstance());
}

// Replaces the rows, or empties the view when given null. The order follows the dependencies: the
// group set was built on the old result set and goes first, then the items with their row
// pointers, and last the result set itself.
void TGlyphListView::SetResultSet(std::unique_ptr<TResultSet> aResultSet)
{
    fGroupSet.reset();
    ClearGroups();
    // Freeing a large set takes a while; the collector does it off the main thread.
    if (fResultSet)
        TGarbageCollector::Collect(std::move(fResultSet));
    fResultSet = std::move(aResultSet);
    if (!fResultSet) {
        if (!fDestroying)
            repaintAll();
        return;
    }
    fGroupSet = std::make_unique<TGroupedVirtualResultSet>(*fResultSet);
    fSorter->Refresh();
}

// Clears the pointers to focus, anchor, hot and pressed item along with the items, since they
// would dangle. The count is zero before the handler runs, so the handler finds an empty
// selection. A view with nothing selected sends no notice.
void TGlyphListView::ClearGroups()
{
    const bool hadSelection = fSelectedCount > 0;
    fItems.clear();
    fGroups.clear();
    fFocusedItem = nullptr;
    fAnchorItem = nullptr;
    fHotItem = nullptr;
    fPressItem = nullptr;
    fSelectedCount = 0;
    if (hadSelection && !fDestroying)
        selectionChanged();
}

TGlyphListGroup *TGlyphListView::AddGroup(TRow *aData, const QString &aCaption)
{
    fGroups.push_back(std::make_unique<TGlyphListGroup>(aData, aCaption));
    return fGroups.back().get();
}

// Sorts the groups and then the items within their groups. The sort is stable, so equal entries
// keep their present order. Moving the unique_ptrs leaves the objects in place and pointers to
// them valid, but the stored indexes go stale, which is why Rebuild follows. Without a comparer
// the present order is kept.
void TGlyphListView::SortAll()
{
    TAbstractGlyphListViewSortComparer *comparer = fSorter->Comparer();
    if (comparer) {
        std::stable_sort(fGroups.begin(), fGroups.end(), [this, comparer](const auto &a, const auto &b) {
            return comparer->GroupCompare(*this, *a, *b) < 0;
        });
        const TSortColumn column = fSorter->SortColumn();
        for (auto &group : fGroups)
            std::stable_sort(group->fItems.begin(), group->fItems.end(),
                             [this, comparer, column, &group](const auto &a, const auto &b) {
                                 return comparer->ItemCompare(*this, column, *group, *a, *b) < 0;
                             });
    }
    Rebuild();
}

// Gives items two numbers: fIndex within the group, used for row and column, and fGlobalIndex in
// fItems, used for ranges and steps. With groups of 3 and 2 items, the first item of the second
// group gets 0 and 3. Selection flags are left alone.
void TGlyphListView::Rebuild()
{
    fItems.clear();
    int groupIndex = 0;
    for (auto &group : fGroups) {
        group->fIndex = groupIndex++;
        int index = 0;
        for (auto &item : group->fItems) {
            item->fIndex = index++;
            item->fGlobalIndex = int(fItems.size());
            fItems.push_back(item.get());
        }
    }
    layoutGroups();
    repaintAll();
}

// Accepts a null item and an item without a row, and answers both with null.
TAbstractRowData *TGlyphListView::GetRowData(const TGlyphListItem *aItem)
{
    return aItem && aItem->Data() ? aItem->Data()->RowData() : nullptr;
}

// --- Selection ---

void TGlyphListView::selectionChanged()
{
    // Inside an update or a selection bracket the change is merely counted; the closing call
    // reports it.
    if (fUpdateCount > 0 || fSelectionBracket > 0) {
        ++fSelUpdateCount;
        return;
    }
    if (OnItemSelectionsChanged)
        OnItemSelectionsChanged(*this);
}

// Changes the flag and fSelectedCount together, so the count matches the flags. An item that
// already has the value is not counted, and a pass that changes nothing therefore causes no
// notice.
void TGlyphListView::setSelectedQuiet(TGlyphListItem *aItem, bool aValue)
{
    if (!aItem || aItem->fSelected == aValue)
        return;
    aItem->fSelected = aValue;
    fSelectedCount += aValue ? 1 : -1;
    ++fSelUpdateCount;
}

void TGlyphListView::SetSelected(TGlyphListItem *aItem, bool aValue)
{
    BeginSelectionChange();
    setSelectedQuiet(aItem, aValue);
    EndSelectionChange();
}

TGlyphListItem *TGlyphListView::FirstSelected() const
{
    return NextSelected(nullptr);
}

// Null starts at the first cell, so a loop can run from FirstSelected until null comes back. The
// walk follows fItems and relies on the indexes set by Rebuild.
TGlyphListItem *TGlyphListView::NextSelected(const TGlyphListItem *aItem) const
{
    if (fSelectedCount == 0)
        return nullptr;
    for (size_t i = aItem ? size_t(aItem->fGlobalIndex) + 1 : 0; i < fItems.size(); ++i)
        if (fItems[i]->fSelected)
            return fItems[i];
    return nullptr;
}

void TGlyphListView::ClearSelection()
{
    BeginSelectionChange();
    for (TGlyphListItem *item : fItems)
        setSelectedQuiet(item, false);
    EndSelectionChange();
}

void TGlyphListView::SelectAll()
{
    BeginSelectionChange();
    for (TGlyphListItem *item : fItems)
        setSelectedQuiet(item, true);
    EndSelectionChange();
}

void TGlyphListView::InvertSelection()
{
    BeginSelectionChange();
    for (TGlyphListItem *item : fItems)
        setSelectedQuiet(item, !item->fSelected);
    EndSelectionChange();
}

void TGlyphListView::BeginSelectionChange()
{
    // The counter is reset by the outermost bracket alone, and not within an update, since
    // EndUpdate still needs the changes counted so far.
    if (fSelectionBracket++ == 0 && fUpdateCount == 0)
        fSelUpdateCount = 0;
}

void TGlyphListView::EndSelectionChange()
{
    // Within an outer bracket or an update nothing is sent yet; whichever closes last looks at the
    // counter.
    if (--fSelectionBracket > 0 || fUpdateCount > 0)
        return;
    viewport()->update();
    if (fSelUpdateCount > 0) {
        // Zeroed before the handler runs, so a handler that changes the selection starts a count
        // of its own. Selecting an item and deselecting it again counts 2 and still gives one
        // notice.
        fSelUpdateCount = 0;
        selectionChanged();
    }
}

// The item that already has the focus causes neither scrolling nor a notice. Null takes the focus
// away and is reported too.
void TGlyphListView::SetFocusedItem(TGlyphListItem *aItem)
{
    if (fFocusedItem == aItem)
        return;
    fFocusedItem = aItem;
    if (aItem && !fDestroying)
        ScrollNodeIntoView(aItem);
    viewport()->update();
    if (OnItemFocusChanged)
        OnItemFocusChanged(*this, aItem);
}

void TGlyphListView::SelectFirst()
{
    if (fItems.empty())
        return;
    BeginSelectionChange();
    for (TGlyphListItem *item : fItems)
        setSelectedQuiet(item, item == fItems.front());
    EndSelectionChange();
    SetFocusedItem(fItems.front());
    // The anchor is where a later Shift selection starts.
    fAnchorItem = fFocusedItem;
}

// Both ends are included and may come in either order. The selection outside the range is not
// touched; moveFocus clears it beforehand.
void TGlyphListView::selectRange(TGlyphListItem *aFrom, TGlyphListItem *aTo)
{
    const int low = std::min(aFrom->fGlobalIndex, aTo->fGlobalIndex);
    const int high = std::max(aFrom->fGlobalIndex, aTo->fGlobalIndex);
    for (int i = low; i <= high; ++i)
        setSelectedQuiet(fItems[size_t(i)], true);
}

// Focus moves to the item; Shift extends from the anchor, Ctrl leaves the
// selection alone, otherwise the item alone is selected.
void TGlyphListView::moveFocus(TGlyphListItem *aItem, Qt::KeyboardModifiers aModifiers)
{
    if (!aItem)
        return;
    BeginSelectionChange();
    // The anchor stays put while Shift is held: from anchor 4, Shift with 9 selects 4 to 9, and
    // Shift with 2 then selects 2 to 4. When multiple selection is off, both modifiers are ignored
    // and the item is selected alone.
    if (aModifiers & Qt::ShiftModifier && fMultiSelect && fAnchorItem) {
        for (TGlyphListItem *item : fItems)
            setSelectedQuiet(item, false);
        selectRange(fAnchorItem, aItem);
    } else if (!(aModifiers & Qt::ControlModifier) || !fMultiSelect) {
        for (TGlyphListItem *item : fItems)
            setSelectedQuiet(item, item == aItem);
        fAnchorItem = aItem;
    }
    EndSelectionChange();
    // The focus moves after the selection, so the focus handler already finds the new selection.
    SetFocusedItem(aItem);
}

// --- Layout and positions ---

int TGlyphListView::ColumnCount() const
{
    // At least one column, even in a viewport narrower than a cell or before the cell size is
    // known. A width of 500 with cells of 84 gives 5 columns and leaves 80 pixels free.
    return fCellWidth > 0 ? std::max(1, viewport()->width() / fCellWidth) : 1;
}

int TGlyphListView::groupHeight(const TGlyphListGroup &aGroup) const
{
    const int columns = ColumnCount();
    // Rounds up: 11 items in 5 columns give (11 + 4) / 5 = 3 rows. An empty group gives 0 rows and
    // takes up its header's height alone.
    const int rows = (aGroup.ItemCount() + columns - 1) / columns;
    return fGroupTopMargin + rows * fCellHeight;
}

// Stacks the groups from 0 downwards in content coordinates. The tops ascend with the group index,
// on which the binary search in GetItemAt and the early end of paintEvent rely.
void TGlyphListView::layoutGroups()
{
    int top = 0;
    for (auto &group : fGroups) {
        group->fTop = top;
        top += groupHeight(*group);
    }
    fContentHeight = top;
    updateScrollBars();
}

void TGlyphListView::updateScrollBars()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // A content of 3000 in a viewport of 800 scrolls from 0 to 2200. If the range shrinks, the bar
    // pulls its value back into it.
    bar->setRange(0, std::max(0, fContentHeight - page));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(std::max(1, fCellHeight / 3));
}

int TGlyphListView::VerticalOffset() const
{
    return verticalScrollBar()->value();
}

// The scroll bar holds the offset and limits it to its range, so a value past the end gives the
// last page.
void TGlyphListView::SetVerticalOffset(int aValue)
{
    verticalScrollBar()->setValue(aValue);
    viewport()->update();
}

// The rectangle is in content coordinates; subtracting VerticalOffset gives its place in the
// viewport. In 5 columns the item with fIndex 12 lies in column 2 of row 2, counted from 0. Null
// gives an empty rectangle.
QRect TGlyphListView::GetItemRect(const TGlyphListItem *aItem) const
{
    if (!aItem)
        return {};
    const int columns = ColumnCount();
    const TGlyphListGroup &group = aItem->Group();
    return QRect((aItem->fIndex % columns) * fCellWidth,
                 group.fTop + fGroupTopMargin + (aItem->fIndex / columns) * fCellHeight, fCellWidth, fCellHeight);
}

// Takes viewport coordinates and returns null for headers, for the strip right of the last column
// and for places after a group's last item.
TGlyphListItem *TGlyphListView::GetItemAt(int aX, int aY) const
{
    const int y = aY + VerticalOffset();
    // Finds the first group that starts below y; the one before it holds the point. With tops of
    // 0, 300 and 700, a y of 450 finds 700 and steps back to 300.
    const auto group = std::upper_bound(fGroups.begin(), fGroups.end(), y,
                                        [](int aValue, const auto &aGroup) { return aValue < aGroup->fTop; });
    if (group == fGroups.begin() || aX < 0 || fCellWidth <= 0)
        return nullptr;
    const TGlyphListGroup &found = **std::prev(group);
    const int columns = ColumnCount();
    const int inside = y - found.fTop - fGroupTopMargin;
    const int column = aX / fCellWidth;
    if (inside < 0 || column >= columns)
        return nullptr;
    // At a cell height of 100 in 5 columns, a depth of 250 below the header and column 3 give 2 *
    // 5 + 3 = 13.
    const int index = (inside / fCellHeight) * columns + column;
    return index < found.ItemCount() ? found.Item(index) : nullptr;
}

// A point that hits no cell is tried again one header height lower, so a point on a group's header
// finds the first row below it. Past the end of the content there is no second try.
TGlyphListItem *TGlyphListView::GetItemNear(int aX, int aY) const
{
    TGlyphListItem *item = GetItemAt(aX, aY);
    if (item || fContentHeight <= aY + VerticalOffset())
        return item;
    return GetItemAt(aX, aY + fGroupTopMargin);
}

bool TGlyphListView::IsItemInView(const TGlyphListItem *aItem, bool aAllowPartial) const
{
    const QRect client(0, VerticalOffset(), viewport()->width(), viewport()->height());
    const QRect bounds = GetItemRect(aItem);
    return aAllowPartial ? client.intersects(bounds) : client.contains(bounds);
}

// Scrolls as little as needed to show the item, or the focused item when given null. At offset 0
// and a page of 500, a cell from 480 to 579 moves the offset to 580 - 500 = 80.
void TGlyphListView::ScrollNodeIntoView(TGlyphListItem *aItem)
{
    TGlyphListItem *item = aItem ? aItem : fFocusedItem;
    if (!item)
        return;
    const QRect bounds = GetItemRect(item);
    const int page = viewport()->height();
    int offset = VerticalOffset();
    if (bounds.top() < offset)
        offset = bounds.top();
    else if (bounds.bottom() >= offset + page)
        offset = bounds.bottom() + 1 - page;
    // A cell of a group's first row brings the group's header along.
    const int headerTop = item->Group().fTop;
    // With the header at 300 and the cell below it at 321, the offset of 321 is 21 away and
    // becomes 300.
    if (item->fIndex / ColumnCount() == 0 && std::abs(offset - headerTop) < fCellHeight)
        offset = headerTop;
    SetVerticalOffset(offset);
}

// A position other than top throws, even when the item is null. A negative aOffset leaves that
// much room above the cell.
void TGlyphListView::ForceNodeIntoViewByPosition(TGlyphListItem *aItem, const QString &aPosition, int aOffset)
{
    if (aPosition != QStringLiteral("top"))
        throw Exception(QStringLiteral("ForceNodeIntoViewByPosition: Only \"top\" is supported for now"));
    if (aItem)
        SetVerticalOffset(aOffset + GetItemRect(aItem).top());
}

// The last group whose top is at or above the viewport's upper edge. The result is 0 for a view
// without groups too, so it is no proof that a group exists.
int TGlyphListView::ActiveGroupIndex() const
{
    const int offset = VerticalOffset();
    for (int i = GroupCount() - 1; i >= 0; --i)
        if (fGroups[size_t(i)]->fTop <= offset)
            return i;
    return 0;
}

void TGlyphListView::SetActiveGroupIndex(int aIndex)
{
    // An empty group has no cell to select or focus and is ignored, as is an index out of range.
    if (aIndex < 0 || aIndex >= GroupCount() || Group(aIndex)->ItemCount() == 0)
        return;
    TGlyphListGroup *group = Group(aIndex);
    SetVerticalOffset(group->fTop);
    TGlyphListItem *first = group->Item(0);
    BeginSelectionChange();
    for (TGlyphListItem *item : fItems)
        setSelectedQuiet(item, item == first);
    EndSelectionChange();
    // The header is at the top already: bringing the first cell into view keeps it there.
    SetFocusedItem(first);
    fAnchorItem = first;
}

// --- Sizes and zoom ---

void TGlyphListView::recalcCellSize()
{
    // The painter's caption height has to be dropped before it is asked for again below.
    fPainter->InvalidateCaptionHeight();
    const double a = fFontZoomFactor * 0.825;
    const double g = fGridZoomFactor;
    const double ppi = logicalDpiY();
    // At font zoom 48, grid zoom 1 and 96 dpi, a is 39.6, so w is 39.6 * 1.875 + 10 = 84.25 and h
    // is 39.6 * 2.125 + 10 = 94.15: cells of 84 by 94, to which visible captions add their height.
    const double w = (a * 1.5 * 1.25 * g + 10) * ppi / 96;
    double h = (a * 1.7 * 1.25 * g + 10) * ppi / 96;
    if (fCaptionsVisible)
        h += fPainter->GetCaptionHeight();
    // The stored sizes are rounded and may differ from the exact ones by up to half a pixel. The
    // tolerance lies above that, so an unchanged size causes no new layout and no scrolling.
    if (std::abs(fCellWidth - w) <= 0.75 && std::abs(fCellHeight - h) <= 0.75)
        return;
    fCellWidth = int(std::lround(w));
    fCellHeight = int(std::lround(h));
    layoutGroups();
    // A new cell size moves the rows, so the first selected cell, or else the focused one, is
    // brought to the upper edge.
    if (TGlyphListItem *anchor = FirstSelected() ? FirstSelected() : fFocusedItem)
        SetVerticalOffset(GetItemRect(anchor).top());
    repaintAll();
}

// The margin above the cells is also the header's height. Hidden headers make it 0, and the groups
// then follow one another without a gap.
void TGlyphListView::recalcGroupTopMargin()
{
    if (!fShowGroupHeaders) {
        fGroupTopMargin = 0;
    } else {
        const int height = QFontMetrics(font()).boundingRect(kGroupHeaderProbe).height() + 2;
        fGroupTopMargin = std::max(kMinGroupTopMargin, height);
    }
    layoutGroups();
}

// Changes the font factor by one step and leaves the grid factor alone, so glyphs and cells grow
// or shrink together. A reset goes through ZoomFont, which does its own notifying, hence the
// return.
void TGlyphListView::ZoomGrid(TZoomAction aAction)
{
    if (!fZoomEnabled)
        return;
    if (aAction == zaZoomReset) {
        ZoomFont(zaZoomReset);
        return;
    }
    SetFontZoomFactor(fFontZoomFactor + (aAction == zaZoomIn ? 1 : -1));
    zoomNotify();
}

void TGlyphListView::ZoomFont(TZoomAction aAction)
{
    if (!fZoomEnabled)
        return;
    if (aAction == zaZoomReset) {
        ResetFontSize();
    } else {
        const int zoom = std::clamp(fFontZoomFactor + (aAction == zaZoomIn ? 1 : -1), kMinFontZoom, kMaxFontZoom);
        // The grid factor makes up for the change, since the cell size depends on the product of
        // both. From 48 to 49 the grid goes from 1 to 48/49, about 0.98, and the product stays 48:
        // the glyph grows within a cell of the same size.
        const double grid = fGridZoomFactor / (double(zoom) / fFontZoomFactor);
        // If the grid factor would leave its range, neither factor changes.
        if (grid >= kMinGridZoom && grid <= kMaxGridZoom) {
            SetGridZoomFactor(grid);
            SetFontZoomFactor(zoom);
        }
    }
    zoomNotify();
}

void TGlyphListView::ResetFontSize()
{
    SetGridZoomFactor(1.0);
    SetFontZoomFactor(kDefaultFontZoom);
}

void TGlyphListView::DoZoomChanged()
{
    if (OnZoomChanged)
        OnZoomChanged(*this);
}

void TGlyphListView::SetFontZoomFactor(int aValue)
{
    // Clamped before the comparison, so stepping beyond a limit does no work.
    const int value = std::clamp(aValue, kMinFontZoom, kMaxFontZoom);
    if (fFontZoomFactor == value)
        return;
    fFontZoomFactor = value;
    recalcCellSize();
    // Needed in addition to the repaint in recalcCellSize, which returns early when the cell size
    // stays the same, as in ZoomFont.
    repaintAll();
}

// The cell size follows the grid zoom too: a reset that finds the font zoom
// unchanged must still bring the cells back to their size.
void TGlyphListView::SetGridZoomFactor(double aValue)
{
    if (fGridZoomFactor == aValue)
        return;
    fGridZoomFactor = aValue;
    recalcCellSize();
    repaintAll();
}

// Caption texts are not stored with the items but fetched while painting, so a repaint is enough.
void TGlyphListView::SetAutoCaption(bool aValue)
{
    if (fAutoCaption == aValue)
        return;
    fAutoCaption = aValue;
    repaintAll();
}

void TGlyphListView::SetFilledOutlines(bool aValue)
{
    if (fFilledOutlines == aValue)
        return;
    fFilledOutlines = aValue;
    repaintAll();
}

void TGlyphListView::SetGlyphDrawMode(TGlyphDrawMode aValue)
{
    if (fGlyphDrawMode == aValue)
        return;
    fGlyphDrawMode = aValue;
    repaintAll();
}

void TGlyphListView::SetGlyphOutlineMode(TGlyphOutlineMode aValue)
{
    if (fGlyphOutlineMode == aValue)
        return;
    fGlyphOutlineMode = aValue;
    repaintAll();
}

// The two stroke kinds select the open-contour outline mode, other values bring back winding.
// Either way the outline mode set before is overwritten, and the painter gets the kind itself.
void TGlyphListView::SetOpenContours(TOpenContours aValue)
{
    if (aValue == ocSingleStroke || aValue == ocDoubleStroke)
        SetGlyphOutlineMode(gomFMX_OpenContours);
    else
        fGlyphOutlineMode = gomFMX_Winding;
    fPainter->SetOpenContours(aValue);
    repaintAll();
}

bool TGlyphListView::ShowSamples() const
{
    // A symbol font suppresses the samples without changing the setting, so they return with the
    // next font that is none.
    return fShowSamples && !(fFontContainer && fFontContainer->IsSymbol());
}

void TGlyphListView::SetShowSamples(bool aValue)
{
    if (fShowSamples == aValue)
        return;
    fShowSamples = aValue;
    repaintAll();
}

void TGlyphListView::SetCaptionType(TGlyphCaptionType aValue)
{
    if (fCaptionType == aValue)
        return;
    fCaptionType = aValue;
    repaintAll();
}

void TGlyphListView::SetCaptionsVisible(bool aValue)
{
    if (fCaptionsVisible == aValue)
        return;
    fCaptionsVisible = aValue;
    // Captions are part of the cell height, so showing or hiding them means a new cell size and
    // layout.
    recalcCellSize();
    repaintAll();
}

void TGlyphListView::SetShowGroupHeaders(bool aValue)
{
    if (fShowGroupHeaders == aValue)
        return;
    fShowGroupHeaders = aValue;
    recalcGroupTopMargin();
    repaintAll();
}

QString TGlyphListView::SampleFont() const
{
    return fPainter->SampleFont();
}

void TGlyphListView::SetSampleFont(const QString &aValue)
{
    if (fPainter->SampleFont() == aValue)
        return;
    fPainter->SetSampleFont(aValue);
    repaintAll();
}

int TGlyphListView::PaletteIndex() const
{
    return fFontContainer ? fFontContainer->ColorPaletteIndex() : 0;
}

// Opaque white stands in when there is no font or when the palette index lies outside the font's
// palettes.
TAlphaColor TGlyphListView::ColorBackground() const
{
    if (!fFontContainer)
        return 0xFFFFFFFF;
    const int index = PaletteIndex();
    const TPalettesList &palettes = fFontContainer->Palettes();
    return index >= 0 && index < int(palettes.size()) ? palettes[size_t(index)].fBackgroundColor : 0xFFFFFFFF;
}

QString TGlyphListView::GetCaptionText(const TGlyphListItem *aItem) const
{
    const TAbstractRowData *data = GetRowData(aItem);
    if (!data)
        return {};
    const bool symbol = fFontContainer && fFontContainer->IsSymbol();
    const auto indexText = [data] {
        const int index = data->GlyphIndex();
        // Index 36 gives #36; a negative index leaves the sign alone.
        return QStringLiteral("#") + (index < 0 ? QString() : QString::number(index));
    };
    // Automatic captions show the value by which the cells are arranged. Grouping goes before
    // sorting: cells grouped by advance width show their width even when sorted by name. Without
    // grouping the sort column decides.
    if (fAutoCaption) {
        switch (fSorter->GroupColumn()) {
        case gcDefaultGroup: return data->CodePointsAsString();
        case gcAdvanceWidth: return QString::number(data->Width());
        case gcLeftSideBearing: return QString::number(data->LSB());
        case gcRightSideBearing: return QString::number(data->RSB());
        case gcNone: break;
        }
        switch (fSorter->SortColumn()) {
        case scGlyphIndex: return indexText();
        case scCodePoint: return data->CodePointsAsString();
        case scGlyphName: return data->Name();
        case scAdvanceWidth: return QString::number(data->Width());
        case scLeftSideBearing: return QString::number(data->LSB());
        case scRightSideBearing: return QString::number(data->RSB());
        }
        return {};
    }
    switch (fCaptionType) {
    case gctGlyphName: return data->Name();
    case gctGlyphIndex: return indexText();
    case gctCodePoint: return data->CodePointsAsString();
    case gctUnicodeName:
        return GlobalUnicodeNames ? GlobalUnicodeNames->GetCharacterDescription(data->CodePoint(), symbol) : QString();
    case gctCharacter: return data->CodePointsAsChar(symbol);
    }
    return {};
}

// --- Style, updates ---

void TGlyphListView::StyleChanged()
{
    QPalette colours = palette();
    const QPalette application = QApplication::palette();
    colours.setColor(QPalette::Base, application.color(QPalette::Base));
    colours.setColor(QPalette::Text, application.color(QPalette::Text));
    setPalette(colours);
    // paintEvent fills the background itself, so Qt need not do it before.
    viewport()->setAutoFillBackground(false);
    repaintAll();
}

void TGlyphListView::BeginUpdate()
{
    // Updates nest, and the outermost one starts the count of selection changes, unless an open
    // selection bracket has already begun one.
    if (fUpdateCount++ == 0 && fSelectionBracket == 0)
        fSelUpdateCount = 0;
    fPainter->ListBeginUpdate();
}

void TGlyphListView::EndUpdate()
{
    // The outermost call makes up for what was held back: layout, repaint and one selection
    // notice. If a selection bracket is still open, the notice is left to EndSelectionChange.
    if (--fUpdateCount > 0)
        return;
    layoutGroups();
    viewport()->update();
    if (fSelectionBracket == 0 && fSelUpdateCount > 0) {
        fSelUpdateCount = 0;
        selectionChanged();
    }
}

// Asks for a repaint even during an update, unlike repaintAll.
void TGlyphListView::Invalidate()
{
    viewport()->update();
}

void TGlyphListView::repaintAll()
{
    if (fUpdateCount == 0)
        viewport()->update();
}

// A changed font can change the values compared in sorting, so the items are sorted and laid out
// afresh.
void TGlyphListView::FontChanged()
{
    SortAll();
}

// --- Painting ---

void TGlyphListView::paintEvent(QPaintEvent *aEvent)
{
    QPainter canvas(viewport());
    const QRect clip = aEvent->rect();
    canvas.fillRect(clip, palette().color(QPalette::Base));
    const int offset = VerticalOffset();
    const int columns = ColumnCount();
    const int width = viewport()->width();
    for (const auto &group : fGroups) {
        const int top = group->fTop - offset;
        // Groups lie in ascending order: those above the clip are skipped, and the first one below
        // it ends the loop.
        if (top + groupHeight(*group) <= clip.top())
            continue;
        if (top > clip.bottom())
            break;
        if (fShowGroupHeaders && fGroupTopMargin > 0 && top + fGroupTopMargin > clip.top()) {
            QStyleOptionHeader header;
            header.initFrom(this);
            // One pixel higher than the margin, so it reaches into the first row; the cells are
            // painted after it.
            header.rect = QRect(0, top, width, fGroupTopMargin + 1);
            header.position = QStyleOptionHeader::End;
            style()->drawControl(QStyle::CE_HeaderSection, &header, &canvas, this);
            // Pure white would vanish where a style paints white headers.
            QColor text = palette().color(QPalette::WindowText);
            if (text.rgb() == QColor(Qt::white).rgb())
                text = QColor(0xFE, 0xFE, 0xFE);
            canvas.setPen(text);
            canvas.setFont(font());
            canvas.drawText(header.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                            group->Caption());
        }
        const int cellsTop = top + fGroupTopMargin;
        // Rows above the clip are skipped by division. With the clip at 250, the cells' top at
        // -100 and a height of 100, painting starts at row 3, which is index 15 in 5 columns.
        const int firstRow = std::max(0, (clip.top() - cellsTop) / std::max(1, fCellHeight));
        for (int index = firstRow * columns; index < group->ItemCount(); ++index) {
            const QRect cell((index % columns) * fCellWidth, cellsTop + (index / columns) * fCellHeight, fCellWidth,
                             fCellHeight);
            if (cell.top() > clip.bottom())
                break;
            const TGlyphListItem &item = *group->Item(index);
            // Selected cells look different while the list has the focus, which is why
            // focusInEvent and focusOutEvent repaint.
            const TGlyphCellState state = !item.fSelected ? TGlyphCellState::gcsNormal
                                          : hasFocus()    ? TGlyphCellState::gcsSelectedFocused
                                                          : TGlyphCellState::gcsSelectedUnfocused;
            fPainter->DrawItem(canvas, item, cell, state, &item == fFocusedItem);
        }
    }
}

void TGlyphListView::resizeEvent(QResizeEvent *aEvent)
{
    QAbstractScrollArea::resizeEvent(aEvent);
    // The number of columns follows the width, so the rows and the tops of the groups change with
    // it.
    layoutGroups();
}

void TGlyphListView::changeEvent(QEvent *aEvent)
{
    QAbstractScrollArea::changeEvent(aEvent);
    // A theme change: the cells' colours are copies of the application's.
    // Taking them again is itself a palette change, which finds them equal.
    if (aEvent->type() == QEvent::PaletteChange) {
        const QPalette application = QApplication::palette();
        if (palette().color(QPalette::Base) != application.color(QPalette::Base) ||
            palette().color(QPalette::Text) != application.color(QPalette::Text))
            StyleChanged();
        else
            repaintAll();
    }
    if (aEvent->type() == QEvent::FontChange) {
        fPainter->InvalidateCaptionHeight();
        // A width of 0 fails the tolerance test in recalcCellSize and so forces a new layout, even
        // if the new font gives nearly the same size.
        fCellWidth = 0;
        recalcCellSize();
        recalcGroupTopMargin();
    }
}

void TGlyphListView::focusInEvent(QFocusEvent *aEvent)
{
    QAbstractScrollArea::focusInEvent(aEvent);
    viewport()->update();
}

void TGlyphListView::focusOutEvent(QFocusEvent *aEvent)
{
    QAbstractScrollArea::focusOutEvent(aEvent);
    viewport()->update();
}

// --- Input ---

void TGlyphListView::wheelEvent(QWheelEvent *aEvent)
{
    // Without Ctrl the wheel scrolls. With Ctrl it zooms cells and glyphs together, with Shift
    // added the glyphs within their cells.
    if (!(aEvent->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(aEvent);
        return;
    }
    aEvent->accept();
    const TZoomAction action = aEvent->angleDelta().y() > 0 ? zaZoomIn : zaZoomOut;
    if (aEvent->modifiers() & Qt::ShiftModifier)
        ZoomFont(action);
    else
        ZoomGrid(action);
}

TGlyphListItem *TGlyphListView::itemByStep(TGlyphListItem *aItem, int aKey) const
{
    if (fItems.empty())
        return nullptr;
    if (!aItem)
        return fItems.front();
    const int columns = ColumnCount();
    const int last = int(fItems.size()) - 1;
    // Whole rows that fit the viewport, at least one: 500 / 94 gives 5, so a page in 5 columns
    // moves 25 items.
    const int rowsPerPage = std::max(1, viewport()->height() / std::max(1, fCellHeight));
    int index = aItem->fGlobalIndex;
    switch (aKey) {
    case Qt::Key_Left: index -= 1; break;
    case Qt::Key_Right: index += 1; break;
    case Qt::Key_Up: index -= columns; break;
    case Qt::Key_Down: index += columns; break;
    case Qt::Key_PageUp: index -= columns * rowsPerPage; break;
    case Qt::Key_PageDown: index += columns * rowsPerPage; break;
    case Qt::Key_Home: index = 0; break;
    case Qt::Key_End: index = last; break;
    default: return nullptr;
    }
    // Steps count in the flat list across group borders and stop at its ends: Left on the first
    // item stays there.
    return fItems[size_t(std::clamp(index, 0, last))];
}

void TGlyphListView::keyPressEvent(QKeyEvent *aEvent)
{
    const bool shift = aEvent->modifiers() & Qt::ShiftModifier;
    // The zoom keys come before the steps and, with Shift or without, mirror the wheel's two kinds
    // of zoom.
    switch (aEvent->key()) {
    case Qt::Key_0: ZoomFont(zaZoomReset); return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: shift ? ZoomFont(zaZoomIn) : ZoomGrid(zaZoomIn); return;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: shift ? ZoomFont(zaZoomOut) : ZoomGrid(zaZoomOut); return;
    default: break;
    }
    if (aEvent->matches(QKeySequence::SelectAll) && fMultiSelect) {
        SelectAll();
        return;
    }
    if (TGlyphListItem *item = itemByStep(fFocusedItem, aEvent->key())) {
        moveFocus(item, aEvent->modifiers());
        return;
    }
    if (aEvent->key() == Qt::Key_Space && fFocusedItem) {
        // Space alone selects the focused cell and leaves it selected when pressed again;
        // Ctrl+Space toggles it.
        SetSelected(fFocusedItem, !(aEvent->modifiers() & Qt::ControlModifier) || !fFocusedItem->fSelected);
        return;
    }
    QAbstractScrollArea::keyPressEvent(aEvent);
}

void TGlyphListView::mousePressEvent(QMouseEvent *aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    TGlyphListItem *item = GetItemAt(pos.x(), pos.y());
    fPressPos = pos;
    // Remembered for what follows: a move may turn the press into a drag, and the release checks
    // that it is still over the same cell.
    fPressItem = item;
    const Qt::KeyboardModifiers modifiers = aEvent->modifiers();
    if (aEvent->button() != Qt::LeftButton && aEvent->button() != Qt::RightButton)
        return;
    if (!item) {
        // A plain left click beside the cells clears the selection. With Ctrl or Shift, or with
        // the right button, it stays.
        if (aEvent->button() == Qt::LeftButton && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            ClearSelection();
        return;
    }
    if (aEvent->button() == Qt::RightButton) {
        // A right click on a selected cell keeps the whole selection for the context menu; on
        // another cell it selects that one first.
        if (!item->fSelected)
            moveFocus(item, {});
        return;
    }
    if (modifiers & Qt::ControlModifier && fMultiSelect) {
        SetSelected(item, !item->fSelected);
        fAnchorItem = item;
        SetFocusedItem(item);
    } else if (!item->fSelected || modifiers & Qt::ShiftModifier) {
        moveFocus(item, modifiers);
    } else {
        // A press on a selected cell may start a drag of the whole selection;
        // the release narrows the selection when no drag followed.
        SetFocusedItem(item);
    }
}

void TGlyphListView::mouseMoveEvent(QMouseEvent *aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    if (aEvent->buttons() & Qt::LeftButton) {
        // Small movements do not count: at a start distance of 10, a move by 3 and 4 adds up to 7
        // and is ignored, while 6 and 5 make 11 and start the drag.
        if (fDragEnabled && fPressItem && fPressItem->fSelected &&
            (pos - fPressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag, so neither a further move nor the release acts on this
            // press again.
            fPressItem = nullptr;
            startDrag();
        }
        return;
    }
    TGlyphListItem *item = GetItemAt(pos.x(), pos.y());
    // The hint text is fetched anew when the pointer reaches another cell, not at each movement.
    if (item == fHotItem || !fShowHint)
        return;
    fHotItem = item;
    const TAbstractRowData *data = GetRowData(item);
    fHintText = data ? data->GetHint(fLayerInstance->Layer()) : QString();
}

void TGlyphListView::mouseReleaseEvent(QMouseEvent *aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    // After an ordinary click the item is already selected alone, and moveFocus then changes
    // nothing and sends no notice.
    if (aEvent->button() == Qt::LeftButton && fPressItem && fPressItem == GetItemAt(pos.x(), pos.y()) &&
        !(aEvent->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        moveFocus(fPressItem, {});
    fPressItem = nullptr;
}

void TGlyphListView::mouseDoubleClickEvent(QMouseEvent *aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    TGlyphListItem *item = GetItemAt(pos.x(), pos.y());
    if (item && OnItemDblClick)
        OnItemDblClick(*this, item);
}

void TGlyphListView::contextMenuEvent(QContextMenuEvent *aEvent)
{
    if (OnItemContextMenu)
        OnItemContextMenu(*this, aEvent->globalPos());
}

// Answers the tooltip request for the viewport with the list's own hint window, created at first
// use and then reused. Over a place without a row, or with hints off, the window is hidden.
// Returning true keeps Qt's usual handling away.
bool TGlyphListView::viewportEvent(QEvent *aEvent)
{
    if (aEvent->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(aEvent);
        const TGlyphListItem *item = fShowHint ? GetItemAt(help->pos().x(), help->pos().y()) : nullptr;
        if (const TAbstractRowData *data = GetRowData(item)) {
            if (!fHintWindow)
                fHintWindow = std::make_unique<TGlyphListViewHintWindow>();
            fHintWindow->ShowFor(*data, *this, help->globalPos());
        } else {
            fHintText.clear();
            if (fHintWindow)
                fHintWindow->hide();
        }
        return true;
    }
    if (aEvent->type() == QEvent::Leave && fHintWindow)
        fHintWindow->hide();
    return QAbstractScrollArea::viewportEvent(aEvent);
}

// Offers the selected cells' glyph indexes in display order; cells of glyphs 36, 37 and 40 give
// three lines. A glyph selected in two cells is listed twice.
void TGlyphListView::startDrag()
{
    QStringList indexes;
    for (TGlyphListItem *item = FirstSelected(); item; item = NextSelected(item))
        indexes << QString::number(item->Data()->GlyphIndex());
    auto *data = new QMimeData;
    data->setData(kGlyphIndexesMime, indexes.join(QLatin1Char('\n')).toLatin1());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    fIsDragging = true;
    // Returns when the drag is over, so fIsDragging is true for exactly that time. Copying is the
    // one action offered. The drag object has taken over the mime data, and Qt deletes the drag
    // itself.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    fIsDragging = false;
}

QStringList TGlyphListView::DroppedFiles(const QDropEvent &aEvent)
{
    QStringList files;
    // A drag with a source began in this application, for instance with the cells themselves, and
    // does not count as dropped files.
    if (aEvent.source() || !aEvent.mimeData())
        return files;
    for (const QUrl &url : aEvent.mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// Refuses by default. A hook decides alone when it is set; otherwise local files are accepted,
// provided someone handles them.
void TGlyphListView::dragOver(QDropEvent &aEvent)
{
    aEvent.ignore();
    if (OnDragOverHook) {
        OnDragOverHook(*this, aEvent);
    } else if (DragFontFiles && !DroppedFiles(aEvent).isEmpty()) {
        aEvent.setDropAction(Qt::CopyAction);
        aEvent.accept();
    }
}

void TGlyphListView::dragEnterEvent(QDragEnterEvent *aEvent)
{
    dragOver(*aEvent);
}

void TGlyphListView::dragMoveEvent(QDragMoveEvent *aEvent)
{
    dragOver(*aEvent);
}

void TGlyphListView::dropEvent(QDropEvent *aEvent)
{
    // Follows the same order as dragOver, hook first and files second, so a drop is treated as the
    // pointer showed while dragging.
    aEvent->ignore();
    if (OnDragDropHook) {
        OnDragDropHook(*this, *aEvent);
        return;
    }
    const QStringList files = DroppedFiles(*aEvent);
    if (files.isEmpty() || !DragFontFiles)
        return;
    aEvent->setDropAction(Qt::CopyAction);
    aEvent->accept();
    DragFontFiles(this, files);
}

} // namespace vt
