// The glyph overview printed as a grid of cells: the worker that lays the
// pages out and prints them (TPrintFontOverviewThread) and the progress window
// that shows how far it got and can cancel it (TPrintAbortForm). Positions
// are printer dots; a cell's glyph area is 350 x 350 dots at 600 dpi, scaled
// to the printer's resolution, with its label band above.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "framework/threading.threadex.h"

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QPainter;
class QPrinter;

namespace vt {
class TFontContainer;
class TSelectedGlyphList;
}

namespace vt::dialogs {

struct TOverviewCellMetrics {
    int LabelHeight = 0;
    int CellWidth = 0;
    int CellHeight = 0;
    int Spacing = 0; // between cells, across and down
};
TOverviewCellMetrics OverviewCellMetrics(int aDotsPerInch);

// The header of each page; aFileName is the full path.
QString OverviewHeader(const QString &aFileName, bool aPrintSelection, int aPrinted, int aGlyphCount, int aPage,
                       int aPages);

// "Veltrane - <file name> (Overview)".
QString OverviewJobTitle(const QString &aFileName);

class TPrintFontOverviewThread : public TThreadEx {
public:
    // Current glyph, number of glyphs, number of pages, current page.
    using TProgressEvent = std::function<void(int, int, int, int)>;

    // aPrinter must be titled already and outlive the thread's body.
    TPrintFontOverviewThread(TFontContainer &aFont, const TSelectedGlyphList &aSelection, const QString &aFileName,
                             bool aPrintSelection, QPrinter &aPrinter);
    ~TPrintFontOverviewThread() override;

    // Set on the main thread before the start; called there. Neither is called
    // once the thread was told to terminate.
    TProgressEvent OnProgress;
    std::function<void()> OnFinished;

    // The pages a run would print; 0 when there is nothing to print.
    int CountPages();
    // The message of what ended the printing early; empty when nothing did.
    const QString &ErrorText() const { return fErrorText; }

protected:
    void Execute() override;

private:
    int layOut(QPainter *aPainter, int aPages);
    void header(QPainter &aPainter, int aPage, int aPages, int aPrinted);
    void drawCell(QPainter &aPainter, const QRect &aCell, int aGlyphIndex);
    void progress(int aGlyph, int aGlyphs, int aPages, int aPage);
    int printedCount() const;
    int glyphAt(int aPosition) const;

    TFontContainer &fFont;
    const TSelectedGlyphList &fSelection;
    QString fFileName;
    bool fPrintSelection;
    QPrinter &fPrinter;
    TOverviewCellMetrics fCells;
    int fDotsPerInch = 600;
    QColor fLabelColor;
    QString fErrorText;
};

// "Printing": the progress of the overview's worker; starts it when shown,
// closes with OK when it finishes; Cancel stops it (the job is aborted).
class TPrintAbortForm : public TKVBaseForm {
    Q_OBJECT
public:
    TPrintAbortForm(QWidget *aOwner, TPrintFontOverviewThread &aThread);

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    TPrintFontOverviewThread &fThread;
    QLabel *fPage;
    QLabel *fGlyph;
    bool fStarted = false;
};

// Prints the overview under the progress window and shows what went wrong
// once that has closed.
void PrintFontOverview(QWidget *aOwner, TFontContainer &aFont, const TSelectedGlyphList &aSelection,
                       const QString &aFileName, bool aPrintSelection);

} // namespace vt::dialogs
