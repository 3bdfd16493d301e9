/*
 * Shows a document's categories as a tree of nodes, each node holding the address of its category,
 * so the categories must outlive the nodes. Initialize creates the nodes; after that a
 * recalculation changes which rows are hidden and which one is selected, not the nodes themselves.
 * A new current node, chosen by the user or by the code, ends in focusChanged, which reports its
 * category through OnCategoryChange. Expanding or collapsing a node writes the collapsed captions
 * back to the settings, except while the tree is being built. The tree control hands its drag
 * events to the frame, which decides them by the category under the pointer.
 */
#include "gui/overview/FrameCategory.h"

#include "gui/overview/Categories.h"
#include "gui/overview/CategoryFactory.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/GlyphListView.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DMUnit.h"

#include "model/vocabulary/TagSettings.h"

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Under this role addNodes stores the address of the category and CategoryOf reads it back.
constexpr int kCategoryRole = Qt::UserRole + 1;
// The first category picture in the 16-pixel list, and the picture of none.
constexpr int kFirstCategoryImage = 159;
constexpr int kNoCategoryImage = 199;
constexpr int kIndent = 18;
constexpr int kOuterMargin = 3;

// A bare bar would split the name in two when CollapsedNamesFromText reads it, and a bare leading
// quote would be taken for the start of a quoted name. An empty name needs no quotes.
bool needsQuotes(const QString &aName)
{
    return std::any_of(aName.begin(), aName.end(), [](QChar c) {
        return c == u' ' || c.unicode() < 0x20 || c == u'"' || c == u'|';
    });
}

// Null as long as shell::dm() is null; the callers then leave out icons and tag flags.
const shell::TImageList *categoryIcons()
{
    return shell::dm() ? &shell::dm()->ilIcons16 : nullptr;
}

// The flag of a tag category: a grey pole with a triangle in the tag's colour.
void drawTagFlag(QPainter &aCanvas, const QRect &aArea, int aImageHeight, TAlphaColor aTagColor)
{
    // All sizes follow the image height, so the flag grows with the icons. For a height of 16 the
    // pole is 40 / 20 = 2 wide, the triangle 2 * round(4.4) = 8 wide and the inset 1. That leaves
    // a height of 14, with the triangle on its upper 7 pixels and the tip 3 below the top.
    const int h = aImageHeight;
    const int poleWidth = int(std::lround((h + 24) / 20.0));
    const int triangleWidth = 2 * int(std::lround((h + 4) * 0.22));
    const int inset = int(std::lround(h / 16.0));
    const int top = aArea.top() + (aArea.height() - h) / 2 + inset;
    const int height = h - 2 * inset;
    const int left = aArea.left() + inset;
    const QColor grey(128, 128, 128);
    aCanvas.setPen(grey);
    aCanvas.setBrush(grey);
    aCanvas.drawRect(left, top, poleWidth, height);
    // The mask keeps the low 24 bits and fromRgb ignores alpha, so the flag is opaque whatever
    // alpha the tag's colour has.
    const QColor tag = QColor::fromRgb(aTagColor & 0xFFFFFF);
    aCanvas.setPen(tag);
    aCanvas.setBrush(tag);
    const QPoint triangle[] = {{left + poleWidth, top}, {left + poleWidth + triangleWidth, top + height / 4},
                               {left + poleWidth, top + height / 2}};
    aCanvas.drawPolygon(triangle, 3);
}

// Draws a node's caption, progress and tag flag.
class TCategoryNodeDelegate : public QStyledItemDelegate {
public:
    // The tree is the delegate's parent and deletes it, since setItemDelegate takes no ownership.
    explicit TCategoryNodeDelegate(QTreeView &aTree) : QStyledItemDelegate(&aTree), fTree(aTree) {}

