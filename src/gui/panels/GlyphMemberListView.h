// The members of a colour glyph as a small glyph grid: one cell per colour
// layer, the topmost layer first, each drawn in its palette colour. The grid
// keeps its selection in step with the glyph's member selection, the focused
// member always being that selection's last entry, which is the one the
// glyph windows treat as current.
#pragma once

#include "gui/overview/Category.h"
#include "gui/overview/GlyphListView.h"

#include <functional>
#include <memory>

namespace vt {

class TBaseLayer;
class TGlyphContainer;

// One row per colour layer of the glyph, from the last (topmost) layer to
// the first, each carrying the member glyph and its palette entry.
class TGlyphMemberCategory : public TAbstractCategory {
public:
    TGlyphMemberCategory();

    void Execute(TResultSet &aResultSet, TFontContainer &aFontContainer, TGlyphContainer *aGlyph);
    void DoExecute(TResultSet &aResultSet, TFontContainer &aFont) override;

private:
    TGlyphContainer *fGlyph = nullptr;
};

class TGlyphMemberListView : public TGlyphListView {
    Q_OBJECT
public:
    explicit TGlyphMemberListView(QWidget *aParent = nullptr);
    ~TGlyphMemberListView() override;

    // Shows the glyph's members at the layer and selects those of its member
    // selection; the selection's last entry becomes the focused cell.
    void SetGlyph(TFontContainer &aFontContainer, TOpenContours aOpenContours, TBaseLayer *aLayer,
                  TGlyphContainer &aGlyph);
    // Empties the grid and lets go of the font.
    void NoFont();

    TGlyphContainer *Glyph() const { return fGlyph; }
    // The colour layer a cell shows and the cell of a colour layer (nil
    // outside the grid).
    int LayerIndex(const TGlyphListItem &aItem) const;
    TGlyphListItem *ItemOfLayer(int aLayerIndex) const;

    // The user changed the selection: the glyph's member selection follows.
    std::function<void()> OnMemberSelectionChanged;

private:
    void ListSelectionChanged();

    TGlyphContainer *fGlyph = nullptr;
    std::unique_ptr<TGlyphMemberCategory> fCategory;
    bool fSelectionUpdating = false;
};

} // namespace vt
