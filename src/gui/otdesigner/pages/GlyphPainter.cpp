/*
 * Provides the shared drawing, tool tip and keyboard handling for list rows that show glyph
 * pictures. Each entry point first calls the subclass's FetchItem, which loads one row into member
 * fields and sets fValid; the drawing, hint and key hooks then read those fields and run only when
 * fValid is true. Pictures and captions go into a single image that is reused for the next row, so
 * neither the fetched fields nor the image may be relied on after another row is asked for.
 */
#include "gui/otdesigner/pages/GlyphPainter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/utils.exceptionhandler.h"
#include "layout/GlyphClass.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace vt::otdesigner {

double RowGlyphScale(int aRowHeight, int aUnitsPerEm)
{
    // For a 40 pixel row and 1000 units per em this is 0.65 * 40 / 1000 = 0.026 pixels per unit. A
    // font without a positive em size gets scale 0 instead of a division by zero.
    return aUnitsPerEm > 0 ? 0.65 * aRowHeight / aUnitsPerEm : 0;
}

int RowBaseline(int aRowHeight)
{
    return RoundHalfEven(0.7 * aRowHeight);
}

int RowCaptionHeight(int aRowHeight)
{
    return RoundHalfEven(0.275 * aRowHeight);
}

int RoundHalfEven(double aValue)
{
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    return int(std::nearbyint(aValue));
}

void DrawRowGlyph(QImage &aImage, const TFontContainer &aFont, TGlyphLayerNew &aLayer, QPointF aOrigin, double aScale,
                  TAlphaColor aFill, int aDpi)
{
    TOutlineDrawOptions options;
    aFont.InitOutlineDrawOptions(options, aDpi, gdmColorIfAvailable, gomFMX_Winding, true, false);
    options.LineColor = 0xFF000000;
    options.PenWidth = 1;
    // The row glyphs are filled only; no outline is stroked.
    options.DrawLine = false;
    options.FillColor = aFill;
    TOutlinePositionScaleTransformData transform;
    transform.Layer = aLayer.BaseLayer();
    transform.Origin = aOrigin;
    transform.Scale = aScale;
    aLayer.DrawAlpha(aImage, options, transform);
}

TAbstractGlyphPainter::TAbstractGlyphPainter(QListWidget *aListBox, TBaseLayer *aLayer, TFontContainer *aFontContainer)
    : QStyledItemDelegate(aListBox), fListBox(aListBox), fFontContainer(aFontContainer)
{
    fLayerInstance.SetLayer(aLayer);
    // setItemDelegate does not take ownership; the parent passed to the base class does.
    fListBox->setItemDelegate(this);
    // Lets the view measure one row and use that size for all, so rows of differing heights would
    // not work here.
    fListBox->setUniformItemSizes(true);
    // Rows are as wide as the list: a vertical scroll bar must not make them
    // scroll sideways.
    fListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Key presses go to the list, not to its delegate; the filter is what feeds TypeAhead.
    fListBox->installEventFilter(this);
}

// The list forgets a deleted delegate and event filter by itself, whichever
// of the two goes first.
TAbstractGlyphPainter::~TAbstractGlyphPainter() = default;

// Returns a reference to the shared row image, whose content lasts only until the next call.
const QImage &TAbstractGlyphPainter::RenderRow(int aIndex, QSize aSize, bool aSelected)
{
    FetchItem(aIndex);
    if (fSmoothBitmap.size() != aSize)
        fSmoothBitmap = QImage(aSize, QImage::Format_ARGB32_Premultiplied);
    const QPalette &palette = fListBox->palette();
    // Filling the whole image also wipes what the previously drawn row left in it.
    fSmoothBitmap.fill(aSelected ? QColor(kSelectedRowColor) : palette.color(QPalette::Base));
    // A row that cannot be drawn (a class without glyphs, a damaged layer)
    // keeps its background and caption; the list must stay usable.
    try {
        if (fValid)
            DrawItemGlyphs(aIndex, aSelected, aSize);
    } catch (const std::exception &) {
    }
    // The caption comes after the glyphs because a subclass may place it by the width the glyphs
    // took up. It is drawn even when the glyph drawing threw.
    if (fShowCaption && fValid)
        DrawItemCaption(aIndex, aSize.height());
    return fSmoothBitmap;
}

void TAbstractGlyphPainter::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                                  const QModelIndex &aIndex) const
{
    // Qt declares paint const, but composing a row changes the fetched fields and the image.
    auto *self = const_cast<TAbstractGlyphPainter *>(this);
    const QImage &row = self->RenderRow(aIndex.row(), aOption.rect.size(), aOption.state & QStyle::State_Selected);
    aPainter->drawImage(aOption.rect.topLeft(), row);
}

QSize TAbstractGlyphPainter::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {fListBox->viewport()->width(), fRowHeight};
}

QString TAbstractGlyphPainter::HintAt(int aIndex)
{
    // Over empty space indexAt gives an invalid index whose row is -1, which ends here.
    if (aIndex < 0 || aIndex >= fListBox->count())
        return {};
    FetchItem(aIndex);
    return fValid ? GetItemHint(aIndex) : QString();
}

