// Which of the main window's commands are enabled or checked after a change,
// what the status bar says and what undo and redo are called. The rules
// themselves are in CommandConditions.cpp; this applies them to the items
// the window holds.
#include "gui/shell/MainFrm.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/GuideLineSettings.h"
#include "document/project/VeltraneProject.h"
#include "framework/Exception.h"
#include "framework/utils.performancemanager.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/CommandConditions.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/FrameBackground.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QScopeGuard>

#include <algorithm>

namespace vt::shell {

namespace {

// The project's font-modified flag follows its undo history first.
bool IsModified(IFrameFont &aFrame)
{
    TTrueTypeFontManager &manager = aFrame.FontManager();
    auto *project = dynamic_cast<TVeltraneProject *>(&manager.Project());
    // For any other kind of project the undo history alone decides. For this kind the call also
    // writes the project's flag, so asking has an effect on the project.
    if (!project)
        return manager.UndoRedoRepeat().Modified();
    project->FontDirtyChanged(manager.UndoRedoRepeat().Modified());
    return project->IsDirty();
}

// Copies the view switches of a project into the plain state that the command rules read.
// CommandInputs calls it for this project type alone; otherwise the fields keep their defaults.
void ProjectViewState(TVeltraneProject &aProject, TProjectViewState &aState)
{
    const TGuideLineSettings &guidelines = aProject.GuideLines();
    aState.GuidelinesSnap = guidelines.SnapGuideLines();
    aState.GuidelinesShow = guidelines.ShowGuidelines();
    aState.GuidelinesLock = guidelines.LockGuideLines();
    aState.GridShow = aProject.Grid().Visible();
    aState.GridSnap = aProject.Grid().SnapToGrid();
    aState.MaskVisible = aProject.MaskVisible;
    aState.MaskSnap = aProject.MaskSnapTo;
    aState.ElementsSnap = aProject.ElementsSnapTo;
    aState.AnchorsShow = aProject.Anchors().Visible();
    aState.AnchorsLock = aProject.Anchors().Locked();
    aState.MetricsShow = aProject.Metrics().Visible();
    aState.MetricsLock = aProject.Metrics().Locked();
}

// Flattens a menu tree: each action comes before those of its submenu. An action held by two menus
// is listed twice, which costs a repeated setting of the same state and nothing more.
void CollectMenuActions(const QList<QAction *> &aActions, QList<QAction *> &aResult)
{
    for (QAction *action : aActions) {
        aResult.append(action);
        if (QMenu *menu = action->menu())
            CollectMenuActions(menu->actions(), aResult);
    }
}

} // namespace

// Refreshes the status texts, the background panel, the command states and the zoom box, in that
// order. An exception in one step skips those after it, and its message takes the first status
// text.
void TMainFormVeltrane::UpdateMenuItems()
{
    // Setting these states can itself cause another update. A call that arrives while one is
    // running returns at once, so the two cannot recurse.
    if (fInUpdateMenuItems)
        return;
    fInUpdateMenuItems = true;
    const QString timer = QStringLiteral("TMainFormVeltrane.UpdateMenuItems");
    TPerformanceManager::StartTimer(timer);
    // Pauses the timer and clears the flag on every way out. Were the flag left set after an
    // exception, no later call would update anything.
    const auto reset = qScopeGuard([this, &timer] {
        TPerformanceManager::PauseTimer(timer);
        fInUpdateMenuItems = false;
    });
    QString texts[3] = {QString(), QString(), QStringLiteral(" ")};
    try {
        StatusTextsOfActivePanel(texts);
        // Without a valid glyph the panel is given null, so it does not keep the target of a glyph
        // that is no longer active.
        fBackground->Refresh(fActiveFormInfo.IsValidGlyph() ? fActiveFormInfo.FrameGlyph()->BackgroundTarget() : nullptr);
        ApplyCommandStates(ComputeCommandStates(CommandInputs()));
        UpdateZoomCombo();
    } catch (const Exception &e) {
        texts[0] = e.Message();
        QApplication::beep();
    } catch (const std::exception &e) {
        texts[0] = QString::fromLocal8Bit(e.what());
        QApplication::beep();
    }
    SetStatusTexts(texts[0], texts[1], texts[2]);
    // Find searches the active document's glyphs; without a document it has
    // nothing to search and goes away.
    QDockWidget *find = findChild<QDockWidget *>(QStringLiteral("dpFind"), Qt::FindDirectChildrenOnly);
    if (!fActiveFormInfo.ActiveDocument() && find->isVisible())
        find->close();
}

// Gathers all that the command rules need, without changing any menu item. The result points into
// fOverviewState and fGlyphState, which the next call overwrites, so it is meant to be used at
// once.
TCommandInputs TMainFormVeltrane::CommandInputs()
{
    TCommandInputs inputs;
    IFrameFont *document = fActiveFormInfo.ActiveDocument();
    const bool overview = fActiveFormInfo.IsFont();
    if (overview)
        fOverviewState = fActiveFormInfo.FrameFont()->CommandState();
    // The document is required as well, because it is asked below whether the glyph is the first
    // or the last one it shows.
    const bool glyph = document && fActiveFormInfo.IsValidGlyph();
    if (glyph)
        fGlyphState = fActiveFormInfo.FrameGlyph()->CommandState();
    // A null pointer tells the rules that no such panel is active; the member may still hold the
    // state of an earlier one.
    inputs.Overview = overview ? &fOverviewState : nullptr;
    inputs.Glyph = glyph ? &fGlyphState : nullptr;
    if (glyph) {
        inputs.FirstGlyph = document->ShowsGlyphAtEnd(fGlyphState.GlyphIndex, false);
        inputs.LastGlyph = document->ShowsGlyphAtEnd(fGlyphState.GlyphIndex, true);
    }
    inputs.Conditions = ComputeCommandConditions(document != nullptr, inputs.Overview,
                                                 overview ? fActiveFormInfo.FrameFont()->SelectedGlyphCount() : 0,
                                                 inputs.Glyph);
    if (const TAppSettings *settings = AppSettings()) {
        inputs.ThemeMode = settings->ThemeMode;
        inputs.CompleteCompositesAction = settings->CompleteCompositesAction;
        inputs.FilledOutline = settings->FilledOutline;
        inputs.ShowRulers = settings->ShowRulers;
        inputs.ShowScrollbars = settings->ShowScrollbars;
        inputs.ShowConnections = settings->ShowConnectionsBetweenPoints;
        inputs.ShowFirstAndLastPoints = settings->ShowFirstAndLastPointIndicators;
    }
    // Covers every open document, not just the active one. Glyph pages are passed over, since
    // their document has its own page. The loop runs to the end even after a modified one is
    // found, which brings the flag of each project up to date through IsModified.
    for (QWidget *page : fDocuments->Pages()) {
        auto *panel = dynamic_cast<IDocumentPanel *>(page);
        IFrameFont *frame = panel && !panel->GlyphFrame() ? panel->FontFrame() : nullptr;
        if (frame && frame->IsAvailable() && IsModified(*frame))
            inputs.AnyModified = true;
    }
    // What follows describes the active document; without one these inputs keep their defaults.
    if (!document)
        return inputs;
    TTrueTypeFontManager &manager = document->FontManager();
    inputs.SymbolFont = manager.FontContainer().IsSymbol();
    inputs.Project.AutoUpdateMetrics = manager.FontContainer().AutoUpdateLinkedMetrics();
    if (auto *project = dynamic_cast<TVeltraneProject *>(&manager.Project()))
        ProjectViewState(*project, inputs.Project);
    const TTagSettings &tags = manager.FontContainer().Tags();
    // Set apart from the names, so that a document with an empty tag list can be told from no
    // document at all.
    inputs.HasTagSettings = true;
    for (int i = 0; i < tags.Count(); ++i)
        inputs.TagNames.append(tags[i].TagDescription());
    // A name is read only when the step exists; otherwise it stays unset.
    const TkvcUndoRedoRepeatStreamer &undo = manager.UndoRedoRepeat();
    if (undo.CanUndo())
        inputs.UndoName = undo.GetCurrentUndoName();
    if (undo.CanRedo())
        inputs.RedoName = undo.GetCurrentRedoName();
    return inputs;
}

// Items the window does not hold (yet) are left to whoever adds them. The
// items are reached through the menus, toolbars and the window's own
// actions, never through all its children: a dialog being destroyed moves
// the focus, and that update must not walk into it.
void TMainFormVeltrane::ApplyCommandStates(const TCommandStates &aStates)
{
    // Starts with a copy of the window's own actions, which include shortcuts such as those for
    // switching tabs. The menus, toolbars and background panel are then added to the same list.
    QList<QAction *> actions = this->actions();
    CollectMenuActions(menuBar()->actions(), actions);
    for (QToolBar *toolbar : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        CollectMenuActions(toolbar->actions(), actions);
    actions += fBackground->actions();
    for (QAction *action : actions) {
        // States are matched by object name, and each part of a state is optional: a missing one
        // leaves that property of the item as it is.
        const auto state = aStates.find(action->objectName());
        if (state == aStates.end())
            continue;
        if (state->second.Enabled)
            action->setEnabled(*state->second.Enabled);
        if (state->second.Checked) {
            // A mark shows only on a checkable action, so this comes first. setChecked emits
            // toggled but not triggered, so handlers connected to triggered do not run during an
            // update.
            action->setCheckable(true);
            action->setChecked(*state->second.Checked);
        }
        if (state->second.Caption)
            action->setText(*state->second.Caption);
    }
    // A split button shows the caption of the choice it runs.
    for (QAction *action : actions) {
        const auto state = aStates.find(action->objectName());
        if (state == aStates.end() || !state->second.CaptionOf)
            continue;
        const auto source = std::find_if(actions.cbegin(), actions.cend(), [&state](const QAction *aOther) {
            return aOther->objectName() == *state->second.CaptionOf;
        });
        // If the window does not hold the source, the button keeps its text.
        if (source != actions.cend())
            action->setText((*source)->text());
    }
    // The preview's own controls.
    for (QWidget *control : fPreview->findChildren<QWidget *>()) {
        const auto state = aStates.find(control->objectName());
        if (state != aStates.end() && state->second.Enabled)
            control->setEnabled(*state->second.Enabled);
    }
}

} // namespace vt::shell