    // One height for all rows, which setUniformRowHeights relies on. After a change the tree needs
    // a new layout, as ReinitDPIAwareness requests.
    int NodeHeight = TFrameCategory::kDefaultNodeHeight;

    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        return {QStyledItemDelegate::sizeHint(aOption, aIndex).width(), NodeHeight};
    }

    // The style first draws background, selection and icon from an option whose text is cleared.
    // Caption and progress follow by hand, because a style draws one text for an item and these
    // two share the row.
    void paint(QPainter *aCanvas, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        QStyleOptionViewItem option = aOption;
        initStyleOption(&option, aIndex);
        option.text.clear();
        // Without this state the style draws no focus frame around the current node.
        option.state &= ~QStyle::State_HasFocus;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, aCanvas, widget);
        const TAbstractCategory *category = TFrameCategory::CategoryOf(aIndex);
        if (!category)
            return;
        QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
        const bool selected = option.state & QStyle::State_Selected;
        // The colour group comes from the tree's focus, so a selected node changes its text colour
        // when the focus moves to another control.
        const QPalette::ColorGroup group = fTree.hasFocus() ? QPalette::Active : QPalette::Inactive;
        // The view goes on painting with the same painter, so the pen and brush set below, also
        // those of drawTagFlag, must be undone by the restore at the end.
        aCanvas->save();
        aCanvas->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics metrics(option.font);
        const int right = option.rect.right();
        // On a narrow panel the caption gets the whole width. Otherwise the progress takes its
        // place first and the caption is cut to what is left: with right = 200 and a progress 30
        // wide, the band starts at 162 and is 36 wide, and the caption ends at 162 at the latest.
        if (right > TFrameCategory::kProgressMinRight) {
            const QString progress = category->DisplayProgress();
            const int width = metrics.horizontalAdvance(progress);
            const QRect band(right - width - 8, text.top(), width + 6, text.height());
            aCanvas->drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                              metrics.elidedText(progress, Qt::ElideRight, band.width()));
            text.setRight(std::min(text.right(), right - (width + 8)));
        }
        aCanvas->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(category->DisplayName(), Qt::ElideRight, text.width()));
        const auto *tag = dynamic_cast<const TTagCategory *>(category);
        if (tag && tag->TagEntry && categoryIcons()) {
            // The flag is drawn over the place of the icon, or over the whole row when the style
            // gives no rectangle for an icon.
            const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, widget);
            drawTagFlag(*aCanvas, icon.isValid() ? icon : option.rect, categoryIcons()->Size(),
                        tag->TagEntry->TagColor());
        }
        aCanvas->restore();
    }

private:
    QTreeView &fTree;
};

} // namespace

