// The controller's printing with a scripted user interface whose printer is a
// PDF writer: the print-font dialog's two choices, the font properties as a
// monospace text, the glyph page's placement (4000 dots per em, the advance
// box centred) drawn and printed, with the grid and the bearings when asked
// (also read back from the PDF), and the controller's texts registered and
// released with their unit.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/GlyphPrintPage.h"
#include "document/controller/ControllerProject.h"
#include "document/controller/ControllerTexts.h"
#include "framework/localization/TranslationRepository.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vt {
namespace {

struct TPrintingDocument {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    QTemporaryDir folder;
    TPrintingDocument()
    {
        manager->SetUI(&ui);
        ui.PrinterFile = folder.filePath(QStringLiteral("printed.pdf"));
    }
    void Open(const QString &aFont)
    {
        ASSERT_TRUE(manager->LoadFontFromFileEx(test::systemFont(aFont)).Succeeded());
    }
    TGlyphLayerMaster &Layer(const QString &aGlyphName) const
    {
        TGlyphContainer *glyph = nullptr;
        EXPECT_TRUE(manager->FontContainer().GlyphByName(aGlyphName, glyph));
        return *glyph->Layers().DefaultMaster();
    }
    QByteArray Printed() const
    {
        QFile file(ui.PrinterFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// How the PDF writer stores a text in the document information.
QByteArray pdfText(const QString &aText)
{
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : aText)
        bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    return bytes;
}

TEST(ControllerPrinting, TheFontDialogPrintsTheOverviewOrTheProperties)
{
    TPrintingDocument document;
    document.Open(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    QList<bool> offered;
    document.ui.OnPrintFont = [&offered](bool aCanPrintSelection, TPrintFontChoice &aChoice) {
        offered << aCanPrintSelection;
        aChoice.fPrintSelection = aCanPrintSelection;
        return true;
    };
    document.manager->PrintFont();
    document.manager->SelectedGlyphList().SetSelected(3, true);
    document.manager->SelectedGlyphList().SetSelected(7, true);
    document.manager->PrintFont();
    EXPECT_EQ(offered, (QList<bool>{false, true}));
    ASSERT_EQ(document.ui.OverviewsPrinted.size(), 2);
    EXPECT_FALSE(document.ui.OverviewsPrinted[0].fPrintSelection);
    EXPECT_TRUE(document.ui.OverviewsPrinted[1].fPrintSelection);
    EXPECT_EQ(document.ui.OverviewsPrinted[1].fSelectedCount, 2);
    EXPECT_EQ(document.ui.OverviewsPrinted[1].fFileName, document.manager->Filename());
    EXPECT_TRUE(document.ui.PrintJobTitles.isEmpty());

    document.ui.OnPrintFont = [](bool, TPrintFontChoice &aChoice) {
        aChoice.fContent = TPrintFontContent::pfcProperties;
        return true;
    };
    document.manager->PrintFont();
    EXPECT_EQ(document.ui.PrintJobTitles, QStringList{"Font Properties - " + document.manager->Filename()});
    EXPECT_EQ(document.ui.EndedPrintJobs, 1);
    EXPECT_TRUE(document.Printed().startsWith("%PDF"));

    document.ui.OnPrintFont = {};
    document.manager->PrintFont();
    EXPECT_EQ(document.ui.OverviewsPrinted.size(), 2);
    EXPECT_EQ(document.ui.EndedPrintJobs, 1);
}

TEST(ControllerPrinting, PropertiesAreLabelledLinesInAFixedPitchFamily)
{
    TPrintingDocument document;
    document.Open(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const std::unique_ptr<QTextDocument> text = document.manager->FontPropertiesDocument();
    EXPECT_EQ(text->metaInformation(QTextDocument::DocumentTitle), "Font Properties - " + document.manager->Filename());
    EXPECT_TRUE(QFontInfo(text->defaultFont()).fixedPitch()) << QFontInfo(text->defaultFont()).family().toStdString();
    EXPECT_EQ(text->defaultFont().pointSize(), 12);
    const QStringList lines = text->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 18);
    const char *const labels[] = {"NumGlyphs", "MaxPoints", "MaxContours", "MaxCompositePoints",
                                  "MaxCompositeContours", "MaxComponentElements", "MaxComponentDepth",
                                  "MaxSizeOfInstructions", "X Minimum for all glyph bounding boxes",
                                  "X Maximum for all glyph bounding boxes", "Y Minimum for all glyph bounding boxes",
                                  "Y Maximum for all glyph bounding boxes", "AdvanceWidthMax", "MinLeftSideBearing",
                                  "MinRightSideBearing", "xMaxExtent", "FirstCharIndex", "LastCharIndex"};
    for (int i = 0; i < 18; ++i) {
        const QString label = QString::fromLatin1(labels[i]);
        EXPECT_TRUE(lines[i].startsWith(label.leftJustified(24) + ": ")) << lines[i].toStdString();
    }
    // DejaVu Sans: its glyph count and its font box as its head table has them.
    EXPECT_EQ(lines[0], "NumGlyphs               : " + QString::number(document.manager->FontContainer().Count()));
    EXPECT_EQ(lines[8], "X Minimum for all glyph bounding boxes: -2090");
    EXPECT_EQ(lines[9], "X Maximum for all glyph bounding boxes: 3673");
    EXPECT_EQ(lines[10], "Y Minimum for all glyph bounding boxes: -948");
    EXPECT_EQ(lines[11], "Y Maximum for all glyph bounding boxes: 2524");
}

TEST(ControllerPrinting, TheGlyphPageHasFourThousandDotsPerEmAndACentredAdvance)
{
    const QSize letter(5100, 6600);
    const struct {
        int unitsPerEm;
        double advance, leftSideBearing, inkLeft;
        double scale;
        QPoint origin;
    } cases[] = {
        // 1229 units are 2400.39 dots: 2400 whole dots, centred.
        {2048, 1229, 150, 150, 4000.0 / 2048, {1350, 4950}},
        {1000, 600, 50, 50, 4, {1350, 4950}},
        // An ink edge right of the side bearing moves the origin left by as much.
        {2048, 1229, 150, 200, 4000.0 / 2048, {1350 - 98, 4950}},
        // An odd rest is halved downwards.
        {1000, 600.2, 0, 0, 4, {1349, 4950}},
    };
    for (const auto &c : cases) {
        const TGlyphPrintPlacement placement =
            GlyphPrintPlacement(letter, c.unitsPerEm, c.advance, c.leftSideBearing, c.inkLeft);
        EXPECT_DOUBLE_EQ(placement.Scale, c.scale) << c.unitsPerEm;
        EXPECT_EQ(placement.Origin, c.origin) << c.unitsPerEm << " " << c.inkLeft;
    }
}

// The first and last column holding ink between two rows.
std::pair<int, int> inkColumns(const QImage &aPage, int aTop, int aBottom)
{
    int first = aPage.width(), last = -1;
    for (int y = aTop; y < aBottom; ++y) {
        const uchar *row = aPage.constScanLine(y);
        for (int x = 0; x < aPage.width(); ++x)
            if (row[x] < 128) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    }
    return {first, last};
}

TEST(ControllerPrinting, AGlyphOfA2048UnitFontIsDrawnCentredAtItsScale)
{
    TPrintingDocument document;
    document.Open(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_EQ(document.manager->FontContainer().UnitsPerEm(), 2048);
    TGlyphLayerMaster &layer = document.Layer(QStringLiteral("H"));
    const TDoubleRect ink = layer.Outline()->BoundingBoxInk();
    const double scale = 4000.0 / 2048;

    // A letter page at 600 dots per inch, so the texts have their printed size.
    QImage page(5100, 6600, QImage::Format_Grayscale8);
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PaintGlyphPage(painter, page.size(), layer, TPrintGlyphOptions{}, QStringLiteral("/fonts/DejaVuSans.ttf"));
    }
    const TGlyphPrintPlacement placement = GlyphPrintPlacement(page.size(), 2048, layer.Metrics().AdvanceWidth(),
                                                               layer.Metrics().ValueLSB(), ink.Left);
    EXPECT_NEAR(placement.Origin.x() + layer.Metrics().AdvanceWidth() * scale / 2, 2550, 1);
    const int top = placement.Origin.y() - int(qMax(ink.Top, ink.Bottom) * scale);
    const int bottom = placement.Origin.y() - int(qMin(ink.Top, ink.Bottom) * scale);
    // The stroke is 8 dots wide, half of it outside the outline.
    const auto [first, last] = inkColumns(page, top + 20, bottom - 20);
    EXPECT_NEAR(first, placement.Origin.x() + ink.Left * scale, 6);
    EXPECT_NEAR(last, placement.Origin.x() + ink.Right * scale, 6);
    // Nothing of the texts reaches into the glyph's rows, and both are there.
    EXPECT_NE(inkColumns(page, 32, 300).second, -1);
    EXPECT_NE(inkColumns(page, 6300, 6600).second, -1);
}

// Whether any pixel of the rectangle is darker than aBelow.
bool anyDarker(const QImage &aPage, const QRect &aRect, int aBelow)
{
    for (int y = aRect.top(); y <= aRect.bottom(); ++y)
        for (int x = aRect.left(); x <= aRect.right(); ++x)
            if (qGray(aPage.pixel(x, y)) < aBelow)
                return true;
    return false;
}

TEST(ControllerPrinting, TheGridAndTheBearingsArePrintedWhenAsked)
{
    TPrintingDocument document;
    document.Open(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    TGlyphLayerMaster &layer = document.Layer(QStringLiteral("H"));
    const double scale = 4000.0 / 2048;
    const QSize size(5100, 6600);
    const TGlyphPrintPlacement placement =
        GlyphPrintPlacement(size, 2048, layer.Metrics().AdvanceWidth(), layer.Metrics().ValueLSB(),
                            layer.Outline()->BoundingBoxInk().Left);
    // Rows between the top text and the glyph's top, nothing else there.
    const int top = 900, bottom = placement.Origin.y() - int(1700 * scale);
    ASSERT_LT(top + 200, bottom);
    const int leftBearing = placement.Origin.x() + int(std::lround(layer.Metrics().PosLSB() * scale));
    const int rightBearing = placement.Origin.x() + int(std::lround(layer.Metrics().PosRSB() * scale));
    // Left of the left bearing: only the grid can reach it.
    const QRect gridOnly(100, top, leftBearing - 300, bottom - top);
    const struct {
        bool grid, bearings;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        QImage page(size, QImage::Format_Grayscale8);
        page.setDotsPerMeterX(23622);
        page.setDotsPerMeterY(23622);
        page.fill(Qt::white);
        TPrintGlyphOptions options;
        options.fPrintGrid = c.grid;
        options.fPrintBearings = c.bearings;
        {
            QPainter painter(&page);
            PaintGlyphPage(painter, size, layer, options, QStringLiteral("/fonts/DejaVuSans.ttf"));
        }
        const std::string label = std::to_string(c.grid) + std::to_string(c.bearings);
        // The grid is light grey: darker than the paper, lighter than the ink.
        EXPECT_EQ(anyDarker(page, gridOnly, 250), c.grid) << label;
        EXPECT_FALSE(anyDarker(page, gridOnly, 128)) << label;
        for (const int x : {leftBearing, rightBearing})
            EXPECT_EQ(anyDarker(page, QRect(x - 4, top, 9, bottom - top), 128), c.bearings) << label << " at " << x;
        // One grid line runs through the origin, along the baseline.
        EXPECT_EQ(anyDarker(page, QRect(100, placement.Origin.y() - 2, 200, 5), 250), c.grid) << label;
    }
}

// The printed PDF's first page as a grey image at 150 dots per inch.
QImage rasterised(const QString &aPdf)
{
    const QString prefix = aPdf + QStringLiteral(".page");
    test::runChecked(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                      // Crisp lines, none thinner than a pixel, so each line is one run of pixels.
                      QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                      QStringLiteral("-thinlinemode"), QStringLiteral("solid"), aPdf, prefix});
    return QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

TEST(ControllerPrinting, ThePrintedPdfShowsTheGridAndTheBearings)
{
    TPrintingDocument document;
    document.Open(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    TGlyphLayerMaster &layer = document.Layer(QStringLiteral("o"));
    TPrintGlyphOptions chosen;
    document.ui.OnPrintGlyph = [&chosen](bool, TPrintGlyphOptions &aOptions) {
        aOptions = chosen;
        return true;
    };
    const QString plainFile = document.folder.filePath(QStringLiteral("plain.pdf"));
    document.ui.PrinterFile = plainFile;
    document.manager->PrintGlyph(layer);
    chosen.fPrintGrid = chosen.fPrintBearings = true;
    const QString guidesFile = document.folder.filePath(QStringLiteral("guides.pdf"));
    document.ui.PrinterFile = guidesFile;
    document.manager->PrintGlyph(layer);
    const QImage plain = rasterised(plainFile), guides = rasterised(guidesFile);
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(plain.size(), guides.size());

    // Lines that the plain page lacks: rows across most of the width (the
    // grid) and columns dark over more than a third of the height (the dashed
    // bearings).
    int gridRows = 0, bearingColumns = 0;
    for (int y = 0; y < plain.height(); ++y) {
        int added = 0;
        for (int x = 0; x < plain.width(); ++x)
            added += qGray(guides.pixel(x, y)) < 250 && qGray(plain.pixel(x, y)) >= 250;
        gridRows += added > plain.width() * 3 / 4;
    }
    for (int x = 0; x < plain.width(); ++x) {
        int added = 0;
        for (int y = 0; y < plain.height(); ++y)
            added += qGray(guides.pixel(x, y)) < 128 && qGray(plain.pixel(x, y)) >= 250;
        bearingColumns += added > plain.height() / 3;
    }
    // 100-unit steps of 2048 are 195 dots at 600 dpi: more than twenty rows
    // of lines fit between the texts.
    EXPECT_GT(gridRows, 20);
    EXPECT_GE(bearingColumns, 2);
}

TEST(ControllerPrinting, AGlyphIsPrintedAt600DpiAndTheJobAlwaysEnds)
{
    TPrintingDocument document;
    document.Open(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    TGlyphLayerMaster &layer = document.Layer(QStringLiteral("a"));
    QList<bool> offered;
    document.ui.OnPrintGlyph = [&offered](bool aCanPrintSelection, TPrintGlyphOptions &aOptions) {
        offered << aCanPrintSelection;
        aOptions.fShowNodes = true;
        return true;
    };
    document.manager->PrintGlyph(layer);
    const QByteArray pdf = document.Printed();
    layer.Selection().AddElementSelection(0);
    document.ui.PrinterFile.clear(); // no printer: nothing is drawn, the job still ends
    document.manager->PrintGlyph(layer);
    EXPECT_EQ(offered, (QList<bool>{false, true}));
    const QString title = "Veltrane - " + QFileInfo(document.manager->Filename()).fileName() + " - Glyph";
    EXPECT_EQ(document.ui.PrintJobTitles, (QStringList{title, title}));
    EXPECT_EQ(document.ui.PrintResolutions, (QList<int>{600, 600}));
    EXPECT_EQ(document.ui.EndedPrintJobs, 2);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains(pdfText(title))) << "the job title is the document's";

    document.ui.OnPrintGlyph = {};
    document.manager->PrintGlyph(layer);
    EXPECT_EQ(document.ui.EndedPrintJobs, 2);
}

TEST(ControllerTexts, TheUnitRegistersItsNineteenTextsAndReleasesThem)
{
    const bool ownManager = LanguageManager() == nullptr;
    if (ownManager)
        CreateLanguageManager();
    const auto names = [] {
        QStringList dialogs;
        for (const TSnippetRec &snippet : LanguageManager()->Collector().SnippetRecs())
            if (snippet.Name.startsWith("Dialogs."))
                dialogs << snippet.Name;
        return dialogs;
    };
    const QStringList before = names();
    InitializeControllerTextsUnit();
    const QStringList registered = names();
    EXPECT_EQ(registered.size() - before.size(), 19);
    for (const char *key : {"Dialogs.ConfirmDeleteAnchorsCaption", "Dialogs.OpenFileImage", "Dialogs.LoadFontFile",
                            "Dialogs.TestPrepareFont", "Dialogs.GenerateContours", "Dialogs.ImportGlyphsPackage"})
        EXPECT_TRUE(registered.contains(key)) << key;
    EXPECT_EQ(SnippetText(SPerformTransformation), "Performing transformation");
    FinalizeControllerTextsUnit();
    EXPECT_EQ(names(), before);
    if (ownManager)
        FreeLanguageManager();
}

} // namespace
} // namespace vt
