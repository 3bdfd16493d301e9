// TAnchorManagerFrame: the "Anchors" panel of the main window. It lists the
// anchors of the selected glyph at the active layer with their class, side
// and position, keeps its selection in step with the glyph's anchor
// selection, and adds, edits, moves and deletes anchors through the
// document controller. Only master layers are edited; an interpolated
// layer shows its computed anchors read-only.
#pragma once

#include "framework/gui/Frames.KVBase.h"

#include <QList>
#include <functional>
#include <memory>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt {

class TFontMaster;
class TGlyphContainer;
class TLayerInstance;
class TOTGPOSAnchor;
class TTrueTypeFontManager;

namespace shell {
class TActiveFormInfo;
class TMainFormVeltrane;
}

// One row: the anchor of a class's side, at a ligature component.
struct TAnchorViewEntry {
    int AnchorClassIndex = 0;
    bool Mark = false;
    int ComponentIndex = 0;
};

// A typed coordinate waiting until the list's editor has closed.
struct TChangeAnchor {
    TGlyphContainer *Glyph = nullptr;
    TFontMaster *Master = nullptr;
    TAnchorViewEntry Entry;
    int X = 0;
    int Y = 0;
};

// How a row's anchor came to be and whether a lookup uses it.
enum TAnchorRowState { arsMissing, arsUser, arsUserUsed, arsAuto, arsAutoUsed };

class TAnchorManagerFrame : public TKVBaseFrame {
    Q_OBJECT
public:
    explicit TAnchorManagerFrame(QWidget *aParent);
    ~TAnchorManagerFrame() override;

    void SetData(shell::TActiveFormInfo *aActiveFormInfo, bool aSelectionChangeOnly);
    // The list takes the focus.
    void FocusFirstField();

    // The main window's services: the document changed; the display and
    // lock switches of the glyph windows' anchors.
    std::function<void()> OnGlyphChanged;
    std::function<void()> OnShowAnchors;
    std::function<void()> OnLockAnchors;

    QTreeWidget *vstAnchors;
    QAction *acAddAnchor;
    QAction *acDeleteAnchor;
    QAction *acEdit;
    QAction *acAnchorManager;
    QAction *acAnchorsShow;
    QAction *acAnchorsLock;

    const QList<TAnchorViewEntry> &View() const { return fView; }
    static constexpr int StateRole = Qt::UserRole + 1;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    class TUpdating;

    bool IsMasterLayer() const;
    TFontMaster *ActiveMaster() const;
    TOTGPOSAnchor *FindAnchor(const TAnchorViewEntry &aEntry) const;
    void Rebuild(bool aSelectionChangeOnly);
    void FillRow(QTreeWidgetItem &aItem, const TAnchorViewEntry &aEntry);
    void ListSelectionChanged();
    void ItemEdited(QTreeWidgetItem *aItem, int aColumn);
    void ApplyPendingMove();
    void UpdateActions();
    void Add();
    void Delete();
    void Edit();
    void ShowManager();

    shell::TActiveFormInfo *fActiveFormInfo = nullptr;
    TTrueTypeFontManager *fManager = nullptr;
    TGlyphContainer *fGlyph = nullptr;
    std::unique_ptr<TLayerInstance> fLayer;
    QList<TAnchorViewEntry> fView;
    int fAnchorUpdateCount = 0;
    TChangeAnchor fChangeAnchor;
};

// Makes the panel the content of the window's "Anchors" panel and connects
// it to the window's refresh and focus services.
TAnchorManagerFrame *InstallAnchorsPanel(shell::TMainFormVeltrane &aWindow);

} // namespace vt