bool TAbstractGlyphPainter::helpEvent(QHelpEvent *aEvent, QAbstractItemView *aView, const QStyleOptionViewItem &,
                                      const QModelIndex &)
{
    if (!fShowHints || aEvent->type() != QEvent::ToolTip)
        return false;
    const QString hint = HintAt(aView->indexAt(aEvent->pos()).row());
    // An empty hint also removes a tip still showing from another row.
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(aEvent->globalPos(), hint, aView);
    return true;
}

bool TAbstractGlyphPainter::TypeAhead(QChar aCharacter)
{
    // The search starts at row 0 every time, so pressing the same key again stays on the first
    // match and does not step to the next one.
    for (int row = 0; row < fListBox->count(); ++row) {
        FetchItem(row);
        if (!fValid || !MatchesKey(row, aCharacter))
            continue;
        fListBox->setCurrentRow(row);
        // Changing the current row does not emit itemClicked by itself; it is sent here so that
        // listeners react as to a mouse click.
        emit fListBox->itemClicked(fListBox->item(row));
        return true;
    }
    QApplication::beep();
    return false;
}

bool TAbstractGlyphPainter::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == fListBox && aEvent->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(aEvent)->text();
        // Keys without text, such as the arrows, and longer texts become a null character, which
        // falls outside the three ranges below.
        const QChar c = text.size() == 1 ? text.at(0) : QChar();
        const bool typed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        // The rows have no text of their own, so the list's own search that
        // follows finds nothing to move to.
        if (typed)
            TypeAhead(c);
    }
    // The delegate's own filter serves editors, and the rows have none.
    return false;
}

std::unique_ptr<TLayerInstance> TAbstractGlyphPainter::GlyphLayer(TGlyphContainer &aGlyph) const
{
    const TBaseLayer *layer = fLayerInstance.Layer();
    if (!layer)
        return nullptr;
    std::unique_ptr<TLayerInstance> instance = aGlyph.Layers().InstanceNeededEx(*layer);
    // An instance that holds no layer is treated like a missing one, so callers need just one null
    // check.
    return instance && instance->Layer() ? std::move(instance) : nullptr;
}

void TAbstractGlyphPainter::DrawGlyph(TGlyphContainer &aGlyph, QPointF aOrigin, double aScale, TAlphaColor aFill)
{
    const std::unique_ptr<TLayerInstance> instance = GlyphLayer(aGlyph);
    if (instance)
        DrawRowGlyph(fSmoothBitmap, *fFontContainer, *instance->Layer(), aOrigin, aScale, aFill, fListBox->logicalDpiY());
}

// Centres by the bounding box, not the advance width. With a 40 pixel row, scale 0.026 and a box
// from 50 to 550 units, the box's middle lies RoundHalfEven(7.8) = 8 pixels from the origin, so
// the origin goes to x = 20 - 8 = 12.
void TAbstractGlyphPainter::DrawGlyphCentered(TGlyphContainer &aGlyph, int aRowHeight, TAlphaColor aFill)
{
    const std::unique_ptr<TLayerInstance> instance = GlyphLayer(aGlyph);
    if (!instance)
        return;
    const double scale = RowGlyphScale(aRowHeight, fFontContainer->UnitsPerEm());
    const TDoubleRect box = instance->Layer()->BoundingBoxByMode(gdmColorIfAvailable);
    const int x = aRowHeight / 2 - RoundHalfEven((box.Left + box.Right) * scale / 2);
    DrawGlyph(aGlyph, QPointF(x, RowBaseline(aRowHeight)), scale, aFill);
}

void TAbstractGlyphPainter::DrawCaptionText(const QString &aText, int aX, int aY, int aRowHeight, const QColor &aColor)
{
    QPainter painter(&fSmoothBitmap);
    QFont font = fListBox->font();
    // Qt accepts only pixel sizes above zero, hence the minimum of 1 for very low rows.
    font.setPixelSize(std::max(1, RowCaptionHeight(aRowHeight)));
    painter.setFont(font);
    painter.setPen(aColor);
    // The rectangle ends at the image's right edge; a caption starting beyond that edge gets width
    // 0, not a negative one.
    painter.drawText(QRect(aX, aY, std::max(0, fSmoothBitmap.width() - aX), fSmoothBitmap.height() - aY),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, aText);
}

TGlyphContainer *TAbstractGlyphPainter::PrimaryGlyph(const TGlyphClass *aClass) const
{
    if (!aClass || aClass->Empty())
        return nullptr;
    const int glyph = aClass->GetPrimaryGlyphIndex();
    // A class can name a glyph id the font does not have; that counts as no glyph, so callers have
    // to check for nullptr.
    return fFontContainer->ValidGlyphId(glyph) ? fFontContainer->Items(glyph) : nullptr;
}

bool TAbstractGlyphPainter::IsFirstCodePoint(const TGlyphContainer *aGlyph, QChar aCharacter)
{
    // The comparison is case-sensitive: typing "a" does not find a glyph whose first code point is
    // "A".
    return aGlyph && aGlyph->GetFirstCodePoint() == aCharacter.unicode();
}

} // namespace vt::otdesigner
