/*
 * Paints a list cell in three layers: the style's empty item, the glyph's outline, then the index
 * text. The cell's text is the only link to the glyph, as paint parses it back into a number and
 * looks that up in the font. The font is held by reference and must outlive the delegate.
 */
#include "gui/dialogs/GlyphIndexPainter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/pages/GlyphPainter.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"

#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

namespace vt::dialogs {

TGlyphIndexPainter::TGlyphIndexPainter(QTreeWidget *aList, const TFontContainer &aFont)
    : QStyledItemDelegate(aList), fFont(aFont)
{
}

void TGlyphIndexPainter::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                               const QModelIndex &aIndex) const
{
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    const QString index = option.text;
    // The style gets the item without its text, so it paints background and selection but not the
    // index, which is drawn below at its own place.
    option.text.clear();
    const QWidget *list = option.widget;
    list->style()->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, list);
    const bool highlighted = (option.state & QStyle::State_Selected) && list->hasFocus();
    const QColor text = option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    bool numbered = false;
    const int glyph = index.toInt(&numbered);
    int textX = 0;
    // A null layer covers a text that is no number, an index outside the font and a glyph without
    // a default master.
    TGlyphLayerMaster *layer = numbered && fFont.ValidGlyphId(glyph)
                                   ? fFont.Items(glyph)->Layers().FindByLayer(fFont.FontMasters().DefaultMaster())
                                   : nullptr;
    if (layer && area.width() > 0 && area.height() > 0) {
        // With 1000 units per em, a 28 pixel row gives 0.75 * 28 / 1000 = 0.021. An em of zero
        // gives scale 0 instead of a division by zero.
        const double scale = fFont.UnitsPerEm() > 0 ? 0.75 * option.rect.height() / fFont.UnitsPerEm() : 0;
        const TDoubleRect box = layer->BoundingBoxByMode(gdmColorIfAvailable);
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Subtracting the scaled left edge puts the ink, not the origin, at 8 pixels: with Left
        // 100 and scale 0.021 the origin is at 5.9 and the ink at 8.
        otdesigner::DrawRowGlyph(image, fFont, *layer, QPointF(8 - box.Left * scale, 0.7 * option.rect.height()),
                                 scale, TAlphaColor(text.rgba()), list->logicalDpiY());
        aPainter->drawImage(area.topLeft(), image);
        // At scale 0.021 an advance of 600 gives 12 + 4 = 16, raised to 32; an advance of 1990
        // gives 41 + 4 = 45.
        textX = std::max(32, int(layer->Metrics().AdvanceWidth() * scale) + 4);
    }
    aPainter->setPen(text);
    const QRect textArea = area.adjusted(textX, 0, 0, 0);
    aPainter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       option.fontMetrics.elidedText(index, Qt::ElideRight, textArea.width()));
}

} // namespace vt::dialogs
