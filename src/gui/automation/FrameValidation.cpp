/*
 * Checks the outline of the current glyph layer and presents the findings, with switches and fixes
 * that act on the document. SetData stores the new state and ends in updatePanel, which decides
 * the caption, the enabled actions and, in real-time mode, validates at once; otherwise
 * acRefreshExecute validates on demand and then updates the panel. The findings live in
 * fProblemReport, and the tree model only points into it, so the model is detached before the
 * report is cleared or destroyed. fValidated tells an empty report without findings from one that
 * was not made yet.
 */
#include "gui/automation/FrameValidation.h"

#include "automation/validation/ProblemReportBuilder.h"
#include "automation/validation/ValidationReport.h"
#include "automation/validation/ValidationTexts.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/gui/dialogs.progress.h"
#include "framework/utils.exceptionhandler.h"
#include "gui/automation/ValidationReportModel.h"
#include "gui/automation/ValidationSaveDialog.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QPainter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace vt {

namespace {

constexpr double kDetailZoom = 5.0;

// Says in the empty tree why it is empty.
class TValidationTreeView : public QTreeView {
public:
    explicit TValidationTreeView(const TFrameValidation &aFrame) : fFrame(aFrame) {}

protected:
    void paintEvent(QPaintEvent *aEvent) override
    {
        // The normal painting comes first, so the text lies on top of the empty background.
        QTreeView::paintEvent(aEvent);
        const QString text = fFrame.EmptyText();
        if (text.isEmpty() || (model() && model()->rowCount() > 0))
            return;
        // An item view shows its contents in its viewport, so the painter must be opened on that
        // and not on the view itself.
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(viewport()->rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    }

private:
    const TFrameValidation &fFrame;
};

} // namespace

TFrameValidation::TFrameValidation(shell::TAppSettings &aSettings, QWidget *aParent)
    : TKVBaseFrame(aParent), fSettings(aSettings), fProblemReport(std::make_unique<TRecurReportList>())
{
    setObjectName(QStringLiteral("FrameValidation"));
    tbValidation = new QToolBar(this);
    tbValidation->setObjectName(QStringLiteral("tbValidation"));
    fModel = new TValidationReportModel(this);
    // Created without a parent; adding it to the layout below makes it a child of the frame, which
    // then deletes it.
    vstGlyphValidation = new TValidationTreeView(*this);
    vstGlyphValidation->setObjectName(QStringLiteral("vstGlyphValidation"));
    vstGlyphValidation->setModel(fModel);
    vstGlyphValidation->setHeaderHidden(true);
    vstGlyphValidation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(vstGlyphValidation, &QTreeView::doubleClicked, this, [this] { vstGlyphValidationDblClick(); });
    SaveDialog = MakeValidationReportSaveDialog(this);
    createActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbValidation);
    layout->addWidget(vstGlyphValidation, 1);
    // Has to come last, because it dereferences the actions, the tree and the report made above.
    updatePanel();
}

TFrameValidation::~TFrameValidation()
{
    // The model is a child object and is deleted by the base class destructor, after the members
    // of this class are gone. Detaching it here keeps it from pointing at a report that no longer
    // exists.
    fModel->Reset(nullptr);
}

QAction *TFrameValidation::addAction(const char *aName, const QString &aCaption, const QString &aHint, bool aToggle,
                                     const std::function<void()> &aEffect)
{
    auto *action = new QAction(aCaption, this);
    action->setObjectName(QLatin1String(aName));
    action->setToolTip(aHint);
    action->setStatusTip(aHint);
    action->setCheckable(aToggle);
    // QAction emits triggered for a user's action but not for setChecked. This lets updatePanel
    // set the check marks from the settings without running the effects, which would call
    // updatePanel again.
    connect(action, &QAction::triggered, this, aEffect);
    tbValidation->addAction(action);
    return action;
}

QAction *TFrameValidation::addFix(const char *aName, const QString &aCaption, const QString &aHint,
                                  bool (TTrueTypeFontManager::*aFix)())
{
    // The font manager is looked up when the action is triggered, not when it is created, so the
    // fix goes to the document that SetData named last. Without a document the action does
    // nothing.
    return addAction(aName, aCaption, aHint, false, [this, aFix] {
        if (fFontManager)
            (fFontManager->*aFix)();
    });
}