QString CollapsedNamesToText(const QStringList &aNames)
{
    QStringList quoted;
    // Each name is a copy because replace doubles the quotes in place. The names A B and C become
    // "A B"|C, with the quotes just around the name that holds a blank.
    for (QString name : aNames)
        quoted << (needsQuotes(name) ? u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"' : name);
    return quoted.join(u'|');
}

// Reads back what CollapsedNamesToText wrote. Malformed text raises no error: a quoted name
// without its closing quote runs to the end of the text.
QStringList CollapsedNamesFromText(const QString &aText)
{
    QStringList names;
    // An empty text stands for no names; the loop below would return one empty name for it.
    if (aText.isEmpty())
        return names;
    qsizetype i = 0;
    // The end position itself is still a turn of the loop, so a text ending in a bar yields a last
    // empty name: "A|" gives A and an empty name.
    while (i <= aText.size()) {
        QString name;
        if (i < aText.size() && aText[i] == u'"') {
            ++i;
            while (i < aText.size()) {
                if (aText[i] == u'"') {
                    // Two quotes in a row are one quote of the name, while a single one closes it.
                    // A bar met before the closing quote is part of the name.
                    if (i + 1 < aText.size() && aText[i + 1] == u'"') {
                        name += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += aText[i++];
            }
        }
        // The search starts behind the closing quote, so in "A|B"|C the first bar is skipped and
        // the second ends the name. Characters between the closing quote and the bar are added to
        // the name.
        const qsizetype bar = aText.indexOf(u'|', i);
        const qsizetype end = bar < 0 ? aText.size() : bar;
        name += aText.mid(i, end - i);
        names << name;
        i = end + 1;
    }
    return names;
}

TCategoryTreeView::TCategoryTreeView(TFrameCategory &aFrame) : QTreeView(&aFrame), fFrame(aFrame)
{
    // In a scroll area the drag events reach the viewport, so it must accept drops as well as the
    // tree.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // The compact layout: three pixels around the nodes.
    setViewportMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
}

void TCategoryTreeView::dragEnterEvent(QDragEnterEvent *aEvent)
{
    fFrame.AcceptsDrag(*aEvent) ? aEvent->acceptProposedAction() : aEvent->ignore();
}

void TCategoryTreeView::dragMoveEvent(QDragMoveEvent *aEvent)
{
    if (!fFrame.AcceptsDrag(*aEvent)) {
        aEvent->ignore();
        return;
    }
    // The action is set to copy whatever the source proposed, so that the source does not remove
    // its data as after a move.
    aEvent->setDropAction(Qt::CopyAction);
    aEvent->accept();
}

void TCategoryTreeView::dropEvent(QDropEvent *aEvent)
{
    fFrame.DropOn(*aEvent);
}

TFrameCategory::TFrameCategory(QWidget *aParent)
    : TKVBaseFrame(aParent), fCatMgr(BuildCategoryTree()), fTree(new TCategoryTreeView(*this)),
      fModel(new QStandardItemModel(this)), fPopup(new QMenu(this))
{
    // The callback captures this frame, which owns the manager, so the manager cannot outlive what
    // it calls.
    fCatMgr->OnChange = [this](TCategoryManager &, TAbstractCategory &aCategory) { managerChanged(aCategory); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fTree);
    fTree->setModel(fModel);
    fTree->setItemDelegate(new TCategoryNodeDelegate(*fTree));
    fTree->setHeaderHidden(true);
    fTree->setFrameShape(QFrame::NoFrame);
    fTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fTree->setRootIsDecorated(true);
    fTree->setIndentation(kIndent);
    // Lets the tree measure one row instead of all; this holds because the delegate gives each
    // node the same height.
    fTree->setUniformRowHeights(true);
    fTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fTree->setSelectionMode(QAbstractItemView::SingleSelection);
    fTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    fTree->setContextMenuPolicy(Qt::CustomContextMenu);
    if (const shell::TImageList *icons = categoryIcons())
        fTree->setIconSize(QSize(icons->Size(), icons->Size()));
    fMiAddCharacters = fPopup->addAction(QStringLiteral("&Add Character(s)..."));
    fMiAddCharacters->setObjectName(QStringLiteral("miAddCharacters"));
    fMiCompleteCategory = fPopup->addAction(QStringLiteral("&Complete Category"));
    fMiCompleteCategory->setObjectName(QStringLiteral("miCompleteCategory"));
    connect(fMiAddCharacters, &QAction::triggered, this, [this] { popupClick(cpaAddCharacters); });
    connect(fMiCompleteCategory, &QAction::triggered, this, [this] { popupClick(cpaCompleteCategory); });
    connect(fTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &aPos) {
        popupInit();
        fPopup->popup(fTree->viewport()->mapToGlobal(aPos));
    });
    // Both signals also come from the expanding and collapsing done in buildTreeView;
    // fSkipStoreColCat keeps those from reaching the settings.
    connect(fTree, &QTreeView::expanded, this, [this] { storeColCat(); });
    connect(fTree, &QTreeView::collapsed, this, [this] { storeColCat(); });
    // This must come after setModel, which gives the tree a new selection model; a connection made
    // earlier would stay with the old one.
    connect(fTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aCurrent) { focusChanged(aCurrent); });
}

TFrameCategory::~TFrameCategory()
{
    // The categories go with the manager; the nodes must not outlive them.
    fTree->setModel(nullptr);
}

// Gives null for an invalid node, so callers may pass the result of indexAt or currentIndex
// without a check of their own.
TAbstractCategory *TFrameCategory::CategoryOf(const QModelIndex &aNode)
{
    return aNode.isValid() ? reinterpret_cast<TAbstractCategory *>(aNode.data(kCategoryRole).value<quintptr>())
                           : nullptr;
}

void TFrameCategory::Initialize()
{
    buildTreeView();
}

// Visits a parent before its children, hidden and collapsed nodes included. The visitor must not
// add or remove rows, as the walk counts rows and holds plain indexes while it runs.
void TFrameCategory::forEachNode(const std::function<void(const QModelIndex &)> &aVisit,
                                 const QModelIndex &aParent) const
{
    for (int row = 0; row < fModel->rowCount(aParent); ++row) {
        const QModelIndex node = fModel->index(row, 0, aParent);
        aVisit(node);
        forEachNode(aVisit, node);
    }
}

void TFrameCategory::addNodes(const TAbstractCategory &aCategory, QStandardItem *aParent)
{
    for (const auto &child : aCategory.SubCategories()) {
        // A virtual category has no node: its children join the current level.
        if (child->Properties().Contains(cfVirtual)) {
            addNodes(*child, aParent);
            continue;
        }
        auto *node = new QStandardItem(child->DisplayName());
        node->setData(QVariant::fromValue(quintptr(child.get())), kCategoryRole);
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The ordinal of the image index is the offset into the list: ordinal 3 gives picture 159
        // + 3 = 162. A picture beyond the end of the list leaves the node without an icon.
        const int ordinal = int(child->ImageIndex());
        const int image = ordinal == int(ciiNone) ? kNoCategoryImage : kFirstCategoryImage + ordinal;
        if (const shell::TImageList *icons = categoryIcons(); icons && image < icons->Count())
            node->setIcon(icons->Icon(image));
        // The node must be in the model before its index is taken below, since an item outside a
        // model has an invalid index.
        aParent->appendRow(node);
        if (child->IsDefaultCategory())
            fDefaultCategoryNode = node->index();
        addNodes(*child, node);
    }
}

void TFrameCategory::buildTreeView()
{
    // The names are read before the nodes exist and compared by caption later, so nodes with the
    // same caption share one collapsed state.
    if (const shell::TAppSettings *settings = shell::AppSettings())
        fCollapsed = CollapsedNamesFromText(settings->OverviewColCat);
    // Without this the first expanded node would run storeColCat on a half restored tree and
    // overwrite the user's setting.
    fSkipStoreColCat = true;
    fModel->clear();
    addNodes(fCatMgr->RootItem(), fModel->invisibleRootItem());
    UpdateTreeVisibility();
    forEachNode([this](const QModelIndex &aNode) {
        if (fModel->rowCount(aNode) == 0)
            return;
        const bool collapsed = fCollapsed.contains(CategoryOf(aNode)->DisplayName());
        if (collapsed && fTree->isExpanded(aNode))
            fTree->collapse(aNode);
        else if (!collapsed && !fTree->isExpanded(aNode))
            fTree->expand(aNode);
    });
    fSkipStoreColCat = false;
}

void TFrameCategory::UpdateTreeVisibility()
{
    // Hiding a row hides its whole subtree with it, but the children keep their own flag, so they
    // are set here too.
    forEachNode([this](const QModelIndex &aNode) {
        fTree->setRowHidden(aNode.row(), aNode.parent(), !CategoryOf(aNode)->Visible());
    });
}

void TFrameCategory::storeColCat()
{
    if (fSkipStoreColCat)
        return;
    // The list is collected anew from the whole tree on each change, so it cannot drift from what
    // the tree shows. Nodes without children are left out, as they cannot be collapsed.
    fCollapsed.clear();
    forEachNode([this](const QModelIndex &aNode) {
        if (fModel->rowCount(aNode) > 0 && !fTree->isExpanded(aNode))
            fCollapsed << CategoryOf(aNode)->DisplayName();
    });
    // Equal captions must stand next to each other for std::unique to drop the repeats.
    std::sort(fCollapsed.begin(), fCollapsed.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    fCollapsed.erase(std::unique(fCollapsed.begin(), fCollapsed.end()), fCollapsed.end());
    if (shell::TAppSettings *settings = shell::AppSettings())
        settings->OverviewColCat = CollapsedNamesToText(fCollapsed);
}

void TFrameCategory::focusChanged(const QModelIndex &aNode)
{
    // The comparison drops a stale call: when a listener has already moved the current node on,
    // the earlier node is not reported.
    if (aNode.isValid() && aNode == fTree->currentIndex() && OnCategoryChange)
        OnCategoryChange(*this, CategoryOf(aNode));
}

// Looks at the row's own flag; a hidden or collapsed ancestor is the concern of IsNodeShown.
bool TFrameCategory::nodeVisible(const QModelIndex &aNode) const
{
    return aNode.isValid() && !fTree->isRowHidden(aNode.row(), aNode.parent());
}

bool TFrameCategory::IsNodeShown(const QModelIndex &aNode) const
{
    // The node itself may be collapsed, but each ancestor must be expanded. An invalid node skips
    // the loop and is not shown.
    for (QModelIndex node = aNode; node.isValid(); node = node.parent()) {
        if (!nodeVisible(node) || (node != aNode && !fTree->isExpanded(node)))
            return false;
    }
    return aNode.isValid();
}

// Looks for a replacement among the siblings, first downwards, then upwards. With row 2 gone, row
// 3 hidden and rows 1 and 4 visible, row 4 is taken although row 1 is nearer. Without a visible
// sibling the default category's node is returned, which may be invalid; selectNode ignores that.
QModelIndex TFrameCategory::fallbackOf(const QModelIndex &aNode) const
{
    const QModelIndex parent = aNode.parent();
    for (int row = aNode.row() + 1; row < fModel->rowCount(parent); ++row)
        if (nodeVisible(fModel->index(row, 0, parent)))
            return fModel->index(row, 0, parent);
    for (int row = aNode.row() - 1; row >= 0; --row)
        if (nodeVisible(fModel->index(row, 0, parent)))
            return fModel->index(row, 0, parent);
    return fDefaultCategoryNode;
}

void TFrameCategory::selectNode(const QModelIndex &aNode)
{
    if (!aNode.isValid())
        return;
    // The selection moves before the current node does, so that a listener of OnCategoryChange
    // already gets the new category from GetSelectedCategory.
    fTree->selectionModel()->select(aNode, QItemSelectionModel::ClearAndSelect);
    // Setting the current node to itself emits no signal, so the category is reported directly.
    // After a recalculation this makes the overview run the same category again.
    if (aNode == fTree->currentIndex())
        focusChanged(aNode);
    else
        fTree->selectionModel()->setCurrentIndex(aNode, QItemSelectionModel::NoUpdate);
}

void TFrameCategory::RecalculateCategories(TFontContainer &aFont, bool aFull)
{
    fCatMgr->RecalculateCategories(aFont, aFull);
    const QModelIndex focused = fTree->currentIndex();
    UpdateTreeVisibility();
    QModelIndex chosen;
    if (!focused.isValid()) {
        chosen = fallbackOf(fModel->index(0, 0));
    } else if (nodeVisible(focused)) {
        chosen = focused;
    } else {
        // The current node was hidden by this recalculation; it must lose its selection before a
        // visible neighbour takes over.
        fTree->selectionModel()->select(focused, QItemSelectionModel::Deselect);
        chosen = fallbackOf(focused);
    }
    selectNode(chosen);
}

// Visibility comes first, since the change may have shown or hidden the node about to be selected.
// A virtual category has no node, and then the selection stays.
void TFrameCategory::managerChanged(TAbstractCategory &aCategory)
{
    UpdateTreeVisibility();
    selectNode(FindNodeByCategory(&aCategory));
}

QModelIndex TFrameCategory::FindNodeByCategory(const TAbstractCategory *aCategory) const
{
    QModelIndex found;
    forEachNode([&found, aCategory](const QModelIndex &aNode) {
        // The walk cannot be stopped, so the check keeps the first match and passes over later
        // ones.
        if (!found.isValid() && CategoryOf(aNode) == aCategory)
            found = aNode;
    });
    return found;
}

TAbstractCategory *TFrameCategory::GetSelectedCategory() const
{
    const QModelIndexList selected = fTree->selectionModel()->selectedRows();
    return selected.isEmpty() ? nullptr : CategoryOf(selected.front());
}

TAbstractCategory *TFrameCategory::GetGlyphsCategory() const
{
    // Looks at the root's direct children, not deeper. The result belongs to the manager.
    for (const auto &category : fCatMgr->RootItem().SubCategories())
        if (dynamic_cast<TAllGlyphCategory *>(category.get()))
            return category.get();
    return nullptr;
}

void TFrameCategory::ReinitDPIAwareness(int aPixelsPerInch)
{
    auto *delegate = static_cast<TCategoryNodeDelegate *>(fTree->itemDelegate());
    // Adding 48, half of 96, rounds the scaled 16 pixels to the nearest number, and two more are
    // the space around it: at 100 pixels per inch 1648 / 96 gives 17, so a node is 19 tall.
    delegate->NodeHeight = (16 * aPixelsPerInch + 48) / 96 + 2;
    fTree->doItemsLayout();
}

void TFrameCategory::StyleChanged()
{
    QPalette colours = fTree->palette();
    const QPalette application = QApplication::palette();
    // The list background becomes the window's colour, so the panel blends in with its
    // surroundings; the text colour has to follow to stay readable on it.
    colours.setColor(QPalette::Base, application.color(QPalette::Window));
    colours.setColor(QPalette::Text, application.color(QPalette::WindowText));
    fTree->setPalette(colours);
}

void TFrameCategory::popupInit()
{
    TAbstractCategory *category = GetSelectedCategory();
    if (!category)
        return;
    bool enabled = true;
    // The handler is asked once and its answer serves both menu items. Without a handler both are
    // enabled.
    if (OnCategoryPopupInit)
        OnCategoryPopupInit(*this, category, cpaCompleteCategory, enabled);
    fMiAddCharacters->setEnabled(enabled);
    fMiCompleteCategory->setEnabled(enabled);
}

void TFrameCategory::popupClick(TCategoryPopupAction aAction)
{
    if (TAbstractCategory *category = GetSelectedCategory(); category && OnCategoryPopupClick)
        OnCategoryPopupClick(*this, category, aAction);
}

namespace {

// The kinds accepted here must match the branches in DropOn; a kind added in one place needs the
// other as well. Null, from empty space below the nodes, is refused by each cast.
bool takesGlyphs(const TAbstractCategory *aCategory)
{
    return dynamic_cast<const TExportCategory *>(aCategory) || dynamic_cast<const TTagCategoryBase *>(aCategory) ||
           dynamic_cast<const TGlyphTypeCategory *>(aCategory);
}

} // namespace

bool TFrameCategory::AcceptsDrag(const QDropEvent &aEvent) const
{
    // Glyphs count as such while the panel's own glyph list is dragging and is the source, so the
    // cells of another document are not taken.
    if (fGlyphListView && fGlyphListView->IsDragging() && aEvent.source() == fGlyphListView)
        return takesGlyphs(CategoryOf(fTree->indexAt(aEvent.position().toPoint())));
    // Drags between the program's own controls carry no files to open.
    if (aEvent.source())
        return false;
    return !TGlyphListView::DroppedFiles(aEvent).isEmpty();
}

void TFrameCategory::DropOn(QDropEvent &aEvent)
{
    if (!aEvent.mimeData())
        return;
    aEvent.setDropAction(Qt::CopyAction);
    aEvent.accept();
    // Files are handled first and wherever they land; the category under the pointer matters for
    // glyphs alone.
    if (const QStringList files = TGlyphListView::DroppedFiles(aEvent); !files.isEmpty()) {
        if (DragFontFiles)
            DragFontFiles(this, files);
        return;
    }
    if (!fGlyphListView || !fGlyphListView->IsDragging() || !fSelectionHelper)
        return;
    // The glyphs come from the selection helper, not from the event, which contributes the
    // position. The untagged category passes index -1 where a tag category passes its own; a
    // category of another kind changes nothing.
    const TAbstractCategory *category = CategoryOf(fTree->indexAt(aEvent.position().toPoint()));
    if (const auto *exports = dynamic_cast<const TExportCategory *>(category))
        fSelectionHelper->IncludeExports(exports->ExportTag());
    else if (dynamic_cast<const TTagCategoryNone *>(category))
        fSelectionHelper->Tag(-1, false, stGlyphs);
    else if (const auto *tag = dynamic_cast<const TTagCategory *>(category))
        fSelectionHelper->Tag(tag->TagIndex(), false, stGlyphs);
    else if (const auto *type = dynamic_cast<const TGlyphTypeCategory *>(category))
        fSelectionHelper->SetType(type->GlyphType());
}

} // namespace vt
