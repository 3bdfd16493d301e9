// The renderings of contours that a copy places on the clipboard beside the
// program's own formats, so that drawing programs can paste them: a
// PostScript document in the Illustrator 3 flavour and an SVG document. Both
// scale the outline by the settings' pixels per em and move it by their
// origin; coordinates are written in hundredths (rounded half to even) with
// "." as decimal separator, and every line of the text ends with CR LF. The
// SVG document draws all contours as one path filled by the non-zero rule,
// so that counters stay holes.
#pragma once

#include "document/AppSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace vt {

class TContour;
class TOutlineContours;

// Where a rendering puts the outline: s = aPixelsPerEm / aUnitsPerEm.
struct TContourDocumentPlacement {
    double fPixelsPerEm = 512;
    double fOriginX = 100;
    double fOriginY = 600;
    double fUnitsPerEm = 1000;

    static TContourDocumentPlacement FromSettings(const TAppSettings &aSettings, double aUnitsPerEm);
    double Scale() const { return fUnitsPerEm > 0 ? fPixelsPerEm / fUnitsPerEm : 0; }
};

// One line per item of the contour's walk: "x y m", "x y l", "x1 y1 x2 y2 x3
// y3 c", the line back to the first point and "s".
void ContourToPostScriptPath(QStringList &aLines, const TContour &aContour, double aScale);
// The contour's part of an SVG path's data: "M x,y", then " L x,y" and
// " C x1,y1 x2,y2 x3,y3", closed by " z".
QString ContourToSVGPath(const TContour &aContour, double aScale);
// "m/d/yyyy h:mm AM/PM" with the locale's date and time separators.
QString PostScriptCreationDate(const QDateTime &aTime, const QLocale &aLocale);

// The documents of aContours (changed: converted to cubic curves, placed,
// reordered). Contours none: only the closing lines.
QStringList PostScriptDocument(TOutlineContours &aContours, const TContourDocumentPlacement &aPlacement,
                               const QDateTime &aTime, const QLocale &aLocale);
QStringList SVGDocument(TOutlineContours &aContours, const TContourDocumentPlacement &aPlacement);
// The lines as single-byte text, each ended by CR LF.
QByteArray DocumentText(const QStringList &aLines);

} // namespace vt
