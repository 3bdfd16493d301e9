// The grid of the font overview: TGlyphListView shows the rows of one result
// set as square virtual cells in headed groups, and lets the user select,
// zoom, sort, group and drag them. It is its own scroll area: cells hold only
// their row, the layout is arithmetic over the cell size, and the painter
// (GlyphListViewPainter.h) draws just the cells on screen. The sorter groups
// the rows and orders groups and cells through its comparer.
// TSampleGlyphListView shows the glyphs of a separate font file, whose
// outlines can be dragged onto an overview.
#pragma once

#include "gui/glyphedit/SampleGlyphSource.h"
#include "gui/overview/ResultSet.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontOptions.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QDropEvent;
class QIODevice;

namespace vt {

class TBaseLayerInstance;
class TFontContainer;
class TGlyphListView;
class TGlyphListViewHintWindow;
class TGlyphListViewPainter;
class TGlyphListViewSorter;

enum class TZoomAction { zaZoomIn, zaZoomOut, zaZoomReset };
using enum TZoomAction;
enum class TSortColumn {
    scGlyphIndex, scCodePoint, scGlyphName, scAdvanceWidth, scLeftSideBearing, scRightSideBearing
};
using enum TSortColumn;
enum class TSortDirection { sdAscending, sdDescending };
using enum TSortDirection;

class TGlyphListGroup;

// One cell: a row of the result set, the row's place in its group and its
// selection.
class TGlyphListItem {
public:
    TGlyphListItem(TGlyphListGroup &aGroup, TRow *aRow) : fGroup(&aGroup), fData(aRow) {}

    TRow *Data() const { return fData; }
    TGlyphListGroup &Group() const { return *fGroup; }
    // The place in the group, in display order; current after Rebuild.
    int Index() const { return fIndex; }
    // The place among all cells, in display order; current after Rebuild.
    int GlobalIndex() const { return fGlobalIndex; }
    bool Selected() const { return fSelected; }

private:
    friend class TGlyphListView;
    TGlyphListGroup *fGroup;
    TRow *fData;
    int fIndex = 0;
    int fGlobalIndex = 0;
    bool fSelected = false;
};

// A headed run of cells; its data is its first row (nil for the one group of
// an empty result).
class TGlyphListGroup {
public:
    TGlyphListGroup(TRow *aData, QString aCaption) : fData(aData), fCaption(std::move(aCaption)) {}

    TRow *Data() const { return fData; }
    const QString &Caption() const { return fCaption; }
    int Index() const { return fIndex; }
    int ItemCount() const { return int(fItems.size()); }
    TGlyphListItem *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    TGlyphListItem *AddItem(TRow *aRow);

private:
    friend class TGlyphListView;
    TRow *fData;
    QString fCaption;
    int fIndex = 0;
    int fTop = 0; // view coordinates, from the last layout
    std::vector<std::unique_ptr<TGlyphListItem>> fItems;
};

// Compares two cells or two groups by their rows; the base finds everything equal.
class TAbstractGlyphListViewSortComparer : public TObjectEx {
public:
    virtual int CompareRows(TGlyphListView &aSender, TSortColumn aColumn, const TGlyphListGroup &aGroup,
                            const TRow &aRow1, const TRow &aRow2);
    virtual int CompareGroupRows(TGlyphListView &aSender, const TRow &aRow1, const TRow &aRow2);

    int ItemCompare(TGlyphListView &aSender, TSortColumn aColumn, const TGlyphListGroup &aGroup,
                    const TGlyphListItem &aItem1, const TGlyphListItem &aItem2);
    // Groups without data (the group of an empty result) compare equal.
    int GroupCompare(TGlyphListView &aSender, const TGlyphListGroup &aGroup1, const TGlyphListGroup &aGroup2);
};

// By the sorter's column and directions, with glyph index and code point
// breaking ties; names compare with ASCII letters folded to upper case.
class TGlyphListViewSortComparer : public TAbstractGlyphListViewSortComparer {
public:
    int CompareRows(TGlyphListView &aSender, TSortColumn aColumn, const TGlyphListGroup &aGroup, const TRow &aRow1,
                    const TRow &aRow2) override;
    int CompareGroupRows(TGlyphListView &aSender, const TRow &aRow1, const TRow &aRow2) override;
};

class TGlyphListViewSorter : public TObjectEx {
public:
    explicit TGlyphListViewSorter(TGlyphListView *aListView);

