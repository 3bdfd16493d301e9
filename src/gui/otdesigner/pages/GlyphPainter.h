// TAbstractGlyphPainter: draws the rows of a designer list: a small picture
// of the row's glyphs at the left and one or two lines of caption beside it.
// The painter only knows row numbers; its owner answers, row by row, what a
// row shows, and keeps the list's rows in step with those answers. Each row
// is composed in one reused image at the row's size and copied to the list
// at once. The painter also offers the row's full text as its tool tip and
// type-ahead by character: a letter or digit selects the first row whose
// glyph has that character as its lowest code point.
#pragma once

#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QImage>
#include <QStyledItemDelegate>

#include <memory>

class QListWidget;

namespace vt {

class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TGlyphLayerNew;
class TLayerInstance;

namespace otdesigner {

// The measures of a row of height h: one em is 65% of the row high, the
// baseline lies at 70% of it and captions are 27.5% high.
double RowGlyphScale(int aRowHeight, int aUnitsPerEm);
int RowBaseline(int aRowHeight);
int RowCaptionHeight(int aRowHeight);
// Rounded to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double aValue);

// aLayer, a glyph's layer, filled with aFill on aImage: its origin at the
// pixel aOrigin (y up from the baseline there), aScale pixels per unit, for a
// screen of aDpi dots per inch. Lists outside the designer draw their rows'
// glyphs with it too.
void DrawRowGlyph(QImage &aImage, const TFontContainer &aFont, TGlyphLayerNew &aLayer, QPointF aOrigin, double aScale,
                  TAlphaColor aFill, int aDpi);

// The colours of the rows.
inline constexpr QRgb kSelectedRowColor = qRgb(209, 229, 252);
inline constexpr TAlphaColor kClassGlyphColor = 0xFFFF0000;
inline constexpr TAlphaColor kSingleGlyphColor = 0xFF000000;

class TAbstractGlyphPainter : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Attaches to the list: the painter draws its rows from now on.
    TAbstractGlyphPainter(QListWidget *aListBox, TBaseLayer *aLayer, TFontContainer *aFontContainer);
    ~TAbstractGlyphPainter() override;

    QListWidget *ListBox() const { return fListBox; }
    bool ShowCaption() const { return fShowCaption; }
    void SetShowCaption(bool aValue) { fShowCaption = aValue; }
    // Tool tips with the row's text; off after creation.
    void SetShowHints(bool aValue) { fShowHints = aValue; }
    int RowHeight() const { return fRowHeight; }
    void SetRowHeight(int aHeight) { fRowHeight = aHeight; }

    // The row as the list shows it, composed at aSize.
    const QImage &RenderRow(int aIndex, QSize aSize, bool aSelected);
    // The tool tip of a row; empty outside the rows.
    QString HintAt(int aIndex);
    // Type-ahead: selects the first matching row (and tells the list's
    // click listeners) or beeps; true when a row matched.
    bool TypeAhead(QChar aCharacter);

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;
    bool helpEvent(QHelpEvent *aEvent, QAbstractItemView *aView, const QStyleOptionViewItem &aOption,
                   const QModelIndex &aIndex) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

protected:
    virtual QString GetItemHint(int) { return {}; }
    // Both draw into the row image; aRowHeight is the row's height.
    virtual void DrawItemCaption(int aIndex, int aRowHeight) = 0;
    virtual void DrawItemGlyphs(int aIndex, bool aSelected, QSize aSize) = 0;
    // Asks the owner what the row shows and sets fValid.
    virtual void FetchItem(int aIndex) = 0;
    virtual bool MatchesKey(int, QChar) { return false; }

    TFontContainer *FontContainer() const { return fFontContainer; }
    QImage &Bitmap() { return fSmoothBitmap; }
    // The glyph's layer at the painter's location; nil when it has none.
    std::unique_ptr<TLayerInstance> GlyphLayer(TGlyphContainer &aGlyph) const;
    // The glyph's outlines with their origin at the pixel aOrigin (y up from
    // the baseline there) at aScale pixels per unit, filled with aFill.
    void DrawGlyph(TGlyphContainer &aGlyph, QPointF aOrigin, double aScale, TAlphaColor aFill);
    // The glyph centred in the square of side h at the row's left.
    void DrawGlyphCentered(TGlyphContainer &aGlyph, int aRowHeight, TAlphaColor aFill);
    // One line of caption with its top left at (aX, aY).
    void DrawCaptionText(const QString &aText, int aX, int aY, int aRowHeight, const QColor &aColor);
    // The glyph of a class's first glyph; nil for an empty class.
    TGlyphContainer *PrimaryGlyph(const TGlyphClass *aClass) const;
    // True when the character is the glyph's lowest code point.
    static bool IsFirstCodePoint(const TGlyphContainer *aGlyph, QChar aCharacter);
    const TBaseLayer *Layer() const { return fLayerInstance.Layer(); }

    bool fValid = false;

private:
    QListWidget *fListBox;
    TFontContainer *fFontContainer;
    TBaseLayerInstance fLayerInstance;
    mutable QImage fSmoothBitmap;
    bool fShowCaption = true;
    bool fShowHints = false;
    int fRowHeight = 40;
};

} // namespace otdesigner
} // namespace vt
