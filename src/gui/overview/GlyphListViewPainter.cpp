/*
 * Paints a single cell of a glyph list view through DrawItem, which runs the helpers in a fixed
 * order, because the glyph image covers most of the cell and the strips, grid lines and focus mark
 * are laid over it. drawGlyphImage hands the glyph's tag colour back so that drawTagStrip can use
 * it. The helpers share one bitmap, a cached caption height and a set of list values that stay in
 * use until ListBeginUpdate or InvalidateCaptionHeight marks them stale. Colours come in two
 * layouts, ARGB for the glyph and its background and TColor for strips and lines, so values are
 * converted where they cross over.
 */
#include "gui/overview/GlyphListViewPainter.h"

#include "gui/overview/GlyphListView.h"
#include "gui/shell/ApplicationSettings.h"

#include "document/CharacterList.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace vt {

namespace {

// The caption strip is measured with the tallest and deepest signs of most fonts.
const QString kCaptionProbe = QStringLiteral("1!_{]bdpqXHQPDByYjWgq\\|~',./");
// The colours a forced light background uses instead of the palette's.
constexpr TAlphaColor kLightSelected = 0xFF4C63B1;
constexpr TAlphaColor kLightInactiveSelected = 0xFFBDDEFA;
constexpr TAlphaColor kLightInactiveSelectedText = 0xFF1A1838;
// Tag colours tint the background by this share.
constexpr int kTagTintPercent = 25;

// TColor keeps red in its low byte: 0x5866DD gives red 0xDD, green 0x66 and blue 0x58. A
// TAlphaColor must go through SwapRedBlue before it comes here, or red and blue change places.
QColor fromColor(TColor aColor)
{
    return QColor(ColorRed(aColor), ColorGreen(aColor), ColorBlue(aColor));
}

// QColor::rgba packs alpha, red, green and blue from the high byte down, the same layout as the
// kLight constants, so palette and forced colours can be mixed freely.
TAlphaColor argbOf(const QColor &aColor)
{
    return TAlphaColor(aColor.rgba());
}

// Without application settings the answer is false and the cells follow the widget's palette.
bool forceLightGlyphBackground()
{
    const shell::TAppSettings *settings = shell::AppSettings();
    return settings && settings->ForceLightGlyphBackground;
}

void fillGradient(QPainter &aCanvas, const QRect &aRect, TColor aTop, TColor aBottom)
{
    // Both ends lie on the left edge, so the colour changes only from top to bottom.
    QLinearGradient gradient(aRect.topLeft(), aRect.bottomLeft());
    gradient.setColorAt(0, fromColor(aTop));
    gradient.setColorAt(1, fromColor(aBottom));
    aCanvas.fillRect(aRect, gradient);
}

} // namespace

// The painter keeps a plain pointer and its methods use it without a further check, so the list
// must exist as long as cells are drawn.
TGlyphListViewPainter::TGlyphListViewPainter(TGlyphListView *aListView) : fListView(aListView)
{
    LogAssert(aListView != nullptr, QStringLiteral("aListView must be assigned"));
}

int TGlyphListViewPainter::GetCaptionHeight()
{
    // Zero stands for "not measured". The two added pixels keep a real measurement above zero, so
    // it can't be mistaken for that mark. The value depends on the list's font, so a font change
    // needs InvalidateCaptionHeight.
    if (fCaptionHeight == 0)
        fCaptionHeight = QFontMetrics(captionFont()).boundingRect(kCaptionProbe).height() + 2;
    return fCaptionHeight;
}

QFont TGlyphListViewPainter::captionFont() const
{
    QFont font = fListView->font();
    // QFont::pixelSize is -1 for a font set in points, so the resolved size is asked from
    // QFontInfo. A 12 pixel list font gives 10.8, rounded to 11; the lower limit of 1 keeps the
    // size valid for setPixelSize.
    font.setPixelSize(std::max(1, int(std::lround(QFontInfo(font).pixelSize() * 0.9))));
    return font;
}

void TGlyphListViewPainter::SetSampleFont(const QString &aValue)
{
    if (fSampleFont == aValue)
        return;
    fSampleFont = aValue;
    QFont font(aValue);
    // Merging is off so that Qt doesn't borrow characters from another font; drawSample deals with
    // a missing character itself.
    font.setStyleStrategy(QFont::NoFontMerging);
    fSampleRawFont = QRawFont::fromFont(font);
}

