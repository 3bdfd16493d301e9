// The controller's printing: the print-font dialog leads to the glyph
// overview (printed by the user interface's worker) or to the font's
// calculated properties as a monospace text document; the print-glyph dialog
// to one page per layer at 600 dots per inch. The printer is the user
// interface's (a QPrinter in the program, a PDF writer in tests), so the
// document never links widgets.
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/GlyphPrintPage.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QFileInfo>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace vt {

namespace {

// "Label", padded with blanks to at least 24 characters, ": " and the value.
QString propertyLine(const QString &aLabel, qint64 aValue)
{
    return aLabel.leftJustified(24, u' ') + QStringLiteral(": ") + QString::number(aValue);
}

// Ends the user interface's print job however the printing ended.
struct TPrintJob {
    TDocumentUI &ui;
    QPagedPaintDevice *printer;
    TPrintJob(TDocumentUI &aUI, const QString &aTitle, int aDotsPerInch)
        : ui(aUI), printer(aUI.BeginPrint(aTitle, aDotsPerInch))
    {
    }
    ~TPrintJob() { ui.EndPrint(); }
    TPrintJob(const TPrintJob &) = delete;
    TPrintJob &operator=(const TPrintJob &) = delete;
};

} // namespace

void TTrueTypeFontManager::PrintFont()
{
    TPrintFontChoice choice;
    if (!UI().ShowPrintFont(fSelectedGlyphList->Count() > 0, choice))
        return;
    if (choice.fContent == TPrintFontContent::pfcOverview)
        PrintFontOverview(choice.fPrintSelection);
    else
        PrintFontProperties();
}

void TTrueTypeFontManager::PrintFontOverview(bool aPrintSelection)
{
    UI().PrintFontOverview(aPrintSelection, *fFontContainer, *fSelectedGlyphList, fFileName);
}

std::unique_ptr<QTextDocument> TTrueTypeFontManager::FontPropertiesDocument() const
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Courier New"), 12);
    // Where that family is missing the font matcher takes another fixed-pitch one.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    document->setDefaultFont(font);
    const QString title = QStringLiteral("Font Properties - %1").arg(fFileName);
    TFontMaster *master = fFontContainer->FontMasters().DefaultMaster();
    if (!master) {
        document->setMetaInformation(QTextDocument::DocumentTitle, title);
        return document;
    }
    const TCalculatedProperties p = fFontContainer->CalcCalculatedProperties(*master);
    const TDoubleRect &box = p.BoundingBoxInfo.BoundingBox;
    const QStringList lines = {
        propertyLine(QStringLiteral("NumGlyphs"), fFontContainer->Count()),
        propertyLine(QStringLiteral("MaxPoints"), p.MaxPoints),
        propertyLine(QStringLiteral("MaxContours"), p.MaxContours),
        propertyLine(QStringLiteral("MaxCompositePoints"), p.MaxCompositePoints),
        propertyLine(QStringLiteral("MaxCompositeContours"), p.MaxCompositeContours),
        propertyLine(QStringLiteral("MaxComponentElements"), p.MaxComponentElements),
        propertyLine(QStringLiteral("MaxComponentDepth"), p.MaxComponentDepth),
        propertyLine(QStringLiteral("MaxSizeOfInstructions"), p.MaxSizeOfInstructions),
        propertyLine(QStringLiteral("X Minimum for all glyph bounding boxes"), RoundToInt(box.Left)),
        propertyLine(QStringLiteral("X Maximum for all glyph bounding boxes"), RoundToInt(box.Right)),
        propertyLine(QStringLiteral("Y Minimum for all glyph bounding boxes"), RoundToInt(qMin(box.Top, box.Bottom))),
        propertyLine(QStringLiteral("Y Maximum for all glyph bounding boxes"), RoundToInt(qMax(box.Top, box.Bottom))),
        propertyLine(QStringLiteral("AdvanceWidthMax"), p.AdvanceWidthMax),
        propertyLine(QStringLiteral("MinLeftSideBearing"), p.MinLeftSideBearing),
        propertyLine(QStringLiteral("MinRightSideBearing"), p.MinRightSideBearing),
        propertyLine(QStringLiteral("xMaxExtent"), p.MaxXExtent),
        propertyLine(QStringLiteral("FirstCharIndex"), p.FirstCharacter),
        propertyLine(QStringLiteral("LastCharIndex"), p.LastCharacter),
    };
    document->setPlainText(lines.join(u'\n'));
    // Setting the text clears the title, so it comes after.
    document->setMetaInformation(QTextDocument::DocumentTitle, title);
    return document;
}

void TTrueTypeFontManager::PrintFontProperties()
{
    const std::unique_ptr<QTextDocument> document = FontPropertiesDocument();
    const TPrintJob job(UI(), document->metaInformation(QTextDocument::DocumentTitle), 0);
    if (job.printer)
        document->print(job.printer);
}

void TTrueTypeFontManager::PrintGlyph(TBaseGlyphLayer &aLayer)
{
    const TGlyphLayerSelection &selection = aLayer.Selection();
    const bool canPrintSelection = aLayer.Outline()->Elements().Count() > 0 &&
                                   (!selection.ElementSelection().IsEmpty() || !selection.PointSelection().IsEmpty());
    TPrintGlyphOptions options;
    if (UI().ShowPrintGlyph(canPrintSelection, options))
        PrintGlyphLayer(aLayer, options);
}

void TTrueTypeFontManager::PrintGlyphLayer(TBaseGlyphLayer &aLayer, const TPrintGlyphOptions &aOptions)
{
    const QString title =
        QStringLiteral("Veltrane - ") + QFileInfo(fFileName).fileName() + QStringLiteral(" - Glyph");
    const TPrintJob job(UI(), title, kGlyphPrintDotsPerInch);
    if (!job.printer)
        return;
    QPainter painter;
    if (!painter.begin(job.printer))
        return;
    // The painter ends the document when it goes, also when drawing raises.
    PaintGlyphPage(painter, QSize(job.printer->width(), job.printer->height()), aLayer, aOptions, fFileName);
}

} // namespace vt
