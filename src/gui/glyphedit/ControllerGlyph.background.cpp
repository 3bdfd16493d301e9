// The background image of a glyph edit window: loaded from a file, pasted,
// or rendered from the glyph itself; shown in one colour or as it is, and
// traced into contours on request. It belongs to the window, not the
// document.
#include "gui/glyphedit/ControllerGlyph.h"

#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/GlyphEditPainter.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace vt {

// Reduces the image to two values: each pixel is judged as if it lay on white paper, dark ones
// become aColor and light ones fully transparent.
void RecolorBackground(QImage &aBitmap, TAlphaColor aColor)
{
    // The loop below reads and writes whole QRgb values, which needs 32 bits a pixel and colours
    // not multiplied by alpha.
    aBitmap = aBitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < aBitmap.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(aBitmap.scanLine(y));
        for (int x = 0; x < aBitmap.width(); ++x) {
            const QRgb pixel = row[x];
            // The weights add up to 256, so white gives exactly 255.
            const int luminance = (61 * qRed(pixel) + 174 * qGreen(pixel) + 21 * qBlue(pixel)) / 256;
            // Alpha fades the pixel towards white. Opaque black gives 255 - 254 = 1 and is
            // painted; black with alpha 64 gives 255 - 63 = 192 and is dropped; a fully
            // transparent pixel gives 255 whatever its colour.
            const int brightness = 255 - (qAlpha(pixel) * (255 - luminance)) / 256;
            row[x] = brightness >= 192 ? 0 : QRgb(aColor);
        }
    }
}

void TControllerGlyph::BackgroundToGlyphEditPainter()
{
    QImage &shown = fGlyphEditPainter.BitmapBackgroundFMX();
    // Works on a copy: the original must keep its colours so that the single-colour display can be
    // switched off or given another colour later. Every change of fBackgroundBitmapOrg has to be
    // followed by this method to become visible.
    shown = fBackgroundBitmapOrg.copy();
    if (fBackgroundMono && !shown.isNull())
        RecolorBackground(shown, fBackgroundMonoColor);
    fControllerGlyphActions.InvalidateCanvas();
}

void TControllerGlyph::SetBackgroundFilename(const QString &aValue)
{
    fBackgroundFilename = aValue;
    QImageReader reader(aValue);
    const QImage picture = reader.read();
    // Tested before the original is replaced, with the reader's own error text as the message.
    if (picture.isNull())
        RaiseFontException(reader.errorString());
    fBackgroundBitmapOrg = picture.convertToFormat(QImage::Format_ARGB32);
    BackgroundToGlyphEditPainter();
}

void TControllerGlyph::SetBackgroundVisible(bool aValue)
{
    if (aValue == fBackgroundVisible)
        return;
    fBackgroundVisible = aValue;
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::SetBackgroundXPos(int aValue)
{
    if (aValue == fBackgroundXPos)
        return;
    fBackgroundXPos = aValue;
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::SetBackgroundYPos(int aValue)
{
    if (aValue == fBackgroundYPos)
        return;
    fBackgroundYPos = aValue;
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::SetBackgroundScale(double aValue)
{
    if (aValue == fBackgroundScale)
        return;
    fBackgroundScale = aValue;
    // The next window starts with it.
    if (shell::TAppSettings *settings = shell::AppSettings())
        settings->BackgroundInitScale = aValue;
    fControllerGlyphActions.RefreshGlyph();
}

void TControllerGlyph::SetBackgroundMono(bool aValue)
{
    // The colours are baked into the painter's copy, so a refresh alone would not do: the copy is
    // made anew from the original.
    fBackgroundMono = aValue;
    BackgroundToGlyphEditPainter();
}

void TControllerGlyph::SetBackgroundMonoColor(TAlphaColor aValue)
{
    fBackgroundMonoColor = aValue;
    BackgroundToGlyphEditPainter();
}

void TControllerGlyph::BackgroundFromGlyph()
{
    TBaseGlyphLayer *layer = ActiveLayer();
    if (!ValidGlyph() || !layer)
        return;
    TOutlineDrawOptions options;
    fFontManager.InitOutlineDrawOptions(options, 96, false);
    // Leaves everything but the ink transparent, which RecolorBackground later treats as light.
    options.FillBackground = false;
    options.GlyphDrawMode = SelectionMode() == smColorCOLR  ? gdmColorCOLR
                            : SelectionMode() == smColorSVG ? gdmColorSVG
                                                            : gdmMonochrome;
    // The layer's box of an outline without ink is its advance: nothing to draw.
    const bool ink = options.GlyphDrawMode != gdmMonochrome || layer->Outline()->HasOutlines();
    const TDoubleRect box = ink ? layer->BoundingBoxByMode(options.GlyphDrawMode) : TDoubleRect{};
    const double w = box.Right - box.Left;
    const double h = box.Bottom - box.Top;
    // An empty box clears the background but leaves its scale and position as they were.
    if (w <= 0 || h <= 0) {
        fBackgroundBitmapOrg = QImage();
        BackgroundToGlyphEditPainter();
        return;
    }
    // Limits the longer side to 2000 pixels: a box of 4000 by 1000 units gives c = 0.5 and a
    // bitmap of 2000 by 500. Smaller boxes are drawn at one pixel per unit.
    const double c = w >= 2000 || h >= 2000 ? 2000 / std::max(w, h) : 1;
    QImage bitmap(int(std::nearbyint(w * c)), int(std::nearbyint(h * c)), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    TOutlinePositionScaleTransformData transform;
    transform.Layer = fBaseLayerInstance->Layer();
    transform.Scale = c;
    // Moves the box's left edge to column 0 and its highest Y, held in Bottom, to row 0. With Top
    // -200, Bottom 700 and c = 1 the baseline falls on row 700 of 900.
    transform.Origin = QPointF(-box.Left * c, box.Bottom * c);
    layer->DrawOnBitmap(bitmap, options, transform);
    fBackgroundBitmapOrg = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Undoes the reduction, so the image covers the glyph at its true size. The field is set
    // directly, not through SetBackgroundScale, which would also store this value as the initial
    // scale for later windows.
    fBackgroundScale = 1 / c;
    fBackgroundXPos = int(std::nearbyint(box.Left));
    fBackgroundYPos = int(std::nearbyint(box.Top));
    BackgroundToGlyphEditPainter();
}

void TControllerGlyph::BackgroundPaste()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage picture = clipboard ? clipboard->image() : QImage();
    // Nothing to show: the background stays as it was.
    if (picture.isNull()) {
        TTrueTypeFontManager::Beep();
        return;
    }
    fBackgroundBitmapOrg = picture.convertToFormat(QImage::Format_ARGB32);
    BackgroundToGlyphEditPainter();
}

void TControllerGlyph::ConvertBackgroundImage()
{
    if (!ValidGlyph() || fBackgroundBitmapOrg.isNull())
        return;
    QImage traced = fBackgroundBitmapOrg.copy();
    // Traces what is seen in single-colour mode, but in black, so the result does not depend on
    // the display colour chosen.
    if (fBackgroundMono)
        RecolorBackground(traced, 0xFF000000);
    // Scale and position go along because the bitmap itself holds only pixels, not its place in
    // the glyph.
    fSelection.ImportFromBackground(traced, fBackgroundScale, QPoint(fBackgroundXPos, fBackgroundYPos));
}

} // namespace vt
