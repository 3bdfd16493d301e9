// TChainedContextPage: the chained context page (tsChainedContext) of the
// designer. Tab "Rules" shows one rule of the bound contextual subtable: its
// backtrack (farthest first), input and lookahead classes and its nested
// lookups with their sequence index; tab "Includes" the subtable's further
// classes per sequence. Every edit goes through the page's editing state
// inside the designer's update bracket; the designer refreshes the page
// once when the bracket closes.
#pragma once

#include "gui/otdesigner/pages/ContextColumns.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace vt {

class TGlyphClass;
class TGlyphClassReferenceList;

namespace otdesigner {

class TActiveChainedContextData;
class TOpenTypeDesignerForm;

class TChainedContextPage : public QWidget {
    Q_OBJECT
public:
    TChainedContextPage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent);

    // Shows what the state's change flags ask for.
    void Refresh();

private:
    TActiveChainedContextData &State() const;
    void Edit(const std::function<void()> &aChange);
    QWidget *CreateRulesTab();
    QWidget *CreateIncludesTab();
    QWidget *CreateClassColumn(QWidget *aParent, const QString &aCaption, const char *aListName,
                               const char *aActionPrefix, bool aSequence, TContextColumn &aColumn);
    QAction *MakeAction(const QString &aName, const QString &aCaption);
    void RebuildListBoxes();
    void UpdateEnabling();
    // The nested lookups' list with its commands.
    TContextColumn SubstColumn() const;
    // The single picker; nil for Cancel.
    TGlyphClass *PickClass(bool aAllowClass0, const QListWidget *aList);
    void AddNestedLookups();
    void ManageRules();

    TOpenTypeDesignerForm &fDesigner;
    QTabWidget *pcChainedContext = nullptr;
    QLabel *lblRules = nullptr;
    QComboBox *cbChainRules = nullptr;
    QToolButton *spbManageChainRules = nullptr;
    TContextColumn fBack, fInput, fAhead, fBackExcl, fInputExcl, fAheadExcl;
    QLabel *lblChainTables = nullptr;
    QListWidget *lbChainSubst = nullptr;
    QAction *acSubstAdd = nullptr;
    QAction *acSubstDelete = nullptr;
    QAction *acSubstMoveUp = nullptr;
    QAction *acSubstMoveDown = nullptr;
    QAction *acSubstSelect = nullptr;
    QAction *acSubstCodeEditor = nullptr;
    QLabel *lblSequenceIndex = nullptr;
    QSpinBox *seSequenceIndex = nullptr;
};

} // namespace otdesigner
} // namespace vt
