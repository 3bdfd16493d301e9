// The glyph overview's printing: the cell grid at each resolution, the pages
// written (read back with pdftotext), Cancel, which aborts without the
// finished notice, and a failure, which is kept for the caller to show; and
// the Print Font dialog's range buttons and the Print Glyph dialog's options.
#include "gui/dialogs/PrintFontOverview.h"
#include "gui/dialogs/PrintForms.h"

#include "document/FontContainer.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <array>

using namespace vt;
using namespace vt::dialogs;

namespace {

// Checks overview printing from the layout helpers up to a real PDF, then the two print dialogs.
// The fixture loads a system font, selects three glyphs and points a PDF printer at a temporary
// folder; its tests build a thread over that state and hand it to Run, which starts it and waits.
// Progress callbacks are set before that start, and reports, ErrorText and the output file are
// compared after it. The dialog tests need neither font nor printer: they set controls between
// Initialize and Finalize and read the options afterwards.
TEST(PrintFontOverviewTest, CellsScaleWithTheResolution)
{
    struct TCase {
        int dpi, label, width, height, spacing;
    };
    // Label, width and spacing scale in step with the dpi: a width of 350 at 600 becomes 175 at
    // 300 and 700 at 1200. The height does not. It is the width plus 80, 20 and 320, a part that
    // quadruples when the resolution doubles, so 430 cannot simply be scaled.
    for (const TCase &c : {TCase{600, 80, 350, 430, 40}, TCase{300, 40, 175, 195, 20}, TCase{1200, 160, 700, 1020, 80}}) {
        const TOverviewCellMetrics cells = OverviewCellMetrics(c.dpi);
        EXPECT_EQ(cells.LabelHeight, c.label) << c.dpi;
        EXPECT_EQ(cells.CellWidth, c.width) << c.dpi;
        EXPECT_EQ(cells.CellHeight, c.height) << c.dpi;
        EXPECT_EQ(cells.Spacing, c.spacing) << c.dpi;
    }
    // With the selection flag off, the selected count of 3 stays out of the header; with it on, it
    // stands before the total of 7.
    EXPECT_EQ(OverviewHeader(QStringLiteral("/f/a.ttf"), false, 3, 7, 1, 2),
              QStringLiteral("Font filename: /f/a.ttf - 7 glyphs - Page: 1/2"));
    EXPECT_EQ(OverviewHeader(QStringLiteral("/f/a.ttf"), true, 3, 7, 2, 2),
              QStringLiteral("Font filename: /f/a.ttf - 3 out of 7 glyphs - Page: 2/2"));
    EXPECT_EQ(OverviewJobTitle(QStringLiteral("/f/a.ttf")), QStringLiteral("Veltrane - a.ttf (Overview)"));
}

// GoogleTest builds a new fixture for each test, so a changed output name or selection does not
// carry over to the next one.
struct TPrintFixture : ::testing::Test {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    QString fileName = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));

    void SetUp() override
    {
        manager->SetUI(&ui);
        // A fatal failure in SetUp keeps the test body from running, so no test prints from a font
        // that did not load.
        ASSERT_TRUE(manager->LoadFontFromFileEx(fileName).Succeeded());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        printer.setResolution(600);
        printer.setDocName(OverviewJobTitle(fileName));
        // The glyphs are selected out of order on purpose; the progress test expects rising
        // numbers all the same.
        for (int glyph : {3, 1, 2})
            manager->SelectedGlyphList().SetSelected(glyph, true);
    }
    // Runs the worker to its end; answers whether it told it finished.
    bool Run(TPrintFontOverviewThread &aThread)
    {
        bool finished = false;
        // The callback writes to a local by reference, which holds only because WaitFor comes
        // before the return.
        aThread.OnFinished = [&] { finished = true; };
        aThread.Start();
        aThread.WaitFor();
        return finished;
    }
};

