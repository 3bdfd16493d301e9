/*
 * Shows two glyph runs that the owner lends to the window: the complete run's trace fills the
 * tree, and the break point run is drawn into a bitmap below it. FillProofing rebuilds the rows,
 * ApplyFilter hides those that no picked glyph was involved in, and UpdatePreview renders the
 * drawing. The buttons, a double click and the space bar end in SetBreakPoint, which asks the
 * owner through OnSetBreakPoint; the owner answers with new runs through the two Update methods.
 * While the window is hidden nothing is filled or drawn, and showEvent catches up.
 */
#include "gui/otdesigner/OpenTypeDesignerProofingForm.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "gui/otdesigner/DesignerTestLog.h"
#include "gui/otdesigner/ProofingTraceModel.h"
#include "gui/otdesigner/ToolWindowPosition.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/MainFormPosition.h"
#include "gui/shell/PreviewShaping.h"
#include "layout/shaping/DrawItDirect.glyphrun.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRubberBand>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vt::otdesigner {

namespace {

// Read by the constructor and written by the destructor; the two must use the same key for the
// window to come back to its place.
constexpr char kProofingPositionKey[] = "Software/Karvello/Veltrane/15.0/Position/OTLP";
// In pixels at 96 ppi, like the drag distance below. The drawing scales it to the screen: at 144
// ppi the margin is 15.
constexpr int kProofingMargin = 10;
constexpr int kPickDragDistance = 3;

// The step buttons' pictures, drawn in the manner of a player's controls so
// that the two "Item" buttons (one arrow) and the two "Lookup" buttons (two
// arrows) read apart: triangles pointing left or right and bars, each given
// by its left and right edge as shares of the picture's width.
struct TStepShape {
    // The kind also decides which edge carries an arrow's tip: fFrom for Left, fTo for Right.
    enum TKind { Left, Right, Bar } fKind;
    double fFrom;
    double fTo;
};

// A name that is not in the table gives a null icon, so an action without a picture shows its
// caption alone.
QIcon StepIcon(const QString &aName)
{
    static const QHash<QString, QList<TStepShape>> kShapes{
        {QStringLiteral("mm-Pause"), {{TStepShape::Bar, 0.22, 0.42}, {TStepShape::Bar, 0.58, 0.78}}},
        {QStringLiteral("mm-First"), {{TStepShape::Bar, 0.15, 0.3}, {TStepShape::Left, 0.3, 0.85}}},
        {QStringLiteral("mm-Rewind"), {{TStepShape::Left, 0.05, 0.5}, {TStepShape::Left, 0.5, 0.95}}},
        {QStringLiteral("mm-Back"), {{TStepShape::Left, 0.25, 0.75}}},
        {QStringLiteral("mm-Forward"), {{TStepShape::Right, 0.25, 0.75}}},
        {QStringLiteral("mm-Fast Forward"), {{TStepShape::Right, 0.05, 0.5}, {TStepShape::Right, 0.5, 0.95}}},
        {QStringLiteral("mm-Last"), {{TStepShape::Right, 0.15, 0.7}, {TStepShape::Bar, 0.7, 0.85}}},
    };
    const auto shapes = kShapes.constFind(aName);
    if (shapes == kShapes.cend())
        return {};
    QIcon icon;
    // Several sizes let the icon serve larger buttons and denser screens without scaling up the
    // smallest picture.
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3d, 0x3d, 0x45));
        const double top = size * 0.2;
        const double bottom = size * 0.8;
        for (const TStepShape &shape : *shapes) {
            const double from = size * shape.fFrom;
            const double to = size * shape.fTo;
            QPainterPath path;
            if (shape.fKind == TStepShape::Bar) {
                path.addRect(QRectF(from, top, to - from, bottom - top));
            } else {
                // The path runs from the back edge to the tip at half height and back. A Right
                // arrow from 0.25 to 0.75 at size 16 has its back at 4 and its tip at 12.
                const double tip = shape.fKind == TStepShape::Left ? from : to;
                const double back = shape.fKind == TStepShape::Left ? to : from;
                path.moveTo(back, top);
                path.lineTo(tip, (top + bottom) / 2);
                path.lineTo(back, bottom);
                path.closeSubpath();
            }
            painter.drawPath(path);
        }
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// These words go into the test log written by LogState; the window itself does not show them.
const char *BreakPointStateText(TBreakPointState aState)
{
    switch (aState) {
    case bpsProcessed: return "processed";
    case bpsAtBreakPoint: return "at";
    case bpsIgnored: return "ignored";
    default: return "none";
    }
}

} // namespace

