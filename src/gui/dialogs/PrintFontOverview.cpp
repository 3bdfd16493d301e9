/*
 * Prints a font's glyphs as a grid of labelled cells on a worker thread while a modal progress
 * window runs on the main thread. One routine, layOut, serves two passes: without a painter it
 * counts the pages, with one it draws them, so both passes have to step through the cells alike.
 * PrintFontOverview obtains the printer, builds the thread and shows the window, which sets the
 * callbacks and only then starts the thread. Progress and completion come back through
 * Synchronize. Cancelling asks the thread to terminate, and both the cell loop and the callbacks
 * check for that.
 */
#include "gui/dialogs/PrintFontOverview.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SelectedGlyphList.h"
#include "framework/Exception.h"
#include "framework/Format.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/utils.exceptions.h"
#include "gui/dialogs/PrinterChoice.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vt::dialogs {

namespace {

constexpr int kGlyphArea = 350; // dots at 600 dpi
constexpr int kLeft = 100;
constexpr int kTop = 200;
constexpr int kHeaderTop = 60;
const QString kPrintFace = QStringLiteral("Times New Roman");

void headerFont(QPainter &aPainter, int aPointSize)
{
    QFont font(kPrintFace, aPointSize);
    // Where the face is missing, another serif face stands in for it.
    font.setStyleHint(QFont::Serif);
    aPainter.setFont(font);
    aPainter.setPen(Qt::black);
    aPainter.setBrush(Qt::white);
}

} // namespace

// At 600 dpi the scale is 1, giving a label of 80, a cell of 350 x 430 and a spacing of 40. At 300
// dpi the label is 40, the width 175 and the height 0.5 * (350 + 40) = 195, so the height does not
// scale in proportion to the width.
TOverviewCellMetrics OverviewCellMetrics(int aDotsPerInch)
{
    const double scale = aDotsPerInch / 600.0;
    TOverviewCellMetrics cells;
    cells.LabelHeight = int(std::trunc(scale * 80));
    cells.CellWidth = int(std::trunc(scale * kGlyphArea));
    // The label height inside is the scaled one, as the cells have always been.
    cells.CellHeight = int(std::trunc(scale * (kGlyphArea + cells.LabelHeight)));
    cells.Spacing = int(std::trunc(scale * 40));
    return cells;
}

QString OverviewHeader(const QString &aFileName, bool aPrintSelection, int aPrinted, int aGlyphCount, int aPage,
                       int aPages)
{
    if (aPrintSelection)
        return Format(QStringLiteral("Font filename: %s - %d out of %d glyphs - Page: %d/%d"),
                      {aFileName, aPrinted, aGlyphCount, aPage, aPages});
    return Format(QStringLiteral("Font filename: %s - %d glyphs - Page: %d/%d"),
                  {aFileName, aGlyphCount, aPage, aPages});
}

QString OverviewJobTitle(const QString &aFileName)
{
    return QStringLiteral("Veltrane - ") + QFileInfo(aFileName).fileName() + QStringLiteral(" (Overview)");
}

// The label colour is taken from the application palette here, so that drawCell does not have to
// ask for it from the worker.
TPrintFontOverviewThread::TPrintFontOverviewThread(TFontContainer &aFont, const TSelectedGlyphList &aSelection,
                                                   const QString &aFileName, bool aPrintSelection, QPrinter &aPrinter)
    : TThreadEx(QStringLiteral("TPrintFontOverviewThread")), fFont(aFont), fSelection(aSelection),
      fFileName(aFileName), fPrintSelection(aPrintSelection), fPrinter(aPrinter),
      fLabelColor(QApplication::palette().color(QPalette::Button))
{
    // Resolution and cell sizes are read once, so the printer's resolution must be settled before
    // the thread is built.
    fDotsPerInch = fPrinter.resolution();
    fCells = OverviewCellMetrics(fDotsPerInch);
}

// The body works on this class's members and references, so it has to end before they are
// destroyed.
TPrintFontOverviewThread::~TPrintFontOverviewThread()
{
    Terminate();
    WaitFor();
}

