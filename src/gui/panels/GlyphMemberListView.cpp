/*
 * Fills a glyph grid from a colour glyph's layers and carries selection both ways between the grid
 * and the glyph. SetGlyph runs the category to build the rows, then copies the glyph's member
 * selection, focus and anchor onto the new cells. User changes come back through
 * ListSelectionChanged, which rewrites the member selection and then calls
 * OnMemberSelectionChanged. fSelectionUpdating separates the two directions, and LayerIndex and
 * ItemOfLayer translate between cells and layers, which run in opposite order.
 */
#include "gui/panels/GlyphMemberListView.h"

#include "document/ColorGlyphs.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/overview/ResultSet.h"
#include "model/variations/BaseLayerInstance.h"

#include <QScopeGuard>

namespace vt {

namespace {

constexpr int MemberFontZoom = 32;

} // namespace

TGlyphMemberCategory::TGlyphMemberCategory() : TAbstractCategory(nullptr, nullptr)
{
    fProperties.Include(cfDoNotLocalize);
}

void TGlyphMemberCategory::Execute(TResultSet &aResultSet, TFontContainer &aFontContainer, TGlyphContainer *aGlyph)
{
    // Kept in a field because DoExecute has no glyph parameter; it must be set before the base
    // class runs the category.
    fGlyph = aGlyph;
    TAbstractCategory::Execute(aResultSet, aFontContainer);
}

void TGlyphMemberCategory::DoExecute(TResultSet &aResultSet, TFontContainer &)
{
    if (!fGlyph)
        return;
    const TColorGlyphs &members = fGlyph->ColorGlyphs();
    for (int i = members.Count() - 1; i >= 0; --i)
        new TRow(aResultSet, members.Items(i).fGlyph, members.Items(i).fPaletteEntryIndex);
}

TGlyphMemberListView::TGlyphMemberListView(QWidget *aParent)
    : TGlyphListView(aParent), fCategory(std::make_unique<TGlyphMemberCategory>())
{
    setObjectName(QStringLiteral("lvMembers"));
    SetMultiSelect(true);
    SetShowGroupHeaders(false);
    SetShowSamples(false);
    SetZoomEnabled(false);
    SetDragEnabled(false);
    // Small cells: a few members side by side in a docked panel.
    SetFontZoomFactor(MemberFontZoom);
    // The cells stay in layer order.
    Sorter().SetGroupColumn(gcNone);
    Sorter().SetComparer(nullptr);
    OnItemSelectionsChanged = [this](TGlyphListView &) { ListSelectionChanged(); };
    // A click reports the new selection before it moves the focus: the
    // focused member's place at the end of the selection follows the focus.
    OnItemFocusChanged = [this](TGlyphListView &, TGlyphListItem *) { ListSelectionChanged(); };
}

// The document may have gone before its panel: the cells going say nothing
// to its glyph.
TGlyphMemberListView::~TGlyphMemberListView()
{
    fGlyph = nullptr;
    SetResultSet(nullptr);
}

int TGlyphMemberListView::LayerIndex(const TGlyphListItem &aItem) const
{
    // Mirrors the reversed row order of DoExecute: with 4 layers, cell 0 is layer 3 and cell 3 is
    // layer 0. Without a glyph the answer is -1.
    return fGlyph ? fGlyph->ColorGlyphs().Count() - 1 - aItem.GlobalIndex() : -1;
}

TGlyphListItem *TGlyphMemberListView::ItemOfLayer(int aLayerIndex) const
{
    if (!fGlyph || !fGlyph->ColorGlyphs().ValidIndex(aLayerIndex))
        return nullptr;
    const int cell = fGlyph->ColorGlyphs().Count() - 1 - aLayerIndex;
    // The glyph may have more layers than the grid has cells until the next SetGlyph, so the cell
    // is checked too.
    return cell < int(Items().size()) ? Items()[size_t(cell)] : nullptr;
}

void TGlyphMemberListView::SetGlyph(TFontContainer &aFontContainer, TOpenContours aOpenContours, TBaseLayer *aLayer,
                                    TGlyphContainer &aGlyph)
{
    AssignFont(&aFontContainer);
    LayerInstance().SetLayer(aLayer);
    SetOpenContours(aOpenContours);
    fGlyph = &aGlyph;
    // Remembered as a position, since the new result set replaces the cells; it is used again
    // below if the new grid is long enough.
    const int anchor = AnchorItem() ? AnchorItem()->GlobalIndex() : -1;

    // Selecting and focusing cells below would otherwise reach ListSelectionChanged and rewrite
    // the member selection that is being read here.
    fSelectionUpdating = true;
    const auto done = qScopeGuard([this] { fSelectionUpdating = false; });
    auto resultSet = std::make_unique<TResultSet>(true);
    fCategory->Execute(*resultSet, aFontContainer, fGlyph);
    SetResultSet(std::move(resultSet));
    const TElementSelection &selected = fGlyph->ColorGlyphs().ColorGlyphSelection();
    BeginSelectionChange();
    for (int layer : selected.List())
        if (TGlyphListItem *item = ItemOfLayer(layer))
            SetSelected(item, true);
    EndSelectionChange();

    TGlyphListItem *focused = selected.Count() > 0 ? ItemOfLayer(selected.Items(selected.Count() - 1)) : nullptr;
    if (!focused && !Items().empty())
        focused = Items().front();
    SetFocusedItem(focused);
    if (anchor >= 0 && anchor < int(Items().size()))
        SetAnchorItem(Items()[size_t(anchor)]);
    else
        SetAnchorItem(Items().empty() ? nullptr : Items().front());
}

void TGlyphMemberListView::NoFont()
{
    fGlyph = nullptr;
    fSelectionUpdating = true;
    const auto done = qScopeGuard([this] { fSelectionUpdating = false; });
    SetResultSet(nullptr);
    AssignFont(nullptr);
}

void TGlyphMemberListView::ListSelectionChanged()
{
    if (!FontContainer() || !fGlyph || fSelectionUpdating)
        return;
    {
        TFontContainer &font = *FontContainer();
        font.BeginUpdate();
        // The inner block ends the update before the callback runs, on every way out of the block.
        const auto end = qScopeGuard([&font] { font.EndUpdate(); });
        TElementSelection &members = fGlyph->ColorGlyphSelection();
        members.Clear();
        TGlyphListItem *focused = FocusedItem();
        // The focused cell is held back and added last. With three layers all selected and the
        // focus on cell 1, the entries become 2, 0, 1.
        for (TGlyphListItem *item = FirstSelected(); item; item = NextSelected(item))
            if (item != focused)
                members.AddSelection(LayerIndex(*item));
        if (focused && focused->Selected())
            members.AddSelection(LayerIndex(*focused));
    }
    if (OnMemberSelectionChanged)
        OnMemberSelectionChanged();
}

} // namespace vt
