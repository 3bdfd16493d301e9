// TFeaturesFrame: the designer's panel that holds the feature tree under a
// toolbar and gives it its context menu pmFeatures. It turns the user's
// commands into the tree's commands, opens the dialogs that add an item,
// rename one or change its tag, asks before a clean-up, and keeps every
// command's enabled state in step with the selected node.
#pragma once

#include "framework/gui/Frames.KVBase.h"

#include <QList>
#include <QPair>

#include <functional>

class QAction;
class QMenu;
class QToolBar;

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

namespace shell {
class TAppSettings;
}

namespace otdesigner {

class TVirtualKerningFeatureTree;

class TFeaturesFrame : public TKVBaseFrame {
    Q_OBJECT
public:
    explicit TFeaturesFrame(shell::TAppSettings &aSettings, QWidget *aParent = nullptr);
    ~TFeaturesFrame() override;

    TVirtualKerningFeatureTree &Tree() const { return *fTree; }
    TOpenTypeFeatureScript *GetActiveScript() const;
    TOpenTypeFeatureLanguage *GetActiveLanguage() const;
    TOpenTypeFeature *GetActiveFeature() const;
    TAbstractFeatureSetLookup *GetActiveLookup() const;

    // The tree's rebuild; with nothing selected afterwards the first
    // visible node is selected; then the actions follow.
    void Rebuild(TOpenTypeFeatureSet *aFeatureSet, bool aStoreStates, bool aScrollIntoView);
    void FeaturesUpdateActions();

    // The commands with dialogs.
    void NewItem();
    void Rename();
    void ChangeTag();
    void Cleanup();
    void AutoNaming();

    QMenu *FeaturesMenu() const { return pmFeatures; }
    // The bar of Generate and Update, Proofing and Explorer; the other
    // groups of buttons are bars of their own, wrapping into rows with it.
    QToolBar *ToolBar() const { return fToolBar; }

    std::function<void()> OnToggleProofing;
    std::function<void()> OnToggleExplorer;

private:
    QAction *MakeAction(const char *aName, const QString &aCaption, const QString &aHint, const QString &aIcon);
    // A menu entry with its own caption that runs aAction.
    QAction *MenuEntry(const char *aName, const QString &aCaption, QAction *aAction);
    void CreateActions();
    void CreateToolBar();
    void CreateMenu();
    void MenuAboutToShow();
    void AfterChange(bool aScrollIntoView);

    TVirtualKerningFeatureTree *fTree;
    QWidget *fToolBars = nullptr;
    QToolBar *fToolBar = nullptr;
    QMenu *pmFeatures = nullptr;
    // The menu entries whose caption differs from their action's, each
    // with the action whose state it shows.
    QList<QPair<QAction *, QAction *>> fMenuEntries;

public:
    QAction *acGenerateAndUpdate = nullptr;
    QAction *acProofing = nullptr;
    QAction *acExplorer = nullptr;
    QAction *acNewItem = nullptr;
    QAction *acDelete = nullptr;
    QAction *acRename = nullptr;
    QAction *acChangeTag = nullptr;
    QAction *acMoveUp = nullptr;
    QAction *acMoveDown = nullptr;
    QAction *acAutoNaming = nullptr;
    QAction *acAutoKern = nullptr;
    QAction *acAutoClass = nullptr;
    QAction *acBreakClasses = nullptr;
    QAction *acAutoClassAll = nullptr;
    QAction *acBreakClassesAll = nullptr;
    QAction *acCleanup = nullptr;
    QAction *acClearLookup = nullptr;
    QAction *acSettings = nullptr;
    QAction *acTrim = nullptr;
    QAction *acExpand = nullptr;
    QAction *acCollapse = nullptr;
    QAction *acCodeEditor = nullptr;
    QAction *acRebuild = nullptr;
    QAction *acDuplicateLookup = nullptr;
    QAction *miNewItem = nullptr;
    QAction *miRename = nullptr;
    QAction *miChangeTag = nullptr;
    QAction *miRebuild = nullptr;
    QAction *miAutoKern = nullptr;
    QAction *miTrim = nullptr;
};

} // namespace otdesigner
} // namespace vt
