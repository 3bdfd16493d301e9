// What importing artwork into outlines needs of the artwork formats, which
// sit above the document: the readers of glyph files, SVG, PDF and EPS
// documents and the bitmap tracer. The program installs its readers and its
// tracer once; tests install fakes. Without them an import of that kind
// fails with "Vector data format not supported.".
#pragma once

#include "document/RasterTraceOptions.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QByteArray>
#include <QString>

class QImage;

namespace vt {

class TDocumentUI;
class TOutlineContours;
class TOutlineElements;

// A PostScript, EPS, PDF or Illustrator document as far as importing its
// paths needs it.
struct TArtworkDocument {
    bool BoundingBoxValid = false;
    TDoubleRect BoundingBox{};
    // The page's content stream (PDF) or the PostScript program (EPS).
    QByteArray Content;
    // The Illustrator stream a PDF-based Illustrator file carries.
    QByteArray Illustrator;
    bool RelativeCurves = false;
};

class TOutlineArtworkReaders {
public:
    virtual ~TOutlineArtworkReaders();

    // The outline a ".glif" file holds for the glyph, into aElements.
    virtual void ReadGlyphFile(const QString &aFileName, int aGlyphIndex, TOutlineElements &aElements) = 0;
    virtual void ReadSVG(const QString &aFileName, TOutlineContours &aContours) = 0;
    virtual TArtworkDocument ReadPDF(const QString &aFileName) = 0;
    // The same for documents held in memory (from the clipboard); by default
    // written to a temporary file and read from there.
    virtual void ReadSVGData(const QByteArray &aDocument, TOutlineContours &aContours);
    virtual TArtworkDocument ReadPDFData(const QByteArray &aDocument);
    // PostScript or Illustrator text.
    virtual TArtworkDocument ReadEPS(const QByteArray &aText) = 0;
    // The path operators of a content stream as contours, within the box.
    virtual void ContentToContours(const QByteArray &aContent, const TDoubleRect &aBoundingBox, bool aRelativeCurves,
                                   TOutlineContours &aContours) = 0;
};

class TBitmapTracer {
public:
    virtual ~TBitmapTracer();

    // Answers whether the run ended as succeeded; the contours then hold the
    // traced outline. The run goes under aUI's progress dialog, or on the
    // calling thread without one.
    virtual bool Trace(const QImage &aImage, const TRasterTraceOptions &aOptions, TDocumentUI *aUI,
                       TOutlineContours &aContours) = 0;
};

// Not owned; null uninstalls.
void InstallOutlineArtworkReaders(TOutlineArtworkReaders *aReaders);
void InstallBitmapTracer(TBitmapTracer *aTracer);
TOutlineArtworkReaders *OutlineArtworkReaders();
TBitmapTracer *BitmapTracer();

} // namespace vt
