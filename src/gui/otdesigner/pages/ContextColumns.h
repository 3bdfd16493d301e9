// What the chained and the reverse chained context pages share to drive
// their lists: a list with its commands, the wiring of the backtrack,
// lookahead and nested lookup lists to the page's editing state, the
// commands' enabling and the nested lookups' rows.
#pragma once

#include "gui/otdesigner/pages/ContextPageWidgets.h"
#include "gui/otdesigner/pages/PageEntryList.h"

#include <QAction>
#include <QListWidget>

#include <functional>

namespace vt {

class TAbstractFeatureSetLookup;
class TContextSubstTableList;

namespace otdesigner {

// One list of a contextual page with its commands; EditClass only where
// the list's classes can be opened in the class manager.
struct TContextColumn {
    QListWidget *List = nullptr;
    QAction *Add = nullptr;
    QAction *Delete = nullptr;
    QAction *MoveUp = nullptr;
    QAction *MoveDown = nullptr;
    QAction *EditClass = nullptr;
};

// Add while aCanAdd, Delete with a selected row, the moves where the row
// can move.
void EnableListCommands(const TContextColumn &aColumn, bool aCanAdd, int aRow);

// A row per nested lookup, its display name; aSelected current.
void FillSubstTableList(QListWidget &aList, const TContextSubstTableList *aTables, int aSelected);

// Shows the selected nested lookup in the designer; nothing without one.
void GoToSubstTable(TOpenTypeDesignerForm &aDesigner, const TContextSubstTableList *aTables, int aSelected);
// Opens the selected nested lookup in the code editor; false without one.
bool OpenSubstTableInCodeEditor(TOpenTypeDesignerForm &aDesigner, const TContextSubstTableList *aTables,
                                int aSelected);

// The lookup picker, aExcluded left out; each lookup chosen is handed to
// aAdd inside one page edit. Nothing for Cancel.
void PickNestedLookups(QWidget *aOwner, TOpenTypeDesignerForm &aDesigner,
                       const QList<const TAbstractFeatureSetLookup *> &aExcluded,
                       const std::function<void(TAbstractFeatureSetLookup *)> &aAdd);

// Each edit runs on the page's state (aState) inside the designer's update
// bracket.
template <class TState>
class TContextColumnWiring {
public:
    TContextColumnWiring(QWidget &aPage, TOpenTypeDesignerForm &aDesigner, std::function<TState &()> aState)
        : fPage(aPage), fDesigner(aDesigner), fState(std::move(aState))
    {
    }

    // Selections follow the rows; Add picks a class (class 0 offered with
    // aAllowClass0), Delete and the moves edit the lists.
    void BackTrackAndLookAhead(const TContextColumn &aBack, const TContextColumn &aAhead, bool aAllowClass0) const
    {
        OnRow(aBack, [](TState &aState, int aRow) { aState.SetSelectedBackTrackReversed(aRow); });
        OnRow(aAhead, [](TState &aState, int aRow) { aState.SetSelectedLookAhead(aRow); });
        OnAddClass(aBack, aAllowClass0, [](TState &aState, TGlyphClass *aClass) { aState.AddBackTrack(aClass); });
        OnAddClass(aAhead, aAllowClass0, [](TState &aState, TGlyphClass *aClass) { aState.AddLookAhead(aClass); });
        On(aBack.Delete, [](TState &aState) { aState.DeleteBackTrack(); });
        On(aAhead.Delete, [](TState &aState) { aState.DeleteLookAhead(); });
        On(aBack.MoveUp, [](TState &aState) { aState.MoveSelectedBacktrack(true); });
        On(aBack.MoveDown, [](TState &aState) { aState.MoveSelectedBacktrack(false); });
        OnMove(aAhead, [](TState &aState, int aRow, bool aUp) { aState.MoveLookahead(aRow, aUp); });
    }

    // The nested lookups: the selection follows the rows, Delete and the
    // moves edit the list, aGoTo shows the selected lookup and aCodeEditor
    // opens it in the code editor. Add is the page's own.
    void SubstTables(const TContextColumn &aSubst, QAction *aGoTo, QAction *aCodeEditor) const
    {
        OnRow(aSubst, [](TState &aState, int aRow) { aState.SetSelectedSubstTable(aRow); });
        On(aSubst.Delete, [](TState &aState) { aState.DeleteSubstTable(); });
        OnMove(aSubst, [](TState &aState, int aRow, bool aUp) { aState.MoveSubst(aRow, aUp); });
        TOpenTypeDesignerForm *designer = &fDesigner;
        const std::function<TState &()> state = fState;
        QObject::connect(aGoTo, &QAction::triggered, &fPage, [designer, state] {
            GoToSubstTable(*designer, state().SubstTables(), state().SelectedSubstTable());
        });
        QObject::connect(aCodeEditor, &QAction::triggered, &fPage, [designer, state] {
            if (OpenSubstTableInCodeEditor(*designer, state().SubstTables(), state().SelectedSubstTable()))
                RunPageEdit(*designer, [state] { state().ForceRebuildListBoxes(); });
        });
    }

private:
    template <class TChange>
    void On(QAction *aAction, TChange aChange) const
    {
        TOpenTypeDesignerForm *designer = &fDesigner;
        const std::function<TState &()> state = fState;
        QObject::connect(aAction, &QAction::triggered, &fPage,
                         [designer, state, aChange] { RunPageEdit(*designer, [state, aChange] { aChange(state()); }); });
    }

    template <class TChange>
    void OnRow(const TContextColumn &aColumn, TChange aChange) const
    {
        TOpenTypeDesignerForm *designer = &fDesigner;
        const std::function<TState &()> state = fState;
        QObject::connect(aColumn.List, &QListWidget::currentRowChanged, &fPage, [designer, state, aChange](int aRow) {
            RunPageEdit(*designer, [state, aChange, aRow] { aChange(state(), aRow); });
        });
    }

    template <class TChange>
    void OnAddClass(const TContextColumn &aColumn, bool aAllowClass0, TChange aChange) const
    {
        TOpenTypeDesignerForm *designer = &fDesigner;
        QWidget *page = &fPage;
        QListWidget *list = aColumn.List;
        const std::function<TState &()> state = fState;
        QObject::connect(aColumn.Add, &QAction::triggered, page, [=] {
            if (TGlyphClass *picked = PickContextClass(page, *designer, aAllowClass0, *list))
                RunPageEdit(*designer, [state, aChange, picked] { aChange(state(), picked); });
        });
    }

    // The moves take the list's current row.
    template <class TChange>
    void OnMove(const TContextColumn &aColumn, TChange aChange) const
    {
        QListWidget *list = aColumn.List;
        On(aColumn.MoveUp, [list, aChange](TState &aState) { aChange(aState, list->currentRow(), true); });
        On(aColumn.MoveDown, [list, aChange](TState &aState) { aChange(aState, list->currentRow(), false); });
    }

    QWidget &fPage;
    TOpenTypeDesignerForm &fDesigner;
    std::function<TState &()> fState;
};

} // namespace otdesigner
} // namespace vt
