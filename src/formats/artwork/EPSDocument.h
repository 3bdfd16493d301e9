// TEPSDocument: an EPS, PostScript or Illustrator text as the artwork
// importer reads it (the DSC comments): the bounding box, the drawing part
// between the prolog and setup and the trailer, whether "C" is a relative
// curve there, and the zlib-packed private data of newer Illustrator files.
// ContentToContours turns the drawing part, or a PDF page's content stream,
// into closed cubic contours in the artwork's units, y up.
#pragma once

#include <QByteArray>
#include <QString>

namespace vt {

class TOutlineContours;

class TEPSDocument {
public:
    void Clear();
    void LoadFromFile(const QString &aFileName);
    // Packed Illustrator data that does not inflate raises
    // EZDecompressionError.
    void LoadFromStream(const QByteArray &aText);

    const QByteArray &Header() const { return fHeader; }
    const QByteArray &ContentsStream() const { return fContents; }
    bool BoundingBoxValid() const { return fBoxValid; }
    double BoundingBoxLeft() const { return fBoxLeft; }
    double BoundingBoxBottom() const { return fBoxBottom; }
    double BoundingBoxRight() const { return fBoxRight; }
    double BoundingBoxTop() const { return fBoxTop; }
    bool ProcessRelativeCurve() const { return fRelativeCurve; }

private:
    void read(const QByteArray &aText, bool aUnpacked);
    // The position after the box, or -1 without one.
    qsizetype readBoundingBox(const QByteArray &aText, qsizetype aFrom);

    QByteArray fHeader;
    QByteArray fContents;
    bool fBoxValid = false;
    double fBoxLeft = 0;
    double fBoxBottom = 0;
    double fBoxRight = 0;
    double fBoxTop = 0;
    bool fRelativeCurve = false;
};

// Appends the contours the path operators of aContent paint to aContours.
void ContentToContours(const QByteArray &aContent, TOutlineContours &aContours, bool aRelativeCurves);

} // namespace vt
