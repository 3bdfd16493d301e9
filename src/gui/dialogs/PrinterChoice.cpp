/*
 * Supplies the printer of a job: normally one printer object shared by the whole run, which the
 * page setup dialog also works on, or a new PDF printer for each job when the test variable names
 * a file.
 */
#include "gui/dialogs/PrinterChoice.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace vt::dialogs {

namespace {

constexpr int kTestPrintDotsPerInch = 600;

} // namespace

QString TestPrintFile()
{
    return qEnvironmentVariable("VELTRANE_TEST_PRINT_PDF");
}

// The static is built on the first call and not at program start, because a QPrinter needs the
// application object to exist.
QPrinter &CurrentPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool ShowPageSetup(QWidget *aOwner)
{
    QPageSetupDialog dialog(&CurrentPrinter(), aOwner);
    return dialog.exec() == QDialog::Accepted;
}

std::shared_ptr<QPrinter> PrinterForJob(QWidget *aOwner, const QString &aJobTitle, int aDotsPerInch, bool aAsk)
{
    const QString testFile = TestPrintFile();
    if (!testFile.isEmpty()) {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(testFile);
        printer->setResolution(kTestPrintDotsPerInch);
        // Without margins the printable area is the whole sheet.
        printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        printer->setDocName(aJobTitle);
        return printer;
    }
    // The current printer outlives the job; the pointer only lends it.
    std::shared_ptr<QPrinter> printer(&CurrentPrinter(), [](QPrinter *) {});
    printer->setDocName(aJobTitle);
    if (aDotsPerInch > 0)
        printer->setResolution(aDotsPerInch);
    // Cancel returns a null pointer, which callers must check before they print.
    if (aAsk) {
        QPrintDialog dialog(printer.get(), aOwner);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
    }
    return printer;
}

} // namespace vt::dialogs