    TGroupColumn GroupColumn() const { return fGroupColumn; }
    void SetGroupColumn(TGroupColumn aValue);
    TSortDirection GroupSortDirection() const { return fGroupSortDirection; }
    void SetGroupSortDirection(TSortDirection aValue);
    TSortDirection ItemSortDirection() const { return fItemSortDirection; }
    void SetItemSortDirection(TSortDirection aValue);
    TSortColumn SortColumn() const { return fSortColumn; }
    void SetSortColumn(TSortColumn aValue);
    TAbstractGlyphListViewSortComparer *Comparer() const { return fComparer.get(); }
    void SetComparer(std::unique_ptr<TAbstractGlyphListViewSortComparer> aComparer);
    // Whether the current result set defines its own grouping.
    bool HasDefault() const { return fHasDefault; }

    // Groups and cells again from the view's result set.
    void Refresh();

private:
    void doRebuild();

    bool fHasDefault = false;
    TGroupColumn fGroupColumn = gcDefaultGroup;
    TSortDirection fGroupSortDirection = sdAscending;
    TSortDirection fItemSortDirection = sdAscending;
    TGlyphListView *fListView;
    TSortColumn fSortColumn = scGlyphIndex;
    std::unique_ptr<TAbstractGlyphListViewSortComparer> fComparer;
};

using TOnZoomChanged = std::function<void(TGlyphListView &aSender)>;
using TGlyphListViewNotify = std::function<void(TGlyphListView &aSender)>;
using TGlyphListViewItemNotify = std::function<void(TGlyphListView &aSender, TGlyphListItem *aItem)>;
// A drag entering or moving over the view, or dropped on it: the handler
// accepts the event (and picks its action) or leaves it refused.
using TGlyphListViewDropHook = std::function<void(TGlyphListView &aSender, QDropEvent &aEvent)>;

class TGlyphListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TGlyphListView(QWidget *aParent = nullptr);
    ~TGlyphListView() override;

    // The font shown, not owned; its current layer instance is copied.
    void AssignFont(TFontContainer *aFontContainer);
    TFontContainer *FontContainer() const { return fFontContainer; }
    // Takes the set (nil clears); the old one goes to the garbage collector.
    void SetResultSet(std::unique_ptr<TResultSet> aResultSet);
    TResultSet *ResultSet() const { return fResultSet.get(); }
    TGroupedVirtualResultSet *GroupSet() const { return fGroupSet.get(); }
    TGlyphListViewSorter &Sorter() const { return *fSorter; }
    TGlyphListViewPainter &Painter() const { return *fPainter; }
    TBaseLayerInstance &LayerInstance() const { return *fLayerInstance; }

    // Groups and cells, in display order.
    int GroupCount() const { return int(fGroups.size()); }
    TGlyphListGroup *Group(int aIndex) const { return fGroups.at(size_t(aIndex)).get(); }
    // Every cell in display order; current after Rebuild.
    const std::vector<TGlyphListItem *> &Items() const { return fItems; }
    // Empties the control (the sorter fills it again).
    void ClearGroups();
    TGlyphListGroup *AddGroup(TRow *aData, const QString &aCaption);
    // Orders groups and cells through the sorter's comparer, then Rebuild.
    void SortAll();
    // Re-indexes groups and cells and lays them out again.
    void Rebuild();

    static TAbstractRowData *GetRowData(const TGlyphListItem *aItem);
    // The local files a drag from outside the program carries.
    static QStringList DroppedFiles(const QDropEvent &aEvent);

    // Selection, focus and anchor. Changes are announced through
    // OnItemSelectionsChanged, once per selection bracket or update bracket.
    int SelectedCount() const { return fSelectedCount; }
    void SetSelected(TGlyphListItem *aItem, bool aValue);
    TGlyphListItem *FirstSelected() const;
    TGlyphListItem *NextSelected(const TGlyphListItem *aItem) const;
    void ClearSelection();
    void SelectAll();
    void InvertSelection();
    TGlyphListItem *FocusedItem() const { return fFocusedItem; }
    // Scrolls the item into view unless the control is going.
    void SetFocusedItem(TGlyphListItem *aItem);
    TGlyphListItem *AnchorItem() const { return fAnchorItem; }
    void SetAnchorItem(TGlyphListItem *aItem) { fAnchorItem = aItem; }
    void BeginSelectionChange();
    void EndSelectionChange();
    void SelectFirst();

