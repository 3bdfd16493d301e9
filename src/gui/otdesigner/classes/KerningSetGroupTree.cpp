/*
 * Shows glyph classes as rows of a flat list and reports which single class is active. Rebuild is
 * the path by which classes enter the view: it filters and sorts them, resets the model, puts the
 * selection back and ends in SelectionChanged, which sets fActiveGroup and calls OnGroupChange.
 * Nodes hold bare class pointers that the model dereferences whenever a text is asked for, so
 * Rebuild has to follow a removal before the view draws again.
 */
#include "gui/otdesigner/classes/KerningSetGroupTree.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/utils.naturalsort.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

namespace vt::otdesigner {

namespace {

constexpr int kHintMembers = 5;

QString SourceText(TGlyphClassSource aSource)
{
    switch (aSource) {
    case gcsAuto:
        return QStringLiteral("Auto");
    case gcsFont:
        return QStringLiteral("Font");
    case gcsUser:
        return QStringLiteral("User");
    case gcsSingle:
        return QStringLiteral("Single");
    default:
        return QStringLiteral("Unknown");
    }
}

} // namespace

QString ClassNodeText(const TGlyphClass &aClass)
{
    QString text = QStringLiteral("%1 (%2)").arg(aClass.Name()).arg(aClass.GlyphCount());
    if (aClass.RefCount() == 0)
        text += QStringLiteral(" <- not used!");
    return text;
}

QString ClassNodeHint(const TGlyphClass &aClass, const TFontContainer &aFont)
{
    QStringList lines{QStringLiteral("Source: ") + SourceText(aClass.Source())};
    const QList<int> &glyphs = aClass.Glyphs();
    for (int i = 0; i < std::min<int>(kHintMembers, int(glyphs.size())); ++i)
        lines << aFont.GlyphName(glyphs[i]);
    // With seven members the tip lists five names and then "And 2 more glyph(s)"; with exactly
    // five this last line is left out.
    if (glyphs.size() > kHintMembers)
        lines << QStringLiteral("And %1 more glyph(s)").arg(glyphs.size() - kHintMembers);
    return lines.join(QLatin1Char('\n'));
}

void TGlyphClassNodeModel::Reset(std::vector<TClassNodeData> aNodes)
{
    beginResetModel();
    fNodes = std::move(aNodes);
    endResetModel();
}

// Both rows are positions in fNodes and must be valid; the tree's MoveNode checks them first.
// Moving row 1 to 3 in a b c d announces destination 4, erases b and inserts it at 3, giving a c d
// b.
void TGlyphClassNodeModel::MoveNode(int aFrom, int aTo)
{
    // Qt names the destination as the row the node goes before.
    beginMoveRows({}, aFrom, aFrom, {}, aTo > aFrom ? aTo + 1 : aTo);
    const TClassNodeData node = fNodes[size_t(aFrom)];
    fNodes.erase(fNodes.begin() + aFrom);
    fNodes.insert(fNodes.begin() + aTo, node);
    endMoveRows();
}

void TGlyphClassNodeModel::Repaint()
{
    // An empty model has no last row to name in the signal.
    if (!fNodes.empty())
        emit dataChanged(index(0, 0), index(int(fNodes.size()) - 1, 0));
}

QModelIndex TGlyphClassNodeModel::index(int aRow, int aColumn, const QModelIndex &aParent) const
{
    if (aParent.isValid() || aColumn != 0 || aRow < 0 || aRow >= int(fNodes.size()))
        return {};
    return createIndex(aRow, aColumn);
}

int TGlyphClassNodeModel::rowCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : int(fNodes.size());
}

QVariant TGlyphClassNodeModel::data(const QModelIndex &aIndex, int aRole) const
{
    if (!aIndex.isValid())
        return {};
    const TGlyphClass &glyphClass = *fNodes[size_t(aIndex.row())].GlyphClass();
    if (aRole == Qt::DisplayRole)
        return ClassNodeText(glyphClass);
    if (aRole == Qt::ToolTipRole)
        return ClassNodeHint(glyphClass, fFont);
    return {};
}

TKerningSetGroupTree::TKerningSetGroupTree(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet,
                                           const TFontContainer &aFont)
    : QTreeView(aOwner), fFeatureSet(aFeatureSet), fFont(aFont), fModel(new TGlyphClassNodeModel(aFont, this))
{
    setModel(fModel);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
}

const TClassNodeData *TKerningSetGroupTree::GetNodeData(int aRow) const
{
    const auto &nodes = fModel->Nodes();
    return aRow >= 0 && aRow < int(nodes.size()) ? &nodes[size_t(aRow)] : nullptr;
}

void TKerningSetGroupTree::GetSelection(QList<TGlyphClass *> &aSelection) const
{
    // Walking the rows gives node order, which selectedRows does not promise.
    for (int row = 0; row < NodeCount(); ++row)
        if (selectionModel()->isRowSelected(row, {}))
            aSelection << GetNodeData(row)->GlyphClass();
}

int TKerningSetGroupTree::SelectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