int TPrintFontOverviewThread::printedCount() const
{
    return fPrintSelection ? fSelection.Count() : fFont.Count();
}

// Turns a position in print order, 0 to printedCount() - 1, into a glyph index of the font.
// Without a selection the two are the same.
int TPrintFontOverviewThread::glyphAt(int aPosition) const
{
    return fPrintSelection ? fSelection.Items(aPosition) : aPosition;
}

// The null painter turns layOut into a dry run that reports no progress; the page total of 0 is
// not used then.
int TPrintFontOverviewThread::CountPages()
{
    return layOut(nullptr, 0);
}

// The pages are counted first because each header shows the total. An exception is kept as text,
// and the finish is still signalled after it, so the window closes on failure too.
void TPrintFontOverviewThread::Execute()
{
    try {
        // Nothing to print starts no job; the window closes all the same.
        if (const int pages = CountPages(); pages > 0) {
            QPainter painter;
            if (!painter.begin(&fPrinter))
                throw Exception(QStringLiteral("The printer cannot start the job."));
            // The abort has to come while the painter is still active, since end() would complete
            // the job.
            layOut(&painter, pages);
            if (Terminated())
                fPrinter.abort();
            painter.end();
        }
    } catch (const std::exception &e) {
        // Reported by the caller once the progress window has closed.
        fErrorText = QString::fromUtf8(e.what());
    }
    // The flag is tested again inside the call, because a cancel may arrive before the main thread
    // gets to run it.
    if (!Terminated())
        Synchronize(QStringLiteral("TPrintFontOverviewThread.Finished"), [this] {
            if (!Terminated() && OnFinished)
                OnFinished();
        });
}

// Returns the number of the last page reached, or 0 without glyphs. With a 600 dpi area of 4900 x
// 7000 dots, x runs from 100 in steps of 390 up to 4550 and y from 200 in steps of 470 up to 6570.
// That makes 12 columns and 14 rows, so glyph 169 opens page 2. A break happens only when another
// glyph needs a place, so 168 glyphs leave no blank second page.
int TPrintFontOverviewThread::layOut(QPainter *aPainter, int aPages)
{
    const int count = printedCount();
    if (count < 1)
        return 0;
    const int width = fPrinter.width();
    const int height = fPrinter.height();
    if (aPainter)
        progress(0, count, aPages, 1);
    int x = kLeft;
    int y = kTop;
    int page = 1;
    for (int i = 0; i < count && !Terminated(); ++i) {
        if (i > 0) {
            x += fCells.CellWidth + fCells.Spacing;
        } else if (aPainter) {
            header(*aPainter, page, aPages, count);
        }
        if (x > width - fCells.CellWidth) {
            y += fCells.CellHeight + fCells.Spacing;
            if (y > height - fCells.CellHeight) {
                ++page;
                if (aPainter) {
                    fPrinter.newPage();
                    header(*aPainter, page, aPages, count);
                }
                y = kTop;
            }
            x = kLeft;
        }
        // Everything that moves x, y or page must stay above this line; otherwise the counted
        // total and the printed pages differ.
        if (!aPainter)
            continue;
        // A QRect made from two corners includes both, so at 600 dpi the cell covers 351 x 431
        // dots.
        drawCell(*aPainter, QRect(QPoint(x, y), QPoint(x + fCells.CellWidth, y + fCells.CellHeight)), glyphAt(i));
        progress(i + 1, count, aPages, page);
    }
    return page;
}

void TPrintFontOverviewThread::header(QPainter &aPainter, int aPage, int aPages, int aPrinted)
{
    headerFont(aPainter, 12);
    aPainter.drawText(QRect(kLeft, kHeaderTop, fPrinter.width() - kLeft, fCells.LabelHeight * 4),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      OverviewHeader(fFileName, fPrintSelection, aPrinted, fFont.Count(), aPage, aPages));
    // The 8 point size stays set on the painter: drawCell measures and draws the glyph names with
    // it until the next header.
    QFont font = aPainter.font();
    font.setPointSize(8);
    aPainter.setFont(font);
}

