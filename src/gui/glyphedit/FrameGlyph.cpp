/*
 * Runs one glyph editing window: the canvas with its rulers, scroll bars and floating tool panels,
 * and the dock page that holds them. Input on the canvas arrives through the event filter, goes to
 * the key router first and then to the glyph controller, which calls back into the frame to
 * repaint, change cursor, show status texts or switch tool panels. Painting goes the other way:
 * the widget asks the controller to draw, and the finished image is copied to the screen. Menu and
 * toolbar operations are passed on to the selection helper, the controller or the font manager.
 * The widgets must exist before the controller and outlive it, and Initialize then puts the page
 * among the document tabs and picks the selection mode.
 */
#include "gui/glyphedit/FrameGlyph.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "gui/glyphedit/ControllerBackgroundTarget.h"
#include "gui/glyphedit/ControllerTransformTarget.h"
#include "gui/glyphedit/EditorOptionsForms.h"
#include "gui/glyphedit/FramePalette.h"
#include "gui/glyphedit/GlyphEditKeys.h"
#include "gui/glyphedit/GlyphPopupMenus.h"
#include "gui/glyphedit/GlyphTagMenu.h"
#include "document/project/VeltraneProject.h"
#include "framework/utils.exceptionhandler.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/gui.scaling.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMaster.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <numbers>

namespace vt {

namespace {

// Windows are numbered in the order they open, for the view log.
int gWindowCounter = 0;

// The object name is more than a label: ReinitDPIAwareness finds "Panel3" through it with
// findChild and uses the result unchecked, so that name has to be the same in both places.
QWidget *NamedPanel(QWidget *aParent, const char *aName)
{
    auto *panel = new QWidget(aParent);
    panel->setObjectName(QLatin1String(aName));
    return panel;
}

// A project with a file name is called after that file, without folder and last extension, so
// "My.Font.abc" gives "My.Font". With an empty file name the name comes from the project file
// object instead.
QString ProjectNameOf(TTrueTypeFontManager &aFontManager)
{
    const QString file = aFontManager.Project().FileName();
    return file.isEmpty() ? ProjectFile(aFontManager).Name() : QFileInfo(file).completeBaseName();
}

} // namespace

// The image is taken by value and moved in, so a caller handing over a temporary pays for no copy.
// update() only schedules the repaint, and several pictures set in a row lead to one paint of the
// last.
void TRulerImage::SetPicture(QImage aPicture)
{
    fPicture = std::move(aPicture);
    update();
}

void TRulerImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, fPicture);
}

// --- Creation and destruction -----------------------------------------------------------

TFrameGlyph::TFrameGlyph(TDockPanelGlyph *aOwner, shell::IFrameFont *aFrameFont,
                         IControllerFontActions *aControllerFontActions, TTrueTypeFontManager &aFontManager,
                         shell::TMainFormVeltrane *aMainWindow)
    : TKVBaseFrame(aOwner), fFrameFont(aFrameFont), fDockPanelGlyph(aOwner), fMainWindow(aMainWindow),
      fFontManager(aFontManager), fWindowNumber(++gWindowCounter)
{
    setObjectName(QStringLiteral("FrameGlyph"));
    setMinimumSize(200, 200);
    // The order matters from here on. The controller is given references to the painter, the
    // selection helper and this frame, and it calls back into the widgets, so all of them have to
    // exist first. The key router in turn needs the controller.
    CreateComponents();
    fGlyphEditPainter = std::make_unique<TGlyphEditPainter>(*this);
    fSelection = std::make_unique<TGlyphSelectionHelper>(fFontManager);
    fControllerGlyph = std::make_unique<TControllerGlyph>(aControllerFontActions, *fGlyphEditPainter, *fSelection,
                                                          fFontManager, *this);
    fControllerGlyph->OnAppliedUserAction = [this] { UpdateToolButtons(); };
    fKeyRouter = std::make_unique<TGlyphEditKeyRouter>(*fControllerGlyph);
    fMenus = new TGlyphPopupMenus(*this);
    // The stored width is put in after the controller exists, but the spin box handler writes to
    // the settings only when the controller is available, and then it would store the same number
    // again.
    if (const shell::TAppSettings *settings = shell::AppSettings())
        seBrushWidth->setValue(settings->FreeDrawBrushWidth);
    UpdateUI();
    // This has to follow the creation of the controller, because it passes the snap and drag
    // distances on to it.
    ReinitDPIAwareness();
}

// Takes the window out of service before anything is freed. fDestroying makes eventFilter and
// GlyphModeChanged return at once, which is needed because the child widgets are deleted only
// after this body, by the base class, when the controller is already gone.
TFrameGlyph::~TFrameGlyph()
{
    fDestroying = true;
    fControllerGlyph->SetAvailable(false);
    if (fMainWindow) {
        // Nothing may still take this window for the active one.
        fMainWindow->ActiveFormInfo().Closed(this);
        // Posted rather than sent, so the main window looks for its new active window from the
        // event loop, after this destructor has returned.
        QCoreApplication::postEvent(fMainWindow, new QEvent(shell::TMainFormVeltrane::ActiveFormChangeEvent));
        if (fDockPanelGlyph) {
            fMainWindow->Documents().Remove(fDockPanelGlyph);
            fMainWindow->Documents().Tabs().update();
        }
    }
    // The handler still gets a frame with a live controller and selection helper. Keep this call
    // above the resets.
    if (OnFrameGlyphDestroy)
        OnFrameGlyphDestroy(*this);
    // The members go in the reverse order of their creation: the router refers to the controller,
    // and the controller refers to the selection helper and the painter.
    fKeyRouter.reset();
    fControllerGlyph.reset();
    fSelection.reset();
    fGlyphEditPainter.reset();
}

