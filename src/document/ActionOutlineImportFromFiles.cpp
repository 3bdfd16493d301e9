/*
 * Reads vector and raster files and adds their outlines to layers. ChangeLayer picks the files for
 * a layer and gathers their elements in a separate list, which reaches the layer only if every
 * file succeeded. ImportFile chooses the reader by file extension and turns exceptions into a
 * false result, so the code below it can simply raise. fIndex carries over from layer to layer and
 * pairs files with layers, which is why skipped layers must be counted too.
 */
#include "document/ActionOutlineImportFromFiles.h"

#include "document/ActionFields.h"
#include "document/DocumentUI.h"
#include "document/OutlineArtwork.h"
#include "document/RasterImageBudget.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace vt {

namespace {

// A PDF's own paths are used only when its page has real content and its
// Illustrator stream is next to nothing; otherwise the Illustrator stream,
// read as EPS, holds the artwork.
constexpr qsizetype kStreamThreshold = 30;

const QString kNotSupported = QStringLiteral("Vector data format not supported.");
const QString kInvalidVector =
    QStringLiteral("Vector data format is either not valid or contains unsupported features.");

// Raising here lets callers use the readers without a null test; within ImportFile the exception
// becomes an ordinary failed import.
TOutlineArtworkReaders &readers()
{
    TOutlineArtworkReaders *installed = OutlineArtworkReaders();
    if (!installed)
        RaiseFontException(kNotSupported);
    return *installed;
}

} // namespace

void TActionOutlineImportFromFiles::DescribeFields(TActionFields &aFields)
{
    TActionOutlineAddElementsBase::DescribeFields(aFields);
    aFields.Bind(QStringLiteral("fIndex"), fIndex);
    aFields.Bind(QStringLiteral("fFiles"), fFiles);
    aFields.Bind(QStringLiteral("fOnePerLayer"), fOnePerLayer);
    aFields.Bind(QStringLiteral("fShowUI"), fShowUI);
}

// With the files a, b, c and the second layer skipped, fIndex still goes from 1 to 2, so the third
// layer gets c and not b.
void TActionOutlineImportFromFiles::SkipLayer()
{
    // Files and layers stay paired when a layer is left out.
    if (fOnePerLayer)
        ++fIndex;
}

void TActionOutlineImportFromFiles::ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // Elements wait here until all files are read. If the second of three files fails, those of
    // the first are dropped with it.
    TOutlineElements collected(aLayer.Outline());
    bool failed = false;
    if (fOnePerLayer) {
        // An index outside the list is no failure: with 3 files and 5 layers, the last two layers
        // just get an empty list.
        if (fIndex >= 0 && fIndex < fFiles.size())
            failed = !ImportFile(fFiles[fIndex], aLayer, collected);
        ++fIndex;
    } else {
        for (const QString &file : std::as_const(fFiles))
            if (!ImportFile(file, aLayer, collected)) {
                failed = true;
                break;
            }
    }
    if (failed) {
        fAborted = true;
        // The layer still needs its record, so that undo finds one for it.
        WriteNothingAdded(aLayer, aStream);
        return;
    }
    AddNewElements(aLayer, aStream, collected);
}

// The handler for oversized pictures stands first because C++ takes the first one that matches. A
// false from importRaster passes straight through, so a cancelled dialog brings up no message
// here.
bool TActionOutlineImportFromFiles::ImportFile(const QString &aFileName, TGlyphLayerMaster &aLayer,
                                               TOutlineElements &aElements)
{
    // Lower case makes "Logo.SVG" count as svg. The content is not looked at, and any other
    // extension, or none, is tried as a raster image.
    const QString extension = QFileInfo(aFileName).suffix().toLower();
    try {
        if (extension == u"glif" || extension == u"svg" || extension == u"ai" || extension == u"pdf" ||
            extension == u"eps" || extension == u"ps") {
            importVector(extension, aFileName, aLayer, aElements);
            return true;
        }
        return importRaster(aFileName, aElements);
    } catch (const ERasterTooLarge &e) {
        // Nothing the forum can help with: the user is told the size.
        if (fUI)
            fUI->ShowMessage(e.Message());
        return false;
    } catch (const Exception &) {
        askImportError(aFileName);
        return false;
    }
}

