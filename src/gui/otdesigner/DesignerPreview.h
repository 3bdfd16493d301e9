// TDesignerPreview: the designer's live preview. The preview text is shaped
// with the working copy of the feature set at the master or instance being
// edited and drawn into a bitmap inside the paint itself; a second run of
// the same text stops at the proofing window's break point. The feature
// presets, the check list, the layout mode and the shaping steps are those
// of the main window's Preview panel (gui/shell/PreviewShaping.h); what is
// the designer's own is the working copy, the layer, the break point and the
// jump from a glyph to the lookup that last acted on it.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QScrollBar;
class QSpinBox;
class QToolButton;

namespace vt {
class TGlyphRun;
class TTrueTypeFontManager;
namespace shell {
class TKvcPaintBox;
}
}

namespace vt::otdesigner {

class TOpenTypeDesignerForm;

class TDesignerPreview : public QWidget {
    Q_OBJECT
public:
    TDesignerPreview(TOpenTypeDesignerForm &aDesigner, TTrueTypeFontManager &aManager, QWidget *aParent = nullptr);
    ~TDesignerPreview() override;

    // Places the masters and sliders left of the feature list.
    void SetVariationsPanel(QWidget *aPanel);
    // Initialization has finished: from now on the preview builds.
    void SetReady();

    // Rebuilds one or both runs now and asks for a paint; failures of the
    // program's own kind are reported and leave the dialog usable.
    void UpdatePreview(bool aComplete, bool aBreakPoint);
    // Refills the check list from the working copy and the layout mode.
    void FillPreviewFeatures();
    // Both runs stop at aIndex of the trace (-1: shape to the end).
    void SetBreakPointIndex(int aIndex);
    int BreakPointIndex() const { return fBreakPointIndex; }
    int PreviewSize() const;
    const TGlyphRun &CompleteRun() const { return *fGlyphRunComplete; }
    const TGlyphRun &BreakPointRun() const { return *fGlyphRunBreakpoint; }
    const QImage &Bitmap() const { return fBitmap; }

    // After each build of the complete run, with the size drawn at.
    std::function<void(TGlyphRun &aRun, int aSize)> OnCompleteRunBuilt;
    // After each build of the run that stops at the break point.
    std::function<void(TGlyphRun &aRun)> OnBreakPointRunBuilt;

    // The controls, by their form names.
    QComboBox *cbOTLFScripts;
    QComboBox *cbOTLFLanguages;
    QComboBox *cbFeatures;
    QComboBox *edPreviewText;
    QSpinBox *seAlternates;
    QSpinBox *sePreviewSize;
    QToolButton *btnAddSelectionToPreview;
    QListWidget *clbFeatures;
    shell::TKvcPaintBox *pbPreview;
    QScrollBar *sbPreview;
    QLineEdit *edPreviewOutput;
    QMenu *pmPreview;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QWidget *CreateHeader();
    void CreateMenu();
    void PresetChanged(int aIndex);
    void FeatureListClicked();
    void SetLayoutMode(bool aShapingEngine);
    void BuildReported(bool aComplete, bool aBreakPoint);
    void BuildPreview(bool aComplete, bool aBreakPoint);
    void BuildCompleteRun();
    void ShapePreviewRun(TGlyphRun &aRun, bool aBreakPoint);
    void AddSelectionToPreview();
    void CopyInputAsText();
    void PreviewMouseMove(const QPoint &aPos);
    void PreviewMouseDown(const QPoint &aPos);
    int PixelsPerInch() const;

    TOpenTypeDesignerForm &fDesigner;
    TTrueTypeFontManager &fManager;
    QWidget *fBody;
    bool fReady = false;
    int fBreakPointIndex = -1;
    QString fHint;
    QImage fBitmap;
    std::unique_ptr<TGlyphRun> fGlyphRunComplete;
    std::unique_ptr<TGlyphRun> fGlyphRunBreakpoint;
};

} // namespace vt::otdesigner