void TFrameValidation::createActions()
{
    // The order of creation is the order on the toolbar, as addAction appends each action.
    acRealTime = addAction("acRealTime", QStringLiteral("Enable Real-Time"),
                           QStringLiteral("Enable real-time glyph validation"), true, [this] {
                               // The check mark has already changed when the effect runs. The
                               // setting is written first because updatePanel reads the mode from
                               // it and validates at once when it was switched on.
                               fSettings.EnableGlyphProblemDetection = acRealTime->isChecked();
                               repaintGlyphEditors();
                               updatePanel();
                           });
    acRefresh = addAction("acRefresh", QStringLiteral("Refresh"), QStringLiteral("Revalidate"), false,
                          [this] { acRefreshExecute(); });
    acSave = addAction("acSave", QStringLiteral("Save"), QStringLiteral("Save validation report"), false,
                       [this] { SaveValidationReportAs(*SaveDialog, *fProblemReport); });
    tbValidation->addSeparator();
    acShowIntersecting = addAction("acShowIntersecting", QStringLiteral("Show Intersecting"),
                                   QStringLiteral("Show intersecting components and contours"), true, [this] {
                                       fSettings.ShowIntersections = acShowIntersecting->isChecked();
                                       repaintGlyphEditors();
                                   });
    acShowWarningPoints = addAction("acShowWarningPoints", QStringLiteral("Show Warning Points"),
                                    QStringLiteral("Show warning points"), true, [this] {
                                        fSettings.ShowWarningPoints = acShowWarningPoints->isChecked();
                                        repaintGlyphEditors();
                                    });
    tbValidation->addSeparator();
    acCorrectContourDirection =
        addFix("acCorrectContourDirection", QStringLiteral("Correct Contour Directions"),
               QStringLiteral("Correct contour direction"), &TTrueTypeFontManager::ActionOutlineCorrectContourDirections);
    acRemoveDuplicates = addFix("acRemoveDuplicates", QStringLiteral("Remove Duplicate Components"),
                                QStringLiteral("Remove duplicate components and contours"),
                                &TTrueTypeFontManager::ActionOutlineRemoveDuplicateElements);
    acRemoveEmptyElements = addFix("acRemoveEmptyElements", QStringLiteral("Remove Empty Elements"),
                                   QStringLiteral("Remove empty components and contours with one and two points"),
                                   &TTrueTypeFontManager::ActionOutlineRemoveMarginalElements);
    acRemoveRedundantPoints =
        addFix("acRemoveRedundantPoints", QStringLiteral("Remove Redundant Points"),
               QStringLiteral("Remove redundant points"), &TTrueTypeFontManager::ActionOutlineRemoveRedundantPoints);
    acAddOnCurveExtremes =
        addFix("acAddOnCurveExtremes", QStringLiteral("Add On-Curve Extremes"), QStringLiteral("Add on-curve extremes"),
               &TTrueTypeFontManager::ActionOutlineAddOnCurveExtremes);
    acFixDuplicateKnots =
        addFix("acFixDuplicateKnots", QStringLiteral("Fix Duplicate Knots"), QStringLiteral("Fix duplicate knots"),
               &TTrueTypeFontManager::ActionOutlineFixDuplicateKnots);
}

// The pointers are borrowed and used until the next call, so the caller must pass new data before
// the glyph, layer, editor or document goes away. Null is accepted for each of them. In real-time
// mode a call also validates the layer again.
void TFrameValidation::SetData(const TValidationPanelData &aData)
{
    fSelectionCount = aData.SelectionCount;
    fFrameGlyph = aData.Editor;
    fFontManager = aData.FontManager;
    fGlyph = aData.Glyph;
    fLayer = aData.Layer;
    updatePanel();
}

QString TFrameValidation::EmptyText() const
{
    // Three cases: no layer gives no text, a layer without a validation says so, and a validated
    // one reports that there are no problems. The tree asks for the text at each paint and drops
    // it when there are rows.
    if (!fLayer)
        return {};
    return SnippetText(fValidated ? SValidationNoProblems : SValidationNotValidated);
}

void TFrameValidation::setCaption(const QString &aCaption)
{
    fCaption = aCaption;
    // A dock widget becomes the parent of the widget it shows. With another parent the caption is
    // just kept for Caption.
    if (auto *dock = qobject_cast<QDockWidget *>(parentWidget()))
        dock->setWindowTitle(aCaption);
}

void TFrameValidation::enableFixes(bool aEnabled)
{
    for (QAction *fix : {acCorrectContourDirection, acRemoveDuplicates, acRemoveEmptyElements, acRemoveRedundantPoints,
                         acAddOnCurveExtremes, acFixDuplicateKnots})
        fix->setEnabled(aEnabled);
}

// Needs a layer, so callers check fLayer first. It asks the issues of the layer itself and not the
// report; a fix that covers two kinds of finding is enabled when either is present.
void TFrameValidation::enableFixesByFindings()
{
    TOutlineIssues &issues = fLayer->Issues();
    acAddOnCurveExtremes->setEnabled(!issues.OffCurveExtremePoints().empty());
    acRemoveDuplicates->setEnabled(!issues.DuplicateContours().IsEmpty() || !issues.DuplicateGlyphs().IsEmpty());
    acRemoveEmptyElements->setEnabled(!issues.OneAndTwoPointsContours().IsEmpty() ||
                                      !issues.EmptyComposites().IsEmpty());
    acRemoveRedundantPoints->setEnabled(!issues.RedundantPoints().IsEmpty());
    acFixDuplicateKnots->setEnabled(!issues.DuplicateKnots().IsEmpty());
    acCorrectContourDirection->setEnabled(!issues.ContoursWrongDirection().IsEmpty());
}