    // Positions: window points are viewport coordinates, view points add the scroll offset.
    TGlyphListItem *GetItemAt(int aX, int aY) const;
    TGlyphListItem *GetItemNear(int aX, int aY) const;
    QRect GetItemRect(const TGlyphListItem *aItem) const;
    bool IsItemInView(const TGlyphListItem *aItem, bool aAllowPartial) const;
    int VerticalOffset() const;
    void SetVerticalOffset(int aValue);
    void ScrollNodeIntoView(TGlyphListItem *aItem);
    // Only aPosition "top" is supported; others raise.
    void ForceNodeIntoViewByPosition(TGlyphListItem *aItem, const QString &aPosition, int aOffset);
    int ColumnCount() const;
    int ActiveGroupIndex() const;
    void SetActiveGroupIndex(int aIndex);

    void ZoomFont(TZoomAction aAction);
    void ZoomGrid(TZoomAction aAction);
    void ResetFontSize();

    bool AutoCaption() const { return fAutoCaption; }
    void SetAutoCaption(bool aValue);
    double GridZoomFactor() const { return fGridZoomFactor; }
    void SetGridZoomFactor(double aValue);
    int FontZoomFactor() const { return fFontZoomFactor; }
    void SetFontZoomFactor(int aValue);
    bool FilledOutlines() const { return fFilledOutlines; }
    void SetFilledOutlines(bool aValue);
    const QFont &GlyphFont() const { return fGlyphFont; }
    TGlyphDrawMode GlyphDrawMode() const { return fGlyphDrawMode; }
    void SetGlyphDrawMode(TGlyphDrawMode aValue);
    TGlyphOutlineMode GlyphOutlineMode() const { return fGlyphOutlineMode; }
    void SetGlyphOutlineMode(TGlyphOutlineMode aValue);
    void SetOpenContours(TOpenContours aValue);
    // False for a symbol font whatever was set.
    bool ShowSamples() const;
    void SetShowSamples(bool aValue);
    TGlyphCaptionType CaptionType() const { return fCaptionType; }
    void SetCaptionType(TGlyphCaptionType aValue);
    bool CaptionsVisible() const { return fCaptionsVisible; }
    void SetCaptionsVisible(bool aValue);
    bool ShowGroupHeaders() const { return fShowGroupHeaders; }
    void SetShowGroupHeaders(bool aValue);
    bool ZoomEnabled() const { return fZoomEnabled; }
    void SetZoomEnabled(bool aValue) { fZoomEnabled = aValue; }
    bool IsDragging() const { return fIsDragging; }
    // The hint of the cell under the mouse, for a status line.
    const QString &HintText() const { return fHintText; }
    bool ShowHint() const { return fShowHint; }
    void SetShowHint(bool aValue) { fShowHint = aValue; }
    bool MultiSelect() const { return fMultiSelect; }
    void SetMultiSelect(bool aValue) { fMultiSelect = aValue; }
    bool DragEnabled() const { return fDragEnabled; }
    void SetDragEnabled(bool aValue) { fDragEnabled = aValue; }
    QString SampleFont() const;
    void SetSampleFont(const QString &aValue);
    // The palette background of the font's current colour palette, opaque
    // white without a font or palette.
    TAlphaColor ColorBackground() const;
    int PaletteIndex() const;

    int CellWidth() const { return fCellWidth; }
    int CellHeight() const { return fCellHeight; }
    int GroupTopMargin() const { return fGroupTopMargin; }
    // The cell's caption, as the painter shows it (without export prefixes).
    QString GetCaptionText(const TGlyphListItem *aItem) const;

    // Control colour and text colours from the application's palette.
    void StyleChanged();
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return fUpdateCount > 0; }
    void Invalidate();
    // Sorts groups and cells again.
    void FontChanged();

    TOnZoomChanged OnZoomChanged;
    TGlyphListViewNotify OnItemSelectionsChanged;
    TGlyphListViewItemNotify OnItemFocusChanged;
    TGlyphListViewItemNotify OnItemDblClick;
    // A context-menu request at a global point (the cell menu is the frame's).
    std::function<void(TGlyphListView &aSender, const QPoint &aGlobalPos)> OnItemContextMenu;
    // Drags over the view and drops on it go to these hooks when they are
    // set; without a drop hook, dropped files are handed to DragFontFiles.
    TGlyphListViewDropHook OnDragOverHook;
    TGlyphListViewDropHook OnDragDropHook;
    std::function<void(QObject *aSender, const QStringList &aFiles)> DragFontFiles;

