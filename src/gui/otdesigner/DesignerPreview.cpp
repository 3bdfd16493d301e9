/*
 * Shapes the preview text, draws it into a bitmap and reports the shaped runs through callbacks.
 * It keeps two runs of the same text, a complete one that is drawn and one for the break point
 * that is only handed on. Changed controls lead to UpdatePreview, which builds the requested runs
 * and schedules a paint; the paint builds the complete run again and shows the bitmap. Nothing is
 * built before SetReady or while the picture has no area. Feature choices are kept in the
 * designer's settings, so handlers write there before they refill the list or rebuild.
 */
#include "gui/otdesigner/DesignerPreview.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/Exception.h"
#include "framework/utils.exceptionhandler.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/PreviewScriptLists.h"
#include "gui/otdesigner/pages/ActiveData.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FramePreview.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/PreviewShaping.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/DrawItDirect.glyphrun.h"
#include "layout/shaping/GlyphRun.h"
#include "layout/shaping/ShapingTrace.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace vt::otdesigner {

namespace {

// Passed to Prepare for each run separately, so an update of both runs grants it twice.
constexpr int kPreviewShapingBudgetMs = 5000;
// These limits bound the spin box and are applied again in PreviewSize, which also accepts text
// the box has not taken yet.
constexpr int kMinimumPreviewSize = 4;
constexpr int kMaximumPreviewSize = 1024;

// Hands back the same pointer in its own type, so that creating and naming an object fit in one
// expression; it serves menus and actions as well as widgets.
template <class T>
T *PreviewControl(T *aWidget, const char *aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}

// Lengths are given for 96 pixels per inch: 4 at 144 gives 6, and 3 at 120 gives 3.75, rounded to
// 4.
int ScaledToPpi(int aValue, int aPixelsPerInch)
{
    return int(std::lround(double(aValue) * aPixelsPerInch / 96.0));
}

// The drawing options take colours with their alpha, so a translucent palette colour would
// otherwise let the background show through.
QColor OpaqueColor(QColor aColor)
{
    aColor.setAlpha(255);
    return aColor;
}

} // namespace

// The designer and the manager are kept by reference and must outlive the widget; both runs are
// created on the manager's font container.
TDesignerPreview::TDesignerPreview(TOpenTypeDesignerForm &aDesigner, TTrueTypeFontManager &aManager,
                                   QWidget *aParent)
    : QWidget(aParent), fDesigner(aDesigner), fManager(aManager),
      fGlyphRunComplete(std::make_unique<TGlyphRun>(&aManager.FontContainer())),
      fGlyphRunBreakpoint(std::make_unique<TGlyphRun>(&aManager.FontContainer()))
{
    setObjectName(QStringLiteral("pnlPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CreateHeader());

    fBody = new QWidget(this);
    auto *body = new QHBoxLayout(fBody);
    body->setContentsMargins(0, 0, 0, 0);
    auto *splitter = PreviewControl(new QSplitter(Qt::Horizontal, fBody), "SpTBXSplitter2");
    auto *features = PreviewControl(new QWidget(splitter), "pnlPreviewFeatures");
    auto *featuresLayout = new QVBoxLayout(features);
    featuresLayout->setContentsMargins(0, 0, 0, 0);
    clbFeatures = PreviewControl(new QListWidget(features), "clbFeatures");
    clbFeatures->setSortingEnabled(true);
    clbFeatures->setFlow(QListView::TopToBottom);
    clbFeatures->setWrapping(true);
    clbFeatures->setResizeMode(QListView::Adjust);
    // The filter refits the list's columns when the list is resized.
    clbFeatures->installEventFilter(this);
    featuresLayout->addWidget(clbFeatures);

    auto *preview = PreviewControl(new QWidget(splitter), "pnlPreviewPreview");
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    auto *picture = new QHBoxLayout;
    picture->setSpacing(0);
    pbPreview = PreviewControl(new shell::TKvcPaintBox(preview), "pbPreview");
    // Without tracking, Qt reports moves only while a button is held, and the hover hint and
    // cursor would not follow the mouse.
    pbPreview->setMouseTracking(true);
    pbPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    pbPreview->installEventFilter(this);
    // The paint shapes and draws into the bitmap and shows it; it never
    // asks for another paint. The run that stops at the break point is
    // left alone: the glyphs picked in the proofing window belong to it,
    // and only a change of the preview's inputs replaces it.
    pbPreview->OnPaint = [this](shell::TKvcPaintBox *, QPainter &aCanvas) {
        BuildReported(true, false);
        aCanvas.drawImage(0, 0, fBitmap);
    };
    sbPreview = PreviewControl(new QScrollBar(Qt::Vertical, preview), "sbPreview");
    // A placeholder range until BuildCompleteRun fits the bar to the laid-out lines.
    sbPreview->setRange(0, 1);
    sbPreview->setPageStep(1);
    picture->addWidget(pbPreview, 1);
    picture->addWidget(sbPreview);
    previewLayout->addLayout(picture, 1);
    edPreviewOutput = PreviewControl(new QLineEdit(preview), "edPreviewOutput");
    edPreviewOutput->setReadOnly(true);
    previewLayout->addWidget(edPreviewOutput);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 400});
    body->addWidget(splitter, 1);
    layout->addWidget(fBody, 1);
    CreateMenu();

    // The signals are connected after the controls have their first values, so the set-up above
    // runs none of these handlers.
    connect(cbFeatures, &QComboBox::currentIndexChanged, this, &TDesignerPreview::PresetChanged);
    connect(clbFeatures, &QListWidget::itemChanged, this, [this] { FeatureListClicked(); });
    connect(cbOTLFScripts, &QComboBox::currentIndexChanged, this, [this] {
        // The languages on offer depend on the script, so they are refilled before the preview is
        // rebuilt.
        FillPreviewLanguages(*cbOTLFScripts, *cbOTLFLanguages, fDesigner.FeatureSet(), QString());
        UpdatePreview(true, true);
    });
    connect(cbOTLFLanguages, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(true, true); });
    // Scrolling shares this path with text and size changes because the scroll offset is applied
    // to the run while it is built, not when the bitmap is shown.
    const auto update = [this] { UpdatePreview(true, true); };
    connect(sePreviewSize, &QSpinBox::valueChanged, this, update);
    connect(seAlternates, &QSpinBox::valueChanged, this, update);
    connect(edPreviewText, &QComboBox::editTextChanged, this, update);
    connect(sbPreview, &QScrollBar::valueChanged, this, update);
    connect(btnAddSelectionToPreview, &QToolButton::clicked, this, &TDesignerPreview::AddSelectionToPreview);
    connect(pbPreview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &aPos) { pmPreview->popup(pbPreview->mapToGlobal(aPos)); });
}

