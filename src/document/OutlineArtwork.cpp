/*
 * Holds the two process-wide pointers through which importing code reaches the artwork readers and
 * the bitmap tracer; both are null until something is installed. SVG and PDF documents held in
 * memory are by default written to a temporary folder and passed to the virtual file readers, so a
 * derived class that supplies those gets the in-memory forms too. Tracing options are copied one
 * by one from the application settings.
 */
#include "document/OutlineArtwork.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QFile>
#include <QTemporaryDir>

namespace vt {

namespace {

// Only the pointer is kept, so the installed object must stay alive until it is replaced or
// uninstalled.
TOutlineArtworkReaders *gReaders = nullptr;
TBitmapTracer *gTracer = nullptr;

} // namespace

TOutlineArtworkReaders::~TOutlineArtworkReaders() = default;

namespace {

// The document as a temporary file of that suffix, which the file readers
// recognise it by.
QString temporaryCopy(QTemporaryDir &aFolder, const QByteArray &aDocument, const QString &aSuffix)
{
    const QString path = aFolder.filePath(QStringLiteral("clipboard.") + aSuffix);
    QFile file(path);
    // A short write counts as failure too. The file closes when this function returns, which
    // flushes the bytes before a reader opens the path.
    if (!aFolder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(aDocument) != aDocument.size())
        RaiseFontException(QStringLiteral("Vector data format not supported."));
    return path;
}

} // namespace

void TOutlineArtworkReaders::ReadSVGData(const QByteArray &aDocument, TOutlineContours &aContours)
{
    // Must outlive the read, because its destructor deletes the folder with the copy in it.
    QTemporaryDir folder;
    ReadSVG(temporaryCopy(folder, aDocument, QStringLiteral("svg")), aContours);
}

TArtworkDocument TOutlineArtworkReaders::ReadPDFData(const QByteArray &aDocument)
{
    QTemporaryDir folder;
    return ReadPDF(temporaryCopy(folder, aDocument, QStringLiteral("pdf")));
}
TBitmapTracer::~TBitmapTracer() = default;

void InstallOutlineArtworkReaders(TOutlineArtworkReaders *aReaders)
{
    gReaders = aReaders;
}

void InstallBitmapTracer(TBitmapTracer *aTracer)
{
    gTracer = aTracer;
}

TOutlineArtworkReaders *OutlineArtworkReaders()
{
    return gReaders;
}

TBitmapTracer *BitmapTracer()
{
    return gTracer;
}

TRasterTraceOptions TRasterTraceOptions::FromSettings(const TAppSettings &aSettings)
{
    TRasterTraceOptions options;
    options.Resize = aSettings.ImportImageResize;
    options.Erode = aSettings.ImportImageErode;
    options.Threshold = aSettings.ImportImageThreshold;
    options.SmoothFilter = aSettings.ImportImageSmoothFilter;
    options.ImportMode = aSettings.ImportImageImportMode;
    options.InvertBitmap = aSettings.ImportImageInvertBitmap;
    options.Multiplier = aSettings.ImportImageMultiplier;
    options.GlyphPositionX = aSettings.ImportImageGlyphPositionX;
    options.GlyphPositionY = aSettings.ImportImageGlyphPositionY;
    options.BitmapPositionOrigin = aSettings.ImportImageBitmapPositionOrigin;
    options.BitmapPositionType = aSettings.ImportImageBitmapPositionType;
    return options;
}

} // namespace vt
