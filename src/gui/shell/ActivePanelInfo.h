// TActiveFormInfo: the one place that knows which document panel is active
// (a font overview or a glyph window), its document and what it shows. The
// main window tells it about activations and closings; every command and tool
// panel asks it instead of looking at panels. Derived answers are cached and
// rebuilt on the first query after an invalidation; Counter lets panels skip
// work when nothing changed since they last looked.
#pragma once

#include "gui/shell/CommandConditions.h"
#include "gui/shell/EditCommands.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QColor>
#include <QString>
#include <cstdint>

class QObject;
class QWidget;

namespace vt {
class TBaseLayer;
class TTrueTypeFontManager;
}

namespace vt::shell {

class IBackgroundTarget;
class ITransformTarget;

// What the Find panel asks of the active document panel: the overview
// searches its glyph list, a glyph window searches from its own glyph.
enum class TFindAction { FindFirst, FindLast, FindNext, FindPrevious, List };
struct TFindRequest {
    QString Query;
    TFindAction Action = TFindAction::FindNext;
    bool CaseSensitive = false;
    bool ExactMatch = false;
    // Within the selected category instead of the whole font.
    bool InCategory = false;
};

// How the overview's glyph list groups and sorts its cells, in the order of
// the Overview toolbar's drop-downs' values.
enum class TOverviewGrouping { None, Default, AdvanceWidth, LeftSideBearing, RightSideBearing };
enum class TOverviewSorting { GlyphIndex, CodePoint, GlyphName, AdvanceWidth, LeftSideBearing, RightSideBearing };
enum class TOverviewZoom { In, Out, Reset };

// What the active-panel information and the main window's commands need of a
// font overview frame.
class IFrameFont {
public:
    // A document is loaded into the frame.
    virtual bool IsAvailable() const = 0;
    // Copies the frame's glyph and layer selection into its document controller.
    virtual void SyncNeeded() = 0;
    virtual QString FontDisplayName() const = 0;
    // The project's file name, empty while it was never stored.
    virtual QString ProjectFileName() const = 0;
    virtual QString ProjectName() const = 0;
    // The document's index in its collection, -1 for a single font.
    virtual int FontNumber() const = 0;
    virtual bool MadeFromTemplate() const = 0;
    virtual int GlyphCount() const = 0;
    virtual int SelectedGlyphCount() const = 0;
    // Rebuilds the overview's cells.
    virtual void UpdateTheOverview() = 0;
    // Repaints every glyph window of the document.
    virtual void InvalidateGlyphWindows() = 0;
    // Shows on the document's tab whether it has unsaved changes.
    virtual void RefreshModifiedMark() = 0;
    // The document's controller, owned by the frame.
    virtual TTrueTypeFontManager &FontManager() const = 0;
    virtual void SetMadeFromTemplate(bool aValue) = 0;
    // The frame's, its tab's and its panel's captions follow the project's name.
    virtual void InvalidateCaption() = 0;
    virtual void SelectGlyph(int aGlyphIndex) = 0;
    // The glyph transformer over the overview's selection.
    virtual void Transform() = 0;
    // Imports an image file into the overview's single selected glyph.
    virtual void ImportImage() = 0;
    // The first (last) cell of the overview shows that glyph.
    virtual bool ShowsGlyphAtEnd(int aGlyphIndex, bool aLast) const = 0;
    // What its selection allows; an overview that allows nothing keeps the default.
    virtual TOverviewCommandState CommandState() const { return {}; }
    virtual void Find(const TFindRequest &aRequest) = 0;
    virtual TOverviewGrouping Grouping() const = 0;
    virtual void SetGrouping(TOverviewGrouping aValue) = 0;
    virtual TOverviewSorting Sorting() const = 0;
    virtual void SetSorting(TOverviewSorting aValue) = 0;
    virtual void ReverseSorting() = 0;
    // The cells' size steps; the font size of the cells' captions.
    virtual void ZoomGrid(TOverviewZoom aAction) = 0;
    virtual int FontZoomFactor() const = 0;
    virtual void SetFontZoomFactor(int aValue) = 0;
    // Runs a main-window command on the overview's selection; what has no
    // meaning in an overview does nothing.
    virtual void EditCommand(TEditCommand aCommand, int aArgument) = 0;
    // The glyph grid: Delete removes glyphs only while it has the focus.
    virtual QWidget *SelectionView() const = 0;
    // Image files into those glyphs, one each; true when anything was imported.
    virtual bool ImportFromFiles(const QList<int> &aGlyphIndexes, const QStringList &aFileNames) = 0;
    // The overview shows the document at the layer (its font container's
    // layer instance); with synchronised coordinates its glyph windows too.
    virtual void UpdateLayer(TBaseLayer *aLayer) = 0;

protected:
    ~IFrameFont() = default;
};

// Colour layers a glyph window edits instead of outlines.
enum class TColorEditMode { None, COLR, SVG };

// What the status bar shows of a glyph window: its controller's hint, with
// more of it in HintInfo, and the editing mode.
struct TGlyphWindowStatus {
    QString Hint;
    QString HintInfo;
    TColorEditMode ColorMode = TColorEditMode::None;
    bool ElementMode = false;
};

// The Drawing toolbar's tools, as a glyph window starts them.
enum class TGlyphTool { Selection, Hand, Freehand, Measure, Knife, PaintBucket, NewContour, FreeDraw, Rectangle, Ellipse, Text };

// What it needs of a glyph edit frame.
class IFrameGlyph {
public:
    // The overview frame of the same document.
    virtual IFrameFont *FrameFont() const = 0;
    // The window's controller is ready.
    virtual bool IsAvailable() const = 0;
    virtual bool IsValidGlyph() const = 0;
    virtual void SyncNeeded() = 0;
    virtual QString GlyphName() const = 0;
    // Prints the glyph at the layer the window shows ("Print Glyph").
    virtual void PrintGlyph() = 0;
    virtual TGlyphWindowStatus Status() const = 0;
    // Gives the selected glyph's layers the tag of that index.
    virtual void TagSelection(int aTag) = 0;
    // The colour of the glyph's tag; invalid when it carries none.
    virtual QColor TagColor() const = 0;
    // Read from the window's controller (GlyphCommandState); a window
    // without a layer keeps the default.
    virtual TGlyphCommandState CommandState() const { return {}; }
    // Searches the document's glyphs starting from the window's glyph.
    virtual void Find(const TFindRequest &aRequest) = 0;
    // The view's zoom: 1 shows one font unit per pixel at 96 PPI.
    virtual double ZoomFactor() const = 0;
    virtual void SetZoomFactor(double aValue) = 0;
    // The zoom tool armed for zooming in (or out): the next click zooms.
    virtual bool ZoomArmed(bool aIn) const = 0;
    virtual void ArmZoom(bool aIn) = 0;
    // The window's controller as the Transform panel uses it.
    virtual ITransformTarget *TransformTarget() = 0;
    // Runs a main-window command on the window's glyph; what has no meaning
    // in a glyph window does nothing.
    virtual void EditCommand(TEditCommand aCommand, int aArgument) = 0;
    // The drawing area: Delete removes the selection only while it has the focus.
    virtual QWidget *SelectionView() const = 0;
    // Shows another glyph of the document.
    virtual void SelectGlyph(int aGlyphIndex) = 0;
    // Fitting the glyph switches the automatic fit on; the user's own
    // zooming and scrolling switch it off.
    virtual bool AutoCenterAndZoom() const = 0;
    virtual void StopAutoCenterAndZoom() = 0;
    virtual void CenterAndZoomGlyph() = 0;
    // Fits the selection into aMargin of the view.
    virtual void ZoomToSelection(double aMargin) = 0;
    virtual void StartTool(TGlyphTool aTool) = 0;
    virtual void SetSelectionMode(TElementSelectionMode aMode) = 0;
    // The window's background image as the Background panel uses it; nil
    // without a glyph.
    virtual IBackgroundTarget *BackgroundTarget() = 0;
    // The layer the window shows, its own and switched on its own.
    virtual TBaseLayer *BaseLayer() const = 0;
    virtual void UpdateLayer(TBaseLayer *aLayer) = 0;
    // The selected glyph of a sample glyph list, taken as if dragged onto the
    // drawing area; false when the window refuses it.
    virtual bool DropSampleGlyph(QObject *aSource) = 0;

protected:
    ~IFrameGlyph() = default;
};

class TActiveFormInfo {
public:
    bool Activate(IFrameGlyph *aFrame);
    bool Activate(IFrameFont *aFrame);
    void Closed(IFrameGlyph *aFrame);
    void Closed(IFrameFont *aFrame);
    void Invalidate();