void TGlyphListViewPainter::takeFontValues()
{
    // Clearing the flag makes these copies last until the next ListBeginUpdate; a change in the
    // list that isn't followed by that call doesn't reach them.
    fFirstPaint = false;
    fFilledOutlines = fListView->FilledOutlines();
    fGlyphOutlineMode = fListView->GlyphOutlineMode();
    fGlyphDrawMode = fListView->GlyphDrawMode();
    fColorBackground = fListView->ColorBackground();
    fPaletteIndex = fListView->PaletteIndex();
    const TFontContainer *font = fListView->FontContainer();
    // The value divides the scale in drawGlyphImage, so a missing font or a size that isn't
    // positive falls back to 1000 units.
    fUnitsPerEm = quint16(font && font->UnitsPerEm() > 0 ? font->UnitsPerEm() : 1000);
}

// Needs an item with row data, which DrawItem checks beforehand, and the copied list values, which
// drawGlyphImage refreshes first.
TAlphaColor TGlyphListViewPainter::backgroundColor(const TGlyphListItem &aItem, TGlyphCellState aState) const
{
    const QPalette &palette = fListView->palette();
    const bool light = forceLightGlyphBackground();
    switch (aState) {
    case TGlyphCellState::gcsNormal: {
        const TAbstractRowData *data = TGlyphListView::GetRowData(&aItem);
        // Colour rows, and glyphs whose normalized draw mode isn't monochrome, get the list's own
        // colour background, even when a light background is forced. A selected cell doesn't come
        // this way and shows the selection colour instead.
        if (dynamic_cast<const TRowColorGlyphData *>(data) ||
            data->GlyphContainer()->ModeNormalized(fGlyphDrawMode) != gdmMonochrome)
            return fColorBackground;
        return light ? 0xFFFFFFFF : argbOf(palette.color(QPalette::Active, QPalette::Base));
    }
    case TGlyphCellState::gcsSelectedFocused:
        return light ? kLightSelected : argbOf(palette.color(QPalette::Active, QPalette::Highlight));
    case TGlyphCellState::gcsSelectedUnfocused:
        return light ? kLightInactiveSelected : argbOf(palette.color(QPalette::Inactive, QPalette::Highlight));
    }
    return 0xFFFFFFFF;
}

// A colour row takes its palette entry whatever the cell's state, so it keeps its colour when
// selected. Other rows use the text colour that belongs to the background of the same state.
TAlphaColor TGlyphListViewPainter::fillColor(const TGlyphListItem &aItem, TGlyphCellState aState) const
{
    const auto *colour = dynamic_cast<const TRowColorGlyphData *>(TGlyphListView::GetRowData(&aItem));
    if (const TFontContainer *font = colour ? colour->GlyphContainer()->fFontContainer : nullptr) {
        const TPalettesList &palettes = font->Palettes();
        // A palette index outside the font's list isn't an error: the row then falls through to
        // the text colours below.
        if (fPaletteIndex >= 0 && fPaletteIndex < int(palettes.size()))
            return palettes[size_t(fPaletteIndex)].GetColor(colour->PaletteEntryIndex());
    }
    const QPalette &palette = fListView->palette();
    const bool light = forceLightGlyphBackground();
    switch (aState) {
    case TGlyphCellState::gcsNormal:
        return light ? 0xFF000000 : argbOf(palette.color(QPalette::Active, QPalette::Text));
    case TGlyphCellState::gcsSelectedFocused:
        return light ? 0xFFFFFFFF : argbOf(palette.color(QPalette::Active, QPalette::HighlightedText));
    case TGlyphCellState::gcsSelectedUnfocused:
        return light ? kLightInactiveSelectedText : argbOf(palette.color(QPalette::Inactive, QPalette::HighlightedText));
    }
    return 0xFF000000;
}