// Defined here because destroying the runs through their unique_ptr needs the complete TGlyphRun
// type.
TDesignerPreview::~TDesignerPreview() = default;

QWidget *TDesignerPreview::CreateHeader()
{
    auto *header = PreviewControl(new QWidget(this), "pnlPreviewTop");
    auto *bar = new QHBoxLayout(header);
    bar->setContentsMargins(0, 0, 0, 0);
    cbOTLFScripts = PreviewControl(new QComboBox(header), "cbOTLFScripts");
    cbOTLFScripts->setToolTip(QStringLiteral("Select script"));
    cbOTLFLanguages = PreviewControl(new QComboBox(header), "cbOTLFLanguages");
    cbOTLFLanguages->setToolTip(QStringLiteral("Select language"));
    cbFeatures = PreviewControl(new QComboBox(header), "cbFeatures");
    cbFeatures->setToolTip(
        QStringLiteral("Define which OpenType layout features need to be active in preview"));
    {
        // Opening shows the list as it is: no preset is applied, and an empty
        // list reads as "None" rather than as a custom choice of nothing.
        const QSignalBlocker block(cbFeatures);
        cbFeatures->addItems(shell::PreviewPresetTexts());
        cbFeatures->setCurrentIndex(shell::PresetOfProgramFeatures());
    }
    // The box counts from 1, while ShapePreviewRun passes the value less one, so the default 1
    // becomes 0.
    seAlternates = PreviewControl(new QSpinBox(header), "seAlternates");
    seAlternates->setRange(1, 512);
    seAlternates->setValue(1);
    sePreviewSize = PreviewControl(new QSpinBox(header), "sePreviewSize");
    sePreviewSize->setRange(kMinimumPreviewSize, kMaximumPreviewSize);
    sePreviewSize->setValue(32);
    edPreviewText = PreviewControl(new QComboBox(header), "edPreviewText");
    edPreviewText->setEditable(true);
    // Keeps Return from adding the typed text to the drop-down list.
    edPreviewText->setInsertPolicy(QComboBox::NoInsert);
    edPreviewText->setEditText(QStringLiteral("<enter preview text here>"));
    btnAddSelectionToPreview = PreviewControl(new QToolButton(header), "btnAddSelectionToPreview");
    btnAddSelectionToPreview->setText(QStringLiteral("+"));
    btnAddSelectionToPreview->setToolTip(QStringLiteral("Add Selected Input to Preview"));
    for (QWidget *control : std::initializer_list<QWidget *>{cbOTLFScripts, cbOTLFLanguages, cbFeatures,
                                                             seAlternates, sePreviewSize})
        bar->addWidget(control);
    bar->addWidget(edPreviewText, 1);
    bar->addWidget(btnAddSelectionToPreview);
    return header;
}