// The order of construction matters. The actions come first because the preview panel puts
// acSpecialFill on its own tool bar, the stored settings are applied before the signals are
// connected, and the preview height is worked out only once the panel's widgets exist.
TOpenTypeDesignerProofingForm::TOpenTypeDesignerProofingForm(QWidget *aOwner,
                                                             const TBaseLayerInstance &aBaseLayerInstance,
                                                             TTrueTypeFontManager &aFontManager,
                                                             shell::TAppSettings &aSettings)
    : QWidget(aOwner, Qt::Tool), fBaseLayerInstance(aBaseLayerInstance), fFontManager(aFontManager),
      fSettings(aSettings), fModel(new TProofingTraceModel(this))
{
    setObjectName(QStringLiteral("OpenTypeDesignerProofingForm"));
    setWindowTitle(QStringLiteral("Proofing"));
    resize(520, 640);
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setIconSize(QSize(16, 16));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    acBreakpoint = MakeAction("acBreakpoint", QStringLiteral("Selected"), QStringLiteral("mm-Pause"), false);
    acRestart = MakeAction("acRestart", QStringLiteral("Restart"), QStringLiteral("mm-First"), false);
    acPreviousLookup = MakeAction("acPreviousLookup", QStringLiteral("Lookup"), QStringLiteral("mm-Rewind"), false);
    acPreviousMatch = MakeAction("acPreviousMatch", QStringLiteral("Item"), QStringLiteral("mm-Back"), false);
    acNextMatch = MakeAction("acNextMatch", QStringLiteral("Item"), QStringLiteral("mm-Forward"), false);
    acNextLookup = MakeAction("acNextLookup", QStringLiteral("Lookup"), QStringLiteral("mm-Fast Forward"), false);
    acComplete = MakeAction("acComplete", QStringLiteral("Complete"), QStringLiteral("mm-Last"), false);
    acFilter = MakeAction("acFilter", QStringLiteral("Filter"), QString(), true);
    acFilter->setToolTip(QStringLiteral("Filter based on preview selection"));
    acCompact = MakeAction("acCompact", QStringLiteral("Compact"), QString(), true);
    acSpecialFill = MakeAction("acSpecialFill", QStringLiteral("Special Fill"), QString(), true);
    tbMain->addActions({acBreakpoint, acRestart, acPreviousLookup, acPreviousMatch, acNextMatch, acNextLookup,
                        acComplete, acFilter, acCompact});
    // The step buttons carry pictures and words; a narrower window would
    // push the last of them into the tool bar's overflow menu, also when a
    // narrower place was stored before they had their pictures.
    setMinimumWidth(tbMain->sizeHint().width());
    // The toggles are set before their signals are connected further down, so restoring them
    // starts no filtering, filling or drawing.
    acFilter->setChecked(fSettings.OpenTypeProofingFilter);
    acCompact->setChecked(fSettings.OpenTypeProofingCompact);
    acSpecialFill->setChecked(fSettings.OpenTypeProofingSpecialFill);

    vstProofing = new QTreeView(this);
    vstProofing->setObjectName(QStringLiteral("vstProofing"));
    vstProofing->setHeaderHidden(true);
    vstProofing->setFrameShape(QFrame::NoFrame);
    vstProofing->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vstProofing->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A double click sets the break point instead, so it must not fold the row as well.
    vstProofing->setExpandsOnDoubleClick(false);
    // The view gets a new selection model together with its model, so the connection to
    // currentChanged below has to come after this line.
    vstProofing->setModel(fModel);
    vstProofing->installEventFilter(this);

    splContent = new QSplitter(Qt::Vertical, this);
    splContent->setObjectName(QStringLiteral("splContent"));
    splContent->addWidget(vstProofing);
    splContent->addWidget(CreatePreviewPanel());
    // Only the tree has a stretch factor, so it takes the extra height when the window grows.
    splContent->setStretchFactor(0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbMain);
    layout->addWidget(splContent, 1);
    // A stored height too small for the text (or none worth the name) gives
    // way to one that shows the run at the stored size.
    const int previewHeight =
        std::min(std::max(fSettings.OpenTypeProofingPreviewHeight, MinimumPreviewHeight()), height() / 2);
    // Half the window's height is the upper bound and wins over the minimum. At 640 high, a stored
    // 0 and a minimum of 110 give 530 for the tree and 110 for the preview.
    splContent->setSizes({height() - previewHeight, previewHeight});

    connect(acBreakpoint, &QAction::triggered, this, &TOpenTypeDesignerProofingForm::BreakPointAtSelection);
    // The first row stands for the first step; with an empty trace the button does nothing.
    connect(acRestart, &QAction::triggered, this, [this] {
        if (fModel->NodeCount() > 0)
            SetBreakPoint(fModel->TraceNode(0));
    });
    connect(acPreviousLookup, &QAction::triggered, this, [this] { TreePrevious<TOTLFDebugLookup>(); });
    connect(acPreviousMatch, &QAction::triggered, this, [this] { TreePrevious<TOTLFDebugActionBase>(); });
    connect(acNextMatch, &QAction::triggered, this, [this] { TreeNext<TOTLFDebugActionBase>(); });
    connect(acNextLookup, &QAction::triggered, this, [this] { TreeNext<TOTLFDebugLookup>(); });
    connect(acComplete, &QAction::triggered, this, [this] { SetBreakPoint(nullptr); });
    connect(acFilter, &QAction::toggled, this, [this] { ApplyFilter(); });
    connect(acCompact, &QAction::toggled, this, [this] { FillProofing(); });
    connect(acSpecialFill, &QAction::toggled, this, [this] { UpdatePreview(); });
    connect(vstProofing, &QTreeView::doubleClicked, this, [this] { BreakPointAtSelection(); });
    connect(vstProofing->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aCurrent) {
                const int node = fModel->NodeOfIndex(aCurrent);
                // The place in the trace is remembered rather than the node, because the nodes do
                // not outlive the next shaping. FillProofing uses it to find the row again.
                fSelectedTraceIndex = node >= 0 ? TraceBreakPointIndex(*fModel->TraceNode(node)) : -2;
                if (node >= 0 && OnSelectItem)
                    OnSelectItem(fModel->TraceNode(node));
            });
    // Comes last, when the minimum width and the contents are already settled.
    RestoreToolWindowPosition(*this, QString::fromLatin1(kProofingPositionKey), kProofingMargin);
}

