// TOpenTypeDesignerProofingForm: the designer's proofing window. It lists
// the trace of the preview text shaped to the end, moves the break point
// through it (first step, previous or next lookup or action, any picked
// step, complete), draws the text as shaped up to the break point and can
// narrow the list to the steps that touched glyphs picked in that drawing.
// The designer shapes; the window only asks it to move the break point.
#pragma once

#include "layout/shaping/GlyphRun.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QRubberBand;
class QSpinBox;
class QSplitter;
class QToolBar;
class QTreeView;

namespace vt {
class TBaseLayerInstance;
class TTrueTypeFontManager;
namespace shell {
class TAppSettings;
class TKvcPaintBox;
}
}

namespace vt::otdesigner {

class TProofingTraceModel;

class TOpenTypeDesignerProofingForm : public QWidget {
    Q_OBJECT
public:
    TOpenTypeDesignerProofingForm(QWidget *aOwner, const TBaseLayerInstance &aBaseLayerInstance,
                                  TTrueTypeFontManager &aFontManager, shell::TAppSettings &aSettings);
    ~TOpenTypeDesignerProofingForm() override;

    void UpdateGlyphRunComplete(TGlyphRun *aGlyphRunComplete);
    void UpdateGlyphRunBreakPoint(TGlyphRun *aGlyphRunBreakpoint);
    void UpdatePreviewSettings(int aFontSize) { fDesignerFontSize = aFontSize; }
    // Both do nothing while the window is hidden.
    void FillProofing();
    void UpdatePreview();

    // The break point moves to the next or previous visible step of a kind.
    template <class TKind> void TreeNext() { TreeStep(true, [](const TOTLFDebugBase *aNode) { return dynamic_cast<const TKind *>(aNode); }); }
    template <class TKind> void TreePrevious() { TreeStep(false, [](const TOTLFDebugBase *aNode) { return dynamic_cast<const TKind *>(aNode); }); }
    // The break point at aNode; none shapes the whole text.
    void SetBreakPoint(const TOTLFDebugBase *aNode);
    // Picks the glyphs of the break point run in aRect (a point picks the
    // glyph there); with aAdd they join the picked ones, else replace them.
    void PickGlyphs(const QRect &aRect, bool aAdd);
    const TGlyphPositioningList &FilterList() const { return fFilterList; }

    // The focused step changed.
    std::function<void(const TOTLFDebugBase *aNode)> OnSelectItem;
    // The break point is to move to aNode (none: complete).
    std::function<void(const TOTLFDebugBase *aNode)> OnSetBreakPoint;

    QToolBar *tbMain;
    QToolBar *tbPreview;
    QTreeView *vstProofing;
    QSplitter *splContent;
    QSpinBox *seFontSize;
    shell::TKvcPaintBox *imPreview;
    QLineEdit *edPreviewOutput;
    QAction *acBreakpoint;
    QAction *acRestart;
    QAction *acPreviousLookup;
    QAction *acPreviousMatch;
    QAction *acNextMatch;
    QAction *acNextLookup;
    QAction *acComplete;
    QAction *acFilter;
    QAction *acCompact;
    QAction *acSpecialFill;

protected:
    void showEvent(QShowEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QAction *MakeAction(const char *aName, const QString &aCaption, const QString &aIcon, bool aToggle);
    QWidget *CreatePreviewPanel();
    // The preview panel's height that shows one line of the run at the
    // font size, with the panel's tool bar, margins and output box.
    int MinimumPreviewHeight() const;
    void TreeStep(bool aForward, const std::function<bool(const TOTLFDebugBase *)> &aKind);
    int NodeAtBreakPoint() const;
    bool NodeVisible(int aNode) const;
    void SelectNode(int aNode);
    void BreakPointAtSelection();
    void ApplyFilter();
    void ShowAllNodes();
    void PreviewMouse(QEvent *aEvent);
    void LogState();

    const TBaseLayerInstance &fBaseLayerInstance;
    TTrueTypeFontManager &fFontManager;
    shell::TAppSettings &fSettings;
    TProofingTraceModel *fModel;
    TGlyphRun *fGlyphRunComplete = nullptr;
    TGlyphRun *fGlyphRunBreakpoint = nullptr;
    TGlyphPositioningList fFilterList;
    int fDesignerFontSize = 0;
    // The trace number of the selected step, -2 for none.
    int fSelectedTraceIndex = -2;
    QImage fBitmap;
    QRubberBand *fRubberBand = nullptr;
    QPoint fPreviewRectStart;
    bool fPreviewRectStarted = false;
    bool fMouseDown = false;
    // Shown at least once: the splitter has real sizes to store.
    bool fLaidOut = false;
    QString fHint;
};

} // namespace vt::otdesigner
