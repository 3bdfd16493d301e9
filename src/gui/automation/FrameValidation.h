// TFrameValidation: the content of the "Validation" tool panel. It validates
// the glyph layer being edited, after every change (real-time mode) or on
// request, shows the findings as a tree, offers the six quick fixes of the
// document and the glyph editor's display switches for intersections and
// warning points, and saves the findings as a report text file. The main
// window hands it the active glyph through SetData at every update.
#pragma once

#include "framework/gui/Frames.KVBase.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QToolBar;
class QTreeView;

namespace vt {

class TBaseGlyphLayer;
class TGlyphContainer;
class TRecurReportList;
class TTrueTypeFontManager;
class TValidationReportModel;

namespace shell {
class TAppSettings;
}

// What the panel needs of the glyph editor whose layer it validates.
class IValidationGlyphEditor {
public:
    virtual void SelectAndCenterContour(int aElementIndex) = 0;
    virtual void SelectAndCenterPoint(int aElementIndex, int aPointIndex) = 0;
    virtual void SetZoom(double aZoom) = 0;
    virtual void CenterCoordinate(const TCoordinatePoint &aCoordinate) = 0;

protected:
    ~IValidationGlyphEditor() = default;
};

// The active glyph as the main window sees it: the document, the selected
// glyph and its active layer (none without), the glyph editor when one is
// active, and how many glyphs are selected (the overview's selection, 1 in a
// glyph editor with a valid glyph, else 0).
struct TValidationPanelData {
    TTrueTypeFontManager *FontManager = nullptr;
    TGlyphContainer *Glyph = nullptr;
    TBaseGlyphLayer *Layer = nullptr;
    IValidationGlyphEditor *Editor = nullptr;
    int SelectionCount = 0;
};

class TFrameValidation : public TKVBaseFrame {
    Q_OBJECT
public:
    explicit TFrameValidation(shell::TAppSettings &aSettings, QWidget *aParent = nullptr);
    ~TFrameValidation() override;

    void SetData(const TValidationPanelData &aData);

    // Repaints every glyph editor; the window installs it.
    std::function<void()> OnRepaintGlyphEditors;

    // The caption the panel gives its dock.
    const QString &Caption() const { return fCaption; }
    // What the empty tree shows: nothing without a layer.
    QString EmptyText() const;
    const TRecurReportList &ProblemReport() const { return *fProblemReport; }
    // The name the save dialog proposes.
    const QString &FileName() const { return fFileName; }

    QToolBar *tbValidation = nullptr;
    QTreeView *vstGlyphValidation = nullptr;
    QFileDialog *SaveDialog = nullptr;
    QAction *acRealTime = nullptr;
    QAction *acRefresh = nullptr;
    QAction *acSave = nullptr;
    QAction *acShowIntersecting = nullptr;
    QAction *acShowWarningPoints = nullptr;
    QAction *acCorrectContourDirection = nullptr;
    QAction *acRemoveDuplicates = nullptr;
    QAction *acRemoveEmptyElements = nullptr;
    QAction *acRemoveRedundantPoints = nullptr;
    QAction *acAddOnCurveExtremes = nullptr;
    QAction *acFixDuplicateKnots = nullptr;

private:
    QAction *addAction(const char *aName, const QString &aCaption, const QString &aHint, bool aToggle,
                       const std::function<void()> &aEffect);
    QAction *addFix(const char *aName, const QString &aCaption, const QString &aHint,
                    bool (TTrueTypeFontManager::*aFix)());
    void createActions();
    void updatePanel();
    void enableFixes(bool aEnabled);
    void enableFixesByFindings();
    void validate();
    void clearReport();
    void rebuildTree();
    void setCaption(const QString &aCaption);
    void acRefreshExecute();
    void vstGlyphValidationDblClick();
    void repaintGlyphEditors();

    shell::TAppSettings &fSettings;
    std::unique_ptr<TRecurReportList> fProblemReport;
    TValidationReportModel *fModel = nullptr;
    bool fValidated = false;
    int fSelectionCount = 0;
    IValidationGlyphEditor *fFrameGlyph = nullptr;
    TTrueTypeFontManager *fFontManager = nullptr;
    TGlyphContainer *fGlyph = nullptr;
    TBaseGlyphLayer *fLayer = nullptr;
    QString fFileName;
    QString fCaption;
};

} // namespace vt