void TPrintFontOverviewThread::drawCell(QPainter &aPainter, const QRect &aCell, int aGlyphIndex)
{
    try {
        aPainter.save();
        QRect r = aCell;
        aPainter.fillRect(r, Qt::white);
        // A white margin of three dots, a label band, then the glyph area with a
        // frame four dots thick.
        r.adjust(4, 4, -4, -4);
        const QRect label(r.left(), r.top(), r.width(), fCells.LabelHeight);
        // The frame begins on the label band's last row, which leaves no gap between the two.
        r.setTop(label.bottom());
        aPainter.setPen(QPen(Qt::black, 1));
        aPainter.setBrush(fLabelColor);
        aPainter.drawRect(label);
        aPainter.setBrush(Qt::NoBrush);
        for (int frame = 0; frame < 4; ++frame) {
            aPainter.drawRect(r);
            r.adjust(1, 1, -1, -1);
        }
        aPainter.fillRect(r, Qt::white);

        TGlyphContainer *glyph = fFont.Items(aGlyphIndex);
        QString name = glyph->GlyphName();
        // Measuring against the printer gives widths in printer dots, the unit of the cell width.
        const QFontMetrics metrics(aPainter.font(), &fPrinter);
        // Long names are cut one character at a time and marked.
        if (fCells.CellWidth - metrics.horizontalAdvance(name) - 21 <= 0) {
            while (name.size() > 1 && fCells.CellWidth - metrics.horizontalAdvance(name + QStringLiteral("...")) - 21 <= 0)
                name.chop(1);
            name += QStringLiteral("...");
        }
        aPainter.setPen(Qt::black);
        aPainter.drawText(QRect(label.left() + 10, label.top() + 1, label.width() - 10, label.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);

        const TBaseLayer *shown = fFont.LayerInstance().Layer();
        // The instance must live until the drawing is done, as layer is only a plain pointer
        // obtained from it. With no layer to show, the cell keeps just its label and frame.
        const std::unique_ptr<TLayerInstance> instance =
            shown ? glyph->Layers().InstanceNeededEx(*shown) : nullptr;
        TBaseGlyphLayer *layer = instance ? instance->Layer() : nullptr;
        // The em size divides the scale below, so zero must not get through.
        if (layer && fFont.UnitsPerEm() > 0) {
            TOutlineBase &outline = *layer->Outline();
            const TDoubleRect ink = outline.BoundingBoxInk();
            TOutlinePositionScaleTransformData transform;
            // One em takes 65% of the inner height. At 600 dpi that height is 336, so 1000 units
            // per em give 218.4 / 1000 = 0.2184 dots per unit.
            transform.Scale = r.height() * 0.65 / fFont.UnitsPerEm();
            // Puts the left edge of the ink one side bearing past a fifth of the width. At 600 dpi
            // the fifth is 67 dots; ink starting at 150 with a bearing of 50 moves the origin left
            // by 22 dots (100 * 0.2184, rounded). The baseline lies a quarter of the height above
            // the bottom.
            transform.Origin = QPointF(
                r.left() + r.width() / 5 -
                    RoundToInt((qMin(ink.Left, ink.Right) - std::trunc(layer->Metrics().ValueLSB())) * transform.Scale),
                r.bottom() - RoundToInt(r.height() * 0.25));
            TOutlineDrawOptions options;
            fFont.InitOutlineDrawOptions(options, fDotsPerInch, gdmMonochrome, gomFMX_Winding, true, false);
            QPainterPath closed, open;
            const TCM matrix = transform.Matrix();
            for (int e = 0; e < outline.Elements().Count(); ++e)
                outline.Elements()[e]->AddToPath(closed, open, options, matrix);
            // Keeps a glyph larger than its cell from running over the frame, the label or the
            // neighbouring cells.
            aPainter.setClipRect(r);
            DrawItDirect::DrawOutlinePaths(aPainter, QSize(fPrinter.width(), fPrinter.height()), outline.Elements(),
                                           closed, transform, options, open);
        }
        // Undoes the clip, pen and brush, so that the next cell starts from the state the header
        // left.
        aPainter.restore();
    } catch (const std::exception &) {
        // One glyph that cannot be drawn leaves its cell empty; the others print.
        aPainter.restore();
        TExceptionHandler::StoreInfo(QStringLiteral("TPrintFontOverviewThread.DrawGrid1DrawCell"),
                                     QString::number(aGlyphIndex));
    }
}

void TPrintFontOverviewThread::progress(int aGlyph, int aGlyphs, int aPages, int aPage)
{
    Synchronize(QStringLiteral("TPrintFontOverviewThread.Progress"), [=, this] {
        if (!Terminated() && OnProgress)
            OnProgress(aGlyph, aGlyphs, aPages, aPage);
    });
}

TPrintAbortForm::TPrintAbortForm(QWidget *aOwner, TPrintFontOverviewThread &aThread)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      fThread(aThread)
{
    setObjectName(QStringLiteral("PrintAbortForm"));
    setWindowTitle(QStringLiteral("Printing"));
    setFixedSize(354, 103);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    fPage = new QLabel(QStringLiteral("0"), this);
    fPage->setObjectName(QStringLiteral("lblPageNumber"));
    fGlyph = new QLabel(QStringLiteral("Initialising..."), this);
    fGlyph->setObjectName(QStringLiteral("lblGlyphNumber"));
    grid->addWidget(new QLabel(QStringLiteral("Page number:"), this), 0, 0);
    grid->addWidget(fPage, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Printing glyph:"), this), 1, 0);
    grid->addWidget(fGlyph, 1, 1);
    layout->addLayout(grid);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setDefault(true);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    // The stop hangs on the rejected signal and not on this click, so rejecting the dialog by
    // other means stops the worker too.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel only tells the worker; it stops before the next glyph.
    connect(this, &QDialog::rejected, this, [this] { fThread.Terminate(); });
}

// A window can be shown more than once, but the thread may be started only once. Both callbacks
// are set before Start(), since the worker may report at once.
void TPrintAbortForm::showEvent(QShowEvent *aEvent)
{
    TKVBaseForm::showEvent(aEvent);
    if (fStarted)
        return;
    fStarted = true;
    fThread.OnProgress = [this](int aGlyph, int aGlyphs, int aPages, int aPage) {
        fPage->setText(Format(QStringLiteral("page %d out of %d pages"), {aPage, aPages}));
        fGlyph->setText(Format(QStringLiteral("glyph %d out of %d glyphs"), {aGlyph, aGlyphs}));
    };
    // accept() ends exec() without emitting rejected, so a normal finish does not call
    // Terminate().
    fThread.OnFinished = [this] { accept(); };
    fThread.Start();
}

void PrintFontOverview(QWidget *aOwner, TFontContainer &aFont, const TSelectedGlyphList &aSelection,
                       const QString &aFileName, bool aPrintSelection)
{
    const std::shared_ptr<QPrinter> printer = PrinterForJob(aOwner, OverviewJobTitle(aFileName), 0, false);
    if (!printer)
        return;
    TPrintFontOverviewThread thread(aFont, aSelection, aFileName, aPrintSelection, *printer);
    {
        // The callbacks refer to this form, yet it goes before the thread is waited for. After a
        // normal finish no further call follows, and after a cancel the terminated flag keeps both
        // callbacks from running.
        TPrintAbortForm form(aOwner, thread);
        form.AfterConstruction();
        form.exec();
    }
    // The worker writes the error text, so it is read only after the worker has ended.
    thread.WaitFor();
    if (!thread.ErrorText().isEmpty())
        QMessageBox::critical(aOwner, QStringLiteral("Print Font"), thread.ErrorText());
}

} // namespace vt::dialogs