// The child widgets are deleted by the base class after this body, so their values can still be
// read here.
TOpenTypeDesignerProofingForm::~TOpenTypeDesignerProofingForm()
{
    fSettings.OpenTypeProofingFilter = acFilter->isChecked();
    fSettings.OpenTypeProofingCompact = acCompact->isChecked();
    fSettings.OpenTypeProofingSpecialFill = acSpecialFill->isChecked();
    fSettings.OpenTypeProofingFontSize = seFontSize->value();
    // Before the window was first shown the splitter was never laid out:
    // its panel's height then is no height anybody chose.
    if (fLaidOut)
        fSettings.OpenTypeProofingPreviewHeight = splContent->widget(1)->height();
    shell::StoreMainFormPosition(*this, QString::fromLatin1(kProofingPositionKey), false);
}

// The window owns the action as its parent. The object name is more than a label: LogState looks
// up the button's rectangle by it.
QAction *TOpenTypeDesignerProofingForm::MakeAction(const char *aName, const QString &aCaption, const QString &aIcon,
                                                   bool aToggle)
{
    auto *action = new QAction(StepIcon(aIcon), aCaption, this);
    action->setObjectName(QString::fromLatin1(aName));
    action->setCheckable(aToggle);
    return action;
}

// Needs the spin box, the preview tool bar and the output box, so it can be called only after
// CreatePreviewPanel.
int TOpenTypeDesignerProofingForm::MinimumPreviewHeight() const
{
    const int ppi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const int margin = int(std::lround(kProofingMargin * ppi / 96.0));
    // One line of the run as the drawing lays it out; an em without metrics.
    int line = int(std::lround(seFontSize->value() * ppi / 72.0));
    TFontContainer &font = fFontManager.FontContainer();
    // Without a current layer the default master supplies the metrics.
    const TBaseLayer *layer = fBaseLayerInstance.Layer() ? fBaseLayerInstance.Layer() : font.FontMasters().DefaultMaster();
    if (layer && font.UnitsPerEm() > 0) {
        const std::unique_ptr<TMetricsInstance> metrics = font.FontMasters().MetricsNeeded(*layer);
        // Pixels per font unit, with 72 points to the inch: 24 points at 96 ppi and 1000 units per
        // em give 0.032. A line height of 1200 units then needs 39 pixels, more than the em's 32,
        // and the larger one counts.
        const double scale = seFontSize->value() * ppi / (72.0 * font.UnitsPerEm());
        line = std::max(line, int(std::ceil(font.GetSafeLineHeight(metrics->Metrics()) * scale)));
    }
    return tbPreview->sizeHint().height() + edPreviewOutput->sizeHint().height() + 2 * margin + line;
}

