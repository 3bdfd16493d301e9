// TClassManagerForm ("Class Manager"): edits the named glyph classes of the
// designer's feature set on a private copy, made again every time the dialog
// is shown. Classes are added, duplicated, renamed, reordered, deleted (with
// or without the lookup entries using them) and cleaned up; members are
// added, removed, reordered and sorted. Nothing reaches the designer's set
// before Finalize, which copies the result back in one step after OK.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vt {

class TGlyphClass;
class TOpenTypeFeatureSet;
class TTrueTypeFontManager;

namespace shell {
class TAppSettings;
}

namespace otdesigner {

class TKerningSetGroupTree;
class TListBoxGlyphPainterSingle;

class TClassManagerForm : public TKVBaseForm {
    Q_OBJECT
public:
    TClassManagerForm(TTrueTypeFontManager &aFontManager, TOpenTypeFeatureSet &aFeatureSet,
                      shell::TAppSettings &aSettings);
    ~TClassManagerForm() override;

    // The class of the designer's set to preselect, found by name at show.
    void SetActiveGroup(TGlyphClass *aClass) { fActiveGroup = aClass; }
    TGlyphClass *ActiveGroup() const { return fActiveGroup; }
    void Initialize() {}
    void Finalize();
    // The private copy being edited.
    TOpenTypeFeatureSet &WorkingSet() const { return *fFeatureSet; }
    TKerningSetGroupTree &Tree() const { return *fTree; }

    void AddClass();
    void DuplicateClass();
    void RenameClass();
    void DeleteClasses();
    void Cleanup();
    void MoveClass(int aDelta);
    void ToggleSorted();
    void AddMembers();
    void DeleteMembers();
    void MoveMember(int aDelta);
    void SortMembers();
    void SelectAll();
    void UpdateActions();

    QAction *acAddClass;
    QAction *acDuplicateClass;
    QAction *acDelClass;
    QAction *acRename;
    QAction *acGroupsSort;
    QAction *acGroupMoveUp;
    QAction *acGroupMoveDown;
    QAction *acCleanup;
    QAction *acAddMembers;
    QAction *acDeleteMembers;
    QAction *acMemberMoveUp;
    QAction *acMemberMoveDown;
    QAction *acSort;
    QAction *acEditSelectAll;

protected:
    void showEvent(QShowEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void CreateActions();
    QWidget *CreateClassPanel();
    QWidget *CreateMemberPanel();
    void FormShow();
    void RecountReferences();
    // Asks for a class name until it suits aClass (nil for a new class);
    // false for Cancel. aName is the proposal and, on true, the answer.
    bool AskClassName(const QString &aCaption, const QString &aPrompt, const TGlyphClass *aClass, QString &aName);
    // The glyphs the document controller's chooser gives; aExisting are hidden.
    bool ChooseGlyphs(const QList<int> &aExisting, QList<int> &aGlyphs);
    void AppendUserClass(const QString &aName, const QList<int> &aGlyphs);
    void RemoveActiveGroup();
    void GroupChanged(TGlyphClass *aGroup);
    void RefreshMembers(bool aKeepSelected);
    QList<int> SelectedMemberRows() const;
    void SelectMember(int aRow);

    TOpenTypeFeatureSet &fOriginalSet;
    TTrueTypeFontManager &fFontManager;
    shell::TAppSettings &fSettings;
    std::unique_ptr<TOpenTypeFeatureSet> fFeatureSet;
    TGlyphClass *fActiveGroup = nullptr;
    TKerningSetGroupTree *fTree = nullptr;
    TListBoxGlyphPainterSingle *fPainter = nullptr;
    QGroupBox *gbClasses = nullptr;
    QLineEdit *edFilter = nullptr;
    QLabel *lblClassName = nullptr;
    QLabel *lblSource = nullptr;
    QListWidget *lbGlyphsMembers = nullptr;
    QPushButton *btnOk = nullptr;
};

} // namespace otdesigner
} // namespace vt