int TKerningSetGroupTree::RowOf(const TGlyphClass *aClass) const
{
    for (int row = 0; row < NodeCount(); ++row)
        if (GetNodeData(row)->GlyphClass() == aClass)
            return row;
    return -1;
}

void TKerningSetGroupTree::SelectRows(const QList<int> &aRows, int aFocus)
{
    QItemSelection selection;
    for (int row : aRows)
        selection.select(fModel->index(row, 0), fModel->index(row, 0));
    // ClearAndSelect drops the former selection, while NoUpdate below moves the focus without
    // changing the rows just selected.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (aFocus >= 0)
        selectionModel()->setCurrentIndex(fModel->index(aFocus, 0), QItemSelectionModel::NoUpdate);
}

void TKerningSetGroupTree::SelectOnly(int aRow)
{
    SelectRows({aRow}, aRow);
    scrollTo(fModel->index(aRow, 0));
}

// With aKeepSelection the selected classes and the focus are restored and aGlyphClass is ignored;
// without it the class named like aGlyphClass is selected, or none for null. The old selection is
// read before the reset because the reset drops it.
void TKerningSetGroupTree::Rebuild(bool aKeepSelection, const TGlyphClass *aGlyphClass)
{
    const QString filter = fFilter.trimmed();
    TGlyphContainer *glyph = nullptr;
    const bool filtered = !filter.isEmpty();
    if (filtered)
        fFont.GlyphByName(filter, glyph);

    QList<TGlyphClass *> stored;
    TGlyphClass *storedFocus = nullptr;
    if (aKeepSelection) {
        GetSelection(stored);
        if (const TClassNodeData *focused = GetNodeData(currentIndex().row()))
            storedFocus = focused->GlyphClass();
    }

    std::vector<TClassNodeData> nodes;
    // A blank filter shows every named class, a glyph name shows the classes holding that glyph,
    // and a name for which no glyph was found leaves the list empty.
    if (!filtered || glyph) {
        const int glyphIndex = glyph ? glyph->GetGlyphIndex() : -1;
        const TGlyphClassList &classes = fFeatureSet.GlyphClasses();
        for (int i = 0; i < classes.Count(); ++i) {
            TGlyphClass *glyphClass = classes.Items(i);
            if (glyphClass->IsSingleClass() || (glyph && !glyphClass->Glyphs().contains(glyphIndex)))
                continue;
            nodes.emplace_back(glyphClass);
        }
    }
    // Classes whose names compare equal keep the set's order.
    if (fKeepSortedByName)
        std::stable_sort(nodes.begin(), nodes.end(), [](const TClassNodeData &a, const TClassNodeData &b) {
            return NaturalCompare(a.GlyphClass()->Name(), b.GlyphClass()->Name()) < 0;
        });

    // SelectRows changes the selection step by step; the flag holds SelectionChanged back so that
    // OnGroupChange is called once, at the end, with the final state.
    fRebuilding = true;
    fModel->Reset(std::move(nodes));
    QList<int> rows;
    int focus = -1;
    for (int row = 0; row < NodeCount(); ++row) {
        TGlyphClass *glyphClass = GetNodeData(row)->GlyphClass();
        // Kept classes are compared by address alone, so a pointer to a class deleted since is
        // never followed. aGlyphClass is matched by name and may therefore belong to another copy
        // of the set.
        const bool select = aKeepSelection ? stored.contains(glyphClass)
                                           : aGlyphClass && glyphClass->Name() == aGlyphClass->Name();
        if (select)
            rows << row;
        if (aKeepSelection ? glyphClass == storedFocus : select)
            focus = row;
    }
    // When none of the classes selected before is shown any more, for instance after deleting
    // them, the first row takes over.
    if (aKeepSelection && !stored.isEmpty() && rows.isEmpty() && NodeCount() > 0) {
        rows << 0;
        if (focus < 0)
            focus = 0;
    }
    SelectRows(rows, focus);
    fRebuilding = false;
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    SelectionChanged();
}

// Only the view changes here: the caller must reorder the class list too, or the next Rebuild puts
// the node back. A target outside the rows, such as -1 for the first row moved up, does nothing.
void TKerningSetGroupTree::MoveNode(int aRow, int aDelta)
{
    const int target = aRow + aDelta;
    if (!GetNodeData(aRow) || !GetNodeData(target))
        return;
    fModel->MoveNode(aRow, target);
    SelectOnly(target);
}

void TKerningSetGroupTree::SetKeepSortedByName(bool aValue)
{
    if (fKeepSortedByName == aValue)
        return;
    fKeepSortedByName = aValue;
    Rebuild(true, nullptr);
}

void TKerningSetGroupTree::SetFilter(const QString &aFilter)
{
    fFilter = aFilter;
    Rebuild(true, nullptr);
}

void TKerningSetGroupTree::SelectionChanged()
{
    if (fRebuilding)
        return;
    QList<TGlyphClass *> selection;
    GetSelection(selection);
    // Two or more selected classes count as no active class, the same as none.
    fActiveGroup = selection.size() == 1 ? selection.first() : nullptr;
    if (OnGroupChange)
        OnGroupChange(*this, fActiveGroup);
}

} // namespace vt::otdesigner