// Fills the members tbPreview, seFontSize, imPreview, fRubberBand and edPreviewOutput on the way.
// acSpecialFill must already exist.
QWidget *TOpenTypeDesignerProofingForm::CreatePreviewPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlPreview"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = tbPreview = new QToolBar(panel);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setIconSize(QSize(24, 24));
    seFontSize = new QSpinBox(bar);
    seFontSize->setObjectName(QStringLiteral("seFontSize"));
    // The spin box holds every value to this range, so an odd stored size or a wheel step past the
    // end stops at 4 or 512.
    seFontSize->setRange(4, 512);
    seFontSize->setValue(24);
    seFontSize->setValue(fSettings.OpenTypeProofingFontSize);
    seFontSize->setFixedWidth(64);
    bar->addWidget(seFontSize);
    bar->addAction(acSpecialFill);
    imPreview = new shell::TKvcPaintBox(panel);
    imPreview->setObjectName(QStringLiteral("imPreview"));
    // Without tracking, moves would arrive only while a button is held, and the glyph hints and
    // the hand cursor depend on the others.
    imPreview->setMouseTracking(true);
    imPreview->installEventFilter(this);
    // Painting only copies the finished bitmap. Whatever changes the picture has to go through
    // UpdatePreview.
    imPreview->OnPaint = [this](shell::TKvcPaintBox *, QPainter &aCanvas) { aCanvas.drawImage(0, 0, fBitmap); };
    // As a child of the paint box the band shares its coordinates, so mouse positions can be used
    // as they are.
    fRubberBand = new QRubberBand(QRubberBand::Rectangle, imPreview);
    edPreviewOutput = new QLineEdit(panel);
    edPreviewOutput->setObjectName(QStringLiteral("edPreviewOutput"));
    edPreviewOutput->setReadOnly(true);
    layout->addWidget(bar);
    layout->addWidget(imPreview, 1);
    layout->addWidget(edPreviewOutput);
    // Connected after the stored size is set, so that building the panel does not start a drawing.
    connect(seFontSize, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    return panel;
}

// The run is borrowed: the window keeps the pointer and does not delete it, so the owner must keep
// the run alive or hand in another.
void TOpenTypeDesignerProofingForm::UpdateGlyphRunComplete(TGlyphRun *aGlyphRunComplete)
{
    fGlyphRunComplete = aGlyphRunComplete;
    // A hidden window keeps no rows: they would point into the trace the
    // run has just replaced.
    if (!isVisible())
        fModel->Fill(nullptr, false);
    FillProofing();
}