void TGlyphListViewPainter::DrawItem(QPainter &aCanvas, const TGlyphListItem &aItem, const QRect &aRect,
                                     TGlyphCellState aState, bool aFocused)
{
    // The helpers change font, pen and brush freely; the save here and the restore at the end keep
    // that from leaking into the next cell.
    aCanvas.save();
    aCanvas.setFont(fListView->GlyphFont());
    TAlphaColor glyphTagColor = 0;
    // An item without row data gets only grid lines and, if focused, the focus mark. The helpers
    // inside this block dereference the row data unchecked.
    if (TGlyphListView::GetRowData(&aItem)) {
        drawGlyphImage(aCanvas, aItem, aRect, aState, glyphTagColor);
        drawCaptionStrip(aCanvas, aItem, aRect, aState);
        drawTagStrip(aCanvas, aRect, glyphTagColor);
        drawNoteStrip(aCanvas, aItem, aRect);
    }
    drawGridLines(aCanvas, aRect);
    if (aFocused) {
        // The mark fits just inside the grid lines. For a cell at (100, 50) of 80 by 90 pixels the
        // lines run at x 99 and 179 and y 50 and 140, and the dots cover x 100 to 178 and y 51 to
        // 139. The last adjustment is needed because drawRect with a one pixel pen covers one
        // pixel more than the given width and height.
        QRect focus = aRect.adjusted(aRect.left() > 0 ? -1 : 0, 0, 0, 1).adjusted(1, 1, -1, -1);
        aCanvas.setBrush(Qt::NoBrush);
        aCanvas.setPen(QPen(fromColor(0xC0C0C0), 1, Qt::DotLine));
        aCanvas.drawRect(focus.adjusted(0, 0, -1, -1));
    }
    aCanvas.restore();
}

