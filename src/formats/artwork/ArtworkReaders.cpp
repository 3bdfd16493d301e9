/*
 * Connects the SVG, PDF and EPS parsers to the interface through which the document reads artwork.
 * An SVG, PDF or EPS read makes a parser of its own, loads the source and takes the result out
 * before the parser goes. SVG yields contours directly, while PDF and EPS yield a box and a
 * content stream, the form that ContentToContours takes. One shared object serves from
 * InitializeArtworkUnit to FinalizeArtworkUnit.
 */
#include "formats/artwork/ArtworkReaders.h"

#include "formats/artwork/EPSDocument.h"
#include "formats/artwork/PSDocument.h"
#include "formats/artwork/SVGConverter.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QFile>

namespace vt {

namespace {

TDoubleRect box(double aLeft, double aBottom, double aRight, double aTop)
{
    TDoubleRect r;
    r.Left = aLeft;
    r.Bottom = aBottom;
    r.Right = aRight;
    r.Top = aTop;
    return r;
}

// RelativeCurves keeps its default here; only ReadEPS sets it from the parser.
TArtworkDocument pdfDocument(const TPSDocument &aPDF)
{
    TArtworkDocument document;
    document.BoundingBoxValid = aPDF.BoundingBoxValid();
    document.BoundingBox =
        box(aPDF.BoundingBoxLeft(), aPDF.BoundingBoxBottom(), aPDF.BoundingBoxRight(), aPDF.BoundingBoxTop());
    document.Content = aPDF.ContentsStream();
    document.Illustrator = aPDF.IllustratorStream();
    return document;
}

// Takes out the first contour until none is left, which keeps the order. The loop ends only
// because Extract shortens the converter's list.
void moveContours(TSVGConverter &aConverter, TOutlineContours &aContours)
{
    TOutlineContours &read = aConverter.Contours();
    while (read.Count() > 0)
        aContours.Add(read.Extract(read.Items(0)));
}

TArtworkReaders *gReaders = nullptr;

} // namespace

void TArtworkReaders::ReadGlyphFile(const QString &, int, TOutlineElements &)
{
    RaiseFontException(QStringLiteral("Vector data format not supported."));
}

void TArtworkReaders::ReadSVG(const QString &aFileName, TOutlineContours &aContours)
{
    TSVGConverter converter;
    try {
        converter.LoadFromFile(aFileName);
    } catch (...) {
        // What was read before the failure still reaches the caller, along with the same
        // exception.
        moveContours(converter, aContours);
        throw;
    }
    moveContours(converter, aContours);
}

void TArtworkReaders::ReadSVGData(const QByteArray &aDocument, TOutlineContours &aContours)
{
    TSVGConverter converter;
    try {
        converter.LoadFromData(aDocument);
    } catch (...) {
        moveContours(converter, aContours);
        throw;
    }
    moveContours(converter, aContours);
}

TArtworkDocument TArtworkReaders::ReadPDF(const QString &aFileName)
{
    TPSDocument pdf;
    pdf.LoadFromFile(aFileName);
    return pdfDocument(pdf);
}

TArtworkDocument TArtworkReaders::ReadPDFData(const QByteArray &aDocument)
{
    TPSDocument pdf;
    pdf.LoadFromStream(aDocument);
    return pdfDocument(pdf);
}

TArtworkDocument TArtworkReaders::ReadEPS(const QByteArray &aText)
{
    TEPSDocument eps;
    eps.LoadFromStream(aText);
    TArtworkDocument document;
    document.BoundingBoxValid = eps.BoundingBoxValid();
    document.BoundingBox =
        box(eps.BoundingBoxLeft(), eps.BoundingBoxBottom(), eps.BoundingBoxRight(), eps.BoundingBoxTop());
    document.Content = eps.ContentsStream();
    document.RelativeCurves = eps.ProcessRelativeCurve();
    return document;
}

void TArtworkReaders::ContentToContours(const QByteArray &aContent, const TDoubleRect &, bool aRelativeCurves,
                                        TOutlineContours &aContours)
{
    // The qualifier reaches the free function, whose name the method hides here.
    vt::ContentToContours(aContent, aContours, aRelativeCurves);
}

void InitializeArtworkUnit()
{
    // A repeated call installs the same object again instead of making a second one.
    if (!gReaders)
        gReaders = new TArtworkReaders;
    InstallOutlineArtworkReaders(gReaders);
}

void FinalizeArtworkUnit()
{
    // Uninstalled before it is deleted, so that no pointer to a dead object stays installed.
    InstallOutlineArtworkReaders(nullptr);
    delete gReaders;
    gReaders = nullptr;
}

} // namespace vt