// Clearing the picks is not optional: the list holds pointers to glyphs of the earlier run, and
// both the filter and the drawing would follow them.
void TOpenTypeDesignerProofingForm::UpdateGlyphRunBreakPoint(TGlyphRun *aGlyphRunBreakpoint)
{
    fGlyphRunBreakpoint = aGlyphRunBreakpoint;
    // The picked glyphs belonged to the run just replaced.
    fFilterList.clear();
    UpdatePreview();
}

// Rebuilds the rows from the complete run's trace, finds the selected step again and ends in
// ApplyFilter, which also redraws the preview.
void TOpenTypeDesignerProofingForm::FillProofing()
{
    if (!isVisible() || !fGlyphRunComplete)
        return;
    // The selected step is kept across refills by its place in the trace;
    // the rows' nodes went with the run's last shaping.
    const int selectedIndex = fSelectedTraceIndex;
    // This changes the trace, so it has to happen before the model takes its nodes from it.
    fGlyphRunComplete->DebugRoot().RemoveUnused();
    {
        // With the signals blocked, the refill neither overwrites fSelectedTraceIndex nor reports
        // a selection through OnSelectItem that the user did not make.
        const QSignalBlocker block(vstProofing->selectionModel());
        fModel->Fill(&fGlyphRunComplete->DebugRoot(), acCompact->isChecked());
        vstProofing->expandAll();
        for (int node = 0; node < fModel->NodeCount(); ++node)
            if (TraceBreakPointIndex(*fModel->TraceNode(node)) == selectedIndex) {
                vstProofing->setCurrentIndex(fModel->IndexOfNode(node));
                break;
            }
    }
    ApplyFilter();
}

// The view keeps the hidden flag for each row under its parent, so every node is reset singly. The
// picked glyphs and the filter button stay as they are.
void TOpenTypeDesignerProofingForm::ShowAllNodes()
{
    for (int node = 0; node < fModel->NodeCount(); ++node) {
        const QModelIndex index = fModel->IndexOfNode(node);
        vstProofing->setRowHidden(index.row(), index.parent(), false);
    }
}

// Works in two passes, first marking the rows to show and then setting every row's flag. With no
// glyph picked or the filter off, all rows show.
void TOpenTypeDesignerProofingForm::ApplyFilter()
{
    // Held back until all flags are set, so the tree does not repaint for each row.
    vstProofing->setUpdatesEnabled(false);
    if (fFilterList.isEmpty() || !acFilter->isChecked()) {
        ShowAllNodes();
    } else {
        QList<bool> shown(fModel->NodeCount(), false);
        for (int node = 0; node < fModel->NodeCount(); ++node) {
            const TOTLFDebugBase *trace = fModel->TraceNode(node);
            const bool involved = std::any_of(fFilterList.cbegin(), fFilterList.cend(),
                                              [trace](const TGlyphPositioning *aGlyph) {
                                                  return aGlyph->Actions().Involve(trace);
                                              });
            if (!involved)
                continue;
            // The ancestors are marked too, since a row under a hidden parent cannot be seen. If
            // node 7 is involved and lies under 4, which lies under 0, all three stay.
            for (QModelIndex index = fModel->IndexOfNode(node); index.isValid(); index = index.parent())
                shown[fModel->NodeOfIndex(index)] = true;
        }
        for (int node = 0; node < fModel->NodeCount(); ++node) {
            const QModelIndex index = fModel->IndexOfNode(node);
            vstProofing->setRowHidden(index.row(), index.parent(), !shown[node]);
        }
    }
    vstProofing->setUpdatesEnabled(true);
    // The picked glyphs are handed to the drawing as well, so a change of filter has to reach the
    // preview.
    UpdatePreview();
}

// A row's own flag is not enough, as it may lie under a hidden one; the walk goes up to the top
// level. A row that is merely folded away still counts as visible.
bool TOpenTypeDesignerProofingForm::NodeVisible(int aNode) const
{
    for (QModelIndex index = fModel->IndexOfNode(aNode); index.isValid(); index = index.parent())
        if (vstProofing->isRowHidden(index.row(), index.parent()))
            return false;
    return true;
}