void TGlyphListViewPainter::drawGlyphImage(QPainter &aCanvas, const TGlyphListItem &aItem, const QRect &aRect,
                                           TGlyphCellState aState, TAlphaColor &aGlyphTagColor)
{
    // This must come before backgroundColor, fillColor and the scale, which all read the copied
    // values.
    if (fFirstPaint)
        takeFontValues();
    const TAbstractRowData &data = *TGlyphListView::GetRowData(&aItem);
    TGlyphContainer &glyph = *data.GlyphContainer();
    QRect area = aRect;
    if (fListView->CaptionsVisible())
        area.setTop(area.top() + GetCaptionHeight());
    // Pixels per font unit. At zoom factor 1 the em takes 65 percent of the height below the
    // caption: 200 pixels and 1000 units give 0.13, an em of 130 pixels, with the baseline at 140.
    const double scale = area.height() * (0.65 / fListView->GridZoomFactor()) / fUnitsPerEm;
    double originX = area.width() / 2;
    const double originY = std::round(area.height() * 0.7);
    // The note's strip is cut off only after scale and baseline are fixed, so a glyph with a note
    // keeps the same size and baseline as its neighbours.
    if (!glyph.fGlyphNote.isEmpty())
        area.setBottom(area.bottom() - GetCaptionHeight());
    // A cell too small for its strips leaves the tag colour as the caller set it, which is 0 in
    // DrawItem, so no tag strip appears either.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The glyph is drawn in device pixels, so that cells stay sharp on dense screens.
    const qreal ratio = fListView->devicePixelRatioF();
    const QSize device(int(std::lround(area.width() * ratio)), int(std::lround(area.height() * ratio)));
    // The bitmap is kept while size and pixel ratio match. It then holds the previous cell, and a
    // new QImage holds undefined pixels, so each path below has to paint the whole background.
    if (fPaintBitmap.size() != device || fPaintBitmap.devicePixelRatio() != ratio) {
        fPaintBitmap = QImage(device, QImage::Format_ARGB32_Premultiplied);
        fPaintBitmap.setDevicePixelRatio(ratio);
    }

    const TAlphaColor background = backgroundColor(aItem, aState);
    // Set before the layer is looked up, so a glyph without a layer still gets its tag strip. Zero
    // means no tag.
    aGlyphTagColor = glyph.TagObject().Available() ? glyph.TagObject().TagColor() : 0;
    const TAlphaColor glyphTint =
        aGlyphTagColor ? BlendPercent(SetAlpha(aGlyphTagColor, 255), background, kTagTintPercent) : background;
    // A list shown before a font was assigned, or a font without masters,
    // draws the cell's background only.
    TFontContainer *font = glyph.fFontContainer;
    // The layer chosen in the list wins; the font's default master steps in only when the list has
    // none.
    const TBaseLayer *layerAt = fListView->LayerInstance().Layer();
    if (!layerAt && font)
        layerAt = font->FontMasters().DefaultMaster();
    // The instance is held to the end of the method because the layer pointer used below is
    // obtained from it.
    const std::unique_ptr<TLayerInstance> instance =
        font && layerAt ? glyph.Layers().InstanceNeededEx(*layerAt) : nullptr;
    TGlyphLayerNew *layer = instance ? instance->Layer() : nullptr;
    if (!layer) {
        fPaintBitmap.fill(QColor::fromRgba(background));
        aCanvas.drawImage(area.topLeft(), fPaintBitmap);
        return;
    }
    const TAlphaColor layerTint = layer->IsMaster() && layer->TagObject().Available()
                                      ? BlendPercent(SetAlpha(layer->TagObject().TagColor(), 255), background,
                                                     kTagTintPercent)
                                      : 0;
    // A sample stands in only for a glyph whose layer has no outlines and whose row reports them
    // missing, and not where a colour mode has colour data to show.
    const bool sampleNeeded = !layer->Outline()->HasOutlines() && data.MissingOutlines() &&
                              (fGlyphDrawMode == gdmMonochrome || !data.HasColor());

    TOutlineDrawOptions options;
    // The font fills in the options first; the assignments after it replace single fields, so they
    // must stay below this call.
    font->InitOutlineDrawOptions(options, fListView->logicalDpiY(), fGlyphDrawMode, fGlyphOutlineMode, fFilledOutlines,
                                false);
    options.OpenContourMode = fOpenContours == ocClose ? ocmClose : fOpenContours == ocExclude ? ocmExclude : ocmOpen;
    options.FillBackground = true;
    options.BackgroundColor = background;
    options.IncludeLayerTag = glyph.Layers().HasTags();
    options.GlyphTagColor = glyphTint;
    options.LayerTagColor = layerTint;
    options.ShowMetrics = true;
    options.AdvanceWidth = int(layer->Metrics().AdvanceWidth());
    const TSlantData slant = font->SlantData(*layer->BaseLayer());
    options.SlantOffset = slant.SlantOffset;
    options.SlantAngle = slant.SlantAngle;
    options.PaletteIndex = fPaletteIndex;
    options.FillColor = fillColor(aItem, aState);
    options.DrawLine = false;
    const QPalette &palette = fListView->palette();
    if (!fListView->FilledOutlines()) {
        options.DrawLine = true;
        options.LineColor = argbOf(palette.color(QPalette::Text));
    } else if (ARGBDistance(options.FillColor, background) < 50) {
        options.DrawLine = true;
        options.LineColor = BlackOrWhiteARGB(background);
    }
    const shell::TAppSettings *settings = shell::AppSettings();
    // This setting comes last so that it overrides the choices above: the line is switched on for
    // every glyph and the fill gets the configured alpha. The distance test has already used the
    // fill colour without that alpha.
    if (settings && settings->GlyphFillApplyAll) {
        options.DrawLine = true;
        options.FillColor = SetAlpha(options.FillColor, settings->GlyphFillAlpha);
        options.FillOutline = settings->FilledOutline;
    } else {
        options.FillOutline = fFilledOutlines;
    }
    const TDoubleRect box = layer->BoundingBoxByMode(fGlyphDrawMode);
    // Moves the origin so that the middle of the bounding box, not of the advance width, lies at
    // the cell's centre. With a width of 100, a scale of 0.13 and a box from 50 to 550 the origin
    // becomes 50 - 39 = 11, and the glyph runs from 17.5 to 82.5.
    originX -= 0.5 * scale * (box.Left + box.Right);

    TOutlinePositionScaleTransformData transform;
    transform.Layer = layer->BaseLayer();
    // The outline is drawn in device pixels, so origin and scale are both multiplied by the ratio;
    // leaving out one would shift or resize the glyph on dense screens.
    transform.Origin = QPointF(float(originX * ratio), float(originY * ratio));
    transform.Scale = scale * ratio;
    layer->DrawAlpha(fPaintBitmap, options, transform);
    // The sample has to follow DrawAlpha, which paints the background over the whole bitmap.
    if (sampleNeeded && fListView->ShowSamples())
        drawSample(aItem, aState, originY, area.size());
    aCanvas.drawImage(area.topLeft(), fPaintBitmap);
}

