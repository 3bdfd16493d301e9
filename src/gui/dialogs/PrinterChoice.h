// The printer of a print job. Normally the system's current printer (CUPS),
// whose page setup the "&Setup..." buttons change for the rest of the run.
// With VELTRANE_TEST_PRINT_PDF=<file> every job is written to that file as a
// PDF instead (600 dots per inch, A4 portrait, the job's title as document
// name) and the system's print dialog is never shown, so that a test can read
// what was printed; the program's own print dialogs still show.
#pragma once

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace vt::dialogs {

// The PDF file of the test hook; empty when printing goes to the printer.
QString TestPrintFile();
// The system's current printer, made on first use.
QPrinter &CurrentPrinter();
// The page setup dialog on the current printer; true after OK.
bool ShowPageSetup(QWidget *aOwner);
// The printer for one job titled aJobTitle, at aDotsPerInch (0: the
// printer's own). With aAsk the print dialog comes first; none after Cancel.
std::shared_ptr<QPrinter> PrinterForJob(QWidget *aOwner, const QString &aJobTitle, int aDotsPerInch, bool aAsk);

} // namespace vt::dialogs
