// TFrameCategory: the category panel on the left of a font overview. It owns
// the document's category tree, shows every visible category as a node with
// its icon, caption and count or progress, keeps the nodes the user collapsed
// in the setting "OverviewColCat" across runs, tells the overview which
// category to show, and takes font files and the overview's own glyphs
// dropped on export, tag and OpenType-class categories.
#pragma once

#include "framework/gui/Frames.KVBase.h"
#include "gui/overview/Category.h"

#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QStandardItem;
class QStandardItemModel;

namespace vt {

class TFontOverViewFrmSelectionHelper;
class TFrameCategory;
class TGlyphListView;

enum class TCategoryPopupAction { cpaAddCharacters, cpaCompleteCategory };
using enum TCategoryPopupAction;

using TOnCategoryChange = std::function<void(TFrameCategory &aSender, TAbstractCategory *aNewCat)>;
using TOnCategoryPopupInit = std::function<void(TFrameCategory &aSender, TAbstractCategory *aCat,
                                                TCategoryPopupAction aPopupAction, bool &aEnabled)>;
using TOnCategoryPopupClick =
    std::function<void(TFrameCategory &aSender, TAbstractCategory *aCat, TCategoryPopupAction aPopupAction)>;
using TDragFontFiles = std::function<void(QObject *aSender, const QStringList &aFiles)>;

// The stored form of the collapsed names: joined by "|", a name holding a
// blank, a control character, a double quote or "|" in double quotes with
// its inner quotes doubled.
QString CollapsedNamesToText(const QStringList &aNames);
QStringList CollapsedNamesFromText(const QString &aText);

// The tree control: draws each node's caption, progress and tag flag and
// takes the panel's drops.
class TCategoryTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TCategoryTreeView(TFrameCategory &aFrame);

protected:
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dragMoveEvent(QDragMoveEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;

private:
    TFrameCategory &fFrame;
};

class TFrameCategory : public TKVBaseFrame {
    Q_OBJECT
public:
    // Nodes are this tall at 96 pixels per inch.
    static constexpr int kDefaultNodeHeight = 19;
    // Beyond this right edge of a node's content the progress text shows.
    static constexpr int kProgressMinRight = 150;

    explicit TFrameCategory(QWidget *aParent = nullptr);
    ~TFrameCategory() override;

    TCategoryManager &CategoryManager() const { return *fCatMgr; }
    QTreeView &Tree() const { return *fTree; }

    // Fills the tree from the category tree, once.
    void Initialize();
    void RecalculateCategories(TFontContainer &aFont, bool aFull);
    TAbstractCategory *GetSelectedCategory() const;
    TAbstractCategory *GetGlyphsCategory() const;
    void ReinitDPIAwareness(int aPixelsPerInch);
    void StyleChanged();
    void UpdateTreeVisibility();

    // The overview's glyph list and selection helper, for the glyphs dropped
    // on categories; not owned.
    void SetGlyphListView(TGlyphListView *aListView) { fGlyphListView = aListView; }
    void SetSelectionHelper(TFontOverViewFrmSelectionHelper *aHelper) { fSelectionHelper = aHelper; }

    // The node of a category (the first in tree order), invalid when none.
    QModelIndex FindNodeByCategory(const TAbstractCategory *aCategory) const;
    static TAbstractCategory *CategoryOf(const QModelIndex &aNode);
    // A node shown: every ancestor expanded and none hidden.
    bool IsNodeShown(const QModelIndex &aNode) const;
    const QStringList &Collapsed() const { return fCollapsed; }
    QMenu &PopupMenu() const { return *fPopup; }
    QAction &AddCharactersItem() const { return *fMiAddCharacters; }
    QAction &CompleteCategoryItem() const { return *fMiCompleteCategory; }

    // The drop rules of the panel, also used by the tree control.
    bool AcceptsDrag(const QDropEvent &aEvent) const;
    void DropOn(QDropEvent &aEvent);

    TOnCategoryChange OnCategoryChange;
    TOnCategoryPopupInit OnCategoryPopupInit;
    TOnCategoryPopupClick OnCategoryPopupClick;
    TDragFontFiles DragFontFiles;

private:
    void buildTreeView();
    void addNodes(const TAbstractCategory &aCategory, QStandardItem *aParent);
    void storeColCat();
    void focusChanged(const QModelIndex &aNode);
    void selectNode(const QModelIndex &aNode);
    QModelIndex fallbackOf(const QModelIndex &aNode) const;
    bool nodeVisible(const QModelIndex &aNode) const;
    void managerChanged(TAbstractCategory &aCategory);
    void popupInit();
    void popupClick(TCategoryPopupAction aAction);
    void forEachNode(const std::function<void(const QModelIndex &)> &aVisit,
                     const QModelIndex &aParent = QModelIndex()) const;

    std::unique_ptr<TCategoryManager> fCatMgr;
    QPersistentModelIndex fDefaultCategoryNode;
    QStringList fCollapsed;
    bool fSkipStoreColCat = true;
    TCategoryTreeView *fTree;
    QStandardItemModel *fModel;
    QMenu *fPopup;
    QAction *fMiAddCharacters;
    QAction *fMiCompleteCategory;
    TGlyphListView *fGlyphListView = nullptr;
    TFontOverViewFrmSelectionHelper *fSelectionHelper = nullptr;
};

} // namespace vt
