// TGlyphIndexPainter: the "Index" column of the glyph lists of the dialogs
// (glyph names, variation sequences). The cell's text is the glyph index; the
// glyph's default-master outline is drawn small before it, an em 0.75 of the
// row high, its ink starting 8 pixels into the cell (less 2 pixels at either
// side) and its baseline at 0.7 of the row; the index follows beside the
// glyph's advance width, at 32 pixels at the least. A cell without an index,
// or a glyph without a default master, shows its text alone.
#pragma once

#include <QStyledItemDelegate>

class QTreeWidget;

namespace vt {
class TFontContainer;
}

namespace vt::dialogs {

class TGlyphIndexPainter : public QStyledItemDelegate {
public:
    TGlyphIndexPainter(QTreeWidget *aList, const TFontContainer &aFont);

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;

private:
    const TFontContainer &fFont;
};

} // namespace vt::dialogs