// Gives the first node in row order that stands at the break point, or -1 if there is none, as
// when the text is shaped to the end.
int TOpenTypeDesignerProofingForm::NodeAtBreakPoint() const
{
    for (int node = 0; node < fModel->NodeCount(); ++node)
        if (TraceBreakPointState(*fModel->TraceNode(node)) == bpsAtBreakPoint)
            return node;
    return -1;
}

// Making the row current fires currentChanged, which records its trace index and calls
// OnSelectItem.
void TOpenTypeDesignerProofingForm::SelectNode(int aNode)
{
    vstProofing->setCurrentIndex(fModel->IndexOfNode(aNode));
}

// Searches from the break point, not from the selected row. With the break point at node 4 of 10,
// a forward step tries 5, 6 and so on up to 9 and takes the first visible one of the wanted kind.
void TOpenTypeDesignerProofingForm::TreeStep(bool aForward, const std::function<bool(const TOTLFDebugBase *)> &aKind)
{
    const int count = fModel->NodeCount();
    if (count == 0)
        return;
    int start = NodeAtBreakPoint();
    if (start < 0)
        start = aForward ? 0 : count - 1;
    for (int node = start + (aForward ? 1 : -1); node >= 0 && node < count; node += aForward ? 1 : -1) {
        if (!NodeVisible(node) || !aKind(fModel->TraceNode(node)))
            continue;
        // Selecting comes before moving the break point: the owner may refill the tree during that
        // call, and the refill restores the row from the index recorded here.
        SelectNode(node);
        SetBreakPoint(fModel->TraceNode(node));
        // Leaves at once, because the rows and the count may have changed during the call.
        return;
    }
    // Past the last step the whole text is shaped; before the first one
    // there is nowhere to go.
    if (aForward)
        SetBreakPoint(nullptr);
}

// Without a current row there is no node and the break point stays where it is.
void TOpenTypeDesignerProofingForm::BreakPointAtSelection()
{
    const int node = fModel->NodeOfIndex(vstProofing->currentIndex());
    if (node >= 0)
        SetBreakPoint(fModel->TraceNode(node));
}

// The one way to the owner for every move of the break point. The picked glyphs are dropped first,
// since they belong to the run that is about to be replaced.
void TOpenTypeDesignerProofingForm::SetBreakPoint(const TOTLFDebugBase *aNode)
{
    fFilterList.clear();
    if (!OnSetBreakPoint)
        return;
    // The owner may shape again and refill the rows within this call, so aNode must not be used
    // after it.
    OnSetBreakPoint(aNode);
    // With the picks gone no filter applies, so rows it had hidden come back.
    ShowAllNodes();
    // The break point state sits in the trace nodes and can change while the rows stay, so the
    // view is told to repaint.
    vstProofing->viewport()->update();
    LogState();
}

// Both the rectangle and the point are in the paint box's pixels. A pick that hits nothing without
// aAdd empties the list, and the full trace returns.
void TOpenTypeDesignerProofingForm::PickGlyphs(const QRect &aRect, bool aAdd)
{
    if (!fGlyphRunBreakpoint)
        return;
    TGlyphPositioningList picked;
    // One side is enough to count as a rectangle; only a rectangle of size 0 by 0, which
    // PreviewMouse passes for a click, asks for the glyph at a point.
    if (aRect.width() > 0 || aRect.height() > 0) {
        fGlyphRunBreakpoint->AddGlyphsInRect(
            TDoubleRect{double(aRect.left()), double(aRect.top()), double(aRect.right()), double(aRect.bottom())},
            picked);
    } else if (TGlyphPositioning *glyph = fGlyphRunBreakpoint->GlyphAtPos(aRect.x(), aRect.y())) {
        picked.append(glyph);
    }
    if (!aAdd)
        fFilterList.clear();
    fFilterList.Merge(picked);
    ApplyFilter();
}