TEST_F(TPrintFixture, TheSelectionPrintsOnOnePageWithItsHeader)
{
    TPrintFontOverviewThread thread(manager->FontContainer(), manager->SelectedGlyphList(), fileName, true, printer);
    EXPECT_EQ(thread.CountPages(), 1);
    QList<int> glyphs;
    thread.OnProgress = [&](int aGlyph, int aGlyphs, int aPages, int aPage) {
        glyphs << aGlyph;
        EXPECT_EQ(aGlyphs, 3);
        EXPECT_EQ(aPages, 1);
        EXPECT_EQ(aPage, 1);
    };
    EXPECT_TRUE(Run(thread));
    EXPECT_TRUE(thread.ErrorText().isEmpty()) << thread.ErrorText().toStdString();
    // Three glyphs give four reports, as the first one is 0.
    EXPECT_EQ(glyphs, (QList<int>{0, 1, 2, 3}));
    const test::ProgramRun text =
        test::runProgram(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("out.pdf")), QStringLiteral("-")});
    const QString printed = QString::fromUtf8(text.standardOutput);
    const int total = manager->FontContainer().Count();
    EXPECT_TRUE(printed.contains(QStringLiteral("Font filename: %1 - 3 out of %2 glyphs - Page: 1/1").arg(fileName).arg(total)))
        << printed.toStdString();
    const QString first = manager->FontContainer().Items(1)->GlyphName();
    EXPECT_TRUE(printed.contains(first)) << printed.toStdString();
    // The job title is document information, not page text, so pdfinfo has to read it instead of
    // pdftotext.
    const test::ProgramRun info =
        test::runProgram(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("out.pdf"))});
    EXPECT_TRUE(QString::fromUtf8(info.standardOutput).contains(QStringLiteral("Veltrane - DejaVuSans.ttf (Overview)")));
}

TEST_F(TPrintFixture, CancelAbortsWithoutTheFinishedNotice)
{
    TPrintFontOverviewThread thread(manager->FontContainer(), manager->SelectedGlyphList(), fileName, true, printer);
    int reports = 0;
    thread.OnProgress = [&](int, int, int, int) { ++reports; };
    // Terminating before the start takes timing out of the test: the request has to outlast Start,
    // and not even the opening report of 0 may arrive.
    thread.Terminate();
    EXPECT_FALSE(Run(thread));
    EXPECT_EQ(reports, 0);
}

TEST_F(TPrintFixture, NothingToPrintPrintsNoPage)
{
    // Selection printing with an empty selection counts no pages. The run still ends with the
    // finished notice, unlike Cancel, but leaves no file behind.
    TSelectedGlyphList none;
    TPrintFontOverviewThread thread(manager->FontContainer(), none, fileName, true, printer);
    EXPECT_EQ(thread.CountPages(), 0);
    EXPECT_TRUE(Run(thread));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
}

TEST_F(TPrintFixture, AJobThatCannotStartIsReportedAfterTheFinishedNotice)
{
    // The folder does not exist, so the job cannot begin. OnFinished is called even so, which
    // means a caller has to look at ErrorText before taking the notice as success.
    printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/out.pdf")));
    TPrintFontOverviewThread thread(manager->FontContainer(), manager->SelectedGlyphList(), fileName, true, printer);
    EXPECT_TRUE(Run(thread));
    EXPECT_FALSE(thread.ErrorText().isEmpty());
}

TEST(PrintFormsTest, TheRangeFollowsWhatIsPrinted)
{
    TPrintFontForm form(nullptr);
    form.AllowSelection = false;
    form.Initialize();
    EXPECT_TRUE(form.All->isEnabled());
    EXPECT_FALSE(form.Selected->isEnabled());
    // Entry 1 is the properties print, as fContent shows after Finalize. Choosing it disables All
    // too, while Selected was off from the start because AllowSelection is false.
    form.PrintWhat->setCurrentIndex(1);
    EXPECT_FALSE(form.All->isEnabled());
    form.Finalize();
    EXPECT_EQ(form.PrintOverviewOptions.fContent, TPrintFontContent::pfcProperties);

    TPrintFontForm selection(nullptr);
    selection.AllowSelection = true;
    selection.Initialize();
    selection.Selected->setChecked(true);
    selection.Finalize();
    EXPECT_EQ(selection.PrintOverviewOptions.fContent, TPrintFontContent::pfcOverview);
    EXPECT_TRUE(selection.PrintOverviewOptions.fPrintSelection);
}

TEST(PrintFormsTest, EachGlyphOptionGoesToItsOwnField)
{
    // Taking the check box as a pointer to member lets one body serve the four options. Each call
    // builds its own form, so no tick is left from the call before, and an array with exactly one
    // true entry would expose two options stored in each other's field.
    const auto chosen = [](QCheckBox *TPrintGlyphForm::*aBox) {
        TPrintGlyphForm form(nullptr);
        form.Initialize();
        (form.*aBox)->setChecked(true);
        form.Finalize();
        const TPrintGlyphOptions &o = form.PrintGlyphOptions;
        return std::array<bool, 4>{o.fPrintGrid, o.fPrintBearings, o.fShowNodes, o.fFill};
    };
    EXPECT_EQ(chosen(&TPrintGlyphForm::PrintGrid), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(chosen(&TPrintGlyphForm::PrintBearings), (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(chosen(&TPrintGlyphForm::PrintPoints), (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(chosen(&TPrintGlyphForm::FillOutlines), (std::array<bool, 4>{false, false, false, true}));
}

} // namespace