void TGlyphListViewPainter::drawSample(const TGlyphListItem &aItem, TGlyphCellState aState, double aBaseline,
                                       const QSize &aSize)
{
    const TAbstractRowData &data = *TGlyphListView::GetRowData(&aItem);
    int codePoint = data.CodePoint();
    // A negative code point means the row has none; the glyph's fallback is tried, and if that is
    // negative too nothing is drawn.
    if (codePoint < 0)
        codePoint = data.GlyphContainer()->fFallbackCodePoint;
    if (codePoint < 0 || !fSampleRawFont.isValid())
        return;
    QRawFont sample = fSampleRawFont;
    sample.setPixelSize(std::round(0.7 * aSize.height()));
    const char32_t character = char32_t(codePoint);
    QList<quint32> indexes = sample.glyphIndexesForString(QString::fromUcs4(&character, 1));
    // Glyph index 0 is a font's missing-character glyph. It is replaced by a question mark, and if
    // the font lacks that as well the cell stays without a sample.
    if (indexes.isEmpty() || indexes.front() == 0)
        indexes = sample.glyphIndexesForString(QStringLiteral("?"));
    if (indexes.isEmpty() || indexes.front() == 0)
        return;
    const QList<QPointF> advances = sample.advancesForGlyphIndexes(indexes.mid(0, 1));
    QGlyphRun run;
    run.setRawFont(sample);
    run.setGlyphIndexes(indexes.mid(0, 1));
    run.setPositions({QPointF(0, 0)});
    // The bitmap carries its device pixel ratio, so this painter takes logical pixels and the
    // position isn't multiplied by the ratio as in drawGlyphImage. A width of 80 and an advance of
    // 30 put the sample at x 25.
    QPainter canvas(&fPaintBitmap);
    canvas.setPen(fromColor(aState == TGlyphCellState::gcsSelectedFocused ? kSampleSelectedColor : kSampleColor));
    canvas.drawGlyphRun(QPointF(aSize.width() / 2.0 - advances.front().x() / 2, std::round(aBaseline)), run);
}

void TGlyphListViewPainter::drawCaptionStrip(QPainter &aCanvas, const TGlyphListItem &aItem, const QRect &aRect,
                                             TGlyphCellState aState)
{
    if (!fListView->CaptionsVisible())
        return;
    const TAbstractRowData &data = *TGlyphListView::GetRowData(&aItem);
    TGlyphContainer &glyph = *data.GlyphContainer();
    const QPalette &palette = fListView->palette();
    const QRect strip(aRect.left(), aRect.top(), aRect.width(), GetCaptionHeight());
    // The palette colours are blended as ARGB and then swapped into TColor order for the contrast
    // shift and the gradient.
    TColor base = SwapRedBlue(BlendPercent(argbOf(palette.color(QPalette::Window)), argbOf(palette.color(QPalette::Dark)), 80));
    if (aState == TGlyphCellState::gcsSelectedFocused)
        base = ShiftForContrast(base, 20);
    else if (aState == TGlyphCellState::gcsSelectedUnfocused)
        base = ShiftForContrast(base, 10);
    QColor text = palette.color(QPalette::WindowText);
    TCharacterContainer *character = data.CharacterContainer();
    // Tested after the selection shift, so the alert colour replaces it and the strip of such a
    // glyph looks the same selected or not.
    if ((character && character->IsUndefined()) || !glyph.Layers().CompatibleLayers()) {
        base = kAlertStripColor;
        text = palette.color(QPalette::HighlightedText);
    }
    fillGradient(aCanvas, strip, ShiftRGB(base, 20), base);
    aCanvas.setPen(fromColor(kGridLineColor));
    // The line takes the first pixel row below the strip, which belongs to the glyph image, so the
    // image must already be drawn.
    aCanvas.drawLine(strip.left(), strip.bottom() + 1, strip.right(), strip.bottom() + 1);

    // This text stays when no handler is set or the handler leaves it unchanged.
    QString caption = QStringLiteral("<empty>");
    if (OnGetText)
        OnGetText(&aItem, caption);
    caption = CaptionWithExportPrefixes(caption, glyph.fExportOptions);
    const QFont font = captionFont();
    const QRect textRect = strip.adjusted(2, 1, -2, 0);
    aCanvas.setFont(font);
    aCanvas.setPen(text);
    aCanvas.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(caption, Qt::ElideRight, textRect.width()));
}