void TActionOutlineImportFromFiles::importVector(const QString &aExtension, const QString &aFileName,
                                                 TGlyphLayerMaster &aLayer, TOutlineElements &aElements)
{
    TOutlineArtworkReaders &reader = readers();
    if (aExtension == u"glif") {
        // Glyph files are read straight into the list and, unlike the other vector formats, do not
        // go through addPlaced.
        reader.ReadGlyphFile(aFileName, aLayer.GlyphIndex(), aElements);
        return;
    }
    if (aExtension == u"svg") {
        TOutlineContours contours;
        reader.ReadSVG(aFileName, contours);
        addPlaced(contours, aElements);
        return;
    }
    if (aExtension == u"ai" || aExtension == u"pdf") {
        // Both extensions are first read as PDF. An .ai file can be PostScript inside, so without
        // a valid box the whole file is tried as EPS, and there a failure raises.
        const TArtworkDocument pdf = reader.ReadPDF(aFileName);
        if (!pdf.BoundingBoxValid) {
            QFile file(aFileName);
            if (!file.open(QIODevice::ReadOnly))
                RaiseFontException(kInvalidVector);
            importEPS(file.readAll(), aElements, true);
            return;
        }
        // Both conditions must hold. A page content of 5000 bytes with an empty Illustrator stream
        // uses the page; with an Illustrator stream of 30 bytes or more, or a page content of 30
        // or less, the Illustrator stream is read.
        if (pdf.Content.size() > kStreamThreshold && pdf.Illustrator.size() < kStreamThreshold) {
            TOutlineContours contours;
            // PDF curve operators take absolute coordinates, hence the fixed false where importEPS
            // passes on what the document says.
            reader.ContentToContours(pdf.Content, pdf.BoundingBox, false, contours);
            addPlaced(contours, aElements);
            return;
        }
        importEPS(pdf.Illustrator, aElements, false);
        return;
    }
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFontException(kInvalidVector);
    importEPS(file.readAll(), aElements, true);
}

// An EPS document without a valid box raises (a file of its own) or only
// tells the user (the Illustrator stream of a PDF).
void TActionOutlineImportFromFiles::importEPS(const QByteArray &aText, TOutlineElements &aElements, bool aRaise)
{
    TOutlineArtworkReaders &reader = readers();
    const TArtworkDocument eps = reader.ReadEPS(aText);
    if (!eps.BoundingBoxValid) {
        if (aRaise)
            RaiseFontException(kInvalidVector);
        if (fUI)
            fUI->ShowMessage(kNotSupported);
        // A plain return counts as success for ImportFile: the user sees the message, but nothing
        // is added for this file and the action goes on.
        return;
    }
    TOutlineContours contours;
    reader.ContentToContours(eps.Content, eps.BoundingBox, eps.RelativeCurves, contours);
    addPlaced(contours, aElements);
}

void TActionOutlineImportFromFiles::addPlaced(TOutlineContours &aContours, TOutlineElements &aElements)
{
    // The new contours get a list of their own because placing works on a whole list; in aElements
    // it would also move what earlier files had added.
    TOutlineElements placed(aElements.Parent());
    placed.AddContours(aContours);
    PlaceVectorImage(placed);
    aElements.AddElements(placed);
}

bool TActionOutlineImportFromFiles::importRaster(const QString &aFileName, TOutlineElements &aElements)
{
    // The stored settings are the starting values, which the dialog may change.
    TRasterTraceOptions options = TRasterTraceOptions::FromSettings(AppSettings());
    // The dialog reads the file itself; what is traced is the picture the
    // user ended with there, which need not be the file's.
    QImage image;
    if (fShowUI) {
        // If the dialog is wanted but there is no user interface, or it returns false, the import
        // fails without an exception.
        if (!fUI || !fUI->ImportRasterImage(aFileName, options, image))
            return false;
    } else {
        image = ReadRasterImage(aFileName);
    }
    // A picture too large for the factor asked is traced smaller, the
    // dialog's choice or the stored one alike.
    options.Resize = UsedRasterZoomPercent(options.Resize, image.width(), image.height());
    TBitmapTracer *tracer = BitmapTracer();
    if (!tracer)
        RaiseFontException(kNotSupported);
    TOutlineContours contours;
    // Contours enter aElements only after a successful trace, and without the placing step that
    // vector artwork gets.
    if (!tracer->Trace(image, options, fUI, contours))
        return false;
    aElements.AddContours(contours);
    return true;
}

// Without a user interface this does nothing, and the import still counts as failed. Only the
// file's name is shown, not its path.
void TActionOutlineImportFromFiles::askImportError(const QString &aFileName)
{
    if (!fUI)
        return;
    const QString name = QFileInfo(aFileName).fileName();
    const QString address = fUI->Settings().SupportForumAddress;
    const QString apology =
        QStringLiteral("Sorry for any inconvenience, but for some reason this version of Veltrane is not able to "
                       "import image %1. Please make sure you are using the latest release of Veltrane as available "
                       "on our website.")
            .arg(name);
    // Without a forum address there is nothing to offer.
    if (address.isEmpty()) {
        fUI->ShowMessage(apology);
        return;
    }
    const QString question =
        apology + QStringLiteral(" Would you like to visit our forum for more tips about importing images?");
    // The address is opened only on a clear yes; any other answer just closes the question.
    if (fUI->Ask(question, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TMsgDlgBtn::mbYes)
        fUI->OpenUrl(address);
}

} // namespace vt