// Renders the break point run into a new bitmap of the paint box's size. Without a run the picture
// is plain grey and the output text empty.
void TOpenTypeDesignerProofingForm::UpdatePreview()
{
    if (!isVisible() || QCoreApplication::closingDown() || imPreview->width() <= 0 || imPreview->height() <= 0)
        return;
    const int ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    QImage bitmap(imPreview->size(), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::lightGray);
    QString output;
    if (fGlyphRunBreakpoint) {
        TOutlineDrawOptions options;
        fFontManager.InitOutlineDrawOptions(options, ppi, false);
        options.FillOutline = true;
        options.FillBackground = true;
        options.BackgroundColor = palette().color(QPalette::Window).rgba();
        TDrawColorRecord colors;
        InitDrawColorRecord(colors);
        colors.NormalColor = options.FillColor;
        // The special fill colours marks and bases apart, half transparent (alpha 128) so that
        // overlaps show, with a black outline around them.
        if (acSpecialFill->isChecked()) {
            options.DrawLine = true;
            options.LineColor = qRgba(0, 0, 0, 255);
            options.GlyphDrawMode = gdmMonochrome;
            colors.ColorMarks = true;
            colors.MarkColor = qRgba(141, 160, 203, 128);
            colors.BaseColor = qRgba(102, 194, 165, 128);
        } else {
            options.DrawLine = false;
        }
        TFontContainer &font = *fGlyphRunBreakpoint->FontContainer();
        const int margin = int(std::lround(kProofingMargin * ppi / 96.0));
        // Pixels per font unit; the two 96s cancel out. At 1000 units per em, 24 points and 96 ppi
        // this is 0.032, the same scale MinimumPreviewHeight reckons with.
        const double scale = 96.0 / (font.UnitsPerEm() * 72.0) * seFontSize->value() * ppi / 96.0;
        const TDoubleRect rect{double(margin), double(margin), double(bitmap.width() - margin),
                               double(bitmap.height())};
        // Layout comes before drawing, and nothing is drawn unless it returns more than 0.
        // PickGlyphs and PreviewMouse pass pixels to the run unconverted, so the layout must keep
        // to the paint box's coordinates.
        if (shell::LayOutPreviewRun(*fGlyphRunBreakpoint, rect, {double(margin), double(margin)},
                                    options.GlyphDrawMode, fBaseLayerInstance.Layer(), false, scale) > 0)
            DrawItDirect::DrawGlyphRunOnBitmap(bitmap, *fGlyphRunBreakpoint, &fFilterList, colors, options, scale);
        output = shell::PreviewGlyphNames(*fGlyphRunBreakpoint);
    }
    // Replaced only now, so the paint handler never gets a half-drawn picture.
    fBitmap = bitmap;
    edPreviewOutput->setText(output);
    imPreview->update();
    LogState();
}

// Makes up for updates that came while the window was hidden. UpdatePreview is called separately
// because FillProofing returns early when there is no complete run.
void TOpenTypeDesignerProofingForm::showEvent(QShowEvent *aEvent)
{
    QWidget::showEvent(aEvent);
    fLaidOut = true;
    FillProofing();
    UpdatePreview();
}

