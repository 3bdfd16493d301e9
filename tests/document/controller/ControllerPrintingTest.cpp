// The controller's printing with a scripted user interface whose printer is a
// PDF writer: the print-font dialog's two choices, the font properties as a
// monospace text, the glyph page's placement (4000 dots per em, the advance
// box centred) drawn and printed, and the controller's texts registered and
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

namespace vt {
namespace {

struct TDocument {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    QTemporaryDir folder;
    TDocument()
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
    TDocument document;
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
    TDocument document;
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
    TDocument document;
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

TEST(ControllerPrinting, AGlyphIsPrintedAt600DpiAndTheJobAlwaysEnds)
{
    TDocument document;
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

TEST(ControllerTexts, TheUnitRegistersItsSeventeenTextsAndReleasesThem)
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
    EXPECT_EQ(registered.size() - before.size(), 17);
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
