// The main window's document area: our own tab bar over a stack of pages, one
// tab per document panel and per glyph window. A tab's close button asks the
// owner to close that page; the owner decides (a modified document may refuse).
// A glyph window's tab shows the colour of its glyph's tag.
#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>

class QStackedWidget;
class QTabBar;

namespace vt::shell {

// The states a tab is drawn in: the active tab, the others, and the one
// under the mouse.
enum class TTabState { Active, NotActive, Hot };

// A tab of one state: a gradient from the start colour at its top to the
// stop colour at its bottom, behind its caption in the font colour. A look
// without a start colour leaves the tab to the platform's style.
struct TTabStateLook {
    QColor StartColor;
    QColor StopColor;
    QColor FontColor;
};

class TDocumentArea : public QWidget {
    Q_OBJECT
public:
    explicit TDocumentArea(QWidget *aParent = nullptr);

    // Puts a page into the area as the active tab; the area owns it from then on.
    void DockAsTabbedDoc(QWidget *aPage, const QString &aCaption);
    // The same at tab position aIndex (clamped into the tab bar).
    void InsertAsTabbedDoc(QWidget *aPage, const QString &aCaption, int aIndex);
    void SetCaption(QWidget *aPage, const QString &aCaption);
    // Takes a page out of the area without freeing it.
    void Remove(QWidget *aPage);
    void Activate(QWidget *aPage);
    QWidget *ActivePage() const;
    // The pages from the first tab to the last.
    QList<QWidget *> Pages() const;
    int IndexOf(QWidget *aPage) const;
    QTabBar &Tabs() const { return *fTabs; }
    // The look's colours for each tab state; the tab bar repaints.
    void SetTabStateLook(TTabState aState, const TTabStateLook &aLook);
    const TTabStateLook &TabStateLook(TTabState aState) const { return fTabLooks[size_t(aState)]; }

    std::function<void(QWidget *)> OnCloseRequested;
    // The colour of the tag a page's glyph carries, drawn as a frame around
    // its tab; invalid when the page shows no tagged glyph.
    std::function<QColor(QWidget *)> TagColorOf;

private:
    QTabBar *fTabs;
    QStackedWidget *fStack;
    std::array<TTabStateLook, 3> fTabLooks;
};

} // namespace vt::shell