    TActiveForm ActiveForm();
    int32_t Counter();
    IFrameFont *FrameFont() const { return fFrameFont; }
    IFrameGlyph *FrameGlyph() const { return fFrameGlyph; }
    bool SameFont() const { return fSameFont; }

    bool IsAvailable() const;
    bool IsFont() const { return fActiveForm == tafFont && IsAvailable(); }
    bool IsGlyph() const { return fActiveForm == tafGlyph && IsAvailable(); }
    bool IsValidGlyph() const { return IsGlyph() && fFrameGlyph->IsValidGlyph(); }
    // The frame whose document is the active one: set exactly when its
    // overview is available, also while a glyph window's controller is not.
    IFrameFont *ActiveDocument();
    // Asks the active panel to copy its selection into its document controller.
    void SyncActiveSelection();
    // After a change that every view of the document shows.
    void InvalidateFontPanels();
    // The layer the active panel shows: the overview's document's, or the
    // glyph window's own; nil without a document.
    TBaseLayer *BaseLayer();
    // Switches the layer: of the whole document when its coordinates are
    // synchronised, else of the active panel alone; nil shows the same
    // layer again. Callers hold an available panel.
    void UpdateLayer(TBaseLayer *aLayer);

private:
    void Refresh();
    void Reset();

    bool fUpdateRequired = true;
    TActiveForm fActiveForm = tafNone;
    IFrameFont *fFrameFont = nullptr;
    IFrameGlyph *fFrameGlyph = nullptr;
    bool fSameFont = false;
    IFrameFont *fDocument = nullptr;
    int32_t fCounter = 1;
};

} // namespace vt::shell