// Turns press, move and release into a click or a rectangle pick, and shows the glyph's name while
// no pick is under way. The cast needs a mouse event, which eventFilter ensures.
void TOpenTypeDesignerProofingForm::PreviewMouse(QEvent *aEvent)
{
    auto *mouse = static_cast<QMouseEvent *>(aEvent);
    const QPoint pos = mouse->position().toPoint();
    // At 96 ppi the distance is 3, so a move of 3 pixels is still a click and one of 4 starts a
    // rectangle; at 144 ppi it is 5.
    const int dragDistance = int(std::lround(kPickDragDistance * (logicalDpiX() > 0 ? logicalDpiX() : 96) / 96.0));
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress:
        // A click in the picture takes the keyboard focus off the list.
        imPreview->setFocus();
        // Picking works only with the filter on. Otherwise fMouseDown stays false and the release
        // is ignored.
        if (mouse->button() == Qt::LeftButton && acFilter->isChecked()) {
            fMouseDown = true;
            fPreviewRectStart = pos;
            fPreviewRectStarted = false;
        }
        break;
    case QEvent::MouseMove:
        if (fMouseDown) {
            // Once started, the rectangle stays one, even if the pointer comes back to where it
            // began.
            if (!fPreviewRectStarted && (std::abs(pos.x() - fPreviewRectStart.x()) > dragDistance ||
                                         std::abs(pos.y() - fPreviewRectStart.y()) > dragDistance)) {
                fPreviewRectStarted = true;
                fRubberBand->show();
            }
            if (fPreviewRectStarted)
                fRubberBand->setGeometry(QRect(fPreviewRectStart, pos).normalized());
            break;
        }
        if (fGlyphRunBreakpoint) {
            const TGlyphPositioning *glyph = fGlyphRunBreakpoint->GlyphAtPos(pos.x(), pos.y());
            // The hand marks glyphs that some action touched, the ones for which picking can leave
            // rows in the list.
            imPreview->setCursor(glyph && glyph->LastAction() ? Qt::PointingHandCursor : Qt::ArrowCursor);
            const QString hint = glyph ? glyph->GlyphName() : QString();
            // The tool tip is touched only when the name changes, so moving within one glyph does
            // not make it flicker.
            if (hint != fHint) {
                fHint = hint;
                QToolTip::hideText();
                imPreview->setToolTip(hint);
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // Releasing another button does not end a pick begun with the left one.
        if (!fMouseDown || mouse->button() != Qt::LeftButton)
            break;
        fMouseDown = false;
        fRubberBand->hide();
        // A click is passed as a rectangle of size 0 by 0, the form PickGlyphs takes for a point.
        // With Shift held the glyphs join those already picked.
        PickGlyphs(fPreviewRectStarted ? QRect(fPreviewRectStart, pos).normalized() : QRect(pos, QSize(0, 0)),
                   mouse->modifiers() & Qt::ShiftModifier);
        fPreviewRectStarted = false;
        break;
    default:
        break;
    }
}

// Watches the tree for the space bar and the paint box for the mouse, the wheel and resizing.
// Returning true swallows the event; the other cases go on to the widget.
bool TOpenTypeDesignerProofingForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == vstProofing && aEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(aEvent)->key() == Qt::Key_Space) {
        // The key is swallowed so that the tree does not also act on it.
        BreakPointAtSelection();
        return true;
    }
    if (aWatched != imPreview)
        return QWidget::eventFilter(aWatched, aEvent);
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // The event is not swallowed, so the paint box still receives it after the pick has been
        // handled.
        PreviewMouse(aEvent);
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(aEvent);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            break;
        // One point per wheel event, however far the wheel turned. The spin box's valueChanged
        // then redraws the preview.
        seFontSize->setValue(seFontSize->value() + (wheel->angleDelta().y() > 0 ? 1 : -1));
        return true;
    }
    case QEvent::Resize:
        // The bitmap has the size of the paint box, so a new size needs a new drawing.
        UpdatePreview();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

// Writes the visible rows, the output text and the tool button rectangles to the test log. It
// returns at once when the log is off or the window hidden, so callers need not check.
void TOpenTypeDesignerProofingForm::LogState()
{
    if (!DesignerTestLogEnabled() || !isVisible())
        return;
    QJsonArray nodes;
    for (int node = 0; node < fModel->NodeCount(); ++node) {
        if (!NodeVisible(node))
            continue;
        const TOTLFDebugBase &trace = *fModel->TraceNode(node);
        nodes.append(QJsonArray{fModel->Depth(node), trace.DisplayName(),
                                QString::fromLatin1(BreakPointStateText(TraceBreakPointState(trace)))});
    }
    QJsonObject tools = ToolButtonRects(*tbMain, tbMain->actions());
    // This button sits on the preview's tool bar, so its rectangle is taken from there and added
    // to those of the main bar.
    tools.insert(acSpecialFill->objectName(), ToolButtonRects(*tbPreview, {acSpecialFill}).value(acSpecialFill->objectName()));
    const int atBreakPoint = NodeAtBreakPoint();
    AppendDesignerTestLog(
        QStringLiteral("proofing"),
        {{QStringLiteral("output"), edPreviewOutput->text()},
         {QStringLiteral("breakpoint"), atBreakPoint >= 0 ? fModel->TraceNode(atBreakPoint)->DisplayName() : QString()},
         {QStringLiteral("nodes"), nodes},
         {QStringLiteral("tools"), tools}});
}

} // namespace vt::otdesigner