QString TGlyphListViewPainter::CaptionWithExportPrefixes(const QString &aCaption, TGlyphExportOptions aOptions)
{
    // The option for all exports overrides the others, and a caption without any matching option
    // also stays as it is.
    if (aOptions.Contains(eoAll))
        return aCaption;
    QString caption = aCaption;
    // Each prefix goes in front of the previous ones, so the last test ends up first: "A" for
    // desktop and web becomes "(w) (d) A".
    if (aOptions.Contains(eoDesktop))
        caption = QStringLiteral("(d) ") + caption;
    if (aOptions.Contains(eoWeb))
        caption = QStringLiteral("(w) ") + caption;
    if (aOptions.Contains(eoNone))
        caption = QStringLiteral("(x) ") + caption;
    return caption;
}

void TGlyphListViewPainter::drawTagStrip(QPainter &aCanvas, const QRect &aRect, TAlphaColor aGlyphTagColor)
{
    if (aGlyphTagColor == 0)
        return;
    // Starts one pixel lower than the caption strip's end to leave its edge line visible.
    const int top = aRect.top() + GetCaptionHeight() + 1;
    // The thickness follows the screen's resolution, less the edge line's pixel: 3 - 1 = 2 pixels
    // at 96 dpi and 6 - 1 = 5 at 192.
    const int bottom = aRect.top() + GetCaptionHeight() + int(std::lround(3.0 * fListView->logicalDpiY() / 96));
    const TColor tag = SwapRedBlue(aGlyphTagColor);
    fillGradient(aCanvas, QRect(aRect.left(), top, aRect.width(), bottom - top), ShiftRGB(tag, 14), tag);
}

void TGlyphListViewPainter::drawNoteStrip(QPainter &aCanvas, const TGlyphListItem &aItem, const QRect &aRect)
{
    const QString &note = TGlyphListView::GetRowData(&aItem)->GlyphContainer()->fGlyphNote;
    if (note.isEmpty())
        return;
    const QPalette &palette = fListView->palette();
    const int height = GetCaptionHeight();
    // Covers exactly the rows that drawGlyphImage cut from its area for a note; both use
    // GetCaptionHeight and must stay in step.
    const QRect strip(aRect.left(), aRect.top() + aRect.height() - height, aRect.width(), height);
    aCanvas.fillRect(strip, palette.color(QPalette::Window));
    const QFont font = captionFont();
    const QRect textRect = strip.adjusted(2, -1, -2, 1);
    aCanvas.setFont(font);
    aCanvas.setPen(palette.color(QPalette::WindowText));
    aCanvas.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(note, Qt::ElideRight, textRect.width()));
}

// Cells share their left edge with the right edge of their neighbour; only
// the first column draws its own.
void TGlyphListViewPainter::drawGridLines(QPainter &aCanvas, const QRect &aRect)
{
    // The far edges are computed from width and height because QRect::right and QRect::bottom are
    // one pixel smaller. A cell of 80 by 90 at (0, 0) gets its right line at x 79 and its bottom
    // line at y 90, the top row of a cell directly below.
    const int left = aRect.left();
    const int top = aRect.top();
    const int right = aRect.left() + aRect.width();
    const int bottom = aRect.top() + aRect.height();
    aCanvas.setPen(fromColor(kGridLineColor));
    aCanvas.setBrush(Qt::NoBrush);
    if (left == 0) {
        const QPoint closed[] = {{left, bottom}, {right - 1, bottom}, {right - 1, top}, {left, top}, {left, bottom}};
        aCanvas.drawPolyline(closed, 5);
    } else {
        // The top line starts one pixel to the left, on the neighbour's right line, so that the
        // two join without a gap.
        const QPoint open[] = {{left, bottom}, {right - 1, bottom}, {right - 1, top}, {left - 1, top}};
        aCanvas.drawPolyline(open, 4);
    }
}

} // namespace vt
