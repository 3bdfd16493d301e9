// The main window's document area: our own tab bar over a stack of pages, one
// tab per document panel and per glyph window. A tab's close button asks the
// owner to close that page; the owner decides (a modified document may refuse).
// A glyph window's tab shows the colour of its glyph's tag.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QStackedWidget;
class QTabBar;

namespace vt::shell {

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

    std::function<void(QWidget *)> OnCloseRequested;
    // The colour of the tag a page's glyph carries, drawn as a frame around
    // its tab; invalid when the page shows no tagged glyph.
    std::function<QColor(QWidget *)> TagColorOf;

private:
    QTabBar *fTabs;
    QStackedWidget *fStack;
};

} // namespace vt::shell