protected:
    // Raises OnZoomChanged.
    virtual void DoZoomChanged();

    void paintEvent(QPaintEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;
    void wheelEvent(QWheelEvent *aEvent) override;
    void keyPressEvent(QKeyEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void mouseReleaseEvent(QMouseEvent *aEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *aEvent) override;
    void contextMenuEvent(QContextMenuEvent *aEvent) override;
    void focusInEvent(QFocusEvent *aEvent) override;
    void focusOutEvent(QFocusEvent *aEvent) override;
    void changeEvent(QEvent *aEvent) override;
    bool viewportEvent(QEvent *aEvent) override;
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dragMoveEvent(QDragMoveEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;

private:
    void recalcCellSize();
    void recalcGroupTopMargin();
    void layoutGroups();
    void updateScrollBars();
    void selectionChanged();
    void setSelectedQuiet(TGlyphListItem *aItem, bool aValue);
    void selectRange(TGlyphListItem *aFrom, TGlyphListItem *aTo);
    void moveFocus(TGlyphListItem *aItem, Qt::KeyboardModifiers aModifiers);
    TGlyphListItem *itemByStep(TGlyphListItem *aItem, int aKey) const;
    void startDrag();
    void dragOver(QDropEvent &aEvent);
    int groupHeight(const TGlyphListGroup &aGroup) const;
    void zoomNotify() { DoZoomChanged(); }
    void repaintAll();

    bool fAutoCaption = false;
    double fGridZoomFactor = 1.0;
    TGlyphListItem *fHotItem = nullptr;
    int fFontZoomFactor = 48;
    bool fFilledOutlines = true;
    QFont fGlyphFont;
    TGlyphDrawMode fGlyphDrawMode = gdmMonochrome;
    TFontContainer *fFontContainer = nullptr;
    std::unique_ptr<TResultSet> fResultSet;
    std::unique_ptr<TGroupedVirtualResultSet> fGroupSet;
    bool fShowSamples = false;
    std::unique_ptr<TGlyphListViewSorter> fSorter;
    std::unique_ptr<TGlyphListViewPainter> fPainter;
    int fSelUpdateCount = 0;
    TGlyphCaptionType fCaptionType = gctGlyphName;
    bool fCaptionsVisible = true;
    bool fShowGroupHeaders = true;
    bool fZoomEnabled = true;
    bool fIsDragging = false;
    std::unique_ptr<TBaseLayerInstance> fLayerInstance;
    TGlyphOutlineMode fGlyphOutlineMode = gomFMX_Winding;

    std::vector<std::unique_ptr<TGlyphListGroup>> fGroups;
    std::vector<TGlyphListItem *> fItems;
    TGlyphListItem *fFocusedItem = nullptr;
    TGlyphListItem *fAnchorItem = nullptr;
    int fSelectedCount = 0;
    int fSelectionBracket = 0;
    bool fSelectionPending = false;
    int fUpdateCount = 0;
    int fCellWidth = 0;
    int fCellHeight = 0;
    int fGroupTopMargin = 21;
    int fContentHeight = 0;
    bool fShowHint = true;
    QString fHintText;
    std::unique_ptr<TGlyphListViewHintWindow> fHintWindow;
    bool fMultiSelect = true;
    bool fDragEnabled = true;
    bool fDestroying = false;
    QPoint fPressPos;
    TGlyphListItem *fPressItem = nullptr;
};

// The view of a separate font file's glyphs: single selection, no headers,
// captions, samples or zoom; glyphs drag from it onto an overview.
class TSampleGlyphListView : public TGlyphListView, public ISampleGlyphSource {
    Q_OBJECT
public:
    explicit TSampleGlyphListView(QWidget *aParent = nullptr);
    ~TSampleGlyphListView() override;

    TGlyphContainer *FirstSelectedSampleGlyph() const override;

    // The free font the program ships as its own sample font.
    static QString BuiltInSampleFontFile();

    // Errors of reading or importing reach the caller.
    void LoadTrueTypeFontFromFile(const QString &aFileName);
    void LoadTrueTypeFontFromStream(QIODevice &aStream);

private:
    std::unique_ptr<TFontContainer> fSampleFontContainer;
};

} // namespace vt
