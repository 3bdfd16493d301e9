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

class QSplitter;

namespace vt {

class TAbstractCategory;
class TFontOverViewFrmPositionHelper;
class TFontOverViewFrmSelectionHelper;
class TFrameCategory;
class TGlyphListView;
class TTrueTypeFontManager;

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

    // Events the main window sets.
    std::function<void()> OnGlyphSelectionChanged;
    std::function<void()> OnElementSelectionChanged;
    std::function<void(TModelChanges)> OnFontChanged;
    std::function<void()> OnUpdateAllOverviewForms;
    std::function<void(const QStringList &)> DragFontFiles;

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
    void Find(const shell::TFindRequest &aRequest) override;
    shell::TOverviewGrouping Grouping() const override;
    void SetGrouping(shell::TOverviewGrouping aValue) override;
    shell::TOverviewSorting Sorting() const override;
    void SetSorting(shell::TOverviewSorting aValue) override;
    void ReverseSorting() override;
    void ZoomGrid(shell::TOverviewZoom aAction) override;
    int FontZoomFactor() const override;
    void SetFontZoomFactor(int aValue) override;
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
    void ToggleShowMask() override {}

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

    shell::TMainFormVeltrane &fMainWindow;
    TFontInvalidateEvents fInvalidateEvents;
    TFrameCategory *FrameCategory1;
    QSplitter *splCategory;
    TGlyphListView *fGlyphListView;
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
