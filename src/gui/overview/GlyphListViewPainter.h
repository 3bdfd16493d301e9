// TGlyphListViewPainter draws the cells of a glyph list view: the glyph of
// the list's layer (outline, filled outline or colour glyph) on a background
// by the cell's state, the sample character of a glyph without outlines, the
// caption strip with its export prefixes, the tag and note strips, the grid
// lines and the focus mark. Each cell's glyph is drawn into one reused image;
// the per-font values are read once per update of the list, not per cell.
#pragma once

#include "framework/utils.color.h"
#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/GlyphExportOptions.h"
#include "sfnt/FontOptions.h"

#include <QColor>
#include <QImage>
#include <QRawFont>
#include <QString>

#include <functional>

class QPainter;

namespace vt {

class TGlyphListItem;
class TGlyphListView;

// The states a cell is drawn in.
enum class TGlyphCellState { gcsNormal, gcsSelectedFocused, gcsSelectedUnfocused };

using TGlyphListViewPainterGetText = std::function<void(const TGlyphListItem *aItem, QString &aText)>;

class TGlyphListViewPainter : public TObjectEx {
public:
    // Grid lines, the caption strip's edge and the reddish strip of an
    // undefined or incompatible glyph (a platform colour: red 0xDD, green 0x66, blue 0x58).
    static constexpr TColor kGridLineColor = 0x999999;
    static constexpr TColor kAlertStripColor = 0x5866DD;
    // The sample character: unselected or unfocused cells, selected cells of a focused list.
    static constexpr TColor kSampleColor = 0xD8D8D8;
    static constexpr TColor kSampleSelectedColor = 0xC0C0C0;

    explicit TGlyphListViewPainter(TGlyphListView *aListView);

    // "(x) ", "(w) " and "(d) " in front of a caption for a glyph that does
    // not go to every export: not at all, to web fonts, to desktop fonts.
    static QString CaptionWithExportPrefixes(const QString &aCaption, TGlyphExportOptions aOptions);

    // The caption strip's height, measured once until invalidated.
    int GetCaptionHeight();
    void InvalidateCaptionHeight() { fCaptionHeight = 0; }
    // The list opened an update: the per-font values are read again at the next paint.
    void ListBeginUpdate() { fFirstPaint = true; }
    void SetOpenContours(TOpenContours aValue) { fOpenContours = aValue; }
    const QString &SampleFont() const { return fSampleFont; }
    // A different face name loads that installed font for the samples.
    void SetSampleFont(const QString &aValue);

    // Draws the cell of aItem into aRect (viewport coordinates) on aCanvas.
    void DrawItem(QPainter &aCanvas, const TGlyphListItem &aItem, const QRect &aRect, TGlyphCellState aState,
                  bool aFocused);

    TGlyphListViewPainterGetText OnGetText;

private:
    void takeFontValues();
    void drawGlyphImage(QPainter &aCanvas, const TGlyphListItem &aItem, const QRect &aRect, TGlyphCellState aState,
                        TAlphaColor &aGlyphTagColor);
    // On the paint bitmap of aSize logical pixels, the baseline aBaseline from its top.
    void drawSample(const TGlyphListItem &aItem, TGlyphCellState aState, double aBaseline, const QSize &aSize);
    void drawCaptionStrip(QPainter &aCanvas, const TGlyphListItem &aItem, const QRect &aRect, TGlyphCellState aState);
    void drawTagStrip(QPainter &aCanvas, const QRect &aRect, TAlphaColor aGlyphTagColor);
    void drawNoteStrip(QPainter &aCanvas, const TGlyphListItem &aItem, const QRect &aRect);
    void drawGridLines(QPainter &aCanvas, const QRect &aRect);
    QFont captionFont() const;
    TAlphaColor backgroundColor(const TGlyphListItem &aItem, TGlyphCellState aState) const;
    TAlphaColor fillColor(const TGlyphListItem &aItem, TGlyphCellState aState) const;

    TGlyphListView *fListView;
    bool fFirstPaint = true;
    bool fFilledOutlines = true;
    TGlyphOutlineMode fGlyphOutlineMode = gomFMX_Winding;
    QRawFont fSampleRawFont;
    TAlphaColor fColorBackground = 0xFFFFFFFF;
    QImage fPaintBitmap;
    int fPaletteIndex = 0;
    TGlyphDrawMode fGlyphDrawMode = gdmMonochrome;
    TOpenContours fOpenContours = ocClose;
    QString fSampleFont;
    quint16 fUnitsPerEm = 1000;
    int fCaptionHeight = 0;
};

} // namespace vt
