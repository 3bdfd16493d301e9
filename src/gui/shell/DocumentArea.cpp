#include "gui/shell/DocumentArea.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::shell {

namespace {

class TDocumentTabBar : public QTabBar {
public:
    explicit TDocumentTabBar(TDocumentArea *aArea) : QTabBar(aArea), fArea(aArea) {}

protected:
    void paintEvent(QPaintEvent *aEvent) override
    {
        QTabBar::paintEvent(aEvent);
        if (!fArea->TagColorOf)
            return;
        QPainter painter(this);
        const qreal width = 2.0 * logicalDpiX() / 96.0;
        for (int i = 0; i < count(); ++i) {
            QColor color = fArea->TagColorOf(tabData(i).value<QWidget *>());
            if (!color.isValid())
                continue;
            color.setAlpha(160);
            painter.setPen(QPen(color, width));
            const QRect tab = tabRect(i);
            painter.drawRect(QRectF(tab.left(), 2, tab.width(), tab.bottom() - 2 - 2));
        }
    }

private:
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

void TDocumentArea::DockAsTabbedDoc(QWidget *aPage, const QString &aCaption)
{
    InsertAsTabbedDoc(aPage, aCaption, fTabs->count());
}

void TDocumentArea::InsertAsTabbedDoc(QWidget *aPage, const QString &aCaption, int aIndex)
{
    fStack->addWidget(aPage);
    const int index = fTabs->insertTab(std::clamp(aIndex, 0, fTabs->count()), aCaption);
    fTabs->setTabData(index, QVariant::fromValue(aPage));
    fTabs->setCurrentIndex(index);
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
    if (index >= 0)
        fTabs->removeTab(index);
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
    return fStack->currentWidget();
}

QList<QWidget *> TDocumentArea::Pages() const
{
    QList<QWidget *> result;
    for (int i = 0; i < fTabs->count(); ++i)
        result.append(fTabs->tabData(i).value<QWidget *>());
    return result;
}

int TDocumentArea::IndexOf(QWidget *aPage) const
{
    for (int i = 0; i < fTabs->count(); ++i)
        if (fTabs->tabData(i).value<QWidget *>() == aPage)
            return i;
    return -1;
}

} // namespace vt::shell
