// TFrameFont: the font overview of one document, the content of its document
// panel: the category panel on the left, the glyph grid of the selected
// category on the right. The frame owns the document's controller and hands
// it to the garbage collector when it goes. It listens to the document's font
// container, collects during a change batch what the batch invalidated and
// brings the overview up to date once, when the batch ends. It asks whether a
// modified document is saved before it closes.
#pragma once

#include "document/FontContainerEvents.h"
#include "framework/gui/Frames.KVBase.h"
#include "gui/overview/ControllerFontActions.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/Search.h"
#include "gui/shell/ActivePanelInfo.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <functional>
#include <memory>

class QDropEvent;
class QKeyEvent;
class QMenu;
class QSplitter;

namespace vt {

class TAbstractCategory;
class TFontOverViewFrmPositionHelper;
class TFontOverViewFrmSelectionHelper;
class TFrameCategory;
class TGlyphListItem;
class TGlyphListView;
class TTrueTypeFontManager;
enum class TCategoryPopupAction;

namespace shell {
class TMainFormVeltrane;
}

// Registers the frame's texts.
void RegisterFrameFontSnippets();

class TFrameFont : public TKVBaseFrame,
                   public shell::IFrameFont,
                   public IFontContainerEventListener,
                   public IControllerFontActions,
                   public IOverviewSearchFrame {
    Q_OBJECT
public:
    TFrameFont(shell::TMainFormVeltrane &aMainWindow, QWidget *aParent);
    ~TFrameFont() override;

    // Takes the controller and listens to its font container.
    void SetFontManager(std::unique_ptr<TTrueTypeFontManager> aManager);
    // The document is shown: settings applied, helpers made, categories
    // filled; Available from here on.
    void Initialize();
    // Whether the frame may close; a modified document asks to be saved
    // (Yes, No, Cancel; only Yes and No when forced). A forced close always
    // closes. Available becomes false when closing was agreed.
    bool CheckFormClose(bool aForce);
    // Closing was agreed, but the close did not happen: available again.
    void CloseAbandoned() { fAvailable = true; }

    TGlyphListView &GlyphListView() const { return *fGlyphListView; }
    TFrameCategory &FrameCategory() const { return *FrameCategory1; }
    TFontOverViewFrmSelectionHelper &Selection() const { return *fSelection; }
    bool IsTemplate() const { return fIsTemplate; }
    // Unsaved edits of the font or of the project's settings.
    bool IsDocumentDirty() const;
    void InvalidateFontModified();

    // Glyph windows: one for each selected glyph, at most ten open for the
    // document; one more for a glyph, its tab after aParentTab's (plus aIndex).
    void OpenSelectedGlyphWindows();
    TFrameGlyph &OpenGlyphWindow(TGlyphContainer &aGlyph, QWidget *aParentTab, int aIndex);
    const TFontOverviewWindowMgr &GlyphWindows() const { return fGlyphWindows; }
    // The glyph a glyph window goes to from aIndex, walking the cells in
    // display order (FrameFont.windows.cpp): aIndex + 1 (- 1) for a glyph
    // the cells do not show; aIndex, after a beep, at the end of the cells.
    void GetNextGlyph(int aIndex, int &aNewIndex) { neighbourGlyph(true, aIndex, aNewIndex); }
    void GetPrevGlyph(int aIndex, int &aNewIndex) { neighbourGlyph(false, aIndex, aNewIndex); }
    bool ShowsGlyphAtEnd(int aGlyphIndex, bool aLast) const override;

    // The cell menu (FrameFont.menu.cpp). Its items take their states when
    // it opens, from the enabling queries the main window also asks.
    QMenu &GlyphMenu() const { return *pmGlyph; }
    void GlyphMenuOpening();
    bool AllowCutAndCopyToClipboard() const;
    bool AllowImportImage() const;
    bool AllowPasteFromClipboard() const;
    bool AllowPasteSpecialFromClipboard() const;
    bool AllowAddCompositeGlyphMember() const;
    // "P" and Shift+P: the selected glyphs' text replaces or extends the preview.
    void SendSelectionToPreview(bool aAppend);

    // Drops on the cells (FrameFont.drops.cpp). Files: images go into the
    // cells from the one under aPos (viewport coordinates) on, fonts are
    // opened when no image was imported; aOnList is false for a drop beside
    // the cells. A sample glyph replaces the contours of the glyph under aPos.
    void DropFiles(const QStringList &aFiles, bool aOnList, const QPoint &aPos);
    bool ImportImagesIntoCells(const QStringList &aFiles, const QPoint &aPos);
    void DropSampleGlyph(QObject *aSource, const QPoint &aPos);

    // Events the main window sets.
    std::function<void()> OnGlyphSelectionChanged;
    std::function<void()> OnElementSelectionChanged;
    std::function<void(TModelChanges)> OnFontChanged;
    std::function<void()> OnUpdateAllOverviewForms;
    std::function<void(const QStringList &)> DragFontFiles;
    std::function<void(const QString &aText, bool aAppend)> OnSetPreviewText;
    std::function<void()> OnGlyphChanged;
    // A glyph window's status texts, zoom, text tool and tools changed.
    std::function<void(TFrameGlyph &, const QString &, const QString &, const QString &)> OnUpdateStatusBar;
    std::function<void(TFrameGlyph &, double)> OnGlyphZoomFactorChange;
    std::function<void(TFrameGlyph &)> OnTextToolChange;
    std::function<void(TFrameGlyph &)> OnResetToolBar;
    // The main window's bracketed paste into the selection and import of
    // image files into glyphs; without them the selection helper's own run.
    std::function<void()> FrameFontPaste;
    std::function<bool(const QList<int> &aGlyphIndexes, const QStringList &aFileNames)> FrameFontImportFromFiles;

    // shell::IFrameFont
    bool IsAvailable() const override { return fAvailable; }
    void SyncNeeded() override;
    QString FontDisplayName() const override;
    QString ProjectFileName() const override;
    QString ProjectName() const override;
    int FontNumber() const override;
    bool MadeFromTemplate() const override { return fIsTemplate; }
    int GlyphCount() const override;
    int SelectedGlyphCount() const override;
    void UpdateTheOverview() override;
    void InvalidateGlyphWindows() override { fGlyphWindows.InvalidateAll(); }
    void RefreshModifiedMark() override { InvalidateFontModified(); }
    TTrueTypeFontManager &FontManager() const override { return *fFontManager; }
    void SetMadeFromTemplate(bool aValue) override { fIsTemplate = aValue; }
    void InvalidateCaption() override;
    void SelectGlyph(int aGlyphIndex) override;
    void Transform() override;
    void ImportImage() override;
    shell::TOverviewCommandState CommandState() const override;
    void Find(const shell::TFindRequest &aRequest) override;
    shell::TOverviewGrouping Grouping() const override;
    void SetGrouping(shell::TOverviewGrouping aValue) override;
    shell::TOverviewSorting Sorting() const override;
    void SetSorting(shell::TOverviewSorting aValue) override;
    void ReverseSorting() override;
    void ZoomGrid(shell::TOverviewZoom aAction) override;
    int FontZoomFactor() const override;
    void SetFontZoomFactor(int aValue) override;
    // The main window's commands (FrameFont.edit.cpp).
    void EditCommand(shell::TEditCommand aCommand, int aArgument) override;
    QWidget *SelectionView() const override;
    bool ImportFromFiles(const QList<int> &aGlyphIndexes, const QStringList &aFileNames) override;
    void UpdateLayer(TBaseLayer *aLayer) override;

    // IFontContainerEventListener
    void BeginDispatch(TFontContainerEventManager *aSender) override;
    void EndDispatch(TFontContainerEventManager *aSender) override;
    void FontChanged(TFontContainerEventManager *aSender, TFontChangeStates aStates) override;
    void GlyphsInserted(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphsChanged(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphsDeleted(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphPropertiesChanged(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphOutlineSelectionChanged(TFontContainerEventManager *aSender, const TGlyphContainerList &aGlyphs) override;
    void GlyphSyncSelection(TFontContainerEventManager *aSender) override;

    // IControllerFontActions
    void UpdateAllGlyphForms() override { InvalidateGlyphWindows(); }
    // The Preview panel's choices.
    void GetScriptLanguageInfo(TScriptLanguageInfo &aInfo) override;
    int AlternateIndex() override;
    void ToggleShowMask() override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    // IOverviewSearchFrame
    TFontContainer &SearchFont() override;
    TCategoryManager &SearchCategories() override;
    TAbstractCategory *SelectedCategory() override;
    int ItemCount() override;
    TGlyphContainer *ItemGlyph(int aIndex) override;
    int FirstSelectedItem() override;
    void SelectOnly(int aIndex) override;
    bool Confirm(const QString &aText) override;
    void Inform(const QString &aText) override;

    void CategoryChanged(TAbstractCategory *aCategory);
    void RecalculateCategories(bool aFull);
    void RebuildOverview();
    void GlyphListZoomChanged();
    TFrameGlyph::TGlyphMatcher prepareFind(const shell::TFindRequest &aRequest);
    void neighbourGlyph(bool aNext, int aIndex, int &aNewIndex);
    bool listKeyPress(const QKeyEvent &aKey);
    void categoryWidthDragged(int aPosition);
    void createGlyphMenu();
    void initializeTags();
    void tagMenuOpening();
    void customTagColor();
    void usedBy();
    bool usedByEnabled();
    void colorCommand(void (TFontOverViewFrmSelectionHelper::*aCommand)(), TGlyphDrawMode aSwitchFrom);
    void setCaption(bool aAutomatic, TGlyphCaptionType aType);
    void categoryPopupInit(TAbstractCategory *aCategory, TCategoryPopupAction aAction, bool &aEnabled);
    void categoryPopupClick(TAbstractCategory *aCategory, TCategoryPopupAction aAction);
    void searchQueryChanged();
    void dragOverCells(QDropEvent &aEvent);
    void dropOnCells(QDropEvent &aEvent);
    TGlyphListItem *cellAt(const QPoint &aPos) const;

    shell::TMainFormVeltrane &fMainWindow;
    TFontInvalidateEvents fInvalidateEvents;
    TFrameCategory *FrameCategory1;
    QSplitter *splCategory;
    TGlyphListView *fGlyphListView;
    QMenu *pmGlyph = nullptr;
    QMenu *fTagMenu = nullptr;
    bool fIsTemplate = false;
    bool fAvailable = false;
    std::unique_ptr<TFontOverViewFrmSelectionHelper> fSelection;
    std::unique_ptr<TFontOverViewFrmPositionHelper> fPosition;
    std::unique_ptr<TFontOverViewFrmSearchHelper> fSearchHelper;
    std::unique_ptr<TTrueTypeFontManager> fFontManager;
    bool fInDispatch = false;
    TFontOverviewWindowMgr fGlyphWindows;
};

} // namespace vt
