// The two preview lines of the automatic metrics and kerning wizards: the
// text as the font sets it now (its "kern" and "palt" features applied), and
// below it the rough optical result, each neighbouring pair's advance
// changed by the optical gap less the bearings facing each other.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace vt {

class TBaseLayer;
class TFontContainer;
class TOpticalMetrics;

struct TOpticalPreviewRequest {
    QString Text;
    int Factor = 27;
    // UpemPerc is the factor / 100 times this.
    double UpemScale = 1.1;
    // The tabular-figure preview's choice; -1 leaves the figures alone.
    int Figures = -1;
    int PixelsPerInch = 96;
    QSize Size{560, 160};
    QColor Window = Qt::white;
};

// The text a preview shows: trimmed, "Preview Text" when empty.
QString PreviewTextOf(const QString &aText);

// Sets up and clears aEngine for the factor, then draws both lines.
QImage DrawOpticalPreview(TFontContainer &aFont, const TBaseLayer *aLayer, TOpticalMetrics &aEngine,
                          const TOpticalPreviewRequest &aRequest);

} // namespace vt