void TDesignerPreview::CreateMenu()
{
    pmPreview = PreviewControl(new QMenu(this), "pmPreview");
    PreviewControl(pmPreview->addAction(QStringLiteral("Copy Input as Text"), this, &TDesignerPreview::CopyInputAsText),
          "miPreviewCopyAsText");
    pmPreview->addSeparator();
    QMenu *mode = PreviewControl(pmPreview->addMenu(QStringLiteral("Layout Mode")), "miPreviewLayoutMode");
    QAction *none = mode->addAction(QStringLiteral("None"));
    none->setVisible(false);
    QAction *basic = mode->addAction(QStringLiteral("Basic"));
    QAction *engine = mode->addAction(QStringLiteral("Shaping Engine"));
    for (QAction *item : {basic, engine}) {
        item->setCheckable(true);
        // One handler serves both entries: the comparison gives false for Basic and true for
        // Shaping Engine.
        connect(item, &QAction::triggered, this, [this, item, engine] { SetLayoutMode(item == engine); });
    }
    // The marks are set from the setting each time the menu opens, because a click toggles a
    // checkable action by itself and could leave the marks out of step.
    connect(pmPreview, &QMenu::aboutToShow, this, [this, basic, engine] {
        const bool shapingEngine = fDesigner.Settings().OpenTypeDesignerLayoutMode;
        basic->setChecked(!shapingEngine);
        engine->setChecked(shapingEngine);
    });
}

// Index 0 puts the panel to the left of the splitter. The cast holds because the constructor gives
// fBody a QHBoxLayout.
void TDesignerPreview::SetVariationsPanel(QWidget *aPanel)
{
    static_cast<QHBoxLayout *>(fBody->layout())->insertWidget(0, aPanel);
}

// Only lifts the block in BuildPreview; the next update or paint does the first build.
void TDesignerPreview::SetReady()
{
    fReady = true;
}

// Falls back to 96 because a zero would make the drawing scale zero.
int TDesignerPreview::PixelsPerInch() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

int TDesignerPreview::PreviewSize() const
{
    // The typed text counts even before the box takes it; one that does not
    // parse leaves the current value.
    bool ok = false;
    // The value is clamped first and rounded after: 12.6 gives 13, 2 gives 4 and 2000 gives 1024.
    const double typed = sePreviewSize->cleanText().toDouble(&ok);
    const double size = ok ? typed : sePreviewSize->value();
    return int(std::lround(std::clamp(size, double(kMinimumPreviewSize), double(kMaximumPreviewSize))));
}

void TDesignerPreview::PresetChanged(int aIndex)
{
    // The settings come first, since the feature list is filled from them and shaping reads the
    // outcome.
    shell::ApplyPreviewPreset(aIndex, fDesigner.Settings());
    FillPreviewFeatures();
    UpdatePreview(true, true);
}

void TDesignerPreview::FeatureListClicked()
{
    {
        // Without the blocker, moving the box to the custom entry would run PresetChanged, which
        // applies a preset and refills the list in the middle of the user's click.
        const QSignalBlocker block(cbFeatures);
        cbFeatures->setCurrentIndex(shell::ppCustom);
    }
    shell::TakeCheckedPreviewFeatures(*clbFeatures, fDesigner.Settings());
    UpdatePreview(true, true);
}

// The feature list is filled with these settings as input, so a change of mode refills it before
// the rebuild.
void TDesignerPreview::SetLayoutMode(bool aShapingEngine)
{
    fDesigner.Settings().OpenTypeDesignerLayoutMode = aShapingEngine;
    FillPreviewFeatures();
    UpdatePreview(true, true);
}

void TDesignerPreview::FillPreviewFeatures()
{
    shell::FillPreviewFeatureList(*clbFeatures, fDesigner.FeatureSet(), fDesigner.Settings());
    shell::FitPreviewFeatureColumns(*clbFeatures, PixelsPerInch());
}

// Stores the index in both runs but rebuilds nothing; UpdatePreview has to follow for the change
// to show.
void TDesignerPreview::SetBreakPointIndex(int aIndex)
{
    fBreakPointIndex = aIndex;
    fGlyphRunComplete->SetBreakPoint(aIndex);
    fGlyphRunBreakpoint->SetBreakPoint(aIndex);
}

