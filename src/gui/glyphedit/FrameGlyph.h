// TFrameGlyph: one glyph edit window, the content of its page in the main
// window's document area. It owns the controller, the painter and the
// selection helper of the window, hands the canvas's mouse and key events
// to the controller, and is the window the controller drives
// (IControllerGlyphActions): the canvas, its zoom and scroll position, the
// rulers with their cursor marks and the guidelines pulled from them, the
// measuring readout, the free-draw bar and the pen-tool bar.
//
// Font units map to canvas pixels through the zoom z (pixels per unit) and
// the scroll bars' positions Ph and Pv, the canvas pixel coordinates of the
// canvas centre: canvas x = (x - sx) * z, canvas y = -(y + sy) * z, with
// sx = (Ph - W / 2) / z and sy = (Pv - H / 2) / z (FrameGlyph.view.cpp).
//
// TDockPanelGlyph is the page itself; TFontOverviewWindowMgr the list of
// one overview's glyph windows.
#pragma once

#include "framework/gui/Frames.KVBase.h"
#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/GlyphEditPainter.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/MainFrm.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolBar;

namespace vt {

class TDockPanelGlyph;
class TControllerBackgroundTarget;
class TControllerTransformTarget;
class TGlyphEditKeyRouter;
class TFrameGlyph;
class TGlyphPopupMenus;
class TGlyphSelectionHelper;
struct TGlyphMenuState;

namespace shell {
class TKvcPaintBox;
}

// The labelled positions of the last ruler drawing, for tests and the tools.
struct TRulerReport {
    double TopInterval = 0;
    double LeftInterval = 0;
    QList<qint64> TopLabels;
    QList<qint64> LeftLabels;
};

// Font units between two labelled ticks of a ruler whose labels would sit
// aStepUnits apart, at a resolution of aPPI pixels per inch.
double RulerInterval(double aStepUnits, int aPPI);

// A ruler: an image the window draws, shown as it is.
class TRulerImage : public QWidget {
public:
    explicit TRulerImage(QWidget *aParent) : QWidget(aParent) {}
    QImage &Picture() { return fPicture; }
    void SetPicture(QImage aPicture);

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    QImage fPicture;
};

class TFrameGlyph : public TKVBaseFrame,
                    public IControllerGlyphActions,
                    public IGlyphPaintBox,
                    public shell::IFrameGlyph {
    Q_OBJECT
public:
    // aFrameFont, aControllerFontActions and aMainWindow may be null (tests).
    TFrameGlyph(TDockPanelGlyph *aOwner, shell::IFrameFont *aFrameFont, IControllerFontActions *aControllerFontActions,
                TTrueTypeFontManager &aFontManager, shell::TMainFormVeltrane *aMainWindow);
    ~TFrameGlyph() override;

    // Inserts the window's tab after aParentTab's (plus aIndex), chooses the
    // selection mode from the glyph's drawing mode, fits the glyph and sets
    // the captions.
    void Initialize(QWidget *aParentTab, int aIndex);

    TControllerGlyph &ControllerGlyph() const { return *fControllerGlyph; }
    TGlyphSelectionHelper &Selection() const { return *fSelection; }
    TGlyphEditPainter &Painter() const { return *fGlyphEditPainter; }
    TTrueTypeFontManager &FontManager() const { return fFontManager; }
    TDockPanelGlyph *DockPanel() const { return fDockPanelGlyph; }
    shell::TKvcPaintBox &Canvas() const { return *PaintBox1; }
    TRulerImage &RulerTop() const { return *ImageGridWidth; }
    TRulerImage &RulerLeft() const { return *ImageGridHeight; }
    QScrollBar &ScrollBarWidth() const { return *fScrollBarWidth; }
    QScrollBar &ScrollBarHeight() const { return *fScrollBarHeight; }
    const TRulerReport &RulerReport() const { return fRulerReport; }
    const QString &FullCaption() const { return fFullCaption; }
    const QString &ShortCaption() const { return fShortCaption; }
    // The panels on the canvas: measuring readout, free-draw bar, pen-tool
    // bar, and their controls.
    QWidget &MeasurePanel() const { return *pnlMeasure; }
    QWidget &FreeDrawBar() const { return *pnlFreeDraw; }
    QToolBar &PenToolBar() const { return *tbNewContour; }
    QSpinBox &BrushWidth() const { return *seBrushWidth; }
    QPushButton &DeleteLastStrokeButton() const { return *btnFreeDrawUndo; }
    QPushButton &ConvertToContoursButton() const { return *btnFreeDrawConvert; }
    QAction &ApplyAction() const { return *acApply; }
    QAction &BackAction() const { return *acBack; }

    // --- view values --------------------------------------------------------------
    double ActualZoomFactor() const { return fActualZoomFactor; }
    double ScrollBarWidthPosition() const;
    double ScrollBarHeightPosition() const;
    void SetScrollBarWidthPosition(double aValue);
    void SetScrollBarHeightPosition(double aValue);
    void UpdateScrollRanges();
    void ZoomByFactor(double aFactor);
    bool InNormalMode() const { return fControllerGlyph->InNormalMode(); }

    // --- operations offered to the main window, the overview and the panels ---
    void SetGlyphContainer(TGlyphContainer *aValue);
    void SelectGlyph(int aGlyphIndex) override;
    void SelectGlyphLayer(TGlyphContainer *aGlyph, TBaseLayer *aLayer);
    void UpdateLayer(TBaseLayer *aLayer) override;
    void PublicInvalidateGlyph() { RefreshGlyph(); }
    void CloseDockPanel();
    void PerformUndo(int aCount);
    void PerformRedo(int aCount);
    void PerformRepeat();
    void CutSelection();
    void CopySelection();
    void InvertSelection();
    bool HasSelection() const;
    bool CurrentGlyphIsColor() const { return fControllerGlyph->CurrentGlyphIsColor(); }
    void RotateSelection(double aAngle);
    // Scales the selection (or, without one, everything of the selection
    // mode) by -1 on one axis (FrameGlyph.edit.cpp).
    void FlipSelection(double aScaleX, double aScaleY);
    void ChangeSelectedPointsCurveKind(bool aCurveKind);
    // By the selection mode: the elements' or the points' alignment and
    // distribution; other modes do nothing.
    void ActionAlign(TAlignAction aAlignAction);
    void ActionDistribute(TDistributeAction aDistributeAction);
    // The selected points' forcing steps, each one undo step without a move.
    void SelectedPointsForceAlign() { ForceSelectedPoints(paForceAlign); }
    void SelectedPointsForceG1() { ForceSelectedPoints(paSetForceG1); }
    void SelectedPointsHarmonize() { ForceSelectedPoints(paSetForceHarmonize); }
    void SelectedPointsRound() { ForceSelectedPoints(paSetForceRound); }
    // The selection helper's operations of the same meaning.
    void AddSelectedPoints();
    void JoinPoints();
    void SplitPoints();
    void ChangeSelectedContoursDirection();
    void OptimizeContours();
    void MakeEmpty();
    void GlyphsDecompose();
    void ClearMask();
    void AddToMask();
    void SetAsMask();
    void ImportImage();
    void CustomFormula();
    void AddCompositeGlyphMember();
    void ConvertGlyphOutlines(TBezierCurve aConvertTo);
    void MSI_MergeContours();
    void MSI_IntersectionOfContours();
    void MSI_ExclusionOfContours();
    void SwapWithMask();
    void PrintGlyph() override;
    // --- context menus, paste, drops (FrameGlyph.menus.cpp, FrameGlyph.drops.cpp) ---
    TGlyphPopupMenus &Menus() const { return *fMenus; }
    // Where the last outline or colour menu opened, in font units.
    const TCoordinatePoint &PopupPositionInUnits() const { return fPopupPositionInUnits; }
    // What the menus' rules read, taken now.
    TGlyphMenuState MenuState() const;
    // The canvas's context menu at a screen point, by the tool state; false
    // when none opens.
    bool ContextPopup(const QPoint &aScreenPos);
    // The action list's own enabling: Add Anchor and Delete.
    void UpdateActions();
    // The main window's paste with this window active, by what the
    // clipboard holds; PasteBracketed runs it inside the main window's
    // command bracket.
    void PasteSelection();
    void PasteBracketed();
    // Files pasted or dropped into the glyph; true when something was imported.
    bool ImportFiles(const QStringList &aFileNames);
    // Other files are imported; only when none was, font and project files
    // go to DragFontFiles.
    void DropFiles(const QStringList &aFileNames);
    // A drag from a sample glyph list (ISampleGlyphSource) is taken outside
    // the colour edit modes; its first selected glyph's contours are added.
    bool AcceptsSampleGlyphs(QObject *aSource) const;
    bool DropSampleGlyph(QObject *aSource) override;
    // The glyph of the one selected colour layer opens in a window of its own.
    void OpenSelection();
    void OpenComponentInNewWindow();
    void UsedBy();
    void AddAnchor();
    void AddBoundingGuidelines();
    void AddComponentsToText();
    void TagCustom();
    void Colorize();
    void Decolorize();
    void ConvertCOLRToSVG();
    void AddColorLayer();
    void EditSVG();
    void TurnIntoComponent();
    void ToggleGlyphPropertiesPanel();

    // The free drawing of the window becomes contours of the glyph; the
    // free-draw bar's "Convert to contours".
    void FreeDrawCompleted();
    void CancelUserDefinedContour();
    void ReinitDPIAwareness();
    void UpdateUI();

    // Events.
    std::function<void(TFrameGlyph &)> OnFrameGlyphDestroy;
    std::function<void(TFrameGlyph &, const QString &, const QString &, const QString &)> UpdateStatusBar;
    std::function<void(TFrameGlyph &, double)> UpdateZoomFacor;
    std::function<void(TFrameGlyph &)> OnResetToolBar;
    std::function<void(TFrameGlyph &)> UpdateAllGlyphs;
    std::function<void(TFrameGlyph &, TGlyphContainer &)> EditGlyph;
    std::function<void(TFrameGlyph &, const QStringList &)> DragFontFiles;
    std::function<void(TFrameGlyph &)> OnTextToolChange;

    // --- shell::IFrameGlyph --------------------------------------------------------
    shell::IFrameFont *FrameFont() const override { return fFrameFont; }
    bool IsAvailable() const override { return fControllerGlyph && fControllerGlyph->Available(); }
    bool IsValidGlyph() const override { return fControllerGlyph->ValidGlyph(); }
    void SyncNeeded() override;
    QString GlyphName() const override;
    shell::TGlyphWindowStatus Status() const override;
    void TagSelection(int aTag) override;
    QColor TagColor() const override;
    shell::TGlyphCommandState CommandState() const override;
    void Find(const shell::TFindRequest &aRequest) override;
    double ZoomFactor() const override { return fActualZoomFactor; }
    void SetZoomFactor(double aValue) override { SetActualZoomFactor(true, aValue); }
    bool ZoomArmed(bool aIn) const override;
    void ArmZoom(bool aIn) override;
    shell::ITransformTarget *TransformTarget() override;
    // The main window's commands (FrameGlyph.edit.cpp).
    void EditCommand(shell::TEditCommand aCommand, int aArgument) override;
    QWidget *SelectionView() const override;
    bool AutoCenterAndZoom() const override { return fControllerGlyph->AutoCenterAndZoomGlyphOn(); }
    void StopAutoCenterAndZoom() override { fControllerGlyph->SetAutoCenterAndZoomGlyph(false); }
    void CenterAndZoomGlyph() override { fControllerGlyph->CenterAndZoomGlyph(); }
    void ZoomToSelection(double aMargin) override { fControllerGlyph->ZoomToSelection(aMargin); }
    void StartTool(shell::TGlyphTool aTool) override;
    void SetSelectionMode(TElementSelectionMode aMode) override { fControllerGlyph->SetSelectionMode(aMode); }
    shell::IBackgroundTarget *BackgroundTarget() override;
    TBaseLayer *BaseLayer() const override;

    // Prepares one search of the document's glyphs; the frame that opens
    // glyph windows knows the queries (FrameGlyph.find.cpp).
    using TGlyphMatcher = std::function<bool(TGlyphContainer &)>;
    std::function<TGlyphMatcher(const shell::TFindRequest &)> PrepareFind;

    // --- IGlyphPaintBox ------------------------------------------------------------
    QSize PaintBoxSize() const override;
    int PaintBoxPPI() const override;

    // --- IControllerGlyphActions ---------------------------------------------------
    void RefreshGlyph() override;
    void InvalidateCanvas() override;
    void InvalidateCaret() override;
    void UpdateStatus() override;
    void ShowStatus(const QString &aHint, const QString &aHintInfo) override;
    void UpdateRulerMarks(int X, int Y) override;
    void AutoScroll() override;
    int GetCanvasWidth() override;
    int GetCanvasHeight() override;
    void GlyphModeChanged(TGlyphMode aOldMode, TGlyphMode aNewMode) override;
    void SetMeasureTexts(const QString &aXY, const QString &aWH, const QString &aDistance,
                         const QString &aAngle) override;
    void UpdateRulers() override;
    void UpdateHintingIndicator() override;
    void FreeDrawGlobalInc() override;
    void FreeDrawGlobalDec() override;
    void TextToolChanged() override;
    void ResetToolBar() override;
    void UpdateCaption() override;
    int ScaleToDPI(int aValue) override;
    TGuideline *EditGuideline(TGuideLineSettings &aSettings, TGuideline *aGuideline) override;
    TCoordinatePoint CanvasPointToUnits(const TCoordinatePoint &aPoint) override;
    double CanvasToUnitsX(double aX) override;
    double CanvasToUnitsY(double aY) override;
    double UnitsToCanvasX(double aX) override;
    double UnitsToCanvasY(double aY) override;
    void ZoomAtPoint(const TCoordinatePoint &aPoint, double aZoomFactor) override;
    void SetActualZoomFactor(bool aStopAutoCenterAndZoomGlyph, double aValue) override;
    void CenterCoordinate(const TCoordinatePoint &aPointUnits) override;
    double GetActualZoomFactor() override { return fActualZoomFactor; }
    void ScrollBy(double aDeltaX, double aDeltaY) override;
    void ScrollByPixels(int aDeltaX, int aDeltaY) override;
    TCoordinatePoint GetScrollPosition() override;
    void SetCanvasCursor(TGlyphCursor aCursor, bool aScreenOnly) override;
    void RefreshCursor() override;
    // The main window's palette panel's entry; -1 without the panel.
    int GetSelectedPaletteIndex() override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
    void wheelEvent(QWheelEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    void CreateComponents();
    void CanvasPaint(QPainter &aCanvas);
    bool CanvasEvent(QEvent *aEvent);
    bool RulerEvent(TRulerImage &aRuler, QEvent *aEvent);
    void DrawRulerTop(int aPPI);
    void DrawRulerLeft(int aPPI);
    void DrawRulerMarks();
    void UpdateToolButtons();
    void ForceSelectedPoints(TPointAction aAction);
    void WriteViewLog();
    bool CanvasDragEvent(QEvent *aEvent);

    shell::IFrameFont *fFrameFont;
    TDockPanelGlyph *fDockPanelGlyph;
    shell::TMainFormVeltrane *fMainWindow;
    TTrueTypeFontManager &fFontManager;
    bool fDestroying = false;
    bool RulersDoubleClick = false;
    QPoint OldGrid{-100, -100};
    TMouseMoveData MouseMoveData;
    double fActualZoomFactor = 0.2;
    std::unique_ptr<TControllerTransformTarget> fTransformTarget;
    std::unique_ptr<TControllerBackgroundTarget> fBackgroundTarget;
    int fDragDist = 3;
    int fSnapDist = 6;
    int fWorkDist = 20;
    int fSelectionMargin = 4;
    QString fFullCaption;
    QString fShortCaption;
    QString fHint;
    QString fHintInfo;
    TRulerReport fRulerReport;
    int fWindowNumber;
    QString fLastViewLogLine;
    TCoordinatePoint fPopupPositionInUnits;

    QWidget *pnlRulerTop;
    QLabel *pnlHinting;
    TRulerImage *ImageGridWidth;
    QWidget *pnlRulerLeft;
    TRulerImage *ImageGridHeight;
    QWidget *pnlScrollbarRight;
    QScrollBar *fScrollBarHeight;
    QWidget *Panel9;
    QWidget *pnlScrollbarBottom;
    QScrollBar *fScrollBarWidth;
    shell::TKvcPaintBox *PaintBox1;
    QWidget *pnlMeasure;
    QLabel *lblMeasureXY;
    QLabel *lblMeasureWH;
    QLabel *lblMeasureD;
    QLabel *lblMeasureA;
    QWidget *pnlFreeDraw;
    QSpinBox *seBrushWidth;
    QPushButton *btnFreeDrawUndo;
    QPushButton *btnFreeDrawConvert;
    QToolBar *tbNewContour;
    QAction *acApply;
    QAction *acBack;
    QAction *acCancel;

    std::unique_ptr<TGlyphEditPainter> fGlyphEditPainter;
    std::unique_ptr<TGlyphSelectionHelper> fSelection;
    std::unique_ptr<TControllerGlyph> fControllerGlyph;
    std::unique_ptr<TGlyphEditKeyRouter> fKeyRouter;
    TGlyphPopupMenus *fMenus = nullptr;
};

// The page of a glyph window in the main window's document area; it owns
// and shows the frame. Going, it fires OnDestroy first.
class TDockPanelGlyph : public QWidget, public shell::IDocumentPanel {
    Q_OBJECT
public:
    TDockPanelGlyph(shell::IFrameFont *aFrameFont, IControllerFontActions *aControllerFontActions,
                    TTrueTypeFontManager &aFontManager, shell::TMainFormVeltrane *aMainWindow);
    ~TDockPanelGlyph() override;

    TFrameGlyph &FrameGlyph() const { return *fFrameGlyph; }
    std::function<void(TDockPanelGlyph &)> OnDestroy;

    // shell::IDocumentPanel: the document is reached through the glyph frame.
    shell::IFrameFont *FontFrame() override { return nullptr; }
    shell::IFrameGlyph *GlyphFrame() override { return fFrameGlyph; }
    bool CloseQuery(bool) override { return true; }

private:
    TFrameGlyph *fFrameGlyph;
};

// The glyph windows one overview opened, not owned.
class TFontOverviewWindowMgr {
public:
    void Add(TFrameGlyph *aFrame) { fItems.append(aFrame); }
    void Remove(TFrameGlyph *aFrame) { fItems.removeAll(aFrame); }
    int Count() const { return int(fItems.size()); }
    TFrameGlyph *Items(int aIndex) const { return fItems.at(aIndex); }
    // Every window shows its glyph again, in list order.
    void InvalidateAll();
    // Frees every window's page, last first.
    void CloseAll();

private:
    QList<TFrameGlyph *> fItems;
};

} // namespace vt