// Builds the widget tree: the top ruler above a row of left ruler, canvas column and right scroll
// bar. Sizes are left to ReinitDPIAwareness. The controller does not exist yet, so the lambdas
// connected here read fControllerGlyph when they run and must not use it now.
void TFrameGlyph::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlRulerTop = NamedPanel(this, "pnlRulerTop");
    auto *top = new QHBoxLayout(pnlRulerTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    pnlHinting = new QLabel(pnlRulerTop);
    pnlHinting->setObjectName(QStringLiteral("pnlHinting"));
    pnlHinting->setAlignment(Qt::AlignCenter);
    pnlHinting->setAutoFillBackground(true);
    ImageGridWidth = new TRulerImage(pnlRulerTop);
    ImageGridWidth->setObjectName(QStringLiteral("ImageGridWidth"));
    top->addWidget(pnlHinting);
    top->addWidget(ImageGridWidth, 1);
    layout->addWidget(pnlRulerTop);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    layout->addLayout(body, 1);
    pnlRulerLeft = NamedPanel(this, "pnlRulerLeft");
    auto *left = new QVBoxLayout(pnlRulerLeft);
    left->setContentsMargins(0, 0, 0, 0);
    ImageGridHeight = new TRulerImage(pnlRulerLeft);
    ImageGridHeight->setObjectName(QStringLiteral("ImageGridHeight"));
    left->addWidget(ImageGridHeight);
    body->addWidget(pnlRulerLeft);

    Panel9 = NamedPanel(this, "Panel9");
    auto *client = new QVBoxLayout(Panel9);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    PaintBox1 = new shell::TKvcPaintBox(Panel9);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setMouseTracking(true);
    PaintBox1->setAcceptDrops(true);
    PaintBox1->OnPaint = [this](shell::TKvcPaintBox *, QPainter &aCanvas) { CanvasPaint(aCanvas); };
    client->addWidget(PaintBox1, 1);
    pnlScrollbarBottom = NamedPanel(Panel9, "pnlScrollbarBottom");
    auto *bottom = new QHBoxLayout(pnlScrollbarBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    fScrollBarWidth = new QScrollBar(Qt::Horizontal, pnlScrollbarBottom);
    fScrollBarWidth->setObjectName(QStringLiteral("ScrollBarWidth"));
    bottom->addWidget(fScrollBarWidth);
    client->addWidget(pnlScrollbarBottom);
    body->addWidget(Panel9, 1);

    pnlScrollbarRight = NamedPanel(this, "pnlScrollbarRight");
    auto *right = new QVBoxLayout(pnlScrollbarRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    fScrollBarHeight = new QScrollBar(Qt::Vertical, pnlScrollbarRight);
    fScrollBarHeight->setObjectName(QStringLiteral("ScrollBarHeight"));
    right->addWidget(fScrollBarHeight, 1);
    right->addWidget(NamedPanel(pnlScrollbarRight, "Panel3"));
    body->addWidget(pnlScrollbarRight);
    // A scroll bar only asks for a repaint and moves nothing itself. Without a focus policy the
    // bars can't take the keyboard away from the canvas when they are clicked.
    for (QScrollBar *bar : {fScrollBarWidth, fScrollBarHeight}) {
        bar->setSingleStep(10);
        bar->setPageStep(200);
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, [this] { InvalidateCanvas(); });
    }

    // The measure panel, the free draw panel and the contour toolbar are children of the canvas
    // but in no layout, so they float over the drawing at the positions ReinitDPIAwareness gives
    // them.
    pnlMeasure = NamedPanel(PaintBox1, "pnlMeasure");
    auto *measure = new QHBoxLayout(pnlMeasure);
    measure->setContentsMargins(4, 0, 4, 0);
    // The array holds the addresses of the label members, so the loop can assign them. Labels 0
    // and 1 start as a pair "(-, -)", labels 2 and 3 as "0", and a bevel goes before each label
    // but the first, three in all.
    QLabel **labels[] = {&lblMeasureXY, &lblMeasureWH, &lblMeasureD, &lblMeasureA};
    const char *names[] = {"lblMeasureXY", "lblMeasureWH", "lblMeasureD", "lblMeasureA"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto *bevel = new QFrame(pnlMeasure);
            bevel->setFrameShape(QFrame::VLine);
            measure->addWidget(bevel);
        }
        *labels[i] = new QLabel(i < 2 ? QStringLiteral("(-, -)") : QStringLiteral("0"), pnlMeasure);
        (*labels[i])->setObjectName(QLatin1String(names[i]));
        (*labels[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        measure->addWidget(*labels[i], 1);
    }
    pnlMeasure->setAutoFillBackground(true);
    pnlMeasure->hide();

    pnlFreeDraw = NamedPanel(PaintBox1, "pnlFreeDraw");
    auto *freeDraw = new QHBoxLayout(pnlFreeDraw);
    freeDraw->addWidget(new QLabel(QStringLiteral("Brush width"), pnlFreeDraw));
    seBrushWidth = new QSpinBox(pnlFreeDraw);
    seBrushWidth->setObjectName(QStringLiteral("seBrushWidth"));
    seBrushWidth->setRange(1, 512);
    freeDraw->addWidget(seBrushWidth);
    btnFreeDrawUndo = new QPushButton(QStringLiteral("Delete last stroke"), pnlFreeDraw);
    btnFreeDrawConvert = new QPushButton(QStringLiteral("Convert to contours"), pnlFreeDraw);
    freeDraw->addWidget(btnFreeDrawUndo);
    freeDraw->addWidget(btnFreeDrawConvert);
    pnlFreeDraw->setAutoFillBackground(true);
    pnlFreeDraw->hide();
    connect(btnFreeDrawUndo, &QPushButton::clicked, this,
            [this] { fControllerGlyph->FreeDrawLayer().RemoveLastStroke(); });
    connect(btnFreeDrawConvert, &QPushButton::clicked, this, [this] { FreeDrawCompleted(); });
    // Every change of the width ends up here, whether typed or made by FreeDrawGlobalInc and
    // FreeDrawGlobalDec. The test of fControllerGlyph covers changes made before the controller is
    // there.
    connect(seBrushWidth, &QSpinBox::valueChanged, this, [this](int aValue) {
        if (fControllerGlyph && fControllerGlyph->Available())
            if (shell::TAppSettings *settings = shell::AppSettings())
                settings->FreeDrawBrushWidth = aValue;
    });

    tbNewContour = new QToolBar(PaintBox1);
    tbNewContour->setObjectName(QStringLiteral("tbNewContour"));
    tbNewContour->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acApply = tbNewContour->addAction(QStringLiteral("Apply"));
    acBack = tbNewContour->addAction(QStringLiteral("Back"));
    acCancel = tbNewContour->addAction(QStringLiteral("Cancel"));
    connect(acApply, &QAction::triggered, this, [this] { fControllerGlyph->ApplyNewUserDefinedContour(); });
    connect(acBack, &QAction::triggered, this, [this] { fControllerGlyph->ApplyBackNewUserDefinedContour(); });
    connect(acCancel, &QAction::triggered, this, [this] { CancelUserDefinedContour(); });
    // Over the bar the canvas shows where Apply would close the contour.
    tbNewContour->setMouseTracking(true);
    tbNewContour->installEventFilter(this);
    tbNewContour->hide();

    for (QWidget *w : {static_cast<QWidget *>(PaintBox1), static_cast<QWidget *>(ImageGridWidth),
                       static_cast<QWidget *>(ImageGridHeight)})
        w->installEventFilter(this);
    ImageGridWidth->setMouseTracking(true);
    ImageGridHeight->setMouseTracking(true);
    // Focus given to the frame lands on the canvas, where the key router listens. The dock page
    // has the frame as its own proxy, so focusing the page reaches the canvas as well.
    setFocusProxy(PaintBox1);
}

// Derives every size from its 96 ppi value and never from the current size, so it can be called
// repeatedly without the sizes adding up. The controller gets the exact factor, 1.5 at 144 ppi,
// while the widgets get whole pixels from ScaleToDPI.
void TFrameGlyph::ReinitDPIAwareness()
{
    const int ppi = PaintBoxPPI();
    QFont font = this->font();
    gui::scaling::AssignMessageFontForPPI(font, ppi);
    setFont(font);
    fControllerGlyph->InitDistanceValues(ppi / 96.0);
    fDragDist = ScaleToDPI(3);
    fSnapDist = ScaleToDPI(6);
    fWorkDist = ScaleToDPI(20);
    fSelectionMargin = ScaleToDPI(4);
    fControllerGlyph->DragData().InitSnapDistance(fSnapDist);
    pnlRulerTop->setFixedHeight(ScaleToDPI(18));
    pnlHinting->setFixedSize(ScaleToDPI(18), ScaleToDPI(18));
    pnlRulerLeft->setFixedWidth(ScaleToDPI(18));
    pnlScrollbarRight->setFixedWidth(ScaleToDPI(16));
    pnlScrollbarBottom->setFixedHeight(ScaleToDPI(16));
    // Panel3 fills the corner under the vertical scroll bar. It is as high as the horizontal bar
    // beside it, so the vertical bar ends level with the canvas.
    pnlScrollbarRight->findChild<QWidget *>(QStringLiteral("Panel3"))->setFixedSize(ScaleToDPI(16), ScaleToDPI(16));
    pnlMeasure->setGeometry(ScaleToDPI(8), ScaleToDPI(60), ScaleToDPI(400), ScaleToDPI(22));
    pnlFreeDraw->setGeometry(ScaleToDPI(8), ScaleToDPI(8), ScaleToDPI(521), ScaleToDPI(43));
    tbNewContour->move(ScaleToDPI(6), ScaleToDPI(88));
}

// Without application settings both the rulers and the scroll bars are shown. RefreshGlyph calls
// this too, so a changed setting takes effect with the next refresh of a window that has a valid
// glyph.
void TFrameGlyph::UpdateUI()
{
    const shell::TAppSettings *settings = shell::AppSettings();
    const bool rulers = !settings || settings->ShowRulers;
    const bool scrollbars = !settings || settings->ShowScrollbars;
    pnlRulerTop->setVisible(rulers);
    pnlRulerLeft->setVisible(rulers);
    pnlScrollbarRight->setVisible(scrollbars);
    pnlScrollbarBottom->setVisible(scrollbars);
}

// Finishes the window after construction: menu items, scroll ranges and active layer, then the
// place among the tabs, and last the selection mode. The caption comes at the end because it names
// the active layer's outline type and whether the glyph is in colour.
void TFrameGlyph::Initialize(QWidget *aParentTab, int aIndex)
{
    fMenus->Tags().AddTagItems();
    fActualZoomFactor = 0.2;
    UpdateScrollRanges();
    fControllerGlyph->UpdateActiveLayer();
    if (fMainWindow && fDockPanelGlyph) {
        shell::TDocumentArea &documents = fMainWindow->Documents();
        documents.Tabs().setUpdatesEnabled(false);
        // The guard turns the tab bar's updates on again even if the insertion throws; otherwise
        // the bar would stay frozen.
        const auto endUpdate = qScopeGuard([&documents] { documents.Tabs().setUpdatesEnabled(true); });
        // aIndex counts the windows opened from the same parent tab. With the parent at position
        // 2, index 0 goes to 3 and index 1 to 4, so they stand right after the parent in their
        // order.
        documents.InsertAsTabbedDoc(fDockPanelGlyph, QString(), documents.IndexOf(aParentTab) + aIndex + 1);
    }
    if (TGlyphContainer *glyph = fControllerGlyph->GlyphContainer()) {
        const shell::TAppSettings *settings = shell::AppSettings();
        // The wanted draw mode is first matched to the glyph by ModeNormalized, and the result
        // picks the selection mode. A mode not listed here leaves the selection mode as it is.
        switch (glyph->ModeNormalized(settings ? settings->GlyphDrawMode : gdmColorIfAvailable)) {
        case gdmMonochrome:
            fControllerGlyph->SetSelectionMode(smElement);
            break;
        case gdmColorCOLR:
            fControllerGlyph->SetSelectionMode(smColorCOLR);
            break;
        case gdmColorSVG:
            fControllerGlyph->SetSelectionMode(smColorSVG);
            break;
        default:
            break;
        }
    }
    fControllerGlyph->CenterAndZoomGlyph();
    UpdateCaption();
}

// --- Operations -------------------------------------------------------------------------

void TFrameGlyph::SetGlyphContainer(TGlyphContainer *aValue) { fControllerGlyph->SetGlyphContainer(aValue); }

void TFrameGlyph::SelectGlyph(int aGlyphIndex) { fControllerGlyph->JumpToGlyph(aGlyphIndex); }

void TFrameGlyph::SelectGlyphLayer(TGlyphContainer *aGlyph, TBaseLayer *aLayer)
{
    fControllerGlyph->SelectGlyphLayer(aGlyph, aLayer);
}

// Setting the layer that is already shown returns early and so costs no refresh. For another layer
// the instance is changed first, because RefreshGlyph then makes the controller update its active
// layer from it.
void TFrameGlyph::UpdateLayer(TBaseLayer *aLayer)
{
    TBaseLayerInstance &instance = fControllerGlyph->BaseLayerInstance();
    if (aLayer == instance.Layer())
        return;
    instance.SetLayer(aLayer);
    RefreshGlyph();
}

TBaseLayer *TFrameGlyph::BaseLayer() const { return fControllerGlyph->BaseLayerInstance().Layer(); }

void TFrameGlyph::SyncNeeded() { fSelection->SyncNeeded(); }

// Deletes the page, whose destructor deletes this frame. The caller must not touch the frame after
// this call, and nothing may be added below the delete that uses a member.
void TFrameGlyph::CloseDockPanel() { delete fDockPanelGlyph; }

// Undo, redo, repeat, cut, copy and inverting are dropped silently unless InNormalMode() holds, so
// they can't change or read the glyph while a tool is in the middle of its work.
void TFrameGlyph::PerformUndo(int aCount)
{
    if (InNormalMode())
        fFontManager.PerformUndo(aCount);
}

void TFrameGlyph::PerformRedo(int aCount)
{
    if (InNormalMode())
        fFontManager.PerformRedo(aCount);
}

void TFrameGlyph::PerformRepeat()
{
    if (InNormalMode())
        fFontManager.PerformRepeat();
}

void TFrameGlyph::CutSelection()
{
    if (InNormalMode())
        fSelection->CutSelectedContours();
}

void TFrameGlyph::CopySelection()
{
    if (!InNormalMode())
        return;
    // In the colour modes the whole glyph is copied by its index, whatever is selected. Only the
    // outline modes copy the selected contours.
    if (fControllerGlyph->InColorEditMode())
        fFontManager.CopyGlyphAsColor(fControllerGlyph->GlyphIndex());
    else
        fSelection->CopySelectedContours();
}

void TFrameGlyph::InvertSelection()
{
    if (!InNormalMode() || !fControllerGlyph->ValidLayer())
        return;
    TFontContainer &font = fFontManager.FontContainer();
    // The changes are bracketed by BeginUpdate and EndUpdate. The guard keeps the pair balanced on
    // every way out, an exception included.
    font.BeginUpdate();
    const auto end = qScopeGuard([&font] { font.EndUpdate(); });
    TGlyphLayerSelection &selection = fControllerGlyph->ActiveLayer()->Selection();
    switch (fControllerGlyph->SelectionMode()) {
    case smElement:
        selection.InvertAllElements();
        break;
    case smPoint:
        selection.InvertAllPoints();
        break;
    case smColorCOLR:
        selection.InvertAllColorGlyphs();
        break;
    default:
        break;
    }
}

// Which counts matter depends on the mode: colour glyphs in the colour modes, points or elements
// otherwise. Without a valid layer the answer is false, and the counts aren't asked for.
bool TFrameGlyph::HasSelection() const
{
    const TControllerGlyph &c = *fControllerGlyph;
    if (!c.ValidLayer())
        return false;
    if (c.InColorEditMode())
        return c.NumberOfSelectedColorGlyphs() > 0;
    return c.NumberOfSelectedPoints() > 0 || c.NumberOfSelectedElements() > 0;
}

void TFrameGlyph::RotateSelection(double aAngle)
{
    if (!fControllerGlyph->ValidLayer())
        return;
    // With no element selected the rotation applies to the whole layer. The elements selected here
    // stay selected afterwards.
    if (fControllerGlyph->NumberOfSelectedElements() == 0)
        fControllerGlyph->ActiveLayer()->Selection().SelectAllElements();
    const TDoubleRect box = fControllerGlyph->SelectionBoundingBoxUnitsElements();
    TRotateRecord rotation;
    // The pivot is the centre of the selection's box: Left 100, Right 300, Top 700 and Bottom 0
    // give (200, 350). The angle comes in degrees and is stored in radians, so 90 becomes about
    // 1.571.
    rotation.PerformPoint = {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
    rotation.TheAngle = aAngle * std::numbers::pi / 180.0;
    fSelection->GlyphTransformSelectedElements(QStringLiteral("Rotate Elements"), rotation.Matrix());
}

void TFrameGlyph::ChangeSelectedPointsCurveKind(bool aCurveKind)
{
    fSelection->GlyphSelectedPointsChangeCurveKind(aCurveKind);
}

// Acts on elements or on points, whichever the selection mode names. In the colour modes nothing
// happens; ActionDistribute follows the same rule.
void TFrameGlyph::ActionAlign(TAlignAction aAlignAction)
{
    if (fControllerGlyph->SelectionMode() == smElement)
        fSelection->ActionOutlineElementsAlign(aAlignAction);
    else if (fControllerGlyph->SelectionMode() == smPoint)
        fSelection->ActionOutlinePointsAlign(aAlignAction);
}

void TFrameGlyph::ActionDistribute(TDistributeAction aDistributeAction)
{
    if (fControllerGlyph->SelectionMode() == smElement)
        fSelection->ActionOutlineElementsDistribute(aDistributeAction);
    else if (fControllerGlyph->SelectionMode() == smPoint)
        fSelection->ActionOutlinePointsDistribute(aDistributeAction);
}

// Uses the move operation with a distance of zero, so that only the given action affects the
// points.
void TFrameGlyph::ForceSelectedPoints(TPointAction aAction) { fSelection->GlyphMoveSelectedPoints(0, 0, {aAction}); }

void TFrameGlyph::AddSelectedPoints() { fSelection->AddSelectedPoints(); }

void TFrameGlyph::JoinPoints() { fSelection->JoinContours(); }

void TFrameGlyph::SplitPoints() { fSelection->SplitContours(); }

void TFrameGlyph::ChangeSelectedContoursDirection() { fSelection->ChangeDirectionSelectedContours(); }

void TFrameGlyph::OptimizeContours() { fSelection->OptimizeContours(); }

void TFrameGlyph::MakeEmpty() { fSelection->ActionGlyphMakeEmpty(); }

void TFrameGlyph::GlyphsDecompose() { fSelection->ActionGlyphDecompose(); }

void TFrameGlyph::ClearMask() { fSelection->ActionOutlineClearMask(); }

void TFrameGlyph::AddToMask() { fSelection->ActionOutlineAddToMask(); }

void TFrameGlyph::SetAsMask() { fSelection->ActionOutlineSetAsMask(); }

void TFrameGlyph::ImportImage() { fSelection->ImportImage(); }

void TFrameGlyph::CustomFormula() { fSelection->CustomFormula(); }

void TFrameGlyph::AddCompositeGlyphMember() { fSelection->ShowAddCompositeGlyphMember(); }

void TFrameGlyph::ConvertGlyphOutlines(TBezierCurve aConvertTo) { fSelection->ActionConvertCurves(aConvertTo); }

void TFrameGlyph::MSI_MergeContours() { fSelection->ContoursOperation(opUnion); }

void TFrameGlyph::MSI_IntersectionOfContours() { fSelection->ContoursOperation(opIntersection); }

void TFrameGlyph::MSI_ExclusionOfContours() { fSelection->ContoursOperation(opExclusion); }

void TFrameGlyph::SwapWithMask()
{
    // Most operations go through the selection helper, but this one and TagSelection talk to the
    // font manager directly, so they ask for the sync themselves before acting.
    SyncNeeded();
    fFontManager.ActionOutlineSwapWithMask(stActiveLayer);
}

void TFrameGlyph::PrintGlyph()
{
    if (TBaseGlyphLayer *layer = fControllerGlyph->ActiveLayer())
        fFontManager.PrintGlyph(*layer);
}

// Leaving the mode is all the frame does here. GlyphModeChanged then hides the panel and puts the
// focus back on the canvas.
void TFrameGlyph::FreeDrawCompleted() { fControllerGlyph->SetGlyphMode(GM_None); }

void TFrameGlyph::CancelUserDefinedContour()
{
    fControllerGlyph->SetGlyphMode(GM_None);
    PaintBox1->unsetCursor();
}

// --- IFrameGlyph ------------------------------------------------------------------------

QString TFrameGlyph::GlyphName() const
{
    const TGlyphContainer *glyph = fControllerGlyph->GlyphContainer();
    return glyph ? glyph->Name() : QString();
}

// Looks the palette panel up in the main window on each call and keeps no pointer, so the panel
// may come and go. The result is -1 when there is no main window or no panel.
int TFrameGlyph::GetSelectedPaletteIndex()
{
    const TFramePalette *panel = fMainWindow ? fMainWindow->findChild<TFramePalette *>() : nullptr;
    return panel ? panel->SelectedIndex() : -1;
}

// Returns the texts last given to ShowStatus along with the current mode, so the main window can
// fill its status bar for this window without waiting for a new mouse move. Outside the two colour
// modes ColorMode keeps its default.
shell::TGlyphWindowStatus TFrameGlyph::Status() const
{
    shell::TGlyphWindowStatus status;
    status.Hint = fHint;
    status.HintInfo = fHintInfo;
    switch (fControllerGlyph->SelectionMode()) {
    case smColorCOLR:
        status.ColorMode = shell::TColorEditMode::COLR;
        break;
    case smColorSVG:
        status.ColorMode = shell::TColorEditMode::SVG;
        break;
    default:
        break;
    }
    status.ElementMode = fControllerGlyph->SelectionMode() == smElement;
    return status;
}

void TFrameGlyph::TagSelection(int aTag)
{
    SyncNeeded();
    fFontManager.ActionGlyphTagIndex(aTag, false, stAllLayers);
}

// An invalid QColor stands for "no tag colour", so callers have to test isValid() before painting
// with it.
QColor TFrameGlyph::TagColor() const
{
    const TGlyphContainer *glyph = fControllerGlyph->GlyphContainer();
    if (!glyph || !glyph->TagObject().Available())
        return {};
    return AlphaToQColor(glyph->TagObject().TagColor());
}

// --- IControllerGlyphActions: window -----------------------------------------------------

void TFrameGlyph::RefreshGlyph()
{
    // The painter's glyph run is dropped first, so that the repaint requested at the end can't use
    // the old one. The caption and the canvas are updated even without a valid glyph, because the
    // window then shows the project and font alone.
    fGlyphEditPainter->InvalidateGlyphRun();
    if (fControllerGlyph->ValidGlyph()) {
        UpdateUI();
        fControllerGlyph->UpdateActiveLayer();
    }
    UpdateCaption();
    InvalidateCanvas();
}

void TFrameGlyph::InvalidateCanvas() { PaintBox1->update(); }

void TFrameGlyph::InvalidateCaret()
{
    QWidget *form = window();
    // Only one case is skipped: a visible caret in an inactive window. If the caret is hidden, an
    // inactive window is still repainted, which removes a caret drawn earlier.
    if (form && !(fControllerGlyph->CaretVisible() && !form->isActiveWindow()))
        InvalidateCanvas();
}

void TFrameGlyph::UpdateStatus()
{
    // A mode that shows its own texts (measuring, the angle of a guideline)
    // answers false: the status bar keeps them.
    QString hint;
    QString hintInfo;
    if (fControllerGlyph->GetStatus(hint, hintInfo))
        ShowStatus(hint, hintInfo);
}

void TFrameGlyph::ShowStatus(const QString &aHint, const QString &aHintInfo)
{
    // The texts are kept even when no status bar handler is set, because Status() hands them out
    // later.
    fHint = aHint;
    fHintInfo = aHintInfo;
    if (UpdateStatusBar)
        UpdateStatusBar(*this, aHint, aHintInfo, QString());
}

int TFrameGlyph::GetCanvasWidth() { return PaintBox1->width(); }

int TFrameGlyph::GetCanvasHeight() { return PaintBox1->height(); }

void TFrameGlyph::GlyphModeChanged(TGlyphMode aOldMode, TGlyphMode aNewMode)
{
    // Mode changes during destruction are ignored, since the handlers called below may belong to
    // objects that no longer expect this window.
    if (fDestroying)
        return;
    if (FreeDrawGlyphMode(aOldMode) && !FreeDrawGlyphMode(aNewMode)) {
        // The focus moves to the canvas before the panel is hidden. Hiding a panel that holds the
        // focus would let Qt pass it to another widget, and the editor's keys would stop working.
        PaintBox1->setFocus();
        pnlFreeDraw->hide();
    }
    if (aNewMode == GM_MeasureStart)
        pnlMeasure->show();
    else if (aNewMode == GM_TextToolStarted)
        PaintBox1->setFocus();
    ResetToolBar();
    // From here the visibility depends on the new mode alone, so no panel can be left over from an
    // earlier one. The measure panel stays up for both measuring modes.
    pnlMeasure->setVisible(aNewMode == GM_MeasureStart || aNewMode == GM_MeasureStarted);
    tbNewContour->setVisible(aNewMode == GM_UserDefinedContour);
    pnlFreeDraw->setVisible(FreeDrawGlyphMode(aNewMode));
    UpdateToolButtons();
}

// Undo and convert need at least one stroke. Back needs one point and Apply three, the fewest that
// enclose an area: with two points only Back is enabled. The menus are created after the
// controller whose callback leads here, hence the test of fMenus.
void TFrameGlyph::UpdateToolButtons()
{
    const bool strokes = !fControllerGlyph->FreeDrawIsEmpty();
    btnFreeDrawUndo->setEnabled(strokes);
    btnFreeDrawConvert->setEnabled(strokes);
    const int points = fControllerGlyph->NewTrueTypeContour().Count();
    acBack->setEnabled(points >= 1);
    acApply->setEnabled(points >= 3);
    if (fMenus)
        UpdateActions();
}

void TFrameGlyph::SetMeasureTexts(const QString &aXY, const QString &aWH, const QString &aDistance,
                                  const QString &aAngle)
{
    lblMeasureXY->setText(aXY);
    lblMeasureWH->setText(aWH);
    lblMeasureD->setText(aDistance);
    lblMeasureA->setText(aAngle);
}

void TFrameGlyph::UpdateHintingIndicator()
{
    if (TBaseGlyphLayer *layer = fControllerGlyph->ActiveLayer())
        pnlHinting->setText(layer->Outline()->HasHintingData() ? QStringLiteral("H") : QString());
}

void TFrameGlyph::FreeDrawGlobalInc()
{
    // The width goes through the spin box, which keeps it within 1 to 512 and whose handler saves
    // it in the settings. The layer is told separately about the step.
    seBrushWidth->setValue(seBrushWidth->value() + 1);
    fControllerGlyph->FreeDrawLayer().GlobalInc();
    RefreshGlyph();
}

void TFrameGlyph::FreeDrawGlobalDec()
{
    seBrushWidth->setValue(seBrushWidth->value() - 1);
    fControllerGlyph->FreeDrawLayer().GlobalDec();
    RefreshGlyph();
}

void TFrameGlyph::TextToolChanged()
{
    if (OnTextToolChange)
        OnTextToolChange(*this);
}

void TFrameGlyph::ResetToolBar()
{
    if (OnResetToolBar)
        OnResetToolBar(*this);
}

// Builds a long caption for the tooltip and a short one for the title and the tab. Glyph "A" of
// project "Demo" has the short caption "A - Demo"; without a valid glyph it is just "Demo".
// Nothing is done while the controller is missing or unavailable.
void TFrameGlyph::UpdateCaption()
{
    if (!fControllerGlyph || !fControllerGlyph->Available())
        return;
    const QString project = ProjectNameOf(fFontManager);
    const QString font = fFontManager.FontContainer().DisplayName();
    if (fControllerGlyph->ValidGlyph()) {
        QString kind =
            fControllerGlyph->ValidLayer() ? fControllerGlyph->ActiveLayer()->OutlineTypeString() : QString();
        if (fControllerGlyph->CurrentGlyphIsColor())
            kind += QStringLiteral("/Color");
        const int index = fControllerGlyph->GlyphIndex();
        // All five texts go into one arg() call, which replaces the places in a single pass.
        // Chained calls would also replace a "%4" that happens to be part of a project or font
        // name. A negative index leaves its place empty.
        fFullCaption = QStringLiteral("%1 - %2 - %3 - Glyph Index: %4 - Name: %5")
                           .arg(project, font, kind, index >= 0 ? QString::number(index) : QString(), GlyphName());
        fShortCaption = QStringLiteral("%1 - %2").arg(GlyphName(), project);
    } else {
        fFullCaption = QStringLiteral("%1 - %2").arg(project, font);
        fShortCaption = project;
    }
    if (fDockPanelGlyph) {
        fDockPanelGlyph->setWindowTitle(fShortCaption);
        fDockPanelGlyph->setToolTip(fFullCaption);
    }
    if (fMainWindow && fDockPanelGlyph)
        fMainWindow->Documents().SetCaption(fDockPanelGlyph, fShortCaption);
}

// Multiplies before dividing to keep the fraction as long as possible, then cuts it off: 18 at 120
// ppi gives 2160 / 96 = 22, and 3 at 144 ppi gives 4. Dividing first would turn 120 / 96 into 1
// and lose the scaling.
int TFrameGlyph::ScaleToDPI(int aValue) { return aValue * PaintBoxPPI() / 96; }

TGuideline *TFrameGlyph::EditGuideline(TGuideLineSettings &aSettings, TGuideline *aGuideline)
{
    return ShowGuideLineModify(this, aSettings, aGuideline);
}

// The canvas shows its cursor whenever the mouse is over it, so the
// screen-only cursor and the canvas cursor are one here.
void TFrameGlyph::SetCanvasCursor(TGlyphCursor aCursor, bool)
{
    if (aCursor == gcDefault)
        PaintBox1->unsetCursor();
    else
        PaintBox1->setCursor(GlyphEditCursor(aCursor));
}

void TFrameGlyph::RefreshCursor()
{
    const QPoint at = PaintBox1->mapFromGlobal(QCursor::pos());
    // Replays a mouse move at the present pointer position, with the buttons and modifier keys as
    // they are now. It takes the normal way through eventFilter to the controller, which so
    // reconsiders the cursor although the mouse stands still. sendEvent doesn't take ownership, so
    // the event can live on the stack.
    QMouseEvent move(QEvent::MouseMove, at, PaintBox1->mapToGlobal(at), Qt::NoButton, QApplication::mouseButtons(),
                     QApplication::keyboardModifiers());
    QCoreApplication::sendEvent(PaintBox1, &move);
}

// --- Size and resolution ----------------------------------------------------------------

QSize TFrameGlyph::PaintBoxSize() const { return PaintBox1->size(); }

int TFrameGlyph::PaintBoxPPI() const { return PaintBox1->logicalDpiY(); }

// --- Canvas events ----------------------------------------------------------------------

void TFrameGlyph::CanvasPaint(QPainter &aCanvas)
{
    // The controller draws into the painter's image, which is then copied to the widget. Qt
    // doesn't support exceptions leaving an event handler, so they are caught and stored here. The
    // log is written last and thus describes only views that were really drawn.
    try {
        fControllerGlyph->PaintTheGlyph();
        aCanvas.drawImage(0, 0, fGlyphEditPainter->Canvas());
        WriteViewLog();
    } catch (...) {
        // The next paint tries again.
        TExceptionHandler::StoreCaughtException(QStringLiteral("PaintTheGlyph"));
    }
}

// The result goes back through the event filter: true ends the event here, false lets the paint
// box handle it as well. Palette, focus and resize events always return false, because the widget
// needs them itself.
bool TFrameGlyph::CanvasEvent(QEvent *aEvent)
{
    TControllerGlyph &c = *fControllerGlyph;
    switch (aEvent->type()) {
    // A theme change: the canvas takes the palette's colours when it paints,
    // the rulers are pictures drawn in the old ones.
    case QEvent::PaletteChange:
        UpdateRulers();
        return false;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(aEvent);
        const QPoint p = e->position().toPoint();
        c.MouseDown(e->button(), e->modifiers(), p.x(), p.y());
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(aEvent);
        const QPoint p = e->position().toPoint();
        // Qt delivers a double-click in place of the second press, so the controller is given that
        // press here, marked as a double one, before DblClick(). The release that follows arrives
        // as usual.
        c.MouseDown(e->button(), e->modifiers(), p.x(), p.y(), true);
        c.DblClick();
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(aEvent);
        const QPoint p = e->position().toPoint();
        c.MouseMove(e->modifiers(), e->buttons(), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(aEvent);
        const QPoint p = e->position().toPoint();
        c.MouseUp(e->button(), e->modifiers(), e->buttons(), p.x(), p.y());
        return true;
    }
    case QEvent::ContextMenu: {
        auto *e = static_cast<QContextMenuEvent *>(aEvent);
        // A menu opened from the keyboard appears at the mouse pointer; one opened with the mouse
        // appears where the click was, converted to screen coordinates.
        const QPoint at =
            e->reason() == QContextMenuEvent::Keyboard ? QCursor::pos() : PaintBox1->mapToGlobal(e->pos());
        return ContextPopup(at);
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return CanvasDragEvent(aEvent);
    case QEvent::FocusIn:
        if (fMainWindow)
            QCoreApplication::postEvent(fMainWindow, new QEvent(shell::TMainFormVeltrane::ActiveFormChangeEvent));
        return false;
    case QEvent::Resize:
        if (c.ValidGlyph()) {
            UpdateScrollRanges();
            // While automatic fitting is on, a resize fits the glyph again. The flag is set once
            // more after the fitting, so that the next resize does the same.
            if (c.AutoCenterAndZoomGlyphOn()) {
                c.CenterAndZoomGlyph();
                c.SetAutoCenterAndZoomGlyph(true);
            }
        }
        return false;
    default:
        return false;
    }
}

bool TFrameGlyph::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The canvas and rulers exist before the controller and after it.
    if (fDestroying || !fControllerGlyph)
        return false;
    // The controller takes the keys it uses before the window's shortcuts see them.
    if (aWatched == PaintBox1 && fKeyRouter->Event(*aEvent))
        return true;
    if (aWatched == PaintBox1)
        return CanvasEvent(aEvent);
    if (aWatched == ImageGridWidth || aWatched == ImageGridHeight)
        return RulerEvent(*static_cast<TRulerImage *>(aWatched), aEvent);
    // Moving onto the toolbar or over it shows the preview, and the event still goes on to the
    // base class so the buttons work normally.
    if (aWatched == tbNewContour && (aEvent->type() == QEvent::Enter || aEvent->type() == QEvent::MouseMove))
        fControllerGlyph->ApplyPreviewNewUserDefinedContour(false);
    return TKVBaseFrame::eventFilter(aWatched, aEvent);
}

void TFrameGlyph::resizeEvent(QResizeEvent *aEvent)
{
    TKVBaseFrame::resizeEvent(aEvent);
    // The rulers are pictures made for one size, so they are drawn again for the new one. A resize
    // can arrive before the controller exists, and then there is nothing to draw yet.
    if (fControllerGlyph)
        UpdateRulers();
}

// --- View log ---------------------------------------------------------------------------

void TFrameGlyph::WriteViewLog()
{
    // Logging is off unless this environment variable names a file. Each line is one JSON object
    // describing the view after a paint.
    const QString path = qEnvironmentVariable("VELTRANE_TEST_GLYPH_VIEW_LOG");
    if (path.isEmpty())
        return;
    const TControllerGlyph &c = *fControllerGlyph;
    auto rect = [](const QWidget &aWidget) {
        const QPoint at = aWidget.mapToGlobal(QPoint(0, 0));
        return QStringLiteral("[%1,%2,%3,%4]").arg(at.x()).arg(at.y()).arg(aWidget.width()).arg(aWidget.height());
    };
    auto quoted = [](const QString &aText) {
        QString out = aText;
        // Backslashes are doubled before the quotes are escaped. The other way round, the
        // backslash added in front of a quote would be doubled too, and the quote would end the
        // string early.
        out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + out + QLatin1Char('"');
    };
    const QString layer = c.ActiveLayerMaster() ? c.ActiveLayerMaster()->Master()->Name() : QString();
    // Indexed directly by the selection mode, so the names must stay in the order of the
    // enumeration, with one entry for each value.
    static const char *const modes[] = {"unknown", "element", "point", "colorCOLR", "colorSVG"};
    const QString line = QStringLiteral("{\"window\":%1,\"glyph\":%2,\"name\":%3,\"layer\":%4,\"selectionMode\":\"%5\","
                                        "\"glyphMode\":%6,\"selectedPoints\":%7,\"selectedElements\":%8,\"zoom\":%9,"
                                        "\"scroll\":[%10,%11],\"canvas\":%12,\"rulerTop\":%13,\"rulerLeft\":%14}")
                             .arg(fWindowNumber)
                             .arg(c.GlyphIndex())
                             .arg(quoted(GlyphName()), quoted(layer), QLatin1String(modes[c.SelectionMode()]))
                             .arg(int(c.GlyphMode()))
                             .arg(c.NumberOfSelectedPoints())
                             .arg(c.NumberOfSelectedElements())
                             .arg(fActualZoomFactor, 0, 'g', 17)
                             .arg(ScrollBarWidthPosition(), 0, 'g', 17)
                             .arg(ScrollBarHeightPosition(), 0, 'g', 17)
                             .arg(rect(*PaintBox1), rect(*ImageGridWidth), rect(*ImageGridHeight));
    // A repaint that changes nothing in the line is not logged, so blinking or repeated paints
    // don't fill the file.
    if (line == fLastViewLogLine)
        return;
    fLastViewLogLine = line;
    // Opened for appending and closed again with each line, so several windows can write to the
    // same file; the window number tells their lines apart. If the file can't be opened, the line
    // is dropped.
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

// --- The page and the window list -------------------------------------------------------

TDockPanelGlyph::TDockPanelGlyph(shell::IFrameFont *aFrameFont, IControllerFontActions *aControllerFontActions,
                                 TTrueTypeFontManager &aFontManager, shell::TMainFormVeltrane *aMainWindow)
{
    setObjectName(QStringLiteral("DockPanelGlyph"));
    fFrameGlyph = new TFrameGlyph(this, aFrameFont, aControllerFontActions, aFontManager, aMainWindow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fFrameGlyph);
    setFocusProxy(fFrameGlyph);
}

// The frame is deleted explicitly while this object is still a complete page. Left to the base
// class it would go later, yet its destructor still passes this page to the document area for
// removal.
TDockPanelGlyph::~TDockPanelGlyph()
{
    if (OnDestroy)
        OnDestroy(*this);
    delete fFrameGlyph;
}

void TFontOverviewWindowMgr::InvalidateAll()
{
    for (TFrameGlyph *frame : fItems)
        frame->RefreshGlyph();
}

void TFontOverviewWindowMgr::CloseAll()
{
    // Works on a copy, because deleting a page runs the frame's destroy handler, which may take
    // the frame out of fItems during the loop. The pages go from last to first, and each takes its
    // frame with it. The final clear() drops pointers that are still listed.
    const QList<TFrameGlyph *> items = fItems;
    for (auto frame = items.crbegin(); frame != items.crend(); ++frame)
        delete (*frame)->DockPanel();
    fItems.clear();
}

} // namespace vt