// update() only schedules a paint, and that paint builds the complete run again. The break-point
// run, in contrast, is rebuilt only when aBreakPoint is set here.
void TDesignerPreview::UpdatePreview(bool aComplete, bool aBreakPoint)
{
    BuildReported(aComplete, aBreakPoint);
    pbPreview->update();
}

void TDesignerPreview::BuildReported(bool aComplete, bool aBreakPoint)
{
    try {
        BuildPreview(aComplete, aBreakPoint);
    } catch (const Exception &) {
        TExceptionHandler::StoreCaughtException(QStringLiteral("The designer's preview failed."));
    }
}

void TDesignerPreview::BuildPreview(bool aComplete, bool aBreakPoint)
{
    // An image with no width or height could not be drawn on, so a picture that is not laid out
    // yet is left for a later call.
    if (!fReady || QCoreApplication::closingDown() || pbPreview->width() <= 0 || pbPreview->height() <= 0)
        return;
    if (aComplete)
        BuildCompleteRun();
    if (aBreakPoint) {
        ShapePreviewRun(*fGlyphRunBreakpoint, true);
        // The listener gets the member itself, not a copy, and the next break-point build clears
        // and refills it.
        if (OnBreakPointRunBuilt)
            OnBreakPointRunBuilt(*fGlyphRunBreakpoint);
    }
}