// Brings the actions, caption and report in line with the settings and the data from SetData. The
// fixes start disabled and are enabled by the cases below, so a case that says nothing about them
// leaves them off.
void TFrameValidation::updatePanel()
{
    const bool realTime = fSettings.EnableGlyphProblemDetection;
    acShowIntersecting->setEnabled(fLayer);
    acShowWarningPoints->setEnabled(fLayer);
    acRealTime->setChecked(realTime);
    acShowIntersecting->setChecked(fSettings.ShowIntersections);
    acShowWarningPoints->setChecked(fSettings.ShowWarningPoints);
    enableFixes(false);
    if (!fLayer) {
        setCaption(QStringLiteral("Validation"));
        clearReport();
        acRefresh->setEnabled(!realTime);
    } else if (!fLayer->Outline()->AllowValidation()) {
        setCaption(SnippetText(SPanelsValidationSkipped));
        acRefresh->setEnabled(true);
    } else if (realTime) {
        setCaption(SnippetText(SPanelsValidationAuto));
        validate();
        // The findings enable fixes for a master layer alone; on another layer they are shown but
        // the fixes stay off.
        if (fLayer->IsMaster())
            enableFixesByFindings();
        acRefresh->setEnabled(false);
    } else {
        // The report must not be cleared here: acRefreshExecute validates first and then comes
        // through this case, and clearing would discard the result it has just made.
        setCaption(SnippetText(SPanelsValidationManual));
        acRefresh->setEnabled(true);
    }
    // The findings cover one layer and say nothing about the other selected glyphs, so with two or
    // more selected the fixes are offered regardless. This stands after the cases to override
    // them.
    if (fSelectionCount > 1)
        enableFixes(true);
    acRealTime->setEnabled(true);
    // The text for the empty tree depends on fLayer and fValidated, which can change without a
    // change in the model, so a repaint is requested.
    vstGlyphValidation->viewport()->update();
    // Stands at the end because the cases above may have filled or emptied the report.
    acSave->setEnabled(fProblemReport->Count() > 0);
}

void TFrameValidation::acRefreshExecute()
{
    if (fGlyph && fLayer) {
        setCaption(SnippetText(SPanelsValidationManual));
        validate();
    } else {
        clearReport();
    }
    updatePanel();
}

void TFrameValidation::clearReport()
{
    // The model lets go of the nodes before they are deleted.
    fModel->Reset(nullptr);
    fProblemReport->Clear();
    fValidated = false;
}

// Requires a layer. Besides the report it sets the file name for the save dialog and rebuilds the
// tree, also after a failure, so partial findings are shown.
void TFrameValidation::validate()
{
    clearReport();
    // Set after clearReport, which resets it.
    fValidated = true;
    TProblemReportBuilder builder;
    // May be null when no document is set.
    builder.FontContainer = fFontManager ? &fFontManager->FontContainer() : nullptr;
    builder.AllowOnCurveDiagonals = fSettings.DiagonalRedundantOnCurvePointsDetection;
    builder.AllowOffCurveDiagonals = fSettings.DiagonalRedundantOffCurvePointsDetection;
    builder.TheMaximumRedundantOnCurvePointDistance = fSettings.MaximumRedundantOnCurvePointsDistance;
    builder.TheMaximumRedundantOffCurvePointDistance = fSettings.MaximumRedundantOffCurvePointsDistance;
    try {
        builder.AddLayerReport(*fLayer, *fProblemReport);
    } catch (...) {
        // The report keeps what was added before the failure.
        TExceptionHandler::StoreCaughtException();
    }
    // The layer of glyph 36 gives "Validation_Report_GlyphIndex_36.txt".
    fFileName = QStringLiteral("Validation_Report_GlyphIndex_%1.txt").arg(fLayer->GlyphIndex());
    SaveDialog->selectFile(fFileName);
    rebuildTree();
}

void TFrameValidation::rebuildTree()
{
    fModel->Reset(fProblemReport.get());
    // Resetting the model collapses the tree, so it is expanded after each new report.
    vstGlyphValidation->expandAll();
}

void TFrameValidation::vstGlyphValidationDblClick()
{
    const QModelIndexList selected = vstGlyphValidation->selectionModel()->selectedIndexes();
    if (!fFrameGlyph || selected.isEmpty())
        return;
    const TRecurReportList *node = fModel->Node(selected.first());
    // The kind tells which members of the node hold a position. A contour is centred at the
    // current zoom, while a point or coordinate is first enlarged, so that it is centred at the
    // final zoom.
    switch (node->HasValidData) {
    case dtElement:
        fFrameGlyph->SelectAndCenterContour(node->ElementIndex);
        break;
    case dtPoint:
        fFrameGlyph->SetZoom(kDetailZoom);
        fFrameGlyph->SelectAndCenterPoint(node->ElementIndex, node->PointIndex);
        break;
    case dtCoordinate:
        fFrameGlyph->SetZoom(kDetailZoom);
        fFrameGlyph->CenterCoordinate(node->Coordinate);
        break;
    // A node without a position leaves the editor as it is.
    case dtUnknown:
        break;
    }
}

void TFrameValidation::repaintGlyphEditors()
{
    // The callback is optional; calling an empty std::function would throw.
    if (OnRepaintGlyphEditors)
        OnRepaintGlyphEditors();
}

} // namespace vt
