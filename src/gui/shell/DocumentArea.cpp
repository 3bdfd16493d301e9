/*
 * Keeps a tab bar and a widget stack in step. The link between them is the page pointer stored as
 * each tab's data, not the index, since tabs can be dragged into another order while the stack
 * keeps its own. Changing the current tab switches the stack through a signal, and a close click
 * is only passed on to the owner's callback. While painting, the bar asks the area for its colours
 * and tag frames.
 */
#include "gui/shell/DocumentArea.h"

#include <QCursor>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::shell {

namespace {

class TDocumentTabBar : public QTabBar {
public:
    explicit TDocumentTabBar(TDocumentArea *aArea) : QTabBar(aArea), fArea(aArea)
    {
        // The hot tab follows the mouse.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *aEvent) override
    {
        // The active state's look decides for the whole bar whether the gradients or the
        // platform's style are used.
        if (fArea->TabStateLook(TTabState::Active).StartColor.isValid())
            PaintTabs();
        else
            QTabBar::paintEvent(aEvent);
        if (!fArea->TagColorOf)
            return;
        // PaintTabs has ended its own painter by now; a widget takes only one active painter at a
        // time.
        QPainter painter(this);
        // Two pixels at 96 dpi, three at 144.
        const qreal width = 2.0 * logicalDpiX() / 96.0;
        for (int i = 0; i < count(); ++i) {
            QColor color = fArea->TagColorOf(tabData(i).value<QWidget *>());
            if (!color.isValid())
                continue;
            color.setAlpha(160);
            painter.setPen(QPen(color, width));
            const QRect tab = tabRect(i);
            // For a tab whose bottom is 29 the frame runs from 2 to 27, leaving room for the pen's
            // width at both edges.
            painter.drawRect(QRectF(tab.left(), 2, tab.width(), tab.bottom() - 2 - 2));
        }
    }

private:
    TTabState StateOf(int aIndex) const
    {
        // Tested first, so the active tab keeps its look under the mouse.
        if (aIndex == currentIndex())
            return TTabState::Active;
        if (underMouse() && tabAt(mapFromGlobal(QCursor::pos())) == aIndex)
            return TTabState::Hot;
        return TTabState::NotActive;
    }

    // Each tab's gradient with the platform's label on it; the close
    // buttons are widgets of their own and paint themselves.
    void PaintTabs()
    {
        QPainter painter(this);
        for (int i = 0; i < count(); ++i) {
            const TTabStateLook &look = fArea->TabStateLook(StateOf(i));
            const QRect tab = tabRect(i);
            QLinearGradient gradient(tab.topLeft(), tab.bottomLeft());
            gradient.setColorAt(0, look.StartColor);
            gradient.setColorAt(1, look.StopColor);
            painter.fillRect(tab, gradient);
            QStyleOptionTab option;
            initStyleOption(&option, i);
            // Styles differ in the palette role they draw the label with, so the font colour goes
            // into each of these.
            option.palette.setColor(foregroundRole(), look.FontColor);
            option.palette.setColor(QPalette::WindowText, look.FontColor);
            option.palette.setColor(QPalette::ButtonText, look.FontColor);
            style()->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter, this);
        }
    }

    // Also the parent widget, so it outlives the bar.
    TDocumentArea *fArea;
};

} // namespace

TDocumentArea::TDocumentArea(QWidget *aParent)
    : QWidget(aParent), fTabs(new TDocumentTabBar(this)), fStack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("DocumentArea"));
    fTabs->setObjectName(QStringLiteral("ChromeTabs1"));
    fTabs->setTabsClosable(true);
    fTabs->setMovable(true);
    fTabs->setDocumentMode(true);
    fTabs->setUsesScrollButtons(true);
    fTabs->setExpanding(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fTabs);
    layout->addWidget(fStack, 1);
    connect(fTabs, &QTabBar::currentChanged, this, [this](int aIndex) {
        // A tab that is being added has no page yet.
        if (QWidget *page = aIndex >= 0 ? fTabs->tabData(aIndex).value<QWidget *>() : nullptr)
            fStack->setCurrentWidget(page);
    });
    connect(fTabs, &QTabBar::tabCloseRequested, this, [this](int aIndex) {
        if (OnCloseRequested)
            OnCloseRequested(fTabs->tabData(aIndex).value<QWidget *>());
    });
}

void TDocumentArea::SetTabStateLook(TTabState aState, const TTabStateLook &aLook)
{
    fTabLooks[size_t(aState)] = aLook;
    fTabs->update();
}

void TDocumentArea::DockAsTabbedDoc(QWidget *aPage, const QString &aCaption)
{
    InsertAsTabbedDoc(aPage, aCaption, fTabs->count());
}

// The page joins the stack before its tab exists, so that the stack can show it once the tab
// becomes current.
void TDocumentArea::InsertAsTabbedDoc(QWidget *aPage, const QString &aCaption, int aIndex)
{
    fStack->addWidget(aPage);
    // With three tabs, 7 becomes 3 and -1 becomes 0.
    const int index = fTabs->insertTab(std::clamp(aIndex, 0, fTabs->count()), aCaption);
    fTabs->setTabData(index, QVariant::fromValue(aPage));
    fTabs->setCurrentIndex(index);
    // The first tab becomes current inside insertTab, before its page is stored, and
    // setCurrentIndex then signals nothing, so the stack is set directly.
    fStack->setCurrentWidget(aPage);
}

void TDocumentArea::SetCaption(QWidget *aPage, const QString &aCaption)
{
    const int index = IndexOf(aPage);
    if (index >= 0)
        fTabs->setTabText(index, aCaption);
}

void TDocumentArea::Remove(QWidget *aPage)
{
    const int index = IndexOf(aPage);
    // Removing the current tab makes the bar pick another, which moves the stack on before the
    // page leaves it.
    if (index >= 0)
        fTabs->removeTab(index);
    // The stack stays the page's parent, so the caller must reparent or delete the page, or it is
    // freed with the stack.
    fStack->removeWidget(aPage);
}

void TDocumentArea::Activate(QWidget *aPage)
{
    const int index = IndexOf(aPage);
    if (index >= 0)
        fTabs->setCurrentIndex(index);
}

QWidget *TDocumentArea::ActivePage() const
{
    // Null when the stack is empty.
    return fStack->currentWidget();
}

QList<QWidget *> TDocumentArea::Pages() const
{
    QList<QWidget *> result;
    for (int i = 0; i < fTabs->count(); ++i)
        result.append(fTabs->tabData(i).value<QWidget *>());
    return result;
}

// Searches the tabs from the left by page pointer; -1 means the page has no tab, which the callers
// here treat as nothing to do.
int TDocumentArea::IndexOf(QWidget *aPage) const
{
    for (int i = 0; i < fTabs->count(); ++i)
        if (fTabs->tabData(i).value<QWidget *>() == aPage)
            return i;
    return -1;
}

} // namespace vt::shell