// The order is fixed: the run must be shaped before it can be laid out, laid out before its scroll
// range is known, and scrolled before it is drawn.
void TDesignerPreview::BuildCompleteRun()
{
    const shell::TAppSettings &settings = fDesigner.Settings();
    const int ppi = PixelsPerInch();
    TOutlineDrawOptions options;
    fManager.InitOutlineDrawOptions(options, ppi, false);
    QColor background = OpaqueColor(palette().color(QPalette::Base));
    QColor text = OpaqueColor(palette().color(QPalette::WindowText));
    // This setting overrides the palette, giving black glyphs on white even under a dark theme.
    if (settings.ForceLightGlyphBackground) {
        background = Qt::white;
        text = Qt::black;
    }
    options.FillBackground = true;
    options.BackgroundColor = background.rgba();
    options.LineColor = text.rgba();
    options.FillColor = text.rgba();

    const int size = PreviewSize();
    const int grow = shell::PreviewMarginGrowth(size);
    // Margins are scaled to the screen and then widened by the growth for the size: at 192 pixels
    // per inch they are 8 + grow across and 6 + grow down.
    const int h = ScaledToPpi(4, ppi) + grow;
    const int v = ScaledToPpi(3, ppi) + grow;
    QImage bitmap(pbPreview->size(), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(background);
    const TDoubleRect rect{double(h), 0, double(bitmap.width() - h), double(bitmap.height() - v)};
    TFontContainer &font = fManager.FontContainer();
    // Pixels per font unit, with 72 points to the inch. Size 32 at 96 pixels per inch with 2048
    // units per em gives 3072 / 147456, about 0.0208, so the em is about 42.7 pixels high.
    const double scale = double(size) * ppi / (72.0 * font.UnitsPerEm());

    TGlyphRun &run = *fGlyphRunComplete;
    ShapePreviewRun(run, false);
    const int lineHeight = shell::LayOutPreviewRun(run, rect, {double(h), double(v)}, options.GlyphDrawMode,
                                                   fDesigner.BaseLayerInstance().Layer(), false, scale);
    // Without a positive line height nothing is drawn and the bitmap stays plain background.
    if (lineHeight > 0) {
        // The run itself is moved, not the picture, so drawing and the later GlyphAtPos look-ups
        // use the same positions.
        run.Scroll(0, -shell::FitPreviewScrollBar(*sbPreview, run.LineCount(), lineHeight, bitmap.height(), v));
        TDrawColorRecord colors;
        InitDrawColorRecord(colors);
        colors.NormalColor = options.FillColor;
        colors.KeepOptionColors = true;
        DrawItDirect::DrawGlyphRunOnBitmap(bitmap, run, nullptr, colors, options, scale);
    }
    // Assigned only once drawing has finished; if an exception ends the build earlier, the
    // previous picture stays.
    fBitmap = bitmap;
    edPreviewOutput->setText(shell::PreviewGlyphNames(run));
    if (OnCompleteRunBuilt)
        OnCompleteRunBuilt(run, size);
}

// Serves both runs. The run is emptied first, so nothing from the previous text stays, and
// aBreakPoint goes to ClearAndInit to set which kind of run it becomes.
void TDesignerPreview::ShapePreviewRun(TGlyphRun &aRun, bool aBreakPoint)
{
    aRun.ClearAndInit(aBreakPoint);
    const TScriptLanguageInfo info = fDesigner.PreviewScriptLanguage();
    // Without a script the run keeps the default that ClearAndInit left.
    if (info.Script)
        aRun.fDefaultScript = info.Script->Tag();
    aRun.AddText(edPreviewText->currentText(), nullptr, fDesigner.BaseLayerInstance().Layer());
    aRun.AddMissingCharsToDebug();
    // Covers preparing and feature application only; an exception from adding the text goes on to
    // BuildReported.
    try {
        aRun.Prepare(kPreviewShapingBudgetMs);
        shell::ApplyPreviewFeatures(aRun, fDesigner.FeatureSet(), info, fDesigner.Settings().OpenTypeDesignerLayoutMode,
                                    seAlternates->value() - 1);
    } catch (...) {
        // A failed shaping shows nothing; the trace says what happened.
        aRun.ClearAndInit(aBreakPoint);
    }
}

void TDesignerPreview::AddSelectionToPreview()
{
    // With no active data there is no selection to add and the text stays as it is. Otherwise the
    // selection is appended to the text, not put in its place.
    TActiveData *state = fDesigner.ActiveData();
    if (!state)
        return;
    edPreviewText->setEditText(edPreviewText->currentText() + state->SelectionToPreviewText());
    UpdatePreview(true, true);
}

void TDesignerPreview::CopyInputAsText()
{
    // A temporary run is used, so the two kept runs and the glyphs others hold from them stay
    // untouched. It is neither prepared nor given features, so the copied text reflects the input
    // and not the substituted glyphs.
    TGlyphRun run(&fManager.FontContainer(), false);
    run.AddText(edPreviewText->currentText(), nullptr, fDesigner.BaseLayerInstance().Layer());
    QApplication::clipboard()->setText(run.ToText());
}

void TDesignerPreview::PreviewMouseMove(const QPoint &aPos)
{
    const TGlyphPositioning *glyph = fGlyphRunComplete->GlyphAtPos(aPos.x(), aPos.y());
    // Set before the early return below, because two neighbouring glyphs can share a name while
    // only one has an action to go to.
    pbPreview->setCursor(glyph && glyph->LastAction() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString hint = glyph ? glyph->GlyphName() : QString();
    // Most moves stay on one glyph; returning here keeps the tip from being hidden and set again
    // for every pixel.
    if (hint == fHint)
        return;
    fHint = hint;
    QToolTip::hideText();
    pbPreview->setToolTip(hint);
}

// Uses the same test as the hand cursor, so a click navigates exactly where that cursor is shown.
void TDesignerPreview::PreviewMouseDown(const QPoint &aPos)
{
    const TGlyphPositioning *glyph = fGlyphRunComplete->GlyphAtPos(aPos.x(), aPos.y());
    if (glyph && glyph->LastAction())
        fDesigner.NavigateToDebugItem(glyph->LastAction());
}

bool TDesignerPreview::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The resize is not consumed: it goes on to the base filter below and the list still handles
    // it.
    if (aWatched == clbFeatures && aEvent->type() == QEvent::Resize)
        shell::FitPreviewFeatureColumns(*clbFeatures, PixelsPerInch());
    if (aWatched != pbPreview)
        return QWidget::eventFilter(aWatched, aEvent);
    switch (aEvent->type()) {
    case QEvent::MouseMove:
        PreviewMouseMove(static_cast<QMouseEvent *>(aEvent)->position().toPoint());
        break;
    case QEvent::MouseButtonPress:
        // A click in the picture leaves no control with the focus.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        if (static_cast<QMouseEvent *>(aEvent)->button() == Qt::LeftButton)
            PreviewMouseDown(static_cast<QMouseEvent *>(aEvent)->position().toPoint());
        // Leaving through the base filter lets the picture receive the event as well.
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(aEvent);
        // With Ctrl held the event is passed on to the picture without scrolling.
        if (wheel->modifiers() & Qt::ControlModifier)
            return false;
        // A wheel event moves a third of a page: a page step of 300 gives 100, and one below 3
        // gives 0. A negative delta, the wheel turned towards the user, scrolls forward.
        const int step = sbPreview->pageStep() / 3;
        shell::ScrollPreviewBy(*sbPreview, wheel->angleDelta().y() < 0 ? step : -step);
        // The event ends here, so no parent widget scrolls along.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace vt::otdesigner
