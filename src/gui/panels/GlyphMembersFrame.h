// TFrameGlyphMembers: the "Glyph Members" panel of the main window. It shows
// the colour layers of the selected glyph, topmost first, keeps the grid's
// selection in step with the glyph's member selection, and adds, deletes
// and reorders members through the document controller.
#pragma once

#include "framework/gui/Frames.KVBase.h"

#include <functional>

class QAction;
class QMenu;
class QToolBar;

namespace vt {

class TGlyphContainer;
class TGlyphMemberListView;
class TTrueTypeFontManager;

namespace shell {
class TActiveFormInfo;
class TMainFormVeltrane;
}

class TFrameGlyphMembers : public TKVBaseFrame {
    Q_OBJECT
public:
    explicit TFrameGlyphMembers(QWidget *aParent);
    ~TFrameGlyphMembers() override;

    // Shows the members of the active panel's selected glyph at its layer.
    void SetData(shell::TActiveFormInfo *aActiveFormInfo);
    // The toolbar takes the style's colours and the grid restyles itself.
    void StyleChanged();
    // The member grid takes the focus.
    void FocusFirstField();

    // The main window's service: the document changed (refresh).
    std::function<void()> OnGlyphChanged;

    TGlyphMemberListView &ListView() const { return *fListView; }
    QToolBar *tbMembers;
    QAction *btnAddMember;
    QAction *btnDelMember;
    QAction *btnMoveUp;
    QAction *btnMoveDown;
    QMenu *pmMembers;
    QAction *miAdd;
    QAction *miDelete;
    QAction *miMoveUp;
    QAction *miMoveDown;

protected:
    void changeEvent(QEvent *aEvent) override;

private:
    void UpdateCommands();
    void ShowPopup(const QPoint &aGlobalPos);
    void OpenMember();
    // Runs a controller command on the shown glyph, then has the window refresh.
    void Command(const std::function<void(int aGlyphIndex)> &aCommand);

    TGlyphMemberListView *fListView;
    shell::TActiveFormInfo *fActiveFormInfo = nullptr;
    TTrueTypeFontManager *fManager = nullptr;
    TGlyphContainer *fGlyph = nullptr;
};

// Makes the panel the content of the window's "Glyph Members" panel and
// connects it to the window's refresh and focus services.
TFrameGlyphMembers *InstallGlyphMembersPanel(shell::TMainFormVeltrane &aWindow);

} // namespace vt
